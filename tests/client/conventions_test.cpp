/*
 * Pins the value rules shared by replies and request bodies. Ids arrive as JSON numbers or strings
 * and are held as text; a number goes back out only where reading it again gives the same text, so
 * comparing text is enough to compare ids. The remaining tests cover the data envelope, loose
 * values converted on demand, and bodies that leave out keys without a value.
 */
#include "client/json/any_id.h"
#include "client/transport/replies.h"
#include "client/transport/request.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace conventions_test {

TEST(AnyID, DecodesNumbersAndKeepsTextAsSent)
{
    // A row without text must throw. A number with no fraction counts as whole, so 42.0 is held as
    // "42", while 1.5 is refused. Quoted digits are not normalised: "0012" keeps its zeros.
    const struct {
        const char *json;
        std::optional<QString> text;
    } cases[] = {
        {"42", QStringLiteral("42")},
        {"-7", QStringLiteral("-7")},
        {"42.0", QStringLiteral("42")},
        {"\"0012\"", QStringLiteral("0012")},
        {"\"ab-1\"", QStringLiteral("ab-1")},
        {"1.5", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {"[]", std::nullopt},
        {"{}", std::nullopt},
    };
    for (const auto &c : cases) {
        if (c.text)
            EXPECT_EQ(json::decodeBytes<AnyID>(c.json).value, *c.text) << c.json;
        else
            EXPECT_THROW(json::decodeBytes<AnyID>(c.json), json::DecodeError) << c.json;
    }
}

TEST(AnyID, WritesANumberOnlyWhenItsTextComesBackTheSame)
{
    // The written form and the integer reading are separate answers: "0012" goes out as a string,
    // yet toInt() gives 12. The longest digit row is one above the qint64 maximum, so it has no
    // integer at all and stays text.
    const struct {
        const char *text;
        QJsonValue json;
        std::optional<qint64> integer;
    } cases[] = {
        {"42", QJsonValue(qint64(42)), 42},
        {"0", QJsonValue(qint64(0)), 0},
        {"-3", QJsonValue(qint64(-3)), -3},
        {"9223372036854775807", QJsonValue(std::numeric_limits<qint64>::max()),
            std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", QJsonValue(std::numeric_limits<qint64>::min()),
            std::numeric_limits<qint64>::min()},
        // a number would write these back as another text, so they stay strings
        {"0012", QJsonValue(QStringLiteral("0012")), 12},
        {"072", QJsonValue(QStringLiteral("072")), 72},
        {"05", QJsonValue(QStringLiteral("05")), 5},
        {"00", QJsonValue(QStringLiteral("00")), 0},
        {"+7", QJsonValue(QStringLiteral("+7")), 7},
        {"-0", QJsonValue(QStringLiteral("-0")), 0},
        {"-07", QJsonValue(QStringLiteral("-07")), -7},
        {"9223372036854775808", QJsonValue(QStringLiteral("9223372036854775808")), std::nullopt},
        {"ab", QJsonValue(QStringLiteral("ab")), std::nullopt},
        {"", QJsonValue(QString()), std::nullopt},
        {"12 ", QJsonValue(QStringLiteral("12 ")), std::nullopt},
        {"-", QJsonValue(QStringLiteral("-")), std::nullopt},
        {"1.5", QJsonValue(QStringLiteral("1.5")), std::nullopt},
    };
    for (const auto &c : cases) {
        const AnyID id(QString::fromLatin1(c.text));
        EXPECT_EQ(json::encode(id), c.json) << c.text;
        EXPECT_EQ(id.toInt(), c.integer) << c.text;
        // Written and read again, it is the same id.
        EXPECT_EQ(json::decodeBytes<AnyID>(json::encodeBytes(id)), id) << c.text;
    }
}

TEST(AnyID, EqualityIsTextEquality)
{
    const AnyID fromNumber = json::decodeBytes<AnyID>("5");
    const AnyID fromText = json::decodeBytes<AnyID>("\"5\"");
    EXPECT_EQ(fromNumber, fromText);
    // Equal ids must hash alike under the same seed, or a hash lookup would miss an id that
    // arrived in the other form.
    EXPECT_EQ(qHash(fromNumber, 1), qHash(fromText, 1));
    EXPECT_NE(json::decodeBytes<AnyID>("\"05\""), fromNumber);
}

TEST(Conventions, OKAcceptsAnyObjectAndLooseValuesDecodeQuietly)
{
    // A missing ok is not an error and stays distinct from false; only a wrongly typed ok or a
    // data that is no object throws.
    EXPECT_EQ(json::decodeBytes<Envelope<OK>>(R"({"data":{}})").data.ok, std::nullopt);
    EXPECT_EQ(json::decodeBytes<Envelope<OK>>(R"({"data":{"ok":false}})").data.ok, false);
    for (const char *body : {R"({"data":{"ok":"yes"}})", R"({"data":null})", "{}", ""})
        EXPECT_THROW(json::decodeBytes<Envelope<OK>>(body), json::DecodeError) << body;

    // Here decode() answers nullopt when the value does not fit the record, where decodeBytes()
    // would throw.
    const JSONValue loose = JSONValue::fromJson(json::parse(R"({"ticketId":3})"));
    EXPECT_EQ(loose.decode<CreatedTicket>()->ticketId, 3);
    EXPECT_EQ(loose.decode<CreatedId>(), std::nullopt);
    EXPECT_EQ(JSONValue::null().decode<CreatedId>(), std::nullopt);
}

TEST(Conventions, OptionalBodyKeysAppearOnlyWithAValue)
{
    RequestBody body{{QStringLiteral("always"), 1}};
    setIfPresent(body, QStringLiteral("name"), std::optional<QString>(QStringLiteral("n")));
    setIfPresent(body, QStringLiteral("skipped"), std::optional<qint64>());
    setIfPresent(body, QStringLiteral("id"), std::optional<AnyID>(AnyID(QStringLiteral("0012"))));
    // An id built from an integer has the text "12" and is written as a number, unlike "0012"
    // above.
    setIfPresent(body, QStringLiteral("other"), std::optional<AnyID>(AnyID(qint64(12))));
    setIfPresent(
        body, QStringLiteral("tags"), std::optional<QStringList>(QStringList{QStringLiteral("a")}));
    // Object comparison ignores key order but not extra keys, so this also proves that "skipped"
    // was left out and not written as null.
    EXPECT_EQ(body,
        json::parse(R"({"always":1,"name":"n","id":"0012","other":12,"tags":["a"]})").toObject());
}

} // namespace conventions_test
} // namespace tolvane
