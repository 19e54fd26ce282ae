#pragma once

// The outside-agents page's rules without widgets: which credentials are listed, what a
// credential's lines say, the order of its tier menus, the daily cap's steps and when a new
// credential may be created.

#include "client/admin/agents.h"
#include "core/services/format.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace tolvane::AgentsRules {

inline constexpr qint64 capLowest = 0;
inline constexpr qint64 capHighest = 1000;
inline constexpr qint64 capStep = 10;

// Only credentials whose status is exactly "active", in the service's order.
QList<Credential> listed(const QList<Credential> &credentials);

// "prefix… · 60 per minute · 500 per day", then " · used 3h" once it has been used.
QString usageLine(const Credential &credential, const QDateTime &now, const FormatEnv &env);

// The tools of the credential's tier menus, in code-point order whatever order arrived.
QStringList tools(const Credential &credential);
// A tier menu's title: "tool: tier".
QString tierMenuTitle(const QString &tool, const QString &tier);

// The cap one step up (`up`) or down from the loaded one, kept within 0 and 1000.
qint64 steppedCap(qint64 loaded, bool up);
QString capLabel(qint64 cap);
QString paymentsValue(bool enabled);

// "Create" needs a label; a label of blanks counts, nothing is trimmed.
bool canCreate(const QString &label);
// The wallet as typed, or none when the field is empty (the request then carries no wallet).
std::optional<QString> walletArgument(const QString &wallet);

} // namespace tolvane::AgentsRules
