/*
 * Checks the onboarding checklist from its rules up to the store that gathers the facts.
 * Onboarding::steps() turns optional facts, the computer's time zone and a set of skipped steps
 * into the list to show, and a fact that is unset leaves its step out. OnboardingMemory keeps
 * skips and hiding for each workspace, while OnboardingStore fills the facts from seven reads made
 * at once. The store tests set one reply per path, because concurrent reads have no fixed order.
 * They mostly compare the complete set of facts, so that a failure spilling over into a
 * neighbouring fact shows up too.
 */
#include "client/admin/domains.h"
#include "client/admin/integrations.h"
#include "client/admin/site.h"
#include "core/services/checklist.h"
#include "core/session/context_box.h"
#include "core/stores/onboarding_store.h"
#include "tests/support/client_fixture.h"
#include "tests/support/closed_port.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace tolvane {
namespace checklist_test {

using test::FakeService;
using ID = OnboardingStepID;

// Gives each step a known fact that leaves it open, so that a test can change one fact and still
// see the whole list. The time zone step is the exception: a report in UTC leaves it open only if
// the computer's zone is a different one.
OnboardingSignals everythingKnown()
{
    OnboardingSignals facts;
    facts.channelConnected = false;
    facts.publishedArticles = 0;
    facts.approvedFirstDraft = false;
    facts.reportTimezone = QStringLiteral("UTC");
    facts.teamSize = 1;
    facts.notificationsOn = false;
    return facts;
}

// The pointer leads into the list passed in, so that list has to outlive it. Null means that no
// step with this id is listed.
const OnboardingStep *find(const QList<OnboardingStep> &steps, ID id)
{
    for (const auto &step : steps) {
        if (step.id == id)
            return &step;
    }
    return nullptr;
}

// ---- the steps ----------------------------------------------------------------------------------

TEST(OnboardingSteps, ListsKnownUnskippedStepsInOrder)
{
    // Berlin is passed because the facts report in UTC; with a UTC computer the time zone step
    // would already be done and the loop below would fail.
    const auto all = Onboarding::steps(everythingKnown(), QStringLiteral("Europe/Berlin"), {});
    QList<ID> ids;
    for (const auto &step : all)
        ids.append(step.id);
    EXPECT_EQ(ids, allOnboardingSteps());
    for (const auto &step : all)
        EXPECT_FALSE(step.done) << rawValue(step.id).toStdString();

    // Unknown facts and skipped steps are left out, never shown as done.
    OnboardingSignals facts;
    facts.teamSize = 3;
    facts.notificationsOn = true;
    EXPECT_TRUE(Onboarding::steps({}, QStringLiteral("UTC"), {}).isEmpty());
    // Both facts are known and done, but Notifications is skipped, so the teammate step alone is
    // left.
    const auto some = Onboarding::steps(facts, QStringLiteral("UTC"), {ID::Notifications});
    ASSERT_EQ(some.size(), 1);
    EXPECT_EQ(some[0].id, ID::Teammate);
    EXPECT_TRUE(some[0].done);
}

// Each row changes one fact and looks at the one step it bears on, on both sides of a limit: 4 and
// 5 articles, a team of 1 and of 2. The time zone rows show that the comparison is by exact name.
// A report in "utc" counts as a choice already made, and a computer in "Etc/UTC" counts as being
// in another zone, while "GMT" is treated like "UTC".
TEST(OnboardingSteps, DoneRules)
{
    struct Case {
        const char *name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*set)(OnboardingSignals &);
        const char *localZone;
        ID id;
        bool done;
    };
    const Case cases[] = {
        {"channel connected", [](auto &f) { f.channelConnected = true; }, "UTC", ID::Channel, true},
        {"channel not connected", [](auto &f) { f.channelConnected = false; }, "UTC", ID::Channel,
            false},
        {"4 published", [](auto &f) { f.publishedArticles = 4; }, "UTC", ID::Articles, false},
        {"5 published", [](auto &f) { f.publishedArticles = 5; }, "UTC", ID::Articles, true},
        {"first draft approved", [](auto &f) { f.approvedFirstDraft = true; }, "UTC", ID::Approve,
            true},
        {"UTC report, Berlin computer", [](auto &f) { f.reportTimezone = QStringLiteral("UTC"); },
            "Europe/Berlin", ID::Timezone, false},
        {"UTC report, UTC computer", [](auto &f) { f.reportTimezone = QStringLiteral("UTC"); },
            "UTC", ID::Timezone, true},
        {"UTC report, GMT computer", [](auto &f) { f.reportTimezone = QStringLiteral("UTC"); },
            "GMT", ID::Timezone, true},
        {"UTC report, Etc/UTC computer", [](auto &f) { f.reportTimezone = QStringLiteral("UTC"); },
            "Etc/UTC", ID::Timezone, false},
        {"Berlin report", [](auto &f) { f.reportTimezone = QStringLiteral("Europe/Berlin"); },
            "America/Chicago", ID::Timezone, true},
        {"lower-case utc report", [](auto &f) { f.reportTimezone = QStringLiteral("utc"); },
            "Europe/Berlin", ID::Timezone, true},
        {"team of one", [](auto &f) { f.teamSize = 1; }, "UTC", ID::Teammate, false},
        {"team of two", [](auto &f) { f.teamSize = 2; }, "UTC", ID::Teammate, true},
        {"notifications on", [](auto &f) { f.notificationsOn = true; }, "UTC", ID::Notifications,
            true},
        {"notifications on but blocked",
            [](auto &f) {
                f.notificationsOn = true;
                f.notificationsBlocked = true;
            },
            "UTC", ID::Notifications, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts afresh for each row, so that one row's change does not reach the next.
        OnboardingSignals facts = everythingKnown();
        c.set(facts);
        const auto steps = Onboarding::steps(facts, QString::fromLatin1(c.localZone), {});
        const OnboardingStep *step = find(steps, c.id);
        // Stops the test before the pointer is used, should the step be missing from the list.
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->done, c.done);
    }
}

