/*
 * Places items in a row, or in a column when the width cannot hold the row. arrange() asks
 * stacksAt() first; side by side, shareOut() then settles the widths, and heights and positions
 * follow from those. One pass serves measuring and placing, and only `apply` moves anything. Empty
 * items drop out through shownItems() and take neither room nor spacing. Stretches live in a hash
 * keyed by the item's pointer, so an item's entry must go when the item does.
 */
#include "app/design/stack_row.h"

#include <QtWidgets/QWidget>

#include <algorithm>

namespace tolvane {

namespace {

int leastWidth(const QLayoutItem *item)
{
    return std::max(item->minimumSize().width(), 0);
}

int greatestWidth(const QLayoutItem *item)
{
    // Never below the least width, even for an item whose limits contradict each other; std::clamp
    // in sideWidth() needs its bounds in this order.
    return std::max(item->maximumSize().width(), leastWidth(item));
}

int heightAt(const QLayoutItem *item, int width)
{
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

bool keepsIdealWidth(const QLayoutItem *item)
{
    return (item->alignment() & Qt::AlignHorizontal_Mask) != 0;
}

// The row laying out `item`, where the item is a row of its own.
const TLStackRow *innerRow(QLayoutItem *item)
{
    // A widget counts as a row when its own layout is one; the cast gives null for every other
    // layout and for none.
    if (QWidget *widget = item->widget())
        return qobject_cast<const TLStackRow *>(widget->layout());
    return qobject_cast<const TLStackRow *>(item->layout());
}

} // namespace

TLStackRow::TLStackRow(QWidget *parent, int spacing) : TLArrangedLayout(parent), spacing_(spacing)
{ }

void TLStackRow::setSpacing(int spacing)
{
    spacing_ = std::max(0, spacing);
    invalidate();
}

void TLStackRow::setStackedSpacing(int spacing)
{
    stackedSpacing_ = std::max(0, spacing);
    invalidate();
}

void TLStackRow::setCentersRow(bool centers)
{
    centersRow_ = centers;
    invalidate();
}

void TLStackRow::addWidget(QWidget *widget, int stretch)
{
    // The one-argument call appends the item, so the last item afterwards is the one the stretch
    // belongs to.
    addWidget(widget);
    if (QLayoutItem *item = items().isEmpty() ? nullptr : items().last())
        stretches_.insert(item, std::max(0, stretch));
}

int TLStackRow::stretchOf(const QLayoutItem *item) const
{
    return stretches_.value(item, 0);
}

bool TLStackRow::anyStretches(const QList<QLayoutItem *> &items) const
{
    // A stretch on an aligned item does not count, as that item keeps its ideal width. If it did
    // count, the others would get weight 0 and nobody would fill the room.
    return std::any_of(items.begin(), items.end(),
        [this](const QLayoutItem *item) { return stretchOf(item) > 0 && !keepsIdealWidth(item); });
}

int TLStackRow::weightOf(const QLayoutItem *item, bool anyStretch) const
{
    if (keepsIdealWidth(item))
        return 0;
    return anyStretch ? stretchOf(item) : 1;
}

int TLStackRow::gapsBetween(qsizetype count) const
{
    // Three items have two gaps; an empty row has none rather than minus one.
    return std::max<int>(0, static_cast<int>(count) - 1) * spacing_;
}

int TLStackRow::sideWidth(const QLayoutItem *item) const
{
    return std::clamp(item->sizeHint().width(), leastWidth(item), greatestWidth(item));
}

// `room` shared among the items: the ones without a stretch at their ideal width, the rest by
// their stretches (equally when none has one), each within its least and greatest width.
QList<int> TLStackRow::shareOut(const QList<QLayoutItem *> &items, int room) const
{
    const bool anyStretch = anyStretches(items);
    const auto weight = [&](const QLayoutItem *item) { return weightOf(item, anyStretch); };
    // A width of -1 marks an item not settled yet.
    QList<int> widths(items.size(), -1);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (weight(items[i]) == 0)
            widths[i] = sideWidth(items[i]);
    }
    // Items that cannot take their share (too narrow for their least, too wide for their
    // greatest) are fixed there, and the rest is shared again.
    for (bool fixed = true; fixed;) {
        // Each pass settles at most one item and starts over, because that changes everyone else's
        // share. With 300 to share equally among three, one with a least width of 150 refuses its
        // 100 and is fixed at 150; the next pass offers the others 75 each. The loop ends when a
        // pass fixes nobody or no weight is left.
        fixed = false;
        int left = room;
        int weights = 0;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (widths[i] >= 0)
                left -= widths[i];
            else
                weights += weight(items[i]);
        }
        if (weights == 0)
            break;
        // The settled widths can exceed the room; the open items are then offered 0 and end at
        // their least widths.
        left = std::max(0, left);
        for (qsizetype i = 0; i < items.size() && !fixed; ++i) {
            if (widths[i] >= 0)
                continue;
            const int share = left * weight(items[i]) / weights;
            const int least = leastWidth(items[i]);
            const int greatest = greatestWidth(items[i]);
            if (share < least || share > greatest) {
                widths[i] = share < least ? least : greatest;
                fixed = true;
            }
        }
        if (!fixed) {
            for (qsizetype i = 0; i < items.size(); ++i) {
                if (widths[i] < 0)
                    widths[i] = left * weight(items[i]) / weights;
            }
        }
    }
    return widths;
}

