// The conversation: the ticket list, search and counts, a ticket's thread and its changes
// (status, priority, assignee, spam, reopen), replies and their retraction, contact requests,
// new tickets, the drafts waiting for approval, and the change feed that reports every change.

#include "tools/dev-service/dev_calls.h"

#include "tools/dev-service/dev_service.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QUrlQuery>

#include <algorithm>

namespace tolvane::dev {

namespace {

// The time the lists sort by: the last message, else the last update, else an empty text, which
// sorts as the oldest. Times are compared as text, so all must be written in one format whose text
// order is the time order.
QString conversationActivity(const Ticket &ticket)
{
    return ticket.lastMessageAt.value_or(ticket.updatedAt.value_or(QString()));
}

// What the open, closed and spam filters of the list mean here; any other status is matched
// as written.
bool conversationMatchesStatus(const Ticket &ticket, const QString &status)
{
    // The flag decides, not the status: a closed ticket flagged as spam shows up only under
    // "spam". A pending ticket matches both "active" and "pending".
    const bool spam = ticket.spam.value_or(false);
    if (status == QLatin1String("active"))
        return !spam
            && (ticket.status == QLatin1String("active")
                || ticket.status == QLatin1String("pending"));
    if (status == QLatin1String("spam"))
        return spam;
    return !spam && ticket.status == status;
}

std::optional<QString> conversationCustomerText(const Ticket &ticket)
{
    if (!ticket.customer)
        return std::nullopt;
    return ticket.customer->name ? ticket.customer->name : ticket.customer->email;
}

const QStringList &conversationPriorities()
{
    static const QStringList known{QStringLiteral("urgent"), QStringLiteral("high"),
        QStringLiteral("normal"), QStringLiteral("low")};
    return known;
}

// A reply the member sends; the ticket's last message from now on.
void conversationAddReply(Call &call, TicketRecord &record, const QString &text)
{
    const Person &agent = call.member;
    // The entry's number comes from the workspace's shared nextId, which also numbers bounties and
    // deposits. The append may move the timeline's entries, so a caller must not keep a pointer or
    // reference into it, nor pass one as the text.
    record.timeline.append(TimelineEntry{call.data.nextId++, QStringLiteral("agent_reply"), text,
        Author{QString::number(agent.id), agent.name, agent.email}, std::nullopt, call.now});
    record.ticket.lastMessageAt = call.now;
    call.data.touch(record, call.now);
}

Reply ticketList(WorkspaceData &data, const QUrlQuery &query)
{
    const QString status = query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded);
    const QString priority = query.queryItemValue(QStringLiteral("priority"), QUrl::FullyDecoded);
    // The key's presence counts, not its content: an empty "ids=" selects no tickets rather than
    // all.
    const bool byIds = query.hasQueryItem(QStringLiteral("ids"));
    QSet<qint64> ids;
    for (const QString &text : query.queryItemValue(QStringLiteral("ids"), QUrl::FullyDecoded)
                                   .split(u',', Qt::SkipEmptyParts)) {
        if (const auto id = wholeNumber(text))
            ids.insert(*id);
    }

    QList<Ticket> selected;
    for (const TicketRecord &record : std::as_const(data.tickets)) {
        const Ticket &ticket = record.ticket;
        if (byIds && !ids.contains(ticket.id))
            continue;
        if (!status.isEmpty() && !conversationMatchesStatus(ticket, status))
            continue;
        // A ticket without a priority matches no priority filter, since an empty optional differs
        // from every text.
        if (!priority.isEmpty() && ticket.priority != priority)
            continue;
        selected.append(ticket);
    }
    // The swapped arguments put the newest first. Equal times keep the stored order, in which
    // newTicket puts later tickets ahead.
    std::stable_sort(selected.begin(), selected.end(), [](const Ticket &a, const Ticket &b) {
        return conversationActivity(b) < conversationActivity(a);
    });

