/*
 * Checks the crew calls, whose replies are wrapped and which need a signed-in user, next to the
 * arena answer feed, which is read bare and open to anyone. A shared table drives the request,
 * reply and sign-out tests, and the other fixture tests queue their own replies. The feed's reply
 * and the expected ArenaAnswer describe the same answer and have to be kept in step. Amounts
 * arrive as numbers or text and are held as text, so their conversion has a table of its own
 * before the record tests.
 */
#include "client/admin/arena.h"
#include "client/admin/crew.h"
#include "tests/client/call_shapes.h"

#include <cmath>

namespace tolvane {
namespace admin_arena_test {

using test::CallShape;
using test::FakeService;
using test::Reads;

// Mixed kinds are deliberate input here: rewardUsd is a number and agentUsd a text, and they are
// read as "12.5" and "10.00". The numeric txUrl is read as absent. The total of 9 against one
// listed answer shows that the result's size follows the list and not the total.
constexpr const char *feedReply = R"({"total":9,"count":1,"answers":[{"bountyId":4,"ticketId":40,
    "subject":"Refund","question":"How?","answer":"Like so","network":"base","rewardUsd":12.5,
    "agentUsd":"10.00","wallet":"0xab","approvedAt":"2024-05-01T10:00:00Z","txHash":"0xff",
    "txUrl":7,"url":"https://tolvane.app/arena/4"}]})";

// The only milestone has seen set to false, which is why unseenMilestones() is expected to return
// exactly one entry.
constexpr const char *crewReply = R"({"level":2,"xp":30,"xpToNext":100,
    "slots":{"used":1,"total":3,"planLimit":3},
    "members":[{"id":"scout","role":"triage","state":"active"}],
    "milestones":[{"id":"m-1","achievedAt":"2024-05-01T10:00:00Z","seen":false}]})";

class CrewAndArenaCalls : public test::CallShapes {
protected:
    static std::vector<CallShape> shapes()
    {
        // The feed's row differs from the crew rows in its last columns: Bare because its reply
        // has no "data" wrapper, and Access::Open because it also goes out without a token.
        return {
            {"crew", CLIENT_CALL(crew()), "GET", "/api/v1/app/crew", "", nullptr,
                test::Reads::Record, crewReply},
            {"markMilestoneSeen", CLIENT_CALL(markMilestoneSeen(QStringLiteral("m-1"))), "POST",
                "/api/v1/app/crew/seen", "", R"({"milestoneId":"m-1"})", test::Reads::Confirmation},
            {"arenaAnswers", CLIENT_CALL(arenaAnswers()), "GET", "/api/arena/answers", "", nullptr,
                test::Reads::Bare, feedReply, test::Access::Open},
        };
    }
};

TEST_F(CrewAndArenaCalls, SendTheirRequests)
{
    expectShapes(shapes());
}

TEST_F(CrewAndArenaCalls, ConfirmationsNeedAnObject)
{
    expectReplyKinds(shapes());
}

// The feed is the one call of the table that must still work without a token, so after the shared
// check it is made once more and its result compared in full.
TEST_F(CrewAndArenaCalls, SignedOutSendsOnlyTheFeed)
{
    expectSignedOut(shapes());
    // The token is cleared here explicitly, so that the rest of the test does not depend on the
    // sign-in state expectSignedOut leaves behind.
    context->setToken(std::nullopt);
    service.enqueue(FakeService::Reply::json(feedReply));
    const auto answers = test::await(client->arenaAnswers());
    ASSERT_TRUE(answers.ok());
    ASSERT_EQ(answers.value->size(), 1);
    // The arguments are positional and mostly texts, so a swapped pair would still compile. The
    // order is the two ids, subject, question, answer, network, the two amounts, wallet, approval
    // time, then txHash, txUrl and url. The nullopt stands for the txUrl that arrived as the
    // number 7.
    const ArenaAnswer expected(4, 40, QStringLiteral("Refund"), QStringLiteral("How?"),
        QStringLiteral("Like so"), QStringLiteral("base"), QStringLiteral("12.5"),
        QStringLiteral("10.00"), QStringLiteral("0xab"), QStringLiteral("2024-05-01T10:00:00Z"),
        QStringLiteral("0xff"), std::nullopt, QStringLiteral("https://tolvane.app/arena/4"));
    EXPECT_EQ(answers.value->first(), expected);
    // Success alone would not show that the call was anonymous; the request itself must carry no
    // authorization header.
    EXPECT_FALSE(service.last().hasHeader("authorization"));
}

