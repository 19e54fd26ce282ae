#include "core/stores/vault_store.h"
#include "core/vault/vault_copy.h"
#include "tests/support/client_fixture.h"
#include "tests/support/wait.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtCore/QMap>
#include <QtCore/QSet>

#include <cmath>
#include <utility>

namespace tolvane {
namespace vault_store_test {

using test::FakeService;
using Reply = FakeService::Reply;

class LocaleScope {
public:
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

TEST(VaultCopy, StateTable)
{
    struct Case {
        double balance, maxBounty;
        VaultState state;
    };
    const Case cases[] = {
        {0, 40, VaultState::empty},
        {-5, 40, VaultState::empty},
        {std::nan(""), 40, VaultState::empty},
        {100, 40, VaultState::low},
        {119.99, 40, VaultState::low},
        {120, 40, VaultState::funded},
        {0.01, 0, VaultState::funded},
        {0.01, -3, VaultState::funded},
        {5, std::nan(""), VaultState::funded},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VaultCopy::state(c.balance, c.maxBounty), c.state)
            << c.balance << " / " << c.maxBounty;
}

TEST(VaultCopy, Sentences)
{
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(VaultCopy::line(VaultState::empty),
        "The vault is empty, so the door stays shut and no agents will take your questions.");
    EXPECT_EQ(
        VaultCopy::line(VaultState::low), "Running low. Agents stop coming when it is empty.");
    EXPECT_EQ(VaultCopy::line(VaultState::funded), "Funded. Agents can take your questions.");
    EXPECT_EQ(VaultCopy::belowOneBounty("$50.00"),
        "That is not enough for one question at your $50.00 bounty. Add credit so experts can "
        "take your questions.");
    EXPECT_EQ(VaultCopy::chainLine("Base", 1234.5), "Base: $1,234.50 ready");
    EXPECT_EQ(VaultCopy::chainLine("Base", 0), "Base: not funded");
    EXPECT_EQ(VaultCopy::chainLine("Base", -1), "Base: not funded");
    EXPECT_EQ(VaultCopy::noChainsLine(3), "The per chain breakdown is not available right now.");
    EXPECT_EQ(VaultCopy::noChainsLine(0), "Not funded on any chain yet.");
    EXPECT_EQ(VaultCopy::deniedLine(),
        "This account does not have permission to view the vault. An admin can change that.");

    struct TopUp {
        bool admin;
        QList<double> amounts;
        std::optional<QString> cardUrl;
        bool can;
        std::optional<QString> unavailable;
    };
    const TopUp rows[] = {
        {false, {10}, "https://pay", false, "Only an admin can add credit to the vault."},
        {false, {}, std::nullopt, false, "Only an admin can add credit to the vault."},
        {true, {10, 25}, std::nullopt, true, std::nullopt},
        {true, {}, "", false, "Add credit by card from the bounties settings."},
        {true, {}, std::nullopt, false, "Adding credit is not set up for this workspace yet."},
    };
    for (const TopUp &row : rows) {
        EXPECT_EQ(VaultCopy::canTopUp(row.admin, row.amounts), row.can);
        EXPECT_EQ(
            VaultCopy::topUpUnavailable(row.admin, row.amounts, row.cardUrl), row.unavailable);
    }
}

TEST(VaultCopy, MoneyTexts)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    EXPECT_EQ(VaultCopy::usd(1234.5, us), QStringLiteral("$1,234.50"));
    EXPECT_EQ(VaultCopy::usd(0.006, us), QStringLiteral("$0.01"));
    EXPECT_EQ(VaultCopy::usd(1234.5, de), QStringLiteral("1.234,50\u00a0$"));
    EXPECT_EQ(VaultCopy::bare(1234.5, us), QStringLiteral("1,234.50"));
    EXPECT_EQ(VaultCopy::bare(7, de), QStringLiteral("7,00"));
}

// ---- the store ------------------------------------------------------------------------------

const char creditJson[]
    = R"("credit":{"balanceUsd":120,"byNetwork":[{"network":"base","balanceUsd":120}],"topUpAmounts":[10,25],"maxBountyUsd":40,"cardUrl":"https://pay.example"})";
const char depositJson[]
    = R"("deposit":{"addresses":{"base":"0xabc"},"networks":["base"],"confirmations":3})";

Reply creditReply(bool withDeposit)
{
    QByteArray body = QByteArray("{") + creditJson;
    if (withDeposit)
        body += QByteArray(",") + depositJson;
    return Reply::data(body + "}");
}

Reply ruleReply()
{
    return Reply::data(
        R"({"config":{"usd":5,"network":"base","acceptance":"cite","enabledAt":"2025-01-01T00:00:00Z","sources":["email"],"skipped":[],"windowHours":24},"credit":[]})");
}

// The service's bounty money as the claims meet it: the balance per network, the transfers sent
// to the deposit addresses (each credits its amount once, on the network it was claimed on), and
// what befalls the next claim on its way.
struct Chain {
    QMap<QString, double> balance{{"base", 100}};
    QMap<QString, double> transfers; // "network hash": what it credits
    QSet<QString> credited;
    // The next claim: answered by a gateway, after the service applied it or before it arrived.
    enum class Lost { no, applied, notApplied } lost = Lost::no;
    // A teammate's bounty withdrawn on base while the next claim is on its way.
    double withdrawn = 0;
    // Whether the credit read after the next claim fails.
    bool readAfterFails = false;
    bool readFails = false;
    int claims = 0;

