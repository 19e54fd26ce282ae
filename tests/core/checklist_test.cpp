#include "client/admin/domains.h"
#include "client/admin/integrations.h"
#include "client/admin/site.h"
#include "core/services/checklist.h"
#include "tests/support/client_fixture.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

namespace tolvane {
namespace {

using test::FakeService;
using ID = OnboardingStepID;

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
    const auto some = Onboarding::steps(facts, QStringLiteral("UTC"), {ID::Notifications});
    ASSERT_EQ(some.size(), 1);
    EXPECT_EQ(some[0].id, ID::Teammate);
    EXPECT_TRUE(some[0].done);
}

TEST(OnboardingSteps, DoneRules)
{
    struct Case {
        const char *name;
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
        OnboardingSignals facts = everythingKnown();
        c.set(facts);
        const auto steps = Onboarding::steps(facts, QString::fromLatin1(c.localZone), {});
        const OnboardingStep *step = find(steps, c.id);
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->done, c.done);
    }
}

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
    facts.notificationsBlocked = true;
    steps = Onboarding::steps(facts, QStringLiteral("Europe/Berlin"), {});
    EXPECT_EQ(find(steps, ID::Articles)->detail,
        QStringLiteral("5 published. The AI answers customers from these."));
    EXPECT_EQ(find(steps, ID::Notifications)->action, QStringLiteral("Open System Settings"));
    EXPECT_EQ(find(steps, ID::Notifications)->detail,
        QStringLiteral("Notifications are switched off for Tolvane in System Settings. Turn on "
                       "Allow notifications there, then come back."));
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
    const auto view
        = [](const char *json) { return json::decodeBytes<IntegrationsView>(QByteArray(json)); };
    const IntegrationsView none = view("{}");
    const IntegrationsView slack
        = view(R"({"slack": {"connected": true, "planAllowed": false}, "discord": null})");
    const IntegrationsView discordOff
        = view(R"({"discord": {"connected": false, "planAllowed": true}})");
    const IntegrationsView webflowSite = view(R"({"webflow": {"configured": true,
        "connected": false, "stale": false, "installedSites": [{"siteId": "s", "name": "n"}]}})");

    struct Case {
        const char *name;
        std::optional<InboxForwardingState> forwarding;
        std::optional<InstallConfig> install;
        std::optional<IntegrationsView> integrations;
        std::optional<bool> expected;
    };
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
    Defaults defaults = Defaults::inMemory();
    OnboardingMemory seven(defaults, 7);
    OnboardingMemory eight(defaults, 8);
    EXPECT_TRUE(seven.skipped().isEmpty());
    EXPECT_FALSE(seven.hidden());

    seven.skip(ID::Timezone);
    seven.skip(ID::Articles);
    EXPECT_EQ(defaults.value(QStringLiteral("onboarding.skipped.7")),
        QJsonValue(QJsonArray{QStringLiteral("articles"), QStringLiteral("timezone")}));
    EXPECT_EQ(seven.skipped(), (QSet<ID>{ID::Articles, ID::Timezone}));
    EXPECT_TRUE(eight.skipped().isEmpty());

    seven.setHidden(true);
    EXPECT_TRUE(seven.hidden());
    EXPECT_FALSE(eight.hidden());
    EXPECT_EQ(defaults.boolean(QStringLiteral("onboarding.hidden.7")), true);
    EXPECT_EQ(seven.skipped().size(), 2); // hiding keeps the skips

    seven.setHidden(false);
    EXPECT_FALSE(seven.hidden());
    EXPECT_FALSE(defaults.contains(QStringLiteral("onboarding.skipped.7")));
    EXPECT_EQ(
        Onboarding::steps(everythingKnown(), QStringLiteral("UTC"), seven.skipped()).size(), 6);

    // Unknown entries and other types are ignored.
    defaults.setValue(QStringLiteral("onboarding.skipped.8"),
        QJsonArray{
            QStringLiteral("teammate"), QStringLiteral("Teammate"), 3, QStringLiteral("welcome")});
    EXPECT_EQ(eight.skipped(), QSet<ID>{ID::Teammate});
    defaults.setText(QStringLiteral("onboarding.skipped.8"), QStringLiteral("teammate"));
    EXPECT_TRUE(eight.skipped().isEmpty());
}

