/*
 * Draws a turning arc whose position depends only on `angle_`. A repeating timer advances the
 * angle and asks for a repaint, and paintEvent() draws the arc from it. The timer runs only
 * between show and hide, so a hidden spinner costs nothing and resumes at the angle where it
 * stopped.
 */
#include "app/design/spinner.h"

#include "app/design/appearance.h"
#include "app/design/color.h"
#include "app/design/texts.h"

#include <QtGui/QPainter>

namespace tolvane {

namespace {

constexpr int spinnerSide = 20;
constexpr qreal spinnerLine = 2.5;
constexpr int spinnerSweep = 270;
constexpr int spinnerTickMs = 16;
constexpr int spinnerTurnMs = 900;

} // namespace

TLSpinner::TLSpinner(QWidget *parent) : QWidget(parent), side_(spinnerSide)
{
    setObjectName(QStringLiteral("loaderSpinner"));
    setAccessibleName(DesignText::tr("Loading"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    timer_.setInterval(spinnerTickMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Whole degrees: 360 * 16 / 900 gives 6 a tick, and the remainder brings 354 + 6 back to
        // 0.
        angle_ = (angle_ + 360 * spinnerTickMs / spinnerTurnMs) % 360;
        update();
    });
}

QSize TLSpinner::sizeHint() const
{
    return QSize(side_, side_);
}

void TLSpinner::setSide(int side)
{
    side_ = side;
    updateGeometry();
    update();
}

void TLSpinner::showEvent(QShowEvent *)
{
    if (!TLAppearance::reduceMotion())
        timer_.start();
}

void TLSpinner::hideEvent(QHideEvent *)
{
    timer_.stop();
}

void TLSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal line = spinnerLine * side_ / spinnerSide;
    QPen pen(TL::textTertiary.resolve(this), line);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // A pen straddles its path, so half its width is taken off each side to keep the stroke inside
    // the box.
    const qreal inset = line / 2;
    const QRectF box(
        QRectF(rect()).center() - QPointF(side_ / 2.0, side_ / 2.0), QSizeF(side_, side_));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the minus sign turns
    // it clockwise.
    painter.drawArc(box.adjusted(inset, inset, -inset, -inset), -angle_ * 16, spinnerSweep * 16);
}

} // namespace tolvane