    std::optional<Reply> serve(const FakeService::Request &r)
    {
        if (r.path != QLatin1String("/api/v1/app/bounties"))
            return std::nullopt;
        const QJsonObject body = r.json().toObject();
        const QString network = body.value("network").toString();
        if (r.method == QLatin1String("POST")
            && body.value("action") == QLatin1String("start-deposit")) {
            const QByteArray usd = QByteArray::number(body.value("amountUsd").toDouble());
            return Reply::data(R"({"intent":{"id":5,"network":")" + network.toUtf8()
                + R"(","baseUsd":)" + usd + R"(,"exactUsdc":")" + usd
                + R"(.000123"},"address":"0xdep"})");
        }
        if (r.method == QLatin1String("POST")) {
            ++claims;
            balance["base"] += std::exchange(withdrawn, 0);
            const Lost fate = std::exchange(lost, Lost::no);
            Reply answer = Reply::data(R"({"credited":false})");
            const QString transfer = network + u' ' + body.value("txHash").toString();
            if (fate != Lost::notApplied && transfers.contains(transfer)
                && !credited.contains(transfer)) {
                credited.insert(transfer);
                balance[network] += transfers[transfer];
                answer = Reply::data(R"({"credited":true,"amountUsd":)"
                    + QByteArray::number(transfers[transfer]) + "}");
            }
            if (fate == Lost::no)
                return answer;
            readFails = readAfterFails;
            return Reply{502, "<html><body>502 Bad Gateway</body></html>", {}};
        }
        if (std::exchange(readFails, false))
            return Reply::error(500, "boom", "Server trouble");
        QByteArray networks;
        double total = 0;
        for (auto each = balance.cbegin(); each != balance.cend(); ++each) {
            networks += (networks.isEmpty() ? "" : ",") + QByteArray(R"({"network":")")
                + each.key().toUtf8() + R"(","balanceUsd":)" + QByteArray::number(*each) + "}";
            total += *each;
        }
        return Reply::data(R"({"credit":{"balanceUsd":)" + QByteArray::number(total)
            + R"(,"byNetwork":[)" + networks + R"(],"topUpAmounts":[10],"maxBountyUsd":40}})");
    }
};

class VaultStoreTest : public test::ClientFixture {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    void loadFunded()
    {
        service.enqueue(creditReply(true));
        service.enqueue(ruleReply());
        test::await(store.load());
        ASSERT_TRUE(store.credit().has_value());
        service.clear();
    }

    // The service answers as `chain`, and `vault` holds the credit it read.
    void loadFrom(Chain &chain, VaultStore &vault)
    {
        service.clear();
        service.setHandler([&chain](const FakeService::Request &r) { return chain.serve(r); });
        service.setFallback(ruleReply());
        test::await(vault.load());
        ASSERT_TRUE(vault.credit().has_value());
    }

    VaultStore store{*client};
};

