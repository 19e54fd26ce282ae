/*
 * Drives a real ReportsView over a ReportsStore against a fake service and checks what a user and
 * the router would see. Each test first decides what the list path answers, then calls open(),
 * whose shown view starts loading, and waits for the reply before looking at rows. Later loads go
 * through load() or the retry button. The router carries the selected report and the free flag, so
 * several checks read it rather than the view.
 */
#include "app/reports/reports_view.h"

#include "app/design/error_banner.h"
#include "app/design/pane_states.h"
#include "tests/app/reports/reports_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/fit_check.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

namespace tolvane {
namespace reports_view_test {

using test::FakeService;
using test::waitUntil;
using Reply = FakeService::Reply;

const QString listPath = QStringLiteral("/api/v1/app/reports");

// Volume has no section and is expected under "Reports". The Support entries come as Zeta then
// Alpha, so sorting by title would be noticed.
const QByteArray listed = R"({"access":{"free":false},"timezone":"UTC","reports":[
  {"id":"support-b","title":"Zeta volume","section":"Support","available":true},
  {"id":"volume","title":"Ticket volume","available":true},
  {"id":"analytics","title":"Deep dive","section":"analytics","available":true},
  {"id":"bounties","title":"Bounty money","section":"Bounties","available":false},
  {"id":"support-a","title":"Alpha volume","section":"Support","available":true}]})";

class ReportsViewTest : public test::ReportsFixture {
protected:
    // Replaces the fixture's store, so a view from an earlier call must be gone before calling
    // this again. The caller's local view is destroyed before the store, which lives as long as
    // the fixture.
    std::unique_ptr<ReportsView> open()
    {
        // A list store of the session signed in now, as the workspace's bundle holds one.
        reports = std::make_unique<ReportsStore>(session->client());
        auto view = std::make_unique<ReportsView>(*reports, router);
        view->resize(250, 600);
        view->show();
        return view;
    }
    // Gives null until a row with that id exists, so wait for the rows before dereferencing the
    // result.
    ReportListRow *row(ReportsView &view, const QString &id)
    {
        return view.findChild<ReportListRow *>("reportRow-" + id);
    }

    std::unique_ptr<ReportsStore> reports;
};

TEST_F(ReportsViewTest, GroupsLockedRowsTitleAndPlan)
{
    service.route("GET", listPath, Reply::data(listed));
    auto view = open();
    EXPECT_TRUE(view->isShowingProgress());
    ASSERT_TRUE(waitUntil([&] { return view->rows().size() == 5; }));
    // Capitals sort before lower case here, which puts "analytics" after "Support".
    EXPECT_EQ(view->groupNames(), (QStringList{"Bounties", "Reports", "Support", "analytics"}));
    QStringList order;
    for (ReportListRow *r : view->rows())
        order.append(r->reportId());
    // The service's order inside a group, whatever the titles.
    EXPECT_EQ(order, (QStringList{"bounties", "volume", "support-b", "support-a", "analytics"}));
    EXPECT_TRUE(row(*view, "bounties")->isLocked());
    EXPECT_FALSE(row(*view, "volume")->isLocked());
    EXPECT_FALSE(router.reportsAreFree());

    // A locked row opens like any other; its title goes to the router. Rows made while the list
    // is shown are laid out on a later turn of the event loop.
    ASSERT_TRUE(waitUntil([&] { return row(*view, "bounties")->height() > 0; }));
    QTest::mouseClick(row(*view, "bounties"), Qt::LeftButton);
    EXPECT_EQ(router.reportId(), "bounties");
    EXPECT_EQ(router.reportTitle(), "Bounty money");
    EXPECT_TRUE(row(*view, "bounties")->isSelected());
    EXPECT_EQ(row(*view, "bounties")->titleText()->font().weight(), QFont::DemiBold);
    // An id missing from the list serves as its own title and leaves no row selected.
    router.setReportId("gone");
    EXPECT_EQ(router.reportTitle(), "gone");
    EXPECT_FALSE(row(*view, "bounties")->isSelected());
    router.setReportId(std::nullopt);
    EXPECT_EQ(router.reportTitle(), "");

    // Keyboard: Down walks the rows, Return opens.
    row(*view, "volume")->setFocus();
    // Volume is the last row of its group, so this step also crosses into the next one.
    QTest::keyClick(row(*view, "volume"), Qt::Key_Down);
    EXPECT_EQ(view->focusWidget(), row(*view, "support-b"));
    QTest::keyClick(row(*view, "support-b"), Qt::Key_Return);
    EXPECT_EQ(router.reportId(), "support-b");

    // The free flag follows every successful load.
    QByteArray free = listed;
    // Only the flag differs between the two bodies, so the waits below watch the router; the row
    // count stays at five throughout.
    free.replace(R"("free":false)", R"("free":true)");
    service.route("GET", listPath, Reply::data(free));
    view->load();
    ASSERT_TRUE(waitUntil([&] { return router.reportsAreFree(); }));
    service.route("GET", listPath, Reply::data(listed));
    view->load();
    ASSERT_TRUE(waitUntil([&] { return !router.reportsAreFree(); }));

    EXPECT_EQ(test::accessibilityFindings(view.get()), QStringList());
    EXPECT_EQ(test::saveScreenshots(*view, "reports-list").size(), 2);
}

