/*
 * Fixes the behaviour of the loose JSON value type: equality and hashing, reading each kind,
 * refusing bad input, typed access, writing and conversion to records. Most tests build their
 * values through read(), which parses text and wraps the result, so a failure in either step
 * surfaces as a DecodeError. The equality cases run as a parameterised suite, one test for each
 * pair.
 */
#include "client/json/record.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace json_value_test {

JSONValue read(const char *json)
{
    return JSONValue::fromJson(json::parse(QByteArray(json)));
}

struct SameCase {
    const char *left;
    const char *right;
    bool equal;
};

// GoogleTest finds this by argument lookup and uses it to describe the parameter; without it a
// failing case would be shown as raw bytes.
void PrintTo(const SameCase &c, std::ostream *out)
{
    *out << c.left << " vs " << c.right;
}

class JSONValueEquality : public ::testing::TestWithParam<SameCase> { };

TEST_P(JSONValueEquality, EqualValuesHashAlike)
{
    const SameCase c = GetParam();
    const JSONValue a = read(c.left);
    const JSONValue b = read(c.right);
    // Equality is checked in both directions to catch a comparison that depends on which side
    // comes first.
    EXPECT_EQ(a == b, c.equal) << c.left << " vs " << c.right;
    EXPECT_EQ(b == a, c.equal);
    // Hashes are compared only for equal values, because unequal values are allowed to collide.
    if (c.equal) {
        EXPECT_EQ(qHash(a, 42), qHash(b, 42));
    }
}

// Numbers compare by value, so 1, 1.0 and 1e0 match and the sign of zero is ignored, but kinds
// never mix: true is not 1 and "1" is not 1. Key order in objects is irrelevant while order in
// arrays counts. Canonically equivalent texts match both as strings and as keys, which a plain
// QString comparison would not give.
INSTANTIATE_TEST_SUITE_P(Cases, JSONValueEquality,
    ::testing::Values(SameCase{"1", "1.0", true}, SameCase{"1", "1e0", true},
        SameCase{"0", "-0", true}, SameCase{"0.0", "-0.0", true}, SameCase{"true", "1", false},
        SameCase{"\"1\"", "1", false}, SameCase{"\"true\"", "true", false},
        SameCase{R"({"a":1,"b":2})", R"({"b":2,"a":1})", true}, SameCase{"[1,2]", "[2,1]", false},
        SameCase{"[]", "{}", false}, SameCase{"[]", "null", false}, SameCase{"{}", "null", false},
        SameCase{"null", "null", true},
        // precomposed é against e followed by the combining accent
        SameCase{"\"caf\\u00e9\"", "\"cafe\\u0301\"", true},
        SameCase{R"({"caf\u00e9":1})", R"({"cafe\u0301":1})", true},
        SameCase{R"({"a":[1,{"b":null}]})", R"({"a":[1,{"b":null}]})", true},
        SameCase{R"({"a":1})", R"({"a":1,"b":1})", false}));

TEST(JSONValue, ReadsEachCaseInOrder)
{
    EXPECT_EQ(read("null").kind(), JSONValue::Kind::Null);
    EXPECT_EQ(read("true"), JSONValue::boolean(true));
    EXPECT_EQ(read("7.5"), JSONValue::number(7.5));
    EXPECT_EQ(read("\"true\""), JSONValue::string(QStringLiteral("true")));
    EXPECT_EQ(read("[1,\"a\"]"),
        JSONValue::array({JSONValue::number(1), JSONValue::string(QStringLiteral("a"))}));
    EXPECT_EQ(read(R"({"k":false})"),
        JSONValue::object({{QStringLiteral("k"), JSONValue::boolean(false)}}));
}

TEST(JSONValue, RefusesWhatIsNotJSON)
{
    EXPECT_THROW(JSONValue::fromJson(QJsonValue(QJsonValue::Undefined)), json::DecodeError);
    // 1e400 is beyond the range of a double, whose maximum is about 1.8e308, so it is refused
    // instead of becoming infinity.
    EXPECT_THROW(read("1e400"), json::DecodeError);
    EXPECT_THROW(read(""), json::DecodeError);
    EXPECT_THROW(read("{"), json::DecodeError);
    EXPECT_THROW(read("1 2"), json::DecodeError);
}

TEST(JSONValue, AccessorsAnswerOnlyTheirOwnCase)
{
    const JSONValue object = read(R"({"n":null,"s":"3","d":3,"a":[]})");
    // A key holding null yields a null value, while an absent key yields nullopt; callers can tell
    // the two apart.
    EXPECT_EQ(object[QStringLiteral("n")], JSONValue::null());
    EXPECT_EQ(object[QStringLiteral("missing")], std::nullopt);
    EXPECT_EQ(read("{}")[QStringLiteral("n")], std::nullopt);
    // Lookup by key works on objects only, so "0" does not act as an array index.
    EXPECT_EQ(read("[1]")[QStringLiteral("0")], std::nullopt);

    EXPECT_EQ(object[QStringLiteral("s")]->stringValue(), QStringLiteral("3"));
    EXPECT_EQ(object[QStringLiteral("s")]->doubleValue(), std::nullopt);
    EXPECT_EQ(object[QStringLiteral("d")]->doubleValue(), 3.0);
    EXPECT_EQ(object[QStringLiteral("d")]->stringValue(), std::nullopt);
    EXPECT_EQ(object.arrayValue(), std::nullopt);
    EXPECT_TRUE(object[QStringLiteral("a")]->arrayValue().has_value());
    EXPECT_EQ(object.objectValue()->size(), 4);
    EXPECT_EQ(read("true").boolValue(), true);
    EXPECT_EQ(read("1").boolValue(), std::nullopt);
}

TEST(JSONValue, WritingThenReadingGivesAnEqualValue)
{
    // The -0 inside the object may lose its sign when written; the round trip still holds because
    // both zeros compare equal.
    for (const char *text :
        {R"({"a":[1,2.5,"x",true,null],"b":{"c":-0}})", "\"plain\"", "12", "[]", "null"}) {
        const JSONValue value = read(text);
        EXPECT_EQ(read(json::serialize(value.toJson()).constData()), value) << text;
    }
}

TEST(JSONValue, ConvertsIntoARecordType)
{
    const JSONValue list = read("[1,2,3]");
    EXPECT_EQ(list.as<QList<qint64>>(), (QList<qint64>{1, 2, 3}));
    // as() throws when an element does not fit, here because 1.5 is not a whole number.
    EXPECT_THROW(read("[1.5]").as<QList<qint64>>(), json::DecodeError);
}

} // namespace json_value_test
} // namespace tolvane
