/*
 * Draws the roadmap twice from the same store: as rows under status headings, and as one detail
 * widget beside them. The two halves never call each other. A click on a row sets the router's
 * roadmap id, and `RoadmapDetail::sync` answers that change by showing the idea's page. A change
 * of the roadmap in the store makes the rows anew, while a change of selection alone goes through
 * `setSelected` on the rows that exist. The detail side keeps its current widget whenever it still
 * fits what is selected.
 */
#include "app/board/roadmap_list.h"

#include "app/board/board_style.h"
#include "app/board/board_text.h"
#include "app/board/board_vocabulary.h"
#include "app/board/roadmap_issue_page.h"
#include "app/board/roadmap_overview.h"
#include "app/design/accessibility.h"
#include "app/design/elide.h"
#include "app/design/font.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/symbol_view.h"
#include "app/shell/app_router.h"
#include "core/board/roadmap_stats.h"
#include "core/stores/board_store.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

using namespace literals;

// --- Row ------------------------------------------------------------------------------------

RoadmapRow::RoadmapRow(const RoadmapIssue &issue, bool isSelected, QWidget *parent)
    : BoardRow(issue.id.value, isSelected, parent), issue_(issue)
{
    const BoardStyle::RoadmapRow &style = BoardStyle::roadmapRow;
    setObjectName(QStringLiteral("roadmapRow-%1").arg(issue.id.value));
    // Read as it is drawn: the title, what the painted symbol says, the votes and the stage.
    QStringList spoken{issue.title, isBug() ? BoardText::tr("Bug") : BoardText::tr("Idea"),
        issue.votes == 1 ? BoardText::tr("1 vote")
                         : BoardText::tr("%1 votes").arg(BoardVocabulary::count(issue.votes)),
        BoardVocabulary::roadmapStatusTitle(issue.status)};
    // Only a private idea says so, as its last word; a public one stays silent. A private bug with
    // one vote reads as its title, "Bug", "1 vote", its status title, "Private".
    if (!issue.isPublic)
        spoken.append(BoardText::tr("Private"));
    setAccessibleName(spoken.join(QStringLiteral(", ")));

    auto *first = new QHBoxLayout;
    first->setSpacing(style.firstSpacing);
    auto *symbol = new TLSymbolView(
        isBug() ? "ladybug"_sym : "lightbulb"_sym, style.symbolSize, TL::textTertiary);
    symbol->setObjectName(isBug() ? QStringLiteral("bugSymbol") : QStringLiteral("ideaSymbol"));
    symbol->setAccessibleName(isBug() ? BoardText::tr("Bug") : BoardText::tr("Idea"));
    first->addWidget(symbol, 0, Qt::AlignVCenter);
    // The weight is set here as well as in `setSelected`, because a rebuild makes the row of an
    // already selected idea without any change of selection following it.
    title_ = new TLLabel(issue.title,
        TLFont::of(style.title.withWeight(isSelected ? QFont::DemiBold : QFont::Normal)),
        TL::textPrimary);
    title_->setObjectName(QStringLiteral("ideaTitle"));
    title_->setElideMode(Qt::ElideRight);
    first->addWidget(title_, 1);
    // One vote is enough for the accent colour; at zero both the arrow and the number stay muted.
    const TLColor votesColour = issue.votes > 0 ? TL::accentText : TL::textTertiary;
    auto *votes = new QHBoxLayout;
    votes->setSpacing(BoardStyle::list.lineSpacing);
    votes->addWidget(
        new TLSymbolView("arrowtriangle.up"_sym.filled(), style.votes.size, votesColour), 0,
        Qt::AlignVCenter);
    votes_ = new TLLabel(BoardVocabulary::count(issue.votes), TLFont::of(style.votes), votesColour);
    votes_->setObjectName(QStringLiteral("ideaVotes"));
    votes_->setToolTip(BoardText::tr("Votes"));
    votes->addWidget(votes_);
    first->addLayout(votes);
    lines()->addLayout(first);

    auto *second = new QHBoxLayout;
    second->setSpacing(style.secondSpacing);
    if (!issue.isPublic) {
        auto *hidden
            = new TLLabel(BoardText::tr("Private"), TLFont::of(style.privateMark), TL::warningText);
        hidden->setObjectName(QStringLiteral("privateMark"));
        second->addWidget(hidden);
        second_.append(hidden);
    }
    // A version can be absent or present but empty. Both leave the label out, so a lone "v" is not
    // shown; "2.1" becomes "v2.1".
    if (issue.version && !issue.version->isEmpty()) {
        auto *version
            = new TLLabel(u'v' + *issue.version, TLFont::of(style.version), TL::textTertiary);
        version->setObjectName(QStringLiteral("ideaVersion"));
        second->addWidget(version);
        second_.append(version);
    }
    // Added even when the body is empty: its stretch takes the spare width and keeps the marks
    // before it at the start of the line.
    auto *excerpt = new TLLabel(issue.body, TLFont::of(style.excerpt), TL::textTertiary);
    excerpt->setObjectName(QStringLiteral("ideaExcerpt"));
    excerpt->setElideMode(Qt::ElideRight);
    second->addWidget(excerpt, 1);
    second_.append(excerpt);
    lines()->addLayout(second);
    // A press on a label or symbol has to reach the row, which is the button. This comes after
    // both lines were added to the row, since a child made later would be missed and would take
    // the mouse itself.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Narrower than its whole title and excerpt, the row gives way through them: both end in "…".
    TLElide::allow(this);
}

