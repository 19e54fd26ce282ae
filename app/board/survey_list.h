#pragma once

// The Surveys section's list column: the board store's surveys in three sections, Live, Draft
// and Archived (a survey of any other status is not listed), each headed with its count; "New
// survey" in the list's own header; the board's error banner on top. Choosing a row writes the
// router's `surveyId`; the detail column follows it. The list reloads the surveys each time it
// is shown.

#include "app/board/section_list.h"
#include "client/board/surveys.h"

namespace tolvane {

class AppRouter;
class ClampedText;
class GrowStore;

// One survey: its name (semibold while selected) over its type, question count and pages.
class SurveyRowView : public BoardRow {
    Q_OBJECT
public:
    SurveyRowView(const SurveyRow &survey, bool isSelected, QWidget *parent = nullptr);

    const QString &surveyId() const { return key(); }
    void setSelected(bool selected) override;
    ClampedText *subtitleText() const { return subtitle_; }

private:
    ClampedText *title_;
    ClampedText *subtitle_;
};

class SurveyList : public SectionList {
    Q_OBJECT
public:
    SurveyList(GrowStore &store, AppRouter &router, QWidget *parent = nullptr);

    QStringList sectionTitles() const { return sectionHeadings(); }
    QList<SurveyRowView *> surveyRows() const { return rowsAs<SurveyRowView>(); }
    EmptyStateView *emptyOverlay() const { return emptyState(); }
    QWidget *editorSheet() const { return sheet(); }

    void createSurvey();

private:
    void rebuild() override;
};

} // namespace tolvane
