/*
 * Pins down how text, doubles and JSON values become numbers, with nullopt as the answer for
 * whatever does not fit. The rules build on each other: text has to be a finite number in full, a
 * double is cut toward zero and must lie within qint64, and JSON numbers and strings are held to
 * the same limits. Sums and differences report overflow in the same way.
 */
#include "core/util/checked_number.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace tolvane {
namespace checked_number_test {

// 1e309 is well formed but above the largest double, about 1.8e308, so it is refused and does not
// turn into infinity.
TEST(CheckedNumber, NumericText)
{
    const std::pair<const char *, std::optional<double>> rows[] = {
        {"0", 0.0},
        {"12.5", 12.5},
        {"-3.5", -3.5},
        {"+7", 7.0},
        {"1e3", 1000.0},
        {"2E-1", 0.2},
        {".5", 0.5},
        {"5.", 5.0},
        {"", std::nullopt},
        {" 1", std::nullopt},
        {"\t1", std::nullopt},
        {"1 ", std::nullopt},
        {"1\n", std::nullopt},
        {"5$", std::nullopt},
        {"$5", std::nullopt},
        {"1,5", std::nullopt},
        {"abc", std::nullopt},
        {"nan", std::nullopt},
        {"NaN", std::nullopt},
        {"inf", std::nullopt},
        {"-Infinity", std::nullopt},
        {"1e309", std::nullopt},
    };
    for (const auto &[text, expected] : rows)
        EXPECT_EQ(checked::numberFromText(QString::fromLatin1(text)), expected) << text;
    // The length of 3 is given because the text contains a NUL; without it the string would end
    // after the 1 and pass as a number. The literal is split so that the 2 is not read as part of
    // the octal escape.
    EXPECT_EQ(checked::numberFromText(QString::fromUtf8("1\0"
                                                        "2",
                  3)),
        std::nullopt);
    EXPECT_EQ(checked::numberFromText(QStringLiteral("١٢")), std::nullopt);
}

TEST(CheckedNumber, NumericTextKeepsThePointUnderACommaLocale)
{
    // Copied into a string, because a later setlocale() call may overwrite the text it points to.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale installed";
    EXPECT_EQ(checked::numberFromText(QStringLiteral("12.5")), 12.5);
    EXPECT_EQ(checked::numberFromText(QStringLiteral("12,5")), std::nullopt);
    // The locale belongs to the whole process, so it has to be put back for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(CheckedNumber, IntegersTruncateWithinRange)
{
    // 2^63 itself is one past the largest qint64, while -2^63 is the smallest and still fits.
    // Doubles just below 2^63 are 1024 apart, which gives 9223372036854774784 as the largest that
    // converts.
    const double limit = 9223372036854775808.0; // 2^63
    const std::pair<double, std::optional<qint64>> rows[] = {
        {12.9, 12},
        {-3.5, -3},
        {-0.9, 0},
        {-limit, std::numeric_limits<qint64>::min()},
        {limit, std::nullopt},
        {std::nextafter(limit, 0.0), 9223372036854774784},
        {-std::nextafter(limit, INFINITY), std::nullopt},
        {1e300, std::nullopt},
        {std::nan(""), std::nullopt},
        {INFINITY, std::nullopt},
        {-INFINITY, std::nullopt},
    };
    for (const auto &[value, expected] : rows)
        EXPECT_EQ(checked::integerFrom(value), expected) << value;
}

TEST(CheckedNumber, JsonValues)
{
    EXPECT_EQ(checked::integer(JSONValue::number(17.8)), 17);
    EXPECT_EQ(checked::integer(JSONValue::string("17")), 17);
    EXPECT_EQ(checked::integer(JSONValue::string("-3.5")), -3);
    EXPECT_EQ(checked::integer(JSONValue::string("1e19")), std::nullopt);
    EXPECT_EQ(checked::integer(JSONValue::number(1e19)), std::nullopt);
    EXPECT_EQ(checked::integer(JSONValue::boolean(true)), std::nullopt);
    EXPECT_EQ(checked::integer(JSONValue::null()), std::nullopt);
    EXPECT_EQ(checked::number(JSONValue::string("inf")), std::nullopt);
    EXPECT_EQ(checked::number(JSONValue::array({JSONValue::number(1)})), std::nullopt);
    EXPECT_EQ(checked::number(JSONValue::number(2.25)), 2.25);
}

TEST(CheckedNumber, SumsReportOverflow)
{
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    EXPECT_EQ(checked::add(max - 1, 1), max);
    EXPECT_EQ(checked::add(max, 1), std::nullopt);
    EXPECT_EQ(checked::add(min, -1), std::nullopt);
    // 0 minus the smallest value would be 2^63, one more than the largest.
    EXPECT_EQ(checked::subtract(0, min), std::nullopt);
    EXPECT_EQ(checked::subtract(5, 2), 3);
}

} // namespace checked_number_test
} // namespace tolvane