    // Asked by id, every match comes in one page.
    const qint64 size = byIds ? std::max<qint64>(selected.size(), 1) : DevService::pageSize;
    const qint64 total = selected.size();
    // Rounds up: with 20 to a page, 41 tickets make 3 pages and none make 0. The size is at least
    // 1 even when no id matched, so the division holds.
    const qint64 pages = (total + size - 1) / size;
    // A missing, unreadable or negative page becomes 1. A page past the end is answered with no
    // tickets but the true totals.
    const qint64 page = std::max<qint64>(
        1, wholeNumber(query.queryItemValue(QStringLiteral("page"))).value_or(1));
    TicketPage reply;
    reply.data = selected.mid((page - 1) * size, size);
    reply.page = page;
    reply.totalPages = pages;
    reply.totalDocs = total;
    return bare(json::encode(reply));
}

Reply ticketSearch(const WorkspaceData &data, const QString &text)
{
    const QString wanted = text.trimmed();
    QList<std::pair<QString, TicketHit>> hits;
    // An empty text is contained in every subject, so a blank search is stopped here and answers
    // an empty list.
    if (!wanted.isEmpty()) {
        for (const TicketRecord &record : data.tickets) {
            const Ticket &ticket = record.ticket;
            const bool found = ticket.subject.contains(wanted, Qt::CaseInsensitive)
                || (ticket.customer && ticket.customer->name
                    && ticket.customer->name->contains(wanted, Qt::CaseInsensitive))
                || (ticket.customer && ticket.customer->email
                    && ticket.customer->email->contains(wanted, Qt::CaseInsensitive));
            if (found)
                hits.append({conversationActivity(ticket),
                    TicketHit{ticket.id, ticket.subject, ticket.status,
                        conversationCustomerText(ticket)}});
        }
    }
    std::stable_sort(
        hits.begin(), hits.end(), [](const auto &a, const auto &b) { return b.first < a.first; });
    QList<TicketHit> out;
    for (const auto &hit : std::as_const(hits))
        out.append(hit.second);
    return enveloped(json::encode(out));
}

Reply ticketCounts(WorkspaceData &data, const QJsonArray &ids)
{
    QJsonObject out;
    for (const QJsonValue &value : ids) {
        TicketRecord *record = data.ticket(value.toInteger(-1));
        if (!record)
            continue;
        ThreadCounts counts;
        for (const TimelineEntry &entry : std::as_const(record->timeline)) {
            // "awaiting" counts the customer's messages since the last reply: customer, customer,
            // reply, customer gives 4 messages and 1 awaiting. This needs the timeline oldest
            // first, as appending keeps it; entries of other kinds are not counted.
            if (entry.isCustomer()) {
                ++counts.messages;
                ++counts.awaiting;
                counts.lastCustomerAt = entry.createdAt;
            } else if (entry.isReply()) {
                ++counts.messages;
                counts.awaiting = 0;
                counts.lastAgentAt = entry.createdAt;
            }
        }
        out.insert(QString::number(record->ticket.id), json::encode(counts));
    }
    return enveloped(out);
}

TicketThread ticketThread(const TicketRecord &record)
{
    TicketThread out{record.ticket, record.timeline, {}};
    // Drafts stay in the timeline and are listed a second time with the ticket's id and subject.
    // draftStatus is dereferenced, so isDraft must hold only for entries that have one.
    for (const TimelineEntry &entry : record.timeline) {
        if (entry.isDraft())
            out.pendingDrafts.append(
                PendingDraft{entry.id, entry.type, entry.body, *entry.draftStatus, entry.createdAt,
                    record.ticket.id, record.ticket.subject, entry.author});
    }
    return out;
}

Reply ticketUpdate(Call &call, TicketRecord &record)
{
    const QJsonObject body = call.body();
    Ticket &ticket = record.ticket;
    if (body.contains(QStringLiteral("status"))) {
        const QString status = body.value(QStringLiteral("status")).toString();
        if (status != QLatin1String("active") && status != QLatin1String("pending")
            && status != QLatin1String("closed"))
            return invalid(QStringLiteral("Unknown status."));
        ticket.status = status;
    }
    if (body.contains(QStringLiteral("priority"))) {
        const QString priority = body.value(QStringLiteral("priority")).toString();
        if (!conversationPriorities().contains(priority))
            return invalid(QStringLiteral("Unknown priority."));
        ticket.priority = priority;
    }
    // Handled after the status, so the flag wins: closed with spam true ends as "spam". Clearing
    // the flag turns only the status "spam" back to "active", so closed with spam false stays
    // closed.
    if (body.contains(QStringLiteral("spam"))) {
        const bool spam = body.value(QStringLiteral("spam")).toBool();
        ticket.spam = spam;
        if (spam)
            ticket.status = QStringLiteral("spam");
        else if (ticket.status == QLatin1String("spam"))
            ticket.status = QStringLiteral("active");
    }
    if (body.contains(QStringLiteral("assignee"))) {
        const QJsonValue assignee = body.value(QStringLiteral("assignee"));
        if (assignee.isNull()) {
            ticket.assignee.reset();
        } else {
            // The id is expected as text, "7"; a JSON number reads as an empty text, and an id
            // that cannot be read equals no member's, so both end in the refusal.
            const auto id = wholeNumber(assignee.toString());
            const QList<TeamMemberRow> &team = call.data.team;
            const auto member = std::find_if(
                team.cbegin(), team.cend(), [&](const TeamMemberRow &row) { return id == row.id; });
            if (member == team.cend())
                return invalid(QStringLiteral("Unknown team member."));
            ticket.assignee = Assignee{member->id, member->name, member->email};
        }
    }
    call.data.touch(record, call.now);
    return ok();
}

// The service e-mails the customer a request for their contact details; the e-mail is a reply
// in the conversation like any other.
Reply contactRequest(Call &call, TicketRecord &record)
{
    const std::optional<Customer> &customer = record.ticket.customer;
    if (!customer || !customer->email || customer->email->trimmed().isEmpty())
        return invalid(QStringLiteral("This customer has no email address to ask."));
    const QString greeting = customer->name && !customer->name->trimmed().isEmpty()
        ? QStringLiteral("Hi %1,").arg(customer->name->trimmed())
        : QStringLiteral("Hi,");
    conversationAddReply(call, record,
        greeting
            + QStringLiteral("\n\nCould you share a phone number or another way to reach you? "
                             "Just reply to this email."));
    return ok();
}

// A ticket the member opens with a customer; a first message is e-mailed to them, so it is the
// team's reply.
Reply newTicket(Call &call)
{
    // All checks run before the data is touched, so a refusal leaves no ticket behind, for
    // conversationLookAlike too.
    const QJsonObject body = call.body();
    const QString subject = body.value(QStringLiteral("subject")).toString().trimmed();
    if (subject.isEmpty())
        return invalid(QStringLiteral("A ticket needs a subject."));
    const QString email = body.value(QStringLiteral("customerEmail")).toString().trimmed();
    // Asks for a single @, no white space, and a dot after the @ with text on both sides of it.
    // The \A and \z hold the whole text to this, not just a part of it.
    static const QRegularExpression address(QStringLiteral(R"(\A[^@\s]+@[^@\s]+\.[^@\s]+\z)"));
    if (!address.match(email).hasMatch())
        return invalid(QStringLiteral("That email address does not look right."));
    const QJsonValue priority = body.value(QStringLiteral("priority"));
    // Leaving the key out is allowed, but null is not: it reads as an empty text, which is no
    // known priority.
    if (!priority.isUndefined() && !conversationPriorities().contains(priority.toString()))
        return invalid(QStringLiteral("Unknown priority."));
    const QString name = body.value(QStringLiteral("customerName")).toString().trimmed();
    const QString message = body.value(QStringLiteral("body")).toString();

    WorkspaceData &data = call.data;
    // One pass finds the next free ids and whether the customer is known. Tickets 3 and 8 give 9,
    // and an empty workspace starts at 1.
    qint64 ticketId = 1;
    qint64 customerId = 1;
    std::optional<qint64> knownCustomer;
    for (const TicketRecord &record : std::as_const(data.tickets)) {
        ticketId = std::max(ticketId, record.ticket.id + 1);
        const std::optional<Customer> &customer = record.ticket.customer;
        if (!customer || !customer->id)
            continue;
        customerId = std::max(customerId, *customer->id + 1);
        // Letter case is ignored, so a new ticket for the same address reuses the customer's id.
        // When several customers match, the last one in the list is used.
        if (customer->email && customer->email->compare(email, Qt::CaseInsensitive) == 0)
            knownCustomer = customer->id;
    }
    TicketRecord record;
    Ticket &ticket = record.ticket;
    ticket.id = ticketId;
    ticket.subject = subject;
    ticket.status = QStringLiteral("active");
    ticket.spam = false;
    ticket.priority = priority.isUndefined() ? std::nullopt : std::optional(priority.toString());
    ticket.source = QStringLiteral("email");
    ticket.customer = Customer{knownCustomer.value_or(customerId),
        name.isEmpty() ? std::nullopt : std::optional(name), email};
    ticket.createdAt = call.now;
    data.tickets.prepend(record);
    // prepend stores a copy, so later changes must go through this reference to reach the stored
    // ticket.
    TicketRecord &created = data.tickets.first();
    // Either branch touches the ticket once, since conversationAddReply does so itself. The
    // message is tested trimmed but stored as it was sent.
    if (!message.trimmed().isEmpty())
        conversationAddReply(call, created, message);
    else
        data.touch(created, call.now);
    return enveloped(json::encode(CreatedTicket{ticketId, created.ticket.customer->id}));
}

// Takes a sent reply out of its conversation; anything else is not a reply to take back.
Reply replyRetraction(Call &call, const QString &idText)
{
    const std::optional<qint64> id = wholeNumber(idText);
    for (TicketRecord &record : call.data.tickets) {
        // An unreadable id makes the loop condition false for each ticket and so ends in the 404.
        for (qsizetype i = 0; id && i < record.timeline.size(); ++i) {
            if (record.timeline.at(i).id != *id)
                continue;
            if (!record.timeline.at(i).isReply())
                return conflict(QStringLiteral("Only sent replies can be retracted."));
            record.timeline.removeAt(i);
            call.data.touch(record, call.now);
            return ok();
        }
    }
    return notFound();
}

Reply ticketCall(Call &call)
{
    const QStringList rest = call.path.mid(1);
    const QUrlQuery query(QString::fromLatin1(call.request.query));
    if (rest.isEmpty() && call.isMethod("GET"))
        return ticketList(call.data, query);
    if (rest.isEmpty() && call.isMethod("POST"))
        return newTicket(call);
    // The named paths come before the id is read, because "search" or "counts" is no number and
    // would get the 404.
    if (rest == QStringList{"search"} && call.isMethod("GET"))
        return ticketSearch(
            call.data, query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded));
    if (rest == QStringList{"counts"} && call.isMethod("POST"))
        return ticketCounts(call.data, call.body().value(QStringLiteral("ids")).toArray());
    if (rest.isEmpty())
        return notFound();

