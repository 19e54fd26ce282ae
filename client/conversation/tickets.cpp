/*
 * Does the ticket work: fetching changes, pages, search hits, counts and threads, replying,
 * updating one ticket or many, creating tickets, and deciding on drafts. Each call turns its
 * arguments into a path, query or body and awaits `send`, whose type argument picks the form of
 * the reply. Before the calls come readers for values that arrive in more than one shape: an
 * assignee as a bare id or an object, an author id as text or a number. Calls that return void
 * bring back no new state, so the caller has to fetch it.
 */
#include "client/conversation/tickets.h"

#include "client/send.h"

namespace tolvane {

namespace json {

// A bare whole number such as 7 becomes an Assignee with id 7 and its other two members absent;
// everything else is decoded as a record. Must accept the same shapes as read() below, or one
// reply would decode differently depending on the reader used.
Assignee Codec<Assignee>::decode(const QJsonValue &value)
{
    if (const std::optional<qint64> id = wholeNumber(value))
        return Assignee{*id, std::nullopt, std::nullopt};
    return decodeRecord<Assignee>(value);
}

Assignee Codec<Assignee>::read(ByteValue &value)
{
    // The type is tested first so that a number never reaches readRecord: 7 is taken as an id,
    // while 1.5 is neither an id nor an object and fails here.
    if (value.type() == ByteValue::Type::Number) {
        if (const std::optional<qint64> id = value.wholeNumber())
            return Assignee{*id, std::nullopt, std::nullopt};
        fail(QStringLiteral("expected an object, found a number"));
    }
    return readRecord<Assignee>(value);
}

} // namespace json

// Brings both shapes to text, so ids can be compared as strings: "42" and 42 both give "42". Null,
// a boolean, an object or 1.5 gives no id instead of failing the record.
std::optional<QString> Author::readId(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (const std::optional<qint64> number = json::wholeNumber(value))
        return QString::number(*number);
    return std::nullopt;
}

// ---- calls -------------------------------------------------------------------------------------
//
// Bodies and queries are built before the co_await: g++ 12 cannot keep a braced temporary in one.
// Ids in paths are integers, written in decimal, so they need no escaping.

namespace {

// The suffix brings its own slash: 42 with "/reply" ends in tickets/42/reply, while the default
// leaves the path of the ticket itself.
QString ticketPath(qint64 id, const char *suffix = "")
{
    return QStringLiteral("/api/v1/app/tickets/") + QString::number(id) + QLatin1String(suffix);
}

QString approvalPath(qint64 id, const char *action)
{
    return QStringLiteral("/api/v1/app/approvals/") + QString::number(id) + QLatin1String(action);
}

// Ids 3 and 14 give "3,14"; an empty list gives empty text.
QString joinedIds(const QList<qint64> &ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    for (qint64 id : ids)
        texts.append(QString::number(id));
    return texts.join(u',');
}

} // namespace

QCoro::Task<Changes> APIClient::changes(std::optional<QString> since)
{
    // Without `since` the key is left out altogether, not sent with an empty value.
    QueryItems query;
    if (since)
        query.append({QStringLiteral("since"), *since});
    co_return co_await send<Changes>(
        QStringLiteral("GET"), QStringLiteral("/api/v1/changes"), query, std::nullopt, scoped);
}

QCoro::Task<TicketPage> APIClient::tickets(qint64 page, std::optional<QString> status,
    std::optional<QString> priority, std::optional<QList<qint64>> ids)
{
    QueryItems query{{QStringLiteral("page"), QString::number(page)}};
    if (status)
        query.append({QStringLiteral("status"), *status});
    if (priority)
        query.append({QStringLiteral("priority"), *priority});
    // An empty list is not the same as no list: it still adds `ids`, with an empty value.
    if (ids)
        query.append({QStringLiteral("ids"), joinedIds(*ids)});
    // The one call here that spells out its flags instead of passing `scoped`, as it sets `raw`;
    // keep that flag when tidying the calls to look alike.
    co_return co_await send<TicketPage>(QStringLiteral("GET"),
        QStringLiteral("/api/v1/app/tickets"), query, std::nullopt,
        {.auth = true, .raw = true, .workspaceScoped = true});
}

QCoro::Task<QList<TicketHit>> APIClient::searchTickets(QString text)
{
    const QueryItems query{{QStringLiteral("q"), text}};
    co_return co_await send<QList<TicketHit>>(QStringLiteral("GET"),
        QStringLiteral("/api/v1/app/tickets/search"), query, std::nullopt, scoped);
}

QCoro::Task<QMap<QString, ThreadCounts>> APIClient::ticketCounts(QList<qint64> ids)
{
    // Here the ids go out as JSON numbers, whereas bulkUpdate sends them as text, so the two loops
    // cannot share a helper as they stand. The reply is keyed by text all the same.
    QJsonArray numbers;
    for (qint64 id : ids)
        numbers.append(id);
    const RequestBody body{{QStringLiteral("ids"), numbers}};
    co_return co_await send<QMap<QString, ThreadCounts>>(
        QStringLiteral("POST"), QStringLiteral("/api/v1/app/tickets/counts"), {}, body, scoped);
}

QCoro::Task<TicketThread> APIClient::thread(qint64 ticketId)
{
    co_return co_await send<TicketThread>(
        QStringLiteral("GET"), ticketPath(ticketId), {}, std::nullopt, scoped);
}

QCoro::Task<QList<TeamMember>> APIClient::assignable(qint64 ticketId)
{
    co_return co_await send<QList<TeamMember>>(
        QStringLiteral("GET"), ticketPath(ticketId, "/assignable"), {}, std::nullopt, scoped);
}

QCoro::Task<QList<PendingDraft>> APIClient::pendingDrafts()
{
    // Takes no ticket id: the drafts are asked for across tickets, not for one thread.
    co_return co_await send<QList<PendingDraft>>(QStringLiteral("GET"),
        QStringLiteral("/api/v1/app/approvals/pending"), {}, std::nullopt, scoped);
}

QCoro::Task<void> APIClient::reply(qint64 ticketId, QString text)
{
    const RequestBody body{{QStringLiteral("body"), text}};
    co_await send<EmptyOK>(
        QStringLiteral("POST"), ticketPath(ticketId, "/reply"), {}, body, scoped);
}

QCoro::Task<void> APIClient::updateTicket(qint64 ticketId, std::optional<QString> status,
    std::optional<QString> priority, AssigneeChange assignee, std::optional<bool> spam)
{
    // Only the arguments that were given become keys, so an absent one is not mentioned to the
    // service. With none given and the assignee kept, an empty body is still sent.
    RequestBody body;
    setIfPresent(body, QStringLiteral("spam"), spam);
    setIfPresent(body, QStringLiteral("status"), status);
    setIfPresent(body, QStringLiteral("priority"), priority);
    // Three cases are needed because an optional id could not tell "leave as is" from "assign to
    // nobody": Keep omits the key, Clear sends null, and Set with member 7 sends "7".
    switch (assignee.kind()) {
    case AssigneeChange::Kind::Keep:
        break;
    case AssigneeChange::Kind::Clear:
        body.insert(QStringLiteral("assignee"), jsonNull());
        break;
    case AssigneeChange::Kind::Set:
        // The service takes the member's id as text here.
        body.insert(QStringLiteral("assignee"), QString::number(assignee.memberId()));
        break;
    }
    co_await send<EmptyOK>(QStringLiteral("PATCH"), ticketPath(ticketId), {}, body, scoped);
}

QCoro::Task<BulkResult> APIClient::bulkUpdate(
    QList<qint64> ids, std::optional<QString> status, std::optional<QString> priority)
{
    // Ids 3 and 14 become ["3","14"]. The same status and priority go out once for the whole list,
    // and an absent one is omitted.
    QJsonArray texts;
    for (qint64 id : ids)
        texts.append(QString::number(id));
    RequestBody body{{QStringLiteral("ids"), texts}};
    setIfPresent(body, QStringLiteral("status"), status);
    setIfPresent(body, QStringLiteral("priority"), priority);
    co_return co_await send<BulkResult>(
        QStringLiteral("POST"), QStringLiteral("/api/v1/app/tickets/bulk"), {}, body, scoped);
}

QCoro::Task<void> APIClient::reopen(qint64 ticketId)
{
    co_await send<EmptyOK>(
        QStringLiteral("POST"), ticketPath(ticketId, "/reopen"), {}, std::nullopt, scoped);
}

QCoro::Task<void> APIClient::requestContact(qint64 ticketId)
{
    co_await send<EmptyOK>(
        QStringLiteral("POST"), ticketPath(ticketId, "/request-contact"), {}, std::nullopt, scoped);
}

QCoro::Task<void> APIClient::retractReply(qint64 replyId)
{
    // Takes the id of a reply, not of a ticket, so ticketPath does not fit and the path is put
    // together here.
    const QString path = QStringLiteral("/api/v1/app/replies/") + QString::number(replyId)
        + QLatin1String("/retract");
    co_await send<EmptyOK>(QStringLiteral("POST"), path, {}, std::nullopt, scoped);
}

QCoro::Task<CreatedTicket> APIClient::createTicket(QString subject, QString customerEmail,
    std::optional<QString> customerName, std::optional<QString> body,
    std::optional<QString> priority)
{
    // Subject and customer email always go out, even when empty; the other three keys appear only
    // when given. Named `request` because `body` is already the parameter with the ticket's text.
    RequestBody request{
        {QStringLiteral("subject"), subject}, {QStringLiteral("customerEmail"), customerEmail}};
    setIfPresent(request, QStringLiteral("customerName"), customerName);
    setIfPresent(request, QStringLiteral("body"), body);
    setIfPresent(request, QStringLiteral("priority"), priority);
    co_return co_await send<CreatedTicket>(
        QStringLiteral("POST"), QStringLiteral("/api/v1/app/tickets"), {}, request, scoped);
}

QCoro::Task<void> APIClient::approve(qint64 draftId)
{
    // Carries no text, so any new wording has to be sent through editDraft beforehand.
    co_await send<EmptyOK>(
        QStringLiteral("POST"), approvalPath(draftId, "/approve"), {}, std::nullopt, scoped);
}

QCoro::Task<void> APIClient::reject(qint64 draftId, std::optional<QString> reason)
{
    // Without a reason the service gets an empty object, whereas approve sends no body at all.
    RequestBody body; // sent even when empty
    setIfPresent(body, QStringLiteral("reason"), reason);
    co_await send<EmptyOK>(
        QStringLiteral("POST"), approvalPath(draftId, "/reject"), {}, body, scoped);
}

QCoro::Task<void> APIClient::editDraft(qint64 draftId, QString text)
{
    // Sends the complete new text, not a difference; approving remains a separate call.
    const RequestBody body{{QStringLiteral("body"), text}};
    co_await send<EmptyOK>(
        QStringLiteral("POST"), approvalPath(draftId, "/edit"), {}, body, scoped);
}

} // namespace tolvane
