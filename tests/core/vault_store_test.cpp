#include "core/stores/vault_store.h"
#include "core/vault/vault_copy.h"
#include "tests/support/client_fixture.h"
#include "tests/support/wait.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>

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
        // The credit is read right before the claim.
        service.enqueue(creditReply(true));
        service.enqueue(ruleReply());
        service.enqueue(c.reply);
        if (c.reloads) {
            service.enqueue(creditReply(true));
            service.enqueue(ruleReply());
        }
        test::await(store.claimDeposit("base", "  0xhash\n"));
        EXPECT_EQ(store.claimResult(), c.result);
        EXPECT_FALSE(store.isClaiming());
        EXPECT_EQ(service.requests().size(), c.reloads ? 5 : 3);
        EXPECT_EQ(service.requests()[2].json(),
            json::parse(R"({"action":"claim-deposit","network":"base","txHash":"0xhash"})"));
    }
    EXPECT_TRUE(store.intents().isEmpty());
}

// A claim a gateway refused before the service saw it, with another credit come since the vault
// was last read: the credit read right before the claim already holds that credit, so nothing
// counts as this claim's and it is not said to be credited. A rise past that read is.
TEST_F(VaultStoreTest, AClaimCountsOnlyARiseSinceTheReadRightBeforeIt)
{
    for (const bool applied : {false, true}) {
        SCOPED_TRACE(applied ? "the claim applied" : "the claim never arrived");
        VaultStore vault{*client};
        double balance = 120;
        service.clear();
        service.setHandler([&](const FakeService::Request &r) -> std::optional<Reply> {
            if (r.path != QLatin1String("/api/v1/app/bounties"))
                return std::nullopt;
            if (r.method == QLatin1String("POST")) {
                if (applied)
                    balance += 25;
                return Reply{502, "<html><body>502 Bad Gateway</body></html>", {}};
            }
            const QByteArray usd = QByteArray::number(balance);
            return Reply::data(R"({"credit":{"balanceUsd":)" + usd
                + R"(,"byNetwork":[{"network":"base","balanceUsd":)" + usd
                + R"(}],"topUpAmounts":[10],"maxBountyUsd":40}})");
        });
        service.setFallback(ruleReply());
        test::await(vault.load());
        ASSERT_TRUE(vault.credit().has_value());
        balance += 50; // a deposit credited elsewhere since
        const CallResult result = *test::await(vault.claimDeposit("base", "0xhash")).value;
        EXPECT_EQ(service.count("POST", "/api/v1/app/bounties"), 1);
        ASSERT_TRUE(vault.claimResult().has_value());
        if (applied) {
            EXPECT_EQ(result, CallResult::done);
            EXPECT_EQ(vault.claimResult(),
                std::optional<VaultStore::ClaimResult>(ClaimOutcome{true, std::nullopt}));
        } else {
            EXPECT_EQ(result, CallResult::failed);
            const auto *failure = std::get_if<stores::WriteFailure>(&*vault.claimResult());
            ASSERT_TRUE(failure);
            EXPECT_TRUE(failure->error.isOutcomeUnknown());
        }
    }
}

// A claim whose read right before it was overtaken by the vault's own refresh (F5 pressed while
// "Claiming…" stands) has no credit of its own to tell a rise from: what the store held then is
// from before both reads. Refused by a gateway before the service saw it, with another credit
// come since, it is not said to be credited; the credit is read again all the same.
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
// another write. It is sent, told from the credit read right before it, and credited with its own
// amount. The claim in doubt, pressed again, takes no rise the other claim made for its own: it is
// credited only where it applied, and sent again where it never arrived.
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
    const QString bounties = QStringLiteral("/api/v1/app/bounties");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VaultStore vault{*client};
        QMap<QString, double> balance{{"base", 120}, {"polygon", 0}};
        bool firstSent = false;
        bool readFails = false;
        service.clear();
        service.setHandler([&](const FakeService::Request &r) -> std::optional<Reply> {
            if (r.path != bounties)
                return std::nullopt;
            if (r.method == QLatin1String("POST")) {
                const QJsonObject claim = r.json().toObject();
                const QString on = claim.value("network").toString();
                const bool first = on == u"base" && claim.value("txHash").toString() == u"0xfirst";
                if (first && !firstSent) {
                    // The gateway answers for it, and the read after it fails.
                    firstSent = true;
                    readFails = true;
                    if (c.firstApplied)
                        balance["base"] += 25;
                    return Reply{502, "<html><body>502 Bad Gateway</body></html>", {}};
                }
                const double amount = first ? 25 : 30;
                balance[on] += amount;
                return Reply::data(
                    R"({"credited":true,"amountUsd":)" + QByteArray::number(amount) + "}");
            }
            if (std::exchange(readFails, false))
                return Reply::error(500, "boom", "Server trouble");
            QByteArray networks;
            for (auto each = balance.cbegin(); each != balance.cend(); ++each)
                networks += (networks.isEmpty() ? "" : ",") + QByteArray(R"({"network":")")
                    + each.key().toUtf8() + R"(","balanceUsd":)" + QByteArray::number(*each) + "}";
            return Reply::data(R"({"credit":{"balanceUsd":1,"byNetwork":[)" + networks
                + R"(],"topUpAmounts":[10],"maxBountyUsd":40}})");
        });
        service.setFallback(ruleReply());
        test::await(vault.load());
        ASSERT_TRUE(vault.credit().has_value());

        EXPECT_EQ(*test::await(vault.claimDeposit("base", "0xfirst")).value, CallResult::failed);
        ASSERT_EQ(service.count("POST", bounties), 1);

        const CallResult second = *test::await(vault.claimDeposit(c.network, c.hash)).value;
        EXPECT_EQ(service.count("POST", bounties), 2) << "the other claim was sent";
        EXPECT_EQ(second, CallResult::done);
        EXPECT_EQ(
            vault.claimResult(), std::optional<VaultStore::ClaimResult>(ClaimOutcome{true, 30}));

        // Pressed again, the claim in doubt is told by a rise past the other claim's.
        const CallResult again = *test::await(vault.claimDeposit("base", "0xfirst")).value;
        EXPECT_EQ(again, CallResult::done);
        EXPECT_EQ(service.count("POST", bounties), c.firstApplied ? 2 : 3);
        EXPECT_EQ(vault.claimResult(),
            std::optional<VaultStore::ClaimResult>(
                ClaimOutcome{true, c.firstApplied ? std::nullopt : std::optional(25.0)}));
    }
}

// A second start or claim while one of its kind runs sends nothing and says so; a start and a
// claim may run side by side.
TEST_F(VaultStoreTest, OneStartAndOneClaimAtATime)
{
    const QByteArray started
        = R"({"intent":{"id":5,"network":"base","baseUsd":20,"exactUsdc":"20.01"},"address":"0xdep"})";
    // The claim reads the credit right before it.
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
