#pragma once

// What the inbox shows of a ticket, as plain values: the texts of a ticket row and of a search
// hit. No widgets: the rows draw what these give, and tests read them as tables.

#include "app/design/marks.h"
#include "client/conversation/tickets.h"
#include "core/services/format.h"

#include <QtCore/QDateTime>
#include <QtCore/QHashFunctions>

#include <optional>

namespace tolvane {

struct TicketRowModel {
    QString id; // the ticket's id in decimal
    QString subject;
    QString customer;
    QString assignee;
    QString source;
    QString relativeTime;
    TicketPriority priority = TicketPriority::Case::normal;
    bool isClosed = false;

    // `youName`: the signed-in agent's name; an assignee of exactly that name shows as "you".
    static TicketRowModel make(const Ticket &ticket, const std::optional<QString> &youName,
        const QDateTime &now, const FormatEnv &env);
    static TicketRowModel make(const Ticket &ticket, const std::optional<QString> &youName);

    // The whole row as one line read aloud: the priority (none for low, as its mark is blank),
    // subject, customer, assignee or "closed", time and channel, the empty ones left out.
    QString spokenLine() const;

    bool operator==(const TicketRowModel &) const = default;
};

size_t qHash(const TicketRowModel &model, size_t seed = 0);

// A search hit's second line: the customer (when there is one) and the status word, " · " apart.
QString searchHitDetail(const TicketHit &hit);

} // namespace tolvane
