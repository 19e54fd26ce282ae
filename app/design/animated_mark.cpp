/*
 * Paints the mark as a function of time: frame() turns the seconds since the widget was shown into
 * a scale and two opacities, and paintEvent() applies them to two cached pictures drawn by
 * paintTile(). The ticker runs while the widget is visible, at the frame rate through the entrance
 * and more slowly after it; under Reduce Motion it stops once the entrance is over. showEvent()
 * must restart the clock before syncMotion() decides whether the ticker runs.
 */
#include "app/design/animated_mark.h"

#include "app/design/appearance.h"
#include "app/design/card.h"
#include "app/design/font.h"
#include "app/design/intro_motion.h"
#include "app/design/motion.h"
#include "app/design/texts.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

namespace tolvane {

namespace {

constexpr qreal markCaretPeriod = 0.62;  // each way
constexpr qreal markBreathePeriod = 3.4; // each way

// 0 → 1 → 0 with ease-in-out, `period` seconds each way.
qreal markPingPong(qreal t, qreal period)
{
    // fmod folds t into one round trip, so phase runs from 0 up to 2 and its second half is
    // mirrored. With a period of 0.62 and t = 0.93, phase is 1.5, leg is 0.5 and the eased result
    // is 0.5. A negative t would give a negative phase, so frame() clamps it first.
    const qreal phase = std::fmod(t, 2 * period) / period;
    const qreal leg = phase <= 1 ? phase : 2 - phase;
    static const QEasingCurve inOut(QEasingCurve::InOutQuad);
    return inOut.valueForProgress(leg);
}

} // namespace

AnimatedMark::AnimatedMark(qreal size, QWidget *parent)
    : QWidget(parent), size_(size), ticker_(new IntroTicker(this))
{
    setAccessibleName(DesignText::tr("Tolvane"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&TLAppearance::instance(), &TLAppearance::reduceMotionChanged, this, [this] {
        syncMotion();
        update();
    });
    connect(ticker_, &IntroTicker::tick, this, [this] {
        // Once the entrance is over, the frames stop under Reduce Motion, and otherwise slow to
        // the rate of what keeps moving: the tile breathes by a fraction of a point a second.
        if (elapsed() > TLMotion::slow().durationMs / 1000.0) {
            if (TLAppearance::reduceMotion())
                ticker_->setRunning(false);
            else if (ticker_->intervalMs() != IntroTicker::restIntervalMs)
                ticker_->setIntervalMs(IntroTicker::restIntervalMs);
        }
    });
}

// A size of 100 gives ceil(101.5) + 2 = 104.
QSize AnimatedMark::sizeHint() const
{
    // Room for the breathing tile's largest size.
    const int side = int(std::ceil(size_ * 1.015)) + 2;
    return {side, side};
}

AnimatedMark::Frame AnimatedMark::frame(qreal t, bool reduceMotion)
{
    const TLAnimation &slow = TLMotion::slow();
    const qreal appear = slow.curve.valueForProgress(
        std::clamp(t / (slow.durationMs / 1000.0), qreal(0), qreal(1)));
    Frame out;
    out.opacity = appear;
    if (reduceMotion) {
        // 0.985 is also the low end of the breathing range, so the still mark rests at the
        // smallest size the moving one breathes to.
        out.scale = 0.9 + (0.985 - 0.9) * appear;
        out.caretOpacity = 1;
        return out;
    }
    const qreal rest
        = 0.985 + (1.015 - 0.985) * markPingPong(std::max(t, qreal(0)), markBreathePeriod);
    // The entrance blends towards the breathing size of the same moment, not a fixed one, so
    // nothing jumps when appear reaches 1. At t = 3.4, with the entrance over, rest is 1.015 and
    // so is the scale.
    out.scale = 0.9 + (rest - 0.9) * appear;
    // Swings between 1 and 0.12: at t = 0.62 the ping-pong is at 1 and the opacity at 0.12.
    out.caretOpacity = 1 - (1 - 0.12) * markPingPong(std::max(t, qreal(0)), markCaretPeriod);
    return out;
}

qreal AnimatedMark::elapsed() const
{
    return IntroClock::now() - shownAt_;
}

void AnimatedMark::syncMotion()
{
    const bool settled
        = TLAppearance::reduceMotion() && elapsed() > TLMotion::slow().durationMs / 1000.0;
    ticker_->setRunning(isVisible() && !settled);
}

void AnimatedMark::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Set before syncMotion() reads elapsed(): with the old start time, Reduce Motion could count
    // the entrance as over and leave the ticker stopped. The interval is reset too, because an
    // earlier showing may have slowed it.
    shownAt_ = IntroClock::now();
    ticker_->setIntervalMs(IntroTicker::frameIntervalMs);
    syncMotion();
}

void AnimatedMark::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hide() clears isVisible() before this event arrives, so the ticker stops here.
    syncMotion();
}

