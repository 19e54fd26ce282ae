#include "core/stores/board_store.h"

#include "client/transport/api_error.h"

#include "tests/support/client_fixture.h"
#include "tests/support/wait.h"

#include <QtTest/QSignalSpy>

#include <functional>
#include <vector>

namespace tolvane {
namespace board_store_test {

using test::FakeService;
using Reply = FakeService::Reply;
using Key = GrowStore::Key;

const QString roadmapPath = QStringLiteral("/api/v1/app/roadmap");
const QString configPath = QStringLiteral("/api/v1/app/feedback-config");
const QString changelogPath = QStringLiteral("/api/v1/app/changelog");
const QString surveysPath = QStringLiteral("/api/v1/app/surveys");
const QString signalsPath = QStringLiteral("/api/v1/app/signals");

QByteArray issues(const QByteArray &title)
{
    return R"([{"id":"r-1","type":"idea","title":")" + title
        + R"(","body":"b","status":"open","votes":3,"isPublic":true}])";
}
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
const QByteArray signalsView
    = R"({"groups":[{"id":"g-1","title":"TypeError","kind":"browser","status":"open","occurrenceCount":4,"affectedUserCount":2}],"enabled":true,"canManage":false})";

// The message of the store's error, as the banner shows it.
std::optional<QString> errorText(const GrowStore &store)
{
    return store.error() ? std::optional(store.error()->message()) : std::nullopt;
}

class GrowStoreTest : public test::ClientFixture {
protected:
    void refresh(Key key) { test::await(store.refresh(key)); }

    GrowStore store{*client};
};

TEST_F(GrowStoreTest, KeysNameTheirLists)
{
    for (const Key key : GrowStore::allKeys())
        EXPECT_EQ(GrowStore::keyFrom(GrowStore::keyText(key)), key);
    EXPECT_EQ(GrowStore::keyText(Key::signalsView), "signals");
    EXPECT_EQ(GrowStore::keyFrom("Roadmap"), std::nullopt);
}

