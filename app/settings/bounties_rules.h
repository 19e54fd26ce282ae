#pragma once

// The bounty funding page's rules without widgets: reading the auto-fund amount, when "Turn on"
// is offered, what the rule's lines say and what the rule form sends.

#include "client/market/autofund.h"
#include "core/util/numeric.h"

#include <QtCore/QLocale>
#include <QtCore/QString>

#include <optional>

namespace tolvane::BountiesRules {

// The amount as typed, read as the vault reads amounts (`util::readAmount`).
using util::readAmount;

// "Turn on" needs an amount of money (`util::readMoney`: whole cents, at least one) and a chain
// chosen.
bool canTurnOn(const QString &typedUsd, const QString &network);

// A chain as the credit card and the chain picker label it: each word capitalised.
QString networkTitle(const QString &network);

// "$5.00 on base for email, widget": the amount, the chain as stored, the sources.
QString ruleSummary(const AutoFundConfig &rule, const QLocale &locale);
// "Answers close after 1 day." for 24 hours, else the whole days: "Answers close after 3 days.".
QString windowSentence(qint64 windowHours);
// The answer-window picker's choice: "1 day", "3 days", "5 days".
QString windowChoice(qint64 windowHours);

// What "Turn on" sends, read from the form when it is pressed.
struct RuleArguments {
    double usd = 0; // `util::readMoney` of the typed amount; 0 when it is no amount
    QString network;
    std::optional<QString> acceptance; // absent when the field is empty; never trimmed
    qint64 windowHours = 0;

    bool operator==(const RuleArguments &) const = default;
};
RuleArguments ruleArguments(
    const QString &typedUsd, const QString &network, const QString &acceptance, qint64 windowHours);

} // namespace tolvane::BountiesRules