// ---- the concurrent reads -----------------------------------------------------------------------

class OnboardingLoad : public test::ClientFixture {
protected:
    OnboardingLoad() : store(*client)
    {
        QObject::connect(&store, &OnboardingStore::changed, [this] { ++changes; });
    }

    void answerEverything()
    {
        InboxForwardingState forwarding;
        service.route(QStringLiteral("GET"), QStringLiteral("/api/v1/app/inbox-forwarding"),
            FakeService::Reply::data(json::encodeBytes(forwarding)));
        InstallConfig install;
        service.route(QStringLiteral("GET"), QStringLiteral("/api/v1/app/install"),
            FakeService::Reply::data(json::encodeBytes(install)));
        service.route(QStringLiteral("GET"), QStringLiteral("/api/v1/app/integrations"),
            FakeService::Reply::data(R"({"discord": {"connected": true, "planAllowed": true}})"));
        service.route(
            QStringLiteral("GET"), QStringLiteral("/api/v1/app/team"), FakeService::Reply::data(R"([
                {"id": 1, "name": "A", "email": "a@example.com", "role": "admin"},
                {"id": 2, "name": "B", "email": "b@example.com", "role": "agent"}])"));
        service.route(QStringLiteral("GET"), QStringLiteral("/api/v1/app/kb/articles"),
            FakeService::Reply::data(articles));
    }

    QByteArray articles = "[]";

    void load(bool on = false, bool blocked = true)
    {
        const auto outcome = test::await(store.load(on, blocked));
        ASSERT_TRUE(outcome.ok());
    }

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
    paths.sort();
    EXPECT_EQ(paths,
        (QStringList{QStringLiteral("/api/v1/app/inbox-forwarding"),
            QStringLiteral("/api/v1/app/install"), QStringLiteral("/api/v1/app/integrations"),
            QStringLiteral("/api/v1/app/kb/articles"), QStringLiteral("/api/v1/app/team")}));
    EXPECT_EQ(store.facts().channelConnected, true);
    EXPECT_EQ(store.facts().teamSize, 2);
    EXPECT_EQ(store.facts().publishedArticles, 2);
    EXPECT_EQ(store.facts().notificationsOn, false);
    EXPECT_TRUE(store.facts().notificationsBlocked);
    EXPECT_EQ(changes, 2); // the facts, then loaded

    // The same facts again: nothing to tell.
    load();
    EXPECT_EQ(changes, 2);
}

TEST_F(OnboardingLoad, OneFailedReadBlanksOnlyItsOwnFact)
{
    answerEverything();
    service.route(QStringLiteral("GET"), QStringLiteral("/api/v1/app/team"),
        FakeService::Reply::error(403, "forbidden", "admins only"));
    load();
    EXPECT_EQ(store.facts().teamSize, std::nullopt);
    EXPECT_EQ(store.facts().channelConnected, true);
    const auto steps = Onboarding::steps(store.facts(), QStringLiteral("UTC"), {});
    EXPECT_EQ(find(steps, ID::Teammate), nullptr);
    EXPECT_NE(find(steps, ID::Channel), nullptr);
}

TEST_F(OnboardingLoad, AllReadsFailingLeaveOnlyTheNotificationStep)
{
    service.setFallback(FakeService::Reply::json("garbage", 500));
    load(true, false);
    EXPECT_TRUE(store.loaded());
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

TEST_F(OnboardingLoad, NotificationStateChangesWithoutACall)
{
    store.setNotifications(true, false);
    EXPECT_EQ(store.facts().notificationsOn, true);
    EXPECT_FALSE(store.facts().notificationsBlocked);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(service.requests().isEmpty());
}

} // namespace
} // namespace tolvane