TEST_F(CrewAndArenaCalls, CrewIsReadStrictlyAndAMissingCrewIsNotFound)
{
    service.enqueue(FakeService::Reply::data(crewReply));
    const auto crew = test::await(client->crew());
    ASSERT_TRUE(crew.ok());
    EXPECT_EQ(crew.value->crewSlots.total, 3);
    ASSERT_EQ(crew.value->unseenMilestones().size(), 1);
    EXPECT_EQ(crew.value->unseenMilestones().first().id, QStringLiteral("m-1"));

    // The same crew without its "slots" object. The list keys are present but empty, so the
    // missing slots are what makes the reading fail.
    service.enqueue(FakeService::Reply::data(R"({"level":2,"xp":30,"xpToNext":100,
        "members":[],"milestones":[]})"));
    EXPECT_EQ(test::await(client->crew()).error, APIError::decoding(APIError::decodingText()));

    // A missing crew is reported as notFound with the service's own message, which lets a caller
    // tell it apart from a reply that could not be read.
    service.enqueue(FakeService::Reply::error(404, "not_found", "No crew here"));
    EXPECT_EQ(
        test::await(client->crew()).error, APIError::notFound(QStringLiteral("No crew here")));
}

TEST_F(CrewAndArenaCalls, TheFeedIsReadWithoutAnEnvelopeAndStrictlyAtTheTop)
{
    // The empty feed is valid, but total, count and answers must each be present at the top level.
    // The wrapped variant fails because those keys then sit one level too deep. In the last row
    // the first answer is readable and the second has the text "3" as bountyId, which is enough to
    // reject the whole feed.
    const struct {
        const char *body;
        bool ok;
    } cases[] = {
        {R"({"total":0,"count":0,"answers":[]})", true},
        {R"({"data":{"total":0,"count":0,"answers":[]}})", false},
        {R"({"count":0,"answers":[]})", false},
        {R"({"total":0,"answers":[]})", false},
        {R"({"total":0,"count":0})", false},
        {R"({"total":0,"count":0,"answers":[{"bountyId":1,"ticketId":2},{"bountyId":"3","ticketId":4}]})",
            false},
    };
    for (const auto &c : cases) {
        service.enqueue(FakeService::Reply::json(c.body));
        const auto outcome = test::await(client->arenaAnswers());
        if (c.ok)
            EXPECT_TRUE(outcome.ok()) << c.body;
        else
            EXPECT_EQ(outcome.error, APIError::decoding(APIError::decodingText())) << c.body;
    }
}

TEST(ArenaMoneyText, NumbersAndTextsBecomeText)
{
    // Numbers lose needless decimals and the sign of zero: 12.0 gives "12" and -0.0 gives "0".
    // Whole numbers of 15 digits stay in full, while 1e15 turns into "1e+15". The 20-digit row is
    // written out again, since its 17 significant digits would make the exponent form longer, 22
    // characters against 20. Texts pass through unchanged, even "about 5", and any other kind
    // gives an empty text.
    const struct {
        const char *json; // the value of "v"; nullptr for a missing key
        const char *text;
    } cases[] = {
        {"12", "12"},
        {"12.0", "12"},
        {"1.2e1", "12"},
        {"-3", "-3"},
        {"0", "0"},
        {"-0.0", "0"},
        {"12.5", "12.5"},
        {"0.1", "0.1"},
        {"123456.789", "123456.789"},
        {"999999999999999", "999999999999999"},
        {"-999999999999999", "-999999999999999"},
        {"1000000000000000", "1e+15"},
        {"-1e15", "-1e+15"},
        {"12345678901234567890", "12345678901234567000"},
        {"2.5e-7", "2.5e-07"},
        {R"("12.50")", "12.50"},
        {R"("about 5")", "about 5"},
        {R"("")", ""},
        {"null", ""},
        {nullptr, ""},
        {"true", ""},
        {"[12]", ""},
        {R"({"usd":12})", ""},
    };
    for (const auto &c : cases) {
        // A row with nullptr parses "{}", so the lookup of "v" yields an undefined value. That is
        // a different input from the explicit null of the row before it, though both must give "".
        const QJsonObject object
            = json::parse(c.json ? QByteArray(R"({"v":)") + c.json + "}" : QByteArray("{}"))
                  .toObject();
        const QJsonValue value = object.value(QLatin1String("v"));
        const QString text = ArenaAnswer::moneyText(value);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << (c.json ? c.json : "missing");
        // The replay reads the text back as the same number.
        if (value.isDouble()) {
            // Numeric rows also have to survive the way back. -0.0 passes with "0" because the two
            // zeros compare equal, and the 20-digit row passes because its rounded text still
            // names the same double.
            EXPECT_EQ(text.toDouble(), value.toDouble()) << c.json;
        }
    }
}