// The texts are worked out from the same facts as the done flag. With 4 articles the detail counts
// toward the goal of 5, and at 5 it gives the number alone; the time zone step names the
// computer's own zone in its button.
TEST(OnboardingSteps, TextsFollowTheFacts)
{
    OnboardingSignals facts = everythingKnown();
    facts.publishedArticles = 4;
    auto steps = Onboarding::steps(facts, QStringLiteral("Europe/Berlin"), {});
    EXPECT_EQ(find(steps, ID::Articles)->title, QStringLiteral("Publish 5 help articles"));
    EXPECT_EQ(find(steps, ID::Articles)->detail,
        QStringLiteral("4 of 5 published. The AI can only answer from what you have written."));
    EXPECT_EQ(find(steps, ID::Timezone)->action, QStringLiteral("Use Europe/Berlin"));
    EXPECT_EQ(find(steps, ID::Timezone)->detail,
        QStringLiteral("Reports count hours and days in UTC until you choose. Use Europe/Berlin "
                       "so busy times match your clock."));
    EXPECT_EQ(find(steps, ID::Notifications)->action, QStringLiteral("Turn on"));

    facts.publishedArticles = 5;
    // Blocking changes the button and the detail but not the done flag: notificationsOn is still
    // false, so the step stays open. With notifications on, the step counts as done even while
    // they are blocked, as a row of DoneRules shows.
    facts.notificationsBlocked = true;
    steps = Onboarding::steps(facts, QStringLiteral("Europe/Berlin"), {});
    EXPECT_EQ(find(steps, ID::Articles)->detail,
        QStringLiteral("5 published. The AI answers customers from these."));
    EXPECT_EQ(find(steps, ID::Notifications)->action, QStringLiteral("Open notification settings"));
    EXPECT_EQ(find(steps, ID::Notifications)->detail,
        QStringLiteral("Notifications are switched off for Tolvane in your desktop's settings. "
                       "Turn them on there, then come back."));
    EXPECT_FALSE(find(steps, ID::Notifications)->done);
}

