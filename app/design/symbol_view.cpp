/*
 * Shows one icon in a square fixed to its size hint. The colour is resolved at each paint, so the
 * setters only store a value and ask for a repaint.
 */
#include "app/design/symbol_view.h"

#include <QtGui/QPainter>

namespace tolvane {

TLSymbolView::TLSymbolView(const TLSymbol &symbol, qreal size, const TLColor &color,
    TLIcon::Weight weight, QWidget *parent)
    : QWidget(parent), symbol_(symbol), color_(color), weight_(weight), size_(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TLSymbolView::setSymbol(const TLSymbol &symbol)
{
    // Equality compares full names, so switching between the plain and filled form counts as a
    // change. The side depends on size_ alone, so no new layout is needed.
    if (symbol_ == symbol)
        return;
    symbol_ = symbol;
    update();
}

void TLSymbolView::setColor(const TLColor &color)
{
    if (color_ == color)
        return;
    color_ = color;
    update();
}

QSize TLSymbolView::sizeHint() const
{
    const int side = TLIcon::side(size_);
    return QSize(side, side);
}

void TLSymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    TLIcon::paint(painter, QRectF(rect()), symbol_, color_.resolve(this), weight_);
}

} // namespace tolvane
