#include "tools/dev-service/dev_service.h"

#include "tools/dev-service/dev_data.h"
#include "tools/fake-service/fake_service.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtCore/QUrlQuery>

#include <algorithm>

namespace tolvane::dev {

namespace {

using Request = test::FakeService::Request;
using Reply = test::FakeService::Reply;

// {"data": value}, the usual reply.
Reply enveloped(const QJsonValue &value, int status = 200)
{
    return Reply::json(json::serialize(QJsonObject{{QStringLiteral("data"), value}}), status);
}

Reply bare(const QJsonValue &value)
{
    return Reply::json(json::serialize(value));
}

Reply ok()
{
    return enveloped(QJsonObject{{QStringLiteral("ok"), true}});
}

Reply failure(int status, const char *code, const char *message)
{
    return Reply::error(status, code, message);
}

Reply notFound()
{
    return failure(404, "not_found", "Not found");
}

Reply invalid(const char *message)
{
    return failure(422, "invalid", message);
}

// The path's segments after the leading "/", each decoded.
QStringList segments(const QString &path)
{
    QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    for (QString &part : parts)
        part = QUrl::fromPercentEncoding(part.toUtf8());
    return parts;
}

std::optional<qint64> wholeNumber(const QString &text)
{
    bool okay = false;
    const qint64 value = text.toLongLong(&okay);
    return okay ? std::optional(value) : std::nullopt;
}

QString activity(const Ticket &ticket)
{
    return ticket.lastMessageAt.value_or(ticket.updatedAt.value_or(QString()));
}

// What the open, closed and spam filters of the list mean here; any other status is matched
// as written.
bool matchesStatus(const Ticket &ticket, const QString &status)
{
    const bool spam = ticket.spam.value_or(false);
    if (status == QLatin1String("active"))
        return !spam
            && (ticket.status == QLatin1String("active")
                || ticket.status == QLatin1String("pending"));
    if (status == QLatin1String("spam"))
        return spam;
    return !spam && ticket.status == status;
}

std::optional<QString> customerText(const Ticket &ticket)
{
    if (!ticket.customer)
        return std::nullopt;
    return ticket.customer->name ? ticket.customer->name : ticket.customer->email;
}

} // namespace

struct DevService::Impl {
    explicit Impl(Options givenOptions)
        : options(std::move(givenOptions)),
          world(DevData::seeded(
              options.now.isValid() ? options.now : QDateTime::currentDateTimeUtc())),
          server(options.port)
    {
        // The service may run for hours: nothing is kept per request.
        server.setRecording(false);
        server.setHandler([this](const Request &request) { return handle(request); });
    }

    Reply handle(const Request &request)
    {
        const Reply reply = answer(request);
        if (options.log) {
            const std::optional<QByteArray> workspace = request.header("x-workspace");
            QString shownWorkspace = QStringLiteral("-");
            if (workspace)
                shownWorkspace = wholeNumber(QString::fromLatin1(*workspace))
                    ? QString::fromLatin1(*workspace)
                    : QStringLiteral("invalid");
            options.log(QStringLiteral("%1 %2 workspace=%3 bearer=%4 -> %5")
                            .arg(request.method, request.path, shownWorkspace,
                                request.hasHeader("authorization") ? QStringLiteral("yes")
                                                                   : QStringLiteral("no"))
                            .arg(reply.status));
        }
        return reply;
    }