    const std::optional<qint64> id = wholeNumber(rest.first());
    TicketRecord *record = id ? call.data.ticket(*id) : nullptr;
    if (!record)
        return notFound();
    // The action stays empty for three or more segments, so "tickets/5/reply/x" matches no branch
    // and ends in the 404.
    const QString action = rest.size() == 2 ? rest.at(1) : QString();

    if (rest.size() == 1 && call.isMethod("GET"))
        return enveloped(json::encode(ticketThread(*record)));
    if (rest.size() == 1 && call.isMethod("PATCH"))
        return ticketUpdate(call, *record);
    if (action == QLatin1String("assignable") && call.isMethod("GET")) {
        QList<TeamMember> members;
        for (const TeamMemberRow &row : std::as_const(call.data.team))
            members.append({row.id, row.name, row.email, row.role});
        return enveloped(json::encode(members));
    }
    if (action == QLatin1String("reply") && call.isMethod("POST")) {
        const QString text = call.body().value(QStringLiteral("body")).toString();
        if (text.trimmed().isEmpty())
            return invalid(QStringLiteral("A reply needs some text."));
        conversationAddReply(call, *record, text);
        return ok();
    }
    if (action == QLatin1String("request-contact") && call.isMethod("POST"))
        return contactRequest(call, *record);
    if (action == QLatin1String("reopen") && call.isMethod("POST")) {
        record->ticket.status = QStringLiteral("active");
        // The flag is cleared too, since a flagged ticket is kept out of the "active" list
        // whatever its status.
        record->ticket.spam = false;
        call.data.touch(*record, call.now);
        return ok();
    }
    return notFound();
}

