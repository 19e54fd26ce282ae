/*
 * Checks the client's calls for public answers, signals, onboarding and board tasks, and how their
 * JSON is read. A table of calls with the requests they must send serves both the signed-in and
 * the signed-out run. A further test queues replies and looks at what the calls make of them,
 * including data that cannot be read. The record tests work without a client and end with the
 * string rules that decide whether a signal group or a board counts as open.
 */
#include "client/board/signals.h"
#include "tests/client/call_shapes.h"

namespace tolvane {
namespace board_signals_test {

using test::callOf;
using test::FakeService;

class SignalCalls : public test::CallShapes { };

// A signal group with the required keys and no optional ones. It is spliced as text into larger
// documents below, so it must stay a complete JSON object.
constexpr const char *group = R"({"id":"g1","title":"TypeError","kind":"js","status":"new",
    "occurrenceCount":4,"affectedUserCount":2})";

std::vector<test::CallShape> signalShapes()
{
    // The slash must be escaped, giving g%2F1; sent raw, it would split the id into two path
    // segments.
    const AnyID id(QStringLiteral("g/1"));
    return {
        {"publicAnswers", callOf([](APIClient &c) { return c.publicAnswers(); }), "GET",
            "/api/v1/app/public-answers", "", nullptr, test::Reads::Record, R"({"enabled":true})"},
        {"setPublicAnswers", callOf([](APIClient &c) { return c.setPublicAnswers(false); }),
            "PATCH", "/api/v1/app/public-answers", "", R"({"enabled":false})", test::Reads::Record,
            R"({"enabled":true,"slug":"acme"})"},
        {"signals", callOf([](APIClient &c) { return c.signalsView(); }), "GET",
            "/api/v1/app/signals", "", nullptr, test::Reads::Record,
            R"({"groups":[],"enabled":true,"canManage":false})"},
        {"setSignalsEnabled", callOf([](APIClient &c) { return c.setSignalsEnabled(true); }),
            "PATCH", "/api/v1/app/signals", "", R"({"enabled":true})", test::Reads::Confirmation},
        {"signal", callOf([id](APIClient &c) { return c.signalDetail(id); }), "GET",
            "/api/v1/app/signals/g%2F1", "", nullptr, test::Reads::Record,
            R"({"group":{"id":"g1","title":"t","kind":"k","status":"open",
                "occurrenceCount":1,"affectedUserCount":1},"tickets":[]})"},
        {"signalAction, resolve", callOf([id](APIClient &c) {
             return c.signalAction(id, QStringLiteral("resolve"), std::nullopt, std::nullopt);
         }),
            "POST", "/api/v1/app/signals/g%2F1", "", R"({"action":"resolve"})",
            test::Reads::Confirmation},
        {"signalAction, ignore with a pattern", callOf([id](APIClient &c) {
             // Reason and pattern are neighbouring optional strings, so the entries give them
             // different values to expose a swap. Swapped arguments here would send ResizeObserver
             // under reason. In the next entry an empty reason is still written, beside pattern x.
             return c.signalAction(
                 id, QStringLiteral("ignore"), std::nullopt, QStringLiteral("ResizeObserver"));
         }),
            "POST", "/api/v1/app/signals/g%2F1", "",
            R"({"action":"ignore","pattern":"ResizeObserver"})", test::Reads::Confirmation},
        {"signalAction, reason and pattern", callOf([](APIClient &c) {
             return c.signalAction(
                 AnyID(qint64(3)), QStringLiteral("ignore"), QString(), QStringLiteral("x"));
         }),
            "POST", "/api/v1/app/signals/3", "", R"({"action":"ignore","reason":"","pattern":"x"})",
            test::Reads::Confirmation},
        {"onboarding",
            callOf([](APIClient &c) { return c.onboarding(QStringLiteral("install-widget")); }),
            "POST", "/api/v1/app/onboarding", "", R"({"step":"install-widget"})",
            test::Reads::Confirmation},
        {"boardKind", callOf([](APIClient &c) { return c.boardKind(); }), "GET",
            "/api/v1/app/tasks", "", nullptr, test::Reads::Record, R"({"kind":"open"})"},
        {"postTask", callOf([](APIClient &c) {
             return c.postTask(QStringLiteral("Subject"), QStringLiteral("Body"));
         }),
            "POST", "/api/v1/app/tasks", "", R"({"subject":"Subject","body":"Body"})",
            test::Reads::Record, R"({"taskId":7})"},
    };
}

TEST_F(SignalCalls, SendTheirRequests)
{
    expectShapes(signalShapes());
}

TEST_F(SignalCalls, SendNothingSignedOut)
{
    expectSignedOut(signalShapes());
}

