/*
 * Runs GrowStore against a fake service and checks what it keeps, which signals it sends and how
 * it reports failures. A test queues replies by path, starts refresh for a key, waits for it to
 * end and then reads the store. The keys share one loading flag, one error text and one set of
 * loaded keys, so a refresh of one key can change what is seen for another. Later tests overlap
 * refreshes, or destroy the store while one is running, to pin down which answer may still be
 * written.
 */
#include "core/stores/grow_store.h"

#include "tests/support/client_fixture.h"
#include "tests/support/wait.h"

#include <QtTest/QSignalSpy>

#include <functional>

namespace tolvane {
namespace grow_store_test {

using test::FakeService;
using Reply = FakeService::Reply;
using Key = GrowStore::Key;

// Replies are queued under these paths, so two calls running at once each get their own answer
// whichever arrives first.
const QString roadmapPath = QStringLiteral("/api/v1/app/roadmap");
const QString configPath = QStringLiteral("/api/v1/app/feedback-config");
const QString changelogPath = QStringLiteral("/api/v1/app/changelog");
const QString surveysPath = QStringLiteral("/api/v1/app/surveys");
const QString signalsPath = QStringLiteral("/api/v1/app/signals");

// One row whose title tells a test which reply was stored. The title is pasted in without
// escaping, so it must hold no quote or backslash.
QByteArray issues(const QByteArray &title)
{
    return R"([{"id":"r-1","type":"idea","title":")" + title
        + R"(","body":"b","status":"open","votes":3,"isPublic":true}])";
}
// The total plays the same part for the board, showing which configuration was kept.
QByteArray config(int total)
{
    return R"({"boardUrl":"https://board.example/b","totalIssues":)" + QByteArray::number(total)
        + R"(,"openIssues":1})";
}
const QByteArray changelogRows
    = R"([{"id":1,"title":"Shipped","status":"published","updatedAt":"2024-05-01","bodyPreview":"p"}])";
QByteArray surveyRows(const QByteArray &name)
{
    return R"([{"id":"s-1","name":")" + name
        + R"(","type":"csat","status":"active","urlPattern":"","updatedAt":"2024-05-01","questionCount":1}])";
}
// The false canManage is checked later, so changing it here breaks the test that reads it.
const QByteArray signalsView
    = R"({"groups":[{"id":"g-1","title":"TypeError","kind":"browser","status":"open","occurrenceCount":4,"affectedUserCount":2}],"enabled":true,"canManage":false})";

class GrowStoreTest : public test::ClientFixture {
protected:
    // Waits for the refresh to end, so nothing of it is still pending when the test reads the
    // store.
    void refresh(Key key) { test::await(store.refresh(key)); }

    // Base class members are built first and destroyed last, so the client is there before the
    // store takes it and outlives it.
    GrowStore store{*client};
};

TEST_F(GrowStoreTest, KeysNameTheirLists)
{
    // Turning a key into text and back must give the same key. The text need not match the
    // enumerator, as signalsView shows, and case counts when reading it.
    for (const Key key : GrowStore::allKeys())
        EXPECT_EQ(GrowStore::keyFrom(GrowStore::keyText(key)), key);
    EXPECT_EQ(GrowStore::keyText(Key::signalsView), "signals");
    EXPECT_EQ(GrowStore::keyFrom("Roadmap"), std::nullopt);
    // Compares addresses: the store must refer to the given client, not to a copy.
    EXPECT_EQ(&store.client(), client.get());
}

TEST_F(GrowStoreTest, EachKeyFetchesAndStoresItsList)
{
    struct Case {
        Key key;
        QString path;
        QByteArray data;
        std::function<bool(const GrowStore &)> stored;
    };
    // The roadmap key is left out, since its refresh makes two calls and one request per key is
    // checked here; it has its own test below.
    const Case cases[] = {
        {Key::changelog, changelogPath, changelogRows,
            [](const GrowStore &s) { return s.changelog().size() == 1; }},
        {Key::surveys, surveysPath, surveyRows("After chat"),
            [](const GrowStore &s) { return s.surveys().value(0).name == "After chat"; }},
        {Key::signalsView, signalsPath, signalsView,
            [](const GrowStore &s) {
                return s.signalsView() && s.signalsView()->groups.size() == 1
                    && !s.signalsView()->canManage;
            }},
    };
    // Grows with each row, because the rows share one store and a key once loaded has to stay in
    // the set.
    QSet<QString> loaded;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Forgets the requests of the row before, so the count of one further down covers this row
        // alone.
        service.clear();
        service.enqueueFor(c.path, Reply::data(c.data));
        QSignalSpy loading(&store, &GrowStore::isLoadingChanged);
        auto running = store.refresh(c.key);
        // The flag must be up as soon as refresh returns, before anything is awaited. With the
        // drop at the end, that makes the two signals counted below.
        EXPECT_TRUE(store.isLoading());
        test::await(std::move(running));
        EXPECT_FALSE(store.isLoading());
        EXPECT_EQ(loading.size(), 2);
        EXPECT_TRUE(c.stored(store));
        loaded.insert(GrowStore::keyText(c.key));
        EXPECT_EQ(store.loaded(), loaded);
        EXPECT_TRUE(store.isLoaded(c.key));
        ASSERT_EQ(service.requests().size(), 1);
        EXPECT_EQ(service.last().method, "GET");
        EXPECT_EQ(service.last().header("x-workspace"), QByteArray("7"));
    }
    EXPECT_FALSE(store.isLoaded(Key::roadmap));
    EXPECT_EQ(store.error(), std::nullopt);
}