// Changes the title's font in place, so moving the selection needs no new rows.
void RoadmapRow::setSelected(bool selected)
{
    BoardRow::setSelected(selected);
    TLFont::set(title_,
        TLFont::of(
            BoardStyle::roadmapRow.title.withWeight(selected ? QFont::DemiBold : QFont::Normal)));
}

// Follows the order in which the constructor filled `second_`: "Private" if private, the version
// if there is one, then the excerpt. A public idea without a version gives one entry.
QStringList RoadmapRow::secondLine() const
{
    QStringList out;
    for (const TLLabel *label : second_)
        out.append(label->text());
    return out;
}

// Anything but exactly "bug" counts as an idea, an empty or unknown type included.
bool RoadmapRow::isBug() const
{
    return issue_.type == u"bug";
}

// --- List -----------------------------------------------------------------------------------

RoadmapList::RoadmapList(GrowStore &store, AppRouter &router, QWidget *parent)
    : SectionList(BoardText::tr("Roadmap"),
        {GrowStore::Key::roadmap, &GrowStore::roadmapChanged, &AppRouter::roadmapId,
            &AppRouter::setRoadmapId, &AppRouter::roadmapIdChanged, "roadmap load",
            QT_TRANSLATE_NOOP("Board", "Could not load the roadmap")},
        store, router, parent)
{
    setObjectName(QStringLiteral("roadmapList"));
    // Called here rather than in `SectionList`: during the base constructor the override of this
    // class is not yet reachable. A roadmap already in the store shows at once.
    rebuild();
}

void RoadmapList::rebuild()
{
    if (!store_)
        return;
    clear();
    // With nothing selected this holds no value and equals no row's id, so every row starts
    // unselected.
    const std::optional<QString> &open = selected();
    for (const RoadmapStats::StatusGroup &group : RoadmapStats::grouped(store_->roadmap())) {
        // The number is the size of this group alone: three ideas give the status title, " · " and
        // 3.
        addSection(BoardVocabulary::roadmapStatusTitle(group.status) + QStringLiteral(" \u00B7 ")
            + BoardVocabulary::count(group.issues.size()));
        for (const RoadmapIssue &issue : group.issues) {
            addSelectableRow(new RoadmapRow(issue, open == issue.id.value));
        }
    }
    finish();
    // Its empty state only once a load found it empty.
    if (!store_->roadmap().isEmpty()) {
        // Load failures are looked at only in the other branch, so ideas still in the store stay
        // listed when a refresh fails.
        hideEmpty();
    } else if (loadedEmpty()) {
        EmptyState state;
        state.prompt = BoardText::tr("no ideas");
        state.title = BoardText::tr("No ideas yet");
        state.message = BoardText::tr(
            "Customers suggest ideas on your public board, and they appear here to plan.");
        showEmpty(state, new SymbolTile("map"_sym, TL::textSecondary));
    }
}

// --- Detail host ----------------------------------------------------------------------------

RoadmapDetail::RoadmapDetail(GrowStore &store, AppRouter &router, QWidget *parent)
    : RecordDetail(store, router, parent)
{
    setObjectName(QStringLiteral("roadmapDetail"));
    connect(&router, &AppRouter::roadmapIdChanged, this, &RoadmapDetail::sync);
    connect(&store, &GrowStore::roadmapChanged, this, &RoadmapDetail::sync);
    sync();
}

RoadmapIssuePage *RoadmapDetail::page() const
{
    return page_;
}

RoadmapOverview *RoadmapDetail::overview() const
{
    return overview_;
}

// Looks the router's id up in the roadmap, then keeps, swaps or makes the detail widget. An id
// that is not in the list counts as no selection, so the overview shows; if a later load brings
// that idea, the store's signal leads here again and its page opens without a new click.
void RoadmapDetail::sync()
{
    std::optional<RoadmapIssue> found;
    if (const std::optional<QString> id = router_.roadmapId()) {
        for (const RoadmapIssue &issue : store_.roadmap()) {
            if (issue.id.value == *id) {
                found = issue;
                break;
            }
        }
    }
    // The same idea keeps its page and the page's state; a reload hands it the new values.
    if (found && page_ && page_->issueId() == found->id.value) {
        // Making the page again would lose what was typed into its version field.
        page_->setIssue(*found);
        return;
    }
    // The overview listens to the store itself, so it needs nothing handed on.
    if (!found && overview_)
        return;
    // An idea opened from the overview's rows ("Most wanted", "Recently shipped") takes the keys
    // with it, as one opened from the list does: the row they were on goes with the overview.
    const bool fromOverview = found && TLKeyboard::holdsFocus(overview_);
    leave();
    // Emptied by hand, since a QPointer clears itself only when its widget is destroyed. At most
    // one of the two is set afterwards, which `page()` and `overview()` rely on.
    page_ = nullptr;
    overview_ = nullptr;
    if (found)
        present(page_ = new RoadmapIssuePage(*found, store_, router_, this));
    else
        present(overview_ = new RoadmapOverview(store_, router_, this));
    // True only with an idea found, so `page_` was set just above.
    if (fromOverview) {
        page_->show();
        TLKeyboard::landSoon(page_);
        TLAccessible::announceInWindow(page_, found->title);
    }
}

} // namespace tolvane
