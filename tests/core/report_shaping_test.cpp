/*
 * Turns small JSON report results into presentations and compares the figures, tables, picture,
 * chart and notes with expected values. Most tests pass a JSON text through shape, which parses it
 * and calls ReportPresentation::make with a fixed locale and UTC; the last two build rows in code
 * and call the flow and busiest-times builders directly. A table of cases covers which parts
 * appear together, and the later tests check the numbers inside them. The tests share only
 * constants and helpers without state, so they can run in any order.
 */
#include "client/json/record.h"
#include "core/reports/presentation.h"
#include "tests/core/report_print.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace report_shaping_test {

using P = ReportPresentation;

// Expected texts such as "11 PM" and "Jan 5" depend on this locale, so it is fixed here instead of
// being taken from the machine running the tests.
const QLocale us(QLocale::English, QLocale::UnitedStates);

JSONValue js(const char *text)
{
    return JSONValue::fromJson(json::parse(QByteArray(text)));
}

// Leaving out reportId passes nullopt, which stands for a result without a known report. Cases
// that depend on the report, such as the customer-geo notes, must name it.
P shape(const char *json, std::optional<QString> reportId = std::nullopt)
{
    return P::make(js(json), reportId, us, QTimeZone::utc());
}

// The order matters: a value is cast to a number and compared with the index of the variant that
// visual() returns. Heatmap, for example, must stay at 2 and None at 6, so a change in the
// variant's order needs the same change here.
enum class Pic { Ring, Bars, Heatmap, Map, Flow, Line, None };

QStringList labelsOf(const P &p)
{
    QStringList labels;
    for (const auto &figure : p.stats)
        labels.append(figure.label);
    return labels;
}

QStringList titlesOf(const P &p)
{
    QStringList titles;
    for (const auto &table : p.tables)
        titles.append(table.title);
    return titles;
}

