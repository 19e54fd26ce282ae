#include "app/root/main_view.h"
#include "app/root/root_view.h"
#include "tests/support/manual_clock.h"
#include "tests/support/root_fixture.h"
#include "tests/support/wait.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <functional>

namespace tolvane {
namespace root_view_test {

using test::FakeService;
using Reply = FakeService::Reply;

enum class Page { opening, waiting, signIn, main };

const char *pageName(Page page)
{
    switch (page) {
    case Page::opening:
        return "opening";
    case Page::waiting:
        return "waiting";
    case Page::signIn:
        return "sign-in";
    case Page::main:
        return "main";
    }
    return "?";
}

class RootViewTest : public test::RootFixture {
protected:
    Page shown() const
    {
        QWidget *current = root->currentWidget();
        if (current == root->openingPage())
            return Page::opening;
        if (current == root->waitingPage())
            return Page::waiting;
        if (current && current == root->signInScreen())
            return Page::signIn;
        EXPECT_TRUE(current && current == root->mainView()) << "an unknown page is shown";
        return Page::main;
    }

    // Lets the requests made so far be answered, and deferred deletions and queued work run.
    void settle() { EXPECT_TRUE(test::requestsSettled(network)); }

    QPointer<Stores> held; // the bundle before a case's last step
};

// What the root shows and which bundle it holds, through the session's life.
TEST_F(RootViewTest, FollowsTheSession)
{
    struct Case {
        const char *name;
        bool credential;
        std::function<void()> act;
        Page page;
        std::optional<qint64> workspace; // of the bundle; nothing: no bundle
        bool freshBundle;                // another bundle than the one held before `act`
    };
    const Case cases[] = {
        {"restoring", true, [] {}, Page::opening, std::nullopt, false},
        {"signed out: no credential", false, [this] { restore(); }, Page::signIn, std::nullopt,
            false},
        {"signed in", true, [this] { restore(); }, Page::main, 7, true},
        {"switched to another workspace", true,
            [this] {
                restore();
                held = root->stores();
                test::await(session().switchWorkspace(8));
            },
            Page::main, 8, true},
        {"signed out from the main view", true,
            [this] {
                restore();
                held = root->stores();
                test::await(session().signOut());
            },
            Page::signIn, std::nullopt, true},
        {"signed in again", true,
            [this] {
                restore();
                test::await(session().signOut());
                held = root->stores();
                test::await(session().adopt(QStringLiteral("device-token")));
            },
            Page::main, 7, true},
        {"the user record names the same workspace", true,
            [this] {
                restore();
                held = root->stores();
                test::await(session().refreshMe());
            },
            Page::main, 7, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        held = nullptr;
        makeContext(c.credential);
        makeRoot({std::chrono::hours(1)});
        c.act();
        settle();

        EXPECT_EQ(pageName(shown()), pageName(c.page));
        Stores *stores = root->stores();
        EXPECT_EQ(stores ? stores->workspaceId() : std::nullopt, c.workspace);
        EXPECT_EQ(context->stores(), stores);
        if (c.page == Page::main) {
            ASSERT_NE(root->mainView(), nullptr);
            EXPECT_EQ(root->mainView()->stores(), stores);
            EXPECT_EQ(root->mainView()->workspaceId(), c.workspace);
            EXPECT_TRUE(root->mainView()->isVisible());
        }
        if (c.freshBundle) {
            EXPECT_TRUE(held.isNull()) << "the bundle held before ended";
        } else if (held) {
            EXPECT_EQ(held.data(), stores);
        }
        // One main view at most, and none beside the sign-in screen.
        EXPECT_LE(root->findChildren<MainView *>().size(), 1);
        if (c.page != Page::main) {
            EXPECT_EQ(root->mainView(), nullptr);
        }
        if (c.page == Page::opening) {
            auto *label = root->openingPage()->findChild<QLabel *>("progressLabel");
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), "Opening Tolvane");
        }
    }
}

// Signing out while a refresh waits for the service ends the loop: nothing more is asked and
// the snapshot, removed with the cache, is not written back.
TEST_F(RootViewTest, SigningOutDuringARefreshEndsTheLoop)
{
    makeContext();
    service.route("GET", test::rootChangesPath,
        Reply::data(R"({"cursor":"c2","tickets":[],"more":false,"pendingDrafts":0})").after(300));
    test::ManualClock timers;
    makeRoot({std::chrono::milliseconds(100), &timers});
    restore();
    ASSERT_TRUE(test::waitUntil([&] { return count("GET", test::rootChangesPath) == 1; }));
    const QPointer<MainView> main = root->mainView();
    test::await(session().signOut());
    settle();
    timers.advance(800); // what would have been several turns of the loop
    settle();
    EXPECT_EQ(shown(), Page::signIn);
    EXPECT_TRUE(main.isNull());
    EXPECT_EQ(count("GET", test::rootChangesPath), 1);
    EXPECT_EQ(count("GET", test::rootPendingPath), 0);
    EXPECT_FALSE(snapshotWritten());
}

// The service refuses the credential on a refresh (the device was signed out elsewhere): the
// device signs out here and the credential leaves the keyring; the sign-in screen takes the main
// window's place, where the inbox would have offered a Retry that cannot help.
TEST_F(RootViewTest, ACredentialRefusedOnARefreshEndsTheSessionWithWords)
{
    makeContext();
    service.route("GET", test::rootChangesPath,
        Reply::error(401, "unauthorized", "This device was signed out."));
    makeRoot({std::chrono::hours(1)});
    restore();
    ASSERT_TRUE(test::waitUntil([&] { return shown() == Page::signIn; }));
    settle();
    EXPECT_EQ(tokens->value(), std::nullopt);
    EXPECT_EQ(root->mainView(), nullptr);
    EXPECT_TRUE(session().endedByService()); // the sign-in screen's words (its own tests)
    EXPECT_EQ(count("DELETE", "/api/v1/devices/me"), 0);
}

// A switch asked for through the router: carried out when it names another workspace, and the
// request cleared whatever became of it.
TEST_F(RootViewTest, CarriesOutPendingWorkspaceSwitches)
{
    struct Case {
        const char *name;
        std::optional<qint64> requested;
        qint64 workspace; // current afterwards
        bool switched;    // a new bundle and a reload of the user
    };
    const Case cases[] = {
        {"another workspace of the member", 8, 8, true},
        {"the current workspace", 7, 7, false},
        {"a workspace the member does not belong to", 99, 7, false},
        {"none", std::nullopt, 7, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        makeContext();
        makeRoot({std::chrono::hours(1)});
        restore();
        settle();
        const QPointer<Stores> before = root->stores();
        forget();
        int changes = 0;
        QObject guard;
        QObject::connect(
            &router(), &AppRouter::pendingWorkspaceChanged, &guard, [&] { ++changes; });

        router().setPendingWorkspace(c.requested);
        ASSERT_TRUE(test::waitUntil([&] { return !router().pendingWorkspace(); }));
        settle();

        EXPECT_EQ(session().workspace()->id, c.workspace);
        EXPECT_EQ(root->stores()->workspaceId(), c.workspace);
        EXPECT_EQ(before.isNull(), c.switched);
        EXPECT_EQ(count("GET", test::rootMePath), c.switched ? 1 : 0);
        EXPECT_EQ(router().pendingWorkspace(), std::nullopt);
        // Set and cleared: two changes; nothing set: none.
        EXPECT_EQ(changes, c.requested ? 2 : 0);
    }
}

} // namespace root_view_test
} // namespace tolvane
