#include "app/design/flow_layout.h"

#include <QtWidgets/QWidget>

#include <algorithm>

namespace tolvane {

TLFlowLayout::TLFlowLayout(QWidget *parent, int spacing) : QLayout(parent), spacing_(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

TLFlowLayout::~TLFlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TLFlowLayout::setMinimumColumnWidth(int width)
{
    minimumColumnWidth_ = std::max(0, width);
    invalidate();
}

void TLFlowLayout::setSpacing(int spacing)
{
    spacing_ = std::max(0, spacing);
    invalidate();
}

int TLFlowLayout::columnsFor(int width) const
{
    if (minimumColumnWidth_ <= 0)
        return 1;
    return std::max(1, (width + spacing_) / (minimumColumnWidth_ + spacing_));
}

void TLFlowLayout::addItem(QLayoutItem *item)
{
    items_.append(item);
    invalidate();
}

QLayoutItem *TLFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    QLayoutItem *item = items_.takeAt(index);
    invalidate();
    return item;
}

int TLFlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize TLFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : items_) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    if (minimumColumnWidth_ > 0)
        size.setWidth(std::max(size.width(), minimumColumnWidth_));
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TLFlowLayout::sizeHint() const
{
    // One row of everything is the ideal; the height then follows the width given.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += std::max(hint.width(), minimumColumnWidth_);
        height = std::max(height, hint.height());
        ++shown;
    }
    width += std::max(0, shown - 1) * spacing_;
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void TLFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int TLFlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    QList<QLayoutItem *> shown;
    for (QLayoutItem *item : items_) {
        if (!item->isEmpty())
            shown.append(item);
    }

    const auto itemHeight = [](const QLayoutItem *item, int width) {
        return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    };

    int y = area.y();
    if (minimumColumnWidth_ > 0) {
        const int columns = columnsFor(area.width());
        const int columnWidth = std::max(1, (area.width() - (columns - 1) * spacing_) / columns);
        for (qsizetype start = 0; start < shown.size(); start += columns) {
            const qsizetype end = std::min<qsizetype>(start + columns, shown.size());
            int rowHeight = 0;
            for (qsizetype i = start; i < end; ++i)
                rowHeight = std::max(rowHeight, itemHeight(shown[i], columnWidth));
            if (apply) {
                for (qsizetype i = start; i < end; ++i) {
                    const int column = static_cast<int>(i - start);
                    shown[i]->setGeometry(QRect(
                        area.x() + column * (columnWidth + spacing_), y, columnWidth, rowHeight));
                }
            }
            y += rowHeight + spacing_;
        }
    } else {
        int x = area.x();
        int rowHeight = 0;
        for (QLayoutItem *item : shown) {
            const QSize hint = item->sizeHint();
            const int width = std::min(hint.width(), std::max(1, area.width()));
            if (x > area.x() && x + width > area.x() + area.width()) {
                x = area.x();
                y += rowHeight + spacing_;
                rowHeight = 0;
            }
            const int height = itemHeight(item, width);
            if (apply)
                item->setGeometry(QRect(x, y, width, height));
            x += width + spacing_;
            rowHeight = std::max(rowHeight, height);
        }
        y += rowHeight + spacing_;
    }
    const int used = shown.isEmpty() ? 0 : y - spacing_ - area.y();
    return used + m.top() + m.bottom();
}

} // namespace tolvane