// ---- the channel fact ---------------------------------------------------------------------------

TEST(OnboardingChannel, FromTheThreeChannelReads)
{
    InboxForwardingState verified;
    verified.verified = true;
    const InboxForwardingState unverified;
    InstallConfig withOrigin;
    withOrigin.allowedOrigins = {QStringLiteral("https://shop.example")};
    const InstallConfig noOrigin;
    // The views are decoded from JSON and not filled by hand, so integrations that are absent or
    // null are covered as well.
    const auto view
        = [](const char *json) { return json::decodeBytes<IntegrationsView>(QByteArray(json)); };
    const IntegrationsView none = view("{}");
    const IntegrationsView slack
        = view(R"({"slack": {"connected": true, "planAllowed": false}, "discord": null})");
    const IntegrationsView discordOff
        = view(R"({"discord": {"connected": false, "planAllowed": true}})");
    const IntegrationsView webflowSite = view(R"({"webflow": {"configured": true,
        "connected": false, "stale": false, "installedSites": [{"siteId": "s", "name": "n"}]}})");

    // An unset input stands for a read that failed. One sign of a channel is enough for true,
    // whatever became of the other reads. False needs at least one answer, and with no answer the
    // fact stays unknown, which keeps the step off the list.
    struct Case {
        const char *name;
        std::optional<InboxForwardingState> forwarding;
        std::optional<InstallConfig> install;
        std::optional<IntegrationsView> integrations;
        std::optional<bool> expected;
    };
    // Slack counts through its connected flag although the plan does not allow it, while Discord
    // does not count through being allowed alone. The Webflow row is true through its installed
    // site, although its connected flag is false.
    const Case cases[] = {
        {"verified forwarding, rest failed", verified, std::nullopt, std::nullopt, true},
        {"an allowed origin", unverified, withOrigin, none, true},
        {"all three failed", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"integrations failed, others plain", unverified, noOrigin, std::nullopt, false},
        {"only install answered", std::nullopt, noOrigin, std::nullopt, false},
        {"integrations with nothing", std::nullopt, std::nullopt, none, false},
        {"slack connected, plan paused", unverified, noOrigin, slack, true},
        {"discord not connected", unverified, noOrigin, discordOff, false},
        {"webflow site installed", std::nullopt, std::nullopt, webflowSite, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            Onboarding::channelConnected(c.forwarding, c.install, c.integrations), c.expected);
    }
}

// ---- memory -------------------------------------------------------------------------------------

