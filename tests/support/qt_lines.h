#pragma once

// The reference a text read whole is checked against: one paragraph laid out by Qt alone, as a
// document would lay it out at `width` (aligned and directed by its own text, broken at word
// boundaries or anywhere a word is wider than the line).

#include <QtCore/QPointF>
#include <QtGui/QTextLayout>
#include <QtGui/QTextOption>

namespace tolvane::test {

// Lays out `layout`'s text at `width`, its first line at `top`; returns the bottom of its last.
inline qreal layOutAlone(QTextLayout &layout, int width, qreal top)
{
    const bool rightToLeft = layout.text().isRightToLeft();
    QTextOption option(rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, top));
        top += line.height();
    }
    layout.endLayout();
    return top;
}

} // namespace tolvane::test
