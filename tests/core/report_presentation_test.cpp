#include "client/json/record.h"
#include "core/reports/presentation.h"
#include "tests/core/report_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace tolvane {
namespace report_presentation_test {

using P = ReportPresentation;

const QLocale us(QLocale::English, QLocale::UnitedStates);

JSONValue js(const char *text)
{
    return JSONValue::fromJson(json::parse(QByteArray(text)));
}

P::Table twoColumns(QList<QStringList> rows)
{
    return P::Table(u"t"_qs, {u"a"_qs, u"b"_qs}, std::move(rows), std::nullopt);
}

QList<QStringList> numberedRows(int count)
{
    QList<QStringList> rows;
    for (int i = 0; i < count; ++i)
        rows.append({u"row %1"_qs.arg(i), QString::number(i + 1)});
    return rows;
}

TEST(ReportPresentationModel, ChoosesOneVisual)
{
    P withCountries;
    withCountries.countries = P::CountryTotals();
    withCountries.chart = P::Chart{u"c"_qs, {}, {}};
    EXPECT_EQ(withCountries.visual(), P::Visual(P::Map{}));

    P gridAndCountries = withCountries;
    gridAndCountries.heat = P::Grid(7, QList<qint64>(24, 0));
    EXPECT_TRUE(std::holds_alternative<P::Heatmap>(gridAndCountries.visual()));

    P flowAndChart;
    flowAndChart.flowData = P::Flow{};
    flowAndChart.chart = P::Chart{};
    EXPECT_TRUE(std::holds_alternative<P::FlowView>(flowAndChart.visual()));

    P chartAndRing;
    chartAndRing.chart = P::Chart{};
    chartAndRing.tables = {twoColumns(numberedRows(3))};
    EXPECT_EQ(chartAndRing.visual(), P::Visual(P::Line{}));
}

TEST(ReportPresentationModel, TurnsTwoColumnTablesIntoParts)
{
    struct Case {
        const char *name;
        QList<P::Table> tables;
        P::Visual visual;
    } cases[] = {
        {"six rows: ring", {twoColumns(numberedRows(6))}, P::Visual(P::Ring{})},
        {"seven rows: bars", {twoColumns(numberedRows(7))}, P::Visual(P::Bars{})},
        {"one row: nothing", {twoColumns(numberedRows(1))}, P::Visual(P::None{})},
        {"three columns",
            {P::Table(u"t"_qs, {u"a"_qs, u"b"_qs, u"c"_qs},
                {{u"x"_qs, u"1"_qs, u"2"_qs}, {u"y"_qs, u"3"_qs, u"4"_qs}}, std::nullopt)},
            P::Visual(P::None{})},
        {"a text row of three entries",
            {P::Table(u"t"_qs, {u"a"_qs, u"b"_qs},
                {{u"x"_qs, u"1"_qs}, {u"y"_qs, u"2"_qs, u"3"_qs}},
                QList<QList<std::optional<double>>>{{std::nullopt, 1.0}, {std::nullopt, 2.0}})},
            P::Visual(P::None{})},
        {"fewer value rows than rows",
            {P::Table(u"t"_qs, {u"a"_qs, u"b"_qs}, {{u"x"_qs, u"1"_qs}, {u"y"_qs, u"2"_qs}},
                QList<QList<std::optional<double>>>{{std::nullopt, 1.0}})},
            P::Visual(P::None{})},
        {"first two-column table gives nothing, later not tried",
            {twoColumns({{u"x"_qs, u"y"_qs}, {u"z"_qs, u"w"_qs}}), twoColumns(numberedRows(3))},
            P::Visual(P::None{})},
    };
    for (const Case &c : cases) {
        P presentation;
        presentation.tables = c.tables;
        EXPECT_EQ(presentation.visual().index(), c.visual.index()) << c.name;
    }

    P numberFirst;
    numberFirst.tables = {P::Table(u"t"_qs, {u"a"_qs, u"b"_qs}, {}, std::nullopt),
        twoColumns({{u"5"_qs, u"five"_qs}, {u"7"_qs, u"-"_qs}})};
    numberFirst.tables.first().columns.append(u"c"_qs); // three columns: skipped
    EXPECT_EQ(
        numberFirst.parts(), (QList<P::Part>{{u"five"_qs, 5, u"5"_qs}, {u"-"_qs, 7, u"7"_qs}}));

    P bothNumbers;
    bothNumbers.tables = {twoColumns({{u"1"_qs, u"$10"_qs}, {u"2"_qs, u"20%"_qs}})};
    EXPECT_EQ(
        bothNumbers.parts(), (QList<P::Part>{{u"1"_qs, 10, u"$10"_qs}, {u"2"_qs, 20, u"20%"_qs}}));
}

TEST(ReportPresentationModel, EmptinessAndPointValues)
{
    P presentation;
    presentation.chart = P::Chart{};
    presentation.emptyNote = u"note"_qs;
    EXPECT_TRUE(presentation.isEmpty());
    presentation.stats = {P::Stat{u"a"_qs, u"1"_qs, std::nullopt}};
    EXPECT_FALSE(presentation.isEmpty());

    P::Chart::Point point{u"x"_qs, {}};
    point.values.insert(u"a"_qs, 2.5);
    point.values.insert(u"b"_qs, std::nullopt);
    point.values.insert(u"a"_qs, 1.5); // a series set again keeps its newest value once
    EXPECT_EQ(point.values.size(), 2);
    EXPECT_EQ(point.value(u"a"_qs), 1.5);
    EXPECT_EQ(point.value(u"b"_qs), std::nullopt);
    EXPECT_EQ(point.value(u"c"_qs), std::nullopt);
}

// What a chart draws is worked out with it: thousands of days become a few points for each part
// of the axis, the extremes and the last point kept; a chart made by hand works it out alike,
// and two charts compare by what they show.
TEST(ReportPresentationModel, AChartsPlanIsWorkedOutWithIt)
{
    P::Chart chart{u"Tickets"_qs, {u"a"_qs, u"b"_qs}, {}};
    for (int i = 0; i < 5000; ++i) {
        chart.points.append(P::Chart::Point{u"p%1"_qs.arg(i),
            {{u"a"_qs, i % 97 == 0 ? 500.0 : double(i % 13)},
                {u"b"_qs, i >= 4000 && i < 4020 ? std::nullopt : std::optional<double>(-i % 5)}}});
    }
    const ChartPlan plan = chart.planned();
    EXPECT_EQ(plan.categoryCount, 5000);
    EXPECT_EQ(plan.axisLabels,
        (QList<std::pair<QString, int>>{
            {u"p0"_qs, 0}, {u"p2499"_qs, 2499}, {u"p4998"_qs, 4998}, {u"p4999"_qs, 4999}}));
    ASSERT_EQ(plan.series.size(), 2);
    EXPECT_LE(plan.series[0].line.size(), 4 * ChartPlan::columns);
    EXPECT_EQ(plan.series[0].line.first(), QPointF(0, 500));
    // Twenty missing values are passed over: the line runs from the value before them to the
    // value after them.
    const QList<QPointF> &b = plan.series[1].line;
    EXPECT_LE(b.size(), 4 * ChartPlan::columns);
    const auto after
        = std::find_if(b.cbegin(), b.cend(), [](const QPointF &p) { return p.x() >= 4000; });
    ASSERT_TRUE(after != b.cend() && after != b.cbegin());
    EXPECT_EQ(*(after - 1), QPointF(3999, -4));
    EXPECT_EQ(*after, QPointF(4020, 0));
    EXPECT_EQ(b.last(), QPointF(4999, -4));
    EXPECT_EQ(plan.series[1].last, QPointF(4999, -4));
    EXPECT_EQ(plan.largest, 500);
    EXPECT_EQ(plan.smallest, -4);

    P::Chart planned = chart;
    planned.plan = plan;
    EXPECT_EQ(planned, chart);

    const JSONValue result = js(R"({"series":{"daily":[{"date":"2026-01-01","new":3},)"
                                R"({"date":"2026-01-02","new":5}]}})");
    const P shaped = P::make(result, u"volume"_qs, us, QTimeZone::utc());
    ASSERT_TRUE(shaped.chart);
    ASSERT_TRUE(shaped.chart->plan);
    EXPECT_EQ(*shaped.chart->plan, shaped.chart->planned());
}

// Days whose labels repeat (no year) fold back over the axis, so the run cannot be reduced: a
// line then shows its first points up to the limit, and no marker on a value it never reaches.
TEST(ReportPresentationModel, AFoldedLineIsHeldToThePointLimit)
{
    P::Chart chart{u"Tickets"_qs, {u"a"_qs}, {}};
    for (int i = 0; i < 10'000; ++i)
        chart.points.append(P::Chart::Point{u"day %1"_qs.arg(i % 366), {{u"a"_qs, double(i)}}});
    const ChartPlan plan = chart.planned();
    EXPECT_EQ(plan.categoryCount, 366);
    ASSERT_EQ(plan.series.size(), 1);
    EXPECT_EQ(plan.series[0].line.size(), ChartPlan::pointLimit);
    EXPECT_EQ(plan.series[0].line.first(), QPointF(0, 0));
    EXPECT_EQ(plan.largest, ChartPlan::pointLimit - 1); // the range is that of what is drawn
    EXPECT_EQ(plan.series[0].last, std::nullopt);
}

// Stacked bars are held to the bar limit: neighbouring categories fold into one bar, their
// average, and the axis names each bar by its first category. Labels that are no day stay
// categories of their own, 40,000 of them here.
TEST(ReportPresentationModel, StackedBarsFoldToTheBarLimit)
{
    P::Chart chart{u"People"_qs, {u"ai"_qs, u"human"_qs}, {}, P::Chart::Style::StackedBars};
    for (int i = 0; i < 40'000; ++i) {
        chart.points.append(P::Chart::Point{u"w%1"_qs.arg(i + 1),
            {{u"ai"_qs, double(i)}, {u"human"_qs, i % 2 ? std::nullopt : std::optional(-2.0)}}});
    }
    const ChartPlan plan = chart.planned();
    const qsizetype per = (40'000 + ChartPlan::barLimit - 1) / ChartPlan::barLimit;
    EXPECT_EQ(plan.foldedBy, per);
    EXPECT_EQ(plan.categoryCount, (40'000 + per - 1) / per);
    EXPECT_LE(plan.categoryCount, ChartPlan::barLimit);
    ASSERT_EQ(plan.series.size(), 2);
    ASSERT_EQ(plan.series[0].perCategory.size(), plan.categoryCount);
    ASSERT_EQ(plan.series[1].perCategory.size(), plan.categoryCount);
    // The first bar: categories 0 to per - 1; the last: what is left after the full ones.
    EXPECT_EQ(plan.series[0].perCategory.first(), double(per - 1) / 2);
    const qsizetype lastFirst = (plan.categoryCount - 1) * per;
    EXPECT_EQ(plan.series[0].perCategory.last(), double(lastFirst + 39'999) / 2);
    // Missing values are left out of the average, not counted as zero.
    EXPECT_EQ(plan.series[1].perCategory.first(), -2);
    EXPECT_EQ(plan.largest, plan.series[0].perCategory.last());
    EXPECT_EQ(plan.smallest, -2);
    ASSERT_FALSE(plan.axisLabels.isEmpty());
    EXPECT_EQ(plan.axisLabels.first(), (std::pair<QString, int>(u"w1"_qs, 0)));
    EXPECT_EQ(plan.axisLabels.last(),
        (std::pair<QString, int>(u"w%1"_qs.arg(lastFirst + 1), int(plan.categoryCount - 1))));

    // Up to the limit, one bar a category, labels that repeat adding up.
    P::Chart few{u"People"_qs, {u"ai"_qs}, {}, P::Chart::Style::StackedBars};
    for (int i = 0; i < ChartPlan::barLimit; ++i)
        few.points.append(P::Chart::Point{u"w%1"_qs.arg(i), {{u"ai"_qs, 1.0}}});
    few.points.append(P::Chart::Point{u"w0"_qs, {{u"ai"_qs, 2.0}}});
    const ChartPlan unfolded = few.planned();
    EXPECT_EQ(unfolded.foldedBy, 1);
    EXPECT_EQ(unfolded.categoryCount, ChartPlan::barLimit);
    EXPECT_EQ(unfolded.series[0].perCategory.first(), 3);
    EXPECT_EQ(unfolded.largest, 3);
}

// Values near the largest double would overflow the axis worked out around them: the chart
// treats them as missing, as it does values that are no number, and so is a sum of one label's
// values that grows beyond what it holds.
TEST(ReportPresentationModel, ValuesTheAxisCannotHoldAreMissing)
{
    const double inf = std::numeric_limits<double>::infinity();
    const QList<std::pair<const char16_t *, std::optional<double>>> values{{u"a", -1e308},
        {u"b", 1e308}, {u"c", 2.0}, {u"d", 1.7e308}, {u"e", -inf}, {u"f", 3.0}, {u"g", -1.0},
        {u"h", 6e299}, {u"h", 6e299}};
    for (const P::Chart::Style style : {P::Chart::Style::Line, P::Chart::Style::StackedBars}) {
        const bool bars = style == P::Chart::Style::StackedBars;
        SCOPED_TRACE(bars ? "bars" : "line");
        P::Chart chart{u"Extremes"_qs, {u"v"_qs}, {}, style};
        for (const auto &[label, value] : values) {
            chart.points.append(P::Chart::Point{QString::fromUtf16(label), {{u"v"_qs, value}}});
        }
        const ChartPlan plan = chart.planned();
        ASSERT_EQ(plan.series.size(), 1);
        EXPECT_EQ(plan.smallest, -1);
        if (bars) {
            EXPECT_EQ(plan.series[0].perCategory, (QList<double>{0, 0, 2, 0, 0, 3, -1, 0}));
            EXPECT_EQ(plan.largest, 3);
            continue;
        }
        // The line: through the values it holds, each of the last two too.
        EXPECT_EQ(plan.series[0].line,
            (QList<QPointF>{QPointF(2, 2), QPointF(5, 3), QPointF(6, -1), QPointF(7, 6e299),
                QPointF(7, 6e299)}));
        EXPECT_EQ(plan.series[0].last, QPointF(7, 6e299));
        EXPECT_EQ(plan.largest, 6e299);
    }
}

// A daily reply whose "new" and "resolved" are `value(i)` on day i: a JSON text for the day,
// or an empty text for no member at all.
JSONValue dailyReply(int days, const std::function<QByteArray(int)> &value,
    const std::function<QByteArray(int)> &label = {})
{
    QByteArray rows;
    for (int i = 0; i < days; ++i) {
        const QByteArray day
            = label ? label(i) : QDate(2020, 1, 1).addDays(i).toString(Qt::ISODate).toLatin1();
        const QByteArray v = value(i);
        const QByteArray members
            = v.isEmpty() ? QByteArray() : R"(,"new":)" + v + R"(,"resolved":)" + v;
        rows += QByteArray(i ? "," : "") + R"({"date":")" + day + "\"" + members + "}";
    }
    return JSONValue::fromJson(json::parse(R"({"series":{"daily":[)" + rows + "]}}"));
}

// What any chart's plan holds, whatever its values: no more than the plot can show, numbers the
// axis can hold, inside the axis and the extent.
void expectBounded(const ChartPlan &plan, bool bars, const std::string &name)
{
    EXPECT_TRUE(std::isfinite(plan.smallest) && std::isfinite(plan.largest)) << name;
    EXPECT_LE(plan.smallest, 0) << name;
    EXPECT_GE(plan.largest, 0) << name;
    for (const ChartPlan::Series &series : plan.series) {
        if (bars) {
            EXPECT_LE(plan.categoryCount, ChartPlan::barLimit) << name;
            EXPECT_EQ(series.perCategory.size(), plan.categoryCount) << name;
            // A bar's average of values at the limit may round past it by a last digit.
            for (double v : series.perCategory)
                EXPECT_TRUE(std::isfinite(v) && std::abs(v) <= chartValueLimit * (1 + 1e-12))
                    << name;
            continue;
        }
        EXPECT_LE(series.line.size(), ChartPlan::pointLimit) << name;
        for (const QPointF &p : series.line) {
            EXPECT_TRUE(chartHolds(p.y())) << name;
            EXPECT_TRUE(p.x() >= 0 && p.x() < plan.categoryCount) << name;
            EXPECT_TRUE(p.y() >= plan.smallest && p.y() <= plan.largest) << name;
        }
    }
}

// A series' line runs through its values in order, over the labels without one (null, left out,
// or too large to draw): from the value before a gap to the value after it, so a value with gaps
// on both sides is still on the line. A line of no more values than four a part of the axis
// keeps each of them; a longer one is reduced, and still starts and ends at its first and last.
TEST(ReportPresentationModel, ALineRunsThroughEveryValueOverTheMissingOnes)
{
    const auto everyOther = [](const char *missing) {
        return
            [missing](int i) { return i % 2 ? QByteArray(missing) : QByteArray::number(i % 50); };
    };
    struct Case {
        const char *name;
        int days;
        std::function<QByteArray(int)> value;
        bool whole; // every value kept
    };
    const Case cases[] = {
        {"30 labels, every odd one null", 30, everyOther("null"), true},
        {"30 labels, one missing", 30,
            [](int i) { return i == 12 ? QByteArray("null") : QByteArray::number(i); }, true},
        {"1,000 labels, every other one null", 1'000, everyOther("null"), true},
        {"2,000 labels, every other one null", 2'000, everyOther("null"), true},
        {"10,000 labels, every other one null", 10'000, everyOther("null"), false},
        {"10,000 labels, every other one without a value", 10'000, everyOther(""), false},
        {"10,000 labels, every other one past the limit", 10'000, everyOther("1e301"), false},
        {"10,000 labels, two of three past the limit either way", 10'000,
            [](int i) {
                return i % 3 == 0 ? QByteArray::number(i % 7)
                                  : QByteArray(i % 3 == 1 ? "1.7e308" : "-1e301");
            },
            false},
        {"10,000 labels, a month missing every quarter", 10'000,
            [](int i) { return i % 90 < 30 ? QByteArray("null") : QByteArray::number(i % 9); },
            false},
    };
    // Labels of their own, as weeks are: calendar days show without their year and fold over it.
    const auto week = [](int i) { return "w" + QByteArray::number(i + 1); };
    for (const Case &c : cases) {
        const P shaped
            = P::make(dailyReply(c.days, c.value, week), u"volume"_qs, us, QTimeZone::utc());
        ASSERT_TRUE(shaped.chart && shaped.chart->plan) << c.name;
        const ChartPlan &plan = *shaped.chart->plan;
        expectBounded(plan, false, c.name);
        QList<QPointF> held;
        for (int day = 0; day < c.days; ++day) {
            const QByteArray v = c.value(day);
            if (!v.isEmpty() && v != "null" && chartHolds(v.toDouble()))
                held.append(QPointF(day, v.toDouble()));
        }
        const bool lastHeld = held.last().x() == c.days - 1;
        ASSERT_EQ(plan.series.size(), 2) << c.name;
        for (const ChartPlan::Series &series : plan.series) {
            if (c.whole) {
                EXPECT_EQ(series.line, held) << c.name;
            } else {
                EXPECT_LE(series.line.size(), 4 * ChartPlan::columns) << c.name;
                ASSERT_FALSE(series.line.isEmpty()) << c.name;
                EXPECT_EQ(series.line.first(), held.first()) << c.name;
                EXPECT_EQ(series.line.last(), held.last()) << c.name;
                // Only values it holds, in their order.
                qsizetype at = 0;
                for (const QPointF &p : series.line) {
                    while (at < held.size() && held[at] != p)
                        ++at;
                    ASSERT_LT(at, held.size()) << c.name << ": " << p.x();
                }
            }
            EXPECT_EQ(series.last.has_value(), lastHeld) << c.name;
        }
    }

    // Calendar days of many years share a year's labels, so the line folds back over its 366
    // categories and is held to the point limit.
    const P folded
        = P::make(dailyReply(10'000, everyOther("null")), u"volume"_qs, us, QTimeZone::utc());
    ASSERT_TRUE(folded.chart && folded.chart->plan);
    EXPECT_EQ(folded.chart->plan->categoryCount, 366);
    expectBounded(*folded.chart->plan, false, "folded");
}

// A series with a single value has no line: a line through one value has no length, and an area
// under it no width. It draws that value's point when the value is at the last point, else
// nothing. That is what the chart is to draw, not a value lost.
TEST(ReportPresentationModel, ASeriesOfOneValueDrawsAtMostItsLastPoint)
{
    P::Chart chart{u"Tickets"_qs, {u"middle"_qs, u"last"_qs, u"none"_qs}, {}};
    for (int i = 0; i < 30; ++i) {
        chart.points.append(P::Chart::Point{u"d%1"_qs.arg(i),
            {{u"middle"_qs, i == 14 ? std::optional(6.0) : std::nullopt},
                {u"last"_qs, i == 29 ? std::optional(9.0) : std::nullopt}}});
    }
    const ChartPlan plan = chart.planned();
    ASSERT_EQ(plan.series.size(), 3);
    EXPECT_EQ(plan.series[0].line, QList<QPointF>{QPointF(14, 6)});
    EXPECT_EQ(plan.series[0].last, std::nullopt);
    EXPECT_EQ(plan.series[1].line, QList<QPointF>{QPointF(29, 9)});
    EXPECT_EQ(plan.series[1].last, QPointF(29, 9));
    EXPECT_TRUE(plan.series[2].line.isEmpty());
    EXPECT_EQ(plan.series[2].last, std::nullopt);
    // The axis takes in the lone values.
    EXPECT_EQ(plan.largest, 9);
}

// Replies of any mix of values a chart may meet, made from fixed seeds: numbers small and large,
// values past the limit either way, nulls and members left out, on days and on labels that repeat,
// as lines and as stacked bars. Their plans stay within what a plot shows.
TEST(ReportPresentationModel, ChartsOfAnyValuesStayBounded)
{
    const QByteArrayList values{"null", "", "0", "3", "-2", "12.5", "1e300", "-1e300", "1e301",
        "-1e301", "1.7e308", "-1.7e308", "5e-324", "299"};
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        std::mt19937 random(seed);
        const int days = std::array{3, 700, 1'300, 5'000, 12'000, 2'500}[seed - 1];
        // Mostly one kind of value, with runs of others: the shapes a reply takes.
        QList<QByteArray> chosen;
        QByteArray current = values[0];
        for (int i = 0; i < days; ++i) {
            if (random() % 4 == 0)
                current = values[random() % values.size()];
            chosen.append(current);
        }
        const bool repeats = seed % 2 == 0;
        // Labels of their own, or calendar days that come back.
        const auto label = [repeats](int i) {
            return repeats ? QDate(2020, 1, 1).addDays(i % 40).toString(Qt::ISODate).toLatin1()
                           : "w" + QByteArray::number(i);
        };
        for (const char16_t *report : {u"volume", u"ai-vs-human"}) {
            const std::string name
                = "seed " + std::to_string(seed) + ", " + QString::fromUtf16(report).toStdString();
            const P shaped = P::make(dailyReply(
                                         days, [&](int i) { return chosen[i]; }, label),
                QString::fromUtf16(report), us, QTimeZone::utc());
            if (!shaped.chart || !shaped.chart->plan)
                continue;
            expectBounded(
                *shaped.chart->plan, shaped.chart->style == P::Chart::Style::StackedBars, name);
            // A line in rising order is reduced to four points a part.
            if (!repeats && shaped.chart->style == P::Chart::Style::Line) {
                for (const ChartPlan::Series &series : shaped.chart->plan->series)
                    EXPECT_LE(series.line.size(), 4 * ChartPlan::columns) << name;
            }
        }
    }
}

TEST(ReportLabels, LabelsFieldsAndSeries)
{
    struct Case {
        const char16_t *key;
        const char16_t *label;
    } fields[] = {
        {u"firstResponseP50", u"Typical first reply"},
        {u"replyTimeP50", u"Typical reply time"},
        {u"replyTimeP90", u"Slowest reply time"},
        {u"P50", u"Typical "},
        {u"csatPct", u"Satisfaction"},
        {u"openRatePct", u"Open rate"},
        {u"Pct", u"Pct"},
        {u"spentUsd", u"Spent"},
        {u"refundRatePct", u"Refund rate"},
        {u"total", u"Total"},
    };
    for (const Case &c : fields)
        EXPECT_EQ(P::fieldLabel(QString::fromUtf16(c.key), us), QString::fromUtf16(c.label));
    EXPECT_EQ(P::seriesTitle(u"daily"_qs, us), u"By day"_qs);
    EXPECT_EQ(P::seriesTitle(u"byChannel"_qs, us), u"By channel"_qs);
    EXPECT_EQ(
        P::builtInHelp(u"backlog"_qs, us), u"Tickets still open at the end of the period."_qs);
    EXPECT_EQ(P::builtInHelp(u"resolved"_qs, us), std::nullopt);
}

TEST(ReportLabels, HeadlineFiguresFollowTheReportsOrder)
{
    const ReportFormat format{us, {}, QTimeZone::utc()};
    const auto volume = P::headlineFigures(
        *js(R"({"resolved": 4, "new": 9, "newPrev": 9, "backlog": 12, "backlogPrev": 10,
                "hasBoard": true, "note": "text", "gone": null})")
             .objectValue(),
        u"volume"_qs, format);
    QStringList labels;
    for (const auto &figure : volume)
        labels.append(figure.label);
    EXPECT_EQ(labels, (QStringList{u"New"_qs, u"Resolved"_qs, u"Open backlog"_qs, u"Note"_qs}));
    EXPECT_EQ(volume[0].caption, u"unchanged from 9"_qs);
    EXPECT_EQ(volume[0].trend, P::Stat::Trend::Same);
    EXPECT_EQ(volume[2].caption, u"up from 10"_qs);
    EXPECT_EQ(volume[2].trend, P::Stat::Trend::Up);
    EXPECT_FALSE(volume[2].goodWhenUp);
    EXPECT_EQ(volume[2].help, u"Tickets still open at the end of the period."_qs);
    EXPECT_TRUE(volume[1].goodWhenUp);
    EXPECT_EQ(volume[1].caption, std::nullopt);
    EXPECT_EQ(volume[3], (P::Stat{u"Note"_qs, u"text"_qs, std::nullopt}));

    const ReportFormat seconds{us,
        FieldBook::parse(js(R"([{"name": "firstResponseP50", "unit": "seconds"}])")),
        QTimeZone::utc()};
    const auto speed = P::headlineFigures(*js(R"({"withinTargetPct": 80,
        "withinTargetPctPrev": 75, "targetSeconds": 3600, "firstResponseP50": 3900,
        "firstResponseP50Prev": 4000})")
                                               .objectValue(),
        u"response-speed"_qs, seconds);
    ASSERT_EQ(speed.size(), 2);
    EXPECT_EQ(speed[0],
        (P::Stat{u"Typical first reply"_qs, u"1h 5m"_qs, u"down from 1h 6m"_qs,
            P::Stat::Trend::Down, std::nullopt, 3900, u"seconds"_qs, false}));
    EXPECT_EQ(speed[1],
        (P::Stat{u"Answered within target"_qs, u"80%"_qs, u"target 1h"_qs, P::Stat::Trend::Up,
            u"The share of tickets that got a first reply within your target time."_qs, 80,
            u"percent"_qs, true}));

    const ReportFormat described{us,
        FieldBook::parse(js(R"([{"name": "withinTargetPct", "meaning": "Ours."}])")),
        QTimeZone::utc()};
    EXPECT_EQ(
        P::headlineFigure(u"withinTargetPct"_qs,
            *js(R"({"withinTargetPct": 80, "withinTargetPctPrev": null})").objectValue(), described)
            ->help,
        u"Ours."_qs);
    EXPECT_EQ(P::headlineFigure(u"medianHoursToDecision"_qs,
                  *js(R"({"medianHoursToDecision": 2})").objectValue(), format)
                  ->goodWhenUp,
        false);
}

TEST(ReportLabels, OrdersColumnsAndBuildsRowTables)
{
    struct Case {
        const char *rows;
        QStringList fieldNames;
        QStringList keys;
    } cases[] = {
        {R"([{"b": 1, "date": "2026-01-05"}, {"a": 2}])", {}, {u"date"_qs, u"b"_qs, u"a"_qs}},
        {R"([{"y": 1, "x": 2}])", {u"x"_qs, u"y"_qs, u"z"_qs}, {u"x"_qs, u"y"_qs}},
        {R"([{"y": 1, "day": 2, "x": 3}])", {u"x"_qs}, {u"x"_qs, u"day"_qs, u"y"_qs}},
        {R"([3, "a"])", {}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(P::columnKeys(*js(c.rows).arrayValue(), c.fieldNames), c.keys) << c.rows;

    const ReportFormat format{us,
        FieldBook::parse(
            js(R"([{"name": "amount", "meaning": "Paid."}, {"name": "note", "unit": "text"}])")),
        QTimeZone::utc()};
    const P::Table table = P::rowTable(u"Rows"_qs,
        *js(R"([{"teammate": "x", "amount": "1,234", "country": "DE", "note": "12", "weekday": 1},
                 7])")
             .arrayValue(),
        {}, format);
    EXPECT_EQ(table.columns, (QStringList{u"Amount"_qs, u"Country"_qs, u"Note"_qs, u"Day"_qs}));
    EXPECT_EQ(table.rows,
        (QList<QStringList>{{u"1,234"_qs, u"Germany"_qs, u"12"_qs, u"Monday"_qs},
            {u"-"_qs, u"-"_qs, u"-"_qs, u"-"_qs}}));
    EXPECT_EQ(table.values,
        (QList<QList<std::optional<double>>>{{1234.0, std::nullopt, std::nullopt, std::nullopt},
            {std::nullopt, std::nullopt, std::nullopt, std::nullopt}}));
    EXPECT_EQ(table.help,
        (QList<std::optional<QString>>{u"Paid."_qs, std::nullopt, std::nullopt, std::nullopt}));
}

} // namespace report_presentation_test
} // namespace tolvane