TEST(OnboardingMemory, SkipsAndHidesPerWorkspace)
{
    // Both memories write to the same defaults, so the workspace id at the end of the key is what
    // keeps them apart.
    Defaults defaults = Defaults::inMemory();
    OnboardingMemory seven(defaults, 7);
    OnboardingMemory eight(defaults, 8);
    EXPECT_TRUE(seven.skipped().isEmpty());
    EXPECT_FALSE(seven.hidden());

    seven.skip(ID::Timezone);
    seven.skip(ID::Articles);
    // The time zone was skipped first, yet the articles stand first in the stored list: its order
    // does not follow the order of skipping.
    EXPECT_EQ(defaults.value(QStringLiteral("onboarding.skipped.7")),
        QJsonValue(QJsonArray{QStringLiteral("articles"), QStringLiteral("timezone")}));
    EXPECT_EQ(seven.skipped(), (QSet<ID>{ID::Articles, ID::Timezone}));
    EXPECT_TRUE(eight.skipped().isEmpty());

    seven.setHidden(true);
    EXPECT_TRUE(seven.hidden());
    EXPECT_FALSE(eight.hidden());
    EXPECT_EQ(defaults.boolean(QStringLiteral("onboarding.hidden.7")), true);
    EXPECT_EQ(seven.skipped().size(), 2); // hiding keeps the skips

    // Showing the checklist again also forgets the skips, so the two skipped steps come back and
    // the list has 6 entries.
    seven.setHidden(false);
    EXPECT_FALSE(seven.hidden());
    EXPECT_FALSE(defaults.contains(QStringLiteral("onboarding.skipped.7")));
    EXPECT_EQ(
        Onboarding::steps(everythingKnown(), QStringLiteral("UTC"), seven.skipped()).size(), 6);

    // Unknown entries and other types are ignored.
    defaults.setValue(QStringLiteral("onboarding.skipped.8"),
        QJsonArray{
            QStringLiteral("teammate"), QStringLiteral("Teammate"), 3, QStringLiteral("welcome")});
    // Names are matched exactly, so "teammate" counts while "Teammate", the number and the unknown
    // name are passed over.
    EXPECT_EQ(eight.skipped(), QSet<ID>{ID::Teammate});
    // A plain text in place of the list gives no skips, even though it spells a step's name.
    defaults.setText(QStringLiteral("onboarding.skipped.8"), QStringLiteral("teammate"));
    EXPECT_TRUE(eight.skipped().isEmpty());
}

// ---- the concurrent reads -----------------------------------------------------------------------

class OnboardingLoad : public test::ClientFixture {
protected:
    // The store gets a function for the computer's zone, not the zone itself, so a test can change
    // localZone after the store has been built.
    OnboardingLoad() : store(*client, nullptr, [this] { return localZone; })
    {
        QObject::connect(&store, &OnboardingStore::changed, [this] { ++changes; });
    }

    // Sets a good reply for each of the seven paths. The bodies are put together from the members
    // articles, milestones and timezone at the time of the call, so a test has to set those first.
    void answerEverything()
    {
        InboxForwardingState forwarding;
        service.route(QStringLiteral("GET"), QStringLiteral("/api/v1/app/inbox-forwarding"),
            FakeService::Reply::data(json::encodeBytes(forwarding)));
        InstallConfig install;
        service.route(QStringLiteral("GET"), QStringLiteral("/api/v1/app/install"),
            FakeService::Reply::data(json::encodeBytes(install)));
        // Discord is the one channel connected here, since the forwarding and install replies are
        // plain defaults that show none. If this read alone fails, the channel fact therefore
        // turns to false.
        service.route(QStringLiteral("GET"), QStringLiteral("/api/v1/app/integrations"),
            FakeService::Reply::data(R"({"discord": {"connected": true, "planAllowed": true}})"));
        service.route(
            QStringLiteral("GET"), QStringLiteral("/api/v1/app/team"), FakeService::Reply::data(R"([
                {"id": 1, "name": "A", "email": "a@example.com", "role": "admin"},
                {"id": 2, "name": "B", "email": "b@example.com", "role": "agent"}])"));
        service.route(QStringLiteral("GET"), QStringLiteral("/api/v1/app/kb/articles"),
            FakeService::Reply::data(articles));
        service.route(QStringLiteral("GET"), QStringLiteral("/api/v1/app/crew"),
            FakeService::Reply::data(R"({"level": 1, "xp": 0, "xpToNext": 10,
                "slots": {"used": 1, "total": 2, "planLimit": 3}, "members": [],
                "milestones": )"
                + milestones + "}"));
        answerReports(timezone);
    }

    // zoneJson is raw JSON and brings its own quotes. When it is empty the key is left out
    // altogether, which is a different reply from one with an explicit null.
    void answerReports(const QByteArray &zoneJson)
    {
        service.route(QStringLiteral("GET"), QStringLiteral("/api/v1/app/reports"),
            FakeService::Reply::data(R"({"access": {"free": true}, "reports": [])"
                + (zoneJson.isEmpty() ? QByteArray() : ", \"timezone\": " + zoneJson) + "}"));
    }

    // What answerEverything() makes of the facts, with the notifications passed by load().
    static OnboardingSignals everythingAnswered()
    {
        OnboardingSignals facts;
        facts.channelConnected = true;
        // Zero and not unset, because an empty article list is an answer.
        facts.publishedArticles = 0;
        facts.approvedFirstDraft = true;
        facts.reportTimezone = QStringLiteral("UTC");
        facts.teamSize = 2;
        // This and the next line match the default arguments of load(): notifications off and
        // blocked.
        facts.notificationsOn = false;
        facts.notificationsBlocked = true;
        return facts;
    }

    QByteArray articles = "[]";
    // The entry first_approval is the one that makes approvedFirstDraft true; first_reply has no
    // part in it.
    QByteArray milestones = R"([{"id": "first_reply", "achievedAt": "2024-01-01T00:00:00Z",
        "seen": false}, {"id": "first_approval", "achievedAt": "2024-01-02T00:00:00Z",
        "seen": true}])";
    QByteArray timezone = R"("UTC")"; // empty: the list carries none
    QString localZone = QStringLiteral("Europe/Berlin");

    void load(bool on = false, bool blocked = true)
    {
        const auto outcome = test::await(store.load(on, blocked));
        ASSERT_TRUE(outcome.ok());
    }

    // Declared after localZone, which its zone function reads, so that member is built before the
    // store and destroyed after it.
    OnboardingStore store;
    int changes = 0;
};

