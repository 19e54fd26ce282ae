/*
 * Turns a ticket into the finished texts and flags that its row paints and speaks, and a search
 * hit into its detail line. The longer make does the work from the time and format settings it is
 * handed, so equal input gives equal rows; the shorter one passes the current ones.
 */
#include "app/inbox/ticket_row_model.h"

#include "app/inbox/inbox_text.h"

namespace tolvane {

TicketRowModel TicketRowModel::make(const Ticket &ticket, const std::optional<QString> &youName,
    const QDateTime &now, const FormatEnv &env)
{
    TicketRowModel model;
    model.id = QString::number(ticket.id);
    model.subject = Format::subject(ticket.subject);
    model.customer = ticket.customer
        ? Format::customer(ticket.customer->name, ticket.customer->email)
        : Format::customer(std::nullopt, std::nullopt);
    // An assignee without a name counts as unassigned too.
    if (!ticket.assignee || !ticket.assignee->name)
        model.assignee = InboxText::tr("unassigned");
    else if (youName && *youName == *ticket.assignee->name)
        model.assignee = InboxText::tr("you");
    else
        model.assignee = *ticket.assignee->name;
    model.source = ticket.source.value_or(QString());
    // A ticket without a last message shows when it was updated.
    model.relativeTime = Format::relative(
        ticket.lastMessageAt ? ticket.lastMessageAt : ticket.updatedAt, now, env);
    model.priority = TicketPriority::lenient(ticket.priority);
    // The match is exact; any other status leaves the row open.
    model.isClosed = ticket.status == QLatin1String("closed");
    return model;
}

TicketRowModel TicketRowModel::make(const Ticket &ticket, const std::optional<QString> &youName)
{
    return make(ticket, youName, QDateTime::currentDateTimeUtc(), FormatEnv::current());
}

QString TicketRowModel::spokenLine() const
{
    QStringList parts{PriorityDot::spokenName(priority), subject, customer,
        isClosed ? InboxText::tr("closed") : assignee, relativeTime, source};
    // Without this, a ticket with no source would end in a stray comma.
    parts.removeIf([](const QString &part) { return part.trimmed().isEmpty(); });
    return parts.join(QStringLiteral(", "));
}

size_t qHash(const TicketRowModel &model, size_t seed)
{
    // Equality compares all fields, so hash nothing that it ignores.
    return qHashMulti(seed, model.id, model.subject, model.customer, model.assignee, model.source,
        model.relativeTime, model.priority.rawValue(), model.isClosed);
}

QString searchHitDetail(const TicketHit &hit)
{
    const QString status = Format::status(hit.status);
    if (!hit.customer)
        return status;
    return *hit.customer + QStringLiteral(" · ") + status;
}

} // namespace tolvane
