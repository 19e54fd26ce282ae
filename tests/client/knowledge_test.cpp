/*
 * Checks the knowledge base calls and the records they return. A table states the request each
 * call must produce, and separate tests queue replies on the fake service to see what the caller
 * gets back. The record tests draw the line between fields that fall back to empty on odd input
 * and those that fail the whole decode, then confirm that records survive encoding.
 */
#include "client/conversation/knowledge.h"
#include "tests/client/call_shapes.h"

namespace tolvane {
namespace knowledge_test {

using test::discard;

QString q(const char *text)
{
    return QString::fromUtf8(text);
}

class KnowledgeCalls : public test::CallShapes { };

TEST_F(KnowledgeCalls, RequestShapes)
{
    // Each row pairs a call with the method, path and JSON body expected of it, how the reply is
    // read, and the reply to serve; nullptr stands where there is no body. A call without a
    // category still sends categoryId as null instead of omitting the key, and empty titles and
    // bodies are sent as they are. Changing the status sends the status key alone, so title and
    // body are not part of that request.
    const test::CallShape rows[] = {
        {"articles", [](APIClient &c) { return discard(c.articles()); }, "GET",
            "/api/v1/app/kb/articles", "", nullptr, test::Reads::Record, R"([{"id":1}])"},
        {"article", [](APIClient &c) { return discard(c.article(7)); }, "GET",
            "/api/v1/app/kb/articles/7", "", nullptr, test::Reads::Record, R"({"id":7})"},
        {"createArticle without category",
            [](APIClient &c) { return discard(c.createArticle(q("T"), q(""))); }, "POST",
            "/api/v1/app/kb/articles", "", R"({"title":"T","body":"","categoryId":null})",
            test::Reads::Record, R"({"id":9})"},
        {"createArticle in a category",
            [](APIClient &c) { return discard(c.createArticle(q("T"), q("B"), 4)); }, "POST",
            "/api/v1/app/kb/articles", "", R"({"title":"T","body":"B","categoryId":4})",
            test::Reads::Record, R"({"id":9})"},
        {"updateArticle without category",
            [](APIClient &c) { return c.updateArticle(7, q(""), q("B"), std::nullopt); }, "PATCH",
            "/api/v1/app/kb/articles/7", "", R"({"title":"","body":"B","categoryId":null})",
            test::Reads::Confirmation, "{}"},
        {"updateArticle in a category",
            [](APIClient &c) { return c.updateArticle(7, q("T"), q("B"), 2); }, "PATCH",
            "/api/v1/app/kb/articles/7", "", R"({"title":"T","body":"B","categoryId":2})",
            test::Reads::Confirmation, "{}"},
        {"unpublish", [](APIClient &c) { return c.setArticleStatus(7, false); }, "PATCH",
            "/api/v1/app/kb/articles/7", "", R"({"status":"draft"})", test::Reads::Confirmation,
            "{}"},
        {"publish", [](APIClient &c) { return c.setArticleStatus(7, true); }, "PATCH",
            "/api/v1/app/kb/articles/7", "", R"({"status":"published"})", test::Reads::Confirmation,
            "{}"},
        {"deleteArticle", [](APIClient &c) { return c.deleteArticle(7); }, "DELETE",
            "/api/v1/app/kb/articles/7", "", nullptr, test::Reads::Confirmation, "{}"},
        {"categories", [](APIClient &c) { return discard(c.categories()); }, "GET",
            "/api/v1/app/kb/categories", "", nullptr, test::Reads::Record,
            R"([{"id":1,"name":"FAQ"}])"},
        {"createCategory", [](APIClient &c) { return discard(c.createCategory(q("FAQ"))); }, "POST",
            "/api/v1/app/kb/categories", "", R"({"name":"FAQ"})", test::Reads::Record,
            R"({"id":3})"},
    };
    checkAll(rows);
}

TEST_F(KnowledgeCalls, ListsAndIdsComeBackAsSent)
{
    // A reply has to be queued before the call that consumes it. An empty list is a success with a
    // value, not an error.
    service.enqueue(test::FakeService::Reply::data("[]"));
    const auto none = test::await(client->articles());
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none.value->isEmpty());

    service.enqueue(test::FakeService::Reply::data(R"({"id":12})"));
    EXPECT_EQ(test::await(client->createCategory(q("x"))).value->id, 12);