TEST_F(SignalCalls, ReadTheirReplies)
{
    // The switch answers the setting the service now holds, whatever was asked.
    service.enqueue(FakeService::Reply::data(R"({"enabled":true,"slug":"acme"})"));
    // False is asked for and true comes back, so a client that echoed its own argument would fail
    // here.
    const auto answers = test::await(client->setPublicAnswers(false));
    ASSERT_TRUE(answers.ok());
    EXPECT_TRUE(answers.value->enabled);
    EXPECT_EQ(answers.value->slug, QStringLiteral("acme"));

    // A task id must be a whole JSON number: unlike the ids read through AnyID, the text "7" is
    // refused, and so is 7.5. The failure is the unread-write error, not the decoding error that
    // signalsView gives below.
    const struct {
        const char *data;
        std::optional<qint64> taskId;
    } tasks[] = {
        {R"({"taskId":7})", 7},
        {R"({"taskId":"7"})", std::nullopt},
        {"{}", std::nullopt},
        {R"({"taskId":7.5})", std::nullopt},
    };
    for (const auto &c : tasks) {
        service.enqueue(FakeService::Reply::data(c.data));
        const auto outcome = test::await(client->postTask(QString(), QString()));
        if (c.taskId)
            EXPECT_EQ(outcome.value, *c.taskId) << c.data;
        else
            EXPECT_EQ(outcome.error, test::unreadWriteError()) << c.data;
    }

    // The first group is complete and the second lacks occurrenceCount, which fails the whole view
    // instead of dropping one group. Starting from a QByteArray lets + join the text, which two
    // plain char pointers cannot do.
    service.enqueue(FakeService::Reply::data(
        QByteArray(R"({"groups":[)") + group + R"(,{"id":2,"title":"t","kind":"k","status":"x",
            "affectedUserCount":1}],"enabled":true,"canManage":true})"));
    EXPECT_EQ(test::await(client->signalsView()).error, test::decodingError());
}

TEST(SignalRecords, DecodeStrictly)
{
    using Case = test::ReadCase;
    // Tickets may be an empty list but not absent, and a fault inside a ticket or the group fails
    // the whole detail.
    const Case details[] = {
        {"no tickets", QByteArray(R"({"group":)") + group + R"(,"tickets":[]})", true},
        {"a ticket",
            QByteArray(R"({"group":)") + group
                + R"(,"tickets":[{"id":88,"subject":"s","status":"open"}]})",
            true},
        {"without tickets", QByteArray(R"({"group":)") + group + "}", false},
        {"a ticket without status",
            QByteArray(R"({"group":)") + group + R"(,"tickets":[{"id":88,"subject":"s"}]})", false},
        {"group without occurrenceCount",
            R"({"group":{"id":1,"title":"t","kind":"k","status":"new","affectedUserCount":1},
                "tickets":[]})",
            false},
    };
    test::expectReads<SignalDetail>(details);
    const SignalGroup bare = json::decodeBytes<SignalGroup>(group);
    EXPECT_EQ(bare.samplePath, std::nullopt);
    EXPECT_EQ(bare.sampleStack, std::nullopt);
    EXPECT_EQ(bare.firstSeenAt, std::nullopt);
    EXPECT_EQ(bare.lastSeenAt, std::nullopt);
    // Takes the second case, the one with a ticket, so the order of the array matters. The numeric
    // id 88 equals the text id 88.
    EXPECT_EQ(json::decodeBytes<SignalDetail>(details[1].json).tickets.first().id,
        AnyID(QStringLiteral("88")));

    // The slug may be missing but enabled may not, and the text "true" does not pass for the
    // boolean.
    EXPECT_EQ(json::decodeBytes<PublicAnswers>(R"({"enabled":false})").slug, std::nullopt);
    EXPECT_THROW(json::decodeBytes<PublicAnswers>(R"({"slug":"a"})"), json::DecodeError);
    EXPECT_THROW(json::decodeBytes<PublicAnswers>(R"({"enabled":"true"})"), json::DecodeError);
    EXPECT_THROW(
        json::decodeBytes<SignalsView>(R"({"groups":[],"enabled":true})"), json::DecodeError);
}

TEST(SignalRecords, OpenGroupsAndOpenBoards)
{
    // Here resolved, muted and ignored close a group. An unknown word, an empty status and Muted
    // with a capital all leave it open.
    const struct {
        const char *status;
        bool open;
    } groups[] = {{"open", true}, {"new", true}, {"active", true}, {"resolved", false},
        {"muted", false}, {"ignored", false}, {"Muted", true}, {"snoozed", true}, {"", true}};
    for (const auto &c : groups) {
        SignalGroup g;
        g.status = QString::fromLatin1(c.status);
        EXPECT_EQ(g.isOpen(), c.open) << c.status;
    }
    // Boards take the opposite default: of these only the exact text open passes, while a capital,
    // a trailing space or an empty kind does not.
    const struct {
        const char *kind;
        bool open;
    } boards[]
        = {{"open", true}, {"Open", false}, {"closed", false}, {"", false}, {"open ", false}};
    for (const auto &c : boards)
        EXPECT_EQ(BoardKind{QString::fromLatin1(c.kind)}.isOpenBoard(), c.open) << c.kind;
}

} // namespace board_signals_test
} // namespace tolvane
