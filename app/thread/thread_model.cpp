/*
 * Sorts timeline entries by their type string and reduces a ticket to the facts its header draws.
 * `entryShown` decides first whether an entry is a message, a draft line or nothing; the author
 * and kind functions serve the first case, `draftLineText` the second. For the header, `make`
 * leaves a fact unset when there is nothing to show, and `headerPieces` reads only that presence
 * to place pieces and separators. Nothing here keeps state between calls.
 */
#include "app/thread/thread_model.h"

#include "app/thread/thread_text.h"
#include "core/stores/review.h"

namespace tolvane {

// The match is exact, and an unknown type falls to `team`. That includes "ai_draft", so ask
// `entryShown` before drawing an entry as a message.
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
    // An internal note without a usable name also reads "Team".
    return entry.type == QLatin1String("customer_message") ? ThreadText::tr("Customer")
                                                           : ThreadText::tr("Team");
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
        ? ThreadText::tr("Draft by an outside agent")
        : ThreadText::tr("Draft by KELO");
    // Absent and blank states both end up empty here, so neither leaves a separator with nothing
    // after it.
    const QString state = entry.draftStatus.value_or(QString()).trimmed();
    if (state.isEmpty())
        return drafter;
    QString shownState = state;
    if (state == QLatin1String("approved"))
        shownState = ThreadText::tr("approved");
    else if (state == QLatin1String("rejected"))
        shownState = ThreadText::tr("rejected");
    return drafter + QStringLiteral(" \u00B7 ") + shownState;
}

TicketHeaderFacts TicketHeaderFacts::make(const Ticket &ticket, const FormatEnv &env)
{
    TicketHeaderFacts facts;
    facts.title = Format::subject(ticket.subject);
    // Any status other than exactly "closed" counts as open, the same test the toolbar uses to
    // choose between Close and Reopen.
    facts.status = ticket.status == QLatin1String("closed")
        ? Pill{ThreadText::tr("Closed"), TL::textTertiary}
        : Pill{ThreadText::tr("Open"), TL::accent};
    switch (TicketPriority::lenient(ticket.priority).value()) {
    case TicketPriority::Case::urgent:
        facts.priority = Pill{ThreadText::tr("Urgent"), TL::urgent};
        break;
    case TicketPriority::Case::high:
        facts.priority = Pill{ThreadText::tr("High"), TL::priorityHigh};
        break;
    case TicketPriority::Case::normal:
    case TicketPriority::Case::low:
        break;
    }
    facts.customer = ticket.customer
        ? Format::customer(ticket.customer->name, ticket.customer->email)
        : Format::customer(std::nullopt, std::nullopt);
    // An assignee without a name leaves this unset, so the header reads as unassigned.
    if (ticket.assignee && ticket.assignee->name)
        facts.assigneeName = ticket.assignee->name;
    // An empty source must stay unset: `headerPieces` tests presence, not text, and would place a
    // separator before a blank channel.
    if (ticket.source && !ticket.source->isEmpty())
        facts.channel = ticket.source;
    const QString opened = Format::full(ticket.createdAt, env);
    if (!opened.isEmpty())
        facts.opened = ThreadText::tr("opened %1").arg(opened);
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
            // On a line of its own, channel and time give channel, separator, opened; the time
            // alone gives just opened.
            if (leadingSeparator || facts.channel)
                out.append(P::separator);
            out.append(P::opened);
        }
    };
    switch (layout) {
    case HeaderLayout::oneLine:
        // With no priority but both channel and time: status, customer, separator, channel,
        // separator, opened, spacer, assignment.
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
        // Without this check a ticket with neither fact would end in a line break and an empty
        // fourth line.
        if (facts.channel || facts.opened) {
            out.append(P::lineBreak);
            tail(false);
        }
        break;
    }
    return out;
}

} // namespace tolvane
