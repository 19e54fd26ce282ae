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

// The fixed colours of the introduction: it draws on its own dark background whatever the
// desktop's scheme, so none of it follows the tokens' scheme.
namespace IntroColor {
inline constexpr TLColor backdrop = TLColor::hex(0x07070B);
inline constexpr TLColor indigo = TLColor::hex(0x4F46E5);
inline constexpr TLColor indigoLight = TLColor::hex(0x6366F1);
inline constexpr TLColor violet = TLColor::hex(0x8B5CF6);
inline constexpr TLColor teal = TLColor::hex(0x14B8A6);
inline constexpr TLColor tealLight = TLColor::hex(0x2DD4BF);
inline constexpr TLColor periwinkle = TLColor::hex(0xC7D2FE);
inline constexpr TLColor lavender = TLColor::hex(0xA5B4FC);
inline constexpr TLColor mint = TLColor::hex(0x99F6E4);
inline constexpr TLColor white = TLColor::hex(0xFFFFFF);
inline constexpr TLColor black = TLColor::hex(0x000000);
// Texts over the background.
inline constexpr TLColor heading = white;
inline constexpr TLColor detail = TLColor::hex(0xFFFFFF, 0.60);
inline constexpr TLColor tagline = TLColor::hex(0xFFFFFF, 0.62);
inline constexpr TLColor prompt = TLColor::hex(0xFFFFFF, 0.40);
inline constexpr TLColor terms = TLColor::hex(0xFFFFFF, 0.35);

// `color` with its opacity multiplied by `opacity`.
inline QColor at(const TLColor &color, qreal opacity = 1.0)
{
    QColor made = color.resolve(Scheme::dark);
    made.setAlphaF(made.alphaF() * opacity);
    return made;
}
} // namespace IntroColor

// A soft shadow: `shape` (a rounded rectangle of `radius`) filled with `color` and blurred by
// `blur` points, on a pixmap `blur` larger on every side. Made once per shape and kept.
QPixmap introShadow(
    const QSizeF &shape, qreal radius, const QColor &color, qreal blur, qreal devicePixelRatio);

} // namespace tolvane
