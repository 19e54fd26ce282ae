// Reading records straight from the bytes: what is JSON, keys given twice, nesting, numbers at
// the edge of int64, and buffers with or without room after the text.

#include "client/conversation/tickets.h"
#include "client/json/any_id.h"
#include "client/json/record.h"
#include "tests/client/both_readers.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <vector>

namespace tolvane {
namespace {

using tolvane::operator==;
using test::expectBothReaders;
using tolvane::qHash;

struct ByteProbe {
    qint64 id = 0;
    std::optional<QString> name;
    QList<qint64> list;
    QMap<QString, qint64> map;
    std::optional<JSONValue> loose;
    qint64 exact = 0; // lenient: a number's integer as the document reader holds it
    std::optional<double> amount;

    static qint64 readExact(const QJsonValue &value) { return value.toInteger(-1); }
    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &ByteProbe::id), optionalField("name", &ByteProbe::name),
            defaultedField("list", &ByteProbe::list, QList<qint64>{}),
            defaultedField("map", &ByteProbe::map, QMap<QString, qint64>{}),
            optionalField("loose", &ByteProbe::loose),
            lenientField("exact", &ByteProbe::exact, &ByteProbe::readExact),
            optionalField("amount", &ByteProbe::amount)};
    }
};

// An id as the service sends it, a number or a text.
struct IdProbe {
    AnyID id;
    static auto fields() { return std::tuple{json::field("id", &IdProbe::id)}; }
};

QByteArray byteWithIgnored(const QByteArray &value)
{
    return R"({"id":1,"x":)" + value + "}";
}

QByteArray byteNested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

// Whatever the text, the fast reader and the document reader agree on whether it is JSON, also
// where the fast reader would otherwise not look (a member no table names).
TEST(ByteReader, AgreesWithTheDocumentReaderOnWhatIsJson)
{
    const QByteArray values[] = {"tru", "nul", "[1,]", "[,1]", "[1}", "[1 2]", R"({"a" 1})",
        R"({"a":1,})", R"({"a":1 "b":2})", R"({1:2})", "01", "1.", "-", "+1", ".5", "1e", "1e400",
        "-1e400", "1e-400", "4.9e-324", "0e999999", R"("\x")", R"("\u00")", R"("\ud800")",
        R"("\udc00x")", "\"a\tb\"", "\"a\x01\"", R"("\/\b\f\n\r\t\u0000")", R"("\ud83d\ude00")",
        "\"\xC3\x28\"", "\"\xED\xA0\x80\"", "\"\xC0\xAF\"", "[\"\xF0\x9F\x98\x80\"]", "[]", "{}",
        "-0", "-0.0", "1E+2", "123456789012345678901234567890"};
    for (const QByteArray &value : values) {
        expectBothReaders<ByteProbe>(byteWithIgnored(value), "ignored member");
        expectBothReaders<JSONValue>(value, "whole text");
        expectBothReaders<ByteProbe>(R"({"id":1,"loose":)" + value + "}", "loose member");
    }
    const QByteArray documents[] = {"", " \n", R"({"id":1} x)", R"({"id":1}})", R"({"id":1}{})",
        "\xEF\xBB\xBF{\"id\":1}", "{\"id\":1}\r\n\t ", R"({"id":1)", R"({"id":1,"name":"a)",
        R"({"\u0069d":2})", R"({"i\"d":2,"id":3})", "\"text\" 1", "1 2", "[1] [2]"};
    for (const QByteArray &document : documents) {
        expectBothReaders<ByteProbe>(document, "document");
        expectBothReaders<JSONValue>(document, "document");
    }
}

// The same value to the last bit and the last character: a zero's sign, a text's every unit
// (JSONValue's own equality forgives both).
bool byteIdentical(const JSONValue &a, const JSONValue &b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case JSONValue::Kind::Number:
        return std::bit_cast<quint64>(*a.doubleValue()) == std::bit_cast<quint64>(*b.doubleValue());
    case JSONValue::Kind::String:
        return *a.asString() == *b.asString();
    case JSONValue::Kind::Array: {
        const JSONValue::Array &x = *a.asArray();
        const JSONValue::Array &y = *b.asArray();
        return x.size() == y.size() && std::equal(x.cbegin(), x.cend(), y.cbegin(), byteIdentical);
    }
    case JSONValue::Kind::Object: {
        const JSONValue::Object &x = *a.asObject();
        const JSONValue::Object &y = *b.asObject();
        return x.keys() == y.keys() && std::equal(x.cbegin(), x.cend(), y.cbegin(), byteIdentical);
    }
    case JSONValue::Kind::Bool:
    case JSONValue::Kind::Null:
        return a == b;
    }
    return false;
}

