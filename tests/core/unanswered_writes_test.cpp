// Writes whose repetition does harm (a new ticket, a draft approved, money moved) that the service
// received and then never answered: the client cannot tell whether they were applied. Each store
// keeps the failure as one whose outcome is unknown, reads again what the write changed before
// the operation ends, and sends nothing for a second press meanwhile.

#include "core/storage/disk_cache.h"
#include "core/stores/approvals_store.h"
#include "core/stores/bounty_store.h"
#include "core/stores/inbox_store.h"
#include "core/stores/settings_stores.h"
#include "core/stores/thread_store.h"
#include "core/stores/vault_store.h"
#include "tests/support/client_fixture.h"

#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <functional>

namespace tolvane {
namespace unanswered_writes_test {

using test::FakeService;
using Reply = FakeService::Reply;

const QString bountiesPath = QStringLiteral("/api/v1/app/bounties");

class UnansweredWrites : public test::ClientFixture {
protected:
    // Each request as "METHOD path", with the body's action where it names one.
    QStringList sent() const
    {
        QStringList lines;
        for (const FakeService::Request &request : service.requests()) {
            const QString action = request.json().toObject().value("action").toString();
            lines.append(request.method + u' ' + request.path
                + (action.isEmpty() ? QString() : u' ' + action));
        }
        return lines;
    }

