/*
 * Tests the client's survey calls and the records they carry. A request table, partly built from a
 * full sample input, is run signed in and signed out; it pins down which keys a write includes
 * when a field is absent, empty or false. Other tests queue replies and check the ids, errors and
 * free-form results that come back, or confirm that a bad id stops the call before a request is
 * made. The last test decodes and encodes the records directly, without the service.
 */
#include "client/board/surveys.h"
#include "client/transport/replies.h"
#include "tests/client/call_shapes.h"

namespace tolvane {
namespace board_surveys_test {

using test::callOf;
using test::FakeService;

class SurveyCalls : public test::CallShapes { };

// The three questions differ in their optionals: absent in the first, an empty list and false in
// the second, filled in the third. The expected body therefore shows that absent keys vanish while
// [] and false are written, and that options keep the order b, a.
SurveyInput fullInput()
{
    return SurveyInput{.name = QStringLiteral("After chat"),
        .type = QStringLiteral("nps"),
        .question = QStringLiteral("How likely?"),
        .followUp = QString(),
        .urlPattern = QStringLiteral("/pricing*"),
        .questions = {
            SurveyQuestion{
                QStringLiteral("Why?"), QStringLiteral("text"), std::nullopt, std::nullopt},
            SurveyQuestion{QStringLiteral("Plan"), QStringLiteral("choice"), QStringList{}, false},
            SurveyQuestion{QStringLiteral("Rate"), QStringLiteral("rating"),
                QStringList{QStringLiteral("b"), QStringLiteral("a")}, true},
        }};
}

// The flag of deleteSurvey becomes the query: true gives withResponses=1, and false gives no query
// at all rather than withResponses=0. The results entry uses the id 0012, whose zeros must survive
// in the path.
std::vector<test::CallShape> surveyShapes()
{
    const SurveyInput bare{.name = QStringLiteral("N"),
        .type = QStringLiteral("csat"),
        .question = QStringLiteral("Q")};
    // A raw slash would add a path segment and a raw question mark would start the query, so the
    // path must read a%2Fb%3Fc.
    const AnyID odd(QStringLiteral("a/b?c"));
    return {
        {"surveys", callOf([](APIClient &c) { return c.surveys(); }), "GET", "/api/v1/app/surveys",
            "", nullptr, test::Reads::Record, "[]"},
        {"survey", callOf([](APIClient &c) { return c.survey(AnyID(qint64(31))); }), "GET",
            "/api/v1/app/surveys/31", "", nullptr, test::Reads::Record,
            R"({"id":31,"name":"n","type":"csat","status":"draft","urlPattern":"",
                "updatedAt":"t","questionCount":0,"question":"q"})"},
        {"survey, id with reserved characters",
            callOf([odd](APIClient &c) { return c.survey(odd); }), "GET",
            "/api/v1/app/surveys/a%2Fb%3Fc", "", nullptr, test::Reads::Record,
            R"({"id":"a/b?c","name":"n","type":"csat","status":"draft","urlPattern":"",
                "updatedAt":"t","questionCount":0,"question":"q"})"},
        {"createSurvey, bare input", callOf([bare](APIClient &c) { return c.createSurvey(bare); }),
            "POST", "/api/v1/app/surveys", "", R"({"name":"N","type":"csat","question":"Q"})",
            test::Reads::Record, R"({"id":31})"},
        {"createSurvey, every key",
            callOf([](APIClient &c) { return c.createSurvey(fullInput()); }), "POST",
            "/api/v1/app/surveys", "",
            R"({"name":"After chat","type":"nps","question":"How likely?","followUp":"",
                "urlPattern":"/pricing*","questions":[
                {"prompt":"Why?","kind":"text"},
                {"prompt":"Plan","kind":"choice","options":[],"required":false},
                {"prompt":"Rate","kind":"rating","options":["b","a"],"required":true}]})",
            test::Reads::Record, R"({"id":"s-1"})"},
        {"updateSurvey, empty question list leaves the key out", callOf([bare](APIClient &c) {
             // A survey's empty question list is left out of the body, unlike a question's empty
             // options, which go out as [].
             return c.updateSurvey(AnyID(QStringLiteral("7")), bare);
         }),
            "PATCH", "/api/v1/app/surveys/7", "", R"({"name":"N","type":"csat","question":"Q"})",
            test::Reads::Confirmation},
        {"setSurveyStatus", callOf([](APIClient &c) {
             return c.setSurveyStatus(AnyID(qint64(7)), QStringLiteral("archived"));
         }),
            "PATCH", "/api/v1/app/surveys/7", "", R"({"status":"archived"})",
            test::Reads::Confirmation},
        {"deleteSurvey with responses",
            callOf([](APIClient &c) { return c.deleteSurvey(AnyID(qint64(7)), true); }), "DELETE",
            "/api/v1/app/surveys/7", "withResponses=1", nullptr, test::Reads::Confirmation},
        {"deleteSurvey alone",
            callOf([](APIClient &c) { return c.deleteSurvey(AnyID(qint64(7)), false); }), "DELETE",
            "/api/v1/app/surveys/7", "", nullptr, test::Reads::Confirmation},
        {"surveyResults",
            callOf([](APIClient &c) { return c.surveyResults(AnyID(QStringLiteral("0012"))); }),
            "GET", "/api/v1/app/surveys/0012/results", "", nullptr, test::Reads::Record, R"(3)"},
    };
}

