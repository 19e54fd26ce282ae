/*
 * Checks how JSON becomes typed records through their field tables, and how records are encoded,
 * compared and hashed. Two local records drive the first half: one mixes required, optional,
 * defaulted and lenient fields, and the other nests it in an optional, a list and a map. Refused
 * input shows up as json::DecodeError, so the tables pair accepted bodies with ones that must
 * throw. The second half applies the same decoding to the transport's reply records and ends with
 * bare JSON values.
 */
#include "client/json/record.h"
#include "client/transport/replies.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

namespace tolvane {
namespace record_test {

// Records outside namespace tolvane bring its equality and hashing in by name.
using tolvane::operator==;
using tolvane::qHash;

// Exercises every reading mode of the field table at once.
struct Sample {
    qint64 id = 0;
    QString name;
    std::optional<QString> note;
    // Same default as in fields(), so a Sample built in code agrees with one decoded without the
    // key.
    bool active = true;
    QList<qint64> tags;
    qint64 count = 0; // lenient: a number or numeric text, else 0

    // Has no failing path: a whole number is taken as it is, otherwise the value is tried as text.
    // "12" gives 12, while {"x":1}, null or text beyond the qint64 range gives 0.
    static qint64 readCount(const QJsonValue &value)
    {
        if (const auto whole = json::wholeNumber(value))
            return *whole;
        bool ok = false;
        // toString() yields an empty string for anything that is not text, and toLongLong() then
        // sets ok to false.
        const qint64 parsed = value.toString().toLongLong(&ok);
        return ok ? parsed : 0;
    }

    // Ties each JSON key to its member and picks how strictly it is read. A key under field() must
    // be present with the right type, whereas the others have a fallback for missing or null.
    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &Sample::id), field("name", &Sample::name),
            optionalField("note", &Sample::note), defaultedField("active", &Sample::active, true),
            defaultedField("tags", &Sample::tags, QList<qint64>{}),
            lenientField("count", &Sample::count, &Sample::readCount)};
    }
};

// Only spare may be missing; the other three keys are required, even when their list or map is
// empty.
struct Outer {
    Sample sample;
    std::optional<Sample> spare;
    QList<Sample> more;
    QMap<QString, qint64> totals;
    static auto fields()
    {
        using namespace json;
        return std::tuple{field("sample", &Outer::sample), optionalField("spare", &Outer::spare),
            field("more", &Outer::more), field("totals", &Outer::totals)};
    }
};