Reply approvalCall(Call &call)
{
    const QStringList rest = call.path.mid(1);
    if (rest == QStringList{"pending"} && call.isMethod("GET"))
        return enveloped(json::encode(call.data.pendingDrafts()));
    if (rest.size() != 2 || !call.isMethod("POST"))
        return notFound();
    const std::optional<qint64> id = wholeNumber(rest.first());
    std::pair<TicketRecord *, TimelineEntry *> found{nullptr, nullptr};
    // An unreadable id leaves both pointers null and so gets the same 404 as a draft that is not
    // found.
    if (id)
        found = call.data.draft(*id);
    auto [record, draft] = found;
    if (!draft)
        return failure(404, "not_found", QStringLiteral("This draft was already decided."));
    const QString &action = rest.at(1);
    if (action == QLatin1String("approve")) {
        draft->draftStatus = QStringLiteral("approved");
        // An outside agent's approved answer is what the ticket's bounty pays for.
        const bool outside = draft->author && draft->author->id
            && draft->author->id->startsWith(QLatin1String("x402:"));
        // Marking it paid ends its withdrawal: bountyVoid then answers 409 and the badge no longer
        // carries a bountyId. A draft without the outside prefix leaves the bounty open.
        if (BountyRecord *bounty = outside ? call.data.bounty(record->ticket.id) : nullptr)
            bounty->paid = true;
        // Copied first, because the append in conversationAddReply may move the timeline's entries
        // and draft points at one of them.
        const QString text = draft->body;
        conversationAddReply(call, *record, text);
        return ok();
    }
    if (action == QLatin1String("reject")) {
        draft->draftStatus = QStringLiteral("rejected");
        call.data.touch(*record, call.now);
        return ok();
    }
    if (action == QLatin1String("edit")) {
        const QString text = call.body().value(QStringLiteral("body")).toString();
        if (text.trimmed().isEmpty())
            return invalid(QStringLiteral("A draft needs some text."));
        // The draft's status is left alone, so it keeps waiting for a decision, now with the new
        // text.
        draft->body = text;
        call.data.touch(*record, call.now);
        return ok();
    }
    return notFound();
}

} // namespace

