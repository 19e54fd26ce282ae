// The integrations page's cards derived from the service's one overview, well-formed and not.

#include "app/settings/integrations_rules.h"
#include "client/json/record.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace integrations_rules_test {

using IntegrationsRules::ChatCard;
using IntegrationsRules::WebflowCard;
using IntegrationsRules::WebflowSiteLine;

// Checks how the integrations page's cards are derived from one decoded overview, with no page or
// service involved. This helper decodes a JSON text into the view; the tests pass it, or one
// service's part of it, to the rules and compare the whole card. A part that cannot be read gives
// a card that is off, or no card for Webflow, and leaves the other services as they were.
IntegrationsView view(const char *json)
{
    return json::decodeBytes<IntegrationsView>(QByteArray(json));
}

TEST(IntegrationsRules, ChatCardsFailSoftOneServiceAtATime)
{
    // The default card stands for both a service that is not connected and one that cannot be
    // read; the page makes no difference between them.
    const ChatCard off;
    // A card's fields run connected, status text, paused and default channel. Discord connected
    // with planAllowed false and no team name becomes true, "Connected", true and an empty
    // channel: the flag is turned round into paused, and the missing name gets a general word.
    const struct {
        const char *name;
        const char *json;
        ChatCard slack;
        ChatCard discord;
    } cases[] = {
        {"Empty", "{}", off, off},
        {"ConnectedWithEverything",
            R"({"slack":{"connected":true,"planAllowed":true,"teamName":"Acme",
                "defaultChannelId":"C1"},"discord":{"connected":true,"planAllowed":false}})",
            ChatCard{true, "Acme", false, "C1"}, ChatCard{true, "Connected", true, ""}},
        {"WithoutPlanAllowedIsUnreadable",
            R"({"slack":{"connected":true,"teamName":"Acme"},
                "discord":{"connected":true,"planAllowed":true,"teamName":"Guild"}})",
            off, ChatCard{true, "Guild", false, ""}},
        {"ANumberForABooleanIsUnreadable",
            R"({"slack":{"connected":1,"planAllowed":true},
                "discord":{"connected":true,"planAllowed":true,"teamName":null}})",
            off, ChatCard{true, "Connected", false, ""}},
        {"ATeamNameThatIsNoTextIsUnreadable",
            R"({"slack":{"connected":true,"planAllowed":true,"teamName":7},"discord":"on"})", off,
            off},
        {"NotConnected", R"({"slack":{"connected":false,"planAllowed":true,"teamName":"Acme"}})",
            off, off},
    };
    // Both flags must be real booleans, so a connected service without planAllowed is off. The
    // team name may be missing or null, but a number there makes the whole service unreadable. In
    // the not connected case the team name is dropped too.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const IntegrationsView v = view(c.json);
        EXPECT_EQ(IntegrationsRules::chatCard(v.slack()), c.slack);
        EXPECT_EQ(IntegrationsRules::chatCard(v.discord()), c.discord);
    }
}

TEST(IntegrationsRules, ChannelPicker)
{
    // Channels keep the order given, after "Choose" with its empty id. Names get a # in front and
    // are not escaped, so showing them as plain text is up to the picker.
    const auto choices
        = IntegrationsRules::channelChoices({{QStringLiteral("C2"), QStringLiteral("support")},
            {QStringLiteral("C1"), QStringLiteral("<b>general</b>")}});
    EXPECT_EQ(choices,
        (QList<IntegrationsRules::ChannelChoice>{{QStringLiteral("Choose"), QString()},
            {QStringLiteral("#support"), QStringLiteral("C2")},
            {QStringLiteral("#<b>general</b>"), QStringLiteral("C1")}}));
    // No saved channel selects "Choose", but a saved id that is no longer listed gives -1, which a
    // QComboBox takes as no selection. This keeps an unknown channel from looking like none
    // chosen.
    EXPECT_EQ(IntegrationsRules::channelIndex(choices, QString()), 0);
    EXPECT_EQ(IntegrationsRules::channelIndex(choices, QStringLiteral("C1")), 2);
    EXPECT_EQ(IntegrationsRules::channelIndex(choices, QStringLiteral("C9")), -1);
}