    Reply answer(const Request &request)
    {
        const QStringList path = segments(request.path);
        const QString &method = request.method;
        const auto is = [&](const char *verb, QStringList expected) {
            return method == QLatin1String(verb) && path == expected;
        };

        // Calls made before there is a credential.
        if (is("POST", {"api", "auth", "otp", "request"}))
            return bare(QJsonObject{{QStringLiteral("ok"), true}});
        if (is("POST", {"api", "auth", "otp", "verify"})) {
            const QJsonObject body = request.json().toObject();
            const bool member = body.value(QStringLiteral("email"))
                                    .toString()
                                    .compare(world.me.agent.email, Qt::CaseInsensitive)
                == 0;
            if (!member || body.value(QStringLiteral("code")).toString() != options.signInCode)
                return failure(400, "invalid_code", "That code is not right.");
            return deviceSession();
        }
        if (is("POST", {"api", "apps", "signin", "token"})) {
            if (request.json().toObject().value(QStringLiteral("code")).toString()
                != options.signInCode)
                return failure(400, "invalid_code", "That sign-in has expired.");
            return deviceSession();
        }
        if (is("GET", {"apps"}))
            return signInPage(request);
        if (is("GET", {"api", "arena", "answers"}))
            return bare(QJsonArray());

        const std::optional<QByteArray> authorization = request.header("authorization");
        if (!authorization || *authorization != "Bearer " + options.token.toUtf8())
            return failure(401, "unauthorized", "Sign in again.");

        if (is("GET", {"api", "v1", "me"}))
            return enveloped(json::encode(world.me));
        if (is("PATCH", {"api", "v1", "devices", "me"})
            || is("DELETE", {"api", "v1", "devices", "me"}))
            return ok();

        // Everything else belongs to a workspace: the one the header names, else the current.
        qint64 workspaceId = world.me.currentWorkspace;
        if (const auto header = request.header("x-workspace")) {
            const auto named = wholeNumber(QString::fromLatin1(*header));
            if (!named)
                return invalid("The workspace header is not a number.");
            workspaceId = *named;
        }
        const auto it = world.workspaces.find(workspaceId);
        if (it == world.workspaces.end())
            return failure(403, "forbidden", "You are not a member of this workspace.");
        WorkspaceData &data = *it;

        if (is("GET", {"api", "v1", "changes"}))
            return changes(data, request);
        if (path.size() < 4 || path.mid(0, 3) != QStringList{"api", "v1", "app"})
            return notFound();
        return app(data, request, path.mid(3));
    }

    // The browser sign-in page: it carries the marker the application's probe looks for, and
    // its one link plays the part of a finished sign-in by calling the application back with the
    // state it was given and the fixed code.
    Reply signInPage(const Request &request) const
    {
        const QString state = QUrlQuery(QString::fromLatin1(request.query))
                                  .queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        QUrl callback(QStringLiteral("tolvane://auth"));
        QUrlQuery callbackQuery;
        callbackQuery.addQueryItem(
            QStringLiteral("state"), QString::fromLatin1(QUrl::toPercentEncoding(state)));
        callbackQuery.addQueryItem(QStringLiteral("code"), options.signInCode);
        callback.setQuery(callbackQuery);
        const QByteArray page = "<!doctype html><html><head><meta charset=\"utf-8\">"
                                "<meta name=\"tolvane-app-signin\" content=\"true\">"
                                "<title>Sign in to Tolvane</title></head><body>"
                                "<p>Development sign-in for "
            + world.me.agent.email.toHtmlEscaped().toUtf8() + "</p><p><a href=\""
            + callback.toString(QUrl::FullyEncoded).toHtmlEscaped().toUtf8()
            + "\">Continue to Tolvane</a></p></body></html>";
        return Reply{200, page, {{"content-type", "text/html; charset=utf-8"}}};
    }

