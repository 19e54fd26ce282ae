#pragma once

// The bounty and vault screens' rules without widgets: reading typed amounts, the fund sheet's
// choices, the bounty banner's summary, the vault's door line and chain bars, the deposit
// section's tables and checks, and the standing order's lines. Tested as tables.

#include "client/market/autofund.h"
#include "client/market/bounties.h"
#include "core/stores/bounty_store.h"
#include "core/stores/store_support.h"
#include "core/stores/vault_store.h"
#include "core/util/numeric.h"
#include "core/vault/vault_copy.h"

#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>

#include <optional>

namespace tolvane::vault {

// A typed amount of money: the whole text reads as a decimal number in the C locale (no blanks,
// no hex, not infinite, not NaN) and is above zero. Anything else is no amount.
using util::readAmount;

// An amount rounded to whole cents, so what is checked, shown and sent is one number.
double cents(double amountUsd);

// Money as the bounty screens show it: the locale's separators, two decimals.
QString bare(double amountUsd, const QLocale &locale = QLocale());
// A network name capitalised word by word, as every bounty screen shows it.
QString networkTitle(const QString &network);

// The fund sheet's state and what follows from it.
struct FundChoice {
    double amount = 1.0; // the last preset chosen
    QString custom;      // the "Other" field as typed
    QString network;     // as the service spells it; empty for none
    QString acceptance;

    static constexpr double defaultCap = 100;
    static constexpr double minimum = 0.01;

    // The credit's bounty cap, or 100 without a credit.
    static double cap(const std::optional<BountyCredit> &credit);
    // 1, 5, 10, 20, 50, 100, those at or below the cap.
    static QList<double> presets(double cap);

    // The last preset while "Other" is empty; else "Other" with every "," read as ".", read as
    // money (`util::readMoney`). Absent when "Other" holds no amount: the sheet shows it as
    // invalid rather than quietly paying a preset the member did not pick.
    std::optional<double> chosenAmount() const;
    // "Other" holds a text that is no amount.
    bool customInvalid() const;
    // Whether the preset chip for `value` shows as chosen.
    bool presetSelected(double value) const;
    // The Fund button may be pressed (busy aside): an amount within 0.01 and the cap, a network
    // that can pay it, a brief that is not blank.
    bool fundEnabled(double cap, const QList<NetworkBalance> &payable) const;
    // The network after the amount changed: kept while it can pay, else the first that can, else
    // none.
    static QString networkAfterAmountChange(
        const QString &network, const QList<NetworkBalance> &payable);
};

// "Bounty 5.00 USDC on Base · open": only the pieces the record holds.
QString bountySummary(const TicketBounty &bounty, const QLocale &locale = QLocale());

// The line under the vault's balance.
struct DoorLine {
    enum class Kind { belowOneBounty, covers, state };
    Kind kind = Kind::state;
    qint64 questions = 0;                 // for `covers`
    VaultState state = VaultState::empty; // for `state`

    static DoorLine of(double balanceUsd, double maxBountyUsd);
    bool operator==(const DoorLine &) const = default;
};

// Each chain's share of the credit for its bar, from 0 to 1, in the credit's order. The total is
// at least 0.0001; a negative or unreadable balance draws no bar.
QList<double> chainFractions(const QList<NetworkBalance> &byNetwork);

// Whether the deposit warning must treat the address as shared: fewer distinct addresses than
// networks, counting only the networks that have an address. A network without one says nothing
// about sharing: taking it for a shared address would show the four-network warning for a chain
// whose address works only on itself.
bool sharedAddress(const DepositInfo &deposit);

// The deposit section's fixed tables, by the network as the service writes it.
std::optional<QString> nativeCoin(const QString &network);
std::optional<QString> depositGuide(const QString &network);
bool inSharedAddressGroup(const QString &network);

// "Start deposit" may be pressed for this amount text (busy aside).
bool canStartDeposit(const QString &amountText);
// "Claim" may be pressed for this hash as typed: 20 characters as the user sees them.
bool canClaim(const QString &txHash);
constexpr qsizetype claimHashLeast = 20;

// The standing order's two lines.
QString standingAmountLine(const AutoFundConfig &rule, const QLocale &locale = QLocale());
QString standingKindLine(const std::optional<qint64> &windowHours);

// What the bounty and vault screens say for their stores' failures and outcomes: the service's own
// words, except where the kind has a sentence of ours (a refused card page or deposit start, a
// fund, start, claim or withdrawal that went out and was never answered, which may have gone
// through, with what reading it again showed).
QString failureText(const APIError &error);
QString fundProblem(const stores::WriteFailure &failure);
// A withdrawal found withdrawn has no words: its banner goes and says so.
QString withdrawProblem(const stores::WriteFailure &failure);
QString topUpProblem(const VaultStore::TopUpFailure &failure);
QString startProblem(const stores::WriteFailure &failure);
// A claim's words, of a claim on `network`: not credited after a claim of the transfer that got no
// answer says that one may have credited it, with the network's balance.
QString claimText(const VaultStore::ClaimResult &result, const QString &network);

} // namespace tolvane::vault
