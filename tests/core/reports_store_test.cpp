/*
 * Runs the report list store and the single report run store against a fake service that answers
 * with queued replies. Each test queues replies by path, starts loads or runs, awaits them, and
 * then reads the stores' state and the requests the service recorded. Delayed replies create
 * overlaps, so the tests can check that the newest request decides and that late answers do no
 * harm. The fixture signs in before it builds the stores, because they are made over that session.
 */
#include "core/stores/reports_store.h"

#include "core/stores/stores.h"
#include "tests/support/session_fixture.h"
#include "tests/support/wait.h"

#include <QtCore/QPointer>
#include <QtCore/QUrlQuery>
#include <QtTest/QSignalSpy>

namespace tolvane {
namespace reports_store_test {

using test::FakeService;
using Reply = FakeService::Reply;

const QString listPath = QStringLiteral("/api/v1/app/reports");
// The last part must equal the id given to reportRun, or the queued replies would not meet the
// request.
const QString runPath = QStringLiteral("/api/v1/app/reports/volume");

// The title is pasted into the JSON as it is, so it must not contain quotes or backslashes.
Reply list(const char *title, bool free = false)
{
    return Reply::data(QByteArray(R"({"access":{"free":)") + (free ? "true" : "false")
        + R"(},"timezone":"Europe/Oslo","reports":[{"id":"volume","title":")" + title
        + R"(","available":true}]})");
}

// The ticket count is the only difference between replies, which lets a test tell one result from
// another.
Reply result(int tickets)
{
    return Reply::data(QByteArray(R"({"rows":[{"day":"2024-05-01","tickets":)")
        + QByteArray::number(tickets) + "}]}");
}

ReportRunStore::Request request(const char *from = "2024-05-01")
{
    return {QString::fromLatin1(from), QStringLiteral("2024-05-07"), QLocale(QLocale::English),
        QTimeZone::utc()};
}

// The stores as the workspace's bundle makes them, over a session signed in to workspace 7.
class ReportsStoreTest : public test::SignedInFixture {
protected:
    void SetUp() override
    {
        signIn();
        // Drops what signing in left behind, so that request counts and the first or last request
        // concern only the test.
        service.clear();
        stores = std::make_unique<Stores>(*session, defaults, nullptr, &owner);
    }

    // Declared before stores so that it is destroyed after them, since members go in reverse order
    // and the bundle is given a pointer to it.
    QObject owner;
    std::unique_ptr<Stores> stores;
};

TEST_F(ReportsStoreTest, TheListLoadsANewerLoadDecidesAndAFailureKeepsItsKind)
{
    ReportsStore &reports = stores->reports();
    QSignalSpy changed(&reports, &ReportsStore::listChanged);

    // Two loads at once: the older answers last and is dropped.
    service.enqueueFor(listPath, list("Older").after(150));
    // Replies for one path are handed out in queue order: the first load gets the delayed "Older",
    // the second gets "Newer" at once.
    service.enqueueFor(listPath, list("Newer", true));
    auto older = reports.load();
    auto newer = reports.load();
    EXPECT_TRUE(reports.isLoading());
    // Awaiting the newer load first lets its list arrive while the older is still on its way; the
    // older then finishes last and must not replace it.
    test::await(std::move(newer));
    test::await(std::move(older));
    ASSERT_TRUE(reports.list().has_value());
    EXPECT_EQ(reports.list()->reports.value(0).title, QStringLiteral("Newer"));
    EXPECT_TRUE(reports.list()->access.free);
    // One signal for two loads: the dropped answer must not announce a change either.
    EXPECT_EQ(changed.size(), 1);
    EXPECT_FALSE(reports.isLoading());

    // A failed reload keeps the list and the failure's kind; the next good one clears it.
    service.enqueueFor(listPath, Reply::error(404, "not_found", "No such workspace"));
    // A failed load still completes its task; the failure is read from error() afterwards.
    test::await(reports.load());
    ASSERT_TRUE(reports.error().has_value());
    EXPECT_TRUE(reports.error()->is<APIError::NotFound>());
    EXPECT_EQ(reports.list()->reports.value(0).title, QStringLiteral("Newer"));
    service.enqueueFor(listPath, list("Newer", true));
    test::await(reports.load());
    EXPECT_FALSE(reports.error().has_value());
}

TEST_F(ReportsStoreTest, ARunShapesItsResultAndOnlyTheNewestRunShows)
{
    QObject page;
    ReportRunStore *run = stores->reportRun(QStringLiteral("volume"), &page);
    // The page is the parent, so Qt deletes the run store along with the page that shows it.
    EXPECT_EQ(run->parent(), &page);

    service.enqueueFor(runPath, result(1).after(150));
    service.enqueueFor(runPath, result(2));
    auto older = run->run(request("2024-04-01"));
    EXPECT_TRUE(run->isRunning());
    auto newer = run->run(request("2024-05-01"));
    test::await(std::move(newer));
    ASSERT_TRUE(run->presentation().has_value());
    ASSERT_TRUE(run->result().has_value());
    // A copy taken before the older reply arrives. Comparing it afterwards shows whether tickets 1
    // has overwritten tickets 2.
    const JSONValue shown = *run->result();
    test::await(std::move(older));
    EXPECT_EQ(*run->result(), shown);
    EXPECT_FALSE(run->isRunning());
    // The range goes out as asked; nothing else does.
    const FakeService::Request &sent = service.requests().last();
    // The last request belongs to the newer run, so it must carry May 1 and not the April 1 of the
    // older run.
    EXPECT_EQ(QUrlQuery(QString::fromLatin1(sent.query)).queryItemValue(QStringLiteral("from")),
        QStringLiteral("2024-05-01"));
    EXPECT_FALSE(
        QUrlQuery(QString::fromLatin1(sent.query)).hasQueryItem(QStringLiteral("channel")));
}

