/*
 * Draws a report's table of texts and lets keys, clicks and a screen reader move through it cell
 * by cell. The grid measures its columns once, when it is made, and layoutFor() turns those sizes
 * and a width into column positions. The outer widget asks it for heights and size hints, and its
 * resizeEvent() applies one layout to the grid and fixes the grid's size inside a scroll area.
 * Painting, hit testing, tooltips and the cell boxes then read that stored layout, so it must be
 * applied before they can place anything.
 */
#include "app/design/figures/report_table.h"

#include "app/design/accessibility.h"
#include "app/design/figures/stat_grid_layout.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/plain_text.h"
#include "app/design/scroll.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QHelpEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <cmath>

namespace tolvane {

namespace {

constexpr qreal tableHeaderGap = 8;  // under the header
constexpr qreal tableRowPadding = 9; // above and below each row's texts
constexpr qreal tableDotSize = 7;
constexpr qreal tableDotGap = 8;
constexpr qreal tableScrollGap = 6; // under the scrolled grid, for the scroll bar
constexpr int tableTitleLines = 2;
// The most a cell's text takes: a longer one ends in "…" there, its whole text still read to a
// listener, so that one long value never holds the table (and its scrolled page) wider than any
// window, and no more of it is measured or drawn than this width shows.
constexpr int tableCellMaxWidth = 400;

// Rounds up, so a fractional size never loses its last part: 132.2 becomes 133 whole pixels.
int tableCeil(qreal value)
{
    return static_cast<int>(std::ceil(value));
}

} // namespace

// Measures and paints the grid; the table around it decides whether it scrolls.
class ReportTableGrid : public QWidget {
public:
    ReportTableGrid(const QList<ReportTable::Column> &columns,
        const QList<QList<ReportTable::Cell>> &rows, QWidget *parent)
        : QWidget(parent),
          columns_(columns),
          rows_(rows),
          titleFont_(TLFont::font(12.5)),
          cellFont_(TLFont::font(13.5)),
          monoFont_(TLFont::font(13.5, QFont::Normal, TLFont::Design::monospaced))
    {
        // Rows may be longer or shorter than the list of titles. The longest of them sets the
        // count, and a column past the titles is measured with an empty title.
        count_ = columns.size();
        for (const auto &row : rows)
            count_ = std::max(count_, row.size());
        const qreal titleLine = QFontMetricsF(titleFont_).height();
        for (qsizetype c = 0; c < count_; ++c) {
            qreal widest = 0;
            for (const auto &row : rows) {
                if (c < row.size())
                    widest = std::max(widest, cellWidth(row[c]));
            }
            const QString title
                = c < columns.size() ? TLBoundedText::capped(columns[c].title) : QString();
            // Added only for columns that have a title entry, so shownTitles_ and columns_ keep
            // the same indexes.
            if (c < columns.size())
                shownTitles_.append(title);
            const qreal oneLine
                = TLBoundedText::lineWidth(titleFont_, tlOneLineText(title), tableCellMaxWidth);
            // A lesser and a greater width for each column: with its title wrapped to two lines,
            // and with it on one line, neither below the widest cell. With cells of 60 and a title
            // of 130, or 70 when wrapped, the pair is 70 and 130; with cells of 150 both are 150.
            sizes_.append({std::max(widest, twoLineWidth(title, oneLine, titleLine)),
                std::max(widest, oneLine)});
        }
        const QFontMetricsF cells(cellFont_), monoCells(monoFont_);
        // The taller of the two fonts sets one height for all rows, so a row's position follows
        // from its index alone.
        rowHeight_ = std::max(cells.height(), monoCells.height()) + 2 * tableRowPadding;
        // Needs count_ to be final, as the exposed table is filled out to that many columns.
        exposeCells();
        // One Tab stop that the arrows move within, cell by cell, so a listener can read the
        // figures one by one; a table of no rows has nothing to read but its header.
        if (!rows_.isEmpty() && count_ > 0) {
            // The focus policy also decides the layout: layoutFor() keeps side room for the ring
            // only while it is not NoFocus.
            setFocusPolicy(Qt::StrongFocus);
            TLAccessible::setTableCurrent(this, 0, 0);
        }
    }