TEST_F(GrowStoreTest, AFailureKeepsTheListsAndStillCountsAsLoaded)
{
    service.enqueueFor(surveysPath, Reply::error(503, "down", "Board unavailable"));
    refresh(Key::surveys);
    EXPECT_TRUE(store.surveys().isEmpty());
    // Loaded means that a refresh has ended, not that it brought data; a failed first fetch counts
    // too.
    EXPECT_TRUE(store.isLoaded(Key::surveys));
    EXPECT_EQ(store.error(), QString("Board unavailable"));
    EXPECT_FALSE(store.isLoading());

    service.enqueueFor(surveysPath, Reply::data(surveyRows("One")));
    refresh(Key::surveys);
    // This reply succeeds as HTTP but cannot be decoded, and is treated like any failure: the list
    // from before stays and the error is set. Its wording is left open, so just its presence is
    // checked.
    service.enqueueFor(surveysPath, Reply::data("[{\"id\":1}]")); // a row the client cannot read
    refresh(Key::surveys);
    EXPECT_EQ(store.surveys().value(0).name, "One");
    ASSERT_TRUE(store.error().has_value());

    // The next success of any key clears the shared error, a screen's failure included.
    service.enqueueFor(signalsPath, Reply::data(signalsView));
    refresh(Key::signalsView);
    EXPECT_EQ(store.error(), std::nullopt);
    store.setError(QStringLiteral("Could not delete the survey"));
    service.enqueueFor(changelogPath, Reply::data(changelogRows));
    refresh(Key::changelog);
    EXPECT_EQ(store.error(), std::nullopt);
}

