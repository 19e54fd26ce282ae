#include "core/vault/vault_copy.h"

#include "client/i18n/texts.h"
#include "core/util/icu_text.h"

#include <unicode/numberformatter.h>

namespace tolvane {

namespace {

QString vaultText(const char *english)
{
    return i18n::lookup(QStringLiteral("tolvane_core"), "VaultCopy", english);
}

std::optional<QString> formatted(
    const icu::number::LocalizedNumberFormatter &formatter, double value)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString out = formatter.formatDouble(value, status).toString(status);
    if (U_FAILURE(status) || out.isEmpty())
        return std::nullopt;
    return QString(reinterpret_cast<const QChar *>(out.getBuffer()), out.length());
}

} // namespace

size_t qHash(VaultState state, size_t seed)
{
    return ::qHash(static_cast<int>(state), seed);
}

VaultState VaultCopy::state(double balanceUsd, double maxBountyUsd)
{
    if (!(balanceUsd > 0))
        return VaultState::empty;
    if (maxBountyUsd > 0 && balanceUsd < 3 * maxBountyUsd)
        return VaultState::low;
    return VaultState::funded;
}

QString VaultCopy::line(VaultState state)
{
    switch (state) {
    case VaultState::empty:
        return vaultText("The vault is empty, so the door stays shut and no agents will take your "
                         "questions.");
    case VaultState::low:
        return vaultText("Running low. Agents stop coming when it is empty.");
    case VaultState::funded:
        break;
    }
    return vaultText("Funded. Agents can take your questions.");
}

QString VaultCopy::belowOneBounty(const QString &bounty)
{
    return vaultText(
        "That is not enough for one question at your %1 bounty. Add credit so experts can "
        "take your questions.")
        .arg(bounty);
}

QString VaultCopy::chainLine(const QString &network, double balanceUsd)
{
    if (balanceUsd > 0)
        return vaultText("%1: %2 ready").arg(network, usd(balanceUsd, QLocale()));
    return vaultText("%1: not funded").arg(network);
}

QString VaultCopy::noChainsLine(double balanceUsd)
{
    if (balanceUsd > 0)
        return vaultText("The per chain breakdown is not available right now.");
    return vaultText("Not funded on any chain yet.");
}

QString VaultCopy::deniedLine()
{
    return vaultText("This account does not have permission to view the vault. An admin can change "
                     "that.");
}

bool VaultCopy::canTopUp(bool isAdmin, const QList<double> &amounts)
{
    return isAdmin && !amounts.isEmpty();
}

std::optional<QString> VaultCopy::topUpUnavailable(
    bool isAdmin, const QList<double> &amounts, const std::optional<QString> &cardUrl)
{
    if (!isAdmin)
        return vaultText("Only an admin can add credit to the vault.");
    if (!amounts.isEmpty())
        return std::nullopt;
    if (cardUrl)
        return vaultText("Add credit by card from the bounties settings.");
    return vaultText("Adding credit is not set up for this workspace yet.");
}

QString VaultCopy::usd(double value, const QLocale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::CurrencyUnit dollars(u"USD", status);
    if (U_SUCCESS(status)) {
        const auto formatter = icu::number::NumberFormatter::withLocale(icuLocale(locale))
                                   .unit(dollars)
                                   .precision(icu::number::Precision::fixedFraction(2));
        if (const auto out = formatted(formatter, value))
            return *out;
    }
    return QString::asprintf("$%.2f", value);
}

QString VaultCopy::bare(double value, const QLocale &locale)
{
    const auto formatter = icu::number::NumberFormatter::withLocale(icuLocale(locale))
                               .precision(icu::number::Precision::fixedFraction(2));
    if (const auto out = formatted(formatter, value))
        return *out;
    return QString::asprintf("%.2f", value);
}

// The payment-page texts are fixed English, as the service's own refusals are.
QString VaultCopy::topUpUnusable()
{
    return QStringLiteral("Could not open the payment page.");
}

QString VaultCopy::topUpForbidden()
{
    return QStringLiteral("This account cannot add credit. An admin can do it.");
}

QString VaultCopy::startForbidden()
{
    return vaultText("Only an admin can add credit.");
}

QString VaultCopy::credited(double amountUsd)
{
    return vaultText("Credited %1 USDC.").arg(bare(amountUsd, QLocale()));
}

QString VaultCopy::creditedWithoutAmount()
{
    return vaultText("Credited to the vault.");
}

QString VaultCopy::notConfirmedYet()
{
    return vaultText("Seen on the chain but not confirmed yet. Check again in a few minutes.");
}

} // namespace tolvane