    // The second category has no name, which is required. The whole list then fails with a
    // decoding error; the caller does not get the first row on its own.
    service.enqueue(test::FakeService::Reply::data(R"([{"id":1,"name":"a"},{"id":2}])"));
    EXPECT_EQ(
        test::await(client->categories()).error, APIError::decoding(APIError::decodingText()));
}

TEST(KnowledgeRecords, LenientFieldsFallBackAndStrictOnesFail)
{
    // Expected results for one JSON text: title falls back to an empty string, the two ids to
    // nullopt.
    struct Case {
        const char *json;
        QString title;
        std::optional<qint64> category;
        std::optional<qint64> source;
    };
    // The ids are lenient: text, an array, an object, a boolean or the fraction 4.5 read as no
    // value, the same as null or a missing key. So "4" does not become 4.
    const Case rows[] = {
        {R"({"id":1})", QString(), std::nullopt, std::nullopt},
        {R"({"id":1,"title":null,"categoryId":null})", QString(), std::nullopt, std::nullopt},
        {R"({"id":1,"title":"T","categoryId":4,"sourceTicketId":9})", q("T"), 4, 9},
        {R"({"id":1,"categoryId":"4","sourceTicketId":[1]})", QString(), std::nullopt,
            std::nullopt},
        {R"({"id":1,"categoryId":{},"sourceTicketId":true})", QString(), std::nullopt,
            std::nullopt},
        {R"({"id":1,"categoryId":4.5})", QString(), std::nullopt, std::nullopt},
    };
    for (const Case &c : rows) {
        SCOPED_TRACE(c.json);
        const auto row = json::decodeBytes<KbArticleSummary>(c.json);
        EXPECT_EQ(row.title, c.title);
        EXPECT_EQ(row.categoryId, c.category);
        EXPECT_EQ(row.sourceTicketId, c.source);
        // The full article must treat categoryId exactly as the summary does, so the same texts
        // run through both.
        EXPECT_EQ(json::decodeBytes<KbArticle>(c.json).categoryId, c.category);
    }

    // Text fields may be missing, but a value of another type throws, and so does a missing id.
    // This is stricter than the category and source ids above.
    for (const char *bad :
        {R"({"title":"T"})", R"({"id":1,"title":5})", R"({"id":1,"status":true})",
            R"({"id":1,"bodyPreview":[]})", R"({"id":1,"updatedAt":1})"})
        EXPECT_THROW(json::decodeBytes<KbArticleSummary>(bad), json::DecodeError) << bad;
    // One bad row fails the list, even though the first row is valid.
    EXPECT_THROW(json::decodeBytes<QList<KbArticleSummary>>(R"([{"id":1},{"id":2,"title":5}])"),
        json::DecodeError);

    const KbArticle article = json::decodeBytes<KbArticle>(R"({"id":3,"title":"T"})");
    EXPECT_EQ(article.body, QString());
    for (const char *bad : {R"({"id":1,"body":1})", R"({"id":1,"featuredImageUrl":2})"})
        EXPECT_THROW(json::decodeBytes<KbArticle>(bad), json::DecodeError) << bad;

    // A category needs its name, and its order is not lenient: the text "2" throws here, whereas a
    // categoryId given as text is merely dropped.
    for (const char *bad : {R"({"id":1})", R"({"id":1,"name":"n","order":"2"})",
             R"({"id":1,"name":"n","articleCount":null,"slug":3})"})
        EXPECT_THROW(json::decodeBytes<KbCategory>(bad), json::DecodeError) << bad;
}

TEST(KnowledgeRecords, EncodingKeepsTitleAndBodyAndReadsBack)
{
    const KbArticle empty = json::decodeBytes<KbArticle>(R"({"id":3})");
    // Title and body are written even when empty, while fields without a value are left out. The
    // exact text can be compared because QJsonObject writes its keys in sorted order.
    EXPECT_EQ(json::encodeBytes(empty), R"({"body":"","id":3,"title":""})");
    const KbArticle back = json::decodeBytes<KbArticle>(json::encodeBytes(empty));
    EXPECT_EQ(back.id, 3);
    EXPECT_EQ(back.title, QString());

    // Values are given by position, so reordering the record's fields would change what this row
    // means. The nullopt at the end is sourceTicketId, and setting it to 9 below must make the
    // rows differ.
    const KbArticleSummary row{1, q("T"), q("draft"), q("u"), q("p"), 4, std::nullopt};
    EXPECT_EQ(json::decodeBytes<KbArticleSummary>(json::encodeBytes(row)), row);
    KbArticleSummary other = row;
    other.sourceTicketId = 9;
    EXPECT_NE(other, row);

    // The fifth field is left without a value, so the round trip also covers an absent optional
    // between two present ones.
    const KbCategory category{1, q("FAQ"), q("faq"), 2, std::nullopt, 10};
    EXPECT_EQ(json::decodeBytes<KbCategory>(json::encodeBytes(category)), category);
}

} // namespace knowledge_test
} // namespace tolvane