    QTemporaryDir dir;
    DiskCache cache{dir.path() + QStringLiteral("/tolvane-cache")};
    APIClient impatient{context, &network, {.requestTimeout = test::impatientTimeout}};
};

struct WriteCase {
    const char *name;
    // The write, pressed twice while the service holds it; answers the failure the store kept.
    std::function<std::optional<APIError>(APIClient &api, FakeService &fake, DiskCache &cache)> run;
    // What the service receives first: the write once, then the read of what it changed.
    QStringList sent;
};

TEST_F(UnansweredWrites, EachIsReadAgainAndNeverSentTwice)
{
    const WriteCase cases[] = {
        {"new ticket",
            [](APIClient &api, FakeService &fake, DiskCache &files) {
                InboxStore store(api, files, Defaults::inMemory());
                fake.hold("POST", "/api/v1/app/tickets");
                auto first = store.createTicket(
                    "Help", "a@example.com", std::nullopt, std::nullopt, std::nullopt);
                const auto outcome = test::await(std::move(first));
                return outcome.value && !outcome.value->ok()
                    ? std::optional(outcome.value->failure->error)
                    : std::nullopt;
            },
            // Holding no open tickets yet, the store reads them before the write.
            {"GET /api/v1/app/tickets", "POST /api/v1/app/tickets", "GET /api/v1/app/tickets"}},
        {"draft approved from the queue",
            [](APIClient &api, FakeService &fake, DiskCache &) {
                ApprovalsStore store(api);
                fake.hold("POST", "/api/v1/app/approvals/5/approve");
                auto first = store.approve(5);
                EXPECT_TRUE(store.isDeciding(5));
                test::await(store.approve(5));
                test::await(std::move(first));
                EXPECT_FALSE(store.isDeciding(5));
                return store.error();
            },
            {"POST /api/v1/app/approvals/5/approve", "GET /api/v1/app/approvals/pending"}},
        {"bounty funded",
            [](APIClient &api, FakeService &fake, DiskCache &) {
                BountyStore store(api, 31);
                fake.hold("POST", bountiesPath);
                auto first = store.fund(10, "base", "x");
                EXPECT_EQ(
                    *test::await(store.fund(10, "base", "x")).value, CallResult::alreadyRunning);
                test::await(std::move(first));
                return store.error();
            },
            {"POST /api/v1/app/bounties attach", "POST /api/v1/app/bounties badges",
                "GET /api/v1/app/bounties"}},
        {"bounty withdrawn",
            [](APIClient &api, FakeService &fake, DiskCache &) {
                BountyStore store(api, 31);
                fake.enqueue(Reply::data(R"({"31":{"bountyId":9,"amountUsd":10}})"));
                test::await(store.refreshBadge());
                EXPECT_TRUE(store.bounty() && store.bounty()->bountyId);
                fake.clear();
                fake.hold("POST", bountiesPath);
                auto first = store.withdraw();
                EXPECT_EQ(*test::await(store.withdraw()).value, CallResult::alreadyRunning);
                test::await(std::move(first));
                return store.error();
            },
            {"POST /api/v1/app/bounties void", "POST /api/v1/app/bounties badges",
                "GET /api/v1/app/bounties"}},
        {"deposit started",
            [](APIClient &api, FakeService &fake, DiskCache &) {
                VaultStore store(api);
                fake.hold("POST", bountiesPath);
                auto first = store.startDeposit("base", 20);
                EXPECT_EQ(
                    *test::await(store.startDeposit("base", 20)).value, CallResult::alreadyRunning);
                test::await(std::move(first));
                return store.startError() ? std::optional(store.startError()->error) : std::nullopt;
            },
            {"POST /api/v1/app/bounties start-deposit", "GET /api/v1/app/bounties"}},
        {"deposit claimed",
            [](APIClient &api, FakeService &fake, DiskCache &) -> std::optional<APIError> {
                VaultStore store(api);
                fake.hold("POST", bountiesPath);
                auto first = store.claimDeposit("base", "0xhash");
                EXPECT_EQ(*test::await(store.claimDeposit("base", "0xhash")).value,
                    CallResult::alreadyRunning);
                test::await(std::move(first));
                if (!store.claimResult())
                    return std::nullopt;
                const auto *failure = std::get_if<stores::WriteFailure>(&*store.claimResult());
                return failure ? std::optional(failure->error) : std::nullopt;
            },
            // Nothing the credit shows tells the claim: it is read after it, for the balance.
            {"POST /api/v1/app/bounties claim-deposit", "GET /api/v1/app/bounties"}},
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        service.clear();
        const std::optional<APIError> kept = c.run(impatient, service, cache);
        ASSERT_TRUE(kept.has_value());
        EXPECT_TRUE(kept->isOutcomeUnknown());
        EXPECT_EQ(kept->message(), QStringLiteral("Socket operation timed out"));
        const QStringList got = sent();
        ASSERT_GE(got.size(), c.sent.size()) << got.join(", ").toStdString();
        EXPECT_EQ(got.mid(0, c.sent.size()), c.sent) << got.join(", ").toStdString();
        const QString write = *std::find_if(c.sent.cbegin(), c.sent.cend(),
            [](const QString &line) { return line.startsWith(QStringLiteral("POST")); });
        EXPECT_EQ(got.count(write), 1) << got.join(", ").toStdString();
    }
}

// A reply and an approval answered 200 with the body cut short were taken: done at once. Answered
// 502 by a gateway after the service applied them, they may have been: the conversation or the
// queue read again shows they were. Either way each goes out once.
TEST_F(UnansweredWrites, ACutAnswerOrAGatewaysIsNeverSentTwice)
{
    const QString replyPath = QStringLiteral("/api/v1/app/tickets/42/reply");
    const QString threadPath = QStringLiteral("/api/v1/app/tickets/42");
    const QString approvePath = QStringLiteral("/api/v1/app/approvals/5/approve");
    const QString pendingPath = QStringLiteral("/api/v1/app/approvals/pending");
    const QString text = QStringLiteral("Your parcel ships today.");
    for (const int gateway : {0, 502}) {
        SCOPED_TRACE(gateway ? "a gateway's 502" : "a 200 cut short");
        // The service: ticket 42's conversation and draft 5 waiting, until each write applies.
        bool replied = false;
        bool approved = false;
        service.clear();
        service.setHandler([&](const FakeService::Request &r) -> std::optional<Reply> {
            if (r.method == "POST" && r.path == replyPath)
                replied = true;
            else if (r.method == "POST" && r.path == approvePath)
                approved = true;
            else if (r.method == "GET" && r.path == threadPath)
                return Reply::data(R"({"ticket":{"id":42,"status":"active"},"timeline":[)"
                    + (replied ? R"({"id":2,"type":"agent_reply","body":")" + text.toUtf8() + "\"}"
                               : QByteArray())
                    + R"(],"pendingDrafts":[]})");
            else if (r.method == "GET" && r.path == pendingPath)
                return Reply::data(approved ? "[]"
                                            : R"([{"id":5,"type":"ai_draft","body":"b",)"
                                              R"("draftStatus":"draft","createdAt":"t"}])");
            else
                return std::nullopt;
            return Reply::data(R"({"ok":true})");
        });
        const auto answerBadly = [&](const QString &path) {
            service.loseAnswer(QStringLiteral("POST"), path, gateway);
        };

        ThreadStore thread(42, *client);
        test::await(thread.load());
        thread.setDraft(text);
        answerBadly(replyPath);
        EXPECT_TRUE(*test::await(thread.send()).value);
        EXPECT_FALSE(*test::await(thread.send()).value);
        EXPECT_EQ(thread.draft(), QString());
        EXPECT_EQ(thread.error(), std::nullopt);
        EXPECT_EQ(service.count(QStringLiteral("POST"), replyPath), 1);

        ApprovalsStore queue(*client);
        test::await(queue.load());
        ASSERT_EQ(queue.count(), 1);
        answerBadly(approvePath);
        test::await(queue.approve(5));
        EXPECT_EQ(queue.count(), 0);
        EXPECT_EQ(service.count(QStringLiteral("POST"), approvePath), 1);
        // Cut short, it left the list at once, approved; the gateway's answer is said, and the
        // list read again.
        EXPECT_EQ(queue.error().has_value(), gateway != 0);
        EXPECT_EQ(service.count(QStringLiteral("GET"), pendingPath), gateway ? 2 : 1);
    }
}

// A write that returns a record (a new ticket, an API key, a rotated key's secret, a deposit's
// amount, a bounty) answered 200 with its body cut short, or by a gateway after the service
// applied it, has an unknown outcome: the store reads again what it changed, and what that read
// finds is what shows. Each goes out once; a second press while the read is on its way sends
// nothing.
TEST_F(UnansweredWrites, ARecordWriteCutShortOrAnsweredByAGatewayIsReadAgain)
{
    const QString ticketsPath = QStringLiteral("/api/v1/app/tickets");
    const QString keysPath = QStringLiteral("/api/v1/app/api-keys");
    const QByteArray credit
        = R"({"credit":{"balanceUsd":120,"byNetwork":[{"network":"base","balanceUsd":120}],)"
          R"("topUpAmounts":[10,25],"maxBountyUsd":40,"cardUrl":"https://pay.example"}})";
    for (const int gateway : {0, 502}) {
        SCOPED_TRACE(gateway ? "a gateway's 502" : "a 200 cut short");
        // The service's records, as each write leaves them.
        QList<QByteArray> tickets{R"({"id":120,"subject":"Help","status":"active",)"
                                  R"("customer":{"email":"old@example.com"}})"};
        QList<QByteArray> keys{R"({"id":1,"label":"Old","keyPrefix":"tlv_old","scopes":[],)"
                               R"("status":"active","createdAt":"t"})"};
        int deposits = 0;
        int bounties = 0;
        const auto joined
            = [](const QList<QByteArray> &items) { return '[' + items.join(',') + ']'; };
        service.clear();
        service.setHandler([&](const FakeService::Request &r) -> std::optional<Reply> {
            const QString action = r.json().toObject().value("action").toString();
            if (r.method == "POST" && r.path == ticketsPath) {
                tickets.prepend(R"({"id":126,"subject":"Help","status":"active",)"
                                R"("customer":{"email":"a@example.com"}})");
                return Reply::data(R"({"ticketId":126})");
            }
            if (r.method == "GET" && r.path == ticketsPath + "/126")
                return Reply::data(R"({"ticket":{"id":126,"status":"active"},"timeline":[],)"
                                   R"("pendingDrafts":[]})");
            if (r.method == "GET" && r.path == ticketsPath) {
                return Reply::json(R"({"data":)" + joined(tickets)
                    + R"(,"page":1,"totalPages":1,"totalDocs":)"
                    + QByteArray::number(tickets.size()) + '}')
                    .after(100);
            }
            if (r.method == "POST" && r.path == keysPath) {
                keys.append(R"({"id":1057,"label":"CI","keyPrefix":"tlv_57","scopes":[],)"
                            R"("status":"active","createdAt":"t"})");
                return Reply::data(R"({"id":1057,"plaintextKey":"tlv_57secret"})");
            }
            if (r.method == "POST" && r.path == keysPath + "/1") {
                keys.first().replace("tlv_old", "tlv_new");
                return Reply::data(R"({"id":1,"plaintextKey":"tlv_newsecret"})");
            }
            if (r.method == "GET" && r.path == keysPath)
                return Reply::data(joined(keys)).after(100);
            if (r.path == bountiesPath && action == "start-deposit") {
                ++deposits;
                return Reply::data(R"({"intent":{"id":"d1","network":"base","baseUsd":20,)"
                                   R"("exactUsdc":"20.000137"},"address":"0xabc"})");
            }
            if (r.path == bountiesPath && action == "attach") {
                ++bounties;
                return Reply::data(R"({"bountyId":9,"amountUsd":10})");
            }
            if (r.path == bountiesPath && action == "badges")
                return Reply::data(bounties ? R"({"31":{"bountyId":9,"amountUsd":10}})" : "{}")
                    .after(100);
            if (r.method == "GET" && r.path == bountiesPath)
                return Reply::data(credit).after(100);
            return std::nullopt;
        });
        const auto answerBadly = [&](const QString &path) {
            service.loseAnswer(QStringLiteral("POST"), path, gateway);
        };
        const auto unknown = [](const std::optional<APIError> &error) {
            return error && error->isOutcomeUnknown();
        };

        {
            SCOPED_TRACE("new ticket");
            InboxStore inbox(*client, cache, Defaults::inMemory());
            test::await(inbox.load(true));
            answerBadly(ticketsPath);
            const auto created = test::await(inbox.createTicket(
                "Help", "a@example.com", std::nullopt, std::nullopt, std::nullopt));
            // The read found it: it counts as created, and the list shows it.
            ASSERT_TRUE(created.value && created.value->made());
            EXPECT_EQ(created.value->record->id, 126);
            ASSERT_FALSE(inbox.tickets().isEmpty());
            EXPECT_EQ(inbox.tickets().first().id, 126);
            EXPECT_EQ(service.count("POST", ticketsPath), 1);
            EXPECT_EQ(tickets.size(), 2);
        }
        {
            SCOPED_TRACE("API key created");
            AgentSettingsStore agents(*client);
            test::await(agents.loadApiKeys());
            answerBadly(keysPath);
            const auto minted = test::await(agents.mintApiKey("CI", {}));
            ASSERT_TRUE(minted.value && minted.value->made() && !minted.value->ok());
            EXPECT_TRUE(unknown(minted.value->failure->error));
            EXPECT_EQ(minted.value->failure->unsure->shown, QStringLiteral("tlv_57"));
            // The new key's row is listed, for its Rotate or Revoke.
            ASSERT_TRUE(agents.apiKeys().value());
            ASSERT_EQ(agents.apiKeys().value()->size(), 2);
            EXPECT_EQ(agents.apiKeys().value()->last().keyPrefix, QStringLiteral("tlv_57"));
            EXPECT_EQ(service.count("POST", keysPath), 1);

            SCOPED_TRACE("API key rotated");
            answerBadly(keysPath + "/1");
            const auto rotated = test::await(agents.rotateApiKey(AnyID(qint64(1))));
            ASSERT_TRUE(rotated.value && rotated.value->made() && !rotated.value->ok());
            EXPECT_TRUE(unknown(rotated.value->failure->error));
            EXPECT_EQ(agents.apiKeys().value()->first().keyPrefix, QStringLiteral("tlv_new"));
            EXPECT_EQ(service.count("POST", keysPath + "/1"), 1);
        }
        {
            SCOPED_TRACE("deposit started");
            VaultStore vault(*client);
            answerBadly(bountiesPath);
            auto first = vault.startDeposit("base", 20);
            ASSERT_TRUE(test::waitUntil([&] { return service.count("GET", bountiesPath) == 1; }));
            EXPECT_TRUE(vault.isStarting());
            EXPECT_EQ(
                *test::await(vault.startDeposit("base", 20)).value, CallResult::alreadyRunning);
            test::await(std::move(first));
            EXPECT_TRUE(vault.startError() && unknown(vault.startError()->error));
            EXPECT_TRUE(vault.credit().has_value());
            EXPECT_EQ(deposits, 1);
        }
        {
            SCOPED_TRACE("bounty funded");
            BountyStore bounty(*client, 31);
            answerBadly(bountiesPath);
            auto first = bounty.fund(10, "base", "x");
            ASSERT_TRUE(test::waitUntil([&] {
                return !service.requests().isEmpty()
                    && service.requests().last().json().toObject().value("action") == "badges";
            }));
            EXPECT_EQ(*test::await(bounty.fund(10, "base", "x")).value, CallResult::alreadyRunning);
            test::await(std::move(first));
            EXPECT_TRUE(unknown(bounty.error()));
            // Funded: the badge read again shows it, so no second Fund is offered.
            ASSERT_TRUE(bounty.bounty().has_value());
            EXPECT_EQ(bounty.bounty()->bountyId, 9);
            EXPECT_EQ(bounties, 1);
        }
    }
}

} // namespace unanswered_writes_test
} // namespace tolvane
