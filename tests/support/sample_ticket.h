#pragma once

// One ordinary ticket and the plain place to show it in (English, UTC), for the tests of what a
// ticket's row and conversation make of its fields: each case changes only what it is about.

#include "client/conversation/tickets.h"
#include "core/services/format.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

namespace tolvane::test {

inline FormatEnv englishUtcEnv()
{
    return {QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc(), {}};
}

inline Ticket sampleTicket()
{
    Ticket ticket;
    ticket.id = 42;
    ticket.subject = QStringLiteral("Refund");
    ticket.status = QStringLiteral("active");
    ticket.customer = Customer{1, QStringLiteral("Ava"), QStringLiteral("ava@example.com")};
    ticket.assignee = Assignee{7, QStringLiteral("Ann"), std::nullopt};
    ticket.source = QStringLiteral("email");
    ticket.lastMessageAt = QStringLiteral("2024-05-01T11:00:00Z");
    ticket.updatedAt = QStringLiteral("2024-05-01T09:00:00Z");
    return ticket;
}

} // namespace tolvane::test
