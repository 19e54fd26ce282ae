/*
 * Paints a filled rounded rectangle with a hairline inside its edge, either straight onto a
 * caller's painter or through a widget that holds a fill and a radius and repaints when one
 * changes.
 */
#include "app/design/card.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>

namespace tolvane {

QPainterPath tlRoundedRect(const QRectF &rect, qreal radius)
{
    // A radius of 14 on a 100 by 20 rectangle becomes 10, turning the short sides into half
    // circles; a negative radius gives square corners.
    const qreal r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    QPainterPath path;
    path.addRoundedRect(rect, r, r);
    return path;
}

void tlCard(
    QPainter &painter, const QRectF &rect, const TLColor &fill, qreal radius, const QWidget *widget)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(tlRoundedRect(rect, radius), fill.resolve(widget));
    // A 1-point line centred half a point inside the edge covers exactly the outer point.
    constexpr qreal line = 1.0;
    QPen pen(TL::hairline.resolve(widget), line, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal inset = line / 2;
    // The radius shrinks with the inset so both curves keep the same corner centres: 14 at the
    // edge, 13.5 on the line.
    painter.drawPath(
        tlRoundedRect(rect.adjusted(inset, inset, -inset, -inset), std::max(0.0, radius - inset)));
    painter.restore();
}

TLCard::TLCard(const TLColor &fill, qreal radius, QWidget *parent)
    : QWidget(parent), fill_(fill), radius_(radius)
{ }

void TLCard::setFill(const TLColor &fill)
{
    if (fill_ == fill)
        return;
    fill_ = fill;
    update();
}

void TLCard::setRadius(qreal radius)
{
    if (radius_ == radius)
        return;
    radius_ = radius;
    update();
}

void TLCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    tlCard(painter, QRectF(rect()), fill_, radius_, this);
}

} // namespace tolvane
