#pragma once

// What the sign-in introduction's animated pieces share. Each piece draws a picture that is a
// function of the seconds since its own start, read from one clock, and repaints on a frame timer
// while something still moves, at most 30 times a second. Under Reduce Motion the pieces show
// their still variants and their timers stop.

#include "app/design/color.h"
#include "core/async/clock.h"

#include <QtCore/QObject>
#include <QtGui/QPixmap>

#include <algorithm>
#include <functional>

class QPainter;
class QWidget;

namespace tolvane {

namespace IntroClock {
// Seconds on a monotonic clock, plus whatever tests skipped forward.
qreal now();
// Moves the clock `seconds` forward, so tests can look at later frames without waiting.
void skip(qreal seconds);
} // namespace IntroClock

// The position of a spring released from 0 towards 1 after `t` seconds (0 before it starts):
// `response` is its period in seconds, `damping` its damping fraction (below 1 it overshoots).
qreal introSpring(qreal t, qreal response, qreal damping);
// Whether that spring has come to rest within a thousandth.
bool introSpringSettled(qreal t, qreal response, qreal damping);

// Repaints `widget` at most 30 times a second while running. It pauses on its own while the
// widget is off screen, its window minimised included (which leaves the widget "visible"), and
// goes on where it was asked to when the widget shows again.
//
// All tickers share one frame clock: their frames fall on one grid of `frameIntervalMs`, and
// those due at the same moment come in one wake-up, so the window repaints once for all of them.
// Between frames nobody is due for, the clock sleeps.
class IntroTicker : public QObject {
    Q_OBJECT
public:
    static constexpr int frameIntervalMs = 34; // a little over 1/30 s
    // What keeps moving for as long as the screen is up moves at half that rate, on every other
    // point of the grid, so that those pieces share their wake-ups: each one wakes the whole
    // window, which costs far more than painting a small piece.
    static constexpr int restIntervalMs = 2 * frameIntervalMs;

    explicit IntroTicker(QWidget *widget);
    ~IntroTicker() override;

    // A slower rate for a picture that changes little from frame to frame; set while running,
    // the next frame comes that long after now (rounded up to the grid).
    void setIntervalMs(int ms);
    int intervalMs() const { return intervalMs_; }

    // Whether the owner wants frames; they come only while the widget is on screen.
    void setRunning(bool running);
    bool isRunning() const { return running_; }

    // Instead of repainting the whole widget on each tick, the owner repaints what moved.
    void setRepaintsWidget(bool repaints) { repaints_ = repaints; }

    // The frame clock's milliseconds, and the next frame's, for the clock (and tests).
    static qint64 clockMs();
    qint64 dueMs() const { return dueMs_; }

    // Drives every ticker's frames from `clock`, whose milliseconds `nowMs` reads, instead of
    // the monotonic clock and the event loop's timers: a test moves it by hand. Null puts the
    // real ones back.
    static void useClock(async::Clock *clock, std::function<qint64()> nowMs);

signals:
    void tick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class IntroFrameClock;
    void sync();
    void schedule(qint64 now);
    void fire(qint64 now);

    QWidget *widget_;
    int intervalMs_ = frameIntervalMs;
    qint64 dueMs_ = 0;
    bool running_ = false;
    bool wanted_ = false;
    bool onScreen_ = false;
    bool repaints_ = true;
};

// A widget's own painting kept as a picture while its size and pixel ratio stay the same. The
// introduction's pieces are repainted with every frame of the moving background behind them;
// copying a picture costs a fraction of drawing their shapes, gradients and text again.
class IntroPicture {
public:
    // The kept picture of `size` points at `ratio`, drawn again with `paint` (in points, on
    // transparency) when there is none, it was made for another size or ratio, or was cleared.
    const QPixmap &picture(
        const QSize &size, qreal ratio, const std::function<void(QPainter &)> &paint);
    void clear() { pixmap_ = QPixmap(); }

private:
    QPixmap pixmap_;
};

// A soft shadow: `shape` (a rounded rectangle of `radius`) filled with `color` and blurred by
// `blur` points, on a pixmap `blur` larger on every side. Made once per shape and kept.
QPixmap introShadow(
    const QSizeF &shape, qreal radius, const QColor &color, qreal blur, qreal devicePixelRatio);

} // namespace tolvane
