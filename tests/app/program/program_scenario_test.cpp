// The whole program's screens through a session's life: workspace switches from the picker and
// through an opened route, every section visited, sign-out and sign-in, and each switch made
// while a reply of every store is still on its way. The test build runs under the sanitizers,
// so a screen that outlives its workspace's stores, or a late reply written into a dead store,
// ends the test.

#include "app/chrome/brand_mark.h"
#include "app/chrome/sidebar.h"
#include "app/chrome/split_layout.h"
#include "app/design/confirm_dialog.h"
#include "app/design/launch.h"
#include "app/program/program_screens.h"
#include "app/root/main_view.h"
#include "app/thread/thread_view.h"
#include "core/services/routes.h"
#include "core/stores/approvals_store.h"
#include "core/stores/board_store.h"
#include "core/stores/inbox_store.h"
#include "core/stores/knowledge_store.h"
#include "core/stores/onboarding_store.h"
#include "core/stores/stores.h"
#include "core/stores/thread_store.h"
#include "tests/support/await.h"
#include "tests/support/root_fixture.h"
#include "tests/support/wait.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkReply>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace tolvane {
namespace program_scenario_test {

using Reply = test::FakeService::Reply;

// From the loads asked of every store until the switch or sign-out that follows them has drained,
// every answer of the service comes this late, so that step happens while the replies the
// screens asked for are still on their way. Between those steps answers come at once: what is
// checked there is what arrived, and waiting on it would only stretch the test.
constexpr int replyDelayMs = 800;

const QString ticketListPath = QStringLiteral("/api/v1/app/tickets");
const QString changesPath = QStringLiteral("/api/v1/changes");
const QString pendingPath = QStringLiteral("/api/v1/app/approvals/pending");
const QString threadPath = QStringLiteral("/api/v1/app/tickets/1");
const QString bountiesPath = QStringLiteral("/api/v1/app/bounties");
const QString categoriesPath = QStringLiteral("/api/v1/app/kb/categories");
const QString installPath = QStringLiteral("/api/v1/app/install");
const QString signalsPath = QStringLiteral("/api/v1/app/signals");

QString workspaceName(qint64 workspace)
{
    return workspace == 7 ? QStringLiteral("Seven") : QStringLiteral("Eight");
}

QByteArray compact(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// Ticket 1 and its pending draft exist in both workspaces, each with texts naming its own, so a
// reply that lands in the other workspace's screens shows.
QJsonObject scenarioTicket(qint64 workspace)
{
    return QJsonObject{{"id", 1}, {"subject", "Printer of " + workspaceName(workspace)},
        {"status", "active"}, {"priority", "high"}, {"source", "email"},
        {"customer", QJsonObject{{"name", "Customer"}, {"email", "c@example.com"}}}};
}

QJsonObject scenarioDraft(qint64 workspace)
{
    return QJsonObject{{"id", 40 + workspace}, {"type", "ai_draft"},
        {"body", "Draft of " + workspaceName(workspace)}, {"draftStatus", "draft"},
        {"createdAt", "2024-05-01T10:05:00Z"}, {"ticketId", 1},
        {"ticketSubject", "Printer of " + workspaceName(workspace)}};
}

// What each store asks for, by the request that shows it is on its way.
struct StoreCall {
    const char *store;
    QString path;
};

const QList<StoreCall> &storeCalls()
{
    static const QList<StoreCall> calls{
        {"inbox", ticketListPath},
        {"approvals", pendingPath},
        {"thread", threadPath},
        {"bounty", bountiesPath},
        {"knowledge", categoriesPath},
        {"onboarding", installPath},
        {"board", signalsPath},
    };
    return calls;
}

class ProgramScenarioTest : public test::RootFixture {
protected:
    ProgramScenarioTest()
    {
        // No standing routes: every answer below comes from the handler, late.
        service.clear();
        service.setHandler(
            [this](const test::FakeService::Request &request) { return answer(request); });
    }

    std::optional<Reply> answer(const test::FakeService::Request &request)
    {
        const qint64 workspace = request.header("x-workspace").value_or("0").toLongLong();
        const auto late = [this](const Reply &reply) {
            return repliesLate ? reply.after(replyDelayMs) : reply;
        };
        if (request.path == test::rootMePath)
            return late(Reply::data(test::fakeMember));
        if (request.method == "DELETE" && request.path == "/api/v1/devices/me")
            return late(Reply::data(R"({"ok":true})"));
        if (request.path == ticketListPath) {
            // No ticket is spam; every other list holds ticket 1.
            const bool spam = QUrlQuery(QString::fromUtf8(request.query))
                                  .queryItemValue(QStringLiteral("status"))
                == QLatin1String("spam");
            const QJsonArray tickets = spam ? QJsonArray() : QJsonArray{scenarioTicket(workspace)};
            return late(Reply::json(compact(QJsonObject{{"data", tickets}, {"page", 1},
                {"totalPages", 1}, {"totalDocs", tickets.size()}})));
        }
        if (request.path == changesPath)
            return late(
                Reply::data(R"({"cursor":"c2","tickets":[],"more":false,"pendingDrafts":1})"));
        if (request.path == pendingPath)
            return late(Reply::data(compact(QJsonArray{scenarioDraft(workspace)})));
        if (request.path == threadPath)
            return late(Reply::data(compact(QJsonObject{{"ticket", scenarioTicket(workspace)},
                {"timeline",
                    QJsonArray{QJsonObject{{"id", 10}, {"type", "customer_message"},
                        {"body", "It jams"}, {"createdAt", "2024-05-01T10:00:00Z"}}}},
                {"pendingDrafts", QJsonArray{scenarioDraft(workspace)}}})));
        // Everything else fails, just as late: the stores keep the failure as their error.
        return late(Reply::error(404, "not_found", "Not here"));
    }

    bool repliesLate = true;

    // Signed in to workspace 7 with the program's screens. The refresh loop waits long: what is
    // asked below is what the steps ask for.
    void start()
    {
        makeContext();
        context->setScreens(programScreens());
        makeRoot({std::chrono::hours(1)});
        restore();
        ASSERT_TRUE(waitForMain(7));
    }

    bool waitForMain(qint64 workspace)
    {
        return test::waitUntil(
            [&] {
                MainView *main = root->mainView();
                return main && main->isVisible() && main->stores()
                    && main->stores()->workspaceId() == workspace && session().workspace()
                    && session().workspace()->id == workspace;
            },
            10000);
    }

    SplitLayout *split() const
    {
        MainView *main = root->mainView();
        return main && main->content() ? main->content()->findChild<SplitLayout *>() : nullptr;
    }

    TicketThreadView *threadView() const
    {
        SplitLayout *layout = split();
        return layout ? qobject_cast<TicketThreadView *>(layout->detailScreen()) : nullptr;
    }

    // The inbox with ticket 1's conversation open, and a load of every store of the bundle
    // started, so that each has a request out when the next step comes.
    void askEveryStore()
    {
        repliesLate = true;
        router().setSection(Section::inbox);
        // Opened again: a fresh conversation asks for its thread and its bounty.
        router().setTicketId(std::nullopt);
        router().setTicketId(1);
        Stores *stores = root->stores();
        ASSERT_NE(stores, nullptr);
        tl::launch(root.get())(stores->inbox().load(true), "scenario inbox load");
        tl::launch(root.get())(stores->approvals().load(), "scenario approvals load");
        tl::launch(root.get())(stores->knowledge().load(), "scenario knowledge load");
        tl::launch(root.get())(stores->onboarding().load(false, false), "scenario onboarding load");
        tl::launch(root.get())(
            stores->grow().refresh(GrowStore::Key::signalsView), "scenario board load");
    }

    // The paths of the requests whose replies have not come yet, sent or still queued in the
    // network manager (it sends a few at a time): each reply is its manager's child until read.
    QStringList waitingPaths() const
    {
        QStringList paths;
        for (const QNetworkReply *reply : network.findChildren<QNetworkReply *>()) {
            if (!reply->isFinished())
                paths.append(reply->request().url().path());
        }
        return paths;
    }

    // Waits until every store has a request whose reply has not come yet.
    void expectEveryStoreWaiting()
    {
        const auto missing = [&] {
            const QStringList waiting = waitingPaths();
            QStringList stores;
            for (const StoreCall &call : storeCalls()) {
                if (!waiting.contains(call.path))
                    stores.append(QString::fromLatin1(call.store));
            }
            return stores;
        };
        const bool all = test::waitUntil([&] { return missing().isEmpty(); }, replyDelayMs / 2);
        EXPECT_TRUE(all) << "no reply on its way for: " << missing().join(u", ").toStdString();
    }

    // Lets every reply still on its way arrive; what is asked from here on is answered at once.
    void drain()
    {
        repliesLate = false;
        EXPECT_TRUE(test::waitUntil([&] { return waitingPaths().isEmpty(); }, 30000))
            << waitingPaths().join(u' ').toStdString();
        test::runQueued();
    }

    // The window shows `workspace` and nothing of the other one.
    void expectShows(qint64 workspace)
    {
        ASSERT_TRUE(waitForMain(workspace));
        EXPECT_EQ(root->findChildren<MainView *>().size(), 1) << "a main view outlived its stores";
        EXPECT_EQ(context->stores(), root->stores());
        SplitLayout *layout = split();
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->sidebar()->picker()->line()->name(), workspaceName(workspace));
        const QString subject = "Printer of " + workspaceName(workspace);
        Stores *stores = root->stores();
        ASSERT_TRUE(test::waitUntil([&] { return !stores->inbox().tickets().isEmpty(); }, 5000));
        for (const Ticket &ticket : stores->inbox().tickets())
            EXPECT_EQ(ticket.subject, subject);
        ASSERT_TRUE(test::waitUntil([&] { return !stores->approvals().drafts().isEmpty(); }, 5000));
        for (const PendingDraft &draft : stores->approvals().drafts())
            EXPECT_EQ(draft.body, "Draft of " + workspaceName(workspace));
        if (TicketThreadView *thread = threadView(); thread && thread->store()) {
            ASSERT_TRUE(
                test::waitUntil([&] { return thread->store()->thread().has_value(); }, 5000));
            EXPECT_EQ(thread->store()->thread()->ticket.subject, subject);
        }
    }

    enum class Input { mouse, keyboard };

    // Opens the sidebar's picker and chooses `workspace` in its list.
    void pickWorkspace(qint64 workspace, Input input)
    {
        SplitLayout *layout = split();
        ASSERT_NE(layout, nullptr);
        WorkspacePicker *picker = layout->sidebar()->picker();
        if (input == Input::mouse)
            QTest::mouseClick(picker, Qt::LeftButton);
        else
            QTest::keyClick(picker, Qt::Key_Space);
        ASSERT_TRUE(picker->isChoosing());
        auto *row = picker->list()->findChild<QAbstractButton *>(
            QStringLiteral("workspaceRow-%1").arg(workspace));
        ASSERT_NE(row, nullptr);
        if (input == Input::mouse)
            QTest::mouseClick(row, Qt::LeftButton);
        else
            QTest::keyClick(row, Qt::Key_Space);
    }

    // Every section, chosen in the sidebar as a user would, with the bundle's loads running.
    void visitEverySection()
    {
        QList<Section> sections = Sidebar::workSections();
        sections += Sidebar::boardSections();
        sections.append(Section::settings);
        for (const Section section : sections) {
            SCOPED_TRACE(rawValue(section).toStdString());
            SplitLayout *layout = split();
            ASSERT_NE(layout, nullptr);
            QTest::mouseClick(layout->sidebar()->row(section), Qt::LeftButton);
            ASSERT_EQ(router().section(), section);
            ASSERT_NE(layout->detailScreen(), nullptr);
            ASSERT_TRUE(test::requestsSettled(network));
        }
        router().setSection(Section::approvals);
        ASSERT_TRUE(test::waitUntil(
            [&] {
                return split()->listScreen() && split()->detailScreen()
                    && !root->stores()->approvals().drafts().isEmpty();
            },
            5000));
        router().setSection(Section::inbox);
    }

    void signOutFromTheSidebar()
    {
        SplitLayout *layout = split();
        ASSERT_NE(layout, nullptr);
        Sidebar *sidebar = layout->sidebar();
        QTest::mouseClick(sidebar->signOutButton(), Qt::LeftButton);
        TLConfirmDialog *dialog = sidebar->signOutDialog();
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->findChild<QPushButton *>("confirmSignOut"), Qt::LeftButton);
    }
};

