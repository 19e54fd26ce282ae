/*
 * Fills two columns for the workspace's error groups: a list split by whether a group is open, and
 * a detail pane holding either one group's page or the overview. Neither column calls the other. A
 * chosen row writes its key to the router, and the pane answers the router's change of signal id.
 * The list builds its rows from the store's signals view and makes them anew when that view
 * changes, while the page is handed just the id and the store. Both constructors end with a first
 * build by hand, since the signals they follow report changes and not the starting state.
 */
#include "app/board/signal_list.h"

#include "app/board/board_style.h"
#include "app/board/board_text.h"
#include "app/board/board_vocabulary.h"
#include "app/board/signal_page.h"
#include "app/board/signals_overview.h"
#include "app/design/error_banner.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/shell/app_router.h"
#include "core/board/signal_stats.h"
#include "core/services/format.h"
#include "core/stores/board_store.h"

#include <QtWidgets/QVBoxLayout>

namespace tolvane {

using namespace literals;

// --- Row ------------------------------------------------------------------------------------

SignalRowView::SignalRowView(
    const SignalGroup &group, bool isSelected, const QDateTime &now, QWidget *parent)
    : BoardRow(group.id.value, isSelected, parent), group_(group)
{
    const BoardStyle::SignalRow &style = BoardStyle::signalRow;
    setObjectName(QStringLiteral("signalRow-%1").arg(group.id.value));
    setAccessibleName(group.title);
    title_ = new ClampedText(group.title,
        TLFont::of(style.title.withWeight(isSelected ? QFont::DemiBold : QFont::Normal)),
        style.titleLines, this);
    title_->setObjectName(QStringLiteral("signalTitle"));
    // The labels let mouse events through, so a press on the text lands on the row underneath and
    // chooses it.
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    lines()->addWidget(title_);
    // The age is worked out once, from the `now` passed in. It stays as it is until the list makes
    // its rows again.
    meta_ = new TLLabel(metaLine(group, now), TLFont::of(style.meta), TL::textTertiary, this);
    meta_->setObjectName(QStringLiteral("signalMeta"));
    meta_->setElideMode(Qt::ElideRight);
    meta_->setAttribute(Qt::WA_TransparentForMouseEvents);
    lines()->addWidget(meta_);
}

void SignalRowView::setSelected(bool selected)
{
    BoardRow::setSelected(selected);
    // A selection change restyles the row in place, whereas a rebuild sets the weight in the
    // constructor. The two choices of weight must stay alike, or a row would look different
    // depending on how it came to be selected.
    TLFont::set(title_,
        TLFont::of(
            BoardStyle::signalRow.title.withWeight(selected ? QFont::DemiBold : QFont::Normal)));
}

QString SignalRowView::metaLine() const
{
    return meta_->text();
}

QString SignalRowView::metaLine(const SignalGroup &group, const QDateTime &now)
{
    // A group seen 12 times by 3 people gives "12 times · 3 people · " and then the age of
    // `lastSeenAt` relative to `now`.
    return BoardText::tr("%1 times").arg(BoardVocabulary::count(group.occurrenceCount))
        + QStringLiteral(" \u00B7 ")
        + BoardText::tr("%1 people").arg(BoardVocabulary::count(group.affectedUserCount))
        + QStringLiteral(" \u00B7 ") + Format::relative(group.lastSeenAt, now);
}

// --- List -----------------------------------------------------------------------------------

SignalList::SignalList(GrowStore &store, AppRouter &router, QWidget *parent)
    : SectionList(BoardText::tr("Signals"),
        {GrowStore::Key::signalsView, &GrowStore::signalsViewChanged, &AppRouter::signalId,
            &AppRouter::setSignalId, &AppRouter::signalIdChanged, "signals load",
            QT_TRANSLATE_NOOP("Board", "Could not load the signals")},
        store, router, parent),
      now_([] { return QDateTime::currentDateTimeUtc(); })
{
    setObjectName(QStringLiteral("signalList"));
    // `now_` has to be set by this point, because `rebuild()` calls it and an empty
    // `std::function` throws.
    rebuild();
}

void SignalList::setClock(std::function<QDateTime()> now)
{
    now_ = std::move(now);
    rebuild();
}

void SignalList::rebuild()
{
    if (!store_)
        return;
    clear();
    const std::optional<SignalsView> &view = store_->signalsView();
    // No view and a view without groups both come out as an empty list here; `loadedEmpty()` tells
    // them apart below.
    const QList<SignalGroup> groups = view ? view->groups : QList<SignalGroup>();
    // One pass splits the groups, so each section keeps the order the store gave them.
    QList<SignalGroup> open;
    QList<SignalGroup> dealtWith;
    for (const SignalGroup &group : groups)
        (SignalStats::isOpen(group) ? open : dealtWith).append(group);
    const std::optional<QString> &chosen = selected();
    // The clock is read once per rebuild, so the ages of all rows are measured against the same
    // moment.
    const QDateTime now = now_();
    // A section without members adds no heading. With three open groups and none dealt with, the
    // list holds "Open · 3" and its rows, and nothing below them.
    const auto section = [&](const QString &word, const QList<SignalGroup> &members) {
        if (members.isEmpty())
            return;
        addSection(word + QStringLiteral(" \u00B7 ") + BoardVocabulary::count(members.size()));
        for (const SignalGroup &group : members)
            addSelectableRow(new SignalRowView(group, chosen == group.id.value, now));
    };
    section(BoardText::tr("Open"), open);
    section(BoardText::tr("Dealt with"), dealtWith);
    finish();

    // `loadedEmpty()` does more than answer: when it returns false it has put the failure or a
    // blank in place of the rows. It is therefore asked only when there are no groups to list.
    if (!groups.isEmpty()) {
        hideEmpty();
    } else if (loadedEmpty()) {
        const bool on = view && view->enabled;
        EmptyState state;
        state.prompt = BoardText::tr("no errors");
        state.title = on ? BoardText::tr("No errors seen") : BoardText::tr("Signals is off");
        state.message = on
            ? BoardText::tr("Errors your customers hit on your site will be grouped here.")
            : BoardText::tr("Turn it on to collect errors from your website widget.");
        showEmpty(state, new SymbolTile("waveform.path.ecg"_sym, TL::textSecondary));
    }
}

// --- Detail pane ----------------------------------------------------------------------------

SignalDetailPane::SignalDetailPane(GrowStore &store, AppRouter &router, QWidget *parent)
    : RecordDetail(store, router, parent)
{
    setObjectName(QStringLiteral("signalDetail"));
    connect(&router, &AppRouter::signalIdChanged, this, &SignalDetailPane::sync);
    sync();
}

SignalPage *SignalDetailPane::page() const
{
    return page_;
}

SignalsOverview *SignalDetailPane::overview() const
{
    return overview_;
}

void SignalDetailPane::sync()
{
    // A copy, so the id stays the same through the whole method even if the router's selection
    // moves while the old page is left.
    const std::optional<QString> id = router_.signalId();
    // The same selection keeps its page; every other one gets a fresh page that loads anew.
    if (id && page_ && page_->id().value == *id)
        return;
    if (!id && overview_)
        return;
    // Going from group "7" to "9" passes both checks above and arrives here, as does going from a
    // group to no selection. Both pointers are reset by hand because a `QPointer` clears itself
    // only when its widget is destroyed, and `page()` and `overview()` must not both answer.
    leave();
    page_ = nullptr;
    overview_ = nullptr;
    if (id)
        present(page_ = new SignalPage(AnyID{*id}, store_, router_, this));
    else
        present(overview_ = new SignalsOverview(store_, this));
}

} // namespace tolvane