std::optional<qint64> conversationLookAlike(Call &call)
{
    QJsonObject body = call.body();
    const QString sentName = body.value(QStringLiteral("customerName")).toString().trimmed();
    // The name sent is compared without regard to case, and the second name is used when it equals
    // the first, so the two tickets' customer names differ.
    const QString name = sentName.compare(QLatin1String("Robin Ellis"), Qt::CaseInsensitive) == 0
        ? QStringLiteral("Sam Ellis")
        : QStringLiteral("Robin Ellis");
    body.insert(QStringLiteral("customerName"), name);
    // Only this copy gets the changed body; the caller's request stays as it came and can still be
    // carried out. Call keeps a reference to the copy, which must therefore live as long as made.
    Request request = call.request;
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // Made by a teammate, so its first message is theirs.
    Person teammate = call.member;
    for (const TeamMemberRow &member : std::as_const(call.data.team)) {
        if (member.id != call.member.id) {
            teammate = Person{member.id, member.email, member.name, member.role};
            break;
        }
    }
    Call made{request, call.path, call.data, teammate, call.now};
    const Reply reply = newTicket(made);
    if (reply.status != 200)
        return std::nullopt;
    // newTicket puts its ticket at the front, so the first one is the ticket just made.
    return call.data.tickets.constFirst().ticket.id;
}

std::optional<Reply> conversationCall(Call &call)
{
    // The path must have at least one segment here, since first() needs one.
    const QString &area = call.path.first();
    if (area == QLatin1String("tickets"))
        return ticketCall(call);
    if (area == QLatin1String("approvals"))
        return approvalCall(call);
    // Other shapes under "replies" fall through to none, while tickets and approvals answer their
    // own unknown paths with a 404.
    if (area == QLatin1String("replies") && call.path.size() == 3
        && call.path.at(2) == QLatin1String("retract") && call.isMethod("POST"))
        return replyRetraction(call, call.path.at(1));
    return std::nullopt;
}

Reply changesCall(const WorkspaceData &data, const Request &request)
{
    const QUrlQuery query(QString::fromLatin1(request.query));
    Changes out;
    out.cursor = QStringLiteral("c%1").arg(data.changes);
    out.pendingDrafts = data.pendingDrafts().size();
    // Without "since" the reply holds just the cursor and the draft count, a starting point for
    // later calls.
    if (query.hasQueryItem(QStringLiteral("since"))) {
        const QString since = query.queryItemValue(QStringLiteral("since"), QUrl::FullyDecoded);
        // "c12" reads as 12, while "12", "cx" and "c-1" are refused; negative numbers must go
        // because the comparison below is unsigned.
        const auto seen = since.startsWith(u'c') ? wholeNumber(since.mid(1)) : std::nullopt;
        if (!seen || *seen < 0)
            return invalid(QStringLiteral("Unknown cursor."));
        for (const TicketRecord &record : data.tickets) {
            // Strictly later changes only: cursor c12 reports tickets changed at 13 and on, each
            // once and in its present state.
            if (record.changedAt > quint64(*seen)) {
                const Ticket &ticket = record.ticket;
                out.tickets.append(
                    ChangedTicket{ticket.id, ticket.status, ticket.subject, ticket.updatedAt});
            }
        }
    }
    return enveloped(json::encode(out));
}

} // namespace tolvane::dev