TEST_F(GrowStoreTest, EachKeyFetchesAndStoresItsList)
{
    struct Case {
        Key key;
        QString path;
        QByteArray data;
        std::function<bool(const GrowStore &)> stored;
    };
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
    QSet<QString> loaded;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        service.clear();
        service.enqueueFor(c.path, Reply::data(c.data));
        QSignalSpy loading(&store, &GrowStore::isLoadingChanged);
        auto running = store.refresh(c.key);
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
    EXPECT_TRUE(store.isLoaded(Key::surveys));
    EXPECT_EQ(errorText(store), QString("Board unavailable"));
    ASSERT_TRUE(store.error().has_value());
    EXPECT_TRUE(store.error()->is<APIError::Server>()); // the kind reaches the screens
    EXPECT_FALSE(store.isLoading());

    service.enqueueFor(surveysPath, Reply::data(surveyRows("One")));
    refresh(Key::surveys);
    service.enqueueFor(surveysPath, Reply::data("[{\"id\":1}]")); // a row the client cannot read
    refresh(Key::surveys);
    EXPECT_EQ(store.surveys().value(0).name, "One");
    ASSERT_TRUE(store.error().has_value());

    // The next success of any key clears the shared error, a write's failure included.
    service.enqueueFor(signalsPath, Reply::data(signalsView));
    refresh(Key::signalsView);
    EXPECT_EQ(store.error(), std::nullopt);
    service.enqueueFor(surveysPath + "/s-1", Reply::error(409, "conflict", "Could not delete"));
    EXPECT_EQ(test::await(store.deleteSurvey(AnyID{QStringLiteral("s-1")})).value, false);
    ASSERT_TRUE(store.error().has_value());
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
        std::optional<qint64> board; // totalIssues of the board afterwards
        std::optional<QString> error;
    };
    const Case cases[] = {
        {"both arrive", true, true, "New", 9, std::nullopt},
        {"configuration fails", true, false, "New", std::nullopt, std::nullopt},
        {"roadmap fails", false, true, "Old", 2, "Roadmap down"},
        {"both fail", false, false, "Old", 2, "Roadmap down"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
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
        EXPECT_EQ(errorText(fresh), c.error);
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
    store.dismissError();
    EXPECT_EQ(error.size(), 0);
    for (int round = 0; round < 2; ++round) {
        service.enqueueFor(surveysPath, Reply::error(500, "x", "Down"));
        refresh(Key::surveys);
    }
    EXPECT_EQ(error.size(), 1); // the same failure twice is one change
}

TEST_F(GrowStoreTest, OverlappingRefreshes)
{
    // Two keys at once: the flag stays up until the last one ends.
    service.enqueueFor(changelogPath, Reply::data(changelogRows).after(300));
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
    gone.reset();
    const auto outcome = test::await(std::move(running));
    EXPECT_TRUE(outcome.ok());
    // The configuration call still runs on its own; it ends without a store to write to.
    EXPECT_TRUE(repliesRead());
}

// Every write: the call it sends, then, once the service took it, the error cleared and its list
// reloaded; a refused write keeps the failure's kind and reloads nothing.
TEST_F(GrowStoreTest, WritesReloadTheirListOrKeepTheFailure)
{
    using Write = std::function<QCoro::Task<bool>(GrowStore &)>;
    struct Case {
        const char *name;
        Write write;
        QByteArray method;
        QString path;
        QString reloaded; // the list read again afterwards
    };
    const AnyID idea(QStringLiteral("r-1"));
    const AnyID group(QStringLiteral("g-1"));
    const AnyID entry(qint64(1));
    const AnyID survey(QStringLiteral("s-1"));
    const Case cases[] = {
        {"idea status",
            [&](GrowStore &s) {
                return s.updateIssue(idea, QStringLiteral("planned"), std::nullopt, std::nullopt);
            },
            "PATCH", roadmapPath + "/r-1", roadmapPath},
        {"idea delete", [&](GrowStore &s) { return s.deleteIssue(idea); }, "DELETE",
            roadmapPath + "/r-1", roadmapPath},
        {"collect errors", [](GrowStore &s) { return s.setSignalsEnabled(false); }, "PATCH",
            signalsPath, signalsPath},
        {"signal action",
            [&](GrowStore &s) {
                return s.actOnSignal(group, QStringLiteral("ignore"), QStringLiteral("Type*"));
            },
            "POST", signalsPath + "/g-1", signalsPath},
        {"entry published", [&](GrowStore &s) { return s.setChangelogPublished(entry, true); },
            "PATCH", changelogPath + "/1", changelogPath},
        {"entry delete", [&](GrowStore &s) { return s.deleteChangelogEntry(entry); }, "DELETE",
            changelogPath + "/1", changelogPath},
        {"survey status",
            [&](GrowStore &s) { return s.setSurveyStatus(survey, QStringLiteral("paused")); },
            "PATCH", surveysPath + "/s-1", surveysPath},
        {"survey delete", [&](GrowStore &s) { return s.deleteSurvey(survey); }, "DELETE",
            surveysPath + "/s-1", surveysPath},
    };
    const QHash<QString, QByteArray> lists{{roadmapPath, issues("Idea")},
        {changelogPath, changelogRows}, {surveysPath, surveyRows("S")}, {signalsPath, signalsView}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GrowStore fresh(*client);
        // Refused: the kind is kept and nothing is read again.
        service.clear();
        service.enqueueFor(c.path, Reply::error(403, "forbidden", "Admins only"));
        EXPECT_EQ(test::await(c.write(fresh)).value, false);
        ASSERT_EQ(service.requests().size(), 1);
        EXPECT_EQ(service.last().method, c.method);
        ASSERT_TRUE(fresh.error().has_value());
        EXPECT_TRUE(fresh.error()->is<APIError::Forbidden>());
        EXPECT_TRUE(fresh.loaded().isEmpty());

        // Taken: the error goes and the list is read again before the write ends.
        service.clear();
        service.enqueueFor(c.path, Reply::data(R"({"ok":true})"));
        service.enqueueFor(c.reloaded, Reply::data(lists.value(c.reloaded)));
        if (c.reloaded == roadmapPath)
            service.enqueueFor(configPath, Reply::data(config(1)));
        EXPECT_EQ(test::await(c.write(fresh)).value, true);
        EXPECT_EQ(fresh.error(), std::nullopt);
        EXPECT_EQ(service.requests().first().method, c.method);
        EXPECT_EQ(service.requests().first().path, c.path);
        EXPECT_EQ(fresh.loaded().size(), 1);
        EXPECT_FALSE(fresh.isLoading());
    }
}

const QByteArray signalDetail
    = R"({"group":{"id":"g-1","title":"TypeError","kind":"browser","status":"open","occurrenceCount":4,"affectedUserCount":2},"tickets":[]})";

// A record page's read: the newest read of a kind answers; an overtaken one, or one whose page
// went away, answers nothing and leaves the error alone, even when it failed.
TEST_F(GrowStoreTest, RecordReadsAnswerOnlyTheNewestReadOfAStandingPage)
{
    QObject page;
    const QString path = signalsPath + "/g-1";
    const AnyID id(QStringLiteral("g-1"));

    service.enqueueFor(path, Reply::data(signalDetail));
    const auto read = test::await(store.readSignal(id, &page));
    ASSERT_TRUE(read.value.has_value() && read.value->has_value());
    EXPECT_EQ((*read.value)->group.title, "TypeError");

    // Superseded: the older read fails late, the newer one answers.
    service.enqueueFor(path, Reply::error(500, "x", "Stale").after(300));
    service.enqueueFor(path, Reply::data(signalDetail));
    auto older = store.readSignal(id, &page);
    auto newer = store.readSignal(id, &page);
    EXPECT_TRUE(test::await(std::move(newer)).value->has_value());
    EXPECT_FALSE(test::await(std::move(older)).value->has_value());
    EXPECT_EQ(store.error(), std::nullopt);

    // The page went away while its read failed.
    auto gone = std::make_unique<QObject>();
    service.enqueueFor(path, Reply::error(404, "not_found", "Gone").after(100));
    auto orphan = store.readSignal(id, gone.get());
    gone.reset();
    EXPECT_FALSE(test::await(std::move(orphan)).value->has_value());
    EXPECT_EQ(store.error(), std::nullopt);

    // A standing page's failed read is the board's error, with its kind.
    service.enqueueFor(path, Reply::error(404, "not_found", "Gone"));
    EXPECT_FALSE(test::await(store.readSignal(id, &page)).value->has_value());
    ASSERT_TRUE(store.error().has_value());
    EXPECT_TRUE(store.error()->is<APIError::NotFound>());
    EXPECT_EQ(errorText(store), QString("Gone"));
}

TEST_F(GrowStoreTest, ASurveyReadsWithItsResultsOrWithoutThem)
{
    QObject page;
    const QString path = surveysPath + "/s-1";
    const QByteArray full
        = R"({"id":"s-1","name":"After chat","type":"csat","status":"active","urlPattern":"","updatedAt":"2024-05-01","questionCount":1,"question":"How did we do?"})";
    service.enqueueFor(path, Reply::data(full));
    service.enqueueFor(path + "/results", Reply::data(R"({"responses":4})"));
    auto read = test::await(store.readSurvey(AnyID{QStringLiteral("s-1")}, &page));
    ASSERT_TRUE(read.value->has_value());
    EXPECT_EQ((*read.value)->survey.name, "After chat");
    ASSERT_TRUE((*read.value)->results.has_value());
    EXPECT_EQ((*read.value)->results->responses, 4);

    EXPECT_EQ((*read.value)->resultsFailure, std::nullopt);

    // Results that cannot be read keep their failure, with its kind, with the survey: it is not
    // the board's error, and not an empty result either.
    service.enqueueFor(path, Reply::data(full));
    service.enqueueFor(path + "/results", Reply::error(503, "unavailable", "Later"));
    read = test::await(store.readSurvey(AnyID{QStringLiteral("s-1")}, &page));
    ASSERT_TRUE(read.value->has_value());
    EXPECT_EQ((*read.value)->survey.name, "After chat");
    EXPECT_FALSE((*read.value)->results.has_value());
    ASSERT_TRUE((*read.value)->resultsFailure.has_value());
    EXPECT_TRUE((*read.value)->resultsFailure->is<APIError::Server>());
    EXPECT_EQ(store.error(), std::nullopt);
}

// An editor's save: the id of a record made, the list read again; a refusal goes back to the
// sheet with its kind, and the board's error stays as it was.
TEST_F(GrowStoreTest, SavesAnswerTheNewRecordOrTheirFailure)
{
    service.enqueueFor(changelogPath, Reply::data(changelogRows));
    service.enqueueFor(surveysPath, Reply::data(surveyRows("Exit")));
    test::await(store.refresh(GrowStore::Key::changelog));
    test::await(store.refresh(GrowStore::Key::surveys));
    service.clear();
    // A creation reads the list right before it writes.
    service.enqueueFor(changelogPath, Reply::data(changelogRows));
    service.enqueueFor(changelogPath, Reply::data(R"({"id":42})"));
    service.enqueueFor(changelogPath, Reply::data(changelogRows));
    const auto made = test::await(store.saveChangelogEntry(std::nullopt, "T", "B"));
    ASSERT_TRUE(made.value.has_value() && made.value->ok());
    ASSERT_TRUE(made.value->value->has_value());
    EXPECT_EQ((*made.value->value)->value, "42");
    EXPECT_EQ(service.requests().at(1).method, "POST");
    EXPECT_EQ(store.changelog().size(), 1);

    service.clear();
    service.enqueueFor(changelogPath + "/42", Reply::data(R"({"ok":true})"));
    service.enqueueFor(changelogPath, Reply::data(changelogRows));
    const auto updated = test::await(store.saveChangelogEntry(AnyID(qint64(42)), "T", "B"));
    ASSERT_TRUE(updated.value->ok());
    EXPECT_FALSE(updated.value->value->has_value());
    EXPECT_EQ(service.requests().first().method, "PATCH");

    service.clear();
    service.enqueueFor(surveysPath, Reply::data(surveyRows("Exit")));
    service.enqueueFor(surveysPath, Reply::error(400, "invalid", "A survey needs a name"));
    const auto refused = test::await(store.saveSurvey(std::nullopt, SurveyInput{}));
    ASSERT_FALSE(refused.value->ok());
    EXPECT_TRUE(refused.value->failure->error.is<APIError::Invalid>());
    EXPECT_FALSE(refused.value->failure->unsure.has_value());
    EXPECT_EQ(service.requests().size(), 2); // read right before, nothing read again
    EXPECT_EQ(store.error(), std::nullopt);
}

// A new entry or survey made with its answer cut short, or answered by a gateway after the service
// made it: the list read again shows it, and the save counts as made, so the editor offers no
// second Create. One record was made.
TEST_F(GrowStoreTest, ARecordMadeWithoutItsAnswerIsFoundByTheReadAgain)
{
    for (const int gateway : {0, 502}) {
        SCOPED_TRACE(gateway ? "a gateway's 502" : "a 200 cut short");
        const auto answerBadly
            = [&](const QString &path) { service.loseAnswer("POST", path, gateway); };
        service.clear();
        GrowStore made(*client);
        service.enqueueFor(changelogPath, Reply::data(changelogRows));
        service.enqueueFor(surveysPath, Reply::data("[]"));
        test::await(made.refresh(GrowStore::Key::changelog));
        test::await(made.refresh(GrowStore::Key::surveys));
        answerBadly(changelogPath);
        service.enqueueFor(changelogPath, Reply::data(changelogRows));
        service.enqueueFor(changelogPath, Reply::data(R"({"id":7})"));
        service.enqueueFor(changelogPath,
            Reply::data(R"([{"id":7,"title":"New","status":"draft","updatedAt":"2024-06-01",)"
                        R"("bodyPreview":"B"},)"
                + changelogRows.mid(1)));
        const auto entry = test::await(made.saveChangelogEntry(std::nullopt, "New", "B"));
        ASSERT_TRUE(entry.value && entry.value->made());
        EXPECT_EQ(entry.value->record->value, "7");
        EXPECT_EQ(service.count("POST", changelogPath), 1);

        answerBadly(surveysPath);
        service.enqueueFor(surveysPath, Reply::data("[]"));
        service.enqueueFor(surveysPath, Reply::data(R"({"id":"s-9"})"));
        service.enqueueFor(surveysPath, Reply::data(surveyRows("Exit")));
        // The list shows no question: the survey is read for it.
        service.enqueueFor(surveysPath + "/s-1",
            Reply::data(R"({"id":"s-1","name":"Exit","type":"csat","status":"active",)"
                        R"("urlPattern":"","updatedAt":"2024-05-01","questionCount":1,)"
                        R"("question":"Was it quick?"})"));
        SurveyInput input;
        input.name = QStringLiteral("Exit");
        input.question = QStringLiteral("Was it quick?");
        const auto survey = test::await(made.saveSurvey(std::nullopt, input));
        ASSERT_TRUE(survey.value && survey.value->made());
        EXPECT_EQ(survey.value->record->value, "s-1");
        EXPECT_EQ(service.count("POST", surveysPath), 1);
    }
}

// An entry's or a survey's update answered by a gateway after the service applied it, or left
// unanswered to its deadline, is read again before the save ends: saved only where the row read
// (and, for a survey, the survey itself read) holds what was sent; else its outcome stays unknown,
// with what the read found. One update was sent.
TEST_F(GrowStoreTest, AnUpdateWithoutItsAnswerIsReadAgainAndSavedOnlyWhereItShows)
{
    APIClient impatient{context, &network, {.requestTimeout = test::impatientTimeout}};
    const QByteArray entrySent
        = R"([{"id":1,"title":"Faster","status":"published","updatedAt":"2024-06-01",)"
          R"("bodyPreview":"Search is faster"}])";
    const QByteArray surveySent = R"([{"id":"s-1","name":"Leaving","type":"csat",)"
                                  R"("status":"active","urlPattern":"","updatedAt":"2024-06-01",)"
                                  R"("questionCount":1}])";
    const auto surveyAsking = [](const char *question) {
        return Reply::data(
            R"({"id":"s-1","name":"Leaving","type":"csat","status":"active","urlPattern":"",)"
            R"("updatedAt":"2024-06-01","questionCount":1,"question":")"
            + QByteArray(question) + R"("})");
    };
    using Found = stores::Unsure::Found;
    enum class Lost { gateway, deadline };
    struct Case {
        const char *name;
        bool survey;
        Lost lost;
        std::optional<Reply> read; // the list read after it; none: refused
        std::optional<Reply> surveyRead;
        std::optional<Found> found; // none: saved
    };
    const Case cases[] = {
        {"an entry, a gateway, shown", false, Lost::gateway, Reply::data(entrySent), {}, {}},
        {"an entry, a gateway, not shown", false, Lost::gateway, Reply::data(changelogRows), {},
            Found::nothing},
        {"an entry, a gateway, the read refused", false, Lost::gateway, {}, {}, Found::unread},
        {"an entry, its deadline, shown", false, Lost::deadline, Reply::data(entrySent), {}, {}},
        {"an entry, its deadline, not shown", false, Lost::deadline, Reply::data(changelogRows), {},
            Found::nothing},
        {"a survey, a gateway, shown", true, Lost::gateway, Reply::data(surveySent),
            surveyAsking("Why leave?"), {}},
        {"a survey, a gateway, its question not shown", true, Lost::gateway,
            Reply::data(surveySent), surveyAsking("Was it quick?"), Found::nothing},
        {"a survey, a gateway, the name not shown", true, Lost::gateway,
            Reply::data(surveyRows("Exit")), {}, Found::nothing},
        {"a survey, a gateway, the survey unread", true, Lost::gateway, Reply::data(surveySent),
            Reply::error(500, "boom", "Down"), Found::unread},
        {"a survey, its deadline, shown", true, Lost::deadline, Reply::data(surveySent),
            surveyAsking("Why leave?"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.clear();
        GrowStore grow(c.lost == Lost::deadline ? impatient : *client);
        const QString list = c.survey ? surveysPath : changelogPath;
        const QString path = list + (c.survey ? "/s-1" : "/1");
        service.enqueueFor(list, Reply::data(c.survey ? surveyRows("Exit") : changelogRows));
        test::await(grow.refresh(c.survey ? Key::surveys : Key::changelog));
        if (c.lost == Lost::gateway)
            service.loseAnswer("PATCH", path, 502);
        else
            service.hold("PATCH", path);
        service.enqueueFor(list, c.read.value_or(Reply::error(500, "boom", "Down")));
        // The write goes by its own reply; the survey's read after it takes the next.
        service.enqueueForWrite(path, Reply::data(R"({"ok":true})"));
        if (c.surveyRead)
            service.enqueueFor(path, *c.surveyRead);
        std::vector<stores::WriteFailure> told;
        const stores::Tell tell = [&told](const stores::WriteFailure &f) { told.push_back(f); };
        GrowStore::Saved saved;
        if (c.survey) {
            SurveyInput input;
            input.name = QStringLiteral("Leaving");
            input.question = QStringLiteral("Why leave?");
            saved = *test::await(grow.saveSurvey(AnyID{QStringLiteral("s-1")}, input, tell)).value;
        } else {
            saved = *test::await(
                grow.saveChangelogEntry(AnyID(qint64(1)), "Faster", "Search is faster now.", tell))
                         .value;
        }
        service.releaseHeld();
        EXPECT_EQ(service.count("PATCH", path), 1);
        EXPECT_EQ(service.count("GET", list), 2); // the list, then once again after the write
        // The words of an unknown outcome were told as it turned out unknown.
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told.front().error.isOutcomeUnknown());
        if (!c.found) {
            EXPECT_TRUE(saved.made());
            EXPECT_FALSE(saved.record.has_value());
            continue;
        }
        EXPECT_FALSE(saved.made());
        ASSERT_TRUE(saved.failure && saved.failure->unsure);
        EXPECT_TRUE(saved.failure->error.isOutcomeUnknown());
        EXPECT_EQ(saved.failure->unsure->found, *c.found);
        EXPECT_TRUE(saved.failure->unsure->sent);
    }
}

// The workspace ended (its bundle and this store with it) while a write was on its way: the
// answer still says what the service did, and nothing is read again or touched.
TEST_F(GrowStoreTest, AWriteAnsweredAfterItsWorkspaceEndedTouchesNothing)
{
    for (const bool taken : {true, false}) {
        SCOPED_TRACE(taken ? "taken" : "refused");
        service.clear();
        auto gone = std::make_unique<GrowStore>(*client);
        service.enqueueFor(surveysPath + "/s-1",
            (taken ? Reply::data(R"({"ok":true})") : Reply::error(500, "x", "Down")).after(100));
        auto writing = gone->deleteSurvey(AnyID{QStringLiteral("s-1")});
        gone.reset();
        EXPECT_EQ(test::await(std::move(writing)).value, taken);
        EXPECT_TRUE(repliesRead());
        EXPECT_EQ(service.requests().size(), 1);
    }
}

} // namespace board_store_test
} // namespace tolvane
