#pragma once

// The API keys page's rules without widgets: the scopes offered, which keys are listed, what a
// key's lines say and when a new key may be created.

#include "client/admin/team.h"
#include "core/services/format.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QStringList>

namespace tolvane::ApiKeysRules {

// The eleven scopes, in the order the sheet offers them; each is sent exactly as written.
const QStringList &allScopes();
// What a new sheet starts with ticked: "tickets:read".
QStringList initialScopes();

// Only keys whose status is exactly "active", in the service's order.
QList<ApiKey> listed(const QList<ApiKey> &keys);

// "prefix… · scope, scope"; a key without scopes ends after the middle dot and its blank.
QString keyLine(const ApiKey &key);
// "Created 3d, used 2h" or "Created 3d, never used".
QString datesLine(const ApiKey &key, const QDateTime &now, const FormatEnv &env);

// `scopes` with `scope` ticked or unticked, kept in the order offered.
QStringList toggled(const QStringList &scopes, const QString &scope, bool on);

// "Create" needs a label (blanks count) and at least one scope.
bool canCreate(const QString &label, const QStringList &scopes);

} // namespace tolvane::ApiKeysRules
