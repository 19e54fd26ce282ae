#include "app/vault/vault_rules.h"
#include "tests/support/failure_kinds.h"

#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>

#include <gtest/gtest.h>

#include <cmath>

namespace tolvane {
namespace vault_rules_test {

using vault::FundChoice;

const QLocale us(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

QList<NetworkBalance> balances(std::initializer_list<std::pair<const char *, double>> list)
{
    QList<NetworkBalance> out;
    for (const auto &[network, usd] : list)
        out.append(NetworkBalance{QString::fromLatin1(network), usd});
    return out;
}

// What the bounty store's payable() lists: covering balances, largest first, ties in order.
QList<NetworkBalance> payable(const QList<NetworkBalance> &credit, double amount)
{
    QList<NetworkBalance> out;
    for (const NetworkBalance &balance : credit) {
        if (amount <= balance.balanceUsd)
            out.append(balance);
    }
    std::stable_sort(out.begin(), out.end(),
        [](const auto &a, const auto &b) { return a.balanceUsd > b.balanceUsd; });
    return out;
}

// Typed amounts: only a whole decimal number above zero counts; as money it is rounded to cents
// and must come to one cent at least and stay below the ceiling. The fund sheet's "Other" is read
// as money with "," as "."; an "Other" that is no amount is no amount (never the preset, here 5).
TEST(VaultRules, TypedAmounts)
{
    struct Case {
        const char *typed;
        std::optional<double> amount; // readAmount
        std::optional<double> money;  // util::readMoney
        std::optional<double> chosen; // the fund sheet's amount with preset 5
    };
    const std::optional<double> none;
    const Case cases[] = {
        {"7", 7, 7, 7}, {"7,5", none, none, 7.5}, // the sheet reads "," as "."
        {"2.5", 2.5, 2.5, 2.5}, {"1e2", 100, 100, 100}, {"0.01", 0.01, 0.01, 0.01},
        {"0.005", 0.005, 0.01, 0.01}, // rounded to cents before anything uses it
        {"0.004", 0.004, none, none}, // rounds to nothing: below the minimum
        {"1e-7", 1e-7, none, none}, {"12.345", 12.345, 12.35, 12.35}, {"1e300", 1e300, none, none},
        {"1000000000", 1e9, 1e9, 1e9}, {"1000000000.01", 1000000000.01, none, none},
        {"0x10", none, none, none}, // strtod: 16
        {"0X1p4", none, none, none}, {"1e999", none, none, none}, {"nan", none, none, none},
        {"inf", none, none, none}, {"-5", none, none, none}, {"0", none, none, none},
        {"-0", none, none, none}, {" 5", none, none, none}, {"5 ", none, none, none},
        {"7,50 ", none, none, none}, {"1.000,00", none, none, none}, {"5 USDC", none, none, none},
        {"", none, none, 5}, // nothing typed: the preset
        {"1,234.50", none, none, none}, {"$25", none, none, none}, {"abc", none, none, none},
        {"٥", none, none, none}, // not an ASCII digit
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(vault::readAmount(typed), c.amount);
        EXPECT_EQ(util::readMoney(typed), c.money);
        // A deposit starts only for money.
        EXPECT_EQ(vault::canStartDeposit(typed), c.money.has_value());
        FundChoice choice;
        choice.amount = 5;
        choice.custom = typed;
        EXPECT_EQ(choice.chosenAmount(), c.chosen);
        EXPECT_EQ(choice.customInvalid(), !typed.isEmpty() && !c.chosen);
        // A typed text, read or not, marks no preset.
        EXPECT_EQ(choice.presetSelected(5), choice.custom.isEmpty());
    }
}

TEST(VaultRules, MoneyWithinACap)
{
    const struct {
        const char *typed;
        double cap;
        std::optional<double> money;
    } cases[] = {{"20", 20, 20}, {"20.004", 20, 20}, {"20.005", 20, std::nullopt},
        {"0.01", 0.01, 0.01}, {"0.01", 0.001, std::nullopt}, {"5", 1e12, 5},
        {"2000000000", 1e12, std::nullopt}}; // the ceiling holds whatever the cap
    for (const auto &c : cases)
        EXPECT_EQ(util::readMoney(QString::fromUtf8(c.typed), c.cap), c.money)
            << c.typed << " within " << c.cap;
}

TEST(VaultRules, PresetsUpToTheCap)
{
    struct Case {
        std::optional<double> maxBounty; // none: no credit record
        QList<double> presets;
    };
    const Case cases[] = {
        {std::nullopt, {1, 5, 10, 20, 50, 100}},
        {20, {1, 5, 10, 20}},
        {25, {1, 5, 10, 20}},
        {0.5, {}},
        {1000, {1, 5, 10, 20, 50, 100}},
    };
    for (const Case &c : cases) {
        std::optional<BountyCredit> credit;
        if (c.maxBounty) {
            credit = BountyCredit{};
            credit->maxBountyUsd = *c.maxBounty;
        }
        SCOPED_TRACE(c.maxBounty.value_or(-1));
        EXPECT_EQ(FundChoice::presets(FundChoice::cap(credit)), c.presets);
    }
    EXPECT_EQ(vault::bare(FundChoice::cap(std::nullopt), us), QStringLiteral("100.00"));
}

// Fund may be pressed only with an amount within 0.01 and the cap, a network that can pay it
// and a brief that is not blank.
TEST(VaultRules, FundEnabling)
{
    const auto credit = balances({{"base", 30}, {"polygon", 80}});
    struct Case {
        const char *name;
        double amount;
        const char *custom;
        const char *network;
        const char *acceptance;
        double cap;
        bool enabled;
    };
    const Case cases[] = {
        {"a preset on a network that pays", 5, "", "base", "Brief", 100, true},
        {"Other above the cap", 5, "25", "polygon", "Brief", 20, false},
        {"Other at the cap", 5, "20", "polygon", "Brief", 20, true},
        {"a thousandth", 5, "0.001", "base", "Brief", 100, false},
        {"a cent", 5, "0.01", "base", "Brief", 100, true},
        {"no network", 5, "", "", "Brief", 100, false},
        {"a network that cannot pay", 50, "", "base", "Brief", 100, false},
        {"a network not in the credit", 5, "", "solana", "Brief", 100, false},
        {"a blank brief", 5, "", "base", " \n\t ", 100, false},
        {"an empty brief", 5, "", "base", "", 100, false},
        {"an unreadable Other is no amount", 5, "0x10", "base", "Brief", 100, false},
        {"an Other in another locale's writing", 5, "1.000,00", "base", "Brief", 100, false},
        {"a cap below one cent", 5, "", "base", "Brief", 0.001, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FundChoice choice{c.amount, QString::fromUtf8(c.custom), QString::fromUtf8(c.network),
            QString::fromUtf8(c.acceptance)};
        EXPECT_EQ(choice.fundEnabled(c.cap, payable(credit, choice.chosenAmount().value_or(0))),
            c.enabled);
    }
}

// The network follows the amount: kept while it can pay, else the largest balance that can.
TEST(VaultRules, NetworkChoiceFollowsTheAmount)
{
    const auto credit = balances({{"base", 30}, {"polygon", 80}});
    struct Case {
        const char *name;
        const char *network;
        double amount;
        const char *expected;
    };
    const Case cases[] = {
        {"none chosen yet picks the largest that pays", "", 1, "polygon"},
        {"50 keeps polygon", "polygon", 50, "polygon"},
        {"90 leaves none", "polygon", 90, ""},
        {"base chosen by hand cannot pay 50", "base", 50, "polygon"},
        {"base chosen by hand keeps 20", "base", 20, "base"},
        {"an unknown network gives way", "solana", 5, "polygon"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FundChoice::networkAfterAmountChange(
                      QString::fromLatin1(c.network), payable(credit, c.amount)),
            QString::fromLatin1(c.expected));
    }
}

TEST(VaultRules, BountySummaryInTwoLocales)
{
    struct Case {
        TicketBounty bounty;
        QString english;
        QString german;
    };
    const Case cases[] = {
        {{1, 1234.5, "base", std::nullopt}, "Bounty 1,234.50 USDC on Base",
            "Bounty 1.234,50 USDC on Base"},
        {{1, 5, "base", "open"}, "Bounty 5.00 USDC on Base · open",
            "Bounty 5,00 USDC on Base · open"},
        {{std::nullopt, std::nullopt, std::nullopt, "open"}, "Bounty · open", "Bounty · open"},
        {{}, "Bounty", "Bounty"},
        // The status as received; the network word by word.
        {{1, 0.5, "base sepolia", "In Review"}, "Bounty 0.50 USDC on Base Sepolia · In Review",
            "Bounty 0,50 USDC on Base Sepolia · In Review"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.english.toStdString());
        EXPECT_EQ(vault::bountySummary(c.bounty, us), c.english);
        EXPECT_EQ(vault::bountySummary(c.bounty, german), c.german);
    }
}

TEST(VaultRules, DoorLine)
{
    using Kind = vault::DoorLine::Kind;
    struct Case {
        const char *name;
        double balance;
        double bounty;
        vault::DoorLine line;
    };
    const Case cases[] = {
        {"60 at 20 covers 3", 60, 20, {Kind::covers, 3, VaultState::funded}},
        {"25 at 10 truncates to 2", 25, 10, {Kind::covers, 2, VaultState::funded}},
        {"equal covers 1", 20, 20, {Kind::covers, 1, VaultState::funded}},
        {"below one bounty", 5, 20, {Kind::belowOneBounty, 0, VaultState::low}},
        {"no bounty size: funded", 40, 0, {Kind::state, 0, VaultState::funded}},
        {"empty", 0, 20, {Kind::state, 0, VaultState::empty}},
        {"negative", -3, 20, {Kind::state, 0, VaultState::empty}},
        {"not a number", std::nan(""), 20, {Kind::state, 0, VaultState::empty}},
        // A count past the integers is no count: the funded line instead of a wrapped number.
        {"too many to count", 1e300, 1e-300, {Kind::state, 0, VaultState::funded}},
        {"huge but countable", 9e18, 1, {Kind::covers, 9000000000000000000, VaultState::funded}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vault::DoorLine::of(c.balance, c.bounty), c.line);
    }
}

TEST(VaultRules, ChainFractions)
{
    struct Case {
        const char *name;
        QList<NetworkBalance> chains;
        QList<double> fractions;
    };
    const Case cases[] = {
        {"30 and 10", balances({{"base", 30}, {"solana", 10}}), {0.75, 0.25}},
        {"all at zero", balances({{"base", 0}, {"solana", 0}}), {0, 0}},
        {"one chain", balances({{"base", 12}}), {1}},
        {"a negative balance draws nothing", balances({{"base", 10}, {"solana", -5}}), {1, 0}},
        {"a tiny total is raised", balances({{"base", 0.00005}}), {0.5}},
        {"none", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<double> got = vault::chainFractions(c.chains);
        ASSERT_EQ(got.size(), c.fractions.size());
        for (qsizetype i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.fractions[i], 1e-9);
    }
}

// Shared only when networks with an address share one: a network without an address must not
// turn on the four-network warning for a chain whose address works only on itself.
TEST(VaultRules, SharedAddress)
{
    struct Case {
        const char *name;
        QMap<QString, QString> addresses;
        QStringList networks;
        bool shared;
    };
    const Case cases[] = {
        {"two networks, one address", {{"base", "0xA"}, {"polygon", "0xA"}}, {"base", "polygon"},
            true},
        {"each its own", {{"base", "0xA"}, {"solana", "So1"}}, {"base", "solana"}, false},
        {"a network without an address", {{"solana", "So1"}}, {"base", "solana"}, false},
        {"none has an address", {}, {"base", "solana"}, false},
        {"shared beside a missing one", {{"base", "0xA"}, {"polygon", "0xA"}},
            {"base", "polygon", "solana"}, true},
        {"an address of a network not listed", {{"base", "0xA"}, {"sei", "0xA"}}, {"base"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vault::sharedAddress(DepositInfo{c.addresses, c.networks, 12}), c.shared);
    }
}

TEST(VaultRules, DepositTablesAndChecks)
{
    EXPECT_EQ(vault::nativeCoin("base"), QStringLiteral("ETH"));
    EXPECT_EQ(vault::nativeCoin("algorand"), QStringLiteral("ALGO"));
    EXPECT_EQ(vault::nativeCoin("Base"), std::nullopt); // codes match exactly
    EXPECT_EQ(vault::depositGuide("solana"),
        QStringLiteral("156-fund-bounty-credit-with-usdc-on-solana"));
    EXPECT_EQ(vault::depositGuide("tron"), std::nullopt);
    EXPECT_TRUE(vault::inSharedAddressGroup("sei"));
    EXPECT_FALSE(vault::inSharedAddressGroup("solana"));
    EXPECT_FALSE(vault::inSharedAddressGroup("tron"));

    struct AmountCase {
        const char *typed;
        bool enabled;
    };
    for (const AmountCase &c : {AmountCase{"25", true}, {"0.5", true}, {"1e2", true}, {"", false},
             {"0", false}, {"-3", false}, {"abc", false}, {" 25", false}, {"25 ", false},
             {"1,5", false}, {"$25", false}, {"0x10", false}, {"1e999", false}}) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(vault::canStartDeposit(QString::fromLatin1(c.typed)), c.enabled);
    }

    // Counted as the user sees them, before any trimming.
    EXPECT_FALSE(vault::canClaim(QString(19, u'a')));
    EXPECT_TRUE(vault::canClaim(QString(20, u'a')));
    EXPECT_TRUE(vault::canClaim(QString(19, u'a') + u' '));
    // 19 letters each with a combining accent are 19 characters, not 38.
    QString accented;
    for (int i = 0; i < 19; ++i)
        accented += QStringLiteral("e\u0301");
    EXPECT_FALSE(vault::canClaim(accented));
}

TEST(VaultRules, StandingOrderLines)
{
    AutoFundConfig rule;
    rule.usd = 25;
    rule.network = QStringLiteral("base");
    EXPECT_EQ(vault::standingAmountLine(rule, us), QStringLiteral("25.00 USDC on base"));
    EXPECT_EQ(vault::standingAmountLine(rule, german), QStringLiteral("25,00 USDC on base"));

    struct Case {
        std::optional<qint64> hours;
        QString line;
    };
    const Case cases[] = {
        {std::nullopt, "Tops up automatically"},
        {24, "Funds new tickets · answers close after 1 day"},
        {72, "Funds new tickets · answers close after 3 days"},
        {120, "Funds new tickets · answers close after 5 days"},
        {36, "Funds new tickets · answers close after 1 days"},
        {12, "Funds new tickets · answers close after 0 days"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hours.value_or(-1));
        EXPECT_EQ(vault::standingKindLine(c.hours), c.line);
    }
}

// The stores keep the failure's kind; the screens word each kind, with sentences of their own for
// a refused card page or deposit start.
TEST(VaultRules, EachKindOfFailureReadsAsItsText)
{
    const QString topUpRefused = "This account cannot add credit. An admin can do it.";
    const QString startRefused = "Only an admin can add credit.";
    for (const test::FailureKind &kind : test::failureKinds()) {
        SCOPED_TRACE(kind.name);
        const bool refused = kind.error.is<APIError::Forbidden>();
        EXPECT_EQ(vault::failureText(kind.error), kind.text);
        EXPECT_EQ(vault::topUpProblem(kind.error), refused ? topUpRefused : kind.text);
        EXPECT_EQ(
            vault::startProblem({kind.error, std::nullopt}), refused ? startRefused : kind.text);
        EXPECT_EQ(
            vault::claimText(stores::WriteFailure{kind.error, std::nullopt}, "base"), kind.text);
        EXPECT_EQ(vault::fundProblem({kind.error, std::nullopt}), kind.text);
        EXPECT_EQ(vault::withdrawProblem({kind.error, std::nullopt}), kind.text);
    }
    EXPECT_EQ(vault::topUpProblem(VaultStore::UnusablePage()), "Could not open the payment page.");

    // A write that went out and was never answered may have gone through, and says so.
    const stores::WriteFailure noAnswer{APIError::outcomeUnknown("Socket operation timed out"),
        stores::Unsure{stores::Unsure::Found::nothing, true, {}}};
    EXPECT_EQ(vault::fundProblem(noAnswer),
        "No answer from the service: the bounty may have been funded. Check the ticket's bounty "
        "before funding it again.");
    // No call reads a started deposit back: what a second start costs is said instead.
    EXPECT_EQ(vault::startProblem(noAnswer),
        "A deposit may have been started, but its exact amount could not be shown. Nothing is "
        "paid until you send a payment: start it again to see the amount to send.");
    // Nothing the credit shows tells a claim: only its answer, got by claiming again.
    EXPECT_EQ(vault::claimText(noAnswer, "base"),
        "No answer from the service: the deposit may have been credited. Claim it again to know: "
        "a transfer is credited only once.");
    // Not sent: the network's words.
    const APIError unsent = APIError::transport("Connection refused");
    EXPECT_EQ(vault::fundProblem({unsent, std::nullopt}), "Connection refused");
    EXPECT_EQ(
        vault::claimText(stores::WriteFailure{unsent, std::nullopt}, "base"), "Connection refused");
}

// Pressed again while its outcome is unknown, a fund or a withdrawal reads first; where that read
// fails, nothing is sent, and the words say so and what to do, not that it may have gone through.
// A claim reads nothing first: sent, and the read after it failed, it may have been credited.
TEST(VaultRules, APressWhoseCheckFailedSaysItWasNotSent)
{
    const stores::WriteFailure unchecked{APIError::outcomeUnknown("Bad gateway"),
        stores::Unsure{stores::Unsure::Found::unread, false, {}}};
    EXPECT_EQ(vault::fundProblem(unchecked),
        "Could not check whether the bounty was funded: nothing was sent. Fund it again to fund "
        "it anyway.");
    EXPECT_EQ(vault::withdrawProblem(unchecked),
        "Could not check whether the bounty was withdrawn: nothing was sent. Withdraw it again to "
        "withdraw it anyway.");
    // Sent, and the read after it failed: it may have gone through.
    const stores::WriteFailure sent{APIError::outcomeUnknown("Bad gateway"),
        stores::Unsure{stores::Unsure::Found::unread, true, {}}};
    EXPECT_EQ(vault::claimText(sent, "base"),
        "No answer from the service: the deposit may have been credited. Claim it again to know: "
        "a transfer is credited only once.");
}

TEST(VaultRules, ClaimOutcomesReadAsTheirTexts)
{
    struct Case {
        const char *name;
        ClaimOutcome outcome;
        QString text;
    };
    const QString notYet = "Seen on the chain but not confirmed yet. Check again in a few minutes.";
    // Money in the current locale.
    const QLocale before;
    QLocale::setDefault(us);
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    const Case cases[] = {
        {"credited with an amount", {true, 20.5}, "Credited 20.50 USDC."},
        {"credited without an amount", {true, std::nullopt}, "Credited to the vault."},
        {"not confirmed", {false, std::nullopt}, notYet},
        {"not confirmed, an amount named anyway", {false, 5.0}, notYet},
        // The service credits a transfer once: a claim of it that got no answer may have.
        {"not credited after a claim unanswered", {false, std::nullopt, true, 1234.5},
            "Not credited by this claim. The claim sent before it got no answer and may have "
            "credited this transfer already. Base holds $1,234.50."},
        {"not credited after a claim unanswered, the balance unread",
            {false, std::nullopt, true, std::nullopt},
            "Not credited by this claim. The claim sent before it got no answer and may have "
            "credited this transfer already: check the balance on Base."},
        {"credited after a claim unanswered", {true, 25.0, true, 100.0}, "Credited 25.00 USDC."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vault::claimText(c.outcome, "base"), c.text);
    }
}

} // namespace vault_rules_test
} // namespace tolvane
