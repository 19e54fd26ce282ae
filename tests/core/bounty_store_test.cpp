/*
 * Checks how BountyStore keeps the bounty and credit of ticket 31 in step with a service, and how
 * TicketBounty reads loosely shaped JSON. Most tests queue replies in a fake service that hands
 * them out in request order, run a store call to its end, then compare both the requests sent and
 * the state left behind. The order of the enqueue calls therefore has to match the order in which
 * the store asks: credit then badge on a load, write then badge then credit on a fund. Tests of
 * overlapping calls hold one reply back and wait for its request before starting the next call.
 */
#include "core/stores/bounty_store.h"
#include "tests/support/client_fixture.h"
#include "tests/support/wait.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QJsonObject>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tolvane {
namespace bounty_store_test {

using test::FakeService;
using Reply = FakeService::Reply;

// Lets a row give its JSON as plain text; the bytes are parsed first and then turned into the
// value type that TicketBounty::from() takes.
JSONValue parsed(const char *text)
{
    return JSONValue::fromJson(json::parse(QByteArray(text)));
}

// Each field is looked up under several keys in a fixed order, and a value that cannot be read is
// passed over in favour of the next key.
TEST(TicketBounty, FromTable)
{
    using B = TicketBounty;
    struct Case {
        const char *name;
        const char *json;
        // nullopt means the value was no bounty at all; B{} means a bounty in which no field could
        // be read.
        std::optional<B> expected;
    };
    // In the row "id out of range is unreadable", 1e19 lies beyond qint64 and the text
    // 9223372036854775808 is 2^63, one past the largest value, so both keys fail and the id stays
    // unset. In "wrong kinds are skipped", false is passed over as a status, but the empty text
    // under "state" is taken, so the search ends there and "outcome" is not used.
    const Case cases[] = {
        {"other keys and a numeric string id",
            R"({"id":"17","usd":5,"chain":"base","state":"open"})", B{17, 5.0, "base", "open"}},
        {"first keys win",
            R"({"bountyId":3,"id":4,"amountUsd":1,"rewardUsd":2,"network":"sol","chain":"base","status":"paid","state":"open"})",
            B{3, 1.0, "sol", "paid"}},
        {"non-numeric bountyId falls through", R"({"bountyId":"abc","id":9})", B{9, {}, {}, {}}},
        {"fraction truncates", R"({"bountyId":12.9})", B{12, {}, {}, {}}},
        {"negative text truncates toward zero", R"({"bountyId":"-3.5"})", B{-3, {}, {}, {}}},
        {"id out of range is unreadable", R"({"bountyId":1e19,"id":"9223372036854775808"})", B{}},
        {"id out of range falls through to the next key", R"({"bountyId":-1e300,"id":2})",
            B{2, {}, {}, {}}},
        {"amount texts with blanks or units are skipped",
            R"({"amountUsd":" 5","rewardUsd":"5 ","usd":"5$","amount":"2.5e1"})",
            B{{}, 25.0, {}, {}}},
        {"nan and inf are never amounts",
            R"({"amountUsd":"nan","rewardUsd":"inf","usd":"-Infinity"})", B{}},
        {"wrong kinds are skipped",
            R"({"bountyId":true,"id":null,"amountUsd":[1],"amount":{"x":1},"network":5,"chain":"base","status":false,"state":"","outcome":"x"})",
            B{{}, {}, "base", ""}},
        {"empty network counts", R"({"network":"","chain":"base"})", B{{}, {}, "", {}}},
        {"neither network is a string", R"({"network":1,"chain":null})", B{}},
        {"array through its first object", R"([{"id":1,"usd":2},{"id":5}])", B{1, 2.0, {}, {}}},
        {"empty array", "[]", B{}},
        {"array of scalars", R"(["x"])", B{}},
        {"object without keys", "{}", B{}},
        {"string", R"("open")", std::nullopt},
        {"number", "5", std::nullopt},
        {"null", "null", std::nullopt},
    };
    for (const Case &c : cases) {
        // Names the row in a failure message, since the one expectation below serves the whole
        // table.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TicketBounty::from(parsed(c.json)), c.expected);
    }
}

// Supplies the two replies that the store's reads need, so that a test spells out just the part it
// is about. GoogleTest builds a new fixture for each test, so no bounty or credit carries over
// from one test to the next.
class BountyStoreTest : public test::ClientFixture {
protected:
    // byNetwork is pasted in as raw JSON and has to be a complete array. The total of 23 is fixed
    // and does not follow the networks passed in.
    static Reply credit(const char *byNetwork)
    {
        return Reply::data(QByteArray(R"({"credit":{"balanceUsd":23,"byNetwork":)") + byNetwork
            + R"(,"topUpAmounts":[10],"maxBountyUsd":50}})");
    }
    // The bounty sits under its ticket id, because one badge request can ask for several tickets.
    // An answer that holds just another id leaves the store without a bounty.
    static Reply badge(const char *bounty)
    {
        return Reply::data(QByteArray(R"({"31":)") + bounty + "}");
    }
    // The id has to be the one badge() answers under. The initialiser uses client, so the base
    // fixture must have it ready by the end of its constructor; SetUp() would be too late.
    BountyStore store{*client, 31};
};

TEST_F(BountyStoreTest, LoadReadsCreditThenBadge)
{
    service.enqueue(credit(
        R"([{"network":"a","balanceUsd":3},{"network":"b","balanceUsd":10},{"network":"c","balanceUsd":10}])"));
    service.enqueue(badge(R"({"bountyId":5,"amountUsd":20,"network":"b","status":"open"})"));
    test::await(store.load());

    ASSERT_EQ(service.requests().size(), 2);
    EXPECT_EQ(service.requests()[0].method, QStringLiteral("GET"));
    EXPECT_TRUE(service.requests()[0].query.isEmpty());
    // The badge is asked for through an action with a list of ids, even for a single ticket.
    EXPECT_EQ(service.requests()[1].json(), json::parse(R"({"action":"badges","ids":[31]})"));
    EXPECT_EQ(store.bounty(), (TicketBounty{5, 20.0, "b", "open"}));
    EXPECT_FALSE(store.isBusy());
    EXPECT_EQ(store.error(), std::nullopt);

    // With an amount of 5, network a drops out because its balance is 3. With 3 the balance is
    // just enough, so the limit is inclusive, and a comes last, behind the larger balances. 10.01
    // is above both balances of 10, and a NaN amount finds no network.
    const auto payable = store.payable(5);
    ASSERT_EQ(payable.size(), 2);
    EXPECT_EQ(payable[0].network, QStringLiteral("b"));
    EXPECT_EQ(payable[1].network, QStringLiteral("c"));
    EXPECT_EQ(store.payable(3).size(), 3);
    EXPECT_EQ(store.payable(3).last().network, QStringLiteral("a"));
    EXPECT_TRUE(store.payable(10.01).isEmpty());
    EXPECT_TRUE(store.payable(std::nan("")).isEmpty());
}

// A load replaces what was there: a failed credit read, or a badge answer for another ticket,
// empties its value instead of leaving an old one, and error() stays unset. The first load fills
// both values so that the later nullopt shows clearing and not just an untouched start.
TEST_F(BountyStoreTest, LoadFailuresClearSilently)
{
    service.enqueue(credit("[]"));
    service.enqueue(badge(R"({"bountyId":5})"));
    test::await(store.load());
    ASSERT_TRUE(store.credit().has_value());
    ASSERT_TRUE(store.bounty().has_value());

    service.enqueue(Reply::error(500, "boom", "Server broke"));
    service.enqueue(Reply::data(R"({"32":{"bountyId":1}})")); // another ticket only
    test::await(store.load());
    EXPECT_EQ(store.credit(), std::nullopt);
    EXPECT_EQ(store.bounty(), std::nullopt);
    EXPECT_EQ(store.error(), std::nullopt);
    // Even an amount of 0 finds no network once the credit is gone.
    EXPECT_TRUE(store.payable(0).isEmpty());

    service.enqueue(Reply::error(403, "forbidden", "No"));
    test::await(store.refreshBadge());
    EXPECT_EQ(store.bounty(), std::nullopt);
}

// Covers the last resort for the bounty's fields. The attach answer is a plain string and the
// badge has no entry for ticket 31, so the store builds the bounty from what it sent: amount 20,
// network base, status open and no id. That missing id is what rules out the withdrawal at the
// end.
TEST_F(BountyStoreTest, FundSendsTrimmedBriefAndFallsBackToWhatWasFunded)
{
    int changes = 0;
    QObject::connect(&store, &BountyStore::changed, [&] { ++changes; });
    // The replies stand in the order a fund asks for them: the attach write, the badge, the
    // credit.
    service.enqueue(Reply::data(R"("created")")); // neither object nor array
    service.enqueue(Reply::data("{}"));           // the badge lags behind
    service.enqueue(credit(R"([{"network":"base","balanceUsd":5}])"));
    const auto funded = test::await(store.fund(20, "base", "  Must cite the docs.\n"));
    ASSERT_TRUE(funded.ok());
    EXPECT_EQ(*funded.value, CallResult::done);
    EXPECT_EQ(service.requests()[0].json(),
        json::parse(
            R"({"action":"attach","ticketId":31,"amountUsd":20,"network":"base","acceptance":"Must cite the docs."})"));
    EXPECT_EQ(store.bounty(), (TicketBounty{std::nullopt, 20.0, "base", "open"}));
    EXPECT_FALSE(store.isBusy());
    ASSERT_TRUE(store.credit().has_value());
    // A lower bound, because the test needs the fund to announce its changes but does not fix how
    // many signals that takes.
    EXPECT_GE(changes, 3);

    // Without an id it cannot be withdrawn: no call, not busy.
    service.clear();
    // The refusal arrives as an ordinary result: value is set and holds failed, so a caller has to
    // look at the CallResult itself.
    EXPECT_EQ(*test::await(store.withdraw()).value, CallResult::failed);
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_FALSE(store.isBusy());
}

// Here the badge read fails, so the bounty comes from the attach answer, an array read through its
// first object with id and amount given as text. The status stays unset instead of becoming
// "open": the answer names none, and it is not filled up from the values that were sent.
TEST_F(BountyStoreTest, FundTakesTheAttachAnswerWhenTheBadgeLags)
{
    service.enqueue(Reply::data(R"([{"bountyId":"77","amountUsd":"12.5","network":"sol"}])"));
    service.enqueue(Reply::error(500, "x", "badge down"));
    service.enqueue(Reply::error(500, "x", "credit down"));
    const auto funded = test::await(store.fund(12.5, "sol", ""));
    EXPECT_EQ(*funded.value, CallResult::done);
    EXPECT_EQ(store.bounty(), (TicketBounty{77, 12.5, "sol", std::nullopt}));
    EXPECT_EQ(store.credit(), std::nullopt);
    EXPECT_EQ(store.error(), std::nullopt); // later failures do not change the outcome
    EXPECT_EQ(service.requests()[0].json()["acceptance"], QJsonValue(""));
}

// A refused write must leave the bounty as it was, lower the busy flag and put the service's error
// into error(). Both writes run against the same store in each pass, so a failure must not block
// the write after it either.
TEST_F(BountyStoreTest, FundAndWithdrawFailures)
{
    service.enqueue(credit("[]"));
    service.enqueue(badge(R"({"bountyId":5,"amountUsd":20})"));
    test::await(store.load());
    // A copy, so that it keeps the loaded values whatever the store does to its own bounty.
    const TicketBounty before = *store.bounty();

    struct Case {
        const char *name;
        Reply reply;
        APIError error;
    };
    // A forbidden error keeps the service's code and message, a not-found error just the message,
    // and a server error the status and message.
    const Case cases[] = {
        {"forbidden", Reply::error(403, "plan", "Upgrade to fund bounties"),
            APIError::forbidden("plan", "Upgrade to fund bounties")},
        {"not found", Reply::error(404, "missing", "No such ticket"),
            APIError::notFound("No such ticket")},
        {"server", Reply::error(500, "boom", "Server broke"),
            APIError::server(500, "Server broke")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.enqueue(c.reply);
        const auto funded = test::await(store.fund(10, "base", "x"));
        EXPECT_EQ(*funded.value, CallResult::failed);
        EXPECT_EQ(store.error(), c.error);
        EXPECT_FALSE(store.isBusy());
        EXPECT_EQ(store.bounty(), before);

        service.enqueue(c.reply);
        EXPECT_EQ(*test::await(store.withdraw()).value, CallResult::failed);
        EXPECT_EQ(store.error(), c.error);
        EXPECT_FALSE(store.isBusy());
        EXPECT_EQ(store.bounty(), before);
    }
    // A non-finite amount fails before anything is sent.
    service.clear();
    EXPECT_EQ(*test::await(store.fund(std::nan(""), "base", "x")).value, CallResult::failed);
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_TRUE(store.error().has_value());
}

// The bounty empties without a badge read: two requests leave, the void for bounty 5 and a GET for
// the credit. The id sent comes from the loaded badge, so the load has to come first.
TEST_F(BountyStoreTest, WithdrawVoidsAndReloadsTheCreditOnly)
{
    service.enqueue(credit("[]"));
    service.enqueue(badge(R"({"bountyId":5,"amountUsd":20})"));
    test::await(store.load());
    // Planted so that the nullopt below shows that a successful withdrawal clears an earlier
    // error.
    store.setError(APIError::server(500, "old"));
    service.clear();
    service.enqueue(Reply::data(R"({"ok":true})"));
    service.enqueue(credit(R"([{"network":"base","balanceUsd":40}])"));
    test::await(store.withdraw());
    ASSERT_EQ(service.requests().size(), 2);
    EXPECT_EQ(service.requests()[0].json(),
        json::parse(R"({"action":"void","ticketId":31,"bountyId":5})"));
    EXPECT_EQ(service.requests()[1].method, QStringLiteral("GET"));
    EXPECT_EQ(store.bounty(), std::nullopt);
    EXPECT_EQ(store.error(), std::nullopt);
    EXPECT_EQ(store.credit()->byNetwork.first().balanceUsd, 40);
}

// The first read's reply is held back, so the second read is answered before it. If the store
// simply took answers as they arrive, it would end with bounty 1; it must end with 2, from the
// later request.
TEST_F(BountyStoreTest, AnOlderBadgeAnsweringLateIsDropped)
{
    service.enqueue(badge(R"({"bountyId":1})").after(300));
    service.enqueue(badge(R"({"bountyId":2})"));
    // Not awaited yet, so that both reads are under way together.
    auto older = store.refreshBadge();
    // The second request must reach the service after the first, so the replies pair up.
    ASSERT_TRUE(test::waitUntil([&] { return !service.requests().isEmpty(); }));
    test::await(store.refreshBadge());
    // Awaited before the check, so that the late answer has been dealt with by then.
    test::await(std::move(older));
    EXPECT_EQ(store.bounty()->bountyId, 2);
}

// Waits until the service has seen `count` requests, so the next request pairs with the next
// queued reply.
void waitForRequests(const FakeService &service, qsizetype count)
{
    ASSERT_TRUE(test::waitUntil([&] { return service.requests().size() >= count; }));
    // The wait above is also content with more requests than `count`. An extra one would already
    // have used up the reply meant for the next call, so the number is checked exactly.
    ASSERT_EQ(service.requests().size(), count);
}

// Real money moves: a fund or withdraw pressed again while one runs must send nothing and say so.
TEST_F(BountyStoreTest, ASecondFundOrWithdrawWhileOneRunsSendsNothing)
{
    enum class Op { fund, withdraw };
    struct Case {
        const char *name;
        Op first;
        Op second;
    };
    const Case cases[] = {
        {"fund then fund", Op::fund, Op::fund},
        {"fund then withdraw", Op::fund, Op::withdraw},
        {"withdraw then fund", Op::withdraw, Op::fund},
        {"withdraw then withdraw", Op::withdraw, Op::withdraw},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own store, so that neither the busy flag nor the bounty of the row
        // before can reach it.
        BountyStore each{*client, 31};
        service.clear();
        service.enqueue(credit(R"([{"network":"base","balanceUsd":40}])"));
        service.enqueue(badge(R"({"bountyId":5,"amountUsd":20})"));
        test::await(each.load());
        // Drops the two requests of the load, so that the counts below start with the first write.
        service.clear();
        // The first call answers slowly; the rest of its work answers at once.
        service.enqueue(Reply::data(R"({"ok":true,"bountyId":6})").after(300));
        service.enqueue(badge(R"({"bountyId":6})"));
        service.enqueue(credit(R"([{"network":"base","balanceUsd":30}])"));
        auto run = [&each](Op op) {
            return op == Op::fund ? each.fund(10, "base", "x") : each.withdraw();
        };
        // Left unawaited, so that it is still waiting for its slow reply when the second call is
        // made.
        auto first = run(c.first);
        waitForRequests(service, 1);
        ASSERT_TRUE(each.isBusy());
        const auto second = test::await(run(c.second));
        EXPECT_EQ(*second.value, CallResult::alreadyRunning);
        EXPECT_EQ(service.requests().size(), 1);
        EXPECT_TRUE(each.isBusy()); // the refused call lowered nothing
        EXPECT_EQ(*test::await(std::move(first)).value, CallResult::done);
        EXPECT_FALSE(each.isBusy());
        // Counts the writes alone, because the badge and credit reads that follow one differ
        // between a fund and a withdrawal.
        const auto writes = std::count_if(service.requests().cbegin(), service.requests().cend(),
            [](const FakeService::Request &request) {
                const QString action = request.json()["action"].toString();
                return action == u"attach" || action == u"void";
            });
        EXPECT_EQ(writes, 1);
    }
}

// A fund or withdrawal left in doubt (a gateway answered for it after the service applied it, and
// the badge read after it failed) answers only for what it sent: a press with other values (another
// amount, another network, another bounty) is another write. It is sent, and what the badge shows
// of the doubted write is never taken for its own.
TEST_F(BountyStoreTest, AWriteInDoubtAnswersOnlyForWhatItSent)
{
    enum class Op { fund, withdraw };
    struct Case {
        const char *name;
        Op op;
        // The bounty the ticket carries first; the second fund's amount and network.
        const char *carried;
        double amount;
        const char *network;
    };
    // The doubted fund is 20 on base, so the first two rows change one value each: the amount to
    // 10, or the network to sol. The withdrawal row makes no use of its amount and network.
    const Case cases[] = {
        {"a fund of another amount", Op::fund, nullptr, 10, "base"},
        {"a fund on another network", Op::fund, nullptr, 20, "sol"},
        {"a withdrawal of another bounty", Op::withdraw, R"({"bountyId":5,"amountUsd":20})", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BountyStore each{*client, 31};
        // The service's side of the state, which is what the badge answers with. Empty means that
        // the ticket carries no bounty.
        QByteArray shown = c.carried ? QByteArray(c.carried) : QByteArray();
        bool readFails = false;
        int writes = 0;
        service.clear();
        // Plays a small service with a state of its own in place of a reply queue, so the test
        // need not fix how many reads follow a doubted write. It holds the locals by reference,
        // which lets the test change `shown` between calls to play a change made elsewhere.
        service.setHandler([&](const FakeService::Request &r) -> std::optional<Reply> {
            if (r.path != QLatin1String("/api/v1/app/bounties"))
                return std::nullopt;
            if (r.method == QLatin1String("GET"))
                return credit(
                    R"([{"network":"base","balanceUsd":40},{"network":"sol","balanceUsd":40}])");
            const QJsonObject body = r.json().toObject();
            const QString action = body.value("action").toString();
            if (action == u"badges") {
                // Reads and lowers the flag in one step, so one badge read fails after the doubted
                // write and the next one answers again.
                if (std::exchange(readFails, false))
                    return Reply::error(500, "boom", "Server trouble");
                return shown.isEmpty() ? Reply::data("{}") : badge(shown.constData());
            }
            // Whatever is neither a GET nor a badge read lands here and counts as a write.
            if (++writes > 1) {
                // The second write goes through and is answered.
                if (action == u"void") {
                    shown.clear();
                    return Reply::data(R"({"ok":true})");
                }
                // Echoes the amount and network that were sent under id 6, so the second fund's
                // bounty can be told from the first one's, which is 5 with an amount of 20.
                shown = R"({"bountyId":6,"amountUsd":)"
                    + QByteArray::number(body.value("amountUsd").toDouble()) + R"(,"network":")"
                    + body.value("network").toString().toUtf8() + R"("})";
                return Reply::data(shown);
            }
            // The first is applied, a gateway answers for it and the badge read after it fails.
            readFails = true;
            if (action == u"void")
                shown.clear();
            else
                shown = R"({"bountyId":5,"amountUsd":20,"network":"base"})";
            return Reply{502, "<html><body>502 Bad Gateway</body></html>", {}};
        });
        test::await(each.load());
        if (c.op == Op::fund) {
            EXPECT_EQ(*test::await(each.fund(20, "base", "x")).value, CallResult::failed);
            // The fund was reported as failed although the service has applied it, and unsure()
            // holds on to that open question.
            ASSERT_TRUE(each.unsure().has_value());
            EXPECT_EQ(*test::await(each.fund(c.amount, c.network, "x")).value, CallResult::done);
            EXPECT_EQ(writes, 2) << "the other fund was sent";
            ASSERT_TRUE(each.bounty().has_value());
            EXPECT_EQ(each.bounty()->bountyId, 6);
            EXPECT_EQ(each.bounty()->amountUsd, c.amount);
        } else {
            EXPECT_EQ(*test::await(each.withdraw()).value, CallResult::failed);
            ASSERT_TRUE(each.unsure().has_value());
            // Another bounty, funded elsewhere, is read; then it is withdrawn elsewhere too.
            shown = R"({"bountyId":8,"amountUsd":10})";
            // Makes 8 the bounty the store holds, so the next withdrawal is for another bounty
            // than the doubted 5.
            test::await(each.refreshBadge());
            ASSERT_EQ(each.bounty()->bountyId, 8);
            // An empty badge is also what a completed withdrawal of 5 would show, so it must not
            // be taken as the answer to the withdrawal of 8.
            shown.clear();
            EXPECT_EQ(*test::await(each.withdraw()).value, CallResult::done);
            EXPECT_EQ(writes, 2) << "the other withdrawal was sent";
            // Searches from the back to find the latest void, since the doubted one is among the
            // requests too.
            const auto voided = std::find_if(service.requests().crbegin(),
                service.requests().crend(), [](const FakeService::Request &r) {
                    return r.json().toObject().value("action").toString() == u"void";
                });
            ASSERT_NE(voided, service.requests().crend());
            EXPECT_EQ(voided->json().toObject().value("bountyId").toInteger(), 8);
            EXPECT_EQ(each.bounty(), std::nullopt);
        }
    }
}

