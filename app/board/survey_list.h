#pragma once

// The Surveys section's list column: the board store's surveys in three sections, Live, Draft
// and Archived (a survey of any other status is not listed), each headed with its count; "New
// survey" in the list's own header; the board's error banner on top. Choosing a row writes the
// router's `surveyId`; the detail column follows it. The list reloads the surveys each time it
// is shown.

#include "client/board/surveys.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

class QStackedWidget;
class QVBoxLayout;

namespace tolvane {

class AppRouter;
class ClampedText;
class EmptyStateView;
class GrowStore;

// One survey: its name (semibold while selected) over its type, question count and pages.
class SurveyRowView : public QAbstractButton {
    Q_OBJECT
public:
    SurveyRowView(const SurveyRow &survey, bool isSelected, QWidget *parent = nullptr);

    const QString &surveyId() const { return id_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    ClampedText *subtitleText() const { return subtitle_; }

signals:
    void stepRequested(int step);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString id_;
    bool selected_;
    ClampedText *title_;
    ClampedText *subtitle_;
};

class SurveyList : public QWidget {
    Q_OBJECT
public:
    SurveyList(GrowStore &store, AppRouter &router, QWidget *parent = nullptr);

    const QStringList &sectionTitles() const { return sections_; }
    const QList<SurveyRowView *> &rows() const { return rows_; }
    EmptyStateView *emptyOverlay() const { return empty_; }
    QWidget *editorSheet() const { return editor_; }

    void refresh();
    void createSurvey();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void syncSelection();

    QPointer<GrowStore> store_;
    AppRouter &router_;
    QStackedWidget *pages_;
    QWidget *listPage_;
    QVBoxLayout *listColumn_;
    QWidget *emptyHolder_;
    EmptyStateView *empty_ = nullptr;
    QList<SurveyRowView *> rows_;
    QStringList sections_;
    QPointer<QWidget> editor_;
};

} // namespace tolvane