// Small report results and what they show: figures, tables, picture, chart and notes.
TEST(ReportShaping, ShapesSmallResults)
{
    struct Case {
        const char *name;
        // Null means that no id is passed at all, which differs from passing an empty one.
        const char *reportId;
        const char *json;
        // Labels in display order. Headline figures win over loose members: {"new": 3} beside
        // "total": 12 gives only "New". When the headline yields nothing, as with "gone": null,
        // one loose member is expected: "A", although b is written first.
        QStringList figures;
        QStringList tables;
        // Only one picture is expected even when the data would allow several. An hour grid wins
        // over countries, and also over a day series that would otherwise become a line.
        Pic visual;
        // Checked apart from visual, because a grid or a flow must leave the chart itself unset,
        // not merely undrawn.
        bool chart;
        std::optional<QString> emptyNote; // its beginning
        // {} in this and the other optional columns becomes nullopt, so it demands that the value
        // is absent; an empty text would not match.
        std::optional<QString> helpSlug;
        // Headline numbers count as well as series. A targetSeconds of 3600 makes this false
        // although it gives no figure and the daily value is 0. A result with empty series is not
        // all zero either, since it holds no number.
        bool allZero;
        // Compared in full. The note is expected beside a grid or a line chart that comes with a
        // time zone, but not beside a flow or beside tables alone.
        std::optional<QString> timezoneNote;
    } cases[] = {
        {"a top-level list", nullptr, "[1, 2]", {}, {}, Pic::None, false, {}, {}, false, {}},
        {"a top-level text", nullptr, R"("report")", {}, {}, Pic::None, false, {}, {}, false, {}},
        {"busiest hours: grid, table, note", "busiest-hours",
            R"({"timezone": "Europe/Berlin", "result": {
                "headline": {"peakTickets": 5, "busiestHour": 9, "busiestWeekday": 1},
                "series": {"byHour": [{"weekday": 1, "hour": 9, "tickets": 5},
                                      {"weekday": 7, "hour": 23, "tickets": 2}]}}})",
            {u"Busiest day"_qs, u"Busiest hour"_qs, u"Tickets in the busiest hour"_qs},
            {u"Busiest times"_qs}, Pic::Heatmap, false, {}, {}, false,
            u"Times are in Europe/Berlin."_qs},
        {"grid suppresses the chart of a day series", nullptr,
            R"({"series": {"byHour": [{"weekday": 1, "hour": 9, "tickets": 5}],
                "daily": [{"date": "2026-01-05", "new": 1}, {"date": "2026-01-06", "new": 2}]}})",
            {}, {u"Busiest times"_qs, u"By day"_qs}, Pic::Heatmap, false, {}, {}, false, {}},
        {"flow suppresses the chart; flow series keeps its table", nullptr,
            R"({"timezone": "UTC", "series": {
                "daily": [{"date": "2026-01-05", "new": 1}, {"date": "2026-01-06", "new": 2}],
                "flows": [{"channel": "email", "firstHandler": "ai", "outcome": "resolved", "tickets": 3}],
                "more": [{"channel": "widget", "firstHandler": "human", "outcome": "open", "tickets": 1}]}})",
            {}, {u"By day"_qs, u"Ticket paths"_qs, u"More"_qs}, Pic::Flow, false, {}, {}, false,
            {}},
        {"volume: a line chart", "volume",
            R"({"series": {"daily": [{"date": "2026-01-05", "new": 3, "resolved": 1},
                                     {"date": "2026-01-06", "new": 4, "resolved": 2}]}})",
            {}, {u"By day"_qs}, Pic::Line, true, {}, {}, false, {}},
        {"a two-column table: ring", "ai-vs-human",
            R"({"series": {"handledBy": [{"handler": "ai", "tickets": 3},
                {"handler": "human", "tickets": 2}, {"handler": "none", "tickets": 1}]}})",
            {}, {u"Who answered"_qs}, Pic::Ring, false, {}, {}, false, {}},
        {"seven rows: bars", nullptr,
            R"({"series": {"bots": [{"bot": "a", "hits": 1}, {"bot": "b", "hits": 2},
                {"bot": "c", "hits": 3}, {"bot": "d", "hits": 4}, {"bot": "e", "hits": 5},
                {"bot": "f", "hits": 6}, {"bot": "g", "hits": 7}]}})",
            {}, {u"AI engines"_qs}, Pic::Bars, false, {}, {}, false, {}},
        {"countries: the world map", "customer-geo",
            R"({"result": {"headline": {"tickets": 6}, "series": {"byCountry": [
                {"country": "de", "tickets": 3}, {"country": "DE", "tickets": 2},
                {"country": "fr"}, {"country": 5}]}}})",
            {u"Tickets"_qs}, {u"By country"_qs}, Pic::Map, false, {}, {}, false, {}},
        {"customer-geo with empty series", "customer-geo",
            R"({"headline": {"tickets": 12}, "series": {"byCountry": []}})", {u"Tickets"_qs}, {},
            Pic::None, false, u"None of the 12 tickets in this period has a known country."_qs,
            u"76-add-the-tolvane-widget-to-your-website-including-wordpress"_qs, false, {}},
        {"customer-geo without headline", "customer-geo", R"({"series": {"byCountry": []}})", {},
            {}, Pic::None, false, u"None of the 0 tickets"_qs,
            u"76-add-the-tolvane-widget-to-your-website-including-wordpress"_qs, false, {}},
        {"volume with empty series", "volume", R"({"series": {"daily": [], "weekly": []}})", {}, {},
            Pic::None, false, u"Nothing to list in this period. Try a longer range."_qs, {}, false,
            {}},
        {"no series at all", "volume", R"({"total": 12, "generatedAt": "2026-01-05"})",
            {u"Total"_qs}, {}, Pic::None, false, {}, {}, false, {}},
        {"headline figures hide loose members", "volume",
            R"({"headline": {"new": 3}, "total": 12, "topics": [{"term": "a", "count": 2}],
                "labels": ["a", "b"]})",
            {u"New"_qs}, {u"Topics customers ask about"_qs}, Pic::None, false, {}, {}, false, {}},
        {"a headline without figures lets the first loose member in", nullptr,
            R"({"headline": {"gone": null}, "b": 2, "a": 1})", {u"A"_qs}, {}, Pic::None, false, {},
            {}, false, {}},
        {"ai-activity, all zero", "ai-activity",
            R"({"headline": {"aiAnswers": 0}, "series": {"daily": [{"date": "2026-01-05", "aiAnswers": 0},
                {"date": "2026-01-06", "aiAnswers": 0}]}, "timezone": "UTC"})",
            {u"AI answers"_qs}, {u"By day"_qs}, Pic::Line, true,
            u"The AI has not answered a customer on its own"_qs,
            u"23-turn-the-ai-assistant-chatbot-on-or-off"_qs, true, u"Times are in UTC."_qs},
        {"ai-activity with one number", "ai-activity",
            R"({"headline": {"aiAnswers": 1}, "series": {"daily": [{"date": "2026-01-05", "aiAnswers": 0}]}})",
            {u"AI answers"_qs}, {u"By day"_qs}, Pic::None, false, {}, {}, false, {}},
        {"other report, all zero", "volume",
            R"({"series": {"daily": [{"date": "2026-01-05", "new": 0}]}})", {}, {u"By day"_qs},
            Pic::None, false, u"Everything in this period is zero. Try a longer range."_qs, {},
            true, {}},
        {"a target in the headline is a number too", "response-speed",
            R"({"headline": {"targetSeconds": 3600},
                "series": {"daily": [{"date": "2026-01-05", "resolveP50": 0}]}})",
            {}, {u"By day"_qs}, Pic::None, false, {}, {}, false, {}},
        {"grid wins over countries", nullptr,
            R"({"series": {"a": [{"weekday": 2, "hour": 3, "tickets": 1}],
                           "b": [{"country": "SE", "tickets": 1}]}})",
            {}, {u"Busiest times"_qs, u"B"_qs}, Pic::Heatmap, false, {}, {}, false, {}},
        {"a time zone with tables only", nullptr,
            R"({"timezone": "Asia/Tokyo", "series": {"gaps": [{"term": "refund", "count": 2}]}})",
            {}, {u"Questions nobody answered"_qs}, Pic::None, false, {}, {}, false, {}},
    };
    for (const Case &c : cases) {
        // Adds the case name to a failure, since every row fails on the same lines below.
        SCOPED_TRACE(c.name);
        // The conditional keeps a null id away from the QString conversion and turns it into
        // nullopt.
        const P p = shape(
            c.json, c.reportId ? std::optional(QString::fromLatin1(c.reportId)) : std::nullopt);
        EXPECT_EQ(labelsOf(p), c.figures);
        EXPECT_EQ(titlesOf(p), c.tables);
        EXPECT_EQ(p.visual().index(), size_t(c.visual));
        EXPECT_EQ(p.chart.has_value(), c.chart);
        // Presence is compared first, so a note that is missing or unexpected fails here, while
        // the text check below runs only when both exist.
        EXPECT_EQ(p.emptyNote.has_value(), c.emptyNote.has_value());
        // EXPECT does not stop the test, so without this guard a missing note would be
        // dereferenced.
        if (c.emptyNote && p.emptyNote) {
            EXPECT_TRUE(p.emptyNote->startsWith(*c.emptyNote)) << p.emptyNote->toStdString();
        }
        EXPECT_EQ(p.helpSlug, c.helpSlug);
        EXPECT_EQ(p.allZero, c.allZero);
        EXPECT_EQ(p.timezoneNote, c.timezoneNote);
    }
}

