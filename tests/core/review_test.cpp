/*
 * Checks the rules behind reviewing drafted replies: where a draft came from, which draft is
 * selected next, and which ticket is shown beside it. The first two groups call plain functions on
 * built values and need no service. The context group loads tickets through a client from a fake
 * service, whose replies a test queues before the load that takes them. Delayed replies make loads
 * overlap there, so answers can arrive in another order than they were asked for.
 */
#include "core/stores/review.h"

#include "tests/support/client_fixture.h"
#include "tests/support/wait.h"

namespace tolvane {
namespace review_test {

using test::FakeService;
using Reply = FakeService::Reply;

TEST(DraftSourceRules, FromTheAuthorId)
{
    // The replace works on the forty letters before "0x" is joined on, so index 38 does not count
    // the prefix: the result is "0x", 38 letters and "ef", 42 characters in all.
    const QString address = "0x" + QString(40, u'a').replace(38, 2, "ef");
    struct Case {
        const char *what;
        std::optional<Author> author;
        DraftSource expected;
        std::optional<QString> shortWallet;
    };
    const auto author = [](std::optional<QString> id) { return Author{std::move(id), {}, {}}; };
    // Up to twelve characters stay whole; a longer wallet keeps its first four and last six around
    // an ellipsis. The row with two emoji has 13 characters but 15 UTF-16 units, so cutting by
    // QChar would keep the wrong letters and could split a surrogate pair.
    const Case cases[] = {
        {"outside agent with a wallet", author("x402:" + address),
            DraftSource::outsideAgent(address), "0xaa\u2026aaaaef"},
        {"prefix alone", author("x402:"), DraftSource::outsideAgent(std::nullopt), std::nullopt},
        {"prefix and colons", author("x402:::"), DraftSource::outsideAgent(std::nullopt),
            std::nullopt},
        {"two pieces: the last", author("x402:base:W123"), DraftSource::outsideAgent("W123"),
            "W123"},
        {"twelve characters whole", author("x402:ABCDEFGHIJKL"),
            DraftSource::outsideAgent("ABCDEFGHIJKL"), "ABCDEFGHIJKL"},
        {"thirteen abbreviated", author("x402:ABCDEFGHIJKLM"),
            DraftSource::outsideAgent("ABCDEFGHIJKLM"), "ABCD\u2026HIJKLM"},
        {"characters, not code units", author("x402:\U0001F600BCDEFGHIJKL\U0001F601"),
            DraftSource::outsideAgent("\U0001F600BCDEFGHIJKL\U0001F601"),
            "\U0001F600BCD\u2026HIJKL\U0001F601"},
        {"no author", std::nullopt, DraftSource::kelo(), std::nullopt},
        {"no id", author(std::nullopt), DraftSource::kelo(), std::nullopt},
        {"other id", author("user:5"), DraftSource::kelo(), std::nullopt},
        {"capital prefix", author("X402:abc"), DraftSource::kelo(), std::nullopt},
    };
    for (const Case &c : cases) {
        const DraftSource source = DraftSource::of(c.author);
        EXPECT_EQ(source, c.expected) << c.what;
        EXPECT_EQ(source.isOutsideAgent(), c.expected.isOutsideAgent()) << c.what;
        EXPECT_EQ(source.shortWallet(), c.shortWallet) << c.what;
    }
    // Four characters, one ellipsis and six characters make 11, though the address has 42.
    EXPECT_EQ(DraftSource::of(author("x402:" + address)).shortWallet()->size(), 11);
}

QList<PendingDraft> drafts(const QList<qint64> &ids)
{
    QList<PendingDraft> list;
    for (qint64 id : ids)
        list.append(PendingDraft{id, "ai_draft", "b", "draft", "t", {}, {}, {}});
    return list;
}

TEST(ReviewQueueRules, NextResolveAndPosition)
{
    const auto three = drafts({1, 2, 3});
    EXPECT_EQ(ReviewQueue::next(1, three), 2);
    EXPECT_EQ(ReviewQueue::next(2, three), 3);
    // The last draft has no follower, so the choice steps back to the one before it and does not
    // wrap round to 1.
    EXPECT_EQ(ReviewQueue::next(3, three), 2);
    EXPECT_EQ(ReviewQueue::next(9, three), 1);
    EXPECT_EQ(ReviewQueue::next(5, drafts({5})), std::nullopt);
    EXPECT_EQ(ReviewQueue::next(5, drafts({})), std::nullopt);
    EXPECT_EQ(ReviewQueue::next(4, drafts({4, 7, 4})), 7); // the first of a repeated id counts

    // A selection still in the queue stays; a missing or vanished one falls to the first draft,
    // and an empty queue selects none.
    EXPECT_EQ(ReviewQueue::resolve(2, three), 2);
    EXPECT_EQ(ReviewQueue::resolve(std::nullopt, three), 1);
    EXPECT_EQ(ReviewQueue::resolve(9, three), 1);
    EXPECT_EQ(ReviewQueue::resolve(2, drafts({})), std::nullopt);

    // Positions count from 1, and an id outside the queue has none.
    EXPECT_EQ(ReviewQueue::position(1, three), 1);
    EXPECT_EQ(ReviewQueue::position(3, three), 3);
    EXPECT_EQ(ReviewQueue::position(9, three), std::nullopt);
}

Reply thread(qint64 ticket, const QByteArray &timeline)
{
    return Reply::data("{\"ticket\":{\"id\":" + QByteArray::number(ticket) + ",\"subject\":\"T"
        + QByteArray::number(ticket) + "\",\"status\":\"active\"}," + "\"timeline\":" + timeline
        + ",\"pendingDrafts\":[]}");
}

// Picking the first customer message, or simply the last entry, would give a wrong body here. The
// ticket number inside the text shows whose message it is: ticket 2 gives "asks 2".
QByteArray messages(qint64 ticket)
{
    const QByteArray n = QByteArray::number(ticket);
    return R"([{"id":1,"type":"customer_message","body":"first )" + n
        + R"("},{"id":2,"type":"customer_message","body":"asks )" + n
        + R"("},{"id":3,"type":"agent_reply","body":"answer"}])";
}

