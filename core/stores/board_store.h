#pragma once

// The feedback board of one workspace: the roadmap, changelog, survey and signal lists, the
// public board's address and counts, which lists were loaded at least once, one loading flag and
// one error that every board screen shares. Every read and write of the board goes through here:
// a record page reads its record through the store, and a write is an operation that, once it
// went through, clears the error and reloads the list it touched, or leaves its failure in
// `error`. Failures keep their kind; the screens choose the text. Main thread.

#include "client/board/roadmap.h"
#include "client/board/signals.h"
#include "client/board/surveys.h"
#include "client/json/any_id.h"
#include "client/transport/api_error.h"
#include "core/async/outcome.h"
#include "core/async/work.h"
#include "core/board/survey_results.h"
#include "core/stores/store_support.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tolvane {

class APIClient;

// A survey as its page shows it: the survey, and its results when they could be read, else the
// failure of reading them (a failure is not the same as nobody having answered yet).
struct SurveyRecord {
    SurveyFull survey;
    std::optional<SurveyResults> results;
    std::optional<APIError> resultsFailure;
};

class GrowStore : public QObject {
    Q_OBJECT

public:
    // The lists a refresh can fetch. Their texts ("roadmap", "changelog", "surveys", "signals")
    // are what `loaded()` holds.
    enum class Key { roadmap, changelog, surveys, signalsView };
    static QList<Key> allKeys();
    static QString keyText(Key key);
    static std::optional<Key> keyFrom(const QString &text);

    // The kinds of record a page reads; the newest read of a kind is the one that answers.
    enum class Record { signal, changelogEntry, survey };

    // `client` outlives the store.
    explicit GrowStore(APIClient &client, QObject *parent = nullptr);

    const QList<RoadmapIssue> &roadmap() const { return roadmap_; }
    const std::optional<FeedbackConfig> &board() const { return board_; }
    const QList<ChangelogRow> &changelog() const { return changelog_; }
    const QList<SurveyRow> &surveys() const { return surveys_; }
    // The signals list ("signals" is reserved by Qt).
    const std::optional<SignalsView> &signalsView() const { return signalsView_; }
    // Keys whose refresh ended at least once, successfully or not: a list not in here was never
    // loaded (screens show a skeleton), one in here that is empty is really empty.
    const QSet<QString> &loaded() const { return loaded_; }
    bool isLoaded(Key key) const { return loaded_.contains(keyText(key)); }
    // Which refresh of `key` is the newest (async::Generation::newest).
    quint64 newestRefresh(Key key) const { return generations_[static_cast<int>(key)].newest(); }
    // The failure of the key's last refresh that ended, none once one succeeded. A list empty
    // with a failure here could not be read: it is no empty list.
    const std::optional<APIError> &loadFailure(Key key) const
    {
        return loadFailures_[static_cast<int>(key)];
    }
    // The key's list (the signals' view) holds nothing and its last refresh failed: it shows
    // nothing read, and nothing is counted from it.
    bool readFailed(Key key) const;
    // True while any refresh runs.
    bool isLoading() const { return isLoading_; }
    // The last failure of a refresh, a record read or a write; cleared by the next success.
    const std::optional<APIError> &error() const { return error_; }
    // The banner's "Dismiss".
    void dismissError();

    // Fetches one list and records the outcome; never fails. "roadmap" also fetches the board's
    // configuration at the same time (a failure of that leaves `board` empty, never an error).
    // On failure the previous lists stay and `error` and `loadFailure` take the failure; either
    // way the key joins `loaded`. When refreshes of one key overlap, the one started last is the
    // one that publishes.
    QCoro::Task<> refresh(Key key);

    // A record page's read of its record, for `reader` (the page). Answers nothing when the read
    // failed (its failure is in `error`), and nothing without touching `error` when the reader
    // went away or a newer read of the same kind began meanwhile.
    QCoro::Task<std::optional<SignalDetail>> readSignal(AnyID id, QPointer<QObject> reader);
    QCoro::Task<std::optional<ChangelogFull>> readChangelogEntry(
        AnyID id, QPointer<QObject> reader);
    // The survey, then its results; results that cannot be read leave their failure with the
    // record, not in `error`: the survey itself is there to show.
    QCoro::Task<std::optional<SurveyRecord>> readSurvey(AnyID id, QPointer<QObject> reader);

