#include "app/inbox/ticket_row_model.h"

#include "app/inbox/inbox_text.h"
#include "core/stores/review.h"

namespace tolvane {

QString ticketSubjectText(const QString &subject)
{
    return subject.isEmpty() ? InboxText::tr("(no subject)") : subject;
}

QString ticketCustomerText(const std::optional<Customer> &customer)
{
    if (customer) {
        if (customer->name)
            return *customer->name;
        if (customer->email)
            return *customer->email;
    }
    return InboxText::tr("Unknown");
}

TicketPriority ticketPriorityOf(const std::optional<QString> &priority)
{
    return TicketPriority::lenient(priority);
}

TicketRowModel TicketRowModel::make(const Ticket &ticket, const std::optional<QString> &youName,
    const QDateTime &now, const FormatEnv &env)
{
    TicketRowModel model;
    model.id = QString::number(ticket.id);
    model.subject = ticketSubjectText(ticket.subject);
    model.customer = ticketCustomerText(ticket.customer);
    if (!ticket.assignee || !ticket.assignee->name)
        model.assignee = InboxText::tr("unassigned");
    else if (youName && *youName == *ticket.assignee->name)
        model.assignee = InboxText::tr("you");
    else
        model.assignee = *ticket.assignee->name;
    model.source = ticket.source.value_or(QString());
    model.relativeTime = Format::relative(
        ticket.lastMessageAt ? ticket.lastMessageAt : ticket.updatedAt, now, env);
    model.priority = ticketPriorityOf(ticket.priority);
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
    parts.removeIf([](const QString &part) { return part.trimmed().isEmpty(); });
    return parts.join(QStringLiteral(", "));
}

size_t qHash(const TicketRowModel &model, size_t seed)
{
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

MessageKind messageKind(const QString &entryType)
{
    if (entryType == QLatin1String("internal_note"))
        return MessageKind::internalNote;
    if (entryType == QLatin1String("customer_message"))
        return MessageKind::customer;
    return MessageKind::team;
}

QString messageAuthor(const TimelineEntry &entry)
{
    // A blank name says nothing: the line would start with its bare "·".
    if (entry.author && entry.author->name && !entry.author->name->trimmed().isEmpty())
        return *entry.author->name;
    return entry.type == QLatin1String("customer_message") ? InboxText::tr("Customer")
                                                           : InboxText::tr("Team");
}

bool isRetractable(const QString &entryType)
{
    return entryType == QLatin1String("agent_reply") || entryType == QLatin1String("slack_reply")
        || entryType == QLatin1String("discord_reply");
}

EntryShown entryShown(const TimelineEntry &entry)
{
    const bool draftKind = entry.type == QLatin1String("ai_draft")
        || entry.type == QLatin1String("resolution_proposal");
    if (!draftKind)
        return EntryShown::message;
    return entry.isDraft() ? EntryShown::nothing : EntryShown::draftLine;
}

QString draftLineText(const TimelineEntry &entry)
{
    const QString drafter = DraftSource::of(entry.author).isOutsideAgent()
        ? InboxText::tr("Draft by an outside agent")
        : InboxText::tr("Draft by KELO");
    const QString state = entry.draftStatus.value_or(QString()).trimmed();
    if (state.isEmpty())
        return drafter;
    QString shownState = state;
    if (state == QLatin1String("approved"))
        shownState = InboxText::tr("approved");
    else if (state == QLatin1String("rejected"))
        shownState = InboxText::tr("rejected");
    return drafter + QStringLiteral(" \u00B7 ") + shownState;
}

TicketHeaderFacts TicketHeaderFacts::make(const Ticket &ticket, const FormatEnv &env)
{
    TicketHeaderFacts facts;
    facts.title = ticketSubjectText(ticket.subject);
    facts.status = ticket.status == QLatin1String("closed")
        ? Pill{InboxText::tr("Closed"), TL::textTertiary}
        : Pill{InboxText::tr("Open"), TL::accent};
    switch (ticketPriorityOf(ticket.priority).value()) {
    case TicketPriority::Case::urgent:
        facts.priority = Pill{InboxText::tr("Urgent"), TL::urgent};
        break;
    case TicketPriority::Case::high:
        facts.priority = Pill{InboxText::tr("High"), TL::priorityHigh};
        break;
    case TicketPriority::Case::normal:
    case TicketPriority::Case::low:
        break;
    }
    facts.customer = ticketCustomerText(ticket.customer);
    if (ticket.assignee && ticket.assignee->name)
        facts.assigneeName = ticket.assignee->name;
    if (ticket.source && !ticket.source->isEmpty())
        facts.channel = ticket.source;
    const QString opened = Format::full(ticket.createdAt, env);
    if (!opened.isEmpty())
        facts.opened = InboxText::tr("opened %1").arg(opened);
    return facts;
}

TicketHeaderFacts TicketHeaderFacts::make(const Ticket &ticket)
{
    return make(ticket, FormatEnv::current());
}

QList<HeaderPiece> headerPieces(const TicketHeaderFacts &facts, HeaderLayout layout)
{
    using P = HeaderPiece;
    QList<P> out{P::status};
    if (facts.priority)
        out.append(P::priority);
    // The channel and the time: after the customer both get a separator; on a line of their own
    // only the time does, and only after a channel.
    const auto tail = [&](bool leadingSeparator) {
        if (facts.channel) {
            if (leadingSeparator)
                out.append(P::separator);
            out.append(P::channel);
        }
        if (facts.opened) {
            if (leadingSeparator || facts.channel)
                out.append(P::separator);
            out.append(P::opened);
        }
    };
    switch (layout) {
    case HeaderLayout::oneLine:
        out.append(P::customer);
        tail(true);
        out.append({P::spacer, P::assignment});
        break;
    case HeaderLayout::twoLines:
        out.append({P::customer, P::spacer, P::assignment, P::lineBreak});
        tail(false);
        out.append(P::spacer);
        break;
    case HeaderLayout::stacked:
        out.append({P::lineBreak, P::customer, P::lineBreak, P::assignment});
        if (facts.channel || facts.opened) {
            out.append(P::lineBreak);
            tail(false);
        }
        break;
    }
    return out;
}

} // namespace tolvane