TEST_F(VaultStoreTest, LoadReadsCreditWithDepositThenTheRule)
{
    bool sawLoading = false;
    QObject::connect(&store, &VaultStore::changed, [&] { sawLoading |= store.isLoading(); });
    service.enqueue(creditReply(true));
    service.enqueue(ruleReply());
    test::await(store.load());
    EXPECT_TRUE(sawLoading);
    ASSERT_EQ(service.requests().size(), 2);
    EXPECT_EQ(service.requests()[0].query, QByteArray("deposit=1"));
    EXPECT_EQ(service.requests()[1].path, QStringLiteral("/api/v1/app/auto-fund"));
    EXPECT_EQ(store.credit()->balanceUsd, 120);
    EXPECT_EQ(store.deposit()->addresses.value("base"), QStringLiteral("0xabc"));
    EXPECT_EQ(store.autoFund()->windowHours, 24);
    EXPECT_FALSE(store.isLoading());
    EXPECT_EQ(store.error(), std::nullopt);

    // A reload over a shown credit never shows the loading state.
    sawLoading = false;
    service.enqueue(creditReply(true));
    service.enqueue(Reply::data(R"({"credit":[]})"));
    test::await(store.load());
    EXPECT_FALSE(sawLoading);
    EXPECT_EQ(store.autoFund(), std::nullopt); // the service has no rule now
}

TEST_F(VaultStoreTest, ForbiddenDepositDetailsFallBackToThePlainCredit)
{
    service.enqueue(Reply::error(403, "forbidden", "Admins only"));
    service.enqueue(creditReply(true)); // whatever it holds, no deposit details are kept
    service.enqueue(Reply::error(403, "forbidden", "Admins only"));
    test::await(store.load());
    ASSERT_EQ(service.requests().size(), 3);
    EXPECT_TRUE(service.requests()[1].query.isEmpty());
    EXPECT_TRUE(store.credit().has_value());
    EXPECT_EQ(store.deposit(), std::nullopt);
    EXPECT_EQ(store.deniedReason(), std::nullopt);
    EXPECT_EQ(store.autoFundError(), std::nullopt); // a refused rule read is silent
}

TEST_F(VaultStoreTest, BothReadsRefusedIsTheDeniedState)
{
    store.setError(APIError::server(500, "earlier"));
    service.enqueue(Reply::error(403, "forbidden", "Agents cannot see the vault"));
    service.enqueue(Reply::error(403, "forbidden", "Agents cannot see the vault"));
    test::await(store.load());
    EXPECT_EQ(service.requests().size(), 2); // the rule is not read
    EXPECT_EQ(store.deniedReason(), QStringLiteral("Agents cannot see the vault"));
    EXPECT_EQ(store.error(), std::nullopt);
    EXPECT_EQ(store.credit(), std::nullopt);
    EXPECT_FALSE(store.isLoading());
}