    // A table that takes the focus keeps room at its sides for the ring around a first or last
    // cell, whose text would otherwise meet the edge the ring is drawn on.
    ReportTableLayout layoutFor(int width) const
    {
        const int inset = focusPolicy() == Qt::NoFocus ? 0 : ringMargin;
        // QWIDGETSIZE_MAX stands for unlimited room and is passed on whole. Any other width gives
        // up the inset on both sides first, and the columns are then moved right by one inset and
        // the total widened by two.
        ReportTableLayout layout
            = reportTableLayout(sizes_, width == QWIDGETSIZE_MAX ? width : width - 2 * inset);
        for (double &left : layout.left)
            left += inset;
        layout.width += 2 * inset;
        return layout;
    }

    // The header is as tall as its tallest title at the widths chosen, at most two lines.
    qreal headerHeight(const ReportTableLayout &layout) const
    {
        const QFontMetricsF metrics(titleFont_);
        // Starting from one line keeps the header a line tall even when there are no titles.
        qreal tallest = metrics.height();
        for (qsizetype c = 0; c < columns_.size() && c < layout.widths.size(); ++c)
            tallest = std::max(tallest, titleRect(shownTitles_[c], layout.widths[c]).height());
        return std::min(tallest, tableTitleLines * metrics.lineSpacing());
    }

    qreal gridHeight(const ReportTableLayout &layout) const
    {
        // The header, its gap and a 1 pixel divider, then each row with its own divider. With a
        // header of 16 and three rows of 35 that is 16 + 8 + 1 + 3 * 36 = 133. The painting,
        // cellBox() and mousePressEvent() count in the same steps, so a change here has to be made
        // there too.
        return headerHeight(layout) + tableHeaderGap + 1 + rows_.size() * (rowHeight_ + 1);
    }

    void applyLayout(const ReportTableLayout &layout)
    {
        layout_ = layout;
        update();
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const int last = int(rows_.size()) - 1;
        const int lastColumn = int(count_) - 1;
        const bool control = event->modifiers() & Qt::ControlModifier;
        // At least one row, so Page Up and Page Down still move when the viewport is hardly taller
        // than a row.
        const int page = std::max(1, int(visibleRows()));
        int row = row_, column = column_;
        switch (event->key()) {
        case Qt::Key_Up:
            --row;
            break;
        case Qt::Key_Down:
            ++row;
            break;
        case Qt::Key_Left:
            column += layoutDirection() == Qt::RightToLeft ? 1 : -1;
            break;
        case Qt::Key_Right:
            column += layoutDirection() == Qt::RightToLeft ? -1 : 1;
            break;
        case Qt::Key_PageUp:
            row -= page;
            break;
        case Qt::Key_PageDown:
            row += page;
            break;
        case Qt::Key_Home:
            column = 0;
            if (control)
                row = 0;
            break;
        case Qt::Key_End:
            column = lastColumn;
            if (control)
                row = last;
            break;
        default:
            // Other keys go to the base class, which ignores them so that a parent can handle
            // them.
            QWidget::keyPressEvent(event);
            return;
        }
        // Accepted even when the cell can't move further, so an arrow pressed at the table's edge
        // doesn't go on to a parent and scroll the page.
        event->accept();
        // Steps past an edge stop at it: Up in row 0 gives -1, which becomes 0. The inner max
        // keeps the upper bound from falling below the lower one, which std::clamp doesn't allow.
        moveTo(
            std::clamp(row, 0, std::max(last, 0)), std::clamp(column, 0, std::max(lastColumn, 0)));
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // A click on a cell puts the keys there.
        const qreal top = headerHeight(layout_) + tableHeaderGap + 1;
        const qreal y = event->position().y() - top;
        const qreal x = event->position().x();
        if (y >= 0 && !rows_.isEmpty()) {
            // A row and the divider under it count as one step: with rows of 35, a y of 80 gives
            // 80 / 36, row 2. The min keeps a click below the last row on that row, while a click
            // on the header has a negative y and is passed over.
            const int row = std::min(int(y / (rowHeight_ + 1)), int(rows_.size()) - 1);
            for (qsizetype c = 0; c < layout_.widths.size(); ++c) {
                if (x >= layout_.left[c] && x < layout_.left[c] + layout_.widths[c])
                    moveTo(row, int(c));
            }
        }
        QWidget::mousePressEvent(event);
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QWidget::focusInEvent(event);
        // Focus can arrive while the current cell is scrolled out of view, so it is brought back
        // first.
        reveal();
        update();
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }

    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QWidget::event(event);
        auto *help = static_cast<QHelpEvent *>(event);
        const qreal header = headerHeight(layout_);
        for (qsizetype c = 0; c < columns_.size() && c < layout_.widths.size(); ++c) {
            const QRectF cell(layout_.left[c], 0, layout_.widths[c], header);
            const auto &tip = columns_[c].help;
            if (cell.contains(help->pos()) && tip && !tip->isEmpty()) {
                QToolTip::showText(help->globalPos(), plainToolTip(*tip), this);
                return true;
            }
        }
        // Away from a header title with help, an earlier tip is taken down. The event still counts
        // as handled, so it doesn't go on to a parent's tooltip.
        QToolTip::hideText();
        return true;
    }

    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal header = headerHeight(layout_);
        const qreal full = layout_.width;