// The roadmap comes with the board's configuration, fetched at the same time; only the roadmap
// decides the outcome.
TEST_F(GrowStoreTest, RoadmapAndBoardConfiguration)
{
    struct Case {
        const char *name;
        bool roadmapOk;
        bool configOk;
        QString title;               // of the roadmap afterwards
        // No value means the store holds no board.
        std::optional<qint64> board; // totalIssues of the board afterwards
        std::optional<QString> error;
    };
    // A failed configuration beside a good roadmap clears the board without an error. When the
    // roadmap fails, even a configuration that did arrive is dropped: the board keeps 2 and does
    // not become 9.
    const Case cases[] = {
        {"both arrive", true, true, "New", 9, std::nullopt},
        {"configuration fails", true, false, "New", std::nullopt, std::nullopt},
        {"roadmap fails", false, true, "Old", 2, "Roadmap down"},
        {"both fail", false, false, "Old", 2, "Roadmap down"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A store for each row, first filled with "Old" and 2, so that no row sees what the one
        // before left behind.
        GrowStore fresh(*client);
        service.clear();
        service.enqueueFor(roadmapPath, Reply::data(issues("Old")));
        service.enqueueFor(configPath, Reply::data(config(2)));
        test::await(fresh.refresh(Key::roadmap));
        ASSERT_EQ(fresh.board()->totalIssues, 2);

        service.clear();
        // The configuration answers last, so a failed roadmap has to wait for it.
        service.enqueueFor(roadmapPath,
            c.roadmapOk ? Reply::data(issues("New")) : Reply::error(500, "x", "Roadmap down"));
        service.enqueueFor(configPath,
            (c.configOk ? Reply::data(config(9)) : Reply::error(403, "forbidden", "Admins only"))
                .after(100));
        QSignalSpy board(&fresh, &GrowStore::boardChanged);
        test::await(fresh.refresh(Key::roadmap));
        EXPECT_EQ(service.requests().size(), 2); // both calls went out
        EXPECT_EQ(fresh.roadmap().value(0).title, c.title);
        EXPECT_EQ(
            fresh.board() ? std::optional(fresh.board()->totalIssues) : std::nullopt, c.board);
        EXPECT_EQ(fresh.error(), c.error);
        // A good roadmap announces the board once, also when the failed configuration has emptied
        // it; a failed roadmap announces nothing.
        EXPECT_EQ(board.size(), c.roadmapOk ? 1 : 0);
        EXPECT_TRUE(fresh.isLoaded(Key::roadmap));
        EXPECT_FALSE(fresh.isLoading());
    }
}

TEST_F(GrowStoreTest, EqualListsTellNobodyButBoardAndSignalsAlwaysDo)
{
    QSignalSpy roadmap(&store, &GrowStore::roadmapChanged);
    QSignalSpy board(&store, &GrowStore::boardChanged);
    QSignalSpy surveys(&store, &GrowStore::surveysChanged);
    QSignalSpy signalsChanged(&store, &GrowStore::signalsViewChanged);
    QSignalSpy loaded(&store, &GrowStore::loadedChanged);
    QSignalSpy error(&store, &GrowStore::errorChanged);
    // The second round brings the same data. Roadmap and surveys compare equal and stay silent,
    // giving one signal each, while board and signals announce both rounds. Three keys in two
    // rounds make six loaded signals, though the set holds three.
    for (int round = 0; round < 2; ++round) {
        service.enqueueFor(roadmapPath, Reply::data(issues("Same")));
        service.enqueueFor(configPath, Reply::data(config(1)));
        refresh(Key::roadmap);
        service.enqueueFor(surveysPath, Reply::data(surveyRows("Same")));
        refresh(Key::surveys);
        service.enqueueFor(signalsPath, Reply::data(signalsView));
        refresh(Key::signalsView);
    }
    EXPECT_EQ(roadmap.size(), 1);
    EXPECT_EQ(surveys.size(), 1);
    EXPECT_EQ(board.size(), 2);
    EXPECT_EQ(signalsChanged.size(), 2);
    EXPECT_EQ(loaded.size(), 6); // every refresh adds its key, also when it is there already
    EXPECT_EQ(store.loaded().size(), 3);
    EXPECT_EQ(error.size(), 0);
    // The error was already absent, so this is silent; of the two equal texts after it, just the
    // first sends a signal.
    store.setError(std::nullopt);
    store.setError(QStringLiteral("x"));
    store.setError(QStringLiteral("x"));
    EXPECT_EQ(error.size(), 1);
}

TEST_F(GrowStoreTest, OverlappingRefreshes)
{
    // Two keys at once: the flag stays up until the last one ends.
    service.enqueueFor(changelogPath, Reply::data(changelogRows).after(300));
    // Answers 250 ms sooner than the changelog, leaving time to see one key done and the other
    // still running.
    service.enqueueFor(surveysPath, Reply::data(surveyRows("S")).after(50));
    auto slow = store.refresh(Key::changelog);
    auto fast = store.refresh(Key::surveys);
    test::await(std::move(fast));
    EXPECT_TRUE(store.isLoaded(Key::surveys));
    EXPECT_FALSE(store.isLoaded(Key::changelog));
    EXPECT_TRUE(store.isLoading());
    test::await(std::move(slow));
    EXPECT_FALSE(store.isLoading());

    // The same key twice: the one asked for last is what stays, even when it answers first.
    service.enqueueFor(surveysPath, Reply::data(surveyRows("Older")).after(300));
    service.enqueueFor(surveysPath, Reply::data(surveyRows("Newer")).after(50));
    // Replies on one path go out in the order queued, so this call gets "Older" after 300 ms and
    // the next gets "Newer" after 50.
    auto older = store.refresh(Key::surveys);
    auto newer = store.refresh(Key::surveys);
    test::await(std::move(newer));
    test::await(std::move(older));
    EXPECT_EQ(store.surveys().value(0).name, "Newer");

    // Nor does an overtaken failure leave its text behind.
    service.enqueueFor(surveysPath, Reply::error(500, "x", "Stale failure").after(300));
    service.enqueueFor(surveysPath, Reply::data(surveyRows("Fresh")));
    auto failing = store.refresh(Key::surveys);
    auto fresh = store.refresh(Key::surveys);
    test::await(std::move(fresh));
    // The overtaken call is awaited last, so its failure has arrived before the error is checked.
    test::await(std::move(failing));
    EXPECT_EQ(store.error(), std::nullopt);
    EXPECT_EQ(store.surveys().value(0).name, "Fresh");
}

TEST_F(GrowStoreTest, AStoreGoneDuringARefreshIsLeftAlone)
{
    auto gone = std::make_unique<GrowStore>(*client);
    service.enqueueFor(roadmapPath, Reply::data(issues("X")).after(100));
    service.enqueueFor(configPath, Reply::data(config(1)).after(200));
    auto running = gone->refresh(Key::roadmap);
    // Both calls are still unanswered here. The roadmap reply comes after 100 ms and the
    // configuration after 200, so each finds the store gone.
    gone.reset();
    // The running task must stay valid without its store and end normally, not hang or report a
    // failure.
    const auto outcome = test::await(std::move(running));
    EXPECT_TRUE(outcome.ok());
    // The configuration call still runs on its own; it ends without a store to write to.
    EXPECT_TRUE(repliesRead());
}

} // namespace grow_store_test
} // namespace tolvane
