// Every store keeps a failed call as the failure it came as, kind and all, so its screen can word
// each kind its own way: the same call failing in every way the client knows, against every
// store that shows it.

#include "client/conversation/account.h"
#include "core/async/resource.h"
#include "core/stores/approvals_store.h"
#include "core/stores/article_store.h"
#include "core/stores/board_store.h"
#include "core/stores/bounty_store.h"
#include "core/stores/crew_store.h"
#include "core/stores/inbox_store.h"
#include "core/stores/knowledge_store.h"
#include "core/stores/onboarding_store.h"
#include "core/stores/replay_store.h"
#include "core/stores/reports_store.h"
#include "core/stores/review.h"
#include "core/stores/settings_stores.h"
#include "core/stores/thread_store.h"
#include "core/stores/vault_store.h"
#include "core/stores/workspace_events.h"
#include "tests/support/client_fixture.h"
#include "tests/support/closed_port.h"

#include <QtCore/QTemporaryDir>

#include <functional>
#include <optional>
#include <set>
#include <variant>

namespace tolvane {
namespace store_failure_kinds_test {

using test::FakeService;
using Reply = FakeService::Reply;

// One way a call can fail. Without a reply the service cannot be reached at all.
struct Kind {
    const char *name;
    std::optional<Reply> reply;
    APIError expected;
    // Only the kind is compared where the text is the network's or the reader's own.
    bool sameText = true;
};

const Kind kinds[] = {
    {"offline", std::nullopt, APIError::transport({}), false},
    {"unauthorized", Reply::error(401, "unauthorized", "Signed out"), APIError::unauthorized()},
    {"forbidden", Reply::error(403, "forbidden", "Admins only"),
        APIError::forbidden("forbidden", "Admins only")},
    {"not found", Reply::error(404, "not_found", "Gone"), APIError::notFound("Gone")},
    {"invalid", Reply::error(400, "invalid", "Bad request"), APIError::invalid("Bad request")},
    {"conflict", Reply::error(409, "conflict", "Already done"), APIError::conflict("Already done")},
    {"rate limited", Reply::error(429, "slow", "Slow down"), APIError::rateLimited(std::nullopt)},
    {"server", Reply::error(500, "boom", "Server trouble"),
        APIError::server(500, "Server trouble")},
    {"decoding", Reply::json("{not json"), APIError::decoding({}), false},
};

class StoreFailureKinds : public test::ClientFixture {
protected:
    StoreFailureKinds()
    {
        offlineContext = std::make_shared<ContextBox>(closed.url(), QStringLiteral("2.3"));
        offlineContext->setToken(QStringLiteral("device-token"));
        offlineContext->setWorkspace(7);
        offline = std::make_unique<APIClient>(offlineContext, &network);
    }

