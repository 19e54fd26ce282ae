// The development service's admin settings: what the settings pages read, and that each write
// shows in the next read, on the paid workspace and the free one.

#include "tools/dev-service/dev_service.h"

#include "client/admin/agents.h"
#include "client/admin/domains.h"
#include "client/admin/integrations.h"
#include "client/admin/site.h"
#include "client/admin/team.h"
#include "client/api_client.h"
#include "client/market/autofund.h"
#include "client/market/collections.h"
#include "client/transport/platform.h"
#include "core/session/session.h"
#include "core/session/token_store.h"
#include "core/storage/defaults.h"
#include "core/storage/disk_cache.h"
#include "tests/support/await.h"

#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

namespace tolvane {
namespace dev_admin_test {

// A member's signed-in session over an in-process service. The test framework builds a new fixture
// for each test, so a write in one test cannot show in another, and the temporary directory keeps
// the cache and defaults apart from the user's own.
class DevAdminTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so the directory exists before the
    // cache and defaults take paths inside it, and the service has its address before the session
    // asks for it.
    DevAdminTest()
        : cache(home.path() + "/tolvane-cache"),
          defaults(Defaults::atFile(home.path() + "/defaults.json")),
          tokens(std::make_shared<InMemoryTokenStore>()),
          session(service.baseURL(), QStringLiteral("2.3"), tokens, cache, defaults, &network)
    {
        // The token store starts empty, so it takes the e-mailed code, not the restore, to sign
        // the session in.
        test::await(session.restore());
        const auto signedIn = test::await(session.verify(QStringLiteral("dana@tolvane.test"),
            QStringLiteral("123456"), QStringLiteral("Test"), DevicePlatform::macOS()));
        // An EXPECT, because the ASSERT macros return from the function they stand in and cannot
        // be used in a constructor.
        EXPECT_TRUE(signedIn.ok());
    }

    APIClient &client() { return session.client(); }

