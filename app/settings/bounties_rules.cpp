/*
 * Turns the raw values of the rule form into a yes or no for "Turn on", the page's texts and the
 * arguments to send, with no state of its own.
 */
#include "app/settings/bounties_rules.h"

#include "app/settings/settings_text.h"
#include "core/services/format.h"
#include "core/util/numeric.h"

namespace tolvane::BountiesRules {

bool canTurnOn(const QString &typedUsd, const QString &network)
{
    // Not empty is the whole check on the network; whether it is a known chain is not looked at
    // here.
    return util::readMoney(typedUsd).has_value() && !network.isEmpty();
}

QString networkTitle(const QString &network)
{
    return Format::capitalized(network);
}

QString ruleSummary(const AutoFundConfig &rule, const QLocale &locale)
{
    return Format::usd(rule.usd, locale) + QStringLiteral(" on ") + rule.network
        + QStringLiteral(" for ") + rule.sources.join(QStringLiteral(", "));
}

QString windowSentence(qint64 windowHours)
{
    if (windowHours == 24)
        return SettingsText::tr("Answers close after 1 day.");
    // Whole-number division: 72 hours gives 72 / 24 = 3, "3 days".
    return SettingsText::tr("Answers close after %1 days.").arg(windowHours / 24);
}

QString windowChoice(qint64 windowHours)
{
    if (windowHours == 24)
        return SettingsText::tr("1 day");
    return SettingsText::tr("%1 days").arg(windowHours / 24);
}

RuleArguments ruleArguments(
    const QString &typedUsd, const QString &network, const QString &acceptance, qint64 windowHours)
{
    RuleArguments out;
    // The 0 is reached only when `canTurnOn` would have said no to the same text.
    out.usd = util::readMoney(typedUsd).value_or(0);
    out.network = network;
    // A field holding only spaces is not empty, so it is sent as typed.
    if (!acceptance.isEmpty())
        out.acceptance = acceptance;
    out.windowHours = windowHours;
    return out;
}

} // namespace tolvane::BountiesRules