TEST_F(ProgramScenarioTest, SwitchesAndSignOutWithRepliesOnTheirWay)
{
    start();
    if (HasFatalFailure())
        return;

    // From the picker in the sidebar.
    askEveryStore();
    expectEveryStoreWaiting();
    const QPointer<MainView> seven = root->mainView();
    pickWorkspace(8, Input::mouse);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitForMain(8));
    EXPECT_TRUE(seven.isNull()) << "the old main view outlived its workspace";
    drain();
    expectShows(8);

    // Through a route naming the other workspace, as a clicked notification opens it, and a
    // link of the application's scheme opened while that switch is under way.
    askEveryStore();
    expectEveryStoreWaiting();
    const auto route = NotificationRouter::route(
        QVariantMap{{"kind", "customerReplied"}, {"ticketId", 1}, {"workspaceId", 7}});
    ASSERT_TRUE(route.has_value());
    router().open(*route);
    context->openURL(QStringLiteral("tolvane://ticket/1"));
    ASSERT_TRUE(waitForMain(7));
    drain();
    expectShows(7);
    ASSERT_NE(threadView(), nullptr) << "the link's ticket is open in the new workspace";

    visitEverySection();
    if (HasFatalFailure())
        return;
    drain();
    expectShows(7);

    // Sign-out, confirmed in the sidebar; no main view comes up on the way to the sign-in
    // screen.
    askEveryStore();
    expectEveryStoreWaiting();
    int mainViewsShown = 0;
    const auto counting = QObject::connect(root.get(), &QStackedWidget::currentChanged,
        [&] { mainViewsShown += qobject_cast<MainView *>(root->currentWidget()) != nullptr; });
    signOutFromTheSidebar();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(test::waitUntil(
        [&] { return root->signInScreen() && root->currentWidget() == root->signInScreen(); },
        10000));
    QObject::disconnect(counting);
    EXPECT_EQ(mainViewsShown, 0);
    EXPECT_EQ(root->mainView(), nullptr);
    EXPECT_EQ(root->stores(), nullptr);
    EXPECT_EQ(context->stores(), nullptr);
    EXPECT_TRUE(root->findChildren<MainView *>().isEmpty());
    drain();
    EXPECT_EQ(session().state(), Session::State::signedOut);

    // Signed in again: the service's current workspace, 7.
    const auto signedIn = test::await(session().adopt(QStringLiteral("device-token")));
    ASSERT_TRUE(signedIn.ok())
        << (signedIn.error ? signedIn.error->message() : signedIn.unexpected).toStdString();
    ASSERT_TRUE(waitForMain(7));
    drain();
    expectShows(7);

    // And switched once more from the picker, by keyboard.
    askEveryStore();
    expectEveryStoreWaiting();
    pickWorkspace(8, Input::keyboard);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitForMain(8));
    drain();
    expectShows(8);
}

} // namespace program_scenario_test
} // namespace tolvane
