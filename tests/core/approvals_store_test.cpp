/*
 * Runs an ApprovalsStore against a scripted service and checks both what it sends and what it
 * publishes. A load reads the pending list, then looks up the drafts' tickets in two requests per
 * batch, one by id and one for spam, and splits the drafts into a live queue and a stale list.
 * Approving, rejecting and discarding remove drafts once the service accepts. Replies queued with
 * `enqueue` are used up in request order, so a test has to queue them in the order the store asks.
 * Delayed replies hold one call in flight while another overlaps it.
 */
#include "core/stores/approvals_store.h"

#include "core/services/wins.h"
#include "tests/support/client_fixture.h"
#include "tests/support/wait.h"

#include <QtTest/QSignalSpy>

namespace tolvane {
namespace approvals_store_test {

using test::FakeService;
using Reply = FakeService::Reply;

// Draft `id` for ticket `ticket` (0: a draft without a ticket).
QByteArray draftJson(qint64 id, qint64 ticket)
{
    // The literal leaves the object open so that the ticket can still be added; the last line
    // closes it. `draftJson(13, 4)` ends in `"createdAt":"2024-01-01","ticketId":4}`.
    QByteArray json = "{\"id\":" + QByteArray::number(id)
        + R"(,"type":"ai_draft","body":"b","draftStatus":"draft","createdAt":"2024-01-01")";
    // With 0 the key is left out altogether, so the store sees a draft that has no ticket rather
    // than one on ticket 0.
    if (ticket)
        json += ",\"ticketId\":" + QByteArray::number(ticket);
    return json + "}";
}

// Pairs are (draft id, ticket id). The body is a bare array, unlike the paged object of
// `ticketsReply`, and an empty list gives `[]`.
Reply pendingReply(const QList<std::pair<qint64, qint64>> &drafts)
{
    QByteArrayList items;
    for (const auto &[id, ticket] : drafts)
        items.append(draftJson(id, ticket));
    return Reply::data("[" + items.join(',') + "]");
}

// Tickets as (id, status, spam).
Reply ticketsReply(const QList<std::tuple<qint64, const char *, bool>> &tickets)
{
    // The reply claims to be the only page whatever its size, so the request counts in the tests
    // include no further pages. The status is pasted in unescaped and has to be plain text.
    QByteArrayList items;
    for (const auto &[id, status, spam] : tickets)
        items.append("{\"id\":" + QByteArray::number(id) + ",\"status\":\"" + status
            + "\",\"spam\":" + (spam ? "true" : "false") + "}");
    return Reply::json("{\"data\":[" + items.join(',') + "],\"page\":1,\"totalPages\":1,"
        + "\"totalDocs\":" + QByteArray::number(items.size()) + "}");
}

// Keeps the order, so comparing against a list of ids checks the sequence as well as the
// membership.
QList<qint64> idsOf(const QList<PendingDraft> &drafts)
{
    QList<qint64> ids;
    for (const PendingDraft &d : drafts)
        ids.append(d.id);
    return ids;
}

Reply ok()
{
    return Reply::data(R"({"ok":true})");
}

// The store holds a pointer to `wins`, so `wins` is declared first: members are destroyed in
// reverse order and the store goes before the ledger it points to. GoogleTest builds a new fixture
// for each test, which is why the win counts start at zero.
class ApprovalsStoreTest : public test::ClientFixture {
protected:
    Wins wins{Defaults::inMemory()};
    ApprovalsStore store{*client, &wins};
};

TEST_F(ApprovalsStoreTest, SplitsStaleDraftsByTheirTickets)
{
    // Drafts 10..15 on tickets 1 (closed), 2 (spam), 3 (closed and spam), 4 (not returned),
    // none, and 1 again.
    service.enqueue(pendingReply({{10, 1}, {11, 2}, {12, 3}, {13, 4}, {14, 0}, {15, 1}}));
    // Answers the lookup by id; the next reply answers the one for spam. Ticket 3 is in both,
    // which tests that its draft is listed and counted once. Ticket 4 is in neither.
    service.enqueue(ticketsReply({{1, "closed", false}, {2, "active", true}, {3, "closed", true},
        {99, "closed", false}})); // a ticket not asked about is ignored
    service.enqueue(ticketsReply({{2, "active", true}, {3, "closed", true}}));
    QSignalSpy loading(&store, &ApprovalsStore::isLoadingChanged);
    test::await(store.load());

    ASSERT_EQ(service.requests().size(), 3);
    EXPECT_EQ(service.requests().at(0).path, "/api/v1/app/approvals/pending");
    // `%2C` is an encoded comma. Ticket 1 is asked about once although drafts 10 and 15 share it,
    // and draft 14 adds nothing because it has no ticket.
    EXPECT_EQ(service.requests().at(1).query, "page=1&ids=1%2C2%2C3%2C4");
    EXPECT_EQ(service.requests().at(2).query, "page=1&status=spam&ids=1%2C2%2C3%2C4");
    // Draft 13 stays live because nothing was learnt about ticket 4: a draft turns stale only on a
    // ticket known to be closed or spam.
    EXPECT_EQ(idsOf(store.drafts()), (QList<qint64>{13, 14}));
    EXPECT_EQ(idsOf(store.stale()), (QList<qint64>{10, 11, 12, 15}));
    // Drafts 10, 12 and 15. Ticket 3 is closed and spam, and closed wins, so 12 is not counted as
    // spam too and the two counts add up to the four stale drafts.
    EXPECT_EQ(store.staleClosed(), 3);
    EXPECT_EQ(store.staleSpam(), 1);
    // Counts the live queue alone: six drafts less four stale ones.
    EXPECT_EQ(store.count(), 2);
    EXPECT_EQ(loading.size(), 2); // raised for the first load only

    // A refresh sends its lookups again, hence the two empty ticket replies, but leaves the
    // loading signal silent: the spy still holds the two changes of the first load.
    service.enqueue(pendingReply({{13, 4}}));
    service.enqueue(ticketsReply({}));
    service.enqueue(ticketsReply({}));
    test::await(store.load());
    EXPECT_EQ(loading.size(), 2);
}

TEST_F(ApprovalsStoreTest, LooksTicketsUpTwentyFiveAtATime)
{
    // One ticket more than a batch holds, so the second batch carries a single id.
    QList<std::pair<qint64, qint64>> drafts;
    for (qint64 i = 1; i <= 26; ++i)
        drafts.append({100 + i, i});
    service.enqueue(pendingReply(drafts));
    // The fallback answers whatever has no queued reply, here all four ticket lookups.
    service.setFallback(ticketsReply({}));
    test::await(store.load());
    // One pending read plus two lookups for each of two batches. Both lookups of a batch go out
    // before the next batch starts, which puts ticket 26 at positions 3 and 4.
    ASSERT_EQ(service.requests().size(), 5);
    // 24 separators mean 25 ids.
    EXPECT_EQ(service.requests().at(1).query.count("%2C"), 24);
    EXPECT_EQ(service.requests().at(3).query, "page=1&ids=26");
    EXPECT_EQ(service.requests().at(4).query, "page=1&status=spam&ids=26");
    EXPECT_EQ(store.count(), 26);
}

TEST_F(ApprovalsStoreTest, LoadFailures)
{
    // Every lookup failing leaves every draft in the queue, without an error.
    service.enqueue(pendingReply({{10, 1}, {11, 2}}));
    // Both lookups fail. A ticket that could not be looked up is treated like one the service did
    // not return, so its draft stays live instead of being offered for discarding.
    service.setFallback(Reply::error(500, "x", "down"));
    test::await(store.load());
    EXPECT_EQ(idsOf(store.drafts()), (QList<qint64>{10, 11}));
    EXPECT_TRUE(store.stale().isEmpty());
    EXPECT_FALSE(store.error().has_value());

    // A failed pending list keeps the queue and shows the text.
    service.enqueue(Reply::error(500, "x", "Server trouble"));
    test::await(store.load());
    EXPECT_EQ(idsOf(store.drafts()), (QList<qint64>{10, 11}));
    EXPECT_EQ(store.error(), APIError::server(500, "Server trouble"));
    EXPECT_FALSE(store.isLoading());

    // An empty queue asks about no ticket.
    service.clear();
    // The log was just cleared, so the one request counted below is the pending read itself. Its
    // success also removes the error left by the failed load above.
    service.enqueue(pendingReply({}));
    test::await(store.load());
    EXPECT_EQ(service.requests().size(), 1);
    EXPECT_EQ(store.count(), 0);
    EXPECT_FALSE(store.error().has_value());
}

TEST_F(ApprovalsStoreTest, DiscardStopsAtTheFirstRefusal)
{
    // Tickets 1 and 3 come back closed and 2 as spam, while 4 is not returned. That makes 10, 11
    // and 12 stale and leaves 13 live.
    service.enqueue(pendingReply({{10, 1}, {11, 2}, {12, 3}, {13, 4}}));
    service.enqueue(ticketsReply({{1, "closed", false}, {3, "closed", false}}));
    service.enqueue(ticketsReply({{2, "active", true}}));
    test::await(store.load());
    ASSERT_EQ(idsOf(store.stale()), (QList<qint64>{10, 11, 12}));
    ASSERT_EQ(store.staleClosed(), 2);
    service.clear();

    // Rejections go out one by one in the order of the stale list, so the first reply is for 10
    // and the refusal for 11.
    service.enqueue(ok());
    service.enqueue(Reply::error(500, "x", "Server trouble"));
    test::await(store.discardStale());
    // 12 is not tried once 11 is refused. 10 was accepted before that and is gone from the list,
    // while 11 and 12 stay.
    ASSERT_EQ(service.requests().size(), 2);
    EXPECT_EQ(service.requests().at(0).path, "/api/v1/app/approvals/10/reject");
    // One text covers both classes, so 10 gets it although its ticket is closed and not spam.
    EXPECT_EQ(
        service.requests().at(0).json().toObject().value("reason"), "Ticket closed or marked spam");
    EXPECT_EQ(service.requests().at(1).path, "/api/v1/app/approvals/11/reject");
    EXPECT_EQ(idsOf(store.stale()), (QList<qint64>{11, 12}));
    EXPECT_EQ(store.error(), APIError::server(500, "Server trouble"));
    EXPECT_FALSE(store.isDiscarding());
    // Counted by their tickets' classes: 11 is spam, 12 closed.
    EXPECT_EQ(store.staleClosed(), 1);
    EXPECT_EQ(store.staleSpam(), 1);
    EXPECT_EQ(idsOf(store.drafts()), (QList<qint64>{13}));

    service.clear();
    // A second discard resumes with what the first one left: two requests, for 11 and 12.
    service.setFallback(ok());
    test::await(store.discardStale());
    EXPECT_EQ(service.requests().size(), 2);
    EXPECT_TRUE(store.stale().isEmpty());
    EXPECT_EQ(store.staleClosed(), 0);

    service.clear();
    test::await(store.discardStale()); // nothing stale: nothing sent
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(ApprovalsStoreTest, ADiscardStoppedMidwayCountsWhatIsLeftByClass)
{
    // Drafts 10..13 on tickets closed, spam, spam, closed; the rejection at `failsAt` is refused.
    struct Case {
        int failsAt; // 0: none is refused
        QList<qint64> left;
        qint64 closed, spam;
    };
    // With `failsAt` 2, draft 10 is rejected and 11 refused, leaving 11, 12 and 13 on spam, spam
    // and closed tickets: one closed, two spam. The counts have to follow the drafts that remain,
    // not the number of rejections sent.
    const Case cases[] = {
        {1, {10, 11, 12, 13}, 2, 2},
        {2, {11, 12, 13}, 1, 2},
        {3, {12, 13}, 1, 1},
        {4, {13}, 1, 0},
        {0, {}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failsAt);
        // A new store for each case, so no draft or count carries over. It gets no Wins, which the
        // constructor allows.
        ApprovalsStore fresh(*client);
        service.clear();
        service.enqueue(pendingReply({{10, 1}, {11, 2}, {12, 3}, {13, 4}}));
        service.enqueue(ticketsReply({{1, "closed", false}, {4, "closed", false}}));
        service.enqueue(ticketsReply({{2, "active", true}, {3, "active", true}}));
        test::await(fresh.load());
        ASSERT_EQ(fresh.staleClosed(), 2);
        ASSERT_EQ(fresh.staleSpam(), 2);

        // Four replies are queued even where the store stops early. `service.clear()` at the top
        // of the next round has to drop the unused ones, or they would answer that round's pending
        // read. 0 matches no `i`, so that case has no refusal.
        for (int i = 1; i <= 4; ++i)
            service.enqueue(i == c.failsAt ? Reply::error(500, "x", "down") : ok());
        test::await(fresh.discardStale());
        EXPECT_EQ(idsOf(fresh.stale()), c.left);
        EXPECT_EQ(fresh.staleClosed(), c.closed);
        EXPECT_EQ(fresh.staleSpam(), c.spam);
    }
}

TEST_F(ApprovalsStoreTest, ADiscardAskedForWhileOneRunsDoesNothing)
{
    service.enqueue(pendingReply({{10, 1}, {11, 1}}));
    service.enqueue(ticketsReply({{1, "closed", false}}));
    service.enqueue(ticketsReply({}));
    test::await(store.load());
    ASSERT_EQ(store.stale().size(), 2);
    service.clear();

    // The delay keeps the first rejection in flight while the second discard is asked for.
    service.enqueue(ok().after(80));
    service.enqueue(ok());
    // The task starts running when it is called, not when it is awaited, so the flag is already up
    // on the next line.
    auto first = store.discardStale();
    EXPECT_TRUE(store.isDiscarding());
    // Returns without sending and without lowering the flag, which belongs to the discard still
    // running.
    test::await(store.discardStale());
    EXPECT_TRUE(store.isDiscarding()); // still the first one's
    test::await(std::move(first));

    // Exactly one rejection per draft; a second run would have sent the same ids again.
    QStringList paths;
    for (const auto &request : service.requests())
        paths.append(request.path);
    EXPECT_EQ(
        paths, (QStringList{"/api/v1/app/approvals/10/reject", "/api/v1/app/approvals/11/reject"}));
    EXPECT_TRUE(store.stale().isEmpty());
    EXPECT_FALSE(store.isDiscarding());
}

TEST_F(ApprovalsStoreTest, OnlyTheNewestOfOverlappingLoadsPublishes)
{
    // The older load answers last: with the draft decided since, or with a failure.
    const Reply olderAnswers[] = {
        pendingReply({{10, 0}, {11, 0}}).after(150),
        Reply::error(500, "x", "Server trouble").after(150),
    };
    // The drafts have no tickets, so each load is a single request and the two replies can be
    // matched to the two loads.
    for (const Reply &older : olderAnswers) {
        ApprovalsStore fresh(*client);
        service.clear();
        service.enqueue(older);
        auto first = fresh.load();
        // Waits until the older load has reached the service and taken the delayed reply;
        // otherwise the newer load could receive it.
        ASSERT_TRUE(test::waitUntil([&] { return service.requests().size() == 1; }));
        service.enqueue(pendingReply({{11, 0}}));
        test::await(fresh.load());
        ASSERT_EQ(idsOf(fresh.drafts()), (QList<qint64>{11}));

        // The older answer comes in last and must change nothing: draft 10 does not return, its
        // failure sets no error, and the loading flag stays down.
        test::await(std::move(first));
        EXPECT_EQ(idsOf(fresh.drafts()), (QList<qint64>{11}));
        EXPECT_FALSE(fresh.error().has_value());
        EXPECT_FALSE(fresh.isLoading());
    }
}

// A load that read the queue before a decision landed answers after it: the decided draft stays
// gone, whether this store decided it or its conversation did (the bundle then drops it here), and
// a second discard or approval has nothing to send again. A load started after the decision reads
// the service as it is.
TEST_F(ApprovalsStoreTest, ALoadReadBeforeADecisionDoesNotBringTheDraftBack)
{
    // Replies are queued by path here, since the requests of a load and of a decision interleave
    // and a single queue would hand them out wrongly.
    const QString pending = QStringLiteral("/api/v1/app/approvals/pending");
    const QString tickets = QStringLiteral("/api/v1/app/tickets");
    // Drafts 10 (closed ticket 1) and 11 (spam ticket 2) are stale, 12 (no ticket) is live.
    const auto queue = [&](int delayMs) {
        service.enqueueFor(pending, pendingReply({{10, 1}, {11, 2}, {12, 0}}));
        service.enqueueFor(tickets, ticketsReply({{1, "closed", false}}).after(delayMs));
        service.enqueueFor(tickets, ticketsReply({{2, "active", true}}));
    };
    enum class Decision { discarded, approved, decidedInConversation };
    for (const Decision decision :
        {Decision::discarded, Decision::approved, Decision::decidedInConversation}) {
        SCOPED_TRACE(static_cast<int>(decision));
        const bool discarding = decision == Decision::discarded;
        ApprovalsStore fresh(*client);
        service.clear();
        queue(0);
        test::await(fresh.load());
        ASSERT_EQ(idsOf(fresh.stale()), (QList<qint64>{10, 11}));

        // Only the ticket lookup is delayed, so this load reads the old pending list at once and
        // then hangs on its tickets.
        queue(200);
        auto loading = fresh.load();
        // Two lookups belong to the first load. The third shows that the second load has read the
        // pending list and is waiting, so the decision below lands in between.
        ASSERT_TRUE(test::waitUntil([&] { return service.count("GET", tickets) == 3; }));
        switch (decision) {
        case Decision::discarded:
            service.enqueueFor("/api/v1/app/approvals/10/reject", ok());
            service.enqueueFor("/api/v1/app/approvals/11/reject", ok());
            test::await(fresh.discardStale());
            ASSERT_TRUE(fresh.stale().isEmpty());
            break;
        case Decision::approved:
            service.enqueueFor("/api/v1/app/approvals/12/approve", ok());
            test::await(fresh.approve(12));
            ASSERT_TRUE(fresh.drafts().isEmpty());
            break;
        case Decision::decidedInConversation:
            // Not a task: the draft is gone when the call returns, and no reply is needed.
            fresh.drop(12);
            ASSERT_TRUE(fresh.drafts().isEmpty());
            break;
        }
        test::await(std::move(loading));
        // The late load publishes its list without the decided drafts: after a discard only 12 is
        // left, after the other two decisions only 10 and 11.
        EXPECT_EQ(idsOf(fresh.stale()), (discarding ? QList<qint64>{} : QList<qint64>{10, 11}));
        EXPECT_EQ(idsOf(fresh.drafts()), (discarding ? QList<qint64>{12} : QList<qint64>{}));
        // The class counts are filtered along with the list, so they total 0 or 2 and do not keep
        // counting decided drafts.
        EXPECT_EQ(fresh.staleClosed() + fresh.staleSpam(), fresh.stale().size());
        EXPECT_FALSE(fresh.isLoading());

        // A load started after the decision shows what the service answers.
        queue(0);
        test::await(fresh.load());
        EXPECT_EQ(idsOf(fresh.stale()), (QList<qint64>{10, 11}));
        EXPECT_EQ(idsOf(fresh.drafts()), (QList<qint64>{12}));
    }
}

TEST_F(ApprovalsStoreTest, ApproveRejectAndEdit)
{
    service.enqueue(pendingReply({{10, 0}, {11, 0}, {12, 0}}));
    test::await(store.load());
    // Created after the load, so it sees only the changes made by decisions.
    QSignalSpy drafts(&store, &ApprovalsStore::draftsChanged);

    service.enqueue(ok());
    test::await(store.approve(10));
    EXPECT_EQ(service.last().path, "/api/v1/app/approvals/10/approve");
    EXPECT_EQ(idsOf(store.drafts()), (QList<qint64>{11, 12}));
    EXPECT_EQ(wins.ledger().approvals, 1);

    service.enqueue(ok());
    test::await(store.approve(77)); // not listed: still a win, still told
    EXPECT_EQ(wins.ledger().approvals, 2);
    // One signal for each approval so far, the unlisted 77 included.
    EXPECT_EQ(drafts.size(), 2);

    // A refusal keeps the draft in the queue, records no win and publishes the service's text.
    service.enqueue(Reply::error(409, "conflict", "Already sent"));
    test::await(store.approve(11));
    EXPECT_EQ(store.count(), 2);
    EXPECT_EQ(wins.ledger().approvals, 2);
    EXPECT_EQ(store.error(), APIError::conflict("Already sent"));

    service.enqueue(ok());
    test::await(store.reject(11, std::nullopt));
    // Without a reason the body is an empty object; the key is left out, not sent as null.
    EXPECT_EQ(service.last().json().toObject(), QJsonObject());
    EXPECT_EQ(idsOf(store.drafts()), (QList<qint64>{12}));
    EXPECT_EQ(store.error(), APIError::conflict("Already sent")); // only a load clears it

    // An edit is followed by a reload of the pending list, so two replies are needed in this
    // order. The edit is then the last request but one, and the reload is what clears the
    // conflict.
    service.enqueue(ok());
    service.enqueue(pendingReply({{12, 0}}));
    test::await(store.edit(12, "Better"));
    EXPECT_EQ(service.requests().at(service.requests().size() - 2).json().toObject().value("body"),
        "Better");
    EXPECT_EQ(service.last().path, "/api/v1/app/approvals/pending");
    EXPECT_FALSE(store.error().has_value());
}

TEST_F(ApprovalsStoreTest, ASecondDecisionWhileTheFirstIsInFlightIsIgnored)
{
    service.enqueue(pendingReply({{10, 0}}));
    test::await(store.load());
    service.clear();
    // The delay leaves the approval unanswered while the next two calls are made. Approve and
    // reject share the guard, so neither sends anything, and the draft counts as one win.
    service.enqueue(ok().after(80));
    auto first = store.approve(10);
    test::await(store.approve(10));
    test::await(store.reject(10, QString("no")));
    test::await(std::move(first));
    EXPECT_EQ(service.requests().size(), 1);
    EXPECT_EQ(wins.ledger().approvals, 1);
    EXPECT_EQ(store.count(), 0);
}

} // namespace approvals_store_test
} // namespace tolvane
