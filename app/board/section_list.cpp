/*
 * Carries what section lists share: loading one list of the store, following one selection of the
 * router, and showing failures. `Source` names the store key, the signals and the router's getter
 * and setter, so a subclass mainly supplies `rebuild`. Selection runs in a circle: a click calls
 * `choose`, the router changes, and its signal brings `syncSelection` to mark the rows.
 */
#include "app/board/section_list.h"

#include "app/board/board_kit.h"
#include "app/board/board_text.h"
#include "app/design/button.h"
#include "app/design/launch.h"
#include "app/shell/app_router.h"

#include <QtGui/QShowEvent>

namespace tolvane {

SectionList::SectionList(const QString &title, const Source &source, GrowStore &store,
    AppRouter &router, QWidget *parent)
    : BoardListColumn(title, store, parent), store_(&store), router_(router), source_(source)
{
    connect(this, &BoardListColumn::refreshRequested, this, &SectionList::refresh);
    // Nothing is drawn from this constructor, as `rebuild` belongs to the subclass, which makes
    // the first call itself.
    connect(&store, source.changed, this, [this] { rebuild(); });
    connect(&store, &GrowStore::loadedChanged, this, [this] { rebuild(); });
    connect(&router, source.selectionChanged, this, &SectionList::syncSelection);
}

void SectionList::showEvent(QShowEvent *event)
{
    BoardListColumn::showEvent(event);
    // Each time the list comes on screen; the desktop's own show events (a window restored)
    // are not a new visit.
    if (!event->spontaneous())
        refresh();
}

void SectionList::refresh()
{
    if (store_)
        tl::launch(this)(store_->refresh(source_.key), source_.loadName);
}

// True only when a load succeeded, so the caller may show its own empty state. A failure is
// checked first and shown with a retry; before any result, the empty state is hidden.
bool SectionList::loadedEmpty()
{
    if (!store_)
        return false;
    if (const std::optional<APIError> &failure = store_->loadFailure(source_.key)) {
        showFailure(BoardText::tr(source_.failureTitle), failure->message(), [this] { refresh(); });
        return false;
    }
    if (store_->isLoaded(source_.key))
        return true;
    hideEmpty();
    return false;
}

const std::optional<QString> &SectionList::selected() const
{
    return (router_.*source_.selected)();
}

void SectionList::addSelectableRow(BoardRow *row)
{
    // Copied, so the click handler does not need the row.
    const QString id = row->key();
    connect(row, &QAbstractButton::clicked, this, [this, id] { choose(id); });
    addRow(row);
}

void SectionList::choose(const QString &id)
{
    (router_.*source_.select)(id);
}

void SectionList::syncSelection()
{
    const std::optional<QString> &open = selected();
    for (BoardRow *row : rows())
        row->setSelected(open == row->key());
}

void SectionList::addNewButton(
    const QString &title, const QString &name, const TLSymbol &symbol, std::function<void()> create)
{
    auto *button = new TLButton(title, {TLButtonStyle::Kind::ghost}, this);
    button->setObjectName(name);
    button->setSymbol(symbol);
    connect(button, &QAbstractButton::clicked, this, std::move(create));
    // Its whole title always: the column widens rather than cut it.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    addHeaderAction(button);
}

void SectionList::openSheet(const std::function<GrowSheet *()> &make)
{
    // One sheet at a time: a second request brings the open one forward and `make` is not called.
    if (sheet_) {
        sheet_->raise();
        sheet_->activateWindow();
        return;
    }
    if (!store_)
        return;
    GrowSheet *sheet = make();
    sheet_ = sheet;
    sheet->open();
}

QWidget *SectionList::sheet() const
{
    return sheet_;
}

} // namespace tolvane
