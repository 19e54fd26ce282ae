// The figure cards' geometry and texts, computed without painting.

#include "app/design/figures/chart_layout.h"
#include "app/design/figures/heatmap_layout.h"
#include "app/design/figures/ring_bar_layout.h"
#include "app/design/figures/sankey_layout.h"
#include "app/design/figures/stat_grid_layout.h"
#include "app/design/figures/world_map_layout.h"

#include <QtGui/QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace tolvane;

namespace {

// Feeds plain numbers, lists and locales to the figure layout functions and compares the
// rectangles, fractions and texts they return with values worked out by hand, so no widget or
// painter is needed. Most tests walk a local table of cases and stream the case's name or input
// into the failure message, so a failing row can be told from its neighbours. The two constants
// here serve as the bad input across the tables, where they are expected to give a dash, a zero
// share or a default range. Sizes are often asserted before elements are indexed, because a wrong
// count would otherwise read past the end of a list.
constexpr double layoutNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double layoutInf = std::numeric_limits<double>::infinity();

// ASSERT_EQ leaves just this helper, not the test that called it, so after a wrong count the
// remaining cases still run. It also requires the helper to return void.
void expectArcs(const QList<RingArc> &actual, const QList<RingArc> &expected, const char *name)
{
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (qsizetype i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].start, expected[i].start, 1e-9) << name << " arc " << i;
        EXPECT_NEAR(actual[i].end, expected[i].end, 1e-9) << name << " arc " << i;
    }
}

} // namespace

// An arc's share is its value over the sum, with the sum counted as at least 1, and 0.008 is cut
// from its end as the gap. For {3, 1} the first arc runs to 0.75 - 0.008 = 0.742 and the second
// from 0.75 to 0.992; {0.2, 0.3} is divided by 1, not 0.5, so the ring stops short.
TEST(RingLayout, ArcsAndGaps)
{
    struct Case {
        const char *name;
        QList<double> values;
        QList<RingArc> arcs;
    };
    // The gap depends on the number of segments, not on how many are visible: {NaN, 1} still ends
    // at 0.992, while a lone segment reaches 1. A zero segment ends where it starts, since
    // subtracting the gap there would put its end before its start.
    const Case cases[] = {
        {"one segment fills the circle without a gap", {5}, {{0, 1}}},
        {"two segments, each followed by a gap", {3, 1}, {{0, 0.742}, {0.75, 0.992}}},
        {"a sum below one leaves the ring open", {0.2, 0.3}, {{0, 0.192}, {0.2, 0.492}}},
        {"a zero segment draws nothing", {4, 0, 4}, {{0, 0.492}, {0.5, 0.5}, {0.5, 0.992}}},
        {"no segments", {}, {}},
        {"a segment that is no number takes no share", {layoutNaN, 1}, {{0, 0}, {0, 0.992}}},
        {"an infinite segment takes no share", {layoutInf, 3, 1},
            {{0, 0}, {0, 0.742}, {0.75, 0.992}}},
    };
    for (const Case &c : cases)
        expectArcs(ringArcs(c.values), c.arcs, c.name);

    // The zero segment keeps its entry in the list, so arc indexes still match the value indexes;
    // drawn() is what tells the caller to leave it out.
    EXPECT_FALSE(ringArcs({4, 0, 4})[1].drawn());
    EXPECT_TRUE(ringArcs({5})[0].drawn());
    // Values whose sum overflows still give arcs inside the circle.
    for (const RingArc &arc : ringArcs({1e308, 1e308, 1e308})) {
        EXPECT_GE(arc.start, 0);
        EXPECT_LE(arc.end, 1);
        EXPECT_LE(arc.start, arc.end);
    }
}

