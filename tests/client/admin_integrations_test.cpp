/*
 * Checks the integration calls for Slack, Discord, HubSpot and Webflow, and the view that holds
 * their states together. The call table feeds the request, reply and sign-out tests, and a further
 * test reads channel lists and raw Webflow JSON. The view behaves unlike the other records: it
 * takes any object, keeps it as it arrived and reads a service's part when asked, so one
 * unreadable service does not spoil the rest. Its parts are also decoded directly at the end,
 * where the same bad input is an error.
 */
#include "client/admin/integrations.h"
#include "tests/client/call_shapes.h"

namespace tolvane {
namespace admin_integrations_test {

using test::CallShape;
using test::FakeService;
using test::Reads;

class IntegrationCalls : public test::CallShapes {
protected:
    static std::vector<CallShape> shapes()
    {
        // Removing one site and disconnecting Webflow are both DELETEs to the same path, and only
        // the body {"siteId":"s1"} separates them. If that body were lost, removing a single site
        // would go out as the request to disconnect. For reads, webflow(true) adds the query
        // sites=1, while webflow(false) sends no query at all and not sites=0.
        return {
            {"integrations", CLIENT_CALL(integrations()), "GET", "/api/v1/app/integrations", "",
                nullptr},
            {"slackChannels", CLIENT_CALL(slackChannels()), "GET", "/api/v1/app/integrations/slack",
                "", nullptr, test::Reads::Record, "[]"},
            {"setSlackChannel", CLIENT_CALL(setSlackChannel(QStringLiteral("C0123"))), "PATCH",
                "/api/v1/app/integrations/slack", "", R"({"channelId":"C0123"})",
                test::Reads::Confirmation},
            {"discordChannels", CLIENT_CALL(discordChannels()), "GET",
                "/api/v1/app/integrations/discord", "", nullptr, test::Reads::Record, "[]"},
            {"setDiscordChannel", CLIENT_CALL(setDiscordChannel(QStringLiteral("9001"))), "PATCH",
                "/api/v1/app/integrations/discord", "", R"({"channelId":"9001"})",
                test::Reads::Confirmation},
            {"disconnectDiscord", CLIENT_CALL(disconnectDiscord()), "DELETE",
                "/api/v1/app/integrations/discord", "", nullptr, test::Reads::Confirmation},
            {"disconnectHubspot", CLIENT_CALL(disconnectHubspot()), "DELETE",
                "/api/v1/app/integrations/hubspot", "", nullptr, test::Reads::Confirmation},
            {"webflow", CLIENT_CALL(webflow(false)), "GET", "/api/v1/app/integrations/webflow", "",
                nullptr, test::Reads::Anything},
            {"webflow with sites", CLIENT_CALL(webflow(true)), "GET",
                "/api/v1/app/integrations/webflow", "sites=1", nullptr, test::Reads::Anything},
            {"installWebflowSite",
                CLIENT_CALL(installWebflowSite(QStringLiteral("s1"), QStringLiteral("Shop"))),
                "POST", "/api/v1/app/integrations/webflow", "",
                R"({"siteId":"s1","siteName":"Shop"})", test::Reads::Confirmation},
            {"removeWebflowSite", CLIENT_CALL(removeWebflowSite(QStringLiteral("s1"))), "DELETE",
                "/api/v1/app/integrations/webflow", "", R"({"siteId":"s1"})",
                test::Reads::Confirmation},
            {"disconnectWebflow", CLIENT_CALL(disconnectWebflow()), "DELETE",
                "/api/v1/app/integrations/webflow", "", nullptr, test::Reads::Anything},
        };
    }
};

TEST_F(IntegrationCalls, SendTheirRequests)
{
    expectShapes(shapes());
}

TEST_F(IntegrationCalls, ConfirmationsNeedAnObject)
{
    expectReplyKinds(shapes());
}

TEST_F(IntegrationCalls, SignedOutSendsNothing)
{
    expectSignedOut(shapes());
}

TEST_F(IntegrationCalls, RepliesAreReadIntoTheirRecords)
{
    // The channels are listed with C2 before C1 so that the comparison also checks their order:
    // they must come back as the service sent them, not sorted by id or name.
    service.enqueue(
        FakeService::Reply::data(R"([{"id":"C2","name":"support"},{"id":"C1","name":"general"}])"));
    const auto channels = test::await(client->slackChannels());
    ASSERT_TRUE(channels.ok());
    EXPECT_EQ(*channels.value,
        (QList<ChatChannel>{{QStringLiteral("C2"), QStringLiteral("support")},
            {QStringLiteral("C1"), QStringLiteral("general")}}));

    // The channel has an id but no name. As a list of one bad entry it must fail, because an empty
    // list would look as if there were no channels.
    service.enqueue(FakeService::Reply::data(R"([{"id":"C2"}])"));
    EXPECT_EQ(
        test::await(client->discordChannels()).error, APIError::decoding(APIError::decodingText()));

    // webflow() hands back the JSON as it is. This reply has none of the keys WebflowStatus needs,
    // such as configured or connected, and the call still succeeds.
    service.enqueue(FakeService::Reply::data(R"({"sites":[{"id":"s1"}]})"));
    const auto webflow = test::await(client->webflow(true));
    ASSERT_TRUE(webflow.ok());
    EXPECT_EQ((*webflow.value)[QStringLiteral("sites")]->arrayValue()->size(), 1);

    // The integrations reply must at least be an object. What the object contains is not judged at
    // this point, as the view test below shows with an empty one.
    for (const char *data : {"[]", "\"x\"", "null"}) {
        service.enqueue(FakeService::Reply::data(data));
        EXPECT_EQ(
            test::await(client->integrations()).error, APIError::decoding(APIError::decodingText()))
            << data;
    }
}

TEST(IntegrationsView, ReadsEachServiceOnDemandAndDropsWhatItCannotRead)
{
    // In the first two columns {} means that no state could be read. For hubspot it means that the
    // key is missing, since any value found there is passed on, even a JSON null. The last column
    // only says whether a Webflow status was readable. In the Discord row, connected is the number
    // 1: that drops Discord alone, and the Slack state beside it is still returned.
    const struct {
        const char *name;
        const char *data;
        std::optional<IntegrationState> slack;
        std::optional<IntegrationState> discord;
        std::optional<JSONValue> hubspot;
        bool webflow;
    } cases[] = {
        {"empty", "{}", {}, {}, {}, false},
        {"slack without optional keys", R"({"slack":{"connected":true,"planAllowed":true}})",
            IntegrationState{true, {}, {}, true}, {}, {}, false},
        {"slack without planAllowed", R"({"slack":{"connected":true}})", {}, {}, {}, false},
        {"discord with a number for a boolean",
            R"({"discord":{"connected":1,"planAllowed":true},
                "slack":{"connected":false,"teamName":"Acme","defaultChannelId":"C1","planAllowed":false}})",
            IntegrationState{false, QStringLiteral("Acme"), QStringLiteral("C1"), false}, {}, {},
            false},
        {"discord null", R"({"discord":null})", {}, {}, {}, false},
        {"hubspot array", R"({"hubspot":[1,"a"]})", {}, {},
            JSONValue::array({JSONValue::number(1), JSONValue::string(QStringLiteral("a"))}),
            false},
        {"hubspot text", R"({"hubspot":"on"})", {}, {}, JSONValue::string(QStringLiteral("on")),
            false},
        {"hubspot null", R"({"hubspot":null})", {}, {}, JSONValue::null(), false},
        {"webflow without sites",
            R"({"webflow":{"configured":true,"connected":true,"stale":false}})", {}, {}, {}, false},
        {"webflow", R"({"webflow":{"configured":true,"connected":false,"stale":false,
            "authorizedEmail":null,"installedSites":[]},"zapier":{"x":1}})",
            {}, {}, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Decoding has to succeed for every row, including those with unreadable parts. A problem
        // shows only as an empty result from the accessor concerned.
        const auto view = json::decodeBytes<IntegrationsView>(c.data);
        EXPECT_EQ(view.slack(), c.slack);
        EXPECT_EQ(view.discord(), c.discord);
        EXPECT_EQ(view.hubspot(), c.hubspot);
        EXPECT_EQ(view.webflow().has_value(), c.webflow);
        // Writing the view gives back the parts no accessor could read as well as unknown services
        // such as zapier, so passing it on loses nothing.
        EXPECT_EQ(json::encode(view), json::parse(c.data)); // kept exactly as it arrived
    }

    // The table only checks whether a Webflow status is present, so its fields are read here. The
    // second site has no version, which must leave that field unset without dropping the site or
    // the status.
    const auto view = json::decodeBytes<IntegrationsView>(R"({"webflow":{"configured":true,
        "connected":true,"stale":true,"authorizedEmail":"a@b.c",
        "installedSites":[{"siteId":"s1","name":"Shop","version":"2"},{"siteId":"s2","name":"Blog"}]}})");
    const auto webflow = view.webflow();
    // Asserted because the lines below go through webflow-> and need a value to be there.
    ASSERT_TRUE(webflow);
    EXPECT_TRUE(webflow->stale);
    EXPECT_EQ(webflow->authorizedEmail, QStringLiteral("a@b.c"));
    EXPECT_EQ(webflow->installedSites,
        (QList<WebflowStatus::Site>{
            {QStringLiteral("s1"), QStringLiteral("Shop"), QStringLiteral("2")},
            {QStringLiteral("s2"), QStringLiteral("Blog"), {}}}));
}