TEST_F(SurveyCalls, SendTheirRequests)
{
    expectShapes(surveyShapes());
}

TEST_F(SurveyCalls, SendNothingSignedOut)
{
    expectSignedOut(surveyShapes());
}

// Percent-encoding leaves dots as they are, and URL rules resolve them as steps in the path, so
// surveys/.. would lead to /api/v1/app/. The client has to answer Invalid itself.
TEST_F(SurveyCalls, AnIdThatWouldClimbThePathIsRefusedBeforeSending)
{
    for (const char *id : {".", ".."}) {
        const auto outcome = test::await(client->survey(AnyID(QString::fromLatin1(id))));
        ASSERT_TRUE(outcome.error.has_value()) << id;
        EXPECT_TRUE(outcome.error->is<APIError::Invalid>()) << id;
    }
    // Checked after the loop, so it holds for both ids; an error alone would not show that nothing
    // was sent.
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(SurveyCalls, ReadTheirReplies)
{
    service.enqueue(FakeService::Reply::data(R"({"id":31})"));
    EXPECT_EQ(test::await(client->createSurvey({})).value, AnyID(QStringLiteral("31")));
    // Leading zeros are part of the id: passing it through an integer would turn 0031 into 31.
    service.enqueue(FakeService::Reply::data(R"({"id":"0031"})"));
    EXPECT_EQ(test::await(client->createSurvey({})).value, AnyID(QStringLiteral("0031")));
    // A missing key, a null, a fraction and data that is no object all leave the write without a
    // readable id.
    for (const char *data : {"{}", R"({"id":null})", R"({"id":1.5})", "[]"}) {
        service.enqueue(FakeService::Reply::data(data));
        EXPECT_EQ(test::await(client->createSurvey({})).error, test::unreadWriteError()) << data;
    }

    // The results document comes back as sent, whatever its shape.
    const char *results = R"({"responses":4,"nps":{"score":-12.5,"buckets":[1,[2,3]]},"x":null})";
    service.enqueue(FakeService::Reply::data(results));
    EXPECT_EQ(test::await(client->surveyResults(AnyID(qint64(1)))).value,
        JSONValue::fromJson(json::parse(results)));
    // Reply::json sets the whole body. This one has no data key, so the call fails even though the
    // shape under data is free.
    service.enqueue(FakeService::Reply::json(R"({"results":1})"));
    EXPECT_EQ(test::await(client->surveyResults(AnyID(qint64(1)))).error, test::decodingError());

    // Writes that answer nothing were taken, whatever their body.
    for (const char *body :
        {R"({"data":null})", R"({"data":[]})", R"({"data":{"ok":"yes"}})", "", R"({"ok":true})"}) {
        service.enqueue(FakeService::Reply::json(body));
        EXPECT_TRUE(test::await(client->deleteSurvey(AnyID(qint64(1)), false)).ok()) << body;
    }
    service.enqueue(FakeService::Reply::data(R"({"ok":false,"extra":1})"));
    EXPECT_TRUE(test::await(client->deleteSurvey(AnyID(qint64(1)), false)).ok());
}

TEST(SurveyRecords, DecodeStrictly)
{
    // An unknown key and an unfamiliar status do not stop a row from decoding.
    const char *row = R"({"id":5,"name":"n","type":"idea","status":"weird","urlPattern":"",
        "updatedAt":"2024-01-02T03:04:05Z","questionCount":2,"unknown":[1]})";
    const auto decoded = json::decodeBytes<SurveyRow>(row);
    EXPECT_EQ(decoded.id, AnyID(qint64(5)));
    EXPECT_EQ(decoded.status, QStringLiteral("weird"));
    EXPECT_EQ(decoded.questionCount, 2);

    using Case = test::ReadCase;
    // Each case wraps one row in a list and has at most one fault, so an unexpected result points
    // to that key.
    const Case rows[] = {
        {"without urlPattern",
            R"([{"id":5,"name":"n","type":"csat","status":"draft","updatedAt":"t",
                "questionCount":0}])",
            false},
        {"questionCount as text",
            R"([{"id":5,"name":"n","type":"csat","status":"draft","urlPattern":"","updatedAt":"t",
                "questionCount":"2"}])",
            false},
        {"id as a boolean",
            R"([{"id":true,"name":"n","type":"csat","status":"draft","urlPattern":"",
                "updatedAt":"t","questionCount":0}])",
            false},
        {"one good row",
            R"([{"id":"x","name":"n","type":"csat","status":"draft","urlPattern":"",
                "updatedAt":"t","questionCount":0}])",
            true},
    };
    test::expectReads<QList<SurveyRow>>(rows);

    // This text lacks its closing brace, so each use must add a tail that closes the object. A
    // questionCount of 1 without any questions still decodes; the two are not compared.
    const char *head = R"({"id":5,"name":"n","type":"csat","status":"draft","urlPattern":"",
        "updatedAt":"t","questionCount":1,"question":"Q")";
    const auto bareFull = json::decodeBytes<SurveyFull>(QByteArray(head) + "}");
    EXPECT_EQ(bareFull.followUp, std::nullopt);
    EXPECT_EQ(bareFull.questions, std::nullopt);
    const auto withNulls
        = json::decodeBytes<SurveyFull>(QByteArray(head) + R"(,"followUp":null,"questions":null})");
    EXPECT_EQ(withNulls.questions, std::nullopt);
    const auto full = json::decodeBytes<SurveyFull>(QByteArray(head)
        + R"(,"followUp":"F","questions":[{"prompt":"P","kind":"choice","options":["a"]}]})");
    ASSERT_TRUE(full.questions.has_value());
    // The JSON has no required key, so it reads as nullopt and not as false.
    const QList<SurveyQuestion> expected{SurveyQuestion{QStringLiteral("P"),
        QStringLiteral("choice"), QStringList{QStringLiteral("a")}, std::nullopt}};
    EXPECT_EQ(*full.questions, expected);
    // An optional key may be missing, but once present it must be well formed: followUp may not be
    // a number, a question needs its kind, and required must be a boolean.
    for (const char *tail : {R"(,"followUp":3})", R"(,"questions":[{"prompt":"P"}]})",
             R"(,"questions":[{"prompt":"P","kind":"text","required":"yes"}]})"}) {
        EXPECT_THROW(json::decodeBytes<SurveyFull>(QByteArray(head) + tail), json::DecodeError)
            << tail;
    }
    EXPECT_THROW(json::decodeBytes<SurveyFull>(R"({"id":5})"), json::DecodeError);

    // A question written out reads back the same, absent optionals left out.
    for (const SurveyQuestion &question : fullInput().questions)
        EXPECT_EQ(json::decode<SurveyQuestion>(json::encode(question)), question);
    // QJsonObject lists its keys in sorted order, hence kind before prompt. Options and required
    // must not appear, not even as null.
    EXPECT_EQ(json::encode(fullInput().questions.first()).toObject().keys(),
        (QStringList{QStringLiteral("kind"), QStringLiteral("prompt")}));
}

} // namespace board_surveys_test
} // namespace tolvane