    // The writes. Each answers whether the service took it; on success the error is cleared and
    // the touched list reloaded (awaited), on failure the error holds the failure and nothing is
    // reloaded. A write runs to its end whatever became of the screen that started it, and
    // touches nothing once the store died.
    QCoro::Task<bool> updateIssue(AnyID id, std::optional<QString> status,
        std::optional<QString> version, std::optional<bool> isPublic);
    QCoro::Task<bool> deleteIssue(AnyID id);
    QCoro::Task<bool> setSignalsEnabled(bool enabled);
    QCoro::Task<bool> actOnSignal(AnyID id, QString action, std::optional<QString> pattern);
    QCoro::Task<bool> setChangelogPublished(AnyID id, bool published);
    QCoro::Task<bool> deleteChangelogEntry(AnyID id);
    QCoro::Task<bool> setSurveyStatus(AnyID id, QString status);
    // Deletes the survey with its responses.
    QCoro::Task<bool> deleteSurvey(AnyID id);

    // An editor sheet's save: `id` updates that record, none creates one through the store's one
    // write step (store_support.h), which reads the list again after an unknown outcome and
    // before a press while one is in doubt. The failure is the sheet's to show (it stays open
    // over it), so `error` is left alone; on success the list is reloaded. Answers the failure,
    // else the id of a record created (none for an update), or the record the read found.
    using Saved = stores::Written<std::optional<AnyID>, AnyID>;
    // `told`: the attempt told at once when a creation's outcome turns out unknown.
    QCoro::Task<Saved> saveChangelogEntry(
        std::optional<AnyID> id, QString title, QString body, stores::Tell told = {});
    QCoro::Task<Saved> saveSurvey(
        std::optional<AnyID> id, SurveyInput input, stores::Tell told = {});

signals:
    void roadmapChanged();
    void boardChanged(); // on every assignment: the configuration has no equality
    void changelogChanged();
    void surveysChanged();
    void signalsViewChanged(); // on every assignment, as `boardChanged`
    void loadedChanged();      // whenever a refresh ends (its key added, also one already there)
    void isLoadingChanged();
    void errorChanged();

private:
    QCoro::Task<std::optional<APIError>> fetch(Key key, async::Generation::Run run);
    void finish(Key key, const async::Generation::Run &run, std::optional<APIError> failure);
    // The end of a write: the outcome recorded and, on success, `key` reloaded.
    static QCoro::Task<bool> wrote(
        QPointer<GrowStore> self, std::optional<APIError> failure, Key key);
    void setError(std::optional<APIError> error);
    void setRoadmap(QList<RoadmapIssue> roadmap);
    void setBoard(std::optional<FeedbackConfig> board);
    void setChangelog(QList<ChangelogRow> changelog);
    void setSurveys(QList<SurveyRow> surveys);
    void setSignalsView(std::optional<SignalsView> view);
    void setIsLoading(bool loading);

    APIClient &client_;
    QList<RoadmapIssue> roadmap_;
    std::optional<FeedbackConfig> board_;
    QList<ChangelogRow> changelog_;
    QList<SurveyRow> surveys_;
    std::optional<SignalsView> signalsView_;
    QSet<QString> loaded_;
    std::optional<APIError> loadFailures_[4]; // one per key
    bool isLoading_ = false;
    std::optional<APIError> error_;

    async::Generation generations_[4]; // one per key
    async::Generation reads_[3];       // one per record kind
    int running_ = 0;                  // refreshes in flight, of every key
    stores::Doubts<QList<ChangelogRow>> changelogDoubts_;
    stores::Doubts<QList<SurveyRow>> surveyDoubts_;
};

} // namespace tolvane