// A badge read that began before a withdrawal and answers after it still names the bounty: the
// withdrawn bounty must not come back.
TEST_F(BountyStoreTest, AWithdrawnBountyStaysWithdrawnWhenAnOlderBadgeAnswersLate)
{
    service.enqueue(credit("[]"));
    service.enqueue(badge(R"({"bountyId":5,"amountUsd":20})"));
    test::await(store.load());
    service.clear();
    // Queued first because its request goes out first, but held back until the withdrawal is over.
    service.enqueue(badge(R"({"bountyId":5,"amountUsd":20})").after(400));
    service.enqueue(Reply::data(R"({"ok":true})"));
    service.enqueue(credit("[]"));
    auto older = store.refreshBadge();
    waitForRequests(service, 1);
    EXPECT_EQ(*test::await(store.withdraw()).value, CallResult::done);
    EXPECT_EQ(store.bounty(), std::nullopt);
    // Once this returns, the late answer naming bounty 5 has been handled, which gives the check
    // below its meaning.
    test::await(std::move(older));
    EXPECT_EQ(store.bounty(), std::nullopt);

    // A read started after the withdrawal tells the truth again.
    service.enqueue(badge(R"({"bountyId":8})"));
    test::await(store.refreshBadge());
    ASSERT_TRUE(store.bounty().has_value());
    EXPECT_EQ(store.bounty()->bountyId, 8);
}

