/*
 * Exercises the client's roadmap, changelog and feedback-config calls against a fake service, and
 * the JSON decoding of the records behind them. One table pairs calls with the request each must
 * produce, and two tests run that table, once to compare requests and once signed out. Tests of a
 * reply queue it on the service first, then make the call and check the value or error in the
 * outcome. The record tests need no client and decode JSON text directly.
 */
#include "client/board/roadmap.h"
#include "tests/client/call_shapes.h"

namespace tolvane {
namespace board_roadmap_test {

using test::callOf;
using test::FakeService;

class RoadmapCalls : public test::CallShapes { };

// Each entry gives a label, the call, then the method, path, query and body expected, and how the
// reply is read. A nullptr body stands for a request without one, as in the GET and DELETE
// entries. Record entries add the reply data to be read.
std::vector<test::CallShape> roadmapShapes()
{
    // The ids are decoded from JSON so that a number and a string both pass through AnyID's
    // reader. The lambdas below copy them, because the returned table outlives these locals.
    const AnyID twelve = json::decodeBytes<AnyID>("12");
    const AnyID lettered = json::decodeBytes<AnyID>(R"("Ab-9 x")");
    return {
        {"roadmap", callOf([](APIClient &c) { return c.roadmap(); }), "GET", "/api/v1/app/roadmap",
            "", nullptr, test::Reads::Record, "[]"},
        {"updateIssue, status only", callOf([twelve](APIClient &c) {
             return c.updateIssue(twelve, QStringLiteral("planned"), std::nullopt, std::nullopt);
         }),
            "PATCH", "/api/v1/app/roadmap/12", "", R"({"status":"planned"})",
            test::Reads::Confirmation},
        {"updateIssue, private only", callOf([twelve](APIClient &c) {
             // Here false is a value given, unlike nullopt, so isPublic has to be written. Testing
             // the flag for truth instead of presence would lose it.
             return c.updateIssue(twelve, std::nullopt, std::nullopt, false);
         }),
            "PATCH", "/api/v1/app/roadmap/12", "", R"({"isPublic":false})",
            test::Reads::Confirmation},
        {"updateIssue, all three", callOf([twelve](APIClient &c) {
             // QString() fills the optional with an empty string, so version goes out as "" and is
             // neither dropped nor null.
             return c.updateIssue(twelve, QStringLiteral("shipped"), QString(), true);
         }),
            "PATCH", "/api/v1/app/roadmap/12", "",
            R"({"status":"shipped","version":"","isPublic":true})", test::Reads::Confirmation},
        {"updateIssue, nothing given still sends the empty object", callOf([twelve](APIClient &c) {
             return c.updateIssue(twelve, std::nullopt, std::nullopt, std::nullopt);
         }),
            "PATCH", "/api/v1/app/roadmap/12", "", "{}", test::Reads::Confirmation},
        {"deleteIssue, numeric id",
            callOf([twelve](APIClient &c) { return c.deleteIssue(twelve); }), "DELETE",
            "/api/v1/app/roadmap/12", "", nullptr, test::Reads::Confirmation},
        {"deleteIssue, id with letters and a space",
            callOf([lettered](APIClient &c) { return c.deleteIssue(lettered); }), "DELETE",
            "/api/v1/app/roadmap/Ab-9%20x", "", nullptr, test::Reads::Confirmation},
        {"feedbackConfig", callOf([](APIClient &c) { return c.feedbackConfig(); }), "GET",
            "/api/v1/app/feedback-config", "", nullptr, test::Reads::Record,
            R"({"boardUrl":"https://b.example/w","totalIssues":3,"openIssues":1})"},
        {"changelog", callOf([](APIClient &c) { return c.changelog(); }), "GET",
            "/api/v1/app/changelog", "", nullptr, test::Reads::Record, "[]"},
        {"changelogEntry",
            callOf([](APIClient &c) { return c.changelogEntry(AnyID(QStringLiteral("c#1"))); }),
            "GET", "/api/v1/app/changelog/c%231", "", nullptr, test::Reads::Record,
            R"({"id":"c#1","title":"t","status":"draft","updatedAt":"u","body":"b"})"},
        {"createChangelog", callOf([](APIClient &c) {
             // The string literal holds real line breaks. In the raw literal of the expected body
             // \n stays a backslash and an n, which is how JSON escapes a line break.
             return c.createChangelog(QStringLiteral("New"), QStringLiteral("# Hi\n\n- a"));
         }),
            "POST", "/api/v1/app/changelog", "", R"({"title":"New","body":"# Hi\n\n- a"})",
            test::Reads::Record, R"({"id":31})"},
        {"updateChangelog", callOf([](APIClient &c) {
             // This call shares its method and path with setChangelogStatus, so only the keys in
             // the body tell the two apart: title and body here, status there.
             return c.updateChangelog(AnyID(qint64(4)), QString(), QStringLiteral("b"));
         }),
            "PATCH", "/api/v1/app/changelog/4", "", R"({"title":"","body":"b"})",
            test::Reads::Confirmation},
        {"setChangelogStatus, published",
            callOf([](APIClient &c) { return c.setChangelogStatus(AnyID(qint64(4)), true); }),
            "PATCH", "/api/v1/app/changelog/4", "", R"({"status":"published"})",
            test::Reads::Confirmation},
        {"setChangelogStatus, draft",
            callOf([](APIClient &c) { return c.setChangelogStatus(AnyID(qint64(4)), false); }),
            "PATCH", "/api/v1/app/changelog/4", "", R"({"status":"draft"})",
            test::Reads::Confirmation},
        {"deleteChangelog",
            callOf([](APIClient &c) { return c.deleteChangelog(AnyID(qint64(4))); }), "DELETE",
            "/api/v1/app/changelog/4", "", nullptr, test::Reads::Confirmation},
    };
}

TEST_F(RoadmapCalls, SendTheirRequests)
{
    expectShapes(roadmapShapes());
}

TEST_F(RoadmapCalls, SendNothingSignedOut)
{
    expectSignedOut(roadmapShapes());
}

// The new id may arrive as a number or a string, and the number 31 equals the text id 31. A
// missing, null or boolean id gives the unread-write error, not the decoding error that a failed
// read such as roadmap() gives.
TEST_F(RoadmapCalls, CreateChangelogReadsTheNewId)
{
    const struct {
        const char *data;
        std::optional<QString> id;
    } cases[] = {
        {R"({"id":31})", QStringLiteral("31")},
        {R"({"id":"cl-31"})", QStringLiteral("cl-31")},
        {"{}", std::nullopt},
        {R"({"id":null})", std::nullopt},
        {R"({"id":false})", std::nullopt},
    };
    for (const auto &c : cases) {
        service.enqueue(FakeService::Reply::data(c.data));
        const auto outcome
            = test::await(client->createChangelog(QStringLiteral("t"), QStringLiteral("b")));
        if (c.id)
            EXPECT_EQ(outcome.value, AnyID(*c.id)) << c.data;
        else
            EXPECT_EQ(outcome.error, test::unreadWriteError()) << c.data;
    }
}

TEST_F(RoadmapCalls, ListsKeepTheServiceOrderAndFailWhole)
{
    // The ids come as 2 then 1 and the votes as 0 then 9, so sorting by rising id or by falling
    // votes would swap the rows and fail the checks by position.
    service.enqueue(FakeService::Reply::data(R"([
        {"id":2,"type":"bug","title":"b","body":"","status":"someday","votes":0,"isPublic":false},
        {"id":"1","type":"idea","title":"a","body":"x","status":"shipped","votes":9,
         "isPublic":true,"version":"1.2","shippedAt":"2024-05-01T00:00:00Z","createdAt":null}])"));
    const auto issues = test::await(client->roadmap());
    ASSERT_TRUE(issues.ok());
    ASSERT_EQ(issues.value->size(), 2);
    EXPECT_EQ(issues.value->at(0).status, QStringLiteral("someday"));
    EXPECT_EQ(issues.value->at(1).version, QStringLiteral("1.2"));
    EXPECT_EQ(issues.value->at(1).createdAt, std::nullopt);

    // The first issue is complete and the second lacks votes. The caller must get an error, not a
    // shorter list that looks whole.
    service.enqueue(FakeService::Reply::data(R"([
        {"id":2,"type":"bug","title":"b","body":"","status":"open","votes":0,"isPublic":false},
        {"id":3,"type":"bug","title":"b","body":"","status":"open","isPublic":false}])"));
    EXPECT_EQ(test::await(client->roadmap()).error, test::decodingError());
}

TEST(RoadmapRecords, DecodeStrictly)
{
    using Case = test::ReadCase;
    const Case issues[] = {
        {"bare", R"({"id":1,"type":"idea","title":"t","body":"b","status":"open","votes":3,
            "isPublic":true})",
            true},
        {"optionals null", R"({"id":1,"type":"idea","title":"t","body":"b","status":"open",
            "votes":3,"isPublic":true,"version":null,"shippedAt":null,"createdAt":null})",
            true},
        {"without votes", R"({"id":1,"type":"idea","title":"t","body":"b","status":"open",
            "isPublic":true})",
            false},
        {"isPublic as 1", R"({"id":1,"type":"idea","title":"t","body":"b","status":"open",
            "votes":3,"isPublic":1})",
            false},
        {"votes with a fraction", R"({"id":1,"type":"idea","title":"t","body":"b",
            "status":"open","votes":3.5,"isPublic":true})",
            false},
        {"version as a number", R"({"id":1,"type":"idea","title":"t","body":"b","status":"open",
            "votes":3,"isPublic":true,"version":2})",
            false},
    };
    // Version and the two dates may be absent or null, but a present value of the wrong type is
    // refused: 1 is no boolean, 3.5 no vote count and 2 no version text.
    test::expectReads<RoadmapIssue>(issues);
    // Relies on the bare case staying first in the array, as it decodes and leaves the optional
    // keys out.
    const auto bare = json::decodeBytes<RoadmapIssue>(issues[0].json);
    EXPECT_EQ(bare.version, std::nullopt);
    EXPECT_EQ(bare.shippedAt, std::nullopt);
    EXPECT_EQ(bare.createdAt, std::nullopt);
    EXPECT_EQ(json::decode<RoadmapIssue>(json::encode(bare)), bare);

    const Case rows[] = {
        {"unpublished", R"({"id":1,"title":"t","status":"draft","updatedAt":"u",
            "bodyPreview":"p"})",
            true},
        {"without bodyPreview", R"({"id":1,"title":"t","status":"draft","updatedAt":"u"})", false},
        {"publishedAt as a number", R"({"id":1,"title":"t","status":"published",
            "publishedAt":5,"updatedAt":"u","bodyPreview":"p"})",
            false},
    };
    test::expectReads<ChangelogRow>(rows);
    // An absent publishedAt is fine, whereas a number there is an error. The first row is used
    // again below as an entry without body, so its place and keys matter twice.
    EXPECT_EQ(json::decodeBytes<ChangelogRow>(rows[0].json).publishedAt, std::nullopt);

    // The whole entry carries "body" where the row carries "bodyPreview".
    EXPECT_THROW(json::decodeBytes<ChangelogFull>(rows[0].json), json::DecodeError);
    const auto full = json::decodeBytes<ChangelogFull>(
        R"({"id":"9","title":"t","status":"published","publishedAt":"p","updatedAt":"u",
            "body":"**b**"})");
    EXPECT_EQ(full.body, QStringLiteral("**b**"));
    EXPECT_EQ(full.publishedAt, QStringLiteral("p"));

    // The raw string needs the delimiter js because the address has a closing parenthesis followed
    // by a quote, which would end a plain R literal in the middle of the JSON.
    const auto config = json::decodeBytes<FeedbackConfig>(
        R"js({"boardUrl":"javascript:alert(1)","totalIssues":0,"openIssues":0})js");
    // Kept as data; whoever opens the address checks its scheme first.
    EXPECT_EQ(config.boardUrl, QStringLiteral("javascript:alert(1)"));
    EXPECT_THROW(json::decodeBytes<FeedbackConfig>(R"({"boardUrl":"u","totalIssues":0})"),
        json::DecodeError);
}

} // namespace board_roadmap_test
} // namespace tolvane
