/*
 * Shows the store's surveys as selectable rows grouped by status, and opens the editor for a new
 * one. The constructor gives the base list the store and router members it works with, then
 * `rebuild` draws what the store already holds. Each rebuild clears the list, adds the sections
 * again and calls `finish`, and only then decides on the empty state.
 */
#include "app/board/survey_list.h"

#include "app/board/board_text.h"
#include "app/board/board_vocabulary.h"
#include "app/board/survey_editor.h"
#include "app/board/survey_rules.h"
#include "app/board/survey_style.h"
#include "app/design/error_banner.h"
#include "app/design/font.h"
#include "app/shell/app_router.h"
#include "core/stores/board_store.h"

#include <QtWidgets/QVBoxLayout>

namespace tolvane {

using namespace literals;

// --- Row ------------------------------------------------------------------------------------

SurveyRowView::SurveyRowView(const SurveyRow &survey, bool isSelected, QWidget *parent)
    : BoardRow(survey.id.value, isSelected, parent)
{
    const SurveyStyle::Row &style = SurveyStyle::row;
    setObjectName(QStringLiteral("surveyRow-") + survey.id.value);
    setAccessibleName(survey.name);
    title_ = new ClampedText(survey.name,
        TLFont::font(style.titleSize, isSelected ? QFont::DemiBold : QFont::Normal), 1, this);
    title_->setObjectName(QStringLiteral("surveyName"));
    lines()->addWidget(title_);
    subtitle_ = new ClampedText(
        SurveyRules::rowSubtitle(survey), TLFont::font(style.detailSize), 1, this);
    subtitle_->setColor(TL::textTertiary);
    subtitle_->setObjectName(QStringLiteral("surveySubtitle"));
    lines()->addWidget(subtitle_);
    // Clicks on the texts pass through to the row beneath, which would otherwise not receive them.
    // This has to follow the creation of both texts, as `findChildren` sees only children that
    // already exist.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SurveyRowView::setSelected(bool selected)
{
    // The base keeps its own selected state; here only the title's font changes, using the same
    // two weights as the constructor, so no row has to be built again.
    BoardRow::setSelected(selected);
    TLFont::set(title_,
        TLFont::font(SurveyStyle::row.titleSize, selected ? QFont::DemiBold : QFont::Normal));
}

// --- List -----------------------------------------------------------------------------------

SurveyList::SurveyList(GrowStore &store, AppRouter &router, QWidget *parent)
    : SectionList(BoardText::tr("Surveys"),
        {GrowStore::Key::surveys, &GrowStore::surveysChanged, &AppRouter::surveyId,
            &AppRouter::setSurveyId, &AppRouter::surveyIdChanged, "surveys load",
            QT_TRANSLATE_NOOP("Board", "Could not load the surveys")},
        store, router, parent)
{
    setObjectName(QStringLiteral("surveyList"));
    errorBanner()->setObjectName(QStringLiteral("surveysError"));
    addNewButton(BoardText::tr("New survey"), QStringLiteral("newSurveyButton"), "plus"_sym,
        [this] { createSurvey(); });
    // Called here because a virtual call made while the base class is being constructed would not
    // reach this override.
    rebuild();
}

void SurveyList::rebuild()
{
    if (!store_)
        return;
    clear();
    const std::optional<QString> &open = selected();
    // The order of this array is the order of the sections. Each status makes its own pass over
    // the surveys, so rows keep the store's order within a section: draft A, active B, draft C
    // gives B under the first heading, then A and C under the second.
    for (const QString &status :
        {QStringLiteral("active"), QStringLiteral("draft"), QStringLiteral("archived")}) {
        QList<SurveyRow> members;
        for (const SurveyRow &survey : store_->surveys()) {
            if (survey.status == status)
                members.append(survey);
        }
        if (members.isEmpty())
            continue;
        addSection(BoardVocabulary::surveyStatusTitle(status) + QStringLiteral(" \u00B7 ")
            + BoardVocabulary::count(members.size()));
        for (const SurveyRow &survey : std::as_const(members)) {
            // `open` is an optional, and an empty one equals no id, so no row is marked when
            // nothing is selected.
            addSelectableRow(new SurveyRowView(survey, open == survey.id.value));
        }
    }
    finish();

    // A survey of an unlisted status still counts as something held: no empty state.
    if (!store_->surveys().isEmpty()) {
        hideEmpty();
        return;
    }
    if (!loadedEmpty())
        return;
    EmptyState state;
    state.prompt = BoardText::tr("no surveys");
    state.title = BoardText::tr("No surveys yet");
    state.message = BoardText::tr(
        "Ask customers how it went: a rating after a conversation, or a longer form on its own "
        "page.");
    state.actionTitle = BoardText::tr("New survey");
    state.action = [this] { createSurvey(); };
    showEmpty(state, new SymbolTile("list.clipboard"_sym, TL::textSecondary));
}

void SurveyList::createSurvey()
{
    // `std::nullopt` makes the editor start a new survey, and the empty `done` means this list has
    // no follow-up step of its own.
    openSheet([this] { return new SurveyEditor(*store_, router_, std::nullopt, {}, window()); });
}

} // namespace tolvane
