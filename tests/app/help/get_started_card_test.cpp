/*
 * Runs the onboarding checklist card against a fake HTTP service and checks its steps, summary,
 * progress, buttons and layout. The fixture signs in, creates one OnboardingStore and sets the
 * service's replies through answer(); open() then puts a card over that store, with hooks in place
 * of the desktop's permission, settings program and time zone. Facts from the service reach the
 * card through the store, so a test that changes them calls answer() first and has the store load
 * again afterwards. The permission takes another path: from the hooks, or, in the derived fixture,
 * from a D-Bus server through a running AppDelegate.
 */
#include "app/help/get_started_card.h"

#include "app/design/appearance.h"
#include "app/design/desktop_open.h"
#include "app/design/metrics.h"
#include "app/design/popover.h"
#include "app/design/scroll.h"
#include "app/design/text_size.h"
#include "app/design/text_size_root.h"
#include "app/shell/app_router.h"
#include "app/shell/notification_settings.h"
#include "client/admin/domains.h"
#include "client/admin/site.h"
#include "client/json/record.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/fake_notification_server.h"
#include "tests/support/fit_check.h"
#include "tests/support/screenshot.h"
#include "tests/support/session_fixture.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {
namespace get_started_card_test {

using test::FakeService;
using test::waitUntil;
using Reply = FakeService::Reply;
using ID = OnboardingStepID;

// The settings program's answer, at once.
QCoro::Task<bool> settingsAnswer(bool started)
{
    // The co_return makes this a coroutine, so a plain bool can serve as the awaitable answer the
    // openSettings hook has to return. The argument is copied into the coroutine's frame and does
    // not depend on the caller's variable.
    co_return started;
}

// The workspace's first steps as the service tells them: every fact known, nothing done unless
// told otherwise.
class GetStartedCardTest : public test::SignedInFixture {
protected:
    void SetUp() override
    {
        // Set by a static call, so it outlives this fixture object; TearDown() switches it back.
        TLAppearance::setReduceMotion(true);
        // Signing in has to come first, because the store below is built from the session's
        // client.
        signIn();
        // The lambda fixes the local time zone, so the tests do not depend on the machine's own.
        // It differs from the "UTC" that answer() reports by default, which is why the time zone
        // step starts open.
        store = std::make_unique<OnboardingStore>(
            session->client(), nullptr, [] { return QStringLiteral("Europe/Berlin"); });
        answer();
    }
    void TearDown() override
    {
        // The card was built on *store, so it has to go before the store does.
        card.reset();
        store.reset();
        TLAppearance::setReduceMotion(false);
    }

    // Channel, articles, approvals, time zone and team as told; notifications come from the card.
    void answer(bool channel = false, int published = 0, bool approved = false,
        const char *zone = "UTC", int team = 1)
    {
        // Only `verified` varies; the other fields keep their defaults. Encoding the client's own
        // type keeps the reply in the shape the client reads.
        InboxForwardingState forwarding;
        forwarding.verified = channel;
        service.route(
            "GET", "/api/v1/app/inbox-forwarding", Reply::data(json::encodeBytes(forwarding)));
        service.route(
            "GET", "/api/v1/app/install", Reply::data(json::encodeBytes(InstallConfig())));
        service.route("GET", "/api/v1/app/integrations", Reply::data("{}"));
        // Builds the array by hand, with a comma before every element but the first: published = 2
        // gives ids 1 and 2, and published = 0 gives "[]".
        QByteArray articles = "[";
        for (int i = 0; i < published; ++i)
            articles += (i ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i + 1)
                + R"(,"title":"A","status":"published"})";
        service.route("GET", "/api/v1/app/kb/articles", Reply::data(articles + "]"));
        // Only the milestone list depends on `approved`: it holds the achieved "first_approval" or
        // stays empty. The level and slot numbers are the same in both cases.
        service.route("GET", "/api/v1/app/crew",
            Reply::data(QByteArray(R"({"level":1,"xp":0,"xpToNext":10,"slots":{"used":1,"total":2,)"
                                   R"("planLimit":3},"members":[],"milestones":[)")
                + (approved ? R"({"id":"first_approval","title":"x","achieved":true})" : "")
                + "]}"));
        // The zone is pasted between quotes without escaping, so it has to be a plain zone name.
        service.route("GET", "/api/v1/app/reports",
            Reply::data(
                QByteArray(R"({"access":{"free":true},"reports":[],"timezone":")") + zone + "\"}"));
        // One member, the default, leaves the teammate step open.
        QByteArray members = "[";
        for (int i = 0; i < team; ++i)
            members += (i ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i + 1)
                + R"(,"name":"M","email":"m@x.test","role":"agent"})";
        service.route("GET", "/api/v1/app/team", Reply::data(members + "]"));
    }