TEST_F(VaultStoreTest, OtherFailuresKeepWhatIsShown)
{
    loadFunded();
    const auto credit = store.credit();
    const auto rule = store.autoFund();
    struct Case {
        const char *name;
        Reply reply;
        APIError error;
    };
    const Case cases[] = {
        {"not found", Reply::error(404, "missing", "No vault"), APIError::notFound("No vault")},
        {"server", Reply::error(503, "down", "Try later"), APIError::server(503, "Try later")},
        {"rate limited", Reply::error(429, "slow", "x"), APIError::rateLimited(std::nullopt)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.enqueue(c.reply);
        test::await(store.load());
        EXPECT_EQ(store.error(), c.error);
        EXPECT_EQ(store.credit(), credit);
        EXPECT_EQ(store.autoFund(), rule);
        EXPECT_TRUE(store.deposit().has_value());
        EXPECT_EQ(store.deniedReason(), std::nullopt);
    }
    // A failed rule read names its failure and keeps the rule; success clears the error.
    service.enqueue(creditReply(true));
    service.enqueue(Reply::error(500, "boom", "Rule unavailable"));
    test::await(store.load());
    EXPECT_EQ(store.error(), std::nullopt);
    EXPECT_EQ(store.autoFundError(), APIError::server(500, "Rule unavailable"));
    EXPECT_EQ(store.autoFund(), rule);
}

TEST_F(VaultStoreTest, TopUpLinkOpensOnlyWebAddresses)
{
    struct Case {
        const char *name;
        Reply reply;
        std::optional<QUrl> link;
        std::optional<VaultStore::TopUpFailure> error;
    };
    const VaultStore::TopUpFailure unusable = VaultStore::UnusablePage();
    const Case cases[] = {
        {"https", Reply::data(R"({"url":" https://pay.example/s/1 "})"),
            QUrl("https://pay.example/s/1"), std::nullopt},
        {"upper-case scheme", Reply::data(R"({"url":"HTTP://pay.example"})"),
            QUrl("http://pay.example"), std::nullopt},
        {"other scheme", Reply::data(R"x({"url":"javascript:alert(1)"})x"), std::nullopt, unusable},
        {"no host", Reply::data(R"({"url":"https://"})"), std::nullopt, unusable},
        {"empty", Reply::data(R"({"url":""})"), std::nullopt, unusable},
        {"forbidden", Reply::error(403, "forbidden", "No"), std::nullopt,
            APIError::forbidden("forbidden", "No")},
        {"server", Reply::error(500, "boom", "Card provider down"), std::nullopt,
            APIError::server(500, "Card provider down")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.enqueue(c.reply);
        const auto link = test::await(store.topUpLink(25));
        ASSERT_TRUE(link.ok());
        EXPECT_EQ(*link.value, c.link);
        EXPECT_EQ(store.topUpError(), c.error);
    }
    EXPECT_EQ(service.last().json(), json::parse(R"({"action":"topup","amountUsd":25})"));
}

// Two presses of "Buy" ask for one payment page: while one is asked for, another sends nothing
// and gives no page.
TEST_F(VaultStoreTest, OneTopUpAtATime)
{
    service.enqueue(Reply::data(R"({"url":"https://pay.example/s/1"})").after(200));
    auto first = store.topUpLink(25);
    EXPECT_TRUE(store.isToppingUp());
    const auto second = test::await(store.topUpLink(50));
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(*second.value, std::nullopt);
    EXPECT_TRUE(store.isToppingUp());
    const auto link = test::await(std::move(first));
    ASSERT_TRUE(link.ok());
    EXPECT_EQ(*link.value, QUrl("https://pay.example/s/1"));
    EXPECT_FALSE(store.isToppingUp());
    EXPECT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.last().json(), json::parse(R"({"action":"topup","amountUsd":25})"));
}

TEST_F(VaultStoreTest, DepositsStartPerNetworkAndAreForgotten)
{
    const QByteArray started
        = R"({"intent":{"id":5,"network":"base","baseUsd":20,"exactUsdc":20.000123,"createdAt":"a","expiresAt":"b"},"address":"0xdep"})";
    service.enqueue(Reply::data(started));
    test::await(store.startDeposit("base", 20));
    EXPECT_EQ(service.last().json(),
        json::parse(R"({"action":"start-deposit","network":"base","amountUsd":20})"));
    ASSERT_TRUE(store.intents().contains("base"));
    EXPECT_EQ(store.intents()["base"].intent.exactUsdc, QStringLiteral("20.000123"));
    EXPECT_EQ(store.intents()["base"].address, QStringLiteral("0xdep"));
    EXPECT_FALSE(store.isStarting());

    service.enqueue(Reply::error(403, "forbidden", "No"));
    test::await(store.startDeposit("sol", 20));
    EXPECT_EQ(store.startError(),
        (stores::WriteFailure{APIError::forbidden("forbidden", "No"), std::nullopt}));
    service.enqueue(Reply::error(500, "boom", "Chain busy"));
    test::await(store.startDeposit("sol", 20));
    EXPECT_EQ(store.startError(),
        (stores::WriteFailure{APIError::server(500, "Chain busy"), std::nullopt}));
    EXPECT_EQ(store.intents().size(), 1);
    EXPECT_FALSE(store.isStarting());

    int changes = 0;
    QObject::connect(&store, &VaultStore::changed, [&] { ++changes; });
    store.forgetDeposit("sol"); // nothing to remove: still told
    EXPECT_GE(changes, 1);
    EXPECT_EQ(store.startError(), std::nullopt);
    store.forgetDeposit("base");
    EXPECT_TRUE(store.intents().isEmpty());
}

TEST_F(VaultStoreTest, ClaimOutcomes)
{
    struct Case {
        const char *name;
        Reply reply;
        VaultStore::ClaimResult result;
        bool reloads;
    };
    const ClaimOutcome notYet{false, std::nullopt};
    const Case cases[] = {
        {"number", Reply::data(R"({"credited":true,"amountUsd":1234.5})"),
            ClaimOutcome{true, 1234.5}, true},
        {"numeric text", Reply::data(R"({"credited":true,"amountUsd":"20.5"})"),
            ClaimOutcome{true, 20.5}, true},
        {"no amount", Reply::data(R"({"credited":true})"), ClaimOutcome{true, std::nullopt}, true},
        {"unreadable amount", Reply::data(R"({"credited":true,"amountUsd":"nan"})"),
            ClaimOutcome{true, std::nullopt}, true},
        {"credited as text", Reply::data(R"({"credited":"true","amountUsd":5})"), notYet, false},
        {"not credited", Reply::data(R"({"credited":false})"), notYet, false},
        {"not an object", Reply::data(R"([true])"), notYet, false},
        {"forbidden", Reply::error(403, "forbidden", "Admins only"),
            stores::WriteFailure{APIError::forbidden("forbidden", "Admins only"), std::nullopt},
            false},
        {"server", Reply::error(500, "boom", "Explorer down"),
            stores::WriteFailure{APIError::server(500, "Explorer down"), std::nullopt}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.clear();
        service.enqueue(c.reply);
        if (c.reloads) {
            service.enqueue(creditReply(true));
            service.enqueue(ruleReply());
        }
        test::await(store.claimDeposit("base", "  0xhash\n"));
        EXPECT_EQ(store.claimResult(), c.result);
        EXPECT_FALSE(store.isClaiming());
        EXPECT_EQ(service.requests().size(), c.reloads ? 3 : 1);
        EXPECT_EQ(service.requests()[0].json(),
            json::parse(R"({"action":"claim-deposit","network":"base","txHash":"0xhash"})"));
    }
    EXPECT_TRUE(store.intents().isEmpty());
}

// A claim is credited only by the service's answer about its transfer: the credit gives balances
// by network only, and a teammate's bounty of exactly the deposit's amount withdrawn on that
// network rises as the deposit would. A claim a gateway answered for says only that it may have
// been credited; pressed again, it is sent, and worded by what the service answers: credited, or,
// where the first claim applied, not credited, the first one having maybe credited it, with the
// network's balance.
TEST_F(VaultStoreTest, AClaimIsCreditedOnlyByAnAnswerAboutItsTransfer)
{
    struct Case {
        const char *name;
        Chain::Lost lost;
        double withdrawnWhileSent; // on base while the first claim is on its way
        double withdrawnBetween;   // on base before the claim is pressed again
    };
    const Case cases[] = {
        {"never applied", Chain::Lost::notApplied, 0, 0},
        {"never applied, a bounty of its amount withdrawn there while it was sent",
            Chain::Lost::notApplied, 42, 0},
        {"never applied, a bounty of its amount withdrawn there before it is pressed again",
            Chain::Lost::notApplied, 0, 42},
        {"never applied, another bounty withdrawn there", Chain::Lost::notApplied, 35, 0},
        {"applied", Chain::Lost::applied, 0, 0},
        {"applied, a bounty withdrawn there meanwhile", Chain::Lost::applied, 35, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VaultStore vault{*client};
        Chain chain;
        chain.transfers["base 0xhash"] = 42;
        ASSERT_NO_FATAL_FAILURE(loadFrom(chain, vault));
        ASSERT_EQ(*test::await(vault.startDeposit("base", 42)).value, CallResult::done);
        chain.lost = c.lost;
        chain.withdrawn = c.withdrawnWhileSent;
        const CallResult first = *test::await(vault.claimDeposit("base", "0xhash")).value;
        EXPECT_EQ(first, CallResult::failed);
        EXPECT_EQ(chain.claims, 1);
        ASSERT_TRUE(vault.claimResult().has_value());
        const auto *failure = std::get_if<stores::WriteFailure>(&*vault.claimResult());
        ASSERT_TRUE(failure) << "told credited";
        EXPECT_TRUE(failure->error.isOutcomeUnknown());
        ASSERT_TRUE(failure->unsure.has_value());
        EXPECT_TRUE(failure->unsure->sent);

        chain.balance["base"] += c.withdrawnBetween;
        const CallResult again = *test::await(vault.claimDeposit("base", "0xhash")).value;
        EXPECT_EQ(again, CallResult::done);
        EXPECT_EQ(chain.claims, 2) << "the claim pressed again was not sent";
        const double balance = chain.balance.value("base");
        EXPECT_EQ(balance, 142 + c.withdrawnWhileSent + c.withdrawnBetween);
        const ClaimOutcome answered = c.lost == Chain::Lost::notApplied
            ? ClaimOutcome{true, 42}
            : ClaimOutcome{false, std::nullopt, true, balance};
        EXPECT_EQ(vault.claimResult(), std::optional<VaultStore::ClaimResult>(answered));
        EXPECT_EQ(vault.credit()->byNetwork.value(0).balanceUsd, balance);
    }
}

// Not credited is worded by what came before it: after a claim of that transfer that got no
// answer, as that one having maybe credited it, with the network's balance read then (none where
// that read fails); with no claim of it unanswered, as seen but not confirmed yet.
TEST_F(VaultStoreTest, NotCreditedAfterAnUnansweredClaimSaysSoWithTheBalance)
{
    struct Case {
        const char *name;
        QString hash; // claimed again
        bool readFails;
        ClaimOutcome outcome;
    };
    const Case cases[] = {
        {"the same transfer", "0xfirst", false, ClaimOutcome{false, std::nullopt, true, 125}},
        {"the same transfer, the balance unread", "0xfirst", true,
            ClaimOutcome{false, std::nullopt, true, std::nullopt}},
        {"another transfer", "0xother", false, ClaimOutcome{false, std::nullopt}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VaultStore vault{*client};
        Chain chain;
        chain.transfers["base 0xfirst"] = 25;
        ASSERT_NO_FATAL_FAILURE(loadFrom(chain, vault));
        chain.lost = Chain::Lost::applied;
        EXPECT_EQ(*test::await(vault.claimDeposit("base", "0xfirst")).value, CallResult::failed);
        chain.readFails = c.readFails;
        EXPECT_EQ(*test::await(vault.claimDeposit("base", c.hash)).value, CallResult::done);
        EXPECT_EQ(chain.claims, 2);
        EXPECT_EQ(vault.claimResult(), std::optional<VaultStore::ClaimResult>(c.outcome));
    }
}

// A claim whose read after it was overtaken by the vault's own refresh (F5 pressed while
// "Checking…" stands), refused by a gateway before the service saw it, with another credit come
// since: it is not said to be credited, and the credit is read again all the same.
TEST_F(VaultStoreTest, AClaimWhoseReadBeforeWasOvertakenConcludesNothing)
{
    const QString bounties = QStringLiteral("/api/v1/app/bounties");
    double balance = 120;
    service.setHandler([&](const FakeService::Request &r) -> std::optional<Reply> {
        if (r.path != bounties)
            return std::nullopt;
        if (r.method == QLatin1String("POST"))
            return Reply{502, "<html><body>502 Bad Gateway</body></html>", {}};
        const QByteArray usd = QByteArray::number(balance);
        return Reply::data(R"({"credit":{"balanceUsd":)" + usd
            + R"(,"byNetwork":[{"network":"base","balanceUsd":)" + usd
            + R"(}],"topUpAmounts":[10],"maxBountyUsd":40}})");
    });
    service.setFallback(ruleReply());
    test::await(store.load());
    ASSERT_TRUE(store.credit().has_value());

    service.hold("GET", bounties);
    auto claiming = store.claimDeposit("base", "0xhash");
    ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 1; }));
    service.hold("GET", bounties);
    auto refreshing = store.load();
    ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 2; }));
    balance += 50; // a deposit credited elsewhere since
    // The claim's own read answers first, overtaken by the refresh still on its way.
    service.releaseHeld(0);
    const CallResult result = *test::await(std::move(claiming)).value;
    EXPECT_EQ(result, CallResult::failed);
    ASSERT_TRUE(store.claimResult().has_value());
    const auto *failure = std::get_if<stores::WriteFailure>(&*store.claimResult());
    ASSERT_TRUE(failure) << "told credited";
    EXPECT_TRUE(failure->error.isOutcomeUnknown());
    EXPECT_EQ(service.count("POST", bounties), 1);
    const QStringList sent = service.sent();
    const qsizetype posted = sent.indexOf(QStringLiteral("POST ") + bounties);
    EXPECT_GE(sent.indexOf(QStringLiteral("GET ") + bounties, posted), 0) << "read again";
    service.releaseHeld();
    test::await(std::move(refreshing));
}

// A claim left in doubt (a gateway answered for it and the read after it failed) answers only for
// itself: a claim of another deposit (another hash, or the same hash on another network) is
// another write, sent and credited with its own amount. The claim in doubt, pressed again, is
// sent: credited where it never arrived, and where it applied, answered not credited and said to
// have maybe been credited by its first press.
TEST_F(VaultStoreTest, AClaimInDoubtAnswersOnlyForItself)
{
    struct Case {
        const char *name;
        QString network, hash;
        bool firstApplied;
    };
    const Case cases[] = {
        {"another hash, the first applied", "base", "0xsecond", true},
        {"another hash, the first never arrived", "base", "0xsecond", false},
        {"the same hash on another network, the first applied", "polygon", "0xfirst", true},
        {"the same hash on another network, the first never arrived", "polygon", "0xfirst", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VaultStore vault{*client};
        Chain chain;
        chain.balance = {{"base", 120}, {"polygon", 0}};
        chain.transfers["base 0xfirst"] = 25;
        chain.transfers[c.network + u' ' + c.hash] = 30;
        ASSERT_NO_FATAL_FAILURE(loadFrom(chain, vault));

        // The gateway answers for it, and the read after it fails.
        ASSERT_EQ(*test::await(vault.startDeposit("base", 25)).value, CallResult::done);
        chain.lost = c.firstApplied ? Chain::Lost::applied : Chain::Lost::notApplied;
        chain.readAfterFails = true;
        EXPECT_EQ(*test::await(vault.claimDeposit("base", "0xfirst")).value, CallResult::failed);
        ASSERT_EQ(chain.claims, 1);
        chain.readAfterFails = false;

        ASSERT_EQ(*test::await(vault.startDeposit(c.network, 30)).value, CallResult::done);
        const CallResult second = *test::await(vault.claimDeposit(c.network, c.hash)).value;
        EXPECT_EQ(chain.claims, 2) << "the other claim was sent";
        EXPECT_EQ(second, CallResult::done);
        EXPECT_EQ(
            vault.claimResult(), std::optional<VaultStore::ClaimResult>(ClaimOutcome{true, 30}));

        const CallResult again = *test::await(vault.claimDeposit("base", "0xfirst")).value;
        EXPECT_EQ(again, CallResult::done);
        EXPECT_EQ(chain.claims, 3);
        EXPECT_EQ(vault.claimResult(),
            std::optional<VaultStore::ClaimResult>(c.firstApplied
                    ? ClaimOutcome{false, std::nullopt, true, chain.balance.value("base")}
                    : ClaimOutcome{true, 25}));
    }
}

// A second start or claim while one of its kind runs sends nothing and says so; a start and a
// claim may run side by side.
TEST_F(VaultStoreTest, OneStartAndOneClaimAtATime)
{
    const QByteArray started
        = R"({"intent":{"id":5,"network":"base","baseUsd":20,"exactUsdc":"20.01"},"address":"0xdep"})";
    service.setHandler([&](const FakeService::Request &r) -> std::optional<Reply> {
        if (r.method == QLatin1String("GET"))
            return r.path == QLatin1String("/api/v1/app/bounties") ? creditReply(true)
                                                                   : ruleReply();
        if (r.json().toObject().value("action") == QLatin1String("start-deposit"))
            return Reply::data(started).after(300);
        return Reply::data(R"({"credited":false})").after(100);
    });
    auto start = store.startDeposit("base", 20);
    auto claim = store.claimDeposit("base", "0xabc");
    ASSERT_TRUE(
        test::waitUntil([&] { return service.count("POST", "/api/v1/app/bounties") == 2; }));
    const qsizetype sent = service.requests().size();
    EXPECT_TRUE(store.isStarting());
    EXPECT_TRUE(store.isClaiming());

    EXPECT_EQ(*test::await(store.startDeposit("polygon", 5)).value, CallResult::alreadyRunning);
    EXPECT_EQ(*test::await(store.claimDeposit("base", "0xdef")).value, CallResult::alreadyRunning);
    EXPECT_EQ(service.requests().size(), sent);
    EXPECT_TRUE(store.isStarting());
    EXPECT_TRUE(store.isClaiming());

    EXPECT_EQ(*test::await(std::move(claim)).value, CallResult::done);
    EXPECT_EQ(*test::await(std::move(start)).value, CallResult::done);
    EXPECT_FALSE(store.isStarting());
    EXPECT_FALSE(store.isClaiming());
    EXPECT_EQ(store.intents().keys(), QStringList{"base"});
}

} // namespace vault_store_test
} // namespace tolvane