        painter.setFont(titleFont_);
        painter.setPen(TL::textSecondary.resolve(this));
        const qreal titleClip = tableTitleLines * QFontMetricsF(titleFont_).lineSpacing();
        for (qsizetype c = 0; c < columns_.size() && c < layout_.widths.size(); ++c) {
            const QRectF cell(layout_.left[c], 0, layout_.widths[c], std::min(header, titleClip));
            painter.save();
            // A title that wraps to more lines than the header holds is cut here instead of
            // running into the rows. The save and restore around it keep the clip from reaching
            // the next title.
            painter.setClipRect(cell);
            painter.drawText(cell, alignment(c) | Qt::AlignTop | Qt::TextWordWrap, shownTitles_[c]);
            painter.restore();
        }

        const qreal top = header + tableHeaderGap;
        paintDivider(painter, top, full, 0.08);
        // Only the rows the paint reaches: a long table in a scrolled page is mostly out of view.
        const qreal pitch = rowHeight_ + 1;
        const QRect exposed = event->rect();
        // Rounds down for the first row and up for the one after the last, so rows only partly
        // exposed are painted too. With top 24 and pitch 36, an exposed strip from 200 to 299
        // gives 4 and 8, so rows 4 to 7. The clamps leave no rows when only the header is exposed.
        const qsizetype first = std::clamp<qsizetype>(
            static_cast<qsizetype>(std::floor((exposed.top() - top - 1) / pitch)), 0, rows_.size());
        const qsizetype last = std::clamp<qsizetype>(
            static_cast<qsizetype>(std::ceil((exposed.bottom() + 1 - top) / pitch)), 0,
            rows_.size());
        for (qsizetype r = first; r < last; ++r) {
            const auto &row = rows_.at(r);
            const qreal y = top + 1 + r * pitch;
            for (qsizetype c = 0; c < row.size() && c < layout_.widths.size(); ++c)
                paintCell(
                    painter, row[c], QRectF(layout_.left[c], y, layout_.widths[c], rowHeight_), c);
            paintDivider(painter, y + rowHeight_, full, 0.05);
        }
        // Painted after the rows, so the ring lies over the dividers and the neighbouring cells it
        // reaches into. A table with no rows has no current cell and skips it.
        if (row_ >= 0 && row_ < rows_.size())
            TLFocus::paintRowRing(painter,
                cellBox(row_, column_).adjusted(-ringMargin, 0, ringMargin, 0), TLRadius::chip,
                this);
    }

