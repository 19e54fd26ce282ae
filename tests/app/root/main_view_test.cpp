#include "app/root/main_view.h"
#include "app/root/root_view.h"
#include "core/stores/onboarding_store.h"
#include "tests/support/manual_clock.h"
#include "tests/support/root_fixture.h"
#include "tests/support/wait.h"

#include <QtCore/QRegularExpression>
#include <QtNetwork/QNetworkReply>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>

namespace tolvane {
namespace main_view_test {

using test::FakeService;
using Reply = FakeService::Reply;
using namespace std::chrono_literals;

class MainViewTest : public test::RootFixture {
protected:
    // Signed in, the root showing the main view of workspace 7.
    MainView &signedIn(MainView::Options options, bool welcomeSeen = true)
    {
        makeContext(true, welcomeSeen);
        makeRoot(options);
        restore();
        EXPECT_NE(root->mainView(), nullptr);
        return *root->mainView();
    }
};

// A clock moved by hand that notes, for each wait it is asked for, whether every request made by
// then had been answered: a wait that began with a refresh still running would show as false.
class RefreshClock : public test::ManualClock {
public:
    explicit RefreshClock(const QNetworkAccessManager &network) : network_(network) { }

    void after(int milliseconds, QObject *context, std::function<void()> action) override
    {
        const QList<QNetworkReply *> replies
            = network_.findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
        answeredAtEachWait.append(std::all_of(replies.cbegin(), replies.cend(),
            [](const QNetworkReply *reply) { return reply->isFinished(); }));
        ManualClock::after(milliseconds, context, std::move(action));
    }

    QList<bool> answeredAtEachWait;

private:
    const QNetworkAccessManager &network_;
};

// The inbox's first page, a refresh at once, the get-started signals, then a refresh each
// interval after the previous one ended.
TEST_F(MainViewTest, StartsUpInOrderThenRefreshesAfterEachRefreshEnds)
{
    const std::chrono::milliseconds interval = 250ms;
    // Answered late: the refresh takes a while of its own.
    service.route("GET", test::rootChangesPath,
        Reply::data(R"({"cursor":"c2","tickets":[],"more":false,"pendingDrafts":0})").after(50));
    RefreshClock timers(network);
    MainView &main = signedIn({interval, &timers});
    ASSERT_TRUE(test::waitUntil([&] { return timers.pending() == 1; }));
    EXPECT_EQ(count("GET", test::rootChangesPath), 1);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const int before = count("GET", test::rootChangesPath);
        timers.advance(interval.count() - 1);
        ASSERT_TRUE(test::requestsSettled(network));
        EXPECT_EQ(count("GET", test::rootChangesPath), before);
        timers.advance(1);
        ASSERT_TRUE(
            test::waitUntil([&] { return count("GET", test::rootChangesPath) == before + 1; }));
        // The next wait once this refresh ended.
        ASSERT_TRUE(test::waitUntil([&] { return timers.pending() == 1; }));
    }
    // The refresh's own time counts into the period: each wait began once the refresh before it
    // had ended, not when it started.
    EXPECT_EQ(timers.answeredAtEachWait, QList<bool>(3, true));

    QStringList order = sent().filter(QRegularExpression("tickets|changes|pending"));
    order = order.mid(0, 7);
    EXPECT_EQ(order,
        (QStringList{"GET /api/v1/app/tickets", "GET /api/v1/changes",
            "GET /api/v1/app/approvals/pending", "GET /api/v1/changes",
            "GET /api/v1/app/approvals/pending", "GET /api/v1/changes",
            "GET /api/v1/app/approvals/pending"}
                .mid(0, order.size())));
    // The get-started signals were read between the first refresh and the loop.
    EXPECT_TRUE(root->stores()->onboarding().loaded());
    EXPECT_TRUE(main.isRunning());
    EXPECT_TRUE(snapshotWritten());

