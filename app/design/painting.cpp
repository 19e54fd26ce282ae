#include "app/design/painting.h"

#include "app/design/card.h"
#include "app/design/elide.h"

#include <QtCore/QTextBoundaryFinder>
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
    // Qt would measure only the first of length variants: the width of all of it.
    return qCeil(QFontMetricsF(font).horizontalAdvance(TLElide::drawable(text)));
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

// Lines of `width` breaking at word boundaries and, inside a word longer than a line, anywhere.
// Qt finds such a word too long again for each line it breaks, by laying out the whole rest of
// it, which takes time by the square of its length (a long address from the service). A line
// that starts where the rest of the word is surely wider than the line is broken anywhere at
// once, which gives the same line; the rest is measured once, a piece at a time, as far as that
// takes.
int tlLayBrokenWords(QTextLayout &layout, Qt::Alignment alignment, int width, int maxLines)
{
    const QString text = layout.text();
    const QFontMetricsF metrics(layout.font());
    const qreal surely = width + metrics.maxWidth();
    constexpr qsizetype piece = 512;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    QTextOption words(alignment);
    words.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextOption anywhere(alignment);
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    qsizetype start = 0;
    qsizetype wordEnd = 0;  // where the word the next line starts in ends
    qsizetype measured = 0; // the rest of it is measured up to here
    qreal rest = 0;         // its width from the line's start to there
    qreal y = 0;
    int count = 0;
    layout.beginLayout();
    while (maxLines <= 0 || count < maxLines) {
        if (start >= wordEnd) {
            breaks.setPosition(start);
            const qsizetype next = breaks.toNextBoundary();
            wordEnd = next > start ? next : text.size();
            measured = start;
            rest = 0;
            // A word that fits a line even drawn in characters twice the font's widest (a
            // fallback font's) breaks at its end: only a longer one is measured, so a long text
            // is shaped once, by its lines.
            if (2 * qreal(wordEnd - start) * metrics.maxWidth() <= width)
                measured = wordEnd;
        }
        while (rest <= surely && measured < wordEnd) {
            const qsizetype length = std::min(wordEnd - measured, piece);
            rest += metrics.horizontalAdvance(text.mid(measured, length));
            measured += length;
        }
        layout.setTextOption(rest > surely ? anywhere : words);
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        ++count;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        start = line.textStart() + line.textLength();
        if (start >= measured) {
            measured = start;
            rest = 0;
        } else {
            rest -= line.naturalTextWidth();
        }
    }
    layout.endLayout();
    return count;
}

QColor tlMix(const QColor &from, const QColor &to, qreal t)
{
    const auto lerp = [t](float a, float b) { return a + (b - a) * static_cast<float>(t); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
        lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

} // namespace tolvane
