/*
 * Fetches the board's lists one key at a time and publishes each through its own setter and
 * signal. `refresh` starts a run for the key, `fetch` calls the service and stores the result if
 * that run is still the newest, and `finish` records the error and the key. The loading flag, the
 * count behind it and the error text are shared by all keys, while staleness is judged for each
 * key apart.
 */
#include "core/stores/grow_store.h"

#include "client/api_client.h"
#include "client/transport/api_error.h"
#include "core/stores/store_support.h"

#include <QtCore/QPointer>

#include <exception>

namespace tolvane {

namespace {

// The board's configuration, or nothing when its call fails, whatever the failure: it never
// fails a refresh.
QCoro::Task<std::optional<FeedbackConfig>> optionalConfig(APIClient &client)
{
    std::optional<FeedbackConfig> config;
    try {
        config = co_await client.feedbackConfig();
    } catch (...) {
        config.reset();
    }
    co_return config;
}

} // namespace

// `keyFrom` searches this list, so a key left out here is never recognised from its text.
// `generations_` is indexed by the enum's value and has to grow with it.
QList<GrowStore::Key> GrowStore::allKeys()
{
    return {Key::roadmap, Key::changelog, Key::surveys, Key::signalsView};
}

QString GrowStore::keyText(Key key)
{
    switch (key) {
    case Key::roadmap:
        return QStringLiteral("roadmap");
    case Key::changelog:
        return QStringLiteral("changelog");
    case Key::surveys:
        return QStringLiteral("surveys");
    case Key::signalsView:
        return QStringLiteral("signals");
    }
    // Reached only by a value outside the enum. Without a default case the compiler can warn about
    // a key that has no text.
    return {};
}

std::optional<GrowStore::Key> GrowStore::keyFrom(const QString &text)
{
    for (const Key key : allKeys()) {
        if (keyText(key) == text)
            return key;
    }
    return std::nullopt;
}

GrowStore::GrowStore(APIClient &client, QObject *parent) : QObject(parent), client_(client) { }

void GrowStore::setError(std::optional<QString> error)
{
    async::setProperty(this, error_, std::move(error), &GrowStore::errorChanged);
}

QCoro::Task<> GrowStore::refresh(Key key)
{
    // Two guards for two questions: `self` tells whether the store still exists, `run` whether
    // this refresh is still the newest of its key.
    const QPointer<GrowStore> self(this);
    const async::Generation::Run run = generations_[static_cast<int>(key)].begin(this);
    ++running_;
    setIsLoading(true);

    std::optional<QString> failure;
    try {
        // Made before the await: g++ 12 mishandles an argument with a destructor inside one.
        QCoro::Task<> fetching = fetch(key, run);
        co_await std::move(fetching);
    } catch (const APIError &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        failure = stores::failureText(error);
    }
    if (!self)
        co_return;
    // Counted down before `finish` looks at the run, because an overtaken refresh was counted too.
    // Two overlapping refreshes take the count from 0 to 2, and the flag falls when the second one
    // to end brings it back to 0.
    --running_;
    finish(key, run, std::move(failure));
    // One flag for every key: it falls only when the last refresh in flight ends.
    if (running_ == 0)
        setIsLoading(false);
}

QCoro::Task<> GrowStore::fetch(Key key, async::Generation::Run run)
{
    switch (key) {
    case Key::roadmap: {
        // Both calls run at once; the list decides the outcome.
        QCoro::Task<std::optional<FeedbackConfig>> config = optionalConfig(client_);
        QList<RoadmapIssue> issues;
        // A handler may not contain co_await, so the exception is parked here and thrown again
        // once the configuration's call has ended.
        std::exception_ptr failed;
        try {
            issues = co_await client_.roadmap();
        } catch (...) {
            failed = std::current_exception();
        }
        if (failed) {
            // Nothing of this refresh is stored, not even a configuration that did arrive.
            co_await std::move(config);
            std::rethrow_exception(failed);
        }
        if (!run)
            co_return;
        setRoadmap(std::move(issues));
        // The list is already published and does not wait for the configuration. The run is tested
        // again afterwards, since a newer refresh may have started during this second wait.
        std::optional<FeedbackConfig> board = co_await std::move(config);
        if (run)
            setBoard(std::move(board));
        co_return;
    }
    case Key::changelog: {
        QList<ChangelogRow> rows = co_await client_.changelog();
        if (run)
            setChangelog(std::move(rows));
        co_return;
    }
    case Key::surveys: {
        QList<SurveyRow> rows = co_await client_.surveys();
        if (run)
            setSurveys(std::move(rows));
        co_return;
    }
    case Key::signalsView: {
        SignalsView view = co_await client_.signalsView();
        if (run)
            setSignalsView(std::move(view));
        co_return;
    }
    }
}

void GrowStore::finish(Key key, const async::Generation::Run &run, std::optional<QString> failure)
{
    // A refresh overtaken by a newer one of its key leaves the outcome to that one.
    if (!run)
        return;
    // A success passes no failure and so clears the shared text, also one that another key's
    // refresh left.
    setError(std::move(failure));
    // By now `fetch` has stored its rows, so a screen that reacts to `loadedChanged` reads the new
    // list; after a failure it reads the previous one.
    loaded_.insert(keyText(key));
    emit loadedChanged();
}

void GrowStore::setRoadmap(QList<RoadmapIssue> roadmap)
{
    async::setProperty(this, roadmap_, std::move(roadmap), &GrowStore::roadmapChanged);
}

void GrowStore::setBoard(std::optional<FeedbackConfig> board)
{
    board_ = std::move(board);
    emit boardChanged();
}

void GrowStore::setChangelog(QList<ChangelogRow> changelog)
{
    async::setProperty(this, changelog_, std::move(changelog), &GrowStore::changelogChanged);
}

void GrowStore::setSurveys(QList<SurveyRow> surveys)
{
    async::setProperty(this, surveys_, std::move(surveys), &GrowStore::surveysChanged);
}

void GrowStore::setSignalsView(std::optional<SignalsView> view)
{
    signalsView_ = std::move(view);
    emit signalsViewChanged();
}

void GrowStore::setIsLoading(bool loading)
{
    async::setProperty(this, isLoading_, loading, &GrowStore::isLoadingChanged);
}

} // namespace tolvane