    // A card whose permission reads answer `status`, shown and loaded.
    GetStartedCard *open(std::function<NotificationStatus()> status = [] {
        // An Authorization that is present and false is a known "no". An empty NotificationStatus,
        // as the unanswered test returns, is a different case and takes a different path through
        // the step.
        return NotificationStatus{DesktopNotifications::Authorization{false, std::nullopt}};
    })
    {
        ChecklistHooks hooks;
        // status() is called when the coroutine runs, so every read sees the current value of
        // whatever the test's function looks at. The coroutine reaches its capture through the
        // closure, so the hook has to stay alive while a read is running.
        hooks.status = [status]() -> QCoro::Task<NotificationStatus> { co_return status(); };
        hooks.requestPermission = [this] { ++permissionRequests; };
        hooks.openSettings = [this] {
            ++settingsOpened;
            // settingsProgram is read at the time of the click, so a test can change it between
            // two clicks on the same card.
            return settingsAnswer(settingsProgram);
        };
        hooks.localTimezone = [] { return QStringLiteral("Europe/Berlin"); };
        // Three polls, 10 ms apart, keep an unanswered request short.
        // AnUnansweredPermissionLeavesTheStepOpen counts on exactly this number.
        hooks.pollCount = 3;
        hooks.pollInterval = std::chrono::milliseconds(10);
        // The assignment builds the new card before it destroys an earlier one. A test that must
        // not have both at once resets `card` first.
        card = std::make_unique<GetStartedCard>(*session, router, *store, defaults, hooks);
        card->resize(620, 700);
        card->show();
        waitUntil([&] { return store->loaded(); });
        return card.get();
    }

    // Each step's id in the card's order, with "+" after the done ones: "timezone" while open,
    // "timezone+" when done. contains() compares whole entries, so the two never match each other.
    QStringList listed() const
    {
        QStringList ids;
        for (const OnboardingStep &step : card->steps())
            ids.append(rawValue(step.id) + (step.done ? "+" : ""));
        return ids;
    }
    // Looks the row up by object name and gives null when there is none, which is how a test sees
    // that a skipped step has left the card.
    QWidget *row(ID id) const { return card->findChild<QWidget *>("step-" + rawValue(id)); }
    QAbstractButton *button(ID id, const char *name) const
    {
        return card->stepButton(id, QString::fromLatin1(name));
    }