TEST(ReportShaping, ReadsResultFieldsAndRangeFromTheirPlaces)
{
    // The outer object and the inner result disagree on range and fields on purpose, so the
    // expected values show which place each is read from.
    const P p = shape(R"({
        "range": {"from": "2026-01-01", "to": "2026-01-07"},
        "fields": [{"name": "spend", "unit": "usd"}],
        "timezone": "Europe/Paris",
        "result": {"range": {"from": "2025-01-01", "to": "2025-01-02"},
                   "fields": [{"name": "spend", "unit": "pct", "meaning": "Share."}],
                   "spend": 12}})");
    // The outer range wins over the 2025 one in the result. Month and year appear once because
    // both ends share them, and the dash stands between thin spaces.
    EXPECT_EQ(p.period, u"Jan 1\u2009\u2013\u20097, 2026"_qs);
    EXPECT_EQ(p.timezone, u"Europe/Paris"_qs);
    ASSERT_EQ(p.stats.size(), 1);
    // The inner fields win here: unit pct makes 12 read "12%", not a sum in dollars, and meaning
    // becomes the help text. The number is not multiplied by 100.
    EXPECT_EQ(
        p.stats[0], (P::Stat{u"Spend"_qs, u"12%"_qs, std::nullopt, std::nullopt, u"Share."_qs}));
    // The zone is known, but a lone figure shows no times, so no note is due.
    EXPECT_EQ(p.timezoneNote, std::nullopt);
}