TEST(IntegrationsRules, HubspotIsConnectedOnlyForTheJsonTrue)
{
    // Only a JSON true inside an object counts: text, numbers, null and an array around the right
    // object do not. Unknown keys next to the flag do no harm.
    const struct {
        const char *json;
        bool connected;
    } cases[] = {{R"({"hubspot":{"connected":true}})", true},
        {R"({"hubspot":{"connected":true,"portal":5}})", true},
        {R"({"hubspot":{"connected":"true"}})", false}, {R"({"hubspot":{"connected":1}})", false},
        {R"({"hubspot":{"connected":false}})", false}, {R"({"hubspot":{}})", false},
        {R"({"hubspot":true})", false}, {R"({"hubspot":[{"connected":true}]})", false},
        {R"({"hubspot":null})", false}, {"{}", false}};
    // The JSON is printed on failure because these cases have no names.
    for (const auto &c : cases)
        EXPECT_EQ(IntegrationsRules::hubspotConnected(view(c.json)), c.connected) << c.json;
}

TEST(IntegrationsRules, WebflowCard)
{
    // The version key is not part of the expected lines, so an extra key in a site is ignored.
    const char *sites = R"("installedSites":[{"siteId":"s1","name":"Shop","version":"2"},
        {"siteId":"s2","name":"Blog"}])";
    // The extra text must bring its own leading comma, since it is put straight after the sites.
    // The temporary bytes live until the whole expression ends, so they are still there while
    // view() decodes them.
    const auto webflow = [&](const char *flags, const char *extra = "") {
        return view(
            QStringLiteral(R"({"webflow":{%1,%2%3}})")
                .arg(QString::fromUtf8(flags), QString::fromUtf8(sites), QString::fromUtf8(extra))
                .toUtf8()
                .constData());
    };
    // The last field says whether the site's widget can be removed. It follows the role alone: an
    // admin gets true even in the case that is not connected.
    const QList<WebflowSiteLine> adminSites{{"s1", "Shop", true}, {"s2", "Blog", true}};
    const QList<WebflowSiteLine> memberSites{{"s1", "Shop", false}, {"s2", "Blog", false}};
    const struct {
        const char *name;
        IntegrationsView view;
        bool isAdmin;
        // After the status, email and sites come two flags. In these cases the first is true only
        // for an admin with a connection, even a stale one, and the second only for a member with
        // a connection; without a connection both are false. No card at all is expected when a
        // flag or a site cannot be read.
        std::optional<WebflowCard> card;
    } cases[] = {
        {"StaleWinsOverConnected",
            webflow(R"("configured":true,"connected":true,"stale":true)",
                R"(,"authorizedEmail":"ops@a.test")"),
            true,
            WebflowCard{"Authorisation revoked in Webflow", QStringLiteral("ops@a.test"),
                adminSites, true, false}},
        {"ConnectedForAMember", webflow(R"("configured":true,"connected":true,"stale":false)"),
            false, WebflowCard{"Connected", std::nullopt, memberSites, false, true}},
        {"NotConnected",
            webflow(R"("configured":true,"connected":false,"stale":false)",
                R"(,"authorizedEmail":null)"),
            true, WebflowCard{"Not connected", std::nullopt, adminSites, false, false}},
        {"NotAvailable", webflow(R"("configured":false,"connected":false,"stale":false)"), false,
            WebflowCard{"Not available", std::nullopt, memberSites, false, false}},
        {"ASiteWithoutANameMakesItAbsent",
            view(R"({"webflow":{"configured":true,"connected":true,"stale":false,
                "installedSites":[{"siteId":"s1"}]}})"),
            true, std::nullopt},
        {"AFlagGivenAsTextMakesItAbsent",
            webflow(R"("configured":"yes","connected":true,"stale":false)"), true, std::nullopt},
        {"Missing", view("{}"), true, std::nullopt},
    };
    // In the first case connected and stale are both true and the status speaks of the revoked
    // authorisation, so stale has to be tested first. An email given as null counts as absent.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IntegrationsRules::webflowCard(c.view, c.isAdmin), c.card);
    }
}

TEST(IntegrationsRules, OneMalformedServiceLeavesTheOthersStanding)
{
    // Slack has text for its flag and Webflow is an array, with the two sound services between
    // them. Had one failed decode spoiled the whole view, Discord and HubSpot would show as off
    // too.
    const IntegrationsView v = view(R"({"slack":{"connected":"yes"},"hubspot":{"connected":true},
        "discord":{"connected":true,"planAllowed":true},"webflow":[]})");
    EXPECT_FALSE(IntegrationsRules::chatCard(v.slack()).connected);
    EXPECT_TRUE(IntegrationsRules::chatCard(v.discord()).connected);
    EXPECT_TRUE(IntegrationsRules::hubspotConnected(v));
    // Asked as an admin, so the missing card comes from the malformed part and not from the role.
    EXPECT_EQ(IntegrationsRules::webflowCard(v, true), std::nullopt);
}

} // namespace integrations_rules_test
} // namespace tolvane