std::string byteShown(const std::optional<JSONValue> &value)
{
    if (!value)
        return "refused";
    if (const auto number = value->doubleValue())
        return QByteArray::number(*number, 'g', 17).toStdString();
    return json::serialize(value->toJson()).toHex(' ').toStdString();
}

// A reply is read straight from its bytes; the disk cache, and a reply the fast reader refuses,
// by the document reader. Over the same texts both accept the same ones with the same values and
// refuse the same ones: long decimals, every zero, malformed numbers and texts, a text or key
// that opens with U+FEFF, and the valid JSON only the document reader reads.
TEST(ByteReader, BothReadersAcceptTheSameTextsWithTheSameValues)
{
    const auto number = [](double value) { return JSONValue::number(value); };
    const auto text = [](const QString &value) { return JSONValue::string(value); };
    const QString mark(QChar(0xFEFF));
    struct Case {
        QByteArray json;
        std::optional<JSONValue> value; // none: refused
    };
    std::vector<Case> cases = {
        // Long decimals, as decimal types print with their scale.
        {"0.50000000000000000000", number(0.5)},
        {"0.75000000000000000000", number(0.75)},
        {"0.99999999999999999999", number(1)},
        {"0.99999999999999999", number(1)},
        {"0.9999999999999999", number(0.9999999999999999)},
        {"-0.50000000000000000000", number(-0.5)},
        {"-0.75000000000000000000000", number(-0.75)},
        {"0.1234567890123456789012345", number(0.12345678901234568)},
        {"-0.1234567890123456789012345", number(-0.12345678901234568)},
        {"0.3000000000000000000000000000000000000000000000001", number(0.3)},
        {"0.1000000000000000055511151231257827", number(0.1)},
        {"0.00000000000000000000000001", number(1e-26)},
        {"12.50000000000000000000", number(12.5)},
        {"12345678901234567890.5", number(12345678901234567890.5)},
        {"9007199254740993.0000000000000000001", number(9007199254740994)},
        {"0.50000000000000000000e2", number(50)},
        {"5.0000000000000000000000e-1", number(0.5)},
        {"-0.75000000000000000000E+1", number(-7.5)},
        {"0.25000000000000000000e-2", number(0.0025)},
        {"-0.10000000000000000000000e+300", number(-1e299)},
        {"0.1e-307", number(1e-308)},
        {"4.9e-324", number(4.9e-324)},
        {"2.4703282292062328e-324", number(4.9e-324)},
        {"1.7976931348623157e308", number(1.7976931348623157e308)},
        {"1.7976931348623159e308", std::nullopt},
        {"2e-324", std::nullopt},
        {"0.00000000000000000000000000001e-310", std::nullopt},
        {"[0.50000000000000000000,0.75000000000000000000]",
            JSONValue::array({number(0.5), number(0.75)})},
        // Every zero is the one zero: the document reader holds each as the integer 0.
        {"0", number(0)},
        {"-0", number(0)},
        {"-0.0", number(0)},
        {"-0e0", number(0)},
        {"-0E+3", number(0)},
        {"-0.00000000000000000000000e-5", number(0)},
        {"0e999999", number(0)},
        {"[-0.0,-0e0]", JSONValue::array({number(0), number(0)})},
        // Malformed numbers.
        {"[.123]", std::nullopt},
        {"[-.123]", std::nullopt},
        {"[1.]", std::nullopt},
        {"[-2.]", std::nullopt},
        {"[2.e3]", std::nullopt},
        {"[0.e1]", std::nullopt},
        {"[.2e-3]", std::nullopt},
        {"1.", std::nullopt},
        {".5", std::nullopt},
        {"[01]", std::nullopt},
        {"[1e]", std::nullopt},
        {"[+1]", std::nullopt},
        {"[-]", std::nullopt},
        // Malformed texts: escapes JSON lacks, control characters raw inside the quotes or after a
        // backslash.
        {R"(["\a"])", std::nullopt},
        {R"(["\x00"])", std::nullopt},
        {R"(["\UA66D"])", std::nullopt},
        {R"(["\'"])", std::nullopt},
        {QByteArray("[\"\\\t\"]"), std::nullopt},
        {QByteArray("[\"\\\0\"]", 6), std::nullopt},
        {QByteArray("[\"a\0a\"]", 7), std::nullopt},
        {"[\"new\nline\"]", std::nullopt},
        {"[\"\t\"]", std::nullopt},
        {"[\"a\x1F\"]", std::nullopt},
        {R"({"a\tb":1})", JSONValue::object({{QStringLiteral("a\tb"), number(1)}})},
        {"{\"a\tb\":1}", std::nullopt},
        // Lone surrogate escapes: each unit kept as it stands.
        {R"(["\ud800"])", JSONValue::array({text(QString(QChar(0xD800)))})},
        {R"(["\udc00x"])", JSONValue::array({text(QString(QChar(0xDC00)) + u'x')})},
        {R"("\ud800\ud800")", text(QString(QChar(0xD800)) + QChar(0xD800))},
        {R"(["\ud83d\ude00"])", JSONValue::array({text(QStringLiteral("\U0001F600"))})},
        // U+FEFF opening a text or a key is kept, escaped or raw.
        {R"("\ufeffa")", text(mark + u'a')},
        {"\"\xEF\xBB\xBF"
         "a\"",
            text(mark + u'a')},
        {"\"\xEF\xBB\xBF\xEF\xBB\xBF\"", text(mark + mark)},
        {R"("a\ufeff")", text(QStringLiteral("a") + mark)},
        {R"({"\ufeffa":1,"a":2})",
            JSONValue::object({{mark + u'a', number(1)}, {QStringLiteral("a"), number(2)}})},
        {"{\"\xEF\xBB\xBF"
         "a\":1,\"a\":2}",
            JSONValue::object({{mark + u'a', number(1)}, {QStringLiteral("a"), number(2)}})},
        // A mark before the text is no white space.
        {"\xEF\xBB\xBF[1]", std::nullopt},
        // A whole text that is one scalar: the library alone misreads some.
        {"-92233720368547758070", number(-92233720368547758070.0)},
        {"-18446744073709551617", number(-18446744073709551617.0)},
        {"-9223372036854775808", number(-9223372036854775808.0)},
        {QByteArray("false\0", 6), std::nullopt},
        {"null@\n", std::nullopt},
        {"nullx\n", std::nullopt},
        {"false\t ", JSONValue::boolean(false)},
        {"true   ", JSONValue::boolean(true)},
        {"null  \n", JSONValue::null()},
    };
    // 19 to 25 fraction digits, both signs, bare and with an exponent.
    struct Decimal {
        const char *lead;
        double value, thousandfold, hundredth;
    };
    for (int digits = 19; digits <= 25; ++digits) {
        for (const Decimal &d : {Decimal{"0.5", 0.5, 500, 0.005},
                 Decimal{"0.75", 0.75, 750, 0.0075}, Decimal{"0.1", 0.1, 100, 0.001},
                 Decimal{"0.3", 0.3, 300, 0.003}, Decimal{"2.5", 2.5, 2500, 0.025}}) {
            const QByteArray decimal
                = QByteArray(d.lead) + QByteArray(digits + 2 - int(qstrlen(d.lead)), '0');
            cases.push_back({decimal, number(d.value)});
            cases.push_back({"-" + decimal, number(-d.value)});
            cases.push_back({decimal + "e3", number(d.thousandfold)});
            cases.push_back({"-" + decimal + "E-2", number(-d.hundredth)});
        }
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json.toHex(' ').toStdString());
        const auto fromBytes
            = test::attempt<JSONValue>([&] { return json::decodeBytes<JSONValue>(c.json); });
        const auto fromDocument = test::attempt<JSONValue>(
            [&] { return json::decode<JSONValue>(json::parse(c.json)); });
        EXPECT_EQ(byteShown(fromBytes), byteShown(c.value)) << "reply";
        EXPECT_EQ(byteShown(fromDocument), byteShown(c.value)) << "document";
        if (c.value) {
            EXPECT_TRUE(fromBytes && byteIdentical(*fromBytes, *c.value)) << "reply";
            EXPECT_TRUE(fromDocument && byteIdentical(*fromDocument, *c.value)) << "document";
        }
        // Inside a record, in a member it reads and in one it ignores; a number also as a
        // double field, a text as a text field.
        const auto both = [&](const QByteArray &json, auto check) {
            const auto bytes
                = test::attempt<ByteProbe>([&] { return json::decodeBytes<ByteProbe>(json); });
            const auto document = test::attempt<ByteProbe>(
                [&] { return json::decode<ByteProbe>(json::parse(json)); });
            ASSERT_EQ(bytes.has_value(), c.value.has_value()) << json.constData();
            ASSERT_EQ(document.has_value(), c.value.has_value()) << json.constData();
            if (c.value) {
                EXPECT_TRUE(check(*bytes)) << "reply: " << json.constData();
                EXPECT_TRUE(check(*document)) << "document: " << json.constData();
            }
        };
        both(R"({"id":1,"loose":)" + c.json + "}", [&](const ByteProbe &probe) {
            // An optional member that is null is absent.
            return probe.loose ? byteIdentical(*probe.loose, *c.value) : c.value->isNull();
        });
        both(byteWithIgnored(c.json), [](const ByteProbe &probe) { return probe.id == 1; });
        if (c.value && c.value->doubleValue()) {
            both(R"({"id":1,"amount":)" + c.json + "}", [&](const ByteProbe &probe) {
                return byteIdentical(JSONValue::number(*probe.amount), *c.value);
            });
        }
        if (c.value && c.value->asString()) {
            both(R"({"id":1,"name":)" + c.json + "}",
                [&](const ByteProbe &probe) { return probe.name == *c.value->asString(); });
        }
    }
    // Map keys keep the mark too.
    const QByteArray map = R"({"id":1,"map":{"\ufeffk":1,"k":2}})";
    for (const ByteProbe &probe :
        {json::decodeBytes<ByteProbe>(map), json::decode<ByteProbe>(json::parse(map))})
        EXPECT_EQ(probe.map, (QMap<QString, qint64>{{mark + u'k', 1}, {QStringLiteral("k"), 2}}));
}

