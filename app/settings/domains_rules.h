#pragma once

// The custom domain page's rules without widgets: the domain's status as the service reports
// it, when "Connect" is offered, the plan card's text and the DNS table's marks. The e-mail
// page's sending domain shows the same DNS table.

#include "client/admin/domains.h"

#include <QtCore/QString>

#include <optional>

namespace tolvane::DomainsRules {

enum class Status { none, live, verifiedPending, waitingForDns };

// No domain; else live wins over verified, and neither is waiting for DNS.
Status status(const DomainState &state);
// The "Status" value; empty for `none`.
QString statusText(Status status);

// "Connect" needs the plan to allow a domain and a typed text holding a dot anywhere.
bool canConnect(bool planAllowed, const QString &typed);

// "A custom domain ... Current plan: Free." with the plan's name as sent.
QString planText(const QString &planLabel);

// The mark after a DNS record's name: none while unchecked, a check, or a clock.
enum class DnsMark { none, valid, pending };
DnsMark dnsMark(const std::optional<bool> &valid);

} // namespace tolvane::DomainsRules
