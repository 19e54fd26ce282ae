#pragma once

// What the sign-in introduction's animated pieces share. Each piece draws a picture that is a
// function of the seconds since its own start, read from one clock, and repaints on a frame timer
// while something still moves, at most 30 times a second. Under Reduce Motion the pieces show
// their still variants and their timers stop.

#include "app/design/color.h"

#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtGui/QPixmap>

#include <algorithm>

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

// Repaints `widget` at most 30 times a second while running.
class IntroTicker : public QObject {
    Q_OBJECT
public:
    static constexpr int frameIntervalMs = 34; // a little over 1/30 s

    explicit IntroTicker(QWidget *widget);

    // A slower rate for a picture that changes little from frame to frame.
    void setIntervalMs(int ms) { timer_.setInterval(std::max(ms, frameIntervalMs)); }

    void setRunning(bool running);
    bool isRunning() const { return timer_.isActive(); }

signals:
    void tick();

private:
    QTimer timer_;
};

// A soft shadow: `shape` (a rounded rectangle of `radius`) filled with `color` and blurred by
// `blur` points, on a pixmap `blur` larger on every side. Made once per shape and kept.
QPixmap introShadow(
    const QSizeF &shape, qreal radius, const QColor &color, qreal blur, qreal devicePixelRatio);

} // namespace tolvane
