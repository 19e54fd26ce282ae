/*
 * Checks how report values become the text a person reads. JSON written in the tests passes
 * through `js` into `FieldBook::parse`, the book settles which unit a field has, and
 * `ReportFormat` writes the value for its locale and time zone. The static helpers of
 * `ReportPresentation` are checked on their own, from plain strings or JSON. Most tests are a
 * table of cases run by one loop, and the expected texts are compared character by character, so a
 * change in locale data shows up here too.
 */
#include "client/json/record.h"
#include "core/reports/presentation.h"
#include "tests/support/print_qt.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace report_format_test {

const QLocale us(QLocale::English, QLocale::UnitedStates);
const QLocale de(QLocale::German, QLocale::Germany);

JSONValue js(const char *text)
{
    return JSONValue::fromJson(json::parse(QByteArray(text)));
}

TEST(ReportUnit, ParsesUnitTextsAndNamesWire)
{
    // Case is ignored, as "PCT" shows, but spaces are not trimmed: " duration" gives no unit.
    // "weekday" is not read as a unit text even though `ReportUnit::Weekday` exists; that unit's
    // wire name is "iso_weekday".
    struct Case {
        std::optional<QString> text;
        std::optional<ReportUnit> unit;
    } cases[] = {
        {u"Duration"_qs, ReportUnit::Seconds},
        {u" duration"_qs, std::nullopt},
        {u"PCT"_qs, ReportUnit::Percent},
        {u"currency"_qs, ReportUnit::Usd},
        {u"timestamp"_qs, ReportUnit::Date},
        {u"integer"_qs, ReportUnit::Count},
        {u"string"_qs, ReportUnit::Text},
        {u"score"_qs, ReportUnit::Score},
        {u"weekday"_qs, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseReportUnit(c.text), c.unit) << c.text.value_or(u"<none>"_qs).toStdString();
    EXPECT_EQ(wireName(ReportUnit::Weekday), u"iso_weekday");
    EXPECT_EQ(wireName(ReportUnit::HourOfDay), u"hour_of_day");
    EXPECT_EQ(wireName(ReportUnit::Country), u"country_code");
}

TEST(FieldBook, ReadsListsAndSeriesObjects)
{
    // A plain list describes fields for whatever series is asked about. Field "a" has a number as
    // its unit, so its "type" is read instead, and "b" is named by "key". The entry without a name
    // and the bare 7 are dropped, while the others keep their order.
    const FieldBook shared = FieldBook::parse(js(R"([
        {"name": "a", "unit": 5, "type": "usd", "meaning": "Money"},
        {"key": "b", "unit": "pct"}, {"unit": "count"}, 7,
        {"name": "hour", "unit": "count"}, {"name": "c"}])"));
    EXPECT_EQ(shared.fieldNames(u"any"_qs), (QStringList{u"a"_qs, u"b"_qs, u"hour"_qs, u"c"_qs}));
    EXPECT_EQ(shared.entry(u"a"_qs), (FieldSpec{u"a"_qs, ReportUnit::Usd, u"Money"_qs}));
    EXPECT_EQ(shared.unit(u"b"_qs), ReportUnit::Percent);
    // Fixed names win over the description; a description without unit leaves it to the name.
    EXPECT_EQ(shared.unit(u"hour"_qs), ReportUnit::HourOfDay);
    // Neither the description nor the name "c" tells a unit, so none is made up.
    EXPECT_EQ(shared.unit(u"c"_qs), std::nullopt);

    // An object holds one list for each series. Asked for "x" without a series, the book answers
    // with the unit from "a", though "b" is written first. The member "n" is no list and leaves no
    // series behind.
    const FieldBook bySeries = FieldBook::parse(js(R"({
        "b": [{"name": "x", "unit": "usd"}], "a": [{"name": "x", "unit": "pct"}], "n": 3})"));
    EXPECT_EQ(bySeries.unit(u"x"_qs), ReportUnit::Percent);
    EXPECT_EQ(bySeries.fieldNames(u"b"_qs), QStringList{u"x"_qs});
    EXPECT_TRUE(bySeries.fieldNames(u"zzz"_qs).isEmpty());
    EXPECT_FALSE(bySeries.bySeries.contains(u"n"_qs));

    // JSON of another kind, or none at all, gives a book equal to a default one instead of
    // failing.
    EXPECT_EQ(FieldBook::parse(js(R"("fields")")), FieldBook());
    EXPECT_EQ(FieldBook::parse(std::nullopt), FieldBook());

    // With an empty book the field name alone decides. "medianHoursToDecision" is in hours but
    // "hoursToDecision" has no unit, so the word inside a name is not enough, and "Country" shows
    // that case counts.
    const FieldBook empty;
    struct Case {
        const char16_t *name;
        std::optional<ReportUnit> unit;
    } names[] = {
        {u"totalPaidUsd", ReportUnit::Usd},
        {u"closingBalance", ReportUnit::Usd},
        {u"medianHoursToDecision", ReportUnit::Hours},
        {u"hoursToDecision", std::nullopt},
        {u"targetSeconds", ReportUnit::Seconds},
        {u"csatPct", ReportUnit::Percent},
        {u"busiestWeekday", ReportUnit::Weekday},
        {u"country", ReportUnit::Country},
        {u"Country", std::nullopt},
    };
    for (const Case &c : names)
        EXPECT_EQ(empty.unit(QString::fromUtf16(c.name)), c.unit);
}

// Each value in two locales, with the field it is shown for.
TEST(ReportFormat, DisplaysValuesInTwoLocales)
{
    // Only these four fields are described; "spentUsd", "csatPct" and others below get their unit
    // from the name, and "tickets" has none, so its numbers are written plainly.
    const FieldBook book = FieldBook::parse(js(R"([
        {"name": "firstReply", "unit": "seconds"}, {"name": "at", "unit": "date"},
        {"name": "kind", "unit": "text"}, {"name": "label", "unit": "text"}])"));
    // The zones differ on purpose: 14:30 UTC in January reads 2:30 PM here and 15:30 in Berlin. A
    // date without a time names the same day in both.
    const ReportFormat en{us, book, QTimeZone::utc()};
    const ReportFormat ge{de, book, QTimeZone("Europe/Berlin")};
    // Durations show at most two units and leave out a zero one: 90061 seconds are 1 day, 1 hour,
    // 1 minute and 1 second, shown as "1d 1h", and 86400 is just "1d". Rounding does not carry
    // into minutes, so 59.6 gives "60s", and a negative duration gives "0s".
    struct Case {
        // JSON text, so a string value carries its own quotes inside the raw literal.
        const char *value;
        const char16_t *field;
        // Non-breaking, narrow and thin spaces are spelled as escapes, since an ordinary space
        // looks alike but fails the comparison. Values outside a unit's range fall back to the
        // plain value: weekday 8, hour 24, country "QQ" and the date "soon".
        const char16_t *english;
        const char16_t *german;
    } cases[] = {
        {"45", u"firstReply", u"45s", u"45 Sek."},
        {"90", u"firstReply", u"1m 30s", u"1 Min., 30 Sek."},
        {"3725", u"firstReply", u"1h 2m", u"1 Std., 2 Min."},
        {"90061", u"firstReply", u"1d 1h", u"1 T, 1 Std."},
        {"86400", u"firstReply", u"1d", u"1 T"},
        {"3600", u"firstReply", u"1h", u"1 Std."},
        {"59.6", u"firstReply", u"60s", u"60 Sek."},
        {"-5", u"firstReply", u"0s", u"0 Sek."},
        {"1.5", u"medianHoursToX", u"1h 30m", u"1 Std., 30 Min."},
        {"1234.5", u"spentUsd", u"$1,234.50", u"1.234,50\u00a0$"},
        {"0", u"spentUsd", u"$0.00", u"0,00\u00a0$"},
        {"45", u"csatPct", u"45%", u"45\u00a0%"},
        {"12.346", u"csatPct", u"12.35%", u"12,35\u00a0%"},
        {"7", u"weekday", u"Sunday", u"Sonntag"},
        {"1.9", u"busiestWeekday", u"Monday", u"Montag"},
        {"8", u"weekday", u"8", u"8"},
        {"9", u"hour", u"9\u2009\u2013\u200910\u202fAM", u"09\u201310 Uhr"},
        {"23", u"hour", u"11\u202fPM\u2009\u2013\u200912\u202fAM",
            u"23 Uhr\u2009\u2013\u200900 Uhr"},
        {"24", u"hour", u"24", u"24"},
        {R"("DE")", u"country", u"Germany", u"Deutschland"},
        {R"("de")", u"country", u"Germany", u"Deutschland"},
        {R"("QQ")", u"country", u"QQ", u"QQ"},
        {R"("2026-01-05T14:30:00Z")", u"at", u"Jan 5, 2:30\u202fPM", u"5. Jan., 15:30"},
        {R"("2026-01-05T14:30:00.250+01:00")", u"at", u"Jan 5, 1:30\u202fPM", u"5. Jan., 14:30"},
        {R"("2026-01-05")", u"at", u"Jan 5", u"5. Jan."},
        {R"("2026-01-05T99")", u"at", u"Jan 5", u"5. Jan."},
        {R"("soon")", u"at", u"soon", u"soon"},
        {R"("yes")", u"label", u"Yes", u"Yes"},
        {R"("other_thing")", u"label", u"other_thing", u"other_thing"},
        {R"("text")", u"firstReply", u"text", u"text"},
        {"1234567", u"tickets", u"1,234,567", u"1.234.567"},
        {"2.5", u"tickets", u"2.50", u"2,50"},
        {"true", u"tickets", u"Yes", u"Yes"},
        {R"(["a", 2, 2.5])", u"tickets", u"a, 2, 2.50", u"a, 2, 2,50"},
        {R"({"a": 1})", u"tickets", u"", u""},
        {"null", u"firstReply", u"-", u"-"},
    };
    for (const Case &c : cases) {
        const QString field = QString::fromUtf16(c.field);
        const JSONValue value = js(c.value);
        EXPECT_EQ(en.display(value, field), QString::fromUtf16(c.english)) << c.value;
        EXPECT_EQ(ge.display(value, field), QString::fromUtf16(c.german)) << c.value;
    }
}

TEST(ReportFormat, LabelsCodedTexts)
{
    // No field is described, so the label depends on the value and the field's name alone.
    const ReportFormat en{us, {}, QTimeZone::utc()};
    // A known value has a fixed label, such as "No reply" for the handler "none". Other values of
    // a coded field are turned into words ("slack_dm" becomes "Slack dm"), while under an unknown
    // field "other_thing" stays as it is.
    struct Case {
        const char16_t *value;
        const char16_t *field;
        const char16_t *label;
    } cases[] = {
        {u"widget", u"channel", u"Website widget"},
        {u"api", u"channel", u"API"},
        {u"slack_dm", u"channel", u"Slack dm"},
        {u"voided", u"outcome", u"Voided"},
        {u"void", u"outcome", u"Voided"},
        {u"refunded", u"destination", u"Refunded"},
        {u"refunded", u"handler", u"Refunded"},
        {u"paid_out", u"destination", u"Paid out"},
        {u"human", u"firstHandler", u"A person"},
        {u"none", u"handler", u"No reply"},
        {u"yes", u"anything", u"Yes"},
        {u"other_thing", u"anything", u"other_thing"},
        {u"", u"channel", u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(en.label(QString::fromUtf16(c.value), QString::fromUtf16(c.field)),
            QString::fromUtf16(c.label));
}

TEST(ReportFormat, PeriodsAndAxisLabels)
{
    const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
    EXPECT_EQ(
        ReportPresentation::periodText(js(R"({"from": "2026-01-01", "to": "2026-01-07"})"), gb),
        u"1\u20137 Jan 2026"_qs);
    EXPECT_EQ(
        ReportPresentation::periodText(js(R"({"from": "2026-01-01", "to": "2026-01-07"})"), de),
        u"1.\u20137. Jan. 2026"_qs);
    // A period that ends before it starts, or whose ends are no dates, is shown with the texts as
    // they came, joined by a hyphen.
    EXPECT_EQ(
        ReportPresentation::periodText(js(R"({"from": "2026-01-08", "to": "2026-01-07"})"), us),
        u"2026-01-08 - 2026-01-07"_qs);
    EXPECT_EQ(ReportPresentation::periodText(js(R"({"from": "last week", "to": "now"})"), us),
        u"last week - now"_qs);
    // Both ends are needed; with one missing there is no text at all.
    EXPECT_EQ(ReportPresentation::periodText(js(R"({"from": "2026-01-01"})"), us), std::nullopt);
    EXPECT_EQ(ReportPresentation::periodText(std::nullopt, us), std::nullopt);

    EXPECT_EQ(ReportPresentation::axisLabel(u"2026-01-05"_qs, gb), u"5 Jan"_qs);
    EXPECT_EQ(ReportPresentation::axisLabel(u"2026-01-05"_qs, us), u"Jan 5"_qs);
    EXPECT_EQ(ReportPresentation::axisLabel(u"Mon"_qs, us), u"Mon"_qs);
    // The text has the shape of a date, but February has no 30th, so it is kept as a plain label.
    EXPECT_EQ(ReportPresentation::axisLabel(u"2026-02-30"_qs, us), u"2026-02-30"_qs);
    // The day is taken as written, without converting the offset: this moment is already January 6
    // in UTC.
    EXPECT_EQ(ReportPresentation::wireDay(u"2026-01-05T23:59:59-08:00"_qs), QDate(2026, 1, 5));
    // Month and day need two digits each.
    EXPECT_EQ(ReportPresentation::wireDay(u"2026-1-05"_qs), std::nullopt);
}

TEST(ReportText, HumanizesReadsNumbersAndFindsDayColumns)
{
    // Words split at capitals and underscores, and only the first starts with a capital. Digits
    // stay with the letter before them, and a name made of underscores alone comes back unchanged.
    struct Words {
        const char16_t *name;
        const char16_t *words;
    } words[] = {
        {u"busiestWeekday", u"Busiest weekday"},
        {u"firstHandler", u"First handler"},
        {u"ai_approved", u"Ai approved"},
        {u"p90Value", u"P90 value"},
        {u"___", u"___"},
        {u"", u""},
    };
    for (const Words &w : words)
        EXPECT_EQ(
            ReportPresentation::humanize(QString::fromUtf16(w.name)), QString::fromUtf16(w.words));

    // Signs around a number are passed over without scaling, so "45%" is 45, not 0.45. What
    // remains must be a number as a whole and finite: "12 apples", "inf" and "1e999", too large
    // for a double, give nothing.
    struct Number {
        const char16_t *text;
        std::optional<double> value;
    } numbers[] = {
        {u"1,234.5", 1234.5},
        {u"$12", 12},
        {u"45%", 45},
        {u" 3 ", 3},
        {u"1e3", 1000},
        {u"", std::nullopt},
        {u"n/a", std::nullopt},
        {u"12 apples", std::nullopt},
        {u"\n5", std::nullopt},
        {u"inf", std::nullopt},
        {u"nan", std::nullopt},
        {u"1e999", std::nullopt},
    };
    for (const Number &n : numbers)
        EXPECT_EQ(ReportPresentation::numericValue(QString::fromUtf16(n.text)), n.value)
            << QString::fromUtf16(n.text).toStdString();

    for (const char16_t *day : {u"date", u"Day", u"week", u"createdDate", u"birthday"})
        EXPECT_TRUE(ReportPresentation::isDayColumn(QString::fromUtf16(day)));
    // "weekday" and "busiestWeekday" end in "day" like "birthday", yet hold a day's number rather
    // than a date, so they must stay out.
    for (const char16_t *other :
        {u"weekly", u"days", u"at", u"hour", u"weekday", u"busiestWeekday"})
        EXPECT_FALSE(ReportPresentation::isDayColumn(QString::fromUtf16(other)));
}

} // namespace report_format_test
} // namespace tolvane