// The conversation drops its bounty store when it moves to another ticket, often with the badge
// still on its way: the answer finds nothing of the store to read or write.
TEST_F(BountyStoreTest, AStoreEndedWhileItsBadgeIsOnTheWayIsLeftAlone)
{
    // In a load the credit is answered at once and the badge held back, so two requests must be
    // seen before the store goes; refreshBadge() sends one.
    for (const bool throughLoad : {false, true}) {
        SCOPED_TRACE(throughLoad ? "load" : "refreshBadge");
        service.clear();
        if (throughLoad)
            service.enqueue(credit("[]"));
        service.enqueue(badge(R"({"bountyId":1})").after(200));
        // Held by pointer so that the test can end the store in the middle of a call.
        auto ending = std::make_unique<BountyStore>(*client, 31);
        QCoro::Task<> task = throughLoad ? ending->load() : ending->refreshBadge();
        const qsizetype requests = throughLoad ? 2 : 1;
        ASSERT_TRUE(test::waitUntil([&] { return service.requests().size() >= requests; }));
        ASSERT_EQ(service.requests().size(), requests);
        // From here on the task outlives its store. It still has to run to its end when the late
        // badge arrives.
        ending.reset();
        const auto outcome = test::await(std::move(task));
        EXPECT_TRUE(outcome.ok());
    }
}

} // namespace bounty_store_test
} // namespace tolvane