private:
    // Where the cell at `row` (-1 for the header) and `column` is drawn.
    QRectF cellBox(int row, int column) const
    {
        // A column without a width in the current layout gives an empty box, which reveal() takes
        // as nothing to scroll to.
        if (column < 0 || column >= layout_.widths.size())
            return QRectF();
        const qreal header = headerHeight(layout_);
        const qreal top = row < 0 ? 0 : header + tableHeaderGap + 1 + row * (rowHeight_ + 1);
        return QRectF(
            layout_.left[column], top, layout_.widths[column], row < 0 ? header : rowHeight_);
    }

    // How many rows the nearest scroll area up the way shows at once: a page for Page Up/Down.
    qreal visibleRows() const
    {
        for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
            // The table's own scroll area has its vertical bar always off, so this test passes
            // over it to the page around it. One row is taken off so that a row stays in view from
            // page to page: a viewport of 400 with a pitch of 36 gives 10.1, used as 10.
            if (auto *area = qobject_cast<QScrollArea *>(up);
                area && area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
                return area->viewport()->height() / (rowHeight_ + 1) - 1;
        }
        return 10;
    }

    void moveTo(int row, int column)
    {
        // A move to the same cell neither repaints, scrolls nor tells the screen reader again.
        if (row == row_ && column == column_)
            return;
        // The old cell's box has to be taken before row_ and column_ change, or its ring would
        // stay on screen. Both updates are widened by the ring's margin, as the ring is drawn
        // outside the cell.
        update(cellBox(row_, column_)
                   .toAlignedRect()
                   .adjusted(-ringMargin - 1, -ringMargin, ringMargin + 1, ringMargin));
        row_ = row;
        column_ = column;
        TLAccessible::setTableCurrent(this, row, column);
        reveal();
        update(cellBox(row_, column_)
                   .toAlignedRect()
                   .adjusted(-ringMargin - 1, -ringMargin, ringMargin + 1, ringMargin));
    }

    // Scrolls every area the table sits in so the current cell shows whole, with its ring.
    void reveal()
    {
        const QRect cell = cellBox(row_, column_).toAlignedRect();
        if (cell.isEmpty())
            return;
        // Goes from the innermost area outward. Scrolling an inner area moves the grid, so the
        // cell's place in each outer area is worked out only after that.
        for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
            auto *area = qobject_cast<QScrollArea *>(up);
            // mapTo() needs a target that is the grid itself or one of its ancestors, so an area
            // that doesn't hold the grid as its content is skipped.
            if (!area || !area->widget()
                || (area->widget() != this && !area->widget()->isAncestorOf(this)))
                continue;
            const QPoint centre = mapTo(area->widget(), cell.center());
            // The margins reach from the cell's centre to its edges and past them by the ring: a
            // cell 80 wide asks for 40 plus ringMargin on each side.
            area->ensureVisible(centre.x(), centre.y(), cell.width() / 2 + ringMargin,
                cell.height() / 2 + ringMargin);
        }
    }

    // Shared by the layout's side inset, the ring's reach, the repainted area and the scrolling,
    // so these stay in step when the ring's size changes.
    static constexpr int ringMargin = TLControl::focusRingWidth + TLControl::focusHaloWidth + 2;

    // A screen reader reads the grid as the table it draws: the header, then row by row.
    void exposeCells()
    {
        QStringList titles;
        // Titles and texts are passed whole, not as shortened for drawing, and short rows are
        // filled with empty texts so that every line has count_ entries.
        for (qsizetype c = 0; c < count_; ++c)
            titles.append(c < columns_.size() ? columns_[c].title : QString());
        QList<QStringList> texts;
        texts.reserve(rows_.size());
        for (const auto &row : rows_) {
            QStringList line;
            for (qsizetype c = 0; c < count_; ++c)
                line.append(c < row.size() ? row[c].text : QString());
            texts.append(line);
        }
        // The boxes are worked out when asked for, so they follow the layout last applied. The
        // callback holds a bare pointer to the grid and must not be called after the grid is gone.
        TLAccessible::setTable(this, titles, texts,
            [this](int row, int column) { return cellBox(row, column).toAlignedRect(); });
    }

    qreal cellWidth(const ReportTable::Cell &cell) const
    {
        const qreal text = TLBoundedText::lineWidth(
            cell.mono ? monoFont_ : cellFont_, tlOneLineText(cell.text), tableCellMaxWidth);
        // The dot comes on top of the text's limit, so a cell with a dot can ask for up to 400 + 7
        // + 8 = 415.
        return text + (cell.dot ? tableDotSize + tableDotGap : 0);
    }

    QRectF titleRect(const QString &title, qreal width) const
    {
        // The height is far more than any title needs, so only the width decides where the lines
        // break.
        return QFontMetricsF(titleFont_)
            .boundingRect(
                QRectF(0, 0, width, 1e6), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);
    }

    // The narrowest width that holds the title in two lines (its longest word at least), up to
    // the widest a cell takes, where the title's second line ends in "…".
    qreal twoLineWidth(const QString &title, qreal oneLine, qreal line) const
    {
        if (oneLine >= tableCellMaxWidth)
            return tableCellMaxWidth;
        qreal low = 0, high = std::ceil(oneLine);
        const qreal limit = tableTitleLines * line + 0.5;
        // Halves the range in whole pixels: high is a width that holds the title, low one that
        // doesn't. For a title 120.4 wide that fits two lines from 70 up, high starts at 121 and
        // the tries 60, 90, 75, 67, 71, 69 and 70 end at 70.
        while (high - low > 1) {
            const qreal mid = std::floor((low + high) / 2);
            const QRectF box = titleRect(title, mid);
            // The width is tested as well as the height, because a single word too long for mid
            // doesn't wrap but sticks out of the box. The half pixels allow for rounding in the
            // font's measures.
            if (box.height() <= limit && box.width() <= mid + 0.5)
                high = mid;
            else
                low = mid;
        }
        return high;
    }

    Qt::Alignment alignment(qsizetype column) const
    {
        const bool trailing = column < columns_.size() && columns_[column].trailing;
        return trailing ? Qt::AlignRight : Qt::AlignLeft;
    }

    void paintDivider(QPainter &painter, qreal y, qreal width, qreal whiteOpacity)
    {
        const QRectF line(0, y, width, 1);
        painter.fillRect(line, TL::hairline.resolve(this));
        QColor white(Qt::white);
        white.setAlphaF(whiteOpacity);
        painter.fillRect(line, white);
    }

    void paintCell(
        QPainter &painter, const ReportTable::Cell &cell, const QRectF &box, qsizetype column)
    {
        const QFont &font = cell.mono ? monoFont_ : cellFont_;
        const qreal dot = cell.dot ? tableDotSize + tableDotGap : 0;
        const int room = std::max(0, int(std::floor(box.width() - dot)));
        // Only as much of a long text is measured as the cell could show.
        const QString line = tlOneLineText(TLBoundedText::capped(cell.text));
        // Measuring one pixel past the room tells a text that just fits from one that is too long:
        // with room for 100, a result of 100 is drawn whole and 101 is cut.
        const int measured = TLBoundedText::lineWidth(font, line, room + 1);
        const bool cut = measured > room;
        const QString shown
            = cut ? QFontMetricsF(font).elidedText(line, Qt::ElideRight, room) : line;
        // An elided text is often narrower than the room, so it is measured again to let a
        // trailing column end exactly at its right edge.
        const qreal textWidth = cut ? QFontMetricsF(font).horizontalAdvance(shown) : measured;
        const qreal needed = textWidth + dot;
        // In a trailing column the dot and text move right together. In a box from 0 to 120, a
        // text of 50 with a dot needs 65, so the dot starts at 55 and the text at 70.
        qreal x = alignment(column) & Qt::AlignRight ? box.right() - needed : box.left();
        if (cell.dot) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(cell.dot->resolve(this));
            painter.drawEllipse(
                QRectF(x, box.center().y() - tableDotSize / 2, tableDotSize, tableDotSize));
            x += tableDotSize + tableDotGap;
        }
        painter.setFont(font);
        painter.setPen((cell.muted ? TL::textSecondary : TL::textPrimary).resolve(this));
        // The extra pixel keeps rounding from clipping the last letter.
        painter.drawText(
            QRectF(x, box.top(), std::max(textWidth, box.right() - x) + 1, box.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }

    QList<ReportTable::Column> columns_;
    QList<QString> shownTitles_; // each column's title as far as it is drawn
    QList<QList<ReportTable::Cell>> rows_;
    TLKeptFont titleFont_;
    TLKeptFont cellFont_;
    TLKeptFont monoFont_;
    qsizetype count_ = 0;
    // Measured once in the constructor; a new width only lays these out again and measures no
    // cells.
    QList<ReportTableColumnSize> sizes_;
    qreal rowHeight_ = 0;
    ReportTableLayout layout_;
    // The cell the keys are on.
    int row_ = 0;
    int column_ = 0;
};