    // Declared first and therefore destroyed last: the directory is removed after the session,
    // defaults and cache that work inside it are gone.
    QTemporaryDir home;
    dev::DevService service{dev::Options{}};
    QNetworkAccessManager network;
    DiskCache cache;
    Defaults defaults;
    std::shared_ptr<InMemoryTokenStore> tokens;
    Session session;
};

TEST_F(DevAdminTest, AgentsAndKeysMintSecretsOnceAndKeepTheirChanges)
{
    // The second setting is left out. The read below still expects access requests to be on, so an
    // absent argument must not switch that setting off.
    ASSERT_TRUE(test::await(client().setDoor(false, std::nullopt)).ok());
    const auto door = test::await(client().door());
    ASSERT_TRUE(door.ok());
    EXPECT_FALSE(door.value->door.agentAccessEnabled);
    EXPECT_TRUE(door.value->accessRequests);

    ASSERT_TRUE(test::await(client().setExternalAgent(std::nullopt, 130)).ok());
    EXPECT_EQ(test::await(client().externalAgent()).value->dailyReplyCap, 130);
    // 130 is accepted and 1010 refused, so the cap on daily replies has an upper bound somewhere
    // between the two.
    EXPECT_FALSE(test::await(client().setExternalAgent(std::nullopt, 1010)).ok());

    const auto minted = test::await(client().mintCredential(QStringLiteral("New"), std::nullopt));
    ASSERT_TRUE(minted.ok());
    ASSERT_TRUE(minted.value->plaintextKey);
    const auto credentials = test::await(client().credentials());
    ASSERT_TRUE(credentials.ok());
    // Three seeded credentials and the one just minted. The new one is last, and it has no wallet
    // address because none was given.
    EXPECT_EQ(credentials.value->size(), 4);
    EXPECT_EQ(credentials.value->last().walletAddress, std::nullopt);
    EXPECT_FALSE(test::await(client().mintCredential(QString(), std::nullopt)).ok());
    // Revoking keeps the credential in the list and changes its status, so the first row is still
    // there to be read.
    ASSERT_TRUE(test::await(client().revokeCredential(AnyID{QStringLiteral("cred-1")})).ok());
    EXPECT_EQ(test::await(client().credentials()).value->first().status, "revoked");

    const auto key
        = test::await(client().mintApiKey(QStringLiteral("CI"), {QStringLiteral("kb:read")}));
    ASSERT_TRUE(key.ok());
    // Rotation mints a new plaintext for the key that the id names. The key keeps its label, as
    // the last row read below shows.
    const auto rotated = test::await(client().rotateApiKey(*key.value->id));
    ASSERT_TRUE(rotated.ok());
    EXPECT_NE(rotated.value->plaintextKey, key.value->plaintextKey);
    ASSERT_TRUE(test::await(client().revokeApiKey(AnyID{QStringLiteral("41")})).ok());
    const auto keys = test::await(client().apiKeys());
    ASSERT_TRUE(keys.ok());
    EXPECT_EQ(keys.value->first().status, "revoked");
    EXPECT_EQ(keys.value->last().label, "CI");
}

TEST_F(DevAdminTest, SiteDomainsAndEmail)
{
    ASSERT_TRUE(test::await(client().addOrigin(QStringLiteral("https://b.example"), false)).ok());
    EXPECT_FALSE(test::await(client().addOrigin(QStringLiteral("b.example"), false)).ok());
    ASSERT_TRUE(
        test::await(client().removeOrigin(QStringLiteral("https://harbortea.example"), false))
            .ok());
    const auto secret = test::await(client().rotateIdentifySecret());
    ASSERT_TRUE(secret.ok() && *secret.value);
    // Just the position is set in the change. The origins and the secret written before it must
    // survive, which the single read afterwards checks together.
    InstallChange change;
    change.widgetPosition = QStringLiteral("left");
    ASSERT_TRUE(test::await(client().setInstall(change)).ok());
    const auto install = test::await(client().installConfig());
    ASSERT_TRUE(install.ok());
    // The seeded origin was removed and one was added, so the list holds exactly the new one. The
    // refused origin left nothing behind.
    EXPECT_EQ(install.value->allowedOrigins, QStringList{"https://b.example"});
    EXPECT_TRUE(install.value->identifyConfigured);
    EXPECT_EQ(install.value->widgetPosition, "left");
    EXPECT_EQ(install.value->blockedOrigins->size(), 2);
    // The snippets name the workspace's widget key and board, as the hosted service's do.
    EXPECT_TRUE(install.value->scriptSnippet.contains(install.value->widgetKey));
    EXPECT_TRUE(install.value->embedSnippet.contains("data-board=\"harbor-tea\""));
    EXPECT_TRUE(install.value->changelogSnippet.contains(install.value->boardUrl + "/changelog"));

    // Verification comes before removal, since a removed domain could not read as live. After the
    // removal the read still answers, with no domain in it.
    ASSERT_TRUE(test::await(client().verifyDomain()).ok());
    EXPECT_TRUE(test::await(client().domain()).value->live);
    ASSERT_TRUE(test::await(client().removeDomain()).ok());
    EXPECT_EQ(test::await(client().domain()).value->domain, std::nullopt);

    // An empty local part is accepted and reads back as empty. The signature is a separate write
    // and must leave the domain as it was.
    ASSERT_TRUE(test::await(client().setSendDomain(QStringLiteral("mail.a.test"), QString())).ok());
    ASSERT_TRUE(test::await(client().setReplySignature(QStringLiteral("Bye"))).ok());
    const auto send = test::await(client().sendDomain());
    ASSERT_TRUE(send.ok());
    EXPECT_EQ(send.value->domain, "mail.a.test");
    EXPECT_EQ(send.value->localPart, "");
    EXPECT_EQ(send.value->records.size(), 2);
    EXPECT_EQ(send.value->replySignature, "Bye");
    ASSERT_TRUE(test::await(client().setInboxHandle(QStringLiteral("harbor2"))).ok());
    EXPECT_EQ(test::await(client().inboxForwarding()).value->handle, "harbor2");
}

TEST_F(DevAdminTest, IntegrationsAutoFundAndCollections)
{
    const auto before = test::await(client().integrations());
    ASSERT_TRUE(before.ok());
    EXPECT_TRUE(before.value->slack()->connected);
    EXPECT_EQ(before.value->webflow()->installedSites.size(), 2);
    EXPECT_TRUE(test::await(client().slackChannels()).ok());
    EXPECT_FALSE(test::await(client().discordChannels()).ok()); // not connected
    ASSERT_TRUE(test::await(client().setSlackChannel(QStringLiteral("C0OPS"))).ok());
    ASSERT_TRUE(test::await(client().removeWebflowSite(QStringLiteral("wf-1"))).ok());
    ASSERT_TRUE(test::await(client().disconnectHubspot()).ok());
    const auto after = test::await(client().integrations());
    EXPECT_EQ(after.value->slack()->defaultChannelId, "C0OPS");
    EXPECT_EQ(after.value->webflow()->installedSites.size(), 1);
    // Disconnecting leaves the connection's record in place with its flag false, so the test looks
    // the flag up in the record and does not expect the record to be gone.
    EXPECT_EQ(after.value->hubspot()->find(QStringLiteral("connected"))->boolValue(), false);

    const auto rule = test::await(
        client().setAutoFund(5, QStringLiteral("base"), std::nullopt, std::nullopt, 24));
    ASSERT_TRUE(rule.ok());
    EXPECT_EQ(rule.value->config->windowHours, 24);
    EXPECT_EQ(rule.value->credit.size(), 2);
    // The arguments are those of the accepted rule except for the network, so it is the network
    // that is refused.
    EXPECT_FALSE(
        test::await(client().setAutoFund(5, QStringLiteral("sei"), std::nullopt, std::nullopt, 24))
            .ok());
    ASSERT_TRUE(test::await(client().clearAutoFund()).ok());
    EXPECT_EQ(test::await(client().autoFund()).value->config, std::nullopt);

    ASSERT_TRUE(
        test::await(client().addCollection(QStringLiteral("solana"),
                        QStringLiteral("So1anaCollection"), QStringLiteral("erc721"), std::nullopt))
            .ok());
    ASSERT_TRUE(test::await(client().removeCollection(QStringLiteral("ethereum"),
                                QStringLiteral("0x8a90cab2b38dba80c64b7734e58ee1db38b8992e")))
                    .ok());
    ASSERT_TRUE(
        test::await(client().setDiscordAskChannels({QStringLiteral("1234567890123456")})).ok());
    const auto collections = test::await(client().collections());
    ASSERT_TRUE(collections.ok());
    // One collection was added and one removed, so the count ends where it began, at two.
    EXPECT_EQ(collections.value->collections.size(), 2);
    EXPECT_EQ(collections.value->discordAskChannels, QStringList{"1234567890123456"});
}

TEST_F(DevAdminTest, TheFreeWorkspaceRefusesPlanFeaturesAndSendsMalformedConnections)
{
    test::await(session.switchWorkspace(2));
    // Reading the domain works on the free plan and says that the plan does not allow one; the
    // writes are what the service refuses.
    EXPECT_FALSE(test::await(client().domain()).value->planAllowed);
    EXPECT_FALSE(test::await(client().setDomain(QStringLiteral("help.a.test"))).ok());
    EXPECT_FALSE(
        test::await(client().setSendDomain(QStringLiteral("a.test"), QStringLiteral("x"))).ok());
    const auto integrations = test::await(client().integrations());
    ASSERT_TRUE(integrations.ok());
    // The read as a whole succeeds while two connections come back absent and the third is
    // present, so one unreadable connection must not cost the member the others.
    EXPECT_EQ(integrations.value->slack(), std::nullopt);
    EXPECT_EQ(integrations.value->webflow(), std::nullopt);
    EXPECT_TRUE(integrations.value->hubspot());
    const auto collections = test::await(client().collections());
    ASSERT_TRUE(collections.ok());
    EXPECT_EQ(collections.value->limit, 1);
}

} // namespace dev_admin_test
} // namespace tolvane