    Reply deviceSession() const
    {
        return bare(QJsonObject{{QStringLiteral("ok"), true},
            {QStringLiteral("token"), options.token}, {QStringLiteral("exp"), 4'102'444'800LL},
            {QStringLiteral("device"), json::encode(*world.me.device)}});
    }

    Reply app(WorkspaceData &data, const Request &request, const QStringList &rest)
    {
        const QString &method = request.method;
        const bool get = method == QLatin1String("GET");
        const QString &area = rest.first();
        const QUrlQuery query(QString::fromLatin1(request.query));

        if (area == QLatin1String("tickets"))
            return tickets(data, request, rest.mid(1), query);
        if (area == QLatin1String("approvals"))
            return approvals(data, request, rest.mid(1));
        if (area == QLatin1String("replies") && rest.size() == 3
            && rest.at(2) == QLatin1String("retract") && method == QLatin1String("POST"))
            return retract(data, rest.at(1));
        if (rest.size() == 1 && get) {
            if (area == QLatin1String("team"))
                return enveloped(json::encode(data.team));
            if (area == QLatin1String("inbox-forwarding"))
                return enveloped(json::encode(data.forwarding));
            if (area == QLatin1String("install"))
                return enveloped(json::encode(data.install));
            if (area == QLatin1String("integrations"))
                return enveloped(json::encode(data.integrations));
            if (area == QLatin1String("crew"))
                return enveloped(json::encode(data.crew));
            if (area == QLatin1String("reports"))
                return enveloped(json::encode(data.reports));
            if (area == QLatin1String("roadmap"))
                return enveloped(json::encode(data.roadmap));
            if (area == QLatin1String("feedback-config"))
                return enveloped(json::encode(data.board));
            if (area == QLatin1String("changelog"))
                return enveloped(json::encode(data.changelog));
            if (area == QLatin1String("surveys"))
                return enveloped(json::encode(data.surveys));
            if (area == QLatin1String("signals"))
                return enveloped(json::encode(data.signalsView));
        }
        if (area == QLatin1String("kb") && get && rest.size() >= 2) {
            if (rest == QStringList{"kb", "categories"})
                return enveloped(json::encode(data.categories));
            if (rest == QStringList{"kb", "articles"}) {
                QList<KbArticleSummary> summaries;
                for (const KbArticle &article : std::as_const(data.articles))
                    summaries.append({article.id, article.title, article.status, article.updatedAt,
                        article.body.left(120), article.categoryId, std::nullopt});
                return enveloped(json::encode(summaries));
            }
            if (rest.size() == 3 && rest.at(1) == QLatin1String("articles")) {
                for (const KbArticle &article : std::as_const(data.articles)) {
                    if (wholeNumber(rest.at(2)) == article.id)
                        return enveloped(json::encode(article));
                }
                return notFound();
            }
        }
        return notFound();
    }

    Reply tickets(WorkspaceData &data, const Request &request, const QStringList &rest,
        const QUrlQuery &query)
    {
        const QString &method = request.method;
        const QString now = isoTime(QDateTime::currentDateTimeUtc());
        if (rest.isEmpty() && method == QLatin1String("GET"))
            return ticketList(data, query);
        if (rest == QStringList{"search"} && method == QLatin1String("GET"))
            return search(data, query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded));
        if (rest == QStringList{"counts"} && method == QLatin1String("POST"))
            return counts(data, request.json().toObject().value(QStringLiteral("ids")).toArray());
        if (rest.isEmpty())
            return notFound();

        const std::optional<qint64> id = wholeNumber(rest.first());
        TicketRecord *record = id ? data.ticket(*id) : nullptr;
        if (!record)
            return notFound();
        const QString action = rest.size() == 2 ? rest.at(1) : QString();
        const QJsonObject body = request.json().toObject();

        if (rest.size() == 1 && method == QLatin1String("GET"))
            return enveloped(json::encode(thread(*record)));
        if (rest.size() == 1 && method == QLatin1String("PATCH"))
            return update(data, *record, body, now);
        if (action == QLatin1String("assignable") && method == QLatin1String("GET")) {
            QList<TeamMember> members;
            for (const TeamMemberRow &row : std::as_const(data.team))
                members.append({row.id, row.name, row.email, row.role});
            return enveloped(json::encode(members));
        }
        if (action == QLatin1String("reply") && method == QLatin1String("POST")) {
            const QString text = body.value(QStringLiteral("body")).toString();
            if (text.trimmed().isEmpty())
                return invalid("A reply needs some text.");
            addReply(data, *record, text, now);
            return ok();
        }
        if (action == QLatin1String("reopen") && method == QLatin1String("POST")) {
            record->ticket.status = QStringLiteral("active");
            record->ticket.spam = false;
            data.touch(*record, now);
            return ok();
        }
        return notFound();
    }