TEST(IntegrationRecords, Decoding)
{
    // Unknown keys such as private are dropped on writing. Both id and name are required texts,
    // and the number 1 is not converted to "1".
    test::expectDecoding<ChatChannel>({
        {R"({"id":"C1","name":"general","private":true})", R"({"id":"C1","name":"general"})"},
        {R"({"id":"C1"})", nullptr},
        {R"({"id":1,"name":"general"})", nullptr},
    });
    // The second case fails outright because planAllowed is text. Read through IntegrationsView, a
    // state like that would only appear as absent.
    test::expectDecoding<IntegrationState>({
        {R"({"connected":true,"planAllowed":false,"teamName":null})",
            R"({"connected":true,"planAllowed":false})"},
        {R"({"connected":true,"planAllowed":"yes"})", nullptr},
    });
    // A null version is treated like a missing one and not written back, whereas a missing name is
    // an error.
    test::expectDecoding<WebflowStatus::Site>({
        {R"({"siteId":"s","name":"n","version":null})", R"({"siteId":"s","name":"n"})"},
        {R"({"siteId":"s"})", nullptr},
    });

    const ChatChannel general{QStringLiteral("C1"), QStringLiteral("general")};
    // The ids are equal and only the names differ, so a renamed channel counts as a different
    // value.
    EXPECT_NE(general, (ChatChannel{QStringLiteral("C1"), QStringLiteral("random")}));
    // Two separately built channels with the same texts must hash alike under one seed, which
    // hashed containers rely on to find a key.
    EXPECT_EQ(
        qHash(general, 5), qHash(ChatChannel{QStringLiteral("C1"), QStringLiteral("general")}, 5));
}

} // namespace admin_integrations_test
} // namespace tolvane