    QTemporaryDir dir;
    DiskCache cache{dir.path() + QStringLiteral("/tolvane-cache")};
    test::ClosedPort closed;
    std::shared_ptr<ContextBox> offlineContext;
    std::unique_ptr<APIClient> offline;
};

// A store's read (or, for a store that reads nothing a person sees fail, its write) run once over
// `api`, and the failure the store keeps afterwards.
struct StoreCase {
    const char *name;
    std::function<std::optional<APIError>(APIClient &api, const DiskCache &files)> fail;
    // Kinds the store reads as a state of its own rather than a failure.
    std::set<std::string> notFailures = {};
    // Kinds a write that returns a record keeps as an unknown outcome: a 2xx it could not read
    // was taken, and what it made is read again.
    std::set<std::string> unknownOutcomes = {};
};

std::optional<APIError> serviceFailure(const std::optional<ThreadStore::Failure> &failure)
{
    if (!failure)
        return std::nullopt;
    if (const auto *service = std::get_if<APIError>(&*failure))
        return *service;
    ADD_FAILURE() << "a refusal of the store's own where the service failed";
    return std::nullopt;
}

TEST_F(StoreFailureKinds, EveryStoreKeepsTheKindOfItsFailure)
{
    const StoreCase stores[] = {
        {"inbox",
            [](APIClient &api, const DiskCache &files) {
                InboxStore store(api, files, Defaults::inMemory());
                test::await(store.load(true));
                return store.error();
            }},
        {"thread",
            [](APIClient &api, const DiskCache &) {
                ThreadStore store(42, api);
                test::await(store.load());
                return serviceFailure(store.error());
            }},
        {"thread action",
            [](APIClient &api, const DiskCache &) {
                ThreadStore store(42, api);
                test::await(store.setPriority(QStringLiteral("high")));
                return serviceFailure(store.error());
            }},
        {"approvals",
            [](APIClient &api, const DiskCache &) {
                ApprovalsStore store(api);
                test::await(store.load());
                return store.error();
            }},
        {"review context",
            [](APIClient &api, const DiskCache &) {
                ReviewContext review(api);
                test::await(review.load(42));
                return review.error();
            }},
        {"knowledge",
            [](APIClient &api, const DiskCache &) {
                KnowledgeStore store(api);
                test::await(store.load());
                return store.error();
            }},
        // A refused vault is the denied state, with the service's reason.
        {"vault",
            [](APIClient &api, const DiskCache &) {
                VaultStore store(api);
                test::await(store.load());
                return store.error();
            },
            {"forbidden"}},
        {"vault deposit start",
            [](APIClient &api, const DiskCache &) {
                VaultStore store(api);
                test::await(store.startDeposit(QStringLiteral("base"), 20));
                return store.startError() ? std::optional(store.startError()->error) : std::nullopt;
            },
            {}, {"decoding"}},
        {"vault claim",
            [](APIClient &api, const DiskCache &) -> std::optional<APIError> {
                VaultStore store(api);
                test::await(store.claimDeposit(QStringLiteral("base"), QStringLiteral("0xhash")));
                if (!store.claimResult())
                    return std::nullopt;
                const auto *failure = std::get_if<stores::WriteFailure>(&*store.claimResult());
                return failure ? std::optional(failure->error) : std::nullopt;
            },
            {}, {"decoding"}},
        {"bounty fund",
            [](APIClient &api, const DiskCache &) {
                BountyStore store(api, 31);
                test::await(store.fund(10, QStringLiteral("base"), QStringLiteral("x")));
                return store.error();
            },
            {}, {"decoding"}},
        // A workspace without a crew reads as unavailable.
        {"crew",
            [](APIClient &api, const DiskCache &files) {
                CrewStore store(api, files);
                test::await(store.load());
                return store.error();
            },
            {"not found"}},
        {"replay",
            [](APIClient &api, const DiskCache &) {
                ReplayStore store(api);
                test::await(store.load());
                return store.error();
            }},
        {"article",
            [](APIClient &api, const DiskCache &) {
                ArticleStore store(api, 12);
                test::await(store.load());
                return store.error();
            }},
        {"board",
            [](APIClient &api, const DiskCache &) {
                GrowStore store(api);
                test::await(store.refresh(GrowStore::Key::changelog));
                return store.error();
            }},
        {"reports",
            [](APIClient &api, const DiskCache &) {
                ReportsStore store(api);
                test::await(store.load());
                return store.error();
            }},
        {"report run",
            [](APIClient &api, const DiskCache &) {
                ReportRunStore store(api, QStringLiteral("volume"));
                test::await(store.run({QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"),
                    QLocale::c(), QTimeZone::utc()}));
                return store.error();
            }},
        // Each settings store keeps what its pages show with the failure of its last read, and
        // answers a write's failure.
        {"settings account",
            [](APIClient &api, const DiskCache &) {
                WorkspaceEvents events;
                AccountSettingsStore store(api, events);
                test::await(store.loadAccount());
                return store.account().error();
            }},
        {"settings team",
            [](APIClient &api, const DiskCache &) {
                TeamSettingsStore store(api);
                test::await(store.loadTeam());
                return store.team().error();
            }},
        {"settings site",
            [](APIClient &api, const DiskCache &) {
                WorkspaceEvents events;
                SiteSettingsStore store(api, events);
                test::await(store.loadBranding());
                return store.branding().error();
            }},
        {"settings agents",
            [](APIClient &api, const DiskCache &) {
                AgentSettingsStore store(api);
                test::await(store.loadApiKeys());
                return store.apiKeys().error();
            }},
        {"settings money",
            [](APIClient &api, const DiskCache &) {
                MoneySettingsStore store(api);
                test::await(store.loadAutoFund());
                return store.autoFund().error();
            }},
        {"settings write",
            [](APIClient &api, const DiskCache &) -> std::optional<APIError> {
                TeamSettingsStore store(api);
                const auto done = test::await(store.setRole(2, QStringLiteral("agent")));
                return done.value && *done.value ? std::optional((*done.value)->error)
                                                 : std::nullopt;
            },
            // A write answered 2xx was taken, whatever its body.
            {"decoding"}},
        // The checklist never fails: a fact that could not be read stays unknown (and a round
        // that reached no service leaves it unloaded, as checklist_test shows).
        {"onboarding",
            [](APIClient &api, const DiskCache &) -> std::optional<APIError> {
                OnboardingStore store(api);
                test::await(store.load(false, false));
                return std::nullopt;
            },
            {"offline", "unauthorized", "forbidden", "not found", "invalid", "conflict",
                "rate limited", "server", "decoding"}},
    };
    for (const StoreCase &store : stores) {
        for (const Kind &kind : kinds) {
            SCOPED_TRACE(std::string(store.name) + ", " + kind.name);
            service.clear();
            if (kind.reply)
                service.setFallback(*kind.reply);
            const std::optional<APIError> kept = store.fail(kind.reply ? *client : *offline, cache);
            if (store.notFailures.contains(kind.name)) {
                EXPECT_EQ(kept, std::nullopt);
                continue;
            }
            ASSERT_TRUE(kept.has_value());
            if (store.unknownOutcomes.contains(kind.name)) {
                EXPECT_TRUE(kept->isOutcomeUnknown());
                continue;
            }
            if (kind.sameText)
                EXPECT_EQ(*kept, kind.expected);
            else
                EXPECT_EQ(kept->value().index(), kind.expected.value().index());
        }
    }
}

} // namespace store_failure_kinds_test
} // namespace tolvane