TEST_F(OnboardingLoad, ReadsEverythingAtOnce)
{
    // Only the exact status counts: not "Published", not a missing status.
    articles = R"([{"id": 1, "status": "published"}, {"id": 2, "status": "Published"},
        {"id": 3}, {"id": 4, "status": "draft"}, {"id": 5, "status": "published"}])";
    answerEverything();
    EXPECT_FALSE(store.loaded());
    load();
    EXPECT_TRUE(store.loaded());
    QStringList paths;
    for (const auto &request : service.requests()) {
        paths.append(request.path);
        EXPECT_EQ(request.header("x-workspace"), QByteArray("7"));
    }
    // Sorted because the reads run at once and the test does not fix the order in which they
    // arrive.
    paths.sort();
    EXPECT_EQ(paths,
        (QStringList{QStringLiteral("/api/v1/app/crew"),
            QStringLiteral("/api/v1/app/inbox-forwarding"), QStringLiteral("/api/v1/app/install"),
            QStringLiteral("/api/v1/app/integrations"), QStringLiteral("/api/v1/app/kb/articles"),
            QStringLiteral("/api/v1/app/reports"), QStringLiteral("/api/v1/app/team")}));
    OnboardingSignals expected = everythingAnswered();
    // Articles 1 and 5 carry the exact status.
    expected.publishedArticles = 2;
    EXPECT_EQ(store.facts(), expected);
    EXPECT_EQ(changes, 2); // the facts, then loaded

    // The same facts again: nothing to tell.
    load();
    EXPECT_EQ(changes, 2);
}

