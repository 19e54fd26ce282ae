/*
 * Arranges items in wrapping rows, either flowing at their hinted widths or in equal columns once
 * a minimum column width is set. `arrange()` does both the measuring and the placing, so the
 * height reported and the positions given come from the same steps. The setters change what it
 * reads and then invalidate the layout. Empty items are skipped throughout and leave no gap.
 */
#include "app/design/flow_layout.h"

#include <QtWidgets/QWidget>

#include <algorithm>

namespace tolvane {

TLFlowLayout::TLFlowLayout(QWidget *parent, int spacing)
    : TLArrangedLayout(parent), spacing_(spacing)
{ }

void TLFlowLayout::setMinimumColumnWidth(int width)
{
    // A negative width counts as 0, which means flowing.
    minimumColumnWidth_ = std::max(0, width);
    invalidate();
}

void TLFlowLayout::setCentersRows(bool centers)
{
    centersRows_ = centers;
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
    // One gap is added to the width because n columns have only n - 1 gaps. At 500 wide with a
    // minimum of 150 and gaps of 12, 512 / 162 gives 3 columns.
    return std::max(1, (width + spacing_) / (minimumColumnWidth_ + spacing_));
}

QSize TLFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : items()) {
        // Each item can have a row to itself, so the widest and the tallest single minimum are
        // enough.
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
    for (const QLayoutItem *item : items()) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // In a grid an item takes at least a full column, so a narrow hint is raised to that.
        width += std::max(hint.width(), minimumColumnWidth_);
        height = std::max(height, hint.height());
        ++shown;
    }
    width += std::max(0, shown - 1) * spacing_;
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

// Returns the height used including the margins; the items are moved only when `apply` is true.
int TLFlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    QList<QLayoutItem *> shown;
    for (QLayoutItem *item : items()) {
        if (!item->isEmpty())
            shown.append(item);
    }

    const auto itemHeight = [](const QLayoutItem *item, int width) {
        return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    };

    int y = area.y();
    if (minimumColumnWidth_ > 0) {
        const int columns = columnsFor(area.width());
        // Whole pixels only: 500 wide with 3 columns and gaps of 12 gives 476 / 3 = 158, and the 2
        // left over stay empty at the right.
        const int columnWidth = std::max(1, (area.width() - (columns - 1) * spacing_) / columns);
        for (qsizetype start = 0; start < shown.size(); start += columns) {
            const qsizetype end = std::min<qsizetype>(start + columns, shown.size());
            int rowHeight = 0;
            for (qsizetype i = start; i < end; ++i)
                rowHeight = std::max(rowHeight, itemHeight(shown[i], columnWidth));
            if (apply) {
                for (qsizetype i = start; i < end; ++i) {
                    const int column = static_cast<int>(i - start);
                    // Every item gets the full row height, so cells in a row end on the same line,
                    // and a short last row keeps the column width.
                    shown[i]->setGeometry(QRect(
                        area.x() + column * (columnWidth + spacing_), y, columnWidth, rowHeight));
                }
            }
            y += rowHeight + spacing_;
        }
    } else {
        struct Placed {
            QLayoutItem *item;
            QRect box;
        };
        QList<Placed> row;
        int rowHeight = 0;
        // A row is placed once it is complete: its height decides where centred items go.
        const auto finishRow = [&] {
            if (apply) {
                // The items at the end of a row that align right go to its right edge.
                qsizetype trailing = row.size();
                // Counted from the end, so an item aligned right that is followed by one that is
                // not stays where it flowed.
                while (trailing > 0 && (row[trailing - 1].item->alignment() & Qt::AlignRight))
                    --trailing;
                // The free space after the last item. With the area ending at 300 and the last box
                // at 260, all trailing items move by 40 and keep the gaps between them.
                const int shift = row.isEmpty()
                    ? 0
                    : area.x() + area.width() - (row.last().box.x() + row.last().box.width());
                for (qsizetype i = 0; i < row.size(); ++i) {
                    QRect box = row[i].box;
                    if (centersRows_)
                        box.moveTop(y + (rowHeight - box.height()) / 2);
                    if (i >= trailing)
                        box.translate(shift, 0);
                    row[i].item->setGeometry(box);
                }
            }
            // Moved on only after the row is placed, since centring uses the row's own top.
            y += rowHeight + spacing_;
            row.clear();
            rowHeight = 0;
        };
        int x = area.x();
        for (QLayoutItem *item : shown) {
            const QSize hint = item->sizeHint();
            const int width = std::min(hint.width(), std::max(1, area.width()));
            // The first item of a row never wraps, which would leave an empty row before it; the
            // limit on its width above makes it fit.
            if (x > area.x() && x + width > area.x() + area.width()) {
                finishRow();
                x = area.x();
            }
            const int height = itemHeight(item, width);
            row.append({item, QRect(x, y, width, height)});
            x += width + spacing_;
            rowHeight = std::max(rowHeight, height);
        }
        // The loop finishes a row only when the next item wraps, so the last row is still open
        // here.
        finishRow();
    }
    // Takes off the gap after the last row: rows of 30 and 20 with a gap of 12 use 62. With
    // nothing shown only the margins count.
    const int used = shown.isEmpty() ? 0 : y - spacing_ - area.y();
    return used + m.top() + m.bottom();
}

} // namespace tolvane
