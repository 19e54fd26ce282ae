/*
 * Builds a list column as a header, an error banner and a stack of two pages: the scrolled rows,
 * and a holder for an empty state or a failure. The rebuilding calls go straight to the row column
 * and never switch pages, so a view over the list stays until hideEmpty() or a replacement. Both
 * views go through hideEmpty() before they are made, so at most one of them exists at a time. The
 * banner is held only while the failure view is up.
 */
#include "app/board/board_list.h"

#include "app/board/board_kit.h"
#include "app/board/board_style.h"
#include "app/board/board_text.h"
#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/scroll.h"
#include "app/design/texts.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

using namespace literals;

// --- Row ------------------------------------------------------------------------------------

BoardRow::BoardRow(const QString &key, bool isSelected, QWidget *parent)
    : TLListRow(key, isSelected, BoardStyle::list.rowInsets, parent)
{
    const BoardStyle::List &style = BoardStyle::list;
    // As tall as its lines need at its width: a title may wrap.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    lines_ = new QVBoxLayout(this);
    // The layout covers the whole row, the highlight's outer room included, so top and bottom add
    // that room (rowInsets) to the space around the lines (rowVertical, 3).
    lines_->setContentsMargins(style.rowPadding, style.rowInsets + style.rowVertical,
        style.rowPadding, style.rowInsets + style.rowVertical);
    lines_->setSpacing(style.lineSpacing);
}

// --- Column ---------------------------------------------------------------------------------

BoardListColumn::BoardListColumn(const QString &title, GrowStore &store, QWidget *parent)
    : QWidget(parent), title_(title)
{
    setWindowTitle(title);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    const BoardStyle::Header &style = BoardStyle::header;
    auto *header = new QHBoxLayout;
    header_ = header;
    header->setContentsMargins(style.padding);
    header->setSpacing(style.spacing);
    auto *heading = new TLLabel(title, TLFont::of(style.title), TL::textPrimary, this);
    heading->setObjectName(QStringLiteral("listTitle"));
    header->addWidget(heading, 1);
    TLButton *refresh = tlListRefresh(this, [this] { emit refreshRequested(); });
    refresh->setObjectName(QStringLiteral("refreshButton"));
    header->addWidget(refresh, 0, Qt::AlignVCenter);
    refresh_ = refresh;
    outer->addLayout(header);

    banner_ = new GrowErrorBanner(store, this);
    outer->addWidget(banner_);

    pages_ = new QStackedWidget(this);
    const BoardStyle::List &list = BoardStyle::list;
    list_ = new TLRowColumn(
        {list.padding, list.groupSpacing, list.eyebrowBottom, list.rowPadding, list.rowSpacing},
        QStringLiteral("sectionHeader"));
    auto *scroll = new TLScroll(list_);
    scroll->setObjectName(QStringLiteral("boardListScroll"));
    // Added first, so the list is page 0, the index hideEmpty() goes back to.
    pages_->addWidget(scroll);
    emptyHolder_ = new QWidget;
    // Ignored both ways, this page adds nothing to the stack's size hints: a long empty or failure
    // text cannot widen the column.
    emptyHolder_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto *emptyColumn = new QVBoxLayout(emptyHolder_);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    pages_->addWidget(emptyHolder_);
    outer->addWidget(pages_, 1);
}

// The header starts with the title at 0 and the refresh button at 1. A first action goes in at 1,
// a second at 2, so actions stand in the order they were added.
void BoardListColumn::addHeaderAction(QWidget *action)
{
    // Before the refresh button, which stays last; Tab (which follows the stacking order)
    // reaches it where it is drawn, not after the list made before it.
    header_->insertWidget(header_->count() - 1, action, 0, Qt::AlignVCenter);
    // Works only between siblings: inserting the action into the header has just made it a child
    // of this column, like the refresh button.
    action->stackUnder(refresh_);
}

void BoardListColumn::clear()
{
    list_->clear();
}

void BoardListColumn::addSection(const QString &heading)
{
    list_->addSection(heading);
}

void BoardListColumn::addRow(BoardRow *row)
{
    list_->addRow(row);
}

void BoardListColumn::finish()
{
    list_->finish();
}

// Builds a new view on each call, even for an unchanged state. As hideEmpty() also lets go of the
// banner, an empty state can stand with the banner above it.
void BoardListColumn::showEmpty(const EmptyState &state, SymbolTile *art)
{
    hideEmpty();
    empty_ = new EmptyStateView(state, art, emptyHolder_);
    empty_->setObjectName(QStringLiteral("boardEmpty"));
    emptyHolder_->layout()->addWidget(empty_);
    pages_->setCurrentWidget(emptyHolder_);
}

// Only the text is compared, so a call with the same text keeps the first title and retry. The
// check on failure_ matters too: failureText_ outlives hideEmpty(), and the same failure coming
// back later must be shown and announced again.
void BoardListColumn::showFailure(
    const QString &title, const QString &text, std::function<void()> retry)
{
    // A rebuild that finds the same failure leaves it standing, said once.
    if (failure_ && failureText_ == text)
        return;
    hideEmpty();
    failureText_ = text;
    EmptyState state;
    state.title = title;
    state.message = text;
    state.actionTitle = BoardText::tr("Retry");
    state.action = std::move(retry);
    failure_ = new EmptyStateView(
        state, new SymbolTile("exclamationmark.triangle"_sym, TL::textSecondary), emptyHolder_);
    failure_->setObjectName(QStringLiteral("boardFailed"));
    emptyHolder_->layout()->addWidget(failure_);
    pages_->setCurrentWidget(emptyHolder_);
    // Has to follow hideEmpty(), which releases the hold.
    banner_->setHeld(true);
    if (isVisible())
        TLAccessible::announceInWindow(this, text);
}

// Deleting a view also takes it out of the holder's layout. The pointers are cleared because the
// next call deletes them again and the accessors hand them out; with nothing shown, the deletes do
// nothing.
void BoardListColumn::hideEmpty()
{
    delete empty_;
    empty_ = nullptr;
    delete failure_;
    failure_ = nullptr;
    banner_->setHeld(false);
    pages_->setCurrentIndex(0);
}

} // namespace tolvane