// Each pass sets good replies for the seven paths and then turns one into a 403. Comparing the
// complete facts shows that the failure stays with its own fact and that the other six reads are
// still made.
TEST_F(OnboardingLoad, OneFailedReadBlanksOnlyItsOwnFact)
{
    struct Case {
        const char *path;
        void (*blank)(OnboardingSignals &);
    };
    // The integrations row expects false and not an unset fact, because forwarding and install
    // still answer and neither shows a channel. In the remaining rows the fact rests on a single
    // read, so it becomes unknown.
    const Case cases[] = {
        // The channel fact survives a failed channel read while another one still answers.
        {"/api/v1/app/inbox-forwarding", [](auto &) {}},
        {"/api/v1/app/install", [](auto &) {}},
        {"/api/v1/app/integrations", [](auto &f) { f.channelConnected = false; }},
        {"/api/v1/app/kb/articles", [](auto &f) { f.publishedArticles.reset(); }},
        {"/api/v1/app/crew", [](auto &f) { f.approvedFirstDraft.reset(); }},
        {"/api/v1/app/reports", [](auto &f) { f.reportTimezone.reset(); }},
        {"/api/v1/app/team", [](auto &f) { f.teamSize.reset(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // Drops the requests of the row before, so that the count of 7 below holds for this load
        // alone.
        service.clear();
        answerEverything();
        // Set after answerEverything(), so that it replaces the good reply for this path.
        service.route(QStringLiteral("GET"), QString::fromLatin1(c.path),
            FakeService::Reply::error(403, "forbidden", "admins only"));
        load();
        EXPECT_EQ(service.requests().size(), 7);
        OnboardingSignals expected = everythingAnswered();
        c.blank(expected);
        EXPECT_EQ(store.facts(), expected);
    }

    // A refused read removes its step; the others stay.
    const auto steps = Onboarding::steps(store.facts(), QStringLiteral("UTC"), {});
    EXPECT_EQ(find(steps, ID::Teammate), nullptr);
    EXPECT_NE(find(steps, ID::Channel), nullptr);
}

// The milestone id has to match exactly, so "First_Approval" does not count, and whether the
// milestone has been seen makes no difference. A list without it gives false, because the service
// did answer. A missing zone and a null zone both leave the fact unset, while "utc" is kept as it
// was written.
TEST_F(OnboardingLoad, FirstApprovalAndReportTimezone)
{
    struct Case {
        const char *name;
        QByteArray milestones;
        QByteArray timezone;
        std::optional<bool> approved;
        std::optional<QString> zone;
    };
    const Case cases[] = {
        {"no milestones, zone given", "[]", R"("Europe/Berlin")", false,
            QStringLiteral("Europe/Berlin")},
        {"unseen first approval, no zone",
            R"([{"id": "first_approval", "achievedAt": "2024-01-02T00:00:00Z", "seen": false}])",
            "", true, std::nullopt},
        {"other milestones only, lower-case utc",
            R"([{"id": "First_Approval", "achievedAt": "x", "seen": true},
                {"id": "first_reply", "achievedAt": "y", "seen": true}])",
            R"("utc")", false, QStringLiteral("utc")},
        {"explicit null zone", "[]", "null", false, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service.clear();
        // Both members are set before answerEverything(), which copies them into the replies.
        milestones = c.milestones;
        timezone = c.timezone;
        answerEverything();
        load();
        EXPECT_EQ(store.facts().approvedFirstDraft, c.approved);
        EXPECT_EQ(store.facts().reportTimezone, c.zone);
    }

    // A crew reply that does not decode is a failed read like any other.
    service.clear();
    answerEverything();
    service.route(QStringLiteral("GET"), QStringLiteral("/api/v1/app/crew"),
        FakeService::Reply::data(R"({"milestones": "first_approval"})"));
    load();
    EXPECT_EQ(store.facts().approvedFirstDraft, std::nullopt);
}

TEST_F(OnboardingLoad, AllReadsFailingLeaveOnlyTheNotificationStep)
{
    // Refused, each of them: the service answered, and a refused read removes only its step.
    service.setFallback(FakeService::Reply::error(403, "forbidden", "Not for you"));
    load(true, false);
    EXPECT_TRUE(store.loaded());
    EXPECT_EQ(service.requests().size(), 7);
    // The notification state comes from the arguments of load() and not from the service, so it is
    // known even when the seven reads are refused.
    OnboardingSignals expected;
    expected.notificationsOn = true;
    EXPECT_EQ(store.facts(), expected);
    const auto steps = Onboarding::steps(store.facts(), QStringLiteral("UTC"), {});
    ASSERT_EQ(steps.size(), 1);
    EXPECT_EQ(steps[0].id, ID::Notifications);
    EXPECT_TRUE(steps[0].done);

    // A reply that does not decode counts as a failure too.
    answerEverything();
    service.route(QStringLiteral("GET"), QStringLiteral("/api/v1/app/team"),
        FakeService::Reply::data(R"({"not": "a list"})"));
    load();
    EXPECT_EQ(store.facts().teamSize, std::nullopt);
}

// A round in which no read reached the service tells nothing of the workspace: the store stays
// as it was (not loaded, so no checklist of none done), rather than listing the one step that
// needs no service. A round with one answer is a load.
TEST_F(OnboardingLoad, ReadsThatReachNoServiceLeaveItAsItWas)
{
    const test::ClosedPort closed;
    auto gone = std::make_shared<ContextBox>(closed.url(), QStringLiteral("2.3"));
    // The token and the workspace are set as for a working client, so that the row is about the
    // absent service and not about a missing sign-in.
    gone->setToken(QStringLiteral("device-token"));
    gone->setWorkspace(7);
    APIClient offline(gone, &network);
    // A garbled 500, a gateway's page and a 429 are treated like no connection at all. The 403 of
    // the test before is different: it counts as an answer, and the store then becomes loaded.
    const struct {
        const char *name;
        std::optional<FakeService::Reply> fallback; // none: the service is gone
    } cases[] = {
        {"the service gone", std::nullopt},
        {"the service failing", FakeService::Reply::json("garbage", 500)},
        {"a gateway in its place", FakeService::Reply::json("<html>Bad gateway</html>", 502)},
        {"rate limited", FakeService::Reply::error(429, "slow_down", "Slow down")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each row leaves the fixture's own store unloaded for the second half of
        // the test.
        OnboardingStore fresh(c.fallback ? *client : offline);
        if (c.fallback)
            service.setFallback(*c.fallback);
        test::await(fresh.load(true, false));
        EXPECT_FALSE(fresh.loaded());
        // Even the notification state handed to load() is not taken over, although it needs no
        // service.
        EXPECT_EQ(fresh.facts(), OnboardingSignals());
    }

    // Once loaded, a round that reaches no service keeps the facts it had.
    answerEverything();
    load();
    ASSERT_EQ(store.facts(), everythingAnswered());
    // answerEverything() has given each path a reply of its own, and those win over the fallback
    // set above, so the paths have to be overridden one by one.
    for (const char *path : {"/api/v1/app/inbox-forwarding", "/api/v1/app/install",
             "/api/v1/app/integrations", "/api/v1/app/team", "/api/v1/app/kb/articles",
             "/api/v1/app/crew", "/api/v1/app/reports"})
        service.route(QStringLiteral("GET"), QString::fromLatin1(path),
            FakeService::Reply::json("garbage", 503));
    load();
    EXPECT_TRUE(store.loaded());
    EXPECT_EQ(store.facts(), everythingAnswered());
}

// The second load starts before the first has been awaited, and the two are given opposite
// notification states. The earlier call must not put its own state back when it ends, so the facts
// have to show true and true.
TEST_F(OnboardingLoad, OverlappingLoadsEndWithTheLaterOnesFacts)
{
    answerEverything();
    auto first = store.load(false, false);
    auto second = store.load(true, true);
    ASSERT_TRUE(test::await(std::move(second)).ok());
    ASSERT_TRUE(test::await(std::move(first)).ok());
    EXPECT_EQ(store.facts().notificationsOn, true);
    EXPECT_TRUE(store.facts().notificationsBlocked);
}

// Works on a store that has not been loaded: the facts change at once, one signal goes out and no
// request is made.
TEST_F(OnboardingLoad, NotificationStateChangesWithoutACall)
{
    store.setNotifications(true, false);
    EXPECT_EQ(store.facts().notificationsOn, true);
    EXPECT_FALSE(store.facts().notificationsBlocked);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(service.requests().isEmpty());
}

// The answer to the write does not decide the fact. Whether the PATCH is accepted or refused, the
// store reads the reports again and takes the zone from there. In the refused row it sends
// Asia/Kolkata but ends with UTC, because that is what the service reports. If the second read
// fails, the earlier zone stays.
TEST_F(OnboardingLoad, UseLocalTimezoneWritesThenReadsBack)
{
    struct Case {
        const char *name;
        QString localZone;
        FakeService::Reply write;
        std::optional<FakeService::Reply> reread; // none: the read fails
        std::optional<QString> expected;
    };
    // zone is raw JSON, so a row can pass a quoted name as well as a bare null.
    const auto list = [](const char *zone) {
        return FakeService::Reply::data(QByteArray(R"({"access": {"free": true}, "reports": [],
            "timezone": )")
            + zone + "}");
    };
    const Case cases[] = {
        {"write accepted", QStringLiteral("Europe/Berlin"), FakeService::Reply::data("{}"),
            list(R"("Europe/Berlin")"), QStringLiteral("Europe/Berlin")},
        {"write refused, read shows the old zone", QStringLiteral("Asia/Kolkata"),
            FakeService::Reply::error(403, "forbidden", "admins only"), list(R"("UTC")"),
            QStringLiteral("UTC")},
        {"read carries no zone", QStringLiteral("America/Chicago"), FakeService::Reply::data("{}"),
            list("null"), std::nullopt},
        {"read fails: facts stay", QStringLiteral("Europe/Berlin"), FakeService::Reply::data("{}"),
            std::nullopt, QStringLiteral("Pacific/Auckland")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service.clear();
        // A zone that no row sends or reads back, so an untouched fact can be told from one that
        // was read again.
        timezone = R"("Pacific/Auckland")";
        answerEverything();
        load();
        // Drops the requests of the load, so that the PATCH is the first one counted below.
        service.clear();
        localZone = c.localZone;
        service.route(
            QStringLiteral("PATCH"), QStringLiteral("/api/v1/app/reports/timezone"), c.write);
        service.route(QStringLiteral("GET"), QStringLiteral("/api/v1/app/reports"),
            c.reread.value_or(FakeService::Reply::error(500, "internal", "down")));
        const int before = changes;

        ASSERT_TRUE(test::await(store.useLocalTimezone()).ok());

        const auto &requests = service.requests();
        ASSERT_EQ(requests.size(), 2);
        EXPECT_EQ(requests[0].method, QStringLiteral("PATCH"));
        EXPECT_EQ(requests[0].path, QStringLiteral("/api/v1/app/reports/timezone"));
        EXPECT_EQ(requests[0].header("x-workspace"), QByteArray("7"));
        EXPECT_EQ(
            requests[0].json(), QJsonValue(QJsonObject{{QStringLiteral("timezone"), c.localZone}}));
        EXPECT_EQ(requests[1].method, QStringLiteral("GET"));
        EXPECT_EQ(requests[1].path, QStringLiteral("/api/v1/app/reports"));
        // Where the second read answers, its zone differs from Pacific/Auckland, or is absent, so
        // one signal is due. A failed read changes nothing and stays silent.
        EXPECT_EQ(changes - before, c.reread ? 1 : 0);
        // Only the time zone moves.
        OnboardingSignals expected = everythingAnswered();
        expected.reportTimezone = c.expected;
        EXPECT_EQ(store.facts(), expected);
    }

    // Without a time zone of its own the computer has nothing to send; the read still runs.
    service.clear();
    // The store sees this through its zone function, which reads the member when it is called.
    localZone.clear();
    answerReports(R"("UTC")");
    ASSERT_TRUE(test::await(store.useLocalTimezone()).ok());
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests()[0].method, QStringLiteral("GET"));
    // The last row left Pacific/Auckland in the facts, so UTC here shows that the read took effect
    // without a write.
    EXPECT_EQ(store.facts().reportTimezone, QStringLiteral("UTC"));
}

} // namespace checklist_test
} // namespace tolvane