    // Takes a sent reply out of its conversation; anything else is not a reply to take back.
    Reply retract(WorkspaceData &data, const QString &idText)
    {
        const std::optional<qint64> id = wholeNumber(idText);
        for (TicketRecord &record : data.tickets) {
            for (qsizetype i = 0; id && i < record.timeline.size(); ++i) {
                if (record.timeline.at(i).id != *id)
                    continue;
                if (!record.timeline.at(i).isReply())
                    return failure(409, "conflict", "Only sent replies can be retracted.");
                record.timeline.removeAt(i);
                data.touch(record, isoTime(QDateTime::currentDateTimeUtc()));
                return ok();
            }
        }
        return notFound();
    }

    Reply ticketList(WorkspaceData &data, const QUrlQuery &query)
    {
        const QString status = query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded);
        const QString priority
            = query.queryItemValue(QStringLiteral("priority"), QUrl::FullyDecoded);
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
            if (!status.isEmpty() && !matchesStatus(ticket, status))
                continue;
            if (!priority.isEmpty() && ticket.priority != priority)
                continue;
            selected.append(ticket);
        }
        std::stable_sort(selected.begin(), selected.end(),
            [](const Ticket &a, const Ticket &b) { return activity(b) < activity(a); });

        // Asked by id, every match comes in one page.
        const qint64 size = byIds ? std::max<qint64>(selected.size(), 1) : pageSize;
        const qint64 total = selected.size();
        const qint64 pages = (total + size - 1) / size;
        const qint64 page = std::max<qint64>(
            1, wholeNumber(query.queryItemValue(QStringLiteral("page"))).value_or(1));
        TicketPage reply;
        reply.data = selected.mid((page - 1) * size, size);
        reply.page = page;
        reply.totalPages = pages;
        reply.totalDocs = total;
        return bare(json::encode(reply));
    }

    Reply search(const WorkspaceData &data, const QString &text)
    {
        const QString wanted = text.trimmed();
        QList<std::pair<QString, TicketHit>> hits;
        if (!wanted.isEmpty()) {
            for (const TicketRecord &record : data.tickets) {
                const Ticket &ticket = record.ticket;
                const bool found = ticket.subject.contains(wanted, Qt::CaseInsensitive)
                    || (ticket.customer && ticket.customer->name
                        && ticket.customer->name->contains(wanted, Qt::CaseInsensitive))
                    || (ticket.customer && ticket.customer->email
                        && ticket.customer->email->contains(wanted, Qt::CaseInsensitive));
                if (found)
                    hits.append({activity(ticket),
                        TicketHit{ticket.id, ticket.subject, ticket.status, customerText(ticket)}});
            }
        }
        std::stable_sort(hits.begin(), hits.end(),
            [](const auto &a, const auto &b) { return b.first < a.first; });
        QList<TicketHit> out;
        for (const auto &hit : std::as_const(hits))
            out.append(hit.second);
        return enveloped(json::encode(out));
    }

    Reply counts(WorkspaceData &data, const QJsonArray &ids)
    {
        QJsonObject out;
        for (const QJsonValue &value : ids) {
            TicketRecord *record = data.ticket(value.toInteger(-1));
            if (!record)
                continue;
            ThreadCounts counts;
            for (const TimelineEntry &entry : std::as_const(record->timeline)) {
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

    static TicketThread thread(const TicketRecord &record)
    {
        TicketThread out{record.ticket, record.timeline, {}};
        for (const TimelineEntry &entry : record.timeline) {
            if (entry.isDraft())
                out.pendingDrafts.append(
                    PendingDraft{entry.id, entry.type, entry.body, *entry.draftStatus,
                        entry.createdAt, record.ticket.id, record.ticket.subject, entry.author});
        }
        return out;
    }

    Reply update(
        WorkspaceData &data, TicketRecord &record, const QJsonObject &body, const QString &now)
    {
        Ticket &ticket = record.ticket;
        if (body.contains(QStringLiteral("status"))) {
            const QString status = body.value(QStringLiteral("status")).toString();
            if (status != QLatin1String("active") && status != QLatin1String("pending")
                && status != QLatin1String("closed"))
                return invalid("Unknown status.");
            ticket.status = status;
        }
        if (body.contains(QStringLiteral("priority"))) {
            const QString priority = body.value(QStringLiteral("priority")).toString();
            static const QStringList known{QStringLiteral("urgent"), QStringLiteral("high"),
                QStringLiteral("normal"), QStringLiteral("low")};
            if (!known.contains(priority))
                return invalid("Unknown priority.");
            ticket.priority = priority;
        }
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
                const auto id = wholeNumber(assignee.toString());
                const auto member = std::find_if(data.team.cbegin(), data.team.cend(),
                    [&](const TeamMemberRow &row) { return id == row.id; });
                if (member == data.team.cend())
                    return invalid("Unknown team member.");
                ticket.assignee = Assignee{member->id, member->name, member->email};
            }
        }
        data.touch(record, now);
        return ok();
    }

    void addReply(
        WorkspaceData &data, TicketRecord &record, const QString &text, const QString &now)
    {
        const Person &agent = world.me.agent;
        record.timeline.append(TimelineEntry{data.nextId++, QStringLiteral("agent_reply"), text,
            Author{QString::number(agent.id), agent.name, agent.email}, std::nullopt, now});
        record.ticket.lastMessageAt = now;
        data.touch(record, now);
    }

    Reply approvals(WorkspaceData &data, const Request &request, const QStringList &rest)
    {
        const QString &method = request.method;
        if (rest == QStringList{"pending"} && method == QLatin1String("GET"))
            return enveloped(json::encode(data.pendingDrafts()));
        if (rest.size() != 2 || method != QLatin1String("POST"))
            return notFound();
        const std::optional<qint64> id = wholeNumber(rest.first());
        std::pair<TicketRecord *, TimelineEntry *> found{nullptr, nullptr};
        if (id)
            found = data.draft(*id);
        auto [record, draft] = found;
        if (!draft)
            return failure(404, "not_found", "This draft was already decided.");
        const QString now = isoTime(QDateTime::currentDateTimeUtc());
        const QString &action = rest.at(1);
        if (action == QLatin1String("approve")) {
            draft->draftStatus = QStringLiteral("approved");
            const QString text = draft->body;
            addReply(data, *record, text, now);
            return ok();
        }
        if (action == QLatin1String("reject")) {
            draft->draftStatus = QStringLiteral("rejected");
            data.touch(*record, now);
            return ok();
        }
        if (action == QLatin1String("edit")) {
            const QString text = request.json().toObject().value(QStringLiteral("body")).toString();
            if (text.trimmed().isEmpty())
                return invalid("A draft needs some text.");
            draft->body = text;
            data.touch(*record, now);
            return ok();
        }
        return notFound();
    }

    Reply changes(const WorkspaceData &data, const Request &request)
    {
        const QUrlQuery query(QString::fromLatin1(request.query));
        Changes out;
        out.cursor = QStringLiteral("c%1").arg(data.changes);
        out.pendingDrafts = data.pendingDrafts().size();
        if (query.hasQueryItem(QStringLiteral("since"))) {
            const QString since = query.queryItemValue(QStringLiteral("since"), QUrl::FullyDecoded);
            const auto seen = since.startsWith(u'c') ? wholeNumber(since.mid(1)) : std::nullopt;
            if (!seen || *seen < 0)
                return invalid("Unknown cursor.");
            for (const TicketRecord &record : data.tickets) {
                if (record.changedAt > quint64(*seen)) {
                    const Ticket &ticket = record.ticket;
                    out.tickets.append(
                        ChangedTicket{ticket.id, ticket.status, ticket.subject, ticket.updatedAt});
                }
            }
        }
        return enveloped(json::encode(out));
    }

    Options options;
    DevData world;
    test::FakeService server;
};

DevService::DevService(Options options) : impl_(std::make_unique<Impl>(std::move(options))) { }

DevService::~DevService() = default;

quint16 DevService::port() const
{
    return impl_->server.port();
}

QString DevService::memberEmail() const
{
    return impl_->world.me.agent.email;
}

QUrl DevService::baseURL() const
{
    return impl_->server.baseURL();
}

} // namespace tolvane::dev