// Rows that must fail leave id out, since it is compared only when ok is true.
struct DecodeCase {
    const char *json;
    bool ok;
    qint64 id = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DecodeCase. Failures then show the JSON text.
void PrintTo(const DecodeCase &c, std::ostream *out)
{
    *out << c.json;
}

class SampleDecoding : public ::testing::TestWithParam<DecodeCase> { };

TEST_P(SampleDecoding, FollowsTheStrictRules)
{
    const DecodeCase c = GetParam();
    if (!c.ok) {
        EXPECT_THROW(json::decodeBytes<Sample>(c.json), json::DecodeError) << c.json;
        return;
    }
    EXPECT_EQ(json::decodeBytes<Sample>(c.json).id, c.id) << c.json;
}

// The value decides, not its spelling: 7.0 and 7e0 are whole and read as 7, but 7.5 is refused.
// The largest qint64 must arrive exactly, although a double would round it up to
// 9223372036854775808; that next number must throw, not wrap.
INSTANTIATE_TEST_SUITE_P(Integers, SampleDecoding,
    ::testing::Values(DecodeCase{R"({"id":7,"name":"a"})", true, 7},
        DecodeCase{R"({"id":7.0,"name":"a"})", true, 7},
        DecodeCase{R"({"id":7e0,"name":"a"})", true, 7},
        DecodeCase{R"({"id":-0,"name":"a"})", true, 0},
        DecodeCase{
            R"({"id":9223372036854775807,"name":"a"})", true, std::numeric_limits<qint64>::max()},
        DecodeCase{R"({"id":9223372036854775808,"name":"a"})", false},
        DecodeCase{R"({"id":7.5,"name":"a"})", false},
        DecodeCase{R"({"id":"7","name":"a"})", false},
        DecodeCase{R"({"id":true,"name":"a"})", false},
        DecodeCase{R"({"id":null,"name":"a"})", false}, DecodeCase{R"({"name":"a"})", false}));

// The last three rows test the top level: a list, null or empty input is no record.
INSTANTIATE_TEST_SUITE_P(Fields, SampleDecoding,
    ::testing::Values(
        // extra keys are ignored; the wrong type fails even for optional and defaulted fields
        DecodeCase{R"({"id":1,"name":"a","unknown":[1]})", true, 1},
        DecodeCase{R"({"id":1,"name":5})", false}, DecodeCase{R"({"id":1,"name":null})", false},
        DecodeCase{R"({"id":1,"name":"a","note":3})", false},
        DecodeCase{R"({"id":1,"name":"a","active":1})", false},
        DecodeCase{R"({"id":1,"name":"a","active":"true"})", false},
        DecodeCase{R"({"id":1,"name":"a","tags":[1,"2"]})", false},
        // the lenient field never fails the record
        DecodeCase{R"({"id":1,"name":"a","count":{"x":1}})", true, 1}, DecodeCase{"[]", false},
        DecodeCase{"null", false}, DecodeCase{"", false}));

TEST(Record, OptionalDefaultedAndLenientFieldsFallBack)
{
    const auto missing = json::decodeBytes<Sample>(R"({"id":1,"name":"a"})");
    EXPECT_EQ(missing.note, std::nullopt);
    EXPECT_TRUE(missing.active);
    EXPECT_TRUE(missing.tags.isEmpty());
    EXPECT_EQ(missing.count, 0);

    // Null takes the fallback for all four of these keys; for id or name it would throw.
    const auto nulls = json::decodeBytes<Sample>(
        R"({"id":1,"name":"a","note":null,"active":null,"tags":null,"count":null})");
    EXPECT_EQ(nulls.note, std::nullopt);
    EXPECT_TRUE(nulls.active);

    const auto given = json::decodeBytes<Sample>(
        R"({"id":1,"name":"a","note":"n","active":false,"tags":[3],"count":"12"})");
    EXPECT_EQ(given.note, QStringLiteral("n"));
    EXPECT_FALSE(given.active);
    EXPECT_EQ(given.tags, QList<qint64>{3});
    EXPECT_EQ(given.count, 12);
}

// The second element lacks its name, and the good first one does not rescue the list. In the other
// body the map value "1" is text, which a plain qint64 refuses, unlike the lenient count.
TEST(Record, OneBadElementFailsTheWhole)
{
    EXPECT_THROW(
        json::decodeBytes<QList<Sample>>(R"([{"id":1,"name":"a"},{"id":2}])"), json::DecodeError);
    EXPECT_THROW(
        json::decodeBytes<Outer>(R"({"sample":{"id":1,"name":"a"},"more":[],"totals":{"x":"1"}})"),
        json::DecodeError);
}

TEST(Record, EncodingLeavesAbsentOptionalsOutAndReadsBackEqual)
{
    // spare and the note inside sample stay unset, so both keys must be absent from the output,
    // not written as null. active is written even though it equals its default.
    Outer outer;
    outer.sample = json::decodeBytes<Sample>(R"({"id":1,"name":"a","count":4})");
    outer.more = {outer.sample};
    outer.totals = {{QStringLiteral("x"), 2}};

    const QJsonObject encoded = json::encode(outer).toObject();
    EXPECT_FALSE(encoded.contains(QStringLiteral("spare")));
    EXPECT_FALSE(
        encoded.value(QStringLiteral("sample")).toObject().contains(QStringLiteral("note")));
    EXPECT_EQ(encoded.value(QStringLiteral("sample")).toObject().value(QStringLiteral("active")),
        QJsonValue(true));

    const Outer back = json::decodeBytes<Outer>(json::encodeBytes(outer));
    EXPECT_EQ(back, outer);
    EXPECT_EQ(qHash(back, 3), qHash(outer, 3));
}

TEST(Record, TextsCompareByCanonicalEquivalenceAndKeepTheirBytes)
{
    // Raw strings leave the escapes to the JSON parser. The names arrive as four and five UTF-16
    // units: one ends in a single accented letter, the other in "e" plus a combining accent.
    const auto precomposed = json::decodeBytes<Sample>(R"({"id":1,"name":"caf\u00e9"})");
    const auto combining = json::decodeBytes<Sample>(R"({"id":1,"name":"cafe\u0301"})");
    EXPECT_EQ(precomposed, combining);
    EXPECT_EQ(qHash(precomposed, 9), qHash(combining, 9));
    // The set shrinks to one entry only if hash and equality agree that the two match.
    EXPECT_EQ(QSet<Sample>({precomposed, combining}).size(), 1);
    EXPECT_NE(precomposed.name, combining.name); // the stored text is never altered

    auto other = precomposed;
    // count goes from 0 to 1, so matching names alone must not make records equal.
    other.count = 1;
    EXPECT_NE(other, precomposed);
}

// ASCII texts skip normalising only when both sides are ASCII: a text of other characters can
// compose to ASCII (KELVIN SIGN is "K", GREEK QUESTION MARK is ";").
TEST(Record, AsciiTextsStillMatchTheirCanonicalTwins)
{
    struct Case {
        const char *a;
        const char *b;
        bool same;
    };
    // Unlike the raw strings above, these literals have their escapes resolved by the compiler, so
    // the JSON carries the characters themselves.
    const Case cases[] = {
        {"K", "\u212A", true},
        {"a;b", "a\u037Eb", true},
        {"plain", "plain", true},
        {"plain", "plaiN", false},
        {"", "", true},
        {"caf\u00e9", "cafe\u0301", true},
        {"cafe", "caf\u00e9", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const auto a = json::decodeBytes<Sample>(QByteArray(R"({"id":1,"name":")") + c.a + R"("})");
        const auto b = json::decodeBytes<Sample>(QByteArray(R"({"id":1,"name":")") + c.b + R"("})");
        EXPECT_EQ(a == b, c.same);
        EXPECT_EQ(json::sameText(a.name, b.name), c.same);
        // Hashes are compared for equal pairs only, because different texts may legitimately
        // collide.
        if (c.same) {
            EXPECT_EQ(qHash(a, 5), qHash(b, 5));
        }
    }
}

// ---- the transport's reply records ----

TEST(Replies, EnvelopeTakesOnlyData)
{
    EXPECT_EQ(json::decodeBytes<Envelope<CreatedId>>(R"({"data":{"id":4},"meta":1})").data.id, 4);
    for (const char *body : {"{}", R"({"result":{"id":4}})", R"({"data":null})"})
        EXPECT_THROW(json::decodeBytes<Envelope<CreatedId>>(body), json::DecodeError) << body;
    // EmptyOK by itself accepts {}, but the envelope around it still needs a data key that is not
    // null.
    for (const char *body : {"{}", R"({"data":null})", R"({"ok":true})"})
        EXPECT_THROW(json::decodeBytes<Envelope<EmptyOK>>(body), json::DecodeError) << body;
    EXPECT_THROW(json::decodeBytes<Envelope<QList<qint64>>>(R"({"data":null})"), json::DecodeError);
    // Here null is itself a valid payload, so the body refused for the list above decodes.
    EXPECT_EQ(json::decodeBytes<Envelope<JSONValue>>(R"({"data":null})").data, JSONValue::null());
}

TEST(Replies, EmptyOK)
{
    struct Case {
        const char *json;
        bool ok;
        std::optional<bool> value;
    };
    // The ok key may be missing or null, which leaves the value unset, but any other type than a
    // boolean is refused. Failing rows never use their value.
    const Case cases[] = {
        {"{}", true, std::nullopt},
        {R"({"ok":true})", true, true},
        {R"({"ok":false})", true, false},
        {R"({"ok":null})", true, std::nullopt},
        {R"({"ok":true,"id":3})", true, true},
        {R"({"ok":1})", false, {}},
        {R"({"ok":"true"})", false, {}},
        {"[]", false, {}},
        {"null", false, {}},
        {"", false, {}},
    };
    for (const Case &c : cases) {
        if (c.ok)
            EXPECT_EQ(json::decodeBytes<EmptyOK>(c.json).ok, c.value) << c.json;
        else
            EXPECT_THROW(json::decodeBytes<EmptyOK>(c.json), json::DecodeError) << c.json;
    }
}

TEST(Replies, SmallRecords)
{
    const auto ticket = json::decodeBytes<CreatedTicket>(R"({"ticketId":12})");
    EXPECT_EQ(ticket.ticketId, 12);
    EXPECT_EQ(ticket.customerId, std::nullopt);
    EXPECT_EQ(json::decodeBytes<CreatedTicket>(R"({"ticketId":12,"customerId":null})").customerId,
        std::nullopt);
    EXPECT_EQ(json::decodeBytes<CreatedTicket>(R"({"ticketId":12,"customerId":5})").customerId, 5);
    EXPECT_THROW(json::decodeBytes<CreatedTicket>(R"({"customerId":5})"), json::DecodeError);

    // A reply without "failed" throws, so it cannot pass for one with zero failures.
    EXPECT_THROW(json::decodeBytes<BulkResult>(R"({"updated":4})"), json::DecodeError);
    const auto bulk = json::decodeBytes<BulkResult>(R"({"updated":4,"failed":0})");
    EXPECT_EQ(bulk.updated, 4);
    EXPECT_EQ(bulk.failed, 0);

    // Numeric text is refused here; only a lenient field such as Sample::count reads it.
    EXPECT_THROW(json::decodeBytes<CreatedId>(R"({"id":"12"})"), json::DecodeError);
}

TEST(Replies, ParseTakesScalarsAndRefusesTrailingValues)
{
    EXPECT_EQ(json::parse("true"), QJsonValue(true));
    EXPECT_EQ(json::parse(" \"x\" "), QJsonValue(QStringLiteral("x")));
    EXPECT_EQ(json::serialize(QJsonValue(true)), QByteArray("true"));
    // Were a scalar read by putting brackets around the text, "1,2" would become the list [1,2]
    // and "1],[2" would become [1],[2]. Both must be refused as more than one value.
    EXPECT_THROW(json::parse("1],[2"), json::DecodeError);
    EXPECT_THROW(json::parse("1,2"), json::DecodeError);
}

} // namespace record_test
} // namespace tolvane
