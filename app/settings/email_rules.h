#pragma once

// The e-mail page's rules without widgets: when "Save", "Set up" and "Save signature" are
// offered, and the texts of the forwarding and sending cards. Typed texts are compared exactly.

#include "client/admin/domains.h"

#include <QtCore/QString>

#include <optional>

namespace tolvane::EmailRules {

// The inbox handle: the plan allows it, something is typed, and it differs from the loaded one
// (any text differs when none is loaded).
bool canSaveHandle(const InboxForwardingState &loaded, const QString &typed);
// "Set up": the plan allows a sending domain and the typed domain holds a dot anywhere.
bool canSetUp(bool planAllowed, const QString &typedDomain);
// "Save signature": the typed text differs from the saved one (none saved counts as empty).
bool canSaveSignature(const std::optional<QString> &saved, const QString &typed);

// "support@example.com", joined as sent; an empty mailbox gives "@example.com".
QString sendingAs(const QString &localPart, const QString &domain);
QString forwardingStatus(bool verified);
QString sendingStatus(bool verified);

} // namespace tolvane::EmailRules