TEST(ReportShaping, BuildsGridTotalsChartAndFlow)
{
    // Both series have weekday and hour, so each gets a table while there is room for one grid.
    // Weekday 0 and hour 24 lie outside the grid's ranges of 1 to 7 and 0 to 23.
    const P busy = shape(R"({"series": {
        "a": [{"weekday": 7, "hour": 23, "tickets": 2.9}, {"weekday": 1, "hour": 0, "tickets": 4},
              {"weekday": 0, "hour": 5, "tickets": 9}, {"weekday": 1, "hour": 24, "tickets": 9}],
        "b": [{"weekday": 3, "hour": 12, "n": 1, "tickets": 8}]}})");
    ASSERT_TRUE(busy.heat);
    // Weekdays count from 1 and grid rows from 0, so weekday 3 is row 2. The value is 1 from n,
    // not 8 from tickets.
    EXPECT_EQ((*busy.heat)[2][12], 1); // the later series' grid, keyed by its first numeric column
    // Sunday at 23 exists only in series a, so 0 shows that the two grids are not added together.
    EXPECT_EQ((*busy.heat)[6][23], 0);
    EXPECT_EQ(titlesOf(busy), (QStringList{u"Busiest times"_qs, u"Busiest times"_qs}));
    // Rows go by falling count, and the two nines keep their input order. Weekday 0 and hour 24
    // have no name or time span, so they stay as plain numbers instead of losing the row.
    EXPECT_EQ(busy.tables[0].rows,
        (QList<QStringList>{{u"0"_qs, u"5\u2009\u2013\u20096\u202fAM"_qs, u"9"_qs},
            {u"Monday"_qs, u"24"_qs, u"9"_qs},
            {u"Monday"_qs, u"12\u2009\u2013\u20091\u202fAM"_qs, u"4"_qs},
            {u"Sunday"_qs, u"11\u202fPM\u2009\u2013\u200912\u202fAM"_qs, u"2.90"_qs}}));
    EXPECT_EQ(busy.tables[0].columns, (QStringList{u"Day"_qs, u"Hour"_qs, u"Tickets"_qs}));
    // values runs parallel to rows and holds a number only for the count column; the day and hour
    // cells are empty.
    EXPECT_EQ(
        busy.tables[0].values[0], (QList<std::optional<double>>{std::nullopt, std::nullopt, 9.0}));

    const P grid = shape(R"({"series": {"a": [{"weekday": 7, "hour": 23, "tickets": 2.9},
        {"weekday": 1, "hour": 0, "tickets": 4}, {"weekday": 1, "hour": 0, "tickets": 1}]}})");
    // The grid cuts 2.9 down to 2 instead of rounding to 3, while the table above shows 2.90.
    EXPECT_EQ((*grid.heat)[6][23], 2);
    EXPECT_EQ((*grid.heat)[0][0], 1); // a later row replaces an earlier one

    // Both columns are in seconds, and the second day has no first reply time, which tests the
    // unit scaling and a gap together.
    const P speed
        = shape(R"({"fields": [{"name": "date"}, {"name": "firstResponseP50", "unit": "seconds"},
        {"name": "resolveP50", "unit": "seconds"}], "series": {"daily": [
        {"date": "2026-01-05", "firstResponseP50": 5400, "resolveP50": 7200},
        {"date": "2026-01-06", "firstResponseP50": null, "resolveP50": 3600}]}})",
            u"response-speed"_qs);
    ASSERT_TRUE(speed.chart);
    EXPECT_EQ(speed.chart->seriesNames,
        (QStringList{u"Typical first reply"_qs, u"Typical time to resolve"_qs}));
    EXPECT_EQ(speed.chart->unitLabel, u"hours"_qs);
    EXPECT_EQ(speed.chart->points[0].label, u"Jan 5"_qs);
    // 5400 seconds divided by 3600 gives 1.5, matching the hours label. Points are looked up by
    // the series' display name, not by its JSON name.
    EXPECT_EQ(speed.chart->points[0].value(u"Typical first reply"_qs), 1.5);
    // A null stays a gap; turning it into 0 would draw an instant reply.
    EXPECT_EQ(speed.chart->points[1].value(u"Typical first reply"_qs), std::nullopt);
    EXPECT_EQ(speed.chart->style, P::Chart::Style::Line);

    const P mixed = shape(R"({"series": {"daily": [
        {"date": "2026-01-05", "tickets": 1, "closingBalance": 5, "odd": 1, "a": 1, "b": 1, "c": 1, "d": 1},
        {"date": "2026-01-06", "tickets": 2, "closingBalance": 6, "odd": "x", "a": 1, "b": 1, "c": 1, "d": 1}]}})",
        u"ai-vs-human"_qs);
    ASSERT_TRUE(mixed.chart);
    // odd drops out, having text in its second row. tickets and closingBalance are left out too,
    // although both are numeric throughout, and a to d remain.
    EXPECT_EQ(mixed.chart->seriesNames, (QStringList{u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs}));
    EXPECT_EQ(mixed.chart->style, P::Chart::Style::StackedBars);
    EXPECT_EQ(mixed.chart->unitLabel, std::nullopt);

    // A single day makes no chart, while the same shape with two days does in the cases above.
    EXPECT_FALSE(shape(R"({"series": {"daily": [{"date": "2026-01-05", "n": 1}]}})").chart);
    // Two rows are not enough by themselves: weekday names do not serve as dates.
    EXPECT_FALSE(
        shape(R"({"series": {"w": [{"weekday": "Mon", "n": 1}, {"weekday": "Tue", "n": 2}]}})")
            .chart);

    const P geo = shape(R"({"series": {"byCountry": [{"country": "de", "tickets": 3},
        {"country": "DE", "tickets": 2}, {"country": "fr"}, {"country": null, "tickets": 4}]}})");
    // Codes are folded to upper case before adding, so de 3 and DE 2 make 5. A row without a count
    // adds 1, as fr does, and the row with a null country is dropped.
    EXPECT_EQ(geo.countries, (P::CountryTotals{{u"DE"_qs, 5}, {u"FR"_qs, 1}}));

    const P paths = shape(R"({"series": {"flows": [
        {"channel": "widget", "firstHandler": "ai", "outcome": "resolved", "tickets": 3},
        {"channel": "api", "firstHandler": "ai", "outcome": "expert", "tickets": 2},
        {"channel": "widget", "firstHandler": "human", "outcome": "resolved", "tickets": 1},
        {"channel": "email", "firstHandler": "none", "outcome": "open", "tickets": 0}]}})");
    ASSERT_TRUE(paths.flowData);
    // Names are listed in order of first appearance. The email row has 0 tickets and still adds a
    // name to each column, though it adds no link below.
    EXPECT_EQ(paths.flowData->columns,
        (QList<QStringList>{{u"Website widget"_qs, u"API"_qs, u"Email"_qs},
            {u"AI"_qs, u"A person"_qs, u"No reply"_qs},
            {u"Resolved"_qs, u"Sent to an expert"_qs, u"Still open"_qs}}));
    using L = P::Flow::Link;
    // Each link is from, to and count, as indexes into neighbouring columns: {1, 0, 2} is API to
    // AI with 2. Links are ordered by index, so widget to A person comes before it although its
    // row came later.
    EXPECT_EQ(paths.flowData->firstLinks, (QList<L>{{0, 0, 3}, {0, 1, 1}, {1, 0, 2}}));
    // The second set joins handler to outcome: AI has 3 resolved and 2 sent to an expert, A person
    // 1 resolved.
    EXPECT_EQ(paths.flowData->secondLinks, (QList<L>{{0, 0, 3}, {0, 1, 2}, {1, 0, 1}}));

    // With nothing but zero counts there is no link to draw, so there is no flow at all.
    EXPECT_FALSE(shape(R"({"series": {"flows": [
        {"channel": "a", "firstHandler": "ai", "outcome": "open", "tickets": 0}]}})")
                     .flowData);
    // Without an outcome the path lacks its last column, even though the count is 4.
    EXPECT_FALSE(shape(R"({"series": {"flows": [
        {"channel": "a", "firstHandler": "ai", "tickets": 4}]}})")
                     .flowData);
}