void AnimatedMark::paintEvent(QPaintEvent *)
{
    const Frame f = frame(elapsed(), TLAppearance::reduceMotion());
    // The tile and its glyphs are drawn once, at twice the pixels they cover at their largest,
    // and each frame only scales and fades them; the "_" has a picture of its own, as it pulses.
    const QSize side(int(std::ceil(size_)), int(std::ceil(size_)));
    const qreal ratio = devicePixelRatioF() * 2;
    const QPixmap &tile
        = tile_.picture(side, ratio, [this](QPainter &layer) { paintTile(layer, false); });
    const QPixmap &caret
        = caret_.picture(side, ratio, [this](QPainter &layer) { paintTile(layer, true); });
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(f.opacity);
    // The origin moves to the widget's centre before scaling, so the tile grows evenly on all
    // sides.
    painter.translate(QRectF(rect()).center());
    painter.scale(f.scale, f.scale);
    const QPointF corner(-side.width() / 2.0, -side.height() / 2.0);
    painter.drawPixmap(corner, tile);
    // The pulse multiplies the entrance fade, so the "_" never shows more strongly than the tile.
    painter.setOpacity(f.opacity * f.caretOpacity);
    painter.drawPixmap(corner, caret);
}

void AnimatedMark::paintTile(QPainter &painter, bool caretOnly) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(QRectF(0, 0, std::ceil(size_), std::ceil(size_)).center());
    const QRectF tile(-size_ / 2, -size_ / 2, size_, size_);
    if (!caretOnly) {
        QLinearGradient fill(tile.topLeft(), tile.bottomRight());
        fill.setColorAt(0, TL::brand::at(TL::brand::indigo));
        fill.setColorAt(0.5, TL::brand::at(TL::brand::indigoLight));
        fill.setColorAt(1, TL::brand::at(TL::brand::tealLight));
        painter.fillPath(tlRoundedRect(tile, cornerRadius()), fill);
    }

    // The glyphs follow the text size, but never outgrow the tile.
    TLScaledFont font = TLFont::font(glyphBaseSize(), QFont::Bold, TLFont::Design::monospaced);
    const QString glyphs[3] = {QStringLiteral(">"), QStringLiteral("_"), QStringLiteral("T")};
    const auto rowWidth = [&](const QFontMetricsF &m) {
        return m.horizontalAdvance(glyphs[0]) - tightening() + m.horizontalAdvance(glyphs[1])
            + m.horizontalAdvance(glyphs[2]);
    };
    const qreal widest = size_ * 0.8;
    // If a 40-pixel font makes a row 100 wide where 80 is allowed, the size becomes 32. Rounding
    // down keeps the row within the limit, and the minimum of 1 keeps the size valid for
    // setPixelSize().
    if (const qreal width = rowWidth(QFontMetricsF(font)); width > widest)
        font.setPixelSize(std::max(1, int(std::floor(font.pixelSize() * widest / width))));
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(TL::brand::at(TL::brand::light));
    qreal x = -rowWidth(metrics) / 2;
    // y = 0 is the tile's centre. With an ascent of 30 and a descent of 10 the baseline is 10, so
    // the line spans -20 to 20.
    const qreal baseline = (metrics.ascent() - metrics.descent()) / 2;
    for (int i = 0; i < 3; ++i) {
        // Both passes walk all three glyphs and advance x whether or not they draw, so the "_"
        // picture lines up with the gap left in the tile's.
        if ((i == 1) == caretOnly)
            painter.drawText(QPointF(x, baseline), glyphs[i]);
        x += metrics.horizontalAdvance(glyphs[i]) - (i == 0 ? tightening() : 0);
    }
}

} // namespace tolvane