TEST_F(ReportsStoreTest, FailuresKeepTheirKindForTheScreen)
{
    struct Case {
        const char *name;
        Reply reply;
        bool planRequired;
    };
    const Case cases[] = {
        {"the plan's refusal", Reply::error(403, "PLAN_REQUIRED", "Upgrade"), true},
        {"not found", Reply::error(404, "not_found", "Not found"), false},
        {"server trouble", Reply::error(500, "x", "Server trouble"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new page for each case gives a run store of its own, so no error or result carries
        // over from the case before.
        QObject page;
        ReportRunStore *run = stores->reportRun(QStringLiteral("volume"), &page);
        service.enqueueFor(runPath, c.reply);
        test::await(run->run(request()));
        ASSERT_TRUE(run->error().has_value());
        EXPECT_EQ(run->error()->isPlanRequired(), c.planRequired);
        // No run has succeeded on this store yet, so there is no earlier result to keep, unlike
        // after the refused zone change in the next test.
        EXPECT_FALSE(run->presentation().has_value());
        EXPECT_FALSE(run->isRunning());
    }
}

TEST_F(ReportsStoreTest, AZoneChangeRunsAgainAndARefusalHidesTheResultBehindIt)
{
    QObject page;
    ReportRunStore *run = stores->reportRun(QStringLiteral("volume"), &page);
    service.enqueueFor(runPath, result(1));
    test::await(run->run(request()));
    ASSERT_TRUE(run->presentation().has_value());

    const QString zonePath = QStringLiteral("/api/v1/app/reports/timezone");
    // The change itself is refused, so only the PATCH gets a reply and no second run result is
    // queued.
    service.enqueueFor(zonePath, Reply::error(403, "forbidden", "Admins only"));
    test::await(run->useTimezone(QStringLiteral("Asia/Tokyo"), request()));
    EXPECT_TRUE(run->error().has_value());
    EXPECT_TRUE(run->presentation().has_value()); // kept, behind the failure
    EXPECT_FALSE(run->isSettingZone());

    // Forgets the first run and the refused change, so the list of sent requests below starts with
    // the accepted one.
    service.clear();
    service.enqueueFor(zonePath, Reply::data(R"({"ok":true})"));
    service.enqueueFor(runPath, result(3));
    // Left unawaited so that the next call arrives while the change is still under way.
    auto changing = run->useTimezone(QStringLiteral("Asia/Tokyo"), request());
    EXPECT_TRUE(run->isSettingZone());
    test::await(run->useTimezone(QStringLiteral("Asia/Tokyo"), request())); // one at a time
    test::await(std::move(changing));
    // The second call added no PATCH of its own. The order matters too: the zone is stored first
    // and the report fetched after it, or the result would still use the old zone.
    EXPECT_EQ(service.sent(),
        (QStringList{"PATCH /api/v1/app/reports/timezone", "GET /api/v1/app/reports/volume"}));
    EXPECT_EQ(service.requests().first().json().toObject().value("timezone"), "Asia/Tokyo");
    EXPECT_FALSE(run->error().has_value());
    EXPECT_FALSE(run->isSettingZone());
}

// The workspace ends while its reports are on their way: the screen goes first, then the bundle;
// the replies find nobody and change nothing.
TEST_F(ReportsStoreTest, ARepliesArrivingAfterTheWorkspaceEndedTouchNothing)
{
    // Held by pointer so that the test can destroy it in the middle, as closing the screen would.
    auto page = std::make_unique<QObject>();
    // QPointer turns null when its object is deleted, so the deletion can be checked without
    // touching freed memory.
    const QPointer<ReportRunStore> run = stores->reportRun(QStringLiteral("volume"), page.get());
    const QPointer<ReportsStore> reports = &stores->reports();
    // Both replies are delayed so that they arrive only after the page and the bundle are gone.
    service.enqueueFor(listPath, list("Late").after(100));
    service.enqueueFor(runPath, result(1).after(100));
    auto listing = reports->load();
    auto running = run->run(request());
    page.reset();
    stores.reset();
    EXPECT_TRUE(run.isNull());
    EXPECT_TRUE(reports.isNull());
    // The tasks outlive their stores and must still finish; one that waited on a deleted store
    // would hang or crash here.
    test::await(std::move(listing));
    test::await(std::move(running));
    // Keeps the test going until the late replies have been read, since ending earlier would prove
    // nothing about them.
    EXPECT_TRUE(test::waitUntil([&] { return repliesRead(); }));
    // One request for each path shows that the teardown caused no repeat.
    EXPECT_EQ(service.count("GET", listPath), 1);
    EXPECT_EQ(service.count("GET", runPath), 1);
}

} // namespace reports_store_test
} // namespace tolvane