TEST(ReportShaping, OrdersFlowLinksByTheirIndexText)
{
    JSONValue::Array rows;
    // Eleven channels give indexes 0 to 10, the smallest set in which text order and number order
    // differ.
    for (int c = 0; c < 11; ++c) {
        rows.append(JSONValue::object({{u"channel"_qs, JSONValue::string(u"c%1"_qs.arg(c))},
            {u"firstHandler"_qs, JSONValue::string(u"ai"_qs)},
            {u"outcome"_qs, JSONValue::string(u"open"_qs)}, {u"n"_qs, JSONValue::number(1)}}));
    }
    const auto flow = P::flow(rows, ReportFormat{us, {}, QTimeZone::utc()});
    ASSERT_TRUE(flow);
    QList<qint64> from;
    for (const auto &link : flow->firstLinks)
        from.append(link.from);
    // As text, "10" sorts between "1" and "2". Sorting by number would change this sequence and
    // fail here.
    EXPECT_EQ(from, (QList<qint64>{0, 1, 10, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(ReportShaping, BusiestTimesTableKeepsTheTenBusiest)
{
    JSONValue::Array rows;
    // Counts run 0 to 11 over and over, so each of 7 to 11 occurs exactly twice in 30 rows, and
    // the best ten end cleanly after the second 7.
    for (int i = 0; i < 30; ++i) {
        rows.append(JSONValue::object({{u"weekday"_qs, JSONValue::number(1 + i % 7)},
            {u"hour"_qs, JSONValue::number(i % 24)}, {u"tickets"_qs, JSONValue::number(i % 12)}}));
    }
    const auto table
        = P::busiestTimesTable(rows, u"tickets"_qs, ReportFormat{us, {}, QTimeZone::utc()});
    ASSERT_EQ(table.rows.size(), 10);
    QList<double> counts;
    // The third cell is dereferenced unchecked, which relies on the count column always holding a
    // number here.
    for (const auto &row : table.values)
        counts.append(*row[2]);
    EXPECT_EQ(counts, (QList<double>{11, 11, 10, 10, 9, 9, 8, 8, 7, 7}));
    // Rows 11 and 23 both count 11. The earlier one must come first, and its hour 11 tells it from
    // hour 23, which would read 11 PM.
    EXPECT_EQ(
        table.rows[0][1], u"11\u202fAM\u2009\u2013\u200912\u202fPM"_qs); // row 11 before row 23
}

} // namespace report_shaping_test
} // namespace tolvane