ReportTable::ReportTable(
    const QList<Column> &columns, const QList<QList<Cell>> &rows, QWidget *parent)
    : QWidget(parent)
{
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The table takes its full height through heightForWidth(), so it only ever scrolls sideways.
    // visibleRows() also relies on this policy to tell this area from the page's.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    TLSideways::allow(scroll_);
    // resizeEvent() sets the grid's size itself, as the grid may have to be wider than the
    // viewport.
    scroll_->setWidgetResizable(false);
    scroll_->viewport()->setAutoFillBackground(false);
    grid_ = new ReportTableGrid(columns, rows, scroll_);
    scroll_->setWidget(grid_);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height depends on the width: a narrower table may wrap its titles or need room for a
    // scroll bar.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ReportTable::setTableName(const QString &name)
{
    grid_->setAccessibleName(name);
}

void ReportTable::setPrinted()
{
    // Without focus layoutFor() drops the side inset, which changes the table's sizes, so the
    // parent's layout is told to ask for them again.
    grid_->setFocusPolicy(Qt::NoFocus);
    updateGeometry();
}

bool ReportTable::isScrolling() const
{
    // Worked out from the present width and not from the applied layout, so it doesn't wait for a
    // resize event.
    return grid_->layoutFor(width()).scrolls;
}

int ReportTable::heightForWidth(int width) const
{
    const ReportTableLayout layout = grid_->layoutFor(width);
    int height = tableCeil(grid_->gridHeight(layout));
    if (layout.scrolls)
        height += scroll_->horizontalScrollBar()->sizeHint().height() + tableCeil(tableScrollGap);
    return height;
}

QSize ReportTable::sizeHint() const
{
    const int width = tableCeil(grid_->layoutFor(QWIDGETSIZE_MAX).width);
    return QSize(width, heightForWidth(width));
}

QSize ReportTable::minimumSizeHint() const
{
    // A minimum width of 0 lets a parent make the table narrower than its columns, which then
    // scroll.
    return QSize(0, heightForWidth(0));
}

void ReportTable::resizeEvent(QResizeEvent *)
{
    const ReportTableLayout layout = grid_->layoutFor(width());
    grid_->applyLayout(layout);
    // The grid fills the table's width when its columns need less, and keeps their full width when
    // they need more, which gives the scroll area something to scroll.
    const int gridWidth = std::max(width(), tableCeil(layout.width));
    grid_->setFixedSize(gridWidth, tableCeil(grid_->gridHeight(layout)));
    scroll_->setGeometry(rect());
    // Asks for a new height only when the present one doesn't suit the width, so a table that
    // already fits sets off no further layout pass.
    if (height() != heightForWidth(width()))
        updateGeometry();
}

} // namespace tolvane