QLayoutItem *TLStackRow::takeAt(int index)
{
    QLayoutItem *item = TLArrangedLayout::takeAt(index);
    // The key is only an address: an item created there later would otherwise inherit this
    // stretch.
    stretches_.remove(item);
    return item;
}

QList<QLayoutItem *> TLStackRow::shownItems() const
{
    QList<QLayoutItem *> shown;
    for (QLayoutItem *item : items()) {
        if (!item->isEmpty())
            shown.append(item);
    }
    return shown;
}

int TLStackRow::sideBySideWidth() const
{
    const QList<QLayoutItem *> shown = shownItems();
    const QMargins m = contentsMargins();
    const bool anyStretch = anyStretches(shown);
    int together = gapsBetween(shown.size());
    for (QLayoutItem *item : shown) {
        // An inner row's own least width is only its widest item's. Two items of 100 with a gap of
        // 12 and no margins need 212 side by side, and counting 212 here makes the outer row stack
        // first.
        if (weightOf(item, anyStretch) == 0)
            together += sideWidth(item);
        else if (const TLStackRow *inner = innerRow(item))
            together += std::max(inner->sideBySideWidth(), leastWidth(item));
        else
            together += leastWidth(item);
    }
    return together + m.left() + m.right();
}

bool TLStackRow::stacksAt(int width) const
{
    // A width that fits exactly still stands side by side.
    return sideBySideWidth() > width;
}

QSize TLStackRow::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : shownItems())
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TLStackRow::sizeHint() const
{
    const QList<QLayoutItem *> shown = shownItems();
    int width = gapsBetween(shown.size());
    int height = 0;
    for (const QLayoutItem *item : shown) {
        const QSize hint = item->sizeHint().expandedTo(item->minimumSize());
        width += hint.width();
        height = std::max(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

int TLStackRow::arrange(const QRect &rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const QList<QLayoutItem *> shown = shownItems();
    int used = 0;
    // The full width is compared, not `area`, because sideBySideWidth() has the margins in it.
    if (stacksAt(rect.width())) {
        // A negative stacked spacing means that none was set.
        const int between = stackedSpacing_ >= 0 ? stackedSpacing_ : spacing_;
        int y = area.y();
        for (QLayoutItem *item : shown) {
            const int width = std::min(
                area.width(), keepsIdealWidth(item) ? sideWidth(item) : greatestWidth(item));
            const int height = heightAt(item, width);
            if (apply)
                item->setGeometry(QRect(area.x(), y, width, height));
            y += height + between;
        }
        // The loop adds a gap after the last item too, which is taken off here.
        used = shown.isEmpty() ? 0 : y - between - area.y();
    } else {
        const int room = area.width() - gapsBetween(shown.size());
        const QList<int> widths = shareOut(shown, room);
        QList<int> heights;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            heights.append(heightAt(shown[i], widths[i]));
            // The tallest item sets the row's height, so all heights must be known before an item
            // can be centred below.
            used = std::max(used, heights.last());
        }
        if (apply) {
            int x = area.x();
            for (qsizetype i = 0; i < shown.size(); ++i) {
                const int top = area.y() + (centersRow_ ? (used - heights[i]) / 2 : 0);
                shown[i]->setGeometry(QRect(x, top, widths[i], heights[i]));
                x += widths[i] + spacing_;
            }
        }
    }
    return used + m.top() + m.bottom();
}

} // namespace tolvane
