#pragma once

// The feedback board of one workspace: the roadmap, changelog, survey and signal lists, the
// public board's address and counts, which lists were loaded at least once, one loading flag and
// one error text that every board screen shares. The store only reads; board screens make their
// changes through `client()` and then refresh the list they touched. Main thread.

#include "client/board/roadmap.h"
#include "client/board/signals.h"
#include "client/board/surveys.h"
#include "core/async/work.h"

#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tolvane {

class APIClient;

class GrowStore : public QObject {
    Q_OBJECT

public:
    // The lists a refresh can fetch. Their texts ("roadmap", "changelog", "surveys", "signals")
    // are what `loaded()` holds.
    enum class Key { roadmap, changelog, surveys, signalsView };
    static QList<Key> allKeys();
    static QString keyText(Key key);
    static std::optional<Key> keyFrom(const QString &text);

    // `client` outlives the store.
    explicit GrowStore(APIClient &client, QObject *parent = nullptr);

    APIClient &client() const { return client_; }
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
    // True while any refresh runs.
    bool isLoading() const { return isLoading_; }
    const std::optional<QString> &error() const { return error_; }

    // The one outside write: a board screen's failed action, its success, or a dismissal.
    void setError(std::optional<QString> error);

    // Fetches one list and records the outcome; never fails. "roadmap" also fetches the board's
    // configuration at the same time (a failure of that leaves `board` empty, never an error).
    // On failure the previous lists stay and `error` takes the failure's text; either way the
    // key joins `loaded`. When refreshes of one key overlap, the one started last is the one
    // that publishes.
    QCoro::Task<> refresh(Key key);

signals:
    void roadmapChanged();
    void boardChanged(); // on every assignment: the configuration has no equality
    void changelogChanged();
    void surveysChanged();
    void signalsViewChanged(); // on every assignment, as `boardChanged`
    void loadedChanged();      // whenever a key is added, also one already there
    void isLoadingChanged();
    void errorChanged();

private:
    QCoro::Task<> fetch(Key key, async::Generation::Run run);
    void finish(Key key, const async::Generation::Run &run, std::optional<QString> failure);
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
    bool isLoading_ = false;
    std::optional<QString> error_;

    async::Generation generations_[4]; // one per key
    int running_ = 0;                  // refreshes in flight, of every key
};

} // namespace tolvane