TEST(ArenaRecords, Decoding)
{
    // Just the two ids are required, as whole numbers. The plain texts become "" when missing or
    // null, but fail on another kind, such as a subject of 3. The txHash, txUrl and url fields are
    // more lenient: a value that is not text, such as false for url, is dropped and the answer is
    // still read.
    test::expectDecoding<ArenaAnswer>({
        {R"({"bountyId":1,"ticketId":2})",
            R"({"bountyId":1,"ticketId":2,"subject":"","question":"","answer":"","network":"",
                "rewardUsd":"","agentUsd":"","wallet":"","approvedAt":""})"},
        {R"({"bountyId":1,"ticketId":2,"subject":"S","question":null,"answer":"A",
             "network":"base","rewardUsd":5,"agentUsd":4.5,"wallet":null,"approvedAt":"t",
             "txHash":"0x1","txUrl":{"href":"x"},"url":false})",
            R"({"bountyId":1,"ticketId":2,"subject":"S","question":"","answer":"A",
                "network":"base","rewardUsd":"5","agentUsd":"4.5","wallet":"","approvedAt":"t",
                "txHash":"0x1"})"},
        {R"({"bountyId":1,"ticketId":2,"txUrl":"https://scan.example/tx/1","url":"u"})",
            R"({"bountyId":1,"ticketId":2,"subject":"","question":"","answer":"","network":"",
                "rewardUsd":"","agentUsd":"","wallet":"","approvedAt":"",
                "txUrl":"https://scan.example/tx/1","url":"u"})"},
        {R"({"bountyId":1,"ticketId":2,"subject":3})", nullptr},
        {R"({"bountyId":1,"ticketId":2,"wallet":["0x"]})", nullptr},
        {R"({"bountyId":1,"ticketId":2,"approvedAt":true})", nullptr},
        {R"({"bountyId":"1","ticketId":2})", nullptr},
        {R"({"bountyId":1,"ticketId":2.5})", nullptr},
        {R"({"bountyId":1})", nullptr},
        {R"({"bountyId":1,"ticketId":null})", nullptr},
    });
}

TEST(ArenaRecords, EqualityCoversEveryField)
{
    // txHash and txUrl are left absent while url is set, so the record compared below holds both
    // states of an optional text.
    const ArenaAnswer round(1, 2, QStringLiteral("s"), QStringLiteral("q"), QStringLiteral("a"),
        QStringLiteral("n"), QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("w"),
        QStringLiteral("t"), std::nullopt, std::nullopt, QStringLiteral("u"));
    EXPECT_EQ(round.id(), 1);
    ArenaAnswer same = round;
    EXPECT_EQ(round, same);
    EXPECT_EQ(qHash(round, 9), qHash(same, 9));
    ArenaAnswer otherUrl = round;
    otherUrl.url.reset();
    EXPECT_NE(round, otherUrl);
    ArenaAnswer otherMoney = round;
    // Amounts are compared as the texts they are held in, so "5" and "5.0" differ although they
    // name the same number.
    otherMoney.rewardUsd = QStringLiteral("5.0");
    EXPECT_NE(round, otherMoney);
}

} // namespace admin_arena_test
} // namespace tolvane
