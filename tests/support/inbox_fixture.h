/*
 * Answers ticket requests from plain in-memory lists, so a test drives the stores through the
 * session rather than by setting their state. The builders fill tickets and timeline entries with
 * fixed values that a test can predict from an id. `SetUp` signs in first, then routes requests to
 * `world` and builds the stores on that session. Since `world` is read again for each request, a
 * ticket changed between two loads shows in the second.
 */
#pragma once

// What the inbox family's tests share: a signed-in session on the fake service, the workspace's
// stores and a router, and a small world of tickets the fake service answers from: pages of the
// list by status and priority, searches, threads, team members and retractions.

#include "app/shell/app_router.h"
#include "client/json/record.h"
#include "core/services/wins.h"
#include "core/stores/inbox_store.h"
#include "core/stores/stores.h"
#include "tests/support/session_fixture.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QUrlQuery>
#include <QtWidgets/QWidget>

#include <memory>

namespace tolvane::test {

inline QByteArray jsonBytes(const QJsonValue &value)
{
    // A JSON document holds an array or an object; a bare string or number would come out here as
    // `{}`.
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// The customer follows from the id: ticket 7 belongs to customer 107, "Customer 7".
inline Ticket makeTicket(qint64 id, const QString &subject, const QString &status = "active",
    std::optional<QString> priority = std::nullopt,
    const QString &updatedAt = "2024-05-01T10:00:00Z")
{
    Ticket ticket;
    ticket.id = id;
    ticket.subject = subject;
    ticket.status = status;
    ticket.priority = std::move(priority);
    ticket.source = QStringLiteral("email");
    ticket.customer = Customer{id + 100, QStringLiteral("Customer %1").arg(id), std::nullopt};
    ticket.updatedAt = updatedAt;
    ticket.lastMessageAt = updatedAt;
    ticket.createdAt = QStringLiteral("2024-04-30T09:00:00Z");
    // Set from the status just once: a test that changes `status` later must change this with it.
    ticket.spam = status == QLatin1String("spam");
    return ticket;
}

inline TimelineEntry makeEntry(qint64 id, const QString &type, const QString &body,
    std::optional<QString> author = std::nullopt)
{
    TimelineEntry entry;
    entry.id = id;
    entry.type = type;
    entry.body = body;
    // The author's id comes from the entry, so two entries by the same name have different author
    // ids.
    if (author)
        entry.author = Author{QStringLiteral("a%1").arg(id), author, std::nullopt};
    entry.createdAt = QStringLiteral("2024-05-01T09:00:00Z");
    return entry;
}

// The tickets the fake service serves, changed by tests as they go.
struct TicketWorld {
    QList<Ticket> tickets;
    QHash<qint64, TicketThread> threads;
    // Must stay above zero, as the page count divides by it.
    qint64 pageSize = 5;

    std::optional<FakeService::Reply> answer(const FakeService::Request &request) const
    {
        const QUrlQuery query(QString::fromLatin1(request.query));
        const QString base = QStringLiteral("/api/v1/app/tickets");
        if (request.method == "GET" && request.path == base) {
            const QString status = query.queryItemValue("status");
            const QString priority = query.queryItemValue("priority");
            QList<Ticket> selected;
            for (const Ticket &ticket : tickets) {
                if (!status.isEmpty() && ticket.status != status)
                    continue;
                // A ticket without a priority fails any priority filter; an empty filter lets it
                // through.
                if (!priority.isEmpty() && ticket.priority != priority)
                    continue;
                selected.append(ticket);
            }
            // Pages count from 1; a missing or unreadable number parses as 0 and becomes the first
            // page.
            const qint64 page = std::max(1, query.queryItemValue("page").toInt());
            TicketPage reply;
            // With 12 tickets and pages of 5, page 3 starts at index 10 and holds two; page 4 is
            // empty.
            reply.data = selected.mid((page - 1) * pageSize, pageSize);
            reply.page = page;
            reply.totalDocs = selected.size();
            // Rounds up: 12 tickets make (12 + 4) / 5 = 3 pages, and none make 0.
            reply.totalPages = (selected.size() + pageSize - 1) / pageSize;
            return FakeService::Reply::json(jsonBytes(json::encode(reply)));
        }
        if (request.method == "GET" && request.path.startsWith(base + "/")) {
            const QStringList rest = request.path.mid(base.size() + 1).split(u'/');
            if (rest.size() == 2 && rest.at(1) == "assignable")
                return FakeService::Reply::data("[]");
            const qint64 id = rest.first().toLongLong();
            if (rest.size() == 1 && threads.contains(id))
                return FakeService::Reply::data(jsonBytes(json::encode(threads.value(id))));
        }
        // Accepted without touching `threads`, so a later load of the thread doesn't show the
        // reply.
        if (request.method == "POST" && request.path.startsWith("/api/v1/app/replies/"))
            return FakeService::Reply::data("{\"ok\":true}");
        return std::nullopt;
    }
};

class InboxFixture : public SignedInFixture {
protected:
    InboxFixture() : wins(Defaults::atFile(home.path() + "/wins.json")) { }

    void SetUp() override
    {
        signIn();
        service.setHandler(
            [this](const FakeService::Request &request) { return world.answer(request); });
        stores = std::make_unique<Stores>(
            *session, Defaults::atFile(home.path() + "/shared.json"), &wins, nullptr);
    }

    InboxStore &inbox() { return stores->inbox(); }

    // The main window's first load.
    void loadInbox() { await(inbox().load(true)); }

    // Matches the whole path but any part of the raw query: `page=1` also counts `page=10`. Left
    // empty, `containing` counts every request to the path.
    int requestsTo(const QString &path, const QString &containing = {}) const
    {
        int count = 0;
        for (const auto &request : service.requests()) {
            if (request.path == path && QString::fromLatin1(request.query).contains(containing))
                ++count;
        }
        return count;
    }

    // The standard defaults (text size, the widget tip) of a private home.
    TempHome privateHome;
    TicketWorld world;
    Wins wins;
    AppRouter router;
    // Declared after `wins`, whose address it is given, so it is destroyed first.
    std::unique_ptr<Stores> stores;
};

} // namespace tolvane::test
