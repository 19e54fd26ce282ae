#pragma once

// The site install page's rules without widgets: the refused-origins sentence, when "Add" and
// "Save" are offered, which picker choice a loaded value selects and the identify card's texts, and
// what a widget key rotation left in doubt is said to have done.

#include "client/json/json_value.h"
#include "core/stores/store_support.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace tolvane::InstallRules {

// "Recently refused: a, b" from the entries' "origin" texts, skipping any entry that is not an
// object with a text "origin"; none when the list is absent or empty.
std::optional<QString> refusedSentence(const std::optional<QList<JSONValue>> &blockedOrigins);

// "Add" needs a text that begins with exactly "http" (no trimming, case as typed).
bool canAddOrigin(const QString &typed);
// Something typed that "Add" refuses (a bare host): the field says why.
bool needsOriginHint(const QString &typed);
// "Save" needs a slug that is not empty and differs from the loaded one.
bool canSaveSlug(const QString &typed, const QString &loaded);

// The picker values, in the order offered.
const QStringList &positions(); // "right", "left"
const QStringList &themes();    // "light", "dark"
// The choice a loaded value selects; -1 (no choice) for a value the picker does not offer.
int choiceIndex(const QStringList &values, const QString &value);

QString secretValue(bool configured);
QString identifyButtonTitle(bool configured);

// What a widget key rotation whose outcome is unknown is said to have done, from what the install
// read again found and the key the page shows now (`live`). A key is named by its first twelve
// characters.
QString keyRotationDoubt(const stores::Unsure &unsure, const std::optional<QString> &live);
// The same for an identify secret made or rotated (`wasConfigured`: one existed before).
QString identifyDoubt(const stores::Unsure &unsure, bool wasConfigured);

} // namespace tolvane::InstallRules