    // Stopped, the loop asks nothing more, however long it waits.
    main.stop();
    ASSERT_TRUE(test::requestsSettled(network));
    const int before = count("GET", test::rootChangesPath);
    timers.advance(10 * interval.count());
    ASSERT_TRUE(test::requestsSettled(network));
    EXPECT_EQ(count("GET", test::rootChangesPath), before);
}

// The loop runs its course per workspace: a switch ends the old one and starts the sequence over
// with the new workspace's stores.
TEST_F(MainViewTest, ASwitchStartsTheSequenceOverForTheNewWorkspace)
{
    // A loop that never comes round again here: once its start-up is over, the old view sends
    // nothing, so every request after the switch is the new sequence's.
    signedIn({1h});
    ASSERT_TRUE(test::waitUntil([&] { return root->stores()->onboarding().loaded(); }));
    ASSERT_TRUE(test::waitUntil([&] { return count("GET", test::rootPendingPath) >= 1; }));
    const QPointer<MainView> old = root->mainView();
    forget();
    test::await(session().switchWorkspace(8));
    ASSERT_TRUE(test::waitUntil([&] { return count("GET", test::rootChangesPath) >= 1; }));
    EXPECT_TRUE(old.isNull());
    // Every request since the switch was made for workspace 8, and the new sequence began
    // with the inbox's first page.
    const QStringList order = sent().filter(QRegularExpression("tickets|changes"));
    EXPECT_EQ(order.value(0), "GET /api/v1/app/tickets");
    for (const auto &request : service.requests()) {
        if (request.path != test::rootMePath) {
            EXPECT_EQ(request.header("x-workspace"), QByteArray("8")) << request.path.toStdString();
        }
    }
}

// Becoming active refreshes once more, independently of the loop; other states do nothing.
TEST_F(MainViewTest, BecomingActiveRefreshesOnce)
{
    MainView &main = signedIn({1h});
    ASSERT_TRUE(test::waitUntil([&] { return root->stores()->onboarding().loaded(); }));
    ASSERT_TRUE(test::requestsSettled(network));
    forget();
    main.applicationStateChanged(Qt::ApplicationInactive);
    main.applicationStateChanged(Qt::ApplicationHidden);
    ASSERT_TRUE(test::requestsSettled(network));
    EXPECT_TRUE(service.requests().isEmpty());
    main.applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(test::waitUntil([&] { return count("GET", test::rootPendingPath) == 1; }));
    EXPECT_EQ(sent(), (QStringList{"GET /api/v1/changes", "GET /api/v1/app/approvals/pending"}));
}

// The welcome sheet opens each time the main view is shown until it was finished once: in each
// workspace's view, in a workspace where it was closed before, in the window shown again; once
// finished, in no workspace again.
TEST_F(MainViewTest, TheWelcomeSheetOpensEachTimeUntilFinished)
{
    MainView &main = signedIn({1h}, false);
    EXPECT_TRUE(router().showWelcome());
    QDialog *sheet = main.welcomeSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);

    // Closed without finishing: the flag goes back, and the next main view asks again, also the
    // one of the workspace where it was closed.
    sheet->reject();
    EXPECT_FALSE(router().showWelcome());
    test::runQueued();
    EXPECT_EQ(main.welcomeSheet(), nullptr);
    for (const qint64 workspace : {8, 7}) {
        SCOPED_TRACE(workspace);
        test::await(session().switchWorkspace(workspace));
        ASSERT_NE(root->mainView(), nullptr);
        EXPECT_TRUE(router().showWelcome());
        sheet = root->mainView()->welcomeSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->isVisible());
        sheet->reject();
        test::runQueued();
        EXPECT_EQ(root->mainView()->welcomeSheet(), nullptr);
    }

    // The window put away and shown again shows the view again.
    QWidget *window = root->window();
    window->hide();
    window->show();
    EXPECT_TRUE(router().showWelcome());
    sheet = root->mainView()->welcomeSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->reject();
    test::runQueued();

    // Finished: stored in the shared suite, and no view opens it again.
    router().setShowWelcome(true); // from the Help menu
    sheet = root->mainView()->welcomeSheet();
    ASSERT_NE(sheet, nullptr);
    auto *done = sheet->findChild<QAbstractButton *>("sheetDone");
    ASSERT_NE(done, nullptr);
    QTest::mouseClick(done, Qt::LeftButton);
    EXPECT_FALSE(router().showWelcome());
    EXPECT_EQ(context->suite().boolean("onboarding.welcomeSeen"), true);
    test::await(session().switchWorkspace(8));
    ASSERT_NE(root->mainView(), nullptr);
    EXPECT_FALSE(router().showWelcome());
    EXPECT_EQ(root->mainView()->welcomeSheet(), nullptr);
    window->hide();
    window->show();
    EXPECT_FALSE(router().showWelcome());
}

// The new-ticket sheet follows the router's flag both ways.
TEST_F(MainViewTest, TheNewTicketSheetFollowsTheRouter)
{
    MainView &main = signedIn({1h});
    EXPECT_EQ(main.newTicketSheet(), nullptr);
    router().setShowNewTicket(true);
    ASSERT_NE(main.newTicketSheet(), nullptr);
    EXPECT_TRUE(main.newTicketSheet()->isVisible());
    EXPECT_EQ(main.newTicketSheet()->windowModality(), Qt::WindowModal);

    main.newTicketSheet()->reject();
    EXPECT_FALSE(router().showNewTicket());
    EXPECT_EQ(main.newTicketSheet(), nullptr);

    router().setShowNewTicket(true);
    const QPointer<QDialog> sheet = main.newTicketSheet();
    ASSERT_FALSE(sheet.isNull());
    router().setShowNewTicket(false);
    test::runQueued();
    EXPECT_TRUE(sheet.isNull());
}

// The body is a place the split layout takes over.
TEST_F(MainViewTest, TheBodyCanBeReplaced)
{
    MainView &main = signedIn({1h});
    const QPointer<QWidget> placeholder = main.content();
    ASSERT_FALSE(placeholder.isNull());
    EXPECT_EQ(placeholder->objectName(), "mainContent");
    auto *body = new QWidget;
    main.setContent(body);
    EXPECT_EQ(main.content(), body);
    EXPECT_EQ(body->parentWidget(), &main);
    EXPECT_TRUE(placeholder.isNull());
}

} // namespace main_view_test
} // namespace tolvane
