/*
 * Holds the layout items and uses the subclass's single arrange() pass for both measuring and
 * placing, so the two cannot disagree.
 */
#include "app/design/arranged_layout.h"

namespace tolvane {

TLArrangedLayout::TLArrangedLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

TLArrangedLayout::~TLArrangedLayout()
{
    // The layout owns the items it still holds; one removed by takeAt() belongs to the caller.
    qDeleteAll(items_);
}

void TLArrangedLayout::addItem(QLayoutItem *item)
{
    items_.append(item);
    invalidate();
}

QLayoutItem *TLArrangedLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    QLayoutItem *item = items_.takeAt(index);
    invalidate();
    return item;
}

int TLArrangedLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

void TLArrangedLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

} // namespace tolvane