    // Members are destroyed in reverse order, so the temporary home outlasts the card, the store
    // and the router below.
    test::TempHome home_;
    AppRouter router;
    std::unique_ptr<OnboardingStore> store;
    std::unique_ptr<GetStartedCard> card;
    int permissionRequests = 0;
    // Google Test makes a new fixture object for each test, so both counters start at zero; within
    // one test they add up over all its cards.
    int settingsOpened = 0;
    bool settingsProgram = true; // whether the desktop has a notification settings program
};

TEST_F(GetStartedCardTest, CountsAndTheBarFollowTheListedSteps)
{
    open();
    EXPECT_EQ(listed(),
        (QStringList{"channel", "articles", "approve", "timezone", "teammate", "notifications"}));
    EXPECT_EQ(card->summary(), "0 of 6 done. A few minutes and the AI can start answering.");
    EXPECT_EQ(card->progress(), 0);
    // "Skip" only on the teammate and notification steps.
    for (const ID id : allOnboardingSteps())
        EXPECT_EQ(button(id, "skipStep") != nullptr, id == ID::Teammate || id == ID::Notifications)
            << rawValue(id).toStdString();

    // One step done, then the teammate step skipped: 1 of 6, then 1 of 5.
    answer(true);
    // Waits for the reload to finish, so the summary below is worked out from the new replies.
    test::await(store->load(false, true));
    EXPECT_EQ(card->summary(), "1 of 6 done. A few minutes and the AI can start answering.");
    QTest::mouseClick(button(ID::Teammate, "skipStep"), Qt::LeftButton);
    EXPECT_EQ(card->summary(), "1 of 5 done. A few minutes and the AI can start answering.");
    // Skipping takes the step out of the total and does not count it as done: 1 / 5 = 0.2.
    EXPECT_DOUBLE_EQ(card->progress(), 0.2);
    EXPECT_EQ(row(ID::Teammate), nullptr);
    // A second memory object over the same defaults finds the skip, so the click stored it there
    // and not only in the card.
    EXPECT_EQ(OnboardingMemory(defaults, 7).skipped(), QSet<ID>{ID::Teammate});

    // Everything done: all set and a full bar; done steps show no button and no detail.
    answer(true, 5, true, "Europe/Berlin", 2);
    // The permission is handed to load() and not read from the service, so this call can complete
    // the notification step although the hook still answers "no".
    test::await(store->load(true, false));
    EXPECT_EQ(card->summary(), "You are all set. Tolvane is ready to work.");
    EXPECT_EQ(card->progress(), 1);
    EXPECT_EQ(button(ID::Channel, "stepAction"), nullptr);
    EXPECT_EQ(row(ID::Channel)->findChild<QLabel *>("stepDetail"), nullptr);
    EXPECT_TRUE(row(ID::Channel)->findChild<QLabel *>("stepTitle")->font().strikeOut());
}

TEST_F(GetStartedCardTest, StepButtonsGoWhereTheStepIsDone)
{
    open();
    struct Case {
        ID id;
        Section section;
        std::optional<SettingsPage> page;
    } cases[] = {
        {ID::Channel, Section::settings, SettingsPage::email},
        {ID::Articles, Section::knowledge, std::nullopt},
        {ID::Approve, Section::approvals, std::nullopt},
        {ID::Teammate, Section::settings, SettingsPage::team},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(rawValue(c.id).toStdString());
        // Every case starts from the same router state, so a target left by the case before cannot
        // decide the result. The page "email" set by the channel step, for example, would
        // otherwise still be there when the articles step expects no page.
        router.setSection(Section::inbox);
        router.setSettingsPage(std::nullopt);
        router.setPendingWorkspace(8);
        QTest::mouseClick(button(c.id, "stepAction"), Qt::LeftButton);
        EXPECT_EQ(router.section(), c.section);
        EXPECT_EQ(router.settingsPage(), c.page);
        // Only the approvals step is checked for clearing the pending workspace; the table says
        // nothing about it for the others.
        if (c.id == ID::Approve) {
            EXPECT_EQ(router.pendingWorkspace(), std::nullopt);
        }
    }
}

TEST_F(GetStartedCardTest, TheTimeZoneStepWorksAloneAndEndsDone)
{
    open();
    EXPECT_EQ(button(ID::Timezone, "stepAction")->text(), "Use Europe/Berlin");
    // The reply is held back for 200 ms, which leaves time to look at the card while the step is
    // still working.
    service.route(
        "PATCH", "/api/v1/app/reports/timezone", Reply::data(R"({"ok":true})").after(200));
    QTest::mouseClick(button(ID::Timezone, "stepAction"), Qt::LeftButton);
    // The click is delivered synchronously, so the working state is already set when mouseClick()
    // returns.
    EXPECT_EQ(card->working(), ID::Timezone);
    EXPECT_EQ(button(ID::Timezone, "stepAction")->text(), QString::fromUtf8("Working\u2026"));
    // While one step works, another step's action is disabled but skipping stays possible.
    EXPECT_FALSE(button(ID::Channel, "stepAction")->isEnabled());
    EXPECT_TRUE(button(ID::Teammate, "skipStep")->isEnabled());
    // The new zone has to be in place before the delayed reply arrives, because the card reads the
    // reports again after it.
    answer(false, 0, false, "Europe/Berlin");
    ASSERT_TRUE(waitUntil([&] { return !card->working(); }));
    EXPECT_TRUE(listed().contains("timezone+"));
    // The last request is that second read, so "done" rests on the zone the service reports and
    // not on the PATCH reply alone.
    EXPECT_EQ(service.last().path, "/api/v1/app/reports");
    EXPECT_TRUE(button(ID::Channel, "stepAction")->isEnabled());
}

// Without a workspace there is no memory: "Hide" and "Skip" store nothing.
TEST_F(GetStartedCardTest, WithoutAWorkspaceNothingIsRemembered)
{
    open();
    // Awaited, so the workspace is already gone when the two calls below run.
    test::await(session->signOut());
    card->skip(ID::Teammate);
    card->hideChecklist();
    // The key is the one under which the first test finds its stored skip, so an empty memory here
    // means that nothing was written.
    EXPECT_TRUE(OnboardingMemory(defaults, 7).skipped().isEmpty());
    EXPECT_FALSE(OnboardingMemory(defaults, 7).hidden());
}

// A permission nobody answers: the step asks, reads a few times, and stays open.
TEST_F(GetStartedCardTest, AnUnansweredPermissionLeavesTheStepOpen)
{
    int reads = 0;
    open([&reads] {
        ++reads;
        return NotificationStatus{};
    });
    // Loading the card reads the permission too. Taking the count here lets the check below cover
    // only the reads the click caused.
    const int afterLoad = reads;
    QTest::mouseClick(button(ID::Notifications, "stepAction"), Qt::LeftButton);
    EXPECT_EQ(card->working(), ID::Notifications);
    EXPECT_EQ(button(ID::Notifications, "stepAction")->text(), QString::fromUtf8("Working\u2026"));
    ASSERT_TRUE(waitUntil([&] { return !card->working(); }));
    EXPECT_EQ(reads - afterLoad, 1 + 3 + 1); // the first read, three polls, the last read
    EXPECT_EQ(permissionRequests, 0);        // no running delegate to ask
    // The settings program is the way out of a blocked permission. This one is merely unanswered,
    // so the step polls instead.
    EXPECT_EQ(settingsOpened, 0);
    EXPECT_FALSE(listed().contains("notifications+"));
}

// Adds the need for a real session bus to the fixture; everything else is inherited.
class NotificationStepTest : public GetStartedCardTest {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from here, so the base setup and the test body do not run. TearDown()
        // still does, and resetting the empty pointers has no effect.
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus: notifications need D-Bus (scripts/test starts one)";
        GetStartedCardTest::SetUp();
    }
};

