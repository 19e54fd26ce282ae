/*
 * Turns typed text, balances and store results into the decisions and sentences the bounty and
 * vault screens show. Nothing here keeps state between calls; the chain lookups share one constant
 * table. For a funding the amount comes first, through FundChoice::chosenAmount; the list of
 * networks able to pay that amount then goes to networkAfterAmountChange, and fundEnabled judges
 * amount, network and brief together, so the list must belong to the current amount. Once a write
 * has failed, its failure is tested for a missing answer before the service's own words are used,
 * because the two cases ask the user to do different things.
 */
#include "app/vault/vault_rules.h"

#include "app/vault/vault_text.h"
#include "core/services/format.h"
#include "core/util/graphemes.h"
#include "core/util/numeric.h"

#include <QtCore/QSet>

#include <algorithm>
#include <cmath>

namespace tolvane::vault {

namespace {

struct NetworkFacts {
    const char *network;
    const char *coin;
    const char *guide;
    bool sharesAddress;
};

// Keyed by the service's lower-case spelling, one row for each network. A network without a row
// gets no coin and no guide, and counts as outside the shared address group.
constexpr NetworkFacts networkFacts[] = {
    {"base", "ETH", "152-fund-bounty-credit-with-usdc-on-base", true},
    {"polygon", "POL", "153-fund-bounty-credit-with-usdc-on-polygon", true},
    {"avalanche", "AVAX", "154-fund-bounty-credit-with-usdc-on-avalanche", true},
    {"sei", "SEI", "155-fund-bounty-credit-with-usdc-on-sei", true},
    {"solana", "SOL", "156-fund-bounty-credit-with-usdc-on-solana", false},
    {"algorand", "ALGO", "268-fund-bounty-credit-with-usdc-on-algorand", false},
};

// The match is exact and case-sensitive. The pointer leads into the constant table, so it stays
// valid for the whole run; an unknown network gives null, which callers must test.
const NetworkFacts *factsOf(const QString &network)
{
    for (const NetworkFacts &facts : networkFacts) {
        if (network == QLatin1String(facts.network))
            return &facts;
    }
    return nullptr;
}

} // namespace

double cents(double amountUsd)
{
    return util::wholeCents(amountUsd);
}

QString bare(double amountUsd, const QLocale &locale)
{
    return VaultCopy::bare(amountUsd, locale);
}

// For display only: factsOf and FundChoice compare the service's spelling, so a title such as
// "Base" would not match "base".
QString networkTitle(const QString &network)
{
    return Format::capitalized(network);
}

double FundChoice::cap(const std::optional<BountyCredit> &credit)
{
    return credit ? credit->maxBountyUsd : defaultCap;
}

// In ascending order: a cap of 25 gives 1, 5, 10 and 20. A cap below 1 gives an empty list, and
// then only a typed amount can be funded.
QList<double> FundChoice::presets(double cap)
{
    QList<double> out;
    for (const double value : {1.0, 5.0, 10.0, 20.0, 50.0, 100.0}) {
        if (value <= cap)
            out.append(value);
    }
    return out;
}

std::optional<double> FundChoice::chosenAmount() const
{
    // Only a truly empty field falls back to the preset. A single blank already counts as typed
    // text and is read as an amount.
    if (custom.isEmpty())
        return cents(amount);
    QString typed = custom;
    // Every comma becomes a decimal point, never a thousands separator: "2,50" is read as "2.50",
    // while "1,000.50" turns into "1.000.50", which is no number.
    typed.replace(QLatin1Char(','), QLatin1Char('.'));
    return util::readMoney(typed);
}

// The preset path of chosenAmount always returns a value, so an absent amount can only come from
// typed text.
bool FundChoice::customInvalid() const
{
    return !custom.isEmpty() && !chosenAmount();
}

// Comparing doubles exactly works because `amount` holds one of the preset values themselves, not
// a computed number. Typing in "Other" deselects the chips but leaves `amount` alone, so clearing
// the field brings the earlier chip back.
bool FundChoice::presetSelected(double value) const
{
    return custom.isEmpty() && amount == value;
}

bool FundChoice::fundEnabled(double cap, const QList<NetworkBalance> &payable) const
{
    const std::optional<double> chosen = chosenAmount();
    // The comparisons are negated so that NaN, which fails every comparison, is refused instead of
    // slipping through. Both ends are allowed: with a cap of 20, 20.00 passes and 20.01 does not.
    if (!chosen || !(*chosen >= minimum) || !(*chosen <= cap) || network.isEmpty())
        return false;
    if (acceptance.trimmed().isEmpty())
        return false;
    return std::any_of(payable.cbegin(), payable.cend(),
        [this](const NetworkBalance &balance) { return balance.network == network; });
}

// The order of `payable` decides the fallback: with base and polygon able to pay, a choice of
// solana becomes base. The empty string returned when none can pay keeps fundEnabled false.
QString FundChoice::networkAfterAmountChange(
    const QString &network, const QList<NetworkBalance> &payable)
{
    for (const NetworkBalance &balance : payable) {
        if (balance.network == network)
            return network;
    }
    return payable.isEmpty() ? QString() : payable.first().network;
}

// The pieces are joined by single blanks, so the dot travels with the status and disappears when
// there is none. The status is shown as the service wrote it, untranslated.
QString bountySummary(const TicketBounty &bounty, const QLocale &locale)
{
    QStringList pieces{VaultText::tr("Bounty")};
    if (bounty.amountUsd)
        pieces.append(bare(*bounty.amountUsd, locale) + QStringLiteral(" USDC"));
    if (bounty.network)
        pieces.append(VaultText::tr("on %1").arg(networkTitle(*bounty.network)));
    if (bounty.status)
        pieces.append(QStringLiteral("· ") + *bounty.status);
    return pieces.join(QLatin1Char(' '));
}

// A balance of 3 with a largest bounty of 5 is below one bounty; 12 with 5 gives 2.4 and covers 2
// questions. A zero, negative or NaN value fails the comparisons with zero and ends at the general
// state.
DoorLine DoorLine::of(double balanceUsd, double maxBountyUsd)
{
    const double b = balanceUsd;
    const double m = maxBountyUsd;
    if (b > 0 && m > 0 && b < m)
        return DoorLine{Kind::belowOneBounty, 0, VaultState::low};
    if (b > 0 && m > 0) {
        // A count too large for an integer is no count: the funded line says it as well.
        if (const auto questions = util::integerPart(b / m))
            return DoorLine{Kind::covers, *questions, VaultState::funded};
    }
    return DoorLine{Kind::state, 0, VaultCopy::state(b, m)};
}

// Returns one share per entry, so callers can pair the results with `byNetwork` by index. Balances
// of 30 and 10 give 0.75 and 0.25.
QList<double> chainFractions(const QList<NetworkBalance> &byNetwork)
{
    double total = 0;
    for (const NetworkBalance &balance : byNetwork) {
        if (std::isfinite(balance.balanceUsd))
            total += balance.balanceUsd;
    }
    // Keeps the division below away from zero and from a negative total, which negative balances
    // can cause.
    total = std::max(total, 0.0001);
    QList<double> out;
    for (const NetworkBalance &balance : byNetwork) {
        // The total is tested too, since finite balances can still add up to infinity. With 30 and
        // -10 the total is 20, so the raw shares are 1.5 and -0.5, and the clamp makes them 1 and
        // 0.
        const double share = std::isfinite(balance.balanceUsd) && std::isfinite(total)
            ? balance.balanceUsd / total
            : 0.0;
        out.append(std::clamp(share, 0.0, 1.0));
    }
    return out;
}

// Base and polygon on one address plus solana on another makes 2 distinct out of 3, hence shared.
// A single network with an address makes 1 out of 1, hence not shared.
bool sharedAddress(const DepositInfo &deposit)
{
    QSet<QString> distinct;
    qsizetype withAddress = 0;
    for (const QString &network : deposit.networks) {
        const auto found = deposit.addresses.constFind(network);
        if (found == deposit.addresses.cend())
            continue;
        ++withAddress;
        distinct.insert(*found);
    }
    return distinct.size() < withAddress;
}

std::optional<QString> nativeCoin(const QString &network)
{
    if (const NetworkFacts *facts = factsOf(network))
        return QString::fromLatin1(facts->coin);
    return std::nullopt;
}

std::optional<QString> depositGuide(const QString &network)
{
    if (const NetworkFacts *facts = factsOf(network))
        return QString::fromLatin1(facts->guide);
    return std::nullopt;
}

// Answers from the fixed table, whereas sharedAddress looks at the addresses a deposit really
// carries.
bool inSharedAddressGroup(const QString &network)
{
    const NetworkFacts *facts = factsOf(network);
    return facts && facts->sharesAddress;
}

// The text is passed on as typed, without the comma replacement that FundChoice::chosenAmount
// does.
bool canStartDeposit(const QString &amountText)
{
    return util::readMoney(amountText).has_value();
}

bool canClaim(const QString &txHash)
{
    return Graphemes::count(txHash) >= claimHashLeast;
}

// The network keeps the service's spelling here, unlike in bountySummary, which capitalises it.
QString standingAmountLine(const AutoFundConfig &rule, const QLocale &locale)
{
    return VaultText::tr("%1 USDC on %2").arg(bare(rule.usd, locale), rule.network);
}

// No window means a top-up rule. One day has its own sentence for the singular; 72 hours reads as
// 3 days.
QString standingKindLine(const std::optional<qint64> &windowHours)
{
    if (!windowHours)
        return VaultText::tr("Tops up automatically");
    if (*windowHours == 24)
        return VaultText::tr("Funds new tickets · answers close after 1 day");
    return VaultText::tr("Funds new tickets · answers close after %1 days").arg(*windowHours / 24);
}

QString failureText(const APIError &error)
{
    return error.message();
}

// Any alternative other than an APIError means there is no service message to quote, so a fixed
// sentence stands in.
QString topUpProblem(const VaultStore::TopUpFailure &failure)
{
    const auto *error = std::get_if<APIError>(&failure);
    if (!error)
        return VaultCopy::topUpUnusable();
    return error->is<APIError::Forbidden>() ? VaultCopy::topUpForbidden() : failureText(*error);
}

QString fundProblem(const stores::WriteFailure &failure)
{
    // Must come before the general `unsure` test: otherwise a retry that sent nothing would be
    // told that the bounty may have been funded.
    if (failure.unsure && !failure.unsure->sent)
        return VaultText::tr("Could not check whether the bounty was funded: nothing was sent. "
                             "Fund it again to fund it anyway.");
    if (failure.unsure)
        return VaultText::tr("No answer from the service: the bounty may have been funded. Check "
                             "the ticket's bounty before funding it again.");
    return failureText(failure.error);
}

// The tests narrow step by step: a definite failure, then nothing sent, then sent with the bounty
// still showing. What remains is sent with the result unknown, so the last sentence must stay
// last.
QString withdrawProblem(const stores::WriteFailure &failure)
{
    if (!failure.unsure)
        return failureText(failure.error);
    // Withdraw pressed again read the badge first, could not, and sent nothing.
    if (!failure.unsure->sent)
        return VaultText::tr("Could not check whether the bounty was withdrawn: nothing was sent. "
                             "Withdraw it again to withdraw it anyway.");
    if (failure.unsure->found == stores::Unsure::Found::nothing)
        return VaultText::tr("No answer from the service, and the ticket still shows the bounty: "
                             "it may not have been withdrawn. Withdraw it again to withdraw it.");
    // Told at the deadline, or read again without an answer: a press again reads first.
    return VaultText::tr("No answer from the service: the bounty may have been withdrawn. "
                         "Withdraw it again to check, and to withdraw it if it is still there.");
}

QString startProblem(const stores::WriteFailure &failure)
{
    if (failure.unsure)
        // No call reads a started deposit back; starting one pays nothing, so another is safe.
        return VaultText::tr("A deposit may have been started, but its exact amount could not be "
                             "shown. Nothing is paid until you send a payment: start it again to "
                             "see the amount to send.");
    return failure.error.is<APIError::Forbidden>() ? VaultCopy::startForbidden()
                                                   : failureText(failure.error);
}

QString claimText(const VaultStore::ClaimResult &result, const QString &network)
{
    if (const auto *failure = std::get_if<stores::WriteFailure>(&result)) {
        // Nothing the credit shows tells a claim credited: only the service's answer about the
        // transfer does, and it credits a transfer once.
        if (failure->unsure)
            return VaultText::tr("No answer from the service: the deposit may have been credited. "
                                 "Claim it again to know: a transfer is credited only once.");
        return failureText(failure->error);
    }
    // std::get throws if the variant holds another alternative, so the failure branch above has to
    // return first.
    const auto &outcome = std::get<ClaimOutcome>(result);
    if (outcome.credited)
        return outcome.amountUsd ? VaultCopy::credited(*outcome.amountUsd)
                                 : VaultCopy::creditedWithoutAmount();
    // Without an earlier unanswered claim, nothing can have credited the transfer unseen, so the
    // plain "not confirmed yet" is enough.
    if (!outcome.earlierUnanswered)
        return VaultCopy::notConfirmedYet();
    const QString title = networkTitle(network);
    if (!outcome.balanceUsd)
        return VaultText::tr("Not credited by this claim. The claim sent before it got no answer "
                             "and may have credited this transfer already: check the balance on "
                             "%1.")
            .arg(title);
    // The two-argument arg() fills both places in one pass, so a percent sign in the title cannot
    // be taken for a placeholder. The balance follows the default locale.
    return VaultText::tr("Not credited by this claim. The claim sent before it got no answer and "
                         "may have credited this transfer already. %1 holds %2.")
        .arg(title, VaultCopy::usd(*outcome.balanceUsd, QLocale()));
}

} // namespace tolvane::vault