// Without a display text the value is cut toward zero, so 12.9 gives 12 and -3.7 gives -3. A given
// display text wins even when the value is no number.
TEST(RingLayout, LegendAmounts)
{
    struct Case {
        double value;
        std::optional<QString> display;
        QString text;
    };
    // 9.2e18 still fits a signed 64-bit integer, whose limit is about 9.22e18, and 1e19 does not.
    // Converting a double outside that range to an integer is undefined in C++, so such values
    // must become a dash before any cast.
    const Case cases[] = {
        {12.9, std::nullopt, "12"},
        {-3.7, std::nullopt, "-3"},
        {0, std::nullopt, "0"},
        {9.2e18, std::nullopt, "9200000000000000000"},
        {1e19, std::nullopt, "—"},
        {-1e19, std::nullopt, "—"},
        {layoutNaN, std::nullopt, "—"},
        {layoutInf, std::nullopt, "—"},
        {layoutNaN, QStringLiteral("n/a"), "n/a"},
        {5, QStringLiteral("5 tickets"), "5 tickets"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ringAmountText(c.value, c.display), c.text) << c.value;
}

// The fraction is held to 0..1 and the width to at least 0 before they are multiplied. NaN needs
// care of its own, because every ordering comparison with it is false and std::clamp would hand it
// back unchanged; here it must give an empty bar.
TEST(BarLayout, FractionsAreHeldToTheTrack)
{
    struct Case {
        double fraction;
        double width;
        double fill;
    };
    const Case cases[] = {
        {0, 200, 0},
        {1, 200, 200},
        {0.25, 200, 50},
        {1.5, 200, 200},
        {-0.2, 200, 0},
        {layoutNaN, 200, 0},
        {layoutInf, 200, 200},
        {-layoutInf, 200, 0},
        {0.5, 0, 0},
        {0.5, -10, 0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(barFillWidth(c.fraction, c.width), c.fill)
            << c.fraction << " of " << c.width;
}

// The shade is 0.12 + 0.8 * value / peak, held to 0..1. For 5 of 10 that is 0.12 + 0.4 = 0.52, and
// for -5 of 10 it is -0.28, held to 0. A value of zero has no opacity at all, which differs from
// an opacity of 0.
TEST(HeatmapLayout, OpacitiesAndPeak)
{
    struct Case {
        qint64 value;
        qint64 peak;
        std::optional<double> opacity;
    };
    // In the last row the peak of 0 is raised to 1, so 0.12 + 0.8 * 3 = 2.52 is held to 1.
    const Case cases[] = {
        {0, 1, std::nullopt}, {0, 10, std::nullopt}, {1, 1, 0.92}, {1, 10, 0.2}, {10, 10, 0.92},
        {5, 10, 0.52}, {1, 1000, 0.1208}, {-5, 10, 0.0}, // below zero stays a drawable shade
        {3, 0, 1.0}, // a peak under one counts as one; the shade is held to opaque
    };
    for (const Case &c : cases) {
        const auto opacity = heatOpacity(c.value, c.peak);
        // This ends the whole test on a mismatch, so the expected optional below is dereferenced
        // just when both sides hold a value.
        ASSERT_EQ(opacity.has_value(), c.opacity.has_value()) << c.value;
        if (opacity) {
            EXPECT_NEAR(*opacity, *c.opacity, 1e-9) << c.value << " of " << c.peak;
        }
    }

    // A map of zeros reports a peak of 1, not 0, so the peak can be used as a divisor without a
    // check.
    const HeatValues zeros(7, QList<qint64>(24, 0));
    EXPECT_EQ(heatPeak(zeros), 1);
    EXPECT_EQ(heatPeak({}), 1);
    HeatValues single = zeros;
    single[3][15] = 7;
    EXPECT_EQ(heatPeak(single), 7);
    // The single busy cell equals the peak, so it gets the strongest regular shade, 0.12 + 0.8 =
    // 0.92.
    EXPECT_NEAR(*heatOpacity(heatValue(single, 3, 15), heatPeak(single)), 0.92, 1e-9);
}

TEST(HeatmapLayout, MissingCellsCountAsZero)
{
    // Three rows, the second of them short; cells beyond the week are not part of the map.
    const HeatValues ragged = {QList<qint64>(24, 2), {1, 9}, QList<qint64>(30, 4)};
    // Row 1 holds two cells, so column 1 is its last real one. The lookups below step outside in
    // turn: past the short row, past the last row, before the first row and past the 24th hour;
    // each must read as 0 rather than index the list.
    EXPECT_EQ(heatValue(ragged, 1, 1), 9);
    EXPECT_EQ(heatValue(ragged, 1, 2), 0);
    EXPECT_EQ(heatValue(ragged, 5, 0), 0);
    EXPECT_EQ(heatValue(ragged, -1, 0), 0);
    EXPECT_EQ(heatValue(ragged, 0, 24), 0);
    // The 9 sits in the short row, so the peak search has to take in rows of fewer than 24 cells.
    EXPECT_EQ(heatPeak(ragged), 9);
    // Row 7 is an eighth day and the value appended to row 0 lands at hour 24. Both lie outside
    // the 7 by 24 map, so neither 50 nor 60 may raise the peak; otherwise the visible cells would
    // be shaded against a value nobody can see.
    HeatValues outside(8, QList<qint64>(24, 0));
    outside[7][0] = 50;
    outside[0].append(60);
    EXPECT_EQ(heatPeak(outside), 1);

    // Fewer labels than rows is accepted, and a row without a label gets an empty text. QString's
    // comparison treats null and empty as equal, so either satisfies these checks.
    const QStringList threeDays = {"Mon", "Tue", "Wed"};
    EXPECT_EQ(heatmapDayLabel(threeDays, 2), "Wed");
    EXPECT_EQ(heatmapDayLabel(threeDays, 3), QString());
    EXPECT_EQ(heatmapDayLabel({}, 0), QString());
}

TEST(HeatmapLayout, Labels)
{
    // Hours that are not a multiple of three keep an empty label instead of being left out, so a
    // label can still be looked up by its column.
    for (int hour = 0; hour < 24; ++hour)
        EXPECT_EQ(heatmapHourLabel(hour), hour % 3 == 0 ? QString::number(hour) : QString())
            << hour;

    // The list starts on Monday even for the United States, where the locale's own week starts on
    // Sunday, so row 0 means the same day in every language tested here.
    EXPECT_EQ(heatmapWeekdaySymbols(QLocale(QLocale::English, QLocale::UnitedStates)),
        QStringList({"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}));
    // The trailing dots come from Qt's locale data, so these two texts can change with the Qt
    // version while the layout code stays the same.
    const QStringList german = heatmapWeekdaySymbols(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_EQ(german.size(), 7);
    EXPECT_EQ(german.first(), "Mo.");
    EXPECT_EQ(german.last(), "So.");

    struct Case {
        QLocale locale;
        int hour;
        QString name;
    };
    // Locales with a 12-hour clock show the day-period marker and turn hour 0 into 12; Korean puts
    // the marker first. Locales with a 24-hour clock show the bare number, without a leading zero
    // for 9.
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), 15, "3 PM"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 0, "12 AM"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 9, "9 AM"},
        {QLocale(QLocale::German, QLocale::Germany), 15, "15"},
        {QLocale(QLocale::German, QLocale::Germany), 9, "9"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), 15, "15"},
        {QLocale(QLocale::Korean, QLocale::SouthKorea), 15, QString::fromUtf8("오후 3")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(heatmapHourName(c.locale, c.hour), c.name) << c.locale.name().toStdString();

    EXPECT_EQ(heatmapCellTip("Mon", "3 PM", 4), QString::fromUtf8("Mon 3 PM · 4"));
}

TEST(HeatmapLayout, Geometry)
{
    // 34 for the labels, then 24 columns of 10 with 3 before each.
    const HeatmapGeometry g = heatmapGeometry(34 + 24 * 13, 34, 14, 15);
    // The side is the width left after the labels, split over 24 columns, less the gap: (346 - 34)
    // / 24 - 3 = 10. The row height stays at the 15 passed in because the squares are smaller than
    // that.
    EXPECT_DOUBLE_EQ(g.side, 10);
    EXPECT_DOUBLE_EQ(g.rowHeight, 15);
    // The top is the 14 of header, the gap of 3 and half of the 5 by which the row is taller than
    // its square. Rows therefore repeat every 15 + 3 = 18, columns every 10 + 3 = 13.
    EXPECT_EQ(g.square(0, 0), QRectF(37, 14 + 3 + 2.5, 10, 10));
    EXPECT_EQ(g.square(6, 23), QRectF(37 + 23 * 13, 14 + 3 + 6 * 18 + 2.5, 10, 10));
    EXPECT_EQ(g.headerCell(3).left(), 37 + 3 * 13);
    EXPECT_DOUBLE_EQ(g.height(), 14 + 7 * 18);
    // Column 0 covers x from 37 to 47, so 40 hits it. The misses below are 10, which lies among
    // the day labels, and 48, which falls between the first two columns; neither may be rounded to
    // a nearby cell.
    EXPECT_EQ(g.cellAt(40, 22), (std::pair{0, 0}));
    EXPECT_EQ(g.cellAt(37 + 23 * 13 + 5, 14 + 3 + 6 * 18 + 7), (std::pair{6, 23}));
    EXPECT_EQ(g.cellAt(10, 22), std::nullopt);
    EXPECT_EQ(g.cellAt(48, 22), std::nullopt); // in the gap

    // Wide squares set the row height; too narrow a width leaves squares of no size.
    EXPECT_DOUBLE_EQ(heatmapGeometry(34 + 24 * 23, 34, 14, 15).rowHeight, 20);
    // (50 - 34) / 24 - 3 is negative, so it is held to 0 and no rectangle gets a negative size.
    EXPECT_DOUBLE_EQ(heatmapGeometry(50, 34, 14, 15).side, 0);
}

namespace {

// Builds a flow from the number of nodes per column. Node names restart at n0 in each column, so
// links have to identify a node by column and index, not by name.
SankeyFlow sankeyFlow(const QList<int> &columnSizes, const QList<SankeyFlow::Link> &links)
{
    SankeyFlow flow;
    for (int size : columnSizes) {
        QList<SankeyFlow::Node> column;
        for (int n = 0; n < size; ++n)
            column.append({QStringLiteral("n%1").arg(n), TL::accent});
        flow.columns.append(column);
    }
    flow.links = links;
    return flow;
}

// Takes the source column and node, then the target column and node. Nothing is checked here,
// which lets the degenerate cases pass -1 or a node that does not exist.
SankeyFlow::Link sankeyLink(int fc, int fn, int tc, int tn, double value)
{
    return SankeyFlow::Link{{fc, fn}, {tc, tn}, value};
}

} // namespace

TEST(SankeyLayout, ColumnsAndNodeHeights)
{
    const SankeyFlow flow = sankeyFlow({2, 2, 2},
        {sankeyLink(0, 0, 1, 0, 30), sankeyLink(0, 1, 1, 1, 10), sankeyLink(1, 0, 2, 0, 30),
            sankeyLink(1, 1, 2, 1, 10)});
    const SankeyLayout layout = sankeyLayout(flow, QSizeF(408, 262));
    // The first column holds two nodes and one gap of 10, so 262 - 10 = 252 is shared by a total
    // of 40: 252 / 40 = 6.3 per unit. A node of 30 is then 189 high, the next starts at 199, and
    // its 63 ends exactly at 262.
    EXPECT_NEAR(layout.scale, 6.3, 1e-9);
    ASSERT_EQ(layout.columns.size(), 3);
    // Three places are spread so that the last 8-wide node ends at the right edge: (408 - 8) / 2 =
    // 200 from one to the next.
    const double xs[] = {0, 200, 400};
    for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(layout.columns[c].size(), 2);
        EXPECT_DOUBLE_EQ(layout.columns[c][0].rect.x(), xs[c]) << c;
        EXPECT_DOUBLE_EQ(layout.columns[c][0].rect.width(), 8);
        EXPECT_NEAR(layout.columns[c][0].rect.height(), 189, 1e-9) << c;
        EXPECT_NEAR(layout.columns[c][1].rect.top(), 199, 1e-9) << c;
        EXPECT_NEAR(layout.columns[c][1].rect.height(), 63, 1e-9) << c;
    }
    // Labels of the last column end left of their nodes, the others start right of theirs.
    EXPECT_FALSE(layout.columns[0][0].labelOnLeft);
    // The anchor stands 6 from the node's edge: 8 + 6 = 14 on the right here, and 400 - 6 = 394 on
    // the left for the last column.
    EXPECT_DOUBLE_EQ(layout.columns[0][0].labelAnchor.x(), 14);
    EXPECT_FALSE(layout.columns[1][0].labelOnLeft);
    EXPECT_DOUBLE_EQ(layout.columns[1][0].labelAnchor.x(), 214);
    EXPECT_TRUE(layout.columns[2][0].labelOnLeft);
    EXPECT_DOUBLE_EQ(layout.columns[2][0].labelAnchor.x(), 394);

    // A two-stage flow keeps the first two places and labels on the right.
    const SankeyLayout two
        = sankeyLayout(sankeyFlow({1, 1}, {sankeyLink(0, 0, 1, 0, 5)}), {408, 262});
    // The second column stands at 200 rather than at the far edge, which leaves room for its label
    // on the right.
    EXPECT_DOUBLE_EQ(two.columns[1][0].rect.x(), 200);
    EXPECT_FALSE(two.columns[1][0].labelOnLeft);
}

TEST(SankeyLayout, TotalsAndBands)
{
    // The middle node takes 12 in and sends 9 on: it is drawn for 12, its bands cover 9 of it.
    const SankeyFlow flow = sankeyFlow({2, 1, 1},
        {sankeyLink(0, 0, 1, 0, 8), sankeyLink(0, 1, 1, 0, 4), sankeyLink(1, 0, 2, 0, 9)});
    // A node's total is the larger of what enters and what leaves it, 12 here and not 21. Taking
    // the sum would count the same flow twice.
    const auto totals = sankeyTotals(flow);
    EXPECT_EQ(totals, (QList<QList<double>>{{8, 4}, {12}, {9}}));
    const SankeyLayout layout = sankeyLayout(flow, QSizeF(408, 262));
    // The first column's height less its one gap, divided by its total of 12, gives 21 per unit,
    // so the middle node is 252 high and the outgoing band 189.
    const double k = (262 - 10) / 12.0;
    EXPECT_NEAR(layout.columns[1][0].rect.height(), 12 * k, 1e-9);
    ASSERT_EQ(layout.bands.size(), 3);
    // Bands arriving at one node stack in link order.
    EXPECT_NEAR(layout.bands[0].end.y(), 0, 1e-9);
    EXPECT_NEAR(layout.bands[1].end.y(), 8 * k, 1e-9);
    // The second source node is fed by no other band, so its band begins at the node's own top,
    // below the gap, and not directly under the first band.
    EXPECT_NEAR(layout.bands[1].start.y(), layout.columns[0][1].rect.top(), 1e-9);
    EXPECT_NEAR(layout.bands[2].thickness, 9 * k, 1e-9);
    // A band runs from the right edge of its source, 200 + 8, to the left edge of its target.
    EXPECT_DOUBLE_EQ(layout.bands[2].start.x(), 208);
    EXPECT_DOUBLE_EQ(layout.bands[2].end.x(), 400);

    // The start and end points are the upper edge of the band; the lower edge lies one thickness
    // below. Both control points of a curve are placed from the middle, (208 + 400) / 2 = 304,
    // which makes the band leave and arrive level.
    const QPainterPath path = sankeyBandPath(layout.bands[2]);
    ASSERT_EQ(path.elementCount(), 9); // move, two cubics of three points, a line, the close
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(208, 0));
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(304, 0));
    EXPECT_EQ(QPointF(path.elementAt(3)), QPointF(400, 0));
    EXPECT_NEAR(path.elementAt(4).y, 9 * k, 1e-9);
    // Qt stores a cubic as one CurveToElement followed by two data elements, so the first control
    // point is the one that carries the curve type.
    EXPECT_TRUE(path.elementAt(1).type == QPainterPath::CurveToElement);
}

TEST(SankeyLayout, LabelsAndNumbersOfTallNodes)
{
    // Scale 1: nodes 26 and 27 high.
    const SankeyFlow flow
        = sankeyFlow({2, 1}, {sankeyLink(0, 0, 1, 0, 26), sankeyLink(0, 1, 1, 0, 27)});
    // The height 63 is chosen as 26 + 10 + 27, which makes one unit one point. The second node
    // then spans 36 to 63 with its centre at 49.5.
    const SankeyLayout layout = sankeyLayout(flow, QSizeF(400, 63));
    ASSERT_NEAR(layout.scale, 1, 1e-12);
    const SankeyNodeBox &low = layout.columns[0][0];
    const SankeyNodeBox &tall = layout.columns[0][1];
    // A height of 26 is too low for a second line and 27 is enough. Without the number the label
    // sits on the node's centre, 13; with it the label moves up by 6 and the number goes 8 below
    // the centre.
    EXPECT_FALSE(low.showsTotal);
    EXPECT_DOUBLE_EQ(low.labelAnchor.y(), 13);
    EXPECT_TRUE(tall.showsTotal);
    EXPECT_DOUBLE_EQ(tall.labelAnchor.y(), 36 + 13.5 - 6);
    EXPECT_DOUBLE_EQ(tall.totalAnchor.y(), 36 + 13.5 + 8);

    struct Case {
        double total;
        QString text;
    };
    // As in the ring's legend, the total is cut rather than rounded, and a value too large for an
    // integer becomes a dash.
    const Case cases[] = {{12.7, "12"}, {0, "0"}, {layoutNaN, "—"}, {layoutInf, "—"}, {1e300, "—"}};
    for (const Case &c : cases)
        EXPECT_EQ(sankeyTotalText(c.total), c.text) << c.total;
}

TEST(SankeyLayout, LabelsKeepClearOfEachOther)
{
    // Nodes at their 2-pt minimum stand 12 apart, closer than a 15-pt label.
    const SankeyLayout crowded = sankeyLayout(sankeyFlow({3, 1}, {}), QSizeF(400, 262), {15, 14});
    ASSERT_EQ(crowded.columns[0].size(), 3);
    // The first label stands whole inside the canvas, the others under it.
    EXPECT_DOUBLE_EQ(crowded.columns[0][0].labelAnchor.y(), 7.5);
    EXPECT_DOUBLE_EQ(crowded.columns[0][1].labelAnchor.y(), 22.5);
    EXPECT_DOUBLE_EQ(crowded.columns[0][2].labelAnchor.y(), 37.5);
    EXPECT_DOUBLE_EQ(crowded.columns[0][2].rect.top(), 24); // the nodes stay where they are

    // Spaced-out labels do not move.
    const SankeyLayout roomy
        = sankeyLayout(sankeyFlow({2, 1}, {sankeyLink(0, 0, 1, 0, 5), sankeyLink(0, 1, 1, 0, 5)}),
            {400, 262}, {15, 14});
    // The nodes are 126 high here and show their totals, so the only shift is the 6 that makes
    // room for the number.
    EXPECT_DOUBLE_EQ(
        roomy.columns[0][1].labelAnchor.y(), roomy.columns[0][1].rect.center().y() - 6);
}

// When the first column has no usable total the scale is 0: nodes fall back to the minimum height
// and bands to no thickness, so nothing is divided by zero or grows without bound.
TEST(SankeyLayout, DegenerateFlowsLayOutAtTheMinimum)
{
    struct Case {
        const char *name;
        SankeyFlow flow;
        int drawnBands;
    };
    // A band is still listed for a link whose value is zero or no number, but not for a link that
    // names a missing node. In the fourth case the link of 40 gets no thickness either, because
    // nothing enters the scale from the first column.
    const Case cases[] = {
        {"no links", sankeyFlow({2, 3, 2}, {}), 0},
        {"a single node", sankeyFlow({1}, {}), 0},
        {"all links zero",
            sankeyFlow({1, 1, 1}, {sankeyLink(0, 0, 1, 0, 0), sankeyLink(1, 0, 2, 0, 0)}), 2},
        {"nothing leaves the first column", sankeyFlow({2, 1, 1}, {sankeyLink(1, 0, 2, 0, 40)}), 1},
        {"a link value that is no number",
            sankeyFlow({1, 1, 1}, {sankeyLink(0, 0, 1, 0, layoutNaN), sankeyLink(1, 0, 2, 0, 3)}),
            2},
        {"an infinite link value", sankeyFlow({1, 1}, {sankeyLink(0, 0, 1, 0, layoutInf)}), 1},
        {"links naming missing nodes",
            sankeyFlow({1, 1},
                {sankeyLink(0, 0, 2, 0, 5), sankeyLink(0, 3, 1, 0, 5), sankeyLink(-1, 0, 1, 0, 5),
                    sankeyLink(0, 0, 1, 1, 5)}),
            0},
        {"no columns", SankeyFlow{}, 0},
    };
    for (const Case &c : cases) {
        const SankeyLayout layout = sankeyLayout(c.flow, QSizeF(408, 262));
        EXPECT_EQ(layout.scale, 0) << c.name;
        EXPECT_EQ(layout.bands.size(), c.drawnBands) << c.name;
        for (const auto &column : layout.columns) {
            for (const auto &box : column) {
                EXPECT_EQ(box.rect.height(), sankeyMinNodeHeight) << c.name;
                EXPECT_FALSE(box.showsTotal) << c.name;
                // An infinite or NaN value could reach the positions through the stacking, even
                // with the heights held at the minimum.
                EXPECT_TRUE(std::isfinite(box.rect.top())) << c.name;
            }
        }
        for (const auto &band : layout.bands)
            EXPECT_EQ(band.thickness, 0) << c.name;
    }
    // Skipped links count toward no total.
    const auto skipped = sankeyTotals(cases[6].flow);
    EXPECT_EQ(skipped, (QList<QList<double>>{{0}, {0}}));
}

TEST(ChartLayout, AxisLabelsOverCounts)
{
    // Every label differs, so the resulting texts show exactly which indexes were kept.
    auto labels = [](int n) {
        QStringList list;
        for (int i = 0; i < n; ++i)
            list.append(QStringLiteral("d%1").arg(i));
        return list;
    };
    struct Case {
        int count;
        QList<int> shown;
    };
    // Up to four labels stay whole. Beyond that the step is (count - 1) / 2, rounded down, and the
    // last label is added if the steps missed it: 8 labels step by 3 through 0, 3, 6 and then add
    // 7, while 7 labels end on 6 by themselves.
    const Case cases[] = {
        {0, {}},
        {1, {0}},
        {4, {0, 1, 2, 3}},
        {5, {0, 2, 4}},
        {6, {0, 2, 4, 5}},
        {7, {0, 3, 6}},
        {8, {0, 3, 6, 7}},
        {30, {0, 14, 28, 29}},
        {31, {0, 15, 30}},
        {90, {0, 44, 88, 89}},
    };
    for (const Case &c : cases) {
        QStringList expected;
        for (int i : c.shown)
            expected.append(QStringLiteral("d%1").arg(i));
        EXPECT_EQ(axisLabels(labels(c.count)), expected) << c.count << " labels";
    }
    // The last label is not added when the thinning already ended on the same text.
    EXPECT_EQ(axisLabels({"1", "2", "3", "4", "5", "5"}), QStringList({"1", "3", "5"}));
}

// A series' line: its values in the order of the points, those without one passed over, so the
// line joins the values on either side of a gap; labels that come back keep the order too.
TEST(ChartLayout, CategoriesAndLines)
{
    // A name that comes back shares the category of its first appearance, so the two Mondays both
    // map to 0; names hold three entries while ofPoint keeps one for each of the four points.
    const ChartCategories categories = chartCategories({"Mon", "Tue", "Mon", "Wed"});
    EXPECT_EQ(categories.names, QStringList({"Mon", "Tue", "Wed"}));
    EXPECT_EQ(categories.ofPoint, QList<int>({0, 1, 0, 2}));

    const std::optional<double> none;
    // The values and x lists run in parallel: entry i becomes the point (x[i], values[i]) or is
    // skipped together with its x, so later points keep their true place on the axis.
    struct Case {
        const char *name;
        QList<std::optional<double>> values;
        QList<int> x;
        QList<QPointF> line;
    };
    const Case cases[] = {
        {"no gaps", {1, 2, 3}, {0, 1, 2}, {{0, 1}, {1, 2}, {2, 3}}},
        {"every other value missing", {1, none, 2, none, 3}, {0, 1, 2, 3, 4},
            {{0, 1}, {2, 2}, {4, 3}}},
        {"a value alone between gaps", {none, 4, none}, {0, 1, 2}, {{1, 4}}},
        {"gaps at the ends", {none, 1, 2, none}, {0, 1, 2, 3}, {{1, 1}, {2, 2}}},
        {"a number that is none counts as missing", {layoutNaN, 4, layoutInf, 5}, {0, 1, 2, 3},
            {{1, 4}, {3, 5}}},
        {"a value past the limit counts as missing", {1, 1e301, -1e301, 2}, {0, 1, 2, 3},
            {{0, 1}, {3, 2}}},
        {"a step back over the axis keeps the order", {1, none, 2}, {5, 6, 0}, {{5, 1}, {0, 2}}},
        {"no value at all", {none, none}, {0, 1}, {}},
        {"no points", {}, {}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(chartLine(c.values, c.x), c.line) << c.name;
}

// A long run keeps, of each part of the axis, its first, lowest, highest and last point in their
// order, so its line covers the same pixels; what is short already, or not in rising order (days
// of several years share their day's category), stays whole.
TEST(ChartLayout, ReducedRuns)
{
    // A sine wave with one spike at 503 and one dip at 250, single points that taking every n-th
    // point would easily lose.
    QList<QPointF> wave;
    for (int i = 0; i < 1000; ++i)
        wave.append(QPointF(i, std::sin(i / 7.0) * 10 + (i == 503 ? 80 : 0) - (i == 250 ? 60 : 0)));
    // The range from -0.5 to 999.5 is cut into 100 parts of 10, and the half offset keeps
    // whole-number positions off the borders: part k holds points 10k to 10k + 9.
    const QList<QPointF> reduced = chartReduced(wave, -0.5, 999.5, 100);
    // At most four points per part give 400, and at least the first and the last of each give 200.
    EXPECT_LE(reduced.size(), 400);
    EXPECT_GE(reduced.size(), 200);
    EXPECT_EQ(reduced.first(), wave.first());
    EXPECT_EQ(reduced.last(), wave.last());
    // Strictly rising positions prove that a point which is both first and lowest of its part is
    // not written twice.
    for (qsizetype k = 1; k < reduced.size(); ++k)
        EXPECT_LT(reduced[k - 1].x(), reduced[k].x()) << "at " << k;
    // Each part of ten categories keeps its own extremes: the spike and the dip among them.
    for (int part = 0; part < 100; ++part) {
        const QList<QPointF> own = wave.mid(part * 10, 10);
        const auto [low, high] = std::minmax_element(own.begin(), own.end(),
            [](const QPointF &a, const QPointF &b) { return a.y() < b.y(); });
        EXPECT_TRUE(reduced.contains(*low)) << "part " << part;
        EXPECT_TRUE(reduced.contains(*high)) << "part " << part;
    }
    EXPECT_TRUE(reduced.contains(wave[503]));
    EXPECT_TRUE(reduced.contains(wave[250]));

    QList<QPointF> folded; // three years of one short month: the days come back
    for (int year = 0; year < 3; ++year) {
        for (int day = 0; day < 10; ++day)
            folded.append(QPointF(day, year * 10 + day));
    }
    struct Case {
        const char *name;
        QList<QPointF> run;
        int columns;
    };
    // The folded run has 30 points for 2 parts, well over four a part, so it is its order alone
    // that keeps it whole. Zero parts must return the run before any part width is computed.
    const Case whole[] = {
        {"no more than four points a part", wave.mid(0, 40), 10},
        {"not in rising order", folded, 2},
        {"no parts", wave, 0},
        {"empty", {}, 10},
    };
    for (const Case &c : whole) {
        // last() may not be called on an empty list, and the floor of 9.5 below keeps the axis
        // range wider than zero for that case.
        const double to = c.run.isEmpty() ? 0 : c.run.last().x() + 0.5;
        EXPECT_EQ(chartReduced(c.run, -0.5, std::max(to, 9.5), c.columns), c.run) << c.name;
    }
}

TEST(ChartLayout, ValueAxis)
{
    struct Case {
        double smallest, largest;
        ChartValueAxis axis;
    };
    // Zero is always within the range, so 3..47 starts at 0. The ends are rounded outward to an
    // even step, and the tick count includes both ends: {0, 60, 4} stands for 0, 20, 40, 60, and
    // {-10, 20, 4} for -10, 0, 10, 20. Without usable values the axis is 0..1, and a huge low end
    // beside an ordinary high one still leaves 0..4.
    const Case cases[] = {
        {0, 10, {0, 10, 5}},
        {3, 47, {0, 60, 4}},
        {-5, 20, {-10, 20, 4}},
        {0, 0, {0, 1, 5}},
        {layoutNaN, layoutNaN, {0, 1, 5}},
        {0, 0.37, {0, 0.4, 5}},
        {120, 980, {0, 1000, 5}},
        // Ends near the largest double: the span or its rounding would overflow.
        {-1e308, 1e308, {0, 1, 5}},
        {0, 1.7e308, {0, 1, 5}},
        {-1.7e308, 4, {0, 4, 5}},
    };
    for (const Case &c : cases) {
        const ChartValueAxis axis = chartValueAxis(c.smallest, c.largest);
        EXPECT_NEAR(axis.low, c.axis.low, 1e-9) << c.smallest << ".." << c.largest;
        EXPECT_NEAR(axis.high, c.axis.high, 1e-9) << c.smallest << ".." << c.largest;
        EXPECT_EQ(axis.tickCount, c.axis.tickCount) << c.smallest << ".." << c.largest;
    }
    // Slots repeat after four series, so the fifth shares its slot with the first.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(chartSeriesSlot(i), i % 4);
}

TEST(ChartLayout, LabelsClearOfEachOther)
{
    struct Case {
        const char *name;
        QList<double> centres;
        QList<double> widths;
        QList<int> kept;
    };
    // Labels are taken from the left while they keep the gap of 8, and the last one then pushes
    // out a neighbour it collides with. In the crowded case 60 is kept at first, but 100 starts at
    // 80, the point where 60 ends, so 60 gives way. The first label is never pushed out.
    const Case cases[] = {
        {"all clear", {0, 100, 200}, {40, 40, 40}, {0, 1, 2}},
        {"the last replaces its neighbour", {0, 100, 200, 210}, {40, 40, 40, 40}, {0, 1, 3}},
        {"a crowded middle", {0, 30, 60, 100}, {40, 40, 40, 40}, {0, 3}},
        {"only the first fits", {0, 10}, {40, 40}, {0}},
        {"exactly the gap apart", {0, 48}, {40, 40}, {0, 1}},
        {"none", {}, {}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(chartLabelsClearOfEachOther(c.centres, c.widths, 8), c.kept) << c.name;
}

TEST(WorldMapLayout, ProjectionAndDotSize)
{
    // The radius grows with the width, 1.9 at 720, but not below 1.2. At 454 the proportion would
    // give 1.198, just under that floor.
    EXPECT_DOUBLE_EQ(worldMapDotRadius(360), 1.2);
    EXPECT_DOUBLE_EQ(worldMapDotRadius(454), 1.2);
    EXPECT_DOUBLE_EQ(worldMapDotRadius(720), 1.9);
    // The map covers 360 degrees across and 140 degrees down, from 82 north to 58 south, so its
    // height is 720 * 140 / 360 = 280.
    EXPECT_DOUBLE_EQ(worldMapHeight(720), 280);

    struct Case {
        double lon, lat;
        QPointF centre;
    };
    // Degrees map straight to points: x is (lon + 180) / 360 of the width and y is (82 - lat) /
    // 140 of the height. For 90, 47 that is 270 / 360 * 720 = 540 and 35 / 140 * 280 = 70.
    const Case cases[] = {
        {0, 12, {360, 140}},
        {-180, 82, {0, 0}},
        {180, -58, {720, 280}},
        {90, 47, {540, 70}},
    };
    for (const Case &c : cases) {
        const QRectF square = worldMapDotSquare(c.lon, c.lat, 720, 280);
        EXPECT_NEAR(square.center().x(), c.centre.x(), 1e-9) << c.lon << "," << c.lat;
        EXPECT_NEAR(square.center().y(), c.centre.y(), 1e-9) << c.lon << "," << c.lat;
        // The square's side is twice the dot radius, 2 * 1.9.
        EXPECT_DOUBLE_EQ(square.width(), 3.8);
    }
}

TEST(WorldMapLayout, DotColours)
{
    using Kind = WorldMapDotStyle::Kind;
    struct Case {
        const char *name;
        std::optional<double> count;
        double largest;
        Kind kind;
        double opacity;
    };
    // The share is the square root of count over largest, which lifts small counts: 1 of 100 has a
    // share of 0.1 and an accent opacity of 0.45 + 0.55 * 0.1 = 0.505. A largest of zero must
    // yield the plain style before the division.
    const Case cases[] = {
        {"the busiest country", 100, 100, Kind::Success, 1},
        {"share of 0.548 is accent", 30, 100, Kind::Accent, 0.45 + 0.55 * std::sqrt(0.3)},
        {"share of 0.632 is success", 40, 100, Kind::Success, 1},
        {"a small share", 1, 100, Kind::Accent, 0.505},
        {"a count of zero", 0, 100, Kind::Plain, 1},
        {"a country without tickets", std::nullopt, 100, Kind::Plain, 1},
        {"a count that is no number", layoutNaN, 100, Kind::Plain, 1},
        {"no largest", 5, 0, Kind::Plain, 1},
        {"a negative count", -4, 100, Kind::Plain, 1},
    };
    for (const Case &c : cases) {
        const WorldMapDotStyle style = worldMapDotStyle(c.count, c.largest);
        EXPECT_EQ(style.kind, c.kind) << c.name;
        EXPECT_NEAR(style.opacity, c.opacity, 1e-9) << c.name;
        EXPECT_DOUBLE_EQ(style.grow, c.kind == Kind::Plain ? 0 : 0.4) << c.name;
    }
    EXPECT_EQ(worldMapLargest({}), 0);
    // A count that is no number is passed over, so it cannot spoil the maximum that the other dots
    // are measured against.
    EXPECT_EQ(worldMapLargest({{"US", 4}, {"DE", layoutNaN}, {"FR", 9}}), 9);
}

TEST(WorldMapLayout, TopCountries)
{
    // Seven countries for five places: JP and BR drop out as the lowest. DE and FR tie at 12 and
    // are expected in the order of their codes, which keeps the list stable between runs.
    const CountryCounts counts
        = {{"US", 40}, {"DE", 12}, {"FR", 12}, {"JP", 3}, {"BR", 0}, {"IN", 55}, {"QQ", 20}};
    const QList<CountryCount> top = worldMapTopCountries(counts);
    const QList<CountryCount> expected
        = {{"IN", 55}, {"US", 40}, {"QQ", 20}, {"DE", 12}, {"FR", 12}};
    EXPECT_EQ(top, expected);
    EXPECT_EQ(worldMapTopCountries({{"US", 1}}), (QList<CountryCount>{{"US", 1}}));
    EXPECT_TRUE(worldMapTopCountries({}).isEmpty());

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(worldMapCountryName(english, "DE"), "Germany");
    EXPECT_EQ(worldMapCountryName(german, "DE"), "Deutschland");
    // A code without a known country is shown as it stands, so a row in the list is not left
    // without a name.
    EXPECT_EQ(worldMapCountryName(english, "QQ"), "QQ");
    EXPECT_EQ(worldMapCountryName(english, "X"), "X");

    EXPECT_EQ(worldMapCountText(english, 1234), "1,234");
    EXPECT_EQ(worldMapCountText(german, 1234), "1.234");
    // Unlike the ring and sankey texts, this one rounds: 12.7 becomes 13. Exactly 12.5 gives 12,
    // so replacing it with a round-half-up would change the text.
    EXPECT_EQ(worldMapCountText(english, 12.5), "12");
    EXPECT_EQ(worldMapCountText(english, 12.7), "13");
    EXPECT_EQ(worldMapCountText(english, layoutNaN), "—");
    EXPECT_EQ(worldMapCountText(english, 1e300), "—");
}

TEST(StatGridLayout, OneRowOrTwoColumns)
{
    const QList<double> naturals = {100, 150, 90, 110};
    // A card's height grows as it narrows; the third card carries a comparison line.
    auto heightFor = [](int index, double width) {
        return (index == 2 ? 90.0 : 70.0) + (width < 130 ? 20 : 0);
    };

    // 120 + 150 + 120 + 120 and three gaps of 10.
    const StatGridLayout row = statGridLayout(540, naturals, heightFor);
    EXPECT_TRUE(row.oneRow);
    ASSERT_EQ(row.cards.size(), 4);
    EXPECT_DOUBLE_EQ(row.cards[1].width(), 150);
    EXPECT_DOUBLE_EQ(row.cards[3].right(), 540);
    for (const QRectF &card : row.cards)
        EXPECT_DOUBLE_EQ(card.height(), 110); // the tallest card, narrow
    EXPECT_DOUBLE_EQ(row.height, 110);

    const StatGridLayout wide = statGridLayout(800, naturals, heightFor);
    EXPECT_TRUE(wide.oneRow);
    // (800 - 30) / 4 = 192.5 is more than the widest natural card, 150, so all four can be equal.
    // At 540 the equal share would be 127.5, too little for that card.
    EXPECT_DOUBLE_EQ(wide.cards[0].width(), 192.5); // equal cards
    EXPECT_DOUBLE_EQ(wide.height, 90);

    const StatGridLayout two = statGridLayout(539, naturals, heightFor);
    EXPECT_FALSE(two.oneRow);
    ASSERT_EQ(two.cards.size(), 4);
    // Two columns share 539 - 10, so 264.5 each. Heights are matched within a row, not over the
    // whole grid: 70 for the first, 90 for the second because of its third card, and 70 + 10 + 90
    // = 170 in all.
    EXPECT_EQ(two.cards[0], QRectF(0, 0, 264.5, 70));
    EXPECT_EQ(two.cards[1], QRectF(274.5, 0, 264.5, 70));
    EXPECT_EQ(two.cards[2], QRectF(0, 80, 264.5, 90));
    EXPECT_EQ(two.cards[3], QRectF(274.5, 80, 264.5, 90));
    EXPECT_DOUBLE_EQ(two.height, 170);

    // A card whose text needs more than half the row: one card a row, each the row's width.
    const StatGridLayout stacked = statGridLayout(300, naturals, heightFor, {100, 146, 100, 100});
    // Half of the row is (300 - 10) / 2 = 145, one short of the 146 that the second card needs.
    EXPECT_FALSE(stacked.oneRow);
    ASSERT_EQ(stacked.cards.size(), 4);
    EXPECT_EQ(stacked.cards[1],
        QRectF(0, stacked.cards[0].bottom() + 10, 300, stacked.cards[1].height()));
    for (const QRectF &card : stacked.cards)
        EXPECT_DOUBLE_EQ(card.width(), 300);
    EXPECT_DOUBLE_EQ(stacked.height, stacked.cards[3].bottom());
    // Where each fits in half the row, two columns as before.
    EXPECT_EQ(statGridLayout(539, naturals, heightFor, {100, 146, 100, 100}).cards, two.cards);

    const StatGridLayout odd = statGridLayout(200, {100, 100, 100}, heightFor);
    EXPECT_FALSE(odd.oneRow);
    EXPECT_EQ(odd.cards.size(), 3);
    // The cards are 95 wide, under 130, so the first row is 90 high and the third card starts
    // after the gap of 10.
    EXPECT_EQ(odd.cards[2].top(), 100);

    EXPECT_TRUE(statGridLayout(500, {}, heightFor).cards.isEmpty());
    EXPECT_EQ(statGridLayout(500, {}, heightFor).height, 0);
}

TEST(ReportTableLayout, WidthsAndScrolling)
{
    // Minimum widths hold the title on two lines; natural widths hold it on one.
    const QList<ReportTableColumnSize> columns = {{80, 140}, {30, 30}, {100, 100}};
    const ReportTableLayout natural = reportTableLayout(columns, 500);
    EXPECT_FALSE(natural.scrolls);
    // Between columns lies a gap of 12, so the second starts at 140 + 12 = 152 and the third at
    // 152 + 56 + 12 = 220. The spare width up to 500 is not handed out.
    EXPECT_EQ(natural.widths, QList<double>({140, 56, 100})); // short columns keep 56
    EXPECT_EQ(natural.left, QList<double>({0, 152, 220}));
    EXPECT_DOUBLE_EQ(natural.width, 320);

    const ReportTableLayout squeezed = reportTableLayout(columns, 290);
    EXPECT_FALSE(squeezed.scrolls);
    // The table is 30 too wide, and the first column gives up all of it, since it alone has a
    // natural width above its minimum.
    EXPECT_EQ(squeezed.widths, QList<double>({110, 56, 100}));
    EXPECT_DOUBLE_EQ(squeezed.width, 290);

    const ReportTableLayout scrolled = reportTableLayout(columns, 200);
    // Even at the minimum widths the table needs 80 + 56 + 100 + 24 = 260, more than 200. Once it
    // has to scroll anyway, the columns go back to their natural widths instead of staying
    // squeezed.
    EXPECT_TRUE(scrolled.scrolls);
    EXPECT_EQ(scrolled.widths, QList<double>({140, 56, 100}));
    EXPECT_DOUBLE_EQ(scrolled.width, 320);

    EXPECT_EQ(reportTableLayout({}, 100).width, 0);
}