TEST_F(ReportsViewTest, AnEmptyListIsAnEmptyList)
{
    service.route("GET", listPath, Reply::data(R"({"access":{"free":false},"reports":[]})"));
    auto view = open();
    // Zero rows would already be true before the reply, so the wait is on the list having a value.
    ASSERT_TRUE(waitUntil([&] { return view->list().has_value(); }));
    EXPECT_TRUE(view->groupNames().isEmpty());
    EXPECT_EQ(view->failure(), nullptr);
    EXPECT_FALSE(view->isShowingProgress());
}

TEST_F(ReportsViewTest, FailedFirstLoadThenTryAgain)
{
    service.enqueueFor(listPath, Reply::error(429, "rate_limited", "Slow down"));
    auto view = open();
    ASSERT_TRUE(waitUntil([&] { return view->failure() != nullptr; }));
    EmptyStateView *failure = view->failure();
    EXPECT_EQ(failure->titleLine()->accessibleName(), "Reports could not load");
    ASSERT_NE(failure->actionButton(), nullptr);
    EXPECT_EQ(failure->actionButton()->text(), "Try again");
    // The service's own message, as the client words it.
    ASSERT_TRUE(view->error().has_value());
    EXPECT_EQ(failure->messageText()->accessibleName(), *view->error());
    EXPECT_EQ(test::saveScreenshots(*view, "reports-list-failed").size(), 2);

    // The failure stays while the new request runs, then the list replaces it.
    service.enqueueFor(listPath, Reply::data(listed).after(300));
    QTest::mouseClick(failure->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", listPath) == 2; }));
    EXPECT_EQ(view->failure(), failure);
    ASSERT_TRUE(waitUntil([&] { return view->rows().size() == 5; }));
    EXPECT_EQ(view->failure(), nullptr);
    EXPECT_FALSE(view->error());

    // A failed reload keeps the list and the plan flag.
    router.setReportsAreFree(true);
    service.enqueueFor(listPath, Reply::error(500, "server_error", "Down"));
    view->load();
    ASSERT_TRUE(waitUntil([&] { return view->error().has_value(); }));
    EXPECT_EQ(view->rows().size(), 5);
    EXPECT_EQ(view->failure(), nullptr);
    EXPECT_TRUE(router.reportsAreFree());
}

TEST_F(ReportsViewTest, AnOverlappedLoadIsDropped)
{
    QByteArray older = listed;
    older.replace("Ticket volume", "Old title");
    // The first request gets the old title after 500 ms and the second is answered at once, so the
    // stale reply would land last.
    service.enqueueFor(listPath, Reply::data(older).after(500));
    service.enqueueFor(listPath, Reply::data(listed));
    auto view = open();
    // Makes sure the first request has taken the delayed reply before the second is sent.
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", listPath) == 1; }));
    view->load();
    ASSERT_TRUE(waitUntil([&] { return view->rows().size() == 5; }));
    // Both bodies give five rows, so the title is compared only after the late reply has had its
    // chance to overwrite it.
    ASSERT_TRUE(requestsSettled());
    router.setReportId("volume");
    EXPECT_EQ(router.reportTitle(), "Ticket volume");
}

} // namespace reports_view_test
} // namespace tolvane