// The notification step with a notification server on the bus and without one, through the
// running delegate as the program asks.
TEST_F(NotificationStepTest, FollowsWhetherANotificationServerAnswers)
{
    test::FakeNotificationServer server;
    ASSERT_TRUE(server.start());
    struct Case {
        const char *name;
        QString service;
        bool done;
        QString action;
    } cases[] = {
        {"a server answers", server.name(), true, QString()},
        {"no server", QStringLiteral("app.tolvane.test.Nobody"), false,
            QStringLiteral("Open notification settings")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DesktopNotifications notifications(QDBusConnection::sessionBus(), c.service);
        AppDelegate delegate(notifications);
        // `status` and `requestPermission` stay unset, so the card goes through the delegate
        // created above.
        ChecklistHooks hooks;
        hooks.openSettings = [this] {
            ++settingsOpened;
            return settingsAnswer(settingsProgram);
        };
        hooks.localTimezone = [] { return QStringLiteral("Europe/Berlin"); };
        hooks.pollInterval = std::chrono::milliseconds(10);
        card = std::make_unique<GetStartedCard>(*session, router, *store, defaults, hooks);
        card->show();
        // loaded() alone would not do: in the second round the store is still loaded from the
        // first, with notificationsOn true. Waiting for this case's own facts makes sure that the
        // new card's read has arrived.
        ASSERT_TRUE(waitUntil([&] {
            return store->loaded() && store->facts().notificationsOn == c.done
                && store->facts().notificationsBlocked == !c.done;
        }));
        EXPECT_EQ(listed().contains("notifications+"), c.done);
        if (!c.done) {
            EXPECT_EQ(button(ID::Notifications, "stepAction")->text(), c.action);
            QTest::mouseClick(button(ID::Notifications, "stepAction"), Qt::LeftButton);
            // The case with a server clicks nothing, so the first click of the second case brings
            // the count to exactly 1.
            ASSERT_TRUE(waitUntil([&] { return settingsOpened == 1; }));
            EXPECT_EQ(card->working(), std::nullopt); // never "Working…"
            EXPECT_EQ(TLDesktop::notice(button(ID::Notifications, "stepAction")), nullptr);
            // No settings program for this desktop's notifications: said at the button.
            settingsProgram = false;
            QTest::mouseClick(button(ID::Notifications, "stepAction"), Qt::LeftButton);
            ASSERT_TRUE(waitUntil(
                [&] { return TLDesktop::notice(button(ID::Notifications, "stepAction")); }));
            EXPECT_EQ(TLDesktop::notice(button(ID::Notifications, "stepAction"))
                          ->findChild<QLabel *>("linkNotOpenedText")
                          ->text(),
                noNotificationSettingsText());
            settingsProgram = true;
        }
        // The card is a fixture member and would outlive the delegate and the notifications
        // object, which end with this round of the loop, so it is dropped first.
        card.reset();
    }
}

// The application coming back to the front reads the permission again while the card is shown.
TEST_F(GetStartedCardTest, BecomingActiveReadsThePermissionAgain)
{
    bool allowed = false;
    open([&allowed] {
        return NotificationStatus{DesktopNotifications::Authorization{allowed, std::nullopt}};
    });
    EXPECT_FALSE(listed().contains("notifications+"));
    allowed = true;
    // Emitting the signal by hand stands in for a real change of focus. The test never calls
    // load(), so the step can only turn done through the card's own read.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(waitUntil([&] { return listed().contains("notifications+"); }));
}

TEST_F(GetStartedCardTest, Screenshots)
{
    answer(true, 2);
    open();
    test::runQueued();
    // The width is fixed and the card is asked for the height it needs there. The queued work
    // before it lets the layout settle first, and the one after it lets the new size take effect.
    card->resize(620, card->heightForWidth(620));
    test::runQueued();
    test::saveScreenshots(*card, "checklist-card");
    const QStringList findings = test::accessibilityFindings(card.get());
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();

    // At the largest text, as wide as the inbox's detail is in the smallest window then.
    card.reset();
    // The size is written to the defaults before the card is made, so the card is built at it. The
    // line at the end removes the entry again for the tests that follow.
    TextSize::defaults().setText(QLatin1String(TextSize::defaultsKey), "huge");
    open();
    test::runQueued();
    card->resize(480, card->heightForWidth(480));
    test::runQueued();
    EXPECT_TRUE(test::fitsWithoutCuts(*card, "checklist, huge"));
    test::saveScreenshots(*card, "checklist-card-minimum-huge");
    TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
}

// The card as the inbox's detail holds it, in a page that scrolls up and down only, in a column
// narrower than "Skip" and "Open notification settings" side by side (and, at the largest text,
// than the action alone): the two wrap, the action's title too, and the page does not scroll
// sideways. A text size changed while it shows makes it as wide as a card made at
// that size, and back.
TEST_F(GetStartedCardTest, ItsButtonsWrapInANarrowColumnAndFollowTheTextSizeInPlace)
{
    // All but the notifications are done, which leaves the one step whose two buttons are the
    // widest pair.
    answer(true, 3, true, "Europe/Berlin", 2);
    GetStartedCard *shown = open();
    // The layout makes `page` the card's Qt parent, and a parent deletes its children. Releasing
    // the pointer keeps the fixture from deleting the card a second time.
    card.release();
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(TLInsets::page);
    layout->addWidget(shown);
    TLScroll scroll(page);
    scroll.resize(450, 700);
    scroll.show();
    // Queued layout work runs before each comparison, so waitUntil() judges the settled width on
    // every try.
    const auto fits = [&] {
        test::runQueued();
        return page->width() <= scroll.viewport()->width();
    };
    ASSERT_TRUE(waitUntil(fits)) << "page " << page->width() << ", view "
                                 << scroll.viewport()->width();
    EXPECT_TRUE(test::fitsWithoutCuts(scroll, QStringLiteral("checklist, narrow")));

    TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::huge));
    // At the largest text the action alone is wider than the column: its title takes two lines.
    EXPECT_TRUE(waitUntil(fits)) << "page " << page->width() << ", view "
                                 << scroll.viewport()->width();
    EXPECT_TRUE(test::fitsWithoutCuts(scroll, QStringLiteral("checklist, huge")));
    // Taken while the text is still huge, to compare with a card that is built at that size.
    const int inPlace = shown->minimumSizeHint().width();
    {
        GetStartedCard made(*session, router, *store, defaults, {});
        made.show();
        // The minimum width depends on the rows shown, so the new card must list as many steps as
        // the old one before the two are compared.
        ASSERT_TRUE(waitUntil([&] { return made.steps().size() == shown->steps().size(); }));
        EXPECT_EQ(inPlace, made.minimumSizeHint().width());
    }
    TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::standard));
    EXPECT_TRUE(waitUntil(fits)) << "page " << page->width() << ", view "
                                 << scroll.viewport()->width();
    EXPECT_TRUE(test::fitsWithoutCuts(scroll, QStringLiteral("checklist, back to standard")));
    TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
}

} // namespace get_started_card_test
} // namespace tolvane