class ReviewContextTest : public test::ClientFixture {
protected:
    // Bases are built before members, so client has to be set by the end of the base's
    // constructor; SetUp would be too late.
    ReviewContext context{*client};
};

TEST_F(ReviewContextTest, LoadsOncePerTicketAndAgainAfterAFailure)
{
    service.enqueue(thread(1, messages(1)));
    test::await(context.load(1));
    EXPECT_EQ(service.last().path, "/api/v1/app/tickets/1");
    EXPECT_EQ(context.ticket()->subject, "T1");
    EXPECT_EQ(context.customerMessage()->body, "asks 1"); // the last customer message
    // Ticket 1 is already loaded, so this call asks nothing and the count stays at 1.
    test::await(context.load(1));
    EXPECT_EQ(service.requests().size(), 1);

    service.enqueue(Reply::error(404, "not_found", "No such ticket"));
    test::await(context.load(2));
    EXPECT_FALSE(context.ticket().has_value());
    EXPECT_FALSE(context.customerMessage().has_value());
    EXPECT_EQ(context.error(), APIError::notFound("No such ticket"));
    // A failed load does not count as loaded, so the same id asks again, which is the third
    // request.
    service.enqueue(thread(2, R"([{"id":3,"type":"agent_reply","body":"x"}])"));
    test::await(context.load(2));
    EXPECT_EQ(service.requests().size(), 3);
    EXPECT_EQ(context.ticket()->subject, "T2");
    EXPECT_FALSE(context.customerMessage().has_value());
    EXPECT_FALSE(context.error().has_value());

    test::await(context.load(std::nullopt));
    EXPECT_FALSE(context.ticket().has_value());
    EXPECT_EQ(service.requests().size(), 3);
    EXPECT_FALSE(context.isLoading());
}

TEST_F(ReviewContextTest, AReplyForADraftNoLongerSelectedIsDropped)
{
    // Ticket 1 is slow; the reviewer has moved on to ticket 2 by the time it answers.
    service.enqueueFor("/api/v1/app/tickets/1", thread(1, messages(1)).after(150));
    // Replies are tied to paths here, so the delay stays with ticket 1 whichever request the
    // service sees first.
    service.enqueueFor("/api/v1/app/tickets/2", thread(2, messages(2)));
    auto first = context.load(1);
    EXPECT_TRUE(context.isLoading());
    test::await(context.load(2));
    // The late reply has to be in before the checks; otherwise they would pass merely because it
    // had not arrived yet.
    test::await(std::move(first));
    EXPECT_EQ(context.ticket()->id, 2);
    EXPECT_EQ(context.customerMessage()->body, "asks 2");
    EXPECT_FALSE(context.isLoading());
}

TEST_F(ReviewContextTest, GoingBackToTheShownTicketDropsTheLoadInFlight)
{
    service.enqueue(thread(1, messages(1)));
    test::await(context.load(1));
    service.enqueueFor("/api/v1/app/tickets/2", thread(2, messages(2)).after(100));
    auto toTwo = context.load(2);
    // While ticket 2 loads, ticket 1's message is no longer shown beside ticket 2's draft.
    EXPECT_FALSE(context.customerMessage().has_value());
    // Serves a new request for ticket 1 if the return makes one; the test counts no requests.
    service.enqueueFor("/api/v1/app/tickets/1", thread(1, messages(1)));
    test::await(context.load(1));
    test::await(std::move(toTwo));
    EXPECT_EQ(context.ticket()->id, 1);
    EXPECT_EQ(context.customerMessage()->body, "asks 1");
    EXPECT_FALSE(context.isLoading());
}

TEST_F(ReviewContextTest, TwoCallsForOneTicketBeforeItsReplyMakeTwoRequests)
{
    service.enqueue(thread(1, messages(1)).after(50));
    service.enqueue(thread(1, messages(1)));
    // The second call neither joins the load in flight nor is answered by it: a ticket counts as
    // loaded only once its reply is in.
    auto first = context.load(1);
    test::await(context.load(1));
    test::await(std::move(first));
    EXPECT_EQ(service.requests().size(), 2);
    EXPECT_EQ(context.ticket()->id, 1);
}

TEST_F(ReviewContextTest, ADroppedContextIsNotTouched)
{
    auto doomed = std::make_unique<ReviewContext>(*client);
    service.enqueue(thread(1, messages(1)).after(50));
    auto loading = doomed->load(1);
    // The load is still waiting for its delayed reply, so it resumes after its context is gone and
    // must still end without an error.
    doomed.reset();
    EXPECT_TRUE(test::await(std::move(loading)).ok());
}

} // namespace review_test
} // namespace tolvane