TEST(ByteReader, InvalidUtf8FailsWhereverItIs)
{
    const QByteArray bad = "\xC3\x28";
    for (const QByteArray &json :
        {R"({"id":1,"name":")" + bad + R"("})", R"({"id":1,")" + bad + R"(":2})",
            R"({"id":1,"x":[")" + bad + R"("]})", R"({"id":1,"exact":")" + bad + R"("})"}) {
        EXPECT_THROW(json::decodeBytes<ByteProbe>(json), json::DecodeError)
            << json.toHex().constData();
        expectBothReaders<ByteProbe>(json, "invalid UTF-8");
    }
}

// Of a key given twice the last one counts, as the document reader has it: a first member that
// fails does not fail the record, a last one does.
TEST(ByteReader, TheLastOfRepeatedKeysCounts)
{
    struct Case {
        const char *json;
        std::optional<qint64> id;
        std::optional<QString> name = std::nullopt;
    };
    const Case cases[] = {
        {R"({"id":1,"id":2})", 2},
        {R"({"id":"x","id":3})", 3},
        {R"({"id":3,"id":"x"})", std::nullopt},
        {R"({"id":3,"id":null})", std::nullopt},
        {R"({"id":1,"name":"a","name":null})", 1},
        {R"({"id":1,"name":null,"name":"b"})", 1, QStringLiteral("b")},
        {R"({"id":1,"name":5,"id":2,"name":"c"})", 2, QStringLiteral("c")},
        {R"({"id":1,"map":{"k":1,"k":"x"}})", std::nullopt},
        {R"({"id":1,"map":{"k":"x","k":1}})", 1},
        {R"({"id":1,"exact":"x","exact":5})", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        if (c.id) {
            const ByteProbe probe = json::decodeBytes<ByteProbe>(c.json);
            EXPECT_EQ(probe.id, *c.id);
            EXPECT_EQ(probe.name, c.name);
        } else {
            EXPECT_THROW(json::decodeBytes<ByteProbe>(c.json), json::DecodeError);
        }
        expectBothReaders<ByteProbe>(c.json, c.json);
    }
    EXPECT_EQ(json::decodeBytes<ByteProbe>(R"({"id":1,"map":{"k":"x","k":1}})").map.value("k"), 1);
    EXPECT_EQ(json::decodeBytes<ByteProbe>(R"({"id":1,"exact":"x","exact":5})").exact, 5);
    const auto loose = json::decodeBytes<ByteProbe>(R"({"id":1,"loose":{"a":1,"a":[2]}})").loose;
    ASSERT_TRUE(loose.has_value());
    EXPECT_EQ((*loose)[QStringLiteral("a")], JSONValue::array({JSONValue::number(2)}));
}

TEST(ByteReader, DeepNestingFailsCleanlyAndAgreesAtTheLimit)
{
    for (int depth = 1018; depth <= 1026; ++depth) {
        expectBothReaders<ByteProbe>(
            byteWithIgnored(byteNested(depth)), "nested in an ignored member");
        expectBothReaders<JSONValue>(byteNested(depth), "nested document");
    }
    // Far past the limit: refused, not a stack overflow, in every place a value can sit.
    const QByteArray deep = byteNested(200'000);
    for (const QByteArray &json : {byteWithIgnored(deep), R"({"id":1,"loose":)" + deep + "}",
             R"({"id":1,"exact":)" + deep + "}", deep})
        EXPECT_THROW(json::decodeBytes<ByteProbe>(json), json::DecodeError);
    EXPECT_THROW(json::decodeBytes<JSONValue>(deep), json::DecodeError);
    EXPECT_EQ(json::decodeBytes<ByteProbe>(byteWithIgnored(byteNested(500))).id, 1);
}

// Whole numbers are read from their text: exactly, and only within int64.
TEST(ByteReader, WholeNumbersAreExactWithinInt64)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    struct Case {
        const char *number;
        std::optional<qint64> id;
    };
    const Case cases[] = {
        {"9223372036854775807", max},
        {"-9223372036854775808", min},
        {"9223372036854775808", std::nullopt},
        // Past int64 or with a fraction or an exponent a number is its double, as the document
        // reader holds it: whole when the double is, within int64. Both readers agree, digit for
        // digit ("40000000000000030.0" is 40000000000000032 to both).
        {"-9223372036854775809", min},
        {"18446744073709551616", std::nullopt},
        {"123456789012345678901234567890", std::nullopt},
        {"1e19", std::nullopt},
        {"-1e19", std::nullopt},
        {"9.223372036854775807e18", std::nullopt},
        {"9223372036854775807.0", std::nullopt},
        {"-9223372036854775808.000", min},
        {"9223372036854775807.5", std::nullopt},
        {"9007199254740993.0", 9007199254740992},
        {"9007199254740991.0", 9007199254740991},
        {"-9007199254740991e0", -9007199254740991},
        {"40000000000000030.0", 40000000000000032},
        {"4e16", 40000000000000000},
        {"7.0000000000000001", 7}, // the double is 7
        {"7.5", std::nullopt},
        {"1.5e1", 15},
        {"1.55e1", std::nullopt},
        {"150e-1", 15},
        {"0e999999", 0},
        {"-0", 0},
        {"-0.0", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        const QByteArray json = QByteArray(R"({"id":)") + c.number + "}";
        if (c.id)
            EXPECT_EQ(json::decodeBytes<ByteProbe>(json).id, *c.id);
        else
            EXPECT_THROW(json::decodeBytes<ByteProbe>(json), json::DecodeError);
        // Inside a list and as an id of either form, the same rule.
        const QByteArray list = QByteArray(R"({"id":1,"list":[)") + c.number + "]}";
        if (c.id)
            EXPECT_EQ(json::decodeBytes<ByteProbe>(list).list, QList<qint64>{*c.id});
        else
            EXPECT_THROW(json::decodeBytes<ByteProbe>(list), json::DecodeError);
        // The document reader (the disk cache's) reads every number the same way.
        if (c.id)
            EXPECT_EQ(json::decode<ByteProbe>(json::parse(json)).id, *c.id);
        else
            EXPECT_THROW(json::decode<ByteProbe>(json::parse(json)), json::DecodeError);
        const QByteArray asId = QByteArray(R"({"id":)") + c.number + "}";
        const auto byteId = [&] { return json::decodeBytes<IdProbe>(asId).id; };
        const auto documentId = [&] { return json::decode<IdProbe>(json::parse(asId)).id; };
        if (c.id) {
            EXPECT_EQ(byteId(), AnyID(*c.id));
            EXPECT_EQ(documentId(), AnyID(*c.id));
        } else {
            EXPECT_THROW(byteId(), json::DecodeError);
            EXPECT_THROW(documentId(), json::DecodeError);
        }
    }
    // A lenient reader gets an integer the document reader would hold exactly, exactly.
    EXPECT_EQ(json::decodeBytes<ByteProbe>(R"({"id":1,"exact":9007199254740993})").exact,
        9007199254740993);
    // Numbers outside a double's range are not JSON to either reader.
    EXPECT_THROW(json::decodeBytes<ByteProbe>(R"({"id":1,"loose":1e400})"), json::DecodeError);
    EXPECT_EQ(json::decodeBytes<ByteProbe>(R"({"id":1,"loose":123456789012345678901234567890})")
                  .loose->doubleValue(),
        1.2345678901234568e29);
}

// A malformed value a forgiving field stands for is absent; a text that is not JSON is never
// forgiven.
TEST(ByteReader, ForgivenValuesStillHaveToBeJson)
{
    const Ticket forgiven
        = json::decodeBytes<Ticket>(R"({"id":1,"customer":{"id":"x","name":"a"},"assignee":2})");
    EXPECT_FALSE(forgiven.customer.has_value());
    EXPECT_EQ(forgiven.assignee->id, 2);
    for (const char *json : {R"({"id":1,"customer":{"id":"x","name":tru}})",
             R"({"id":1,"customer":{"id":"x"},"assignee":[1,]})",
             R"({"id":1,"assignee":{"id":"x","name":[1 2]}})"}) {
        EXPECT_THROW(json::decodeBytes<Ticket>(json), json::DecodeError) << json;
        expectBothReaders<Ticket>(json, json);
    }
}

// The fast reader resolves a text's escapes itself, lone surrogates and NUL among them (pasted
// text and tracking mail carry them by the thousand), to the same units as the document reader:
// such a reply is never handed on to the far slower document reader.
TEST(ByteReader, ReadsEveryEscapeItselfAsTheDocumentReaderDoes)
{
    const QByteArray texts[] = {R"("\ud800")", R"("\udc00x")", R"("\ud800\ud800")",
        R"("\ud83d\ude00")", R"("\uD83D\uDE00x")", R"("a\u0000b\u0000")", R"("\"\\\/\b\f\n\r\t")",
        "\"\\n\xEF\xBB\xBF"
        "a\"",
        "\"caf\xC3\xA9\\u00e9\xE2\x82\xAC\\ud83d\xF0\x9F\x98\x80\\u20AC\"",
        "\""
            + QByteArray(R"(Order\u00004821 \ud83dshipped\udc00 today\u0000\u0000\udc00\ud83d)")
                  .repeated(2'000)
            + "\""};
    for (const QByteArray &text : texts) {
        // What follows it is read on from where it ends.
        const QByteArray wrapped = "[" + text + R"(,"next\n",)" + text + "]";
        QStringList fast;
        const bool read
            = json::detail::readBytes(wrapped, &fast, [](void *context, json::ByteValue &root) {
                  root.forEachElement([context](qsizetype, json::ByteValue &element) {
                      static_cast<QStringList *>(context)->append(element.string());
                  });
              });
        EXPECT_TRUE(read) << text.left(80).constData();
        QStringList document;
        for (const QJsonValue &each : json::parse(wrapped).toArray())
            document.append(each.toString());
        EXPECT_EQ(fast, document) << text.left(80).constData();
    }
}

TEST(ByteReader, ReadsAnyBufferWhetherOrNotItHasRoomToSpare)
{
    const QByteArray text = R"({"id":7,"name":"caf\u00e9","list":[1,2],"loose":{"a":"b"}})";
    const ByteProbe expected = json::decode<ByteProbe>(json::parse(text));

    // No room at all: the bytes of another owner, ending where the text ends.
    std::vector<char> exact(text.cbegin(), text.cend());
    EXPECT_EQ(json::decodeBytes<ByteProbe>(
                  QByteArray::fromRawData(exact.data(), qsizetype(exact.size()))),
        expected);
    // Room to spare, read in place.
    QByteArray roomy;
    roomy.reserve(text.size() + json::readPadding);
    roomy.append(text);
    EXPECT_EQ(json::decodeBytes<ByteProbe>(roomy), expected);
    // Room before the data but not after it.
    QByteArray shifted = "    " + text;
    shifted.squeeze();
    shifted.remove(0, 4);
    EXPECT_EQ(json::decodeBytes<ByteProbe>(shifted), expected);
    // A text cut short at every length fails cleanly.
    for (qsizetype n = 0; n < text.size(); ++n) {
        std::vector<char> cut(text.cbegin(), text.cbegin() + n);
        EXPECT_THROW(json::decodeBytes<ByteProbe>(
                         QByteArray::fromRawData(cut.data(), qsizetype(cut.size()))),
            json::DecodeError)
            << n;
    }
}

} // namespace
} // namespace tolvane
