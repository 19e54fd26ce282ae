/*
 * Holds the outside-agents page's decisions and wording as functions of the values passed in, so
 * the widgets ask here what to list, show, send or allow. They keep no state, and the time and
 * format environment come from the caller.
 */
#include "app/settings/agents_rules.h"

#include "app/settings/settings_text.h"
#include "core/util/numeric.h"

#include <algorithm>

namespace tolvane::AgentsRules {

QList<Credential> listed(const QList<Credential> &credentials)
{
    QList<Credential> out;
    for (const Credential &credential : credentials) {
        if (credential.status == QLatin1String("active"))
            out.append(credential);
    }
    return out;
}

QString usageLine(const Credential &credential, const QDateTime &now, const FormatEnv &env)
{
    QStringList parts{credential.keyPrefix + QChar(0x2026),
        SettingsText::tr("%1 per minute").arg(credential.caps.ratePerMin),
        SettingsText::tr("%1 per day").arg(credential.caps.dailyActionLimit)};
    // Without a last use the part is not added, and join leaves no trailing separator.
    if (credential.lastUsedAt)
        parts.append(
            SettingsText::tr("used %1").arg(Format::relative(credential.lastUsedAt, now, env)));
    return parts.join(QStringLiteral(" \u00B7 "));
}

QStringList tools(const Credential &credential)
{
    return util::sortedKeys(credential.permissions);
}

QString tierMenuTitle(const QString &tool, const QString &tier)
{
    return tool + QStringLiteral(": ") + tier;
}

qint64 steppedCap(qint64 loaded, bool up)
{
    // Clamps before and after the step: 1200 loaded counts as 1000 and steps down to 990, while
    // 995 stepped up gives 1005 and is cut to 1000.
    const qint64 from = std::clamp(loaded, capLowest, capHighest);
    return std::clamp(up ? from + capStep : from - capStep, capLowest, capHighest);
}

QString capLabel(qint64 cap)
{
    return SettingsText::tr("Daily cap: %1").arg(cap);
}

QString paymentsValue(bool enabled)
{
    return enabled ? SettingsText::tr("On") : SettingsText::tr("Off");
}

bool canCreate(const QString &label)
{
    return !label.isEmpty();
}

std::optional<QString> walletArgument(const QString &wallet)
{
    if (wallet.isEmpty())
        return std::nullopt;
    return wallet;
}

} // namespace tolvane::AgentsRules
