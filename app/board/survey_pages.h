#pragma once

// The Surveys section's detail column. `SurveyDetail` follows the router's `surveyId`: the
// overview without one, a fresh `SurveyPage` for each selected survey. The overview counts the
// store's surveys by status, says how surveys work and offers "New survey"; the page loads its
// survey and then its results, and offers the status buttons of its status, Edit and Delete (with
// its responses, after a confirmation) through the board's page actions. Every failure goes to
// the board store's error.

#include "app/board/page_actions.h"
#include "app/board/record_page.h"
#include "app/board/survey_editor.h"
#include "client/board/surveys.h"
#include "core/board/survey_results.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QVBoxLayout;

namespace tolvane {

class AppRouter;
class GrowStore;
class StatGrid;
class SurveyResultsCard;

class SurveyOverview : public QWidget, private PageActions::Handler {
    Q_OBJECT
public:
    SurveyOverview(GrowStore &store, AppRouter &router, QWidget *parent = nullptr);

    StatGrid *figures() const { return figures_; }
    SurveyEditor *editorSheet() const { return editor_; }
    void act(PageActions::Control control);

private:
    void raise(PageActions::Flag flag) override;
    void setText(const QString &) override { }
    void start(const PageActions::Operation &) override { }
    void rebuild();

    QPointer<GrowStore> store_;
    AppRouter &router_;
    QVBoxLayout *column_;
    QWidget *content_ = nullptr;
    StatGrid *figures_ = nullptr;
    QPointer<SurveyEditor> editor_;
};

class SurveyPage : public RecordPage {
    Q_OBJECT
public:
    SurveyPage(const AnyID &id, GrowStore &store, AppRouter &router, QWidget *parent = nullptr);

    const std::optional<SurveyFull> &survey() const { return survey_; }
    const std::optional<SurveyResults> &results() const { return results_; }
    bool isShowingSurvey() const { return isShowingRecord(); }
    SurveyResultsCard *resultsCard() const { return resultsCard_; }
    SurveyEditor *editorSheet() const { return qobject_cast<SurveyEditor *>(sheet()); }

private:
    QString status() const override;
    GrowSheet *makeEditor() override;
    TLConfirmDialog::Texts deleteTexts() const override;
    QString recordName() const override;
    void start(const PageActions::Operation &operation) override;
    void showSurvey();

    static QCoro::Task<> load(QPointer<SurveyPage> self, QPointer<GrowStore> store, AnyID id);
    static QCoro::Task<> setStatus(
        QPointer<SurveyPage> self, QPointer<GrowStore> store, AnyID id, QString status);
    // `said` is spoken in `window` once the record is gone.
    static QCoro::Task<> remove(QPointer<GrowStore> store, QPointer<AppRouter> router, AnyID id,
        QPointer<QWidget> window, QString said);

    std::optional<SurveyFull> survey_;
    std::optional<SurveyResults> results_;
    bool resultsUnread_ = false; // reading the results failed
    SurveyResultsCard *resultsCard_ = nullptr;
};

class SurveyDetail : public RecordDetail {
    Q_OBJECT
public:
    SurveyDetail(GrowStore &store, AppRouter &router, QWidget *parent = nullptr);

    SurveyPage *page() const { return page_; }
    SurveyOverview *overview() const { return overview_; }

private:
    void sync();

    QPointer<SurveyPage> page_;
    QPointer<SurveyOverview> overview_;
};

} // namespace tolvane
