/*
 * Shows the changelog as rows grouped by month and opens the editor for new entries. The
 * constructor tells the base which store key, signals and selection accessors to use, then fills
 * the list once. rebuild() reads the entries from the store and makes every row anew, then decides
 * whether an empty state belongs over them. Between rebuilds, setSelected() changes a row in
 * place.
 */
#include "app/board/changelog_list.h"

#include "app/board/board_text.h"
#include "app/board/changelog_editor.h"
#include "app/board/changelog_rules.h"
#include "app/board/changelog_style.h"
#include "app/design/error_banner.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/marks.h"
#include "app/shell/app_router.h"
#include "core/markdown/markdown_block.h"
#include "core/stores/board_store.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

using namespace literals;

// --- Row ------------------------------------------------------------------------------------

ChangelogRowView::ChangelogRowView(const ChangelogRow &entry, bool isSelected, QWidget *parent)
    : BoardRow(entry.id.value, isSelected, parent)
{
    const ChangelogStyle::Row &style = ChangelogStyle::row;
    setObjectName(QStringLiteral("changelogRow-") + entry.id.value);
    setAccessibleName(entry.title);

    auto *first = new QHBoxLayout;
    first->setSpacing(style.titleSpacing);
    // The weights match those in setSelected(), so a row built as selected looks the same as one
    // selected later.
    title_ = new ClampedText(entry.title,
        TLFont::font(style.titleSize, isSelected ? QFont::DemiBold : QFont::Normal), 1, this);
    title_->setObjectName(QStringLiteral("entryTitle"));
    first->addWidget(title_, 1);
    // Tests for not being published, so a status other than draft that isPublished() turns down
    // gets the draft pill too.
    if (!ChangelogRules::isPublished(entry.status)) {
        pill_ = StatusPill::draft(this);
        pill_->setObjectName(QStringLiteral("draftPill"));
        first->addWidget(pill_, 0, Qt::AlignVCenter);
    }
    lines()->addLayout(first);

    auto *second = new QHBoxLayout;
    second->setSpacing(style.detailSpacing);
    // Worked out against the current time when the row is built; setSelected() leaves it alone, so
    // a rebuild is what brings it up to date.
    time_ = new TLLabel(
        ChangelogRules::rowTime(entry, QDateTime::currentDateTimeUtc(), FormatEnv::current()),
        TLFont::mono(style.timeSize), TL::textTertiary, this);
    time_->setObjectName(QStringLiteral("entryTime"));
    second->addWidget(time_);
    // One line of preview reads only the start of a body: the rest of a long one is never shown.
    auto *preview
        = new ClampedText(MarkdownBlock::plainPreview(TLBoundedText::capped(entry.bodyPreview)),
            TLFont::font(style.previewSize), 1, this);
    preview->setColor(TL::textTertiary);
    preview->setObjectName(QStringLiteral("entryPreview"));
    second->addWidget(preview, 1);
    lines()->addLayout(second);
    // Lets clicks on the texts and the pill reach the row, which is the button. It has to come
    // after all children are made, as findChildren() sees only those that exist by now.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ChangelogRowView::setSelected(bool selected)
{
    BoardRow::setSelected(selected);
    TLFont::set(title_,
        TLFont::font(ChangelogStyle::row.titleSize, selected ? QFont::DemiBold : QFont::Normal));
}

// --- List -----------------------------------------------------------------------------------

ChangelogList::ChangelogList(GrowStore &store, AppRouter &router, QWidget *parent)
    : SectionList(BoardText::tr("Changelog"),
        {GrowStore::Key::changelog, &GrowStore::changelogChanged, &AppRouter::changelogId,
            &AppRouter::setChangelogId, &AppRouter::changelogIdChanged, "changelog load",
            QT_TRANSLATE_NOOP("Board", "Could not load the changelog")},
        store, router, parent)
{
    setObjectName(QStringLiteral("changelogList"));
    errorBanner()->setObjectName(QStringLiteral("changelogError"));
    addNewButton(BoardText::tr("New entry"), QStringLiteral("newEntryButton"),
        "square.and.pencil"_sym, [this] { createEntry(); });
    // Shows what the store already holds, without waiting for its next change signal.
    rebuild();
}

void ChangelogList::rebuild()
{
    if (!store_)
        return;
    clear();
    // Empty when nothing is selected, and an empty optional equals no id, so no row is then
    // highlighted.
    const std::optional<QString> &open = selected();
    // The zone decides the month: 31 January 23:30 UTC is already February at UTC+1.
    for (const ChangelogStats::MonthGroup &group :
        ChangelogStats::grouped(store_->changelog(), QCalendar(), FormatEnv::current().zone)) {
        addSection(ChangelogRules::groupTitle(group.month, QLocale()));
        for (const ChangelogRow &entry : group.rows) {
            addSelectableRow(new ChangelogRowView(entry, open == entry.id.value));
        }
    }
    // Reached with no groups as well, so a list that has lost its last entry still completes its
    // rebuild.
    finish();

    // Nothing over the list while it has entries.
    if (!store_->changelog().isEmpty()) {
        hideEmpty();
        return;
    }
    // No rows alone does not prove there are no entries. Until loadedEmpty() confirms it, whatever
    // stands over the list is left as it is.
    if (!loadedEmpty())
        return;
    EmptyState state;
    state.prompt = BoardText::tr("no entries");
    state.title = BoardText::tr("Nothing announced yet");
    state.message = BoardText::tr(
        "Tell customers what shipped. Published entries appear on your board and in the widget.");
    state.actionTitle = BoardText::tr("New entry");
    state.action = [this] { createEntry(); };
    showEmpty(state, new SymbolTile("sparkles"_sym, TL::textSecondary));
}

void ChangelogList::createEntry()
{
    // Passing no entry makes the editor create one, and the empty callback means this list adds no
    // step of its own after the save. The sheet's parent is the window, not the list.
    openSheet([this] { return new ChangelogEditor(*store_, router_, std::nullopt, {}, window()); });
}

} // namespace tolvane
