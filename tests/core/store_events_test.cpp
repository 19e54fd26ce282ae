#include "core/stores/stores.h"

#include "core/stores/approvals_store.h"
#include "core/stores/bounty_store.h"
#include "core/stores/inbox_store.h"
#include "core/stores/thread_store.h"
#include "core/stores/workspace_events.h"
#include "tests/support/session_fixture.h"
#include "tests/support/wait.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>
#include <QtTest/QSignalSpy>

#include <utility>

namespace tolvane {
namespace store_events_test {

using test::FakeService;
using Reply = FakeService::Reply;

const QString ticketsPath = QStringLiteral("/api/v1/app/tickets");
const QString threadPath = QStringLiteral("/api/v1/app/tickets/42");
const QString pendingPath = QStringLiteral("/api/v1/app/approvals/pending");

QByteArray compact(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// The service as these tests need it: ticket 42 with its conversation and the drafts waiting on
// it (5 and 6), the open list, and decisions that take a draft out of the queue.
struct World {
    QJsonObject ticket{{"id", 42}, {"subject", "Parcel"}, {"status", "active"},
        {"updatedAt", "2024-05-01T10:00:00Z"}, {"lastMessageAt", "2024-05-01T10:00:00Z"}};
    QList<qint64> waiting{5, 6};
    QString bodyOf6 = QStringLiteral("Six");
    // Joins the queue when a draft is approved or rejected.
    std::optional<qint64> arrivesOnDecision;
    // Listed after 42 by every read of the list, when set.
    std::optional<QJsonObject> alsoListed;

    QJsonArray drafts(bool withTicket) const
    {
        QJsonArray list;
        for (const qint64 id : waiting) {
            QJsonObject draft{{"id", id}, {"type", "ai_draft"},
                {"body", id == 6 ? bodyOf6 : QStringLiteral("Five")}, {"draftStatus", "draft"},
                {"createdAt", "2024-05-01T09:00:00Z"}};
            if (withTicket) {
                draft.insert("ticketId", 42);
                draft.insert("ticketSubject", "Parcel");
            }
            list.append(draft);
        }
        return list;
    }

    std::optional<Reply> answer(const FakeService::Request &request)
    {
        const QString &path = request.path;
        if (request.method == "GET" && path == pendingPath)
            return Reply::data(compact(drafts(true)));
        if (request.method == "GET" && path == ticketsPath) {
            const QString status = QUrlQuery(QString::fromLatin1(request.query))
                                       .queryItemValue(QStringLiteral("status"));
            QJsonArray list;
            if (status.isEmpty() || status == ticket.value("status").toString()
                || (status == "active" && ticket.value("status") != "closed"))
                list.append(ticket);
            if (alsoListed)
                list.append(*alsoListed);
            return Reply::json(compact(QJsonObject{
                {"data", list}, {"page", 1}, {"totalPages", 1}, {"totalDocs", list.size()}}));
        }
        if (request.method == "GET" && path == threadPath)
            return Reply::data(compact(QJsonObject{
                {"ticket", ticket}, {"timeline", QJsonArray()}, {"pendingDrafts", drafts(false)}}));
        if (request.method == "PATCH" && path == threadPath) {
            const QJsonObject change = request.json().toObject();
            for (auto it = change.begin(); it != change.end(); ++it)
                ticket.insert(it.key(), it.value());
            ticket.insert("updatedAt", "2024-05-02T10:00:00Z");
            return Reply::data(R"({"ok":true})");
        }
        if (request.method == "POST" && path == threadPath + "/reply") {
            // Answered: the ticket waits on the customer now.
            ticket.insert("status", "pending");
            ticket.insert("lastMessageAt", "2024-05-02T11:00:00Z");
            ticket.insert("updatedAt", "2024-05-02T11:00:00Z");
            return Reply::data(R"({"ok":true})");
        }
        if (request.method == "POST" && path.startsWith("/api/v1/app/approvals/")) {
            const qint64 id = path.section('/', 5, 5).toLongLong();
            const QString action = path.section('/', 6, 6);
            if (!waiting.contains(id))
                return Reply::error(404, "not_found", "This draft was already decided.");
            if (action == "edit")
                bodyOf6 = request.json().toObject().value("body").toString();
            else
                waiting.removeAll(id);
            if (action == "approve") // sent as the ticket's reply
                ticket.insert("updatedAt", "2024-05-02T12:00:00Z");
            if (action != "edit" && arrivesOnDecision)
                waiting.append(*std::exchange(arrivesOnDecision, std::nullopt));
            return Reply::data(R"({"ok":true})");
        }
        return std::nullopt;
    }
};

class StoreEventsTest : public test::SignedInFixture {
protected:
    void SetUp() override
    {
        signIn();
        service.setHandler([this](const FakeService::Request &r) { return world.answer(r); });
        stores = std::make_unique<Stores>(*session, defaults, nullptr, &owner);
        test::await(stores->approvals().load());
        test::await(stores->inbox().load(true));
        thread = stores->tickets().thread(42, &owner);
        test::await(thread->load());
        ASSERT_EQ(queued(), (QList<qint64>{5, 6}));
        ASSERT_EQ(stores->inbox().tickets().size(), 1);
        service.clear();
    }

    // The world answers, those to a GET of `path` a moment late.
    void holdBack(const QString &path)
    {
        service.setHandler([this, path](const FakeService::Request &r) -> std::optional<Reply> {
            std::optional<Reply> reply = world.answer(r);
            if (reply && r.method == "GET" && r.path == path)
                return reply->after(200);
            return reply;
        });
    }

    QList<qint64> queued() const
    {
        QList<qint64> ids;
        for (const PendingDraft &draft : stores->approvals().drafts())
            ids.append(draft.id);
        return ids;
    }

    World world;
    QObject owner; // stands in for the workspace's owner object and the conversation's screen
    std::unique_ptr<Stores> stores;
    ThreadStore *thread = nullptr;
};

// No widget anywhere: the conversation's store decides, the queue follows through the bundle.
TEST_F(StoreEventsTest, ADraftDecidedInAConversationLeavesTheApprovalQueue)
{
    struct Case {
        const char *name;
        std::function<QCoro::Task<>(ThreadStore &)> decide;
    };
    const Case cases[] = {
        {"approved", [](ThreadStore &s) { return s.approve(5); }},
        {"rejected", [](ThreadStore &s) { return s.reject(5, QStringLiteral("no")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        world.waiting = {5, 6};
        test::await(stores->approvals().load());
        ASSERT_EQ(queued(), (QList<qint64>{5, 6}));
        service.clear();
        // What the queue holds the moment the decision is announced: the draft is gone before
        // any reload answers.
        std::optional<QList<qint64>> whenDecided;
        const auto seen
            = QObject::connect(&stores->events(), &WorkspaceEvents::draftDecided, &owner,
                [&](qint64 draftId) { whenDecided = draftId == 5 ? queued() : QList<qint64>(); });
        // A draft that arrived meanwhile shows the queue's reload has landed.
        world.arrivesOnDecision = 7;
        test::await(c.decide(*thread));
        QObject::disconnect(seen);
        EXPECT_EQ(whenDecided, (QList<qint64>{6}));
        EXPECT_TRUE(test::waitUntil([&] { return queued() == QList<qint64>{6, 7}; }));
        EXPECT_EQ(service.count("GET", pendingPath), 1);
    }
}

// An approval in a conversation while the bundle refreshes (the window came back to the front,
// the timer): the queue's reload after the decision and the refresh's meet, and the queue is read
// once, in either order; what was decided stays out of it.
TEST_F(StoreEventsTest, ADecisionAndARefreshThatMeetReadTheQueueOnce)
{
    // The queue's read is held back, so the second ask comes while the first runs.
    holdBack(pendingPath);
    for (const bool decisionFirst : {true, false}) {
        SCOPED_TRACE(decisionFirst ? "the decision first" : "the refresh first");
        world.waiting = {5, 6};
        test::await(stores->approvals().load());
        ASSERT_EQ(queued(), (QList<qint64>{5, 6}));
        service.clear();
        std::optional<QCoro::Task<>> deciding;
        std::optional<QCoro::Task<>> refreshing;
        if (decisionFirst) {
            deciding.emplace(thread->approve(5));
            ASSERT_TRUE(test::waitUntil([&] { return service.count("GET", pendingPath) == 1; }));
            refreshing.emplace(stores->refresh(QStringLiteral("Acme")));
        } else {
            refreshing.emplace(stores->refresh(QStringLiteral("Acme")));
            ASSERT_TRUE(test::waitUntil([&] { return service.count("GET", pendingPath) == 1; }));
            deciding.emplace(thread->approve(5));
        }
        test::await(std::move(*deciding));
        test::await(std::move(*refreshing));
        EXPECT_EQ(service.count("POST", "/api/v1/app/approvals/5/approve"), 1);
        EXPECT_EQ(service.count("GET", pendingPath), 1);
        // The queue's ticket lookup (closed, spam) once, and nothing of the inbox's list.
        EXPECT_EQ(service.count("GET", ticketsPath), 2);
        EXPECT_EQ(queued(), (QList<qint64>{6}));
    }
}

TEST_F(StoreEventsTest, AnEditReloadsTheQueueAndAFailedDecisionLeavesItAlone)
{
    test::await(thread->editDraft(6, QStringLiteral("Better")));
    ASSERT_TRUE(test::waitUntil([&] {
        const auto &drafts = stores->approvals().drafts();
        return drafts.size() == 2 && drafts.at(1).body == QStringLiteral("Better");
    }));
    EXPECT_EQ(service.count("GET", pendingPath), 1);

    // Decided elsewhere meanwhile: the service refuses, nothing is announced, and the queue keeps
    // what it showed.
    service.clear();
    world.waiting = {6};
    QSignalSpy decided(&stores->events(), &WorkspaceEvents::draftDecided);
    test::await(thread->approve(5));
    EXPECT_EQ(thread->error(),
        ThreadStore::Failure(APIError::notFound("This draft was already decided.")));
    EXPECT_EQ(decided.size(), 0);
    EXPECT_EQ(queued(), (QList<qint64>{5, 6}));
}

// The changed row is merged at once, before the list's reload answers; the action ends only once
// that reload has, so whoever awaits it sees the reloaded list.
TEST_F(StoreEventsTest, AChangeShowsInTheInboxAtOnceAndItsActionAwaitsTheReload)
{
    // The list's reload is held back, and brings a ticket only a reload can.
    holdBack(ticketsPath);
    world.alsoListed = QJsonObject{{"id", 43}, {"subject", "Refund"}, {"status", "active"},
        {"updatedAt", "2024-05-01T09:00:00Z"}, {"lastMessageAt", "2024-05-01T09:00:00Z"}};
    // The inbox as each of its changes left it: the row's priority, then the listed ids.
    QStringList seen;
    QObject::connect(&stores->inbox(), &InboxStore::ticketsChanged, &owner, [&] {
        QStringList ids;
        for (const Ticket &listed : stores->inbox().tickets())
            ids.append(QString::number(listed.id));
        seen.append(
            stores->inbox().tickets().value(0).priority.value_or(QString()) + " " + ids.join(','));
    });
    test::await(thread->setPriority(QStringLiteral("high")));
    EXPECT_EQ(service.count("GET", ticketsPath), 1);
    EXPECT_EQ(seen, (QStringList{"high 42", "high 42,43"}));
}

// A reply sent from the composer: its inbox row moves at once, with no refresh of the list or
// of the change feed.
TEST_F(StoreEventsTest, AReplyReachesItsInboxRowWithoutARefresh)
{
    QSignalSpy rows(&stores->inbox(), &InboxStore::ticketsChanged);
    thread->setDraft(QStringLiteral("On its way"));
    ASSERT_TRUE(*test::await(thread->send()).value);
    const Ticket row = stores->inbox().tickets().value(0);
    EXPECT_EQ(row.status, QStringLiteral("pending"));
    EXPECT_EQ(row.lastMessageAt, QStringLiteral("2024-05-02T11:00:00Z"));
    EXPECT_GE(rows.size(), 1);
    // One more round trip, after which a request the inbox had sent would be in: there is none,
    // only the reply and the conversation's reloads.
    test::await(thread->load());
    EXPECT_EQ(service.sent(),
        (QStringList{"POST /api/v1/app/tickets/42/reply", "GET /api/v1/app/tickets/42",
            "GET /api/v1/app/tickets/42"}));
}

// An approval in the queue sends the draft as a reply: the inbox row moves as a reply from the
// conversation moves it, and the queue, which decided, asks the service for nothing more.
TEST_F(StoreEventsTest, AnApprovalInTheQueueMovesItsInboxRowWithoutARefresh)
{
    service.setHandler([this](const FakeService::Request &r) {
        if (r.method == "POST" && r.path == "/api/v1/app/approvals/5/approve") {
            world.ticket.insert("status", "pending");
            world.ticket.insert("lastMessageAt", "2024-05-02T11:00:00Z");
            world.ticket.insert("updatedAt", "2024-05-02T11:00:00Z");
        }
        return world.answer(r);
    });
    QSignalSpy decided(&stores->events(), &WorkspaceEvents::draftDecided);
    test::await(stores->approvals().approve(5));
    ASSERT_EQ(decided.size(), 1);
    EXPECT_EQ(decided.at(0).at(0).toLongLong(), 5);
    EXPECT_EQ(queued(), (QList<qint64>{6}));
    const Ticket row = stores->inbox().tickets().value(0);
    EXPECT_EQ(row.status, QStringLiteral("pending"));
    EXPECT_EQ(row.lastMessageAt, QStringLiteral("2024-05-02T11:00:00Z"));
    // The open conversation shows the queue's read of it; neither list is read again.
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(thread->ticket()->lastMessageAt, QStringLiteral("2024-05-02T11:00:00Z"));
    EXPECT_EQ(service.count("GET", threadPath), 1);
    EXPECT_EQ(service.count("GET", ticketsPath), 0);
    EXPECT_EQ(service.count("GET", pendingPath), 0);
}

// A decision in the queue reaches the open conversation through the events, with one read of it
// in all: the conversation's own for an edit or a rejection, the queue's for an approval (which
// the queue reads to move the inbox row, and hands on).
TEST_F(StoreEventsTest, ADecisionInTheQueueReachesTheOpenConversationWithOneRead)
{
    struct Case {
        const char *name;
        std::function<QCoro::Task<>(ApprovalsStore &)> decide;
        QStringList shown; // the conversation's drafts afterwards
    };
    const Case cases[] = {
        {"edited", [](ApprovalsStore &s) { return s.edit(6, QStringLiteral("Better")); },
            {"Five", "Better"}},
        {"rejected", [](ApprovalsStore &s) { return s.reject(5, std::nullopt); }, {"Six"}},
        {"approved", [](ApprovalsStore &s) { return s.approve(5); }, {"Six"}},
    };
    const auto shown = [&] {
        QStringList bodies;
        for (const PendingDraft &draft : thread->thread()->pendingDrafts)
            bodies.append(draft.body);
        return bodies;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        world.waiting = {5, 6};
        world.bodyOf6 = QStringLiteral("Six");
        test::await(stores->approvals().load());
        test::await(thread->load());
        ASSERT_EQ(shown(), (QStringList{"Five", "Six"}));
        service.clear();
        test::await(c.decide(stores->approvals()));
        EXPECT_TRUE(test::waitUntil([&] { return shown() == c.shown; }));
        ASSERT_TRUE(requestsSettled());
        EXPECT_EQ(service.count("GET", threadPath), 1);
    }
}

TEST_F(StoreEventsTest, AConfirmedStatusMergesTheTicketAndSaysWhenItLeftTheInbox)
{
    QList<qint64> left;
    QObject::connect(&stores->tickets(), &TicketStores::leftInbox,
        [&](qint64 ticketId) { left.append(ticketId); });

    // Still open in another status: merged, still listed.
    test::await(thread->setStatus(QStringLiteral("pending")));
    EXPECT_EQ(stores->inbox().tickets().value(0).status, QStringLiteral("pending"));
    EXPECT_TRUE(left.isEmpty());

    test::await(thread->setStatus(QStringLiteral("closed")));
    EXPECT_TRUE(stores->inbox().tickets().isEmpty());
    EXPECT_EQ(left, (QList<qint64>{42}));
}

TEST_F(StoreEventsTest, ANewerCopyInTheInboxReloadsTheConversation)
{
    // The same update reloads nothing: of the two changes, only the newer copy asks.
    const Ticket same = stores->inbox().tickets().first();
    stores->inbox().apply({same});
    Ticket newer = same;
    newer.updatedAt = QStringLiteral("2024-05-03T00:00:00Z");
    world.ticket.insert("updatedAt", *newer.updatedAt);
    stores->inbox().apply({newer});
    ASSERT_TRUE(test::waitUntil([&] { return thread->ticket()->updatedAt == newer.updatedAt; }));
    EXPECT_EQ(service.count("GET", threadPath), 1);
}

// A ticket a teammate closed, told by the change feed at the next refresh: the inbox drops it,
// and its open conversation shows it closed from that refresh on, not as it was opened.
TEST_F(StoreEventsTest, ATeammatesCloseShowsInTheOpenConversationAtTheNextRefresh)
{
    ASSERT_FALSE(thread->ticket()->isClosed());
    world.ticket.insert("status", "closed");
    world.ticket.insert("updatedAt", "2024-05-03T00:00:00Z");
    service.route("GET", "/api/v1/changes",
        Reply::data(R"({"cursor":"c2","tickets":[{"id":42,"status":"closed"}],"more":false,)"
                    R"("pendingDrafts":2})"));
    test::await(stores->inbox().refreshChanges());
    EXPECT_TRUE(stores->inbox().tickets().isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return thread->ticket()->isClosed(); }));
    EXPECT_EQ(service.count("GET", threadPath), 1);
}

// A conversation's stores are its screen's: they outlive the bundle when the workspace ends
// first, and then change nothing of it.
TEST_F(StoreEventsTest, AStoreOutlivingItsBundleTellsNobody)
{
    QObject screen;
    ThreadStore *orphan = stores->tickets().thread(42, &screen);
    BountyStore *bounty = stores->tickets().bounty(42, &screen);
    EXPECT_EQ(bounty->parent(), &screen);
    stores.reset();
    service.clear();
    test::await(orphan->setPriority(QStringLiteral("low")));
    test::await(orphan->approve(6));
    EXPECT_EQ(service.sent(),
        (QStringList{"PATCH /api/v1/app/tickets/42", "GET /api/v1/app/tickets/42",
            "POST /api/v1/app/approvals/6/approve", "GET /api/v1/app/tickets/42"}));
}

} // namespace store_events_test
} // namespace tolvane
