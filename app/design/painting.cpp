#include "app/design/painting.h"

#include "app/design/card.h"

#include <QtCore/QtMath>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>

#include <algorithm>

namespace tolvane {

void tlOutlined(
    QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill, const QColor &border)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (fill.alpha() > 0)
        painter.fillPath(tlRoundedRect(rect, radius), fill);
    if (border.alpha() > 0) {
        constexpr qreal line = 1.0;
        constexpr qreal inset = line / 2;
        painter.setPen(QPen(border, line, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        const QRectF inner = rect.adjusted(inset, inset, -inset, -inset);
        const qreal shorter = std::min(rect.width(), rect.height()) / 2;
        painter.drawPath(tlRoundedRect(inner, std::max(0.0, std::min(radius, shorter) - inset)));
    }
    painter.restore();
}

int tlTextWidth(const QFont &font, const QString &text)
{
    return qCeil(QFontMetricsF(font).horizontalAdvance(text));
}

qreal tlLayLines(QTextLayout &layout, const QTextOption &option, qreal width, qreal spacing)
{
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height() + spacing;
    }
    layout.endLayout();
    return y;
}

QColor tlMix(const QColor &from, const QColor &to, qreal t)
{
    const auto lerp = [t](float a, float b) { return a + (b - a) * static_cast<float>(t); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
        lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

} // namespace tolvane
