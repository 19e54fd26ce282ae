#pragma once

// What the vault says about the workspace's bounty credit: its state, its sentences and its
// money texts. Pure functions; sentences in the current locale.

#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>

#include <optional>

namespace tolvane {

enum class VaultState { empty, low, funded };

size_t qHash(VaultState state, size_t seed);

struct VaultCopy {
    // Empty at or below 0 (or not a number), low under three of the largest bounties, else funded.
    static VaultState state(double balanceUsd, double maxBountyUsd);
    static QString line(VaultState state);
    static QString belowOneBounty(const QString &bounty);
    static QString chainLine(const QString &network, double balanceUsd);
    static QString noChainsLine(double balanceUsd);
    static QString deniedLine();
    static bool canTopUp(bool isAdmin, const QList<double> &amounts);
    static std::optional<QString> topUpUnavailable(
        bool isAdmin, const QList<double> &amounts, const std::optional<QString> &cardUrl);

    // "$1,234.50": currency style, exactly two fraction digits.
    static QString usd(double value, const QLocale &locale);
    // "1,234.50": the same without the currency sign.
    static QString bare(double value, const QLocale &locale);

    // The fixed texts of the store's outcomes.
    static QString topUpUnusable();
    static QString topUpForbidden();
    static QString startForbidden();
    static QString credited(double amountUsd);
    // A credited claim whose reply names no readable amount.
    static QString creditedWithoutAmount();
    static QString notConfirmedYet();
};

} // namespace tolvane
