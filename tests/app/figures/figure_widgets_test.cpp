// The figure cards as widgets, offscreen: arrangements that follow the width, guarded texts, and
// screenshots of every card in both schemes for review.

#include "app/design/card.h"
#include "app/design/figures/chart_layout.h"
#include "app/design/figures/figure_cards.h"
#include "app/design/figures/heatmap.h"
#include "app/design/figures/heatmap_layout.h"
#include "app/design/figures/report_chart_card.h"
#include "app/design/figures/report_table.h"
#include "app/design/figures/ring_card.h"
#include "app/design/figures/sankey_view.h"
#include "app/design/figures/world_map_card.h"
#include "app/design/fit.h"
#include "core/reports/world_map.h"
#include "tests/support/design_fixture.h"
#include "tests/support/fit_check.h"
#include "tests/support/screenshot.h"
#include "tests/support/shown_text.h"

#include <QtGui/QAccessible>
#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace tolvane;

namespace {

// A value that cannot be turned into a count. The ring card is given it to show that such a
// segment gets a dash for its amount instead of a number.
constexpr double figureNaN = std::numeric_limits<double>::quiet_NaN();

// A pane to photograph a card on: the pane colour around it, at a given width.
class FigureHost : public QWidget {
public:
    // The layout reparents the card to this host, so the host owns it and deletes it: callers pass
    // a fresh card from `new` and must not use it after the host is gone. The margins take 16 on
    // each side, so a host 560 wide gives its card 528. The stretch below the card takes up spare
    // height, which would otherwise go to the card.
    FigureHost(QWidget *card, int width)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->addWidget(card);
        column->addStretch(1);
        setFixedWidth(width);
        settle();
    }

    // Arrangements chosen at a width may change heights: lay out until the height holds.
    void settle()
    {
        // The loop stops at the first round in which the height the layout asks for is the height
        // the host already has. Handling events in between lets posted layout requests from the
        // card reach the layout before it is measured. Five rounds is a cap, so a card whose
        // height keeps changing cannot hang the test.
        for (int round = 0; round < 5; ++round) {
            layout()->activate();
            QCoreApplication::processEvents();
            const int wanted = layout()->totalHeightForWidth(width());
            if (wanted == height())
                break;
            resize(width(), wanted);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The colour is resolved in each paint and not stored, so a host grabbed again under
        // another scheme gets that scheme's background.
        QPainter painter(this);
        painter.fillRect(rect(), TL::paneBackground.resolve(this));
    }
};

// Photographs one card and then destroys it: the host lives on this stack frame and takes the card
// with it when the function returns. `name` identifies the saved pictures and also labels a
// failure, so each call needs its own.
void shoot(QWidget *card, int width, const QString &name)
{
    FigureHost host(card, width);
    host.show();
    // The constructor settled a host that was not yet shown. Showing it can bring new layout work,
    // so the height is settled again before the picture is taken.
    host.settle();
    // Two files are expected, one for each scheme. The checks here do not stop the test on
    // failure, so the fit is still checked when a file is missing, and the cards after this one
    // are still photographed.
    EXPECT_EQ(test::saveScreenshots(host, name).size(), 2) << name.toStdString();
    EXPECT_TRUE(test::fitsWithoutCuts(host, name));
}

// Each entry leaves out something different: the first has every part, the second has no help, the
// third stops after its value, and the fourth passes a help text that is empty. Tests pick entries
// by index and count four cards, so changing the order or the number breaks them.
QList<Stat> sampleStats()
{
    return {Stat("Tickets", "1,284", QStringLiteral("+12% vs previous 30 days"), true,
                QStringLiteral("Conversations opened in the period")),
        Stat("First response", "1h 42m", QStringLiteral("+8 min vs previous"), false),
        Stat("Resolved by AI", "63%"),
        Stat("CSAT", "4.6", QStringLiteral("+0.2"), true, QString())};
}

// With `days` at 0 this gives a chart with title, series names, style and unit but no points,
// which several tests then fill themselves. Labels run from "Nov 1", and the tests compare axis
// labels against exactly these dates. The values come from a formula and nothing random, so
// pictures stay the same from run to run.
ReportPresentation::Chart sampleChart(ReportPresentation::Chart::Style style, int days,
    QStringList series = {"Tickets", "Resolved", "Escalated"})
{
    ReportPresentation::Chart chart;
    chart.title = "Volume over time";
    chart.seriesNames = series;
    chart.style = style;
    chart.unitLabel = "tickets";
    for (int d = 0; d < days; ++d) {
        ReportPresentation::Chart::Point point;
        point.label = QDate(2026, 11, 1).addDays(d).toString("MMM d");
        for (qsizetype s = 0; s < series.size(); ++s) {
            // For the first series on day 3 this is 20 + 8 * sin(1) + 3, about 29.7, stored as 30.
            // Each further series sits 6 lower. The first three cannot fall below zero (20 - 8 -
            // 12 = 0), but a fourth can: on day 5 it is 20 + 8 * sin(4.67) - 18 + 0, stored as -6.
            // Charts with four or five series therefore also cover negative values.
            const double value = 20 + 8 * std::sin(d / 3.0 + s) - 6 * s + d % 5;
            // The second series misses a few days: the line breaks there.
            if (s == 1 && d >= 9 && d <= 11)
                point.values.insert(series[s], std::nullopt);
            else
                point.values.insert(series[s], std::round(value));
        }
        chart.points.append(point);
    }
    return chart;
}

HeatValues sampleHeat()
{
    HeatValues values(7, QList<qint64>(24, 0));
    for (int d = 0; d < 7; ++d) {
        for (int h = 0; h < 24; ++h) {
            const double working = (h >= 8 && h <= 18) ? 1.0 : 0.15;
            const double weekday = d < 5 ? 1.0 : 0.3;
            values[d][h] = static_cast<qint64>(
                std::round(14 * working * weekday * (1 + std::sin(h / 2.0 + d) / 3)));
        }
    }
    return values;
}

// A flow of three columns. A link names its two ends as {column, position in that column} and then
// its amount, so {{0, 1}, {1, 0}, 90} runs from "Chat widget" to "AI draft". Reordering nodes
// silently redirects the links.
SankeyFlow sampleFlow()
{
    SankeyFlow flow;
    flow.columns = {
        {{"Email", TLSeries::indigo}, {"Chat widget", TLSeries::teal},
            {"Discord", TLSeries::amber}},
        {{"AI draft", TL::accent}, {"Agent", TLSeries::teal}},
        {{"Resolved", TL::success}, {"Escalated", TL::caution},
            {"Closed as spam", TL::textTertiary}},
    };
    // The amounts balance at "Agent", with 40 + 12 + 25 = 77 in and 60 + 9 + 8 = 77 out, but not
    // at "AI draft", with 210 in and 170 + 30 = 200 out. The diagram is thus also drawn with a
    // node that takes in more than it passes on.
    flow.links = {{{0, 0}, {1, 0}, 120}, {{0, 0}, {1, 1}, 40}, {{0, 1}, {1, 0}, 90},
        {{0, 1}, {1, 1}, 12}, {{0, 2}, {1, 1}, 25}, {{1, 0}, {2, 0}, 170}, {{1, 0}, {2, 1}, 30},
        {{1, 1}, {2, 0}, 60}, {{1, 1}, {2, 1}, 9}, {{1, 1}, {2, 2}, 8}};
    return flow;
}

// One column has a help text, two have none and the last has an empty one. The long titles matter
// too: they help make the table too wide for the narrow widths the tests use.
QList<ReportTable::Column> sampleColumns()
{
    return {{"Agent", false, std::nullopt, std::nullopt},
        {"Tickets handled", true, std::nullopt, QStringLiteral("Tickets the agent replied to")},
        {"Median first response time", true, std::nullopt, std::nullopt},
        {"CSAT", true, std::nullopt, QString()}};
}

// Each row has four cells, in the order of `sampleColumns`, so a column added there needs a cell
// added here in each row. The first cell of a row carries a colour, the others pass none.
QList<QList<ReportTable::Cell>> sampleRows()
{
    return {{{"Mara Lindqvist", TLSeries::indigo}, {"412", std::nullopt, true},
                {"38m", std::nullopt, true}, {"4.8"}},
        {{"Jonas Okafor", TLSeries::teal}, {"287", std::nullopt, true},
            {"1h 05m", std::nullopt, true}, {"4.5"}},
        {{"AI persona", TLSeries::amber}, {"1,930", std::nullopt, true},
            {"12s", std::nullopt, true}, {"—", std::nullopt, false, true}}};
}

// Adds nothing to the shared fixture but a suite name of its own for these tests.
class FigureWidgets : public test::DesignTest { };

} // namespace

TEST_F(FigureWidgets, StatGridChangesArrangementWithWidth)
{
    StatGrid grid(sampleStats());
    // The height is asked for the very width the grid is about to get, because the arrangement,
    // and with it the height, depends on the width.
    grid.resize(900, grid.heightForWidth(900));
    grid.show();
    ASSERT_TRUE(grid.isOneRow());
    const auto &cards = grid.cards();
    // This stops the test on a wrong count, since the lines below index the cards directly.
    ASSERT_EQ(cards.size(), 4);
    for (StatCard *card : cards) {
        EXPECT_EQ(card->geometry().top(), 0);
        EXPECT_EQ(card->height(), cards[0]->height()); // the row shares the tallest height
    }
    // The cards must not touch or overlap: the first ends strictly before the second begins.
    EXPECT_LT(cards[0]->geometry().right(), cards[1]->geometry().left());

    // At 420 the grid has two columns. Cards 0 and 1 share a top, and card 2 starts a new row
    // under card 0. The card pointers taken at 900 are still used here, so the grid must move its
    // cards and not build new ones.
    grid.resize(420, grid.heightForWidth(420));
    EXPECT_FALSE(grid.isOneRow());
    EXPECT_EQ(cards[0]->geometry().top(), cards[1]->geometry().top());
    EXPECT_EQ(cards[0]->geometry().left(), cards[2]->geometry().left());
    EXPECT_GT(cards[2]->geometry().top(), cards[0]->geometry().bottom());
    // The grid is 420 wide at this point, yet it is also asked about 900. The answer must depend
    // on the width passed in and not on the arrangement now shown.
    EXPECT_GT(grid.heightForWidth(420), grid.heightForWidth(900));

    // Going back to the first width shows that the change works both ways and that the narrow
    // arrangement does not stick.
    grid.resize(900, grid.heightForWidth(900));
    EXPECT_TRUE(grid.isOneRow());
}

TEST_F(FigureWidgets, StatCardLinesAndTooltip)
{
    const QList<Stat> stats = sampleStats();
    StatCard withHelp(stats[0]);
    EXPECT_EQ(test::shownToolTip(withHelp.toolTip()), "Conversations opened in the period");
    StatCard emptyHelp(stats[3]);
    // A help text that is present but empty counts as no help, so no blank tooltip appears.
    EXPECT_TRUE(emptyHelp.toolTip().isEmpty());
    // Having the same title and value does not give two stats the same id.
    EXPECT_NE(stats[0].id, Stat("Tickets", "1,284").id);
}

TEST_F(FigureWidgets, ReportTableScrollsWhenTooWide)
{
    ReportTable table(sampleColumns(), sampleRows());
    table.resize(800, table.heightForWidth(800));
    table.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(table.isScrolling());
    EXPECT_FALSE(table.scrollArea()->horizontalScrollBar()->isVisible());
    // Kept as the height without a scroll bar, to compare with the narrow table further down.
    const int fitting = table.heightForWidth(800);

    // 220 is less than the columns need. The inner widget keeps its full width and the scroll area
    // moves over it, so the columns are not squeezed to fit.
    table.resize(220, table.heightForWidth(220));
    QCoreApplication::processEvents();
    EXPECT_TRUE(table.isScrolling());
    EXPECT_TRUE(table.scrollArea()->horizontalScrollBar()->isVisible());
    EXPECT_GT(table.scrollArea()->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(table.heightForWidth(220), fitting); // room for the scroll bar
    EXPECT_GT(table.scrollArea()->widget()->width(), 220);
}

// A cell or a title of any length takes at most the widest a cell takes, ending in "…": one long
// value never holds the table wider than a window (a question of 100,000 characters would make
// it hundreds of thousands of pixels wide), and the whole value is still what a listener reads.
TEST_F(FigureWidgets, ALongValueNeverHoldsATableWide)
{
    // Three ways a long text can go wrong: 100,000 characters with no place to break, the same
    // length with a line break after every "ab", and 96,000 units of right-to-left text with
    // combining marks (8 units repeated 12,000 times).
    const QString values[] = {QStringLiteral("ab").repeated(50'000),
        QStringLiteral("ab\n").repeated(33'334).left(100'000),
        QString::fromUtf16(u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD ").repeated(12'000)};
    for (const QString &value : values) {
        // The long value is both the title of the first column and a cell under it, so the limit
        // has to hold in the header as well as in the rows. The short second row gives the column
        // an ordinary value beside it.
        ReportTable table({{value}, {QStringLiteral("Asked"), true}},
            {{ReportTable::Cell{value, std::nullopt}, ReportTable::Cell{QStringLiteral("9")}},
                {ReportTable::Cell{QStringLiteral("Short")},
                    ReportTable::Cell{QStringLiteral("8")}}});
        EXPECT_LE(table.sizeHint().width(), 600);
        table.resize(1180, table.heightForWidth(1180));
        table.show();
        QCoreApplication::processEvents();
        EXPECT_FALSE(table.isScrolling());
        EXPECT_LE(table.scrollArea()->widget()->width(), 1180);
        // The value with line breaks has over 33,000 lines. A height of at most 200 for a header
        // and two rows shows that they are not stacked.
        EXPECT_LE(table.height(), 200);
        // Drawn, as far as it shows, and read whole.
        EXPECT_FALSE(table.grab().toImage().isNull());
        // The accessible table belongs to the widget inside the scroll area, not to the table
        // around it. Each pointer is checked with a stopping assertion before it is followed.
        QAccessibleInterface *grid
            = QAccessible::queryAccessibleInterface(table.scrollArea()->widget());
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(grid->tableInterface(), nullptr);
        QAccessibleInterface *cell = grid->tableInterface()->cellAt(0, 0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(QAccessible::Name), value);
        table.hide();
    }
}

// A long table paints only the rows a paint reaches: any part painted alone looks as that part
// of the whole table does, at the top, across rows in the middle and at the foot.
TEST_F(FigureWidgets, ATablePaintsAnyPartAsTheWholeShowsIt)
{
    QList<QList<ReportTable::Cell>> rows;
    for (int i = 0; i < 60; ++i) {
        rows.append({ReportTable::Cell{QStringLiteral("Question %1").arg(i), std::nullopt},
            ReportTable::Cell{QString::number(i * 7), std::nullopt, true}});
    }
    ReportTable table({{QStringLiteral("Question")}, {QStringLiteral("Asked"), true}}, rows);
    table.resize(400, table.heightForWidth(400));
    table.show();
    QCoreApplication::processEvents();
    // This picture of the whole table is the reference. The parts below are painted separately, so
    // a row skipped or shifted in a partial paint shows up as a difference.
    const QImage whole = table.grab().toImage();
    const QRect parts[]
        = {QRect(0, 0, 400, 50), QRect(0, 703, 400, 91), QRect(0, table.height() - 45, 400, 45)};
    for (const QRect &part : parts) {
        // `grab` takes its rectangle in widget coordinates and `copy` in image pixels. The two
        // mean the same area at a device pixel ratio of 1, which this comparison needs.
        EXPECT_EQ(table.grab(part).toImage(), whole.copy(part)) << part.y() << "+" << part.height();
    }
}

// The flow diagram is drawn once and kept on screen: after a new width, then a new scheme, it
// shows as a diagram drawn afresh does.
TEST_F(FigureWidgets, AKeptFlowDiagramFollowsWidthAndScheme)
{
    FigureHost kept(new SankeyView(sampleFlow()), 720);
    kept.show();
    kept.settle();
    // The result is thrown away: the grab forces a first drawing at 720, so that there is an old
    // one to be outdated by the changes that follow.
    kept.grab();

    kept.setFixedWidth(560);
    kept.settle();
    // A second diagram that has never had another width serves as the reference for the resized
    // one.
    FigureHost narrow(new SankeyView(sampleFlow()), 560);
    narrow.show();
    narrow.settle();
    const QImage light = kept.grab().toImage();
    EXPECT_EQ(light, narrow.grab().toImage());

    // The scheme changes while the first diagram is alive and already drawn in the other one. The
    // new host is built after the change, so it has no earlier colours to keep.
    TLAppearance::setSystemScheme(Scheme::dark);
    FigureHost dark(new SankeyView(sampleFlow()), 560);
    dark.show();
    dark.settle();
    const QImage darkKept = kept.grab().toImage();
    EXPECT_EQ(darkKept, dark.grab().toImage());
    // Without this, two diagrams that both ignored the scheme would still match each other and
    // pass.
    EXPECT_NE(darkKept, light);
}

TEST_F(FigureWidgets, ChartLegendBesideOrUnderTheTitle)
{
    // Four long series names need enough room that the legend fits beside the title at 1000 but
    // not at 380.
    ReportChartCard card(sampleChart(ReportPresentation::Chart::Style::Line, 14,
        {"Tickets opened", "Resolved by the AI", "Escalated to a person", "Spam"}));
    card.resize(1000, card.heightForWidth(1000));
    card.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(card.legendIsWide());
    EXPECT_EQ(card.header()->currentIndex(), 0);
    const int wideHeight = card.header()->height();

    // The labels step by six days (indexes 0, 6 and 12), and the last day, index 13, is added so
    // that the end of the range can be read. At 1000 there is room for both "Nov 13" and "Nov 14".
    EXPECT_EQ(card.shownAxisLabels(), QStringList({"Nov 1", "Nov 7", "Nov 13", "Nov 14"}));

    card.resize(380, card.heightForWidth(380));
    QCoreApplication::processEvents();
    EXPECT_FALSE(card.legendIsWide());
    EXPECT_EQ(card.header()->currentIndex(), 1);
    EXPECT_GT(card.header()->height(), wideHeight);
    // Neighbouring labels that would run into each other leave the last one standing.
    EXPECT_EQ(card.shownAxisLabels(), QStringList({"Nov 1", "Nov 7", "Nov 14"}));
}

// Every text the chart's scene shows, and how many items it holds.
struct ChartScene {
    QStringList texts;
    qsizetype items = 0;
};

// Returns no texts and zero items if the card's chart view is not a graphics view or has no scene.
// Two such empty results compare equal, so callers first make sure that the chart library opened
// and skip the test otherwise.
ChartScene chartScene(const ReportChartCard &card)
{
    ChartScene seen;
    const auto *view = qobject_cast<const QGraphicsView *>(card.chartView());
    if (!view || !view->scene())
        return seen;
    // The scene lists nested items as well as top-level ones, so the count covers everything the
    // chart put into it.
    const QList<QGraphicsItem *> items = view->scene()->items();
    seen.items = items.size();
    for (const QGraphicsItem *item : items) {
        // Text can be in either of two unrelated item classes. The type number is checked first,
        // which makes the static cast valid.
        if (item->type() == QGraphicsTextItem::Type)
            seen.texts.append(static_cast<const QGraphicsTextItem *>(item)->toPlainText());
        else if (item->type() == QGraphicsSimpleTextItem::Type)
            seen.texts.append(static_cast<const QGraphicsSimpleTextItem *>(item)->text());
    }
    return seen;
}

// Stacked bars over thousands of labels fold into no more bars than the plot has room for, and
// the axis says how many labels each bar stands for; a few labels draw a bar each and say nothing.
TEST_F(FigureWidgets, FoldedBarsSayWhatEachBarHolds)
{
    // Zero days gives just the frame of the chart. The 40,000 labels are added by hand, as they
    // are not dates.
    ReportPresentation::Chart many = sampleChart(ReportPresentation::Chart::Style::StackedBars, 0);
    for (int i = 0; i < 40'000; ++i) {
        ReportPresentation::Chart::Point point;
        point.label = QStringLiteral("w%1").arg(i + 1);
        for (const QString &name : std::as_const(many.seriesNames))
            point.values.insert(name, double(i % 7));
        many.points.append(point);
    }
    ReportChartCard folded(many);
    folded.resize(760, folded.heightForWidth(760));
    folded.show();
    QCoreApplication::processEvents();
    // The class is checked by name, so the test needs no header of the chart library and can be
    // skipped where that library did not open.
    if (!folded.chartView()->inherits("QChartView"))
        GTEST_SKIP() << "the chart library did not open";
    // At 67 labels to a bar, 597 full bars take 39,999 of the 40,000 labels and one label is left
    // for a last bar. Unfolded, three series would need 120,000 bar items.
    const ChartScene seen = chartScene(folded);
    EXPECT_TRUE(seen.texts.contains(QStringLiteral("Each bar is the average of 67 labels")))
        << seen.texts.join(u'|').toStdString();
    // A bar an item for each series, and the axes' few items beside them.
    EXPECT_LT(seen.items, many.seriesNames.size() * ChartPlan::barLimit + 100);
    EXPECT_EQ(folded.shownAxisLabels().first(), QStringLiteral("w1"));

    ReportChartCard few(sampleChart(ReportPresentation::Chart::Style::StackedBars, 7));
    few.resize(760, few.heightForWidth(760));
    few.show();
    QCoreApplication::processEvents();
    // The loop binds to a member of the returned struct, which keeps the whole temporary alive
    // until the loop ends.
    for (const QString &text : chartScene(few).texts)
        EXPECT_FALSE(text.startsWith(QStringLiteral("Each bar"))) << text.toStdString();
}

// A line with a missing value on every other one of thousands of days, or values too large to
// draw, is drawn by as many items as the same line without gaps (both end on a value): a series'
// line is one drawing, not one series of the chart for each stretch between missing values.
TEST_F(FigureWidgets, MissingValuesAddNothingToDraw)
{
    // Builds a chart in which both series take the same value for a day, given by a function of
    // the day's index. The function returns nothing for a missing value.
    const auto daily = [](const std::function<std::optional<double>(int)> &value) {
        ReportPresentation::Chart chart
            = sampleChart(ReportPresentation::Chart::Style::Line, 0, {"Tickets", "Resolved"});
        // An odd number of days makes the last index 3,000, which is even. The variants that spoil
        // odd days therefore still end on a real value, and the last point adds the same items in
        // each chart.
        for (int i = 0; i < 3'001; ++i) {
            ReportPresentation::Chart::Point point;
            point.label = QDate(2000, 1, 1).addDays(i).toString(Qt::ISODate);
            for (const QString &name : std::as_const(chart.seriesNames))
                point.values.insert(name, value(i));
            chart.points.append(point);
        }
        return chart;
    };
    const auto drawnItems = [](const ReportPresentation::Chart &chart) {
        ReportChartCard card(chart);
        card.resize(760, card.heightForWidth(760));
        card.show();
        QCoreApplication::processEvents();
        return chartScene(card).items;
    };
    // If the library did not open, the counts below would all be zero and agree without proving
    // anything, so one card is built just to find out.
    ReportChartCard probe(daily([](int i) { return double(i % 40); }));
    if (!probe.chartView()->inherits("QChartView"))
        GTEST_SKIP() << "the chart library did not open";
    const qsizetype whole = drawnItems(daily([](int i) { return double(i % 40); }));
    EXPECT_EQ(drawnItems(daily(
                  [](int i) { return i % 2 ? std::nullopt : std::optional<double>(i % 40); })),
        whole);
    // 1e301 is a finite number but too large to draw, so it has to be treated like a missing value
    // and not stretch the axis or add items.
    EXPECT_EQ(drawnItems(daily([](int i) { return i % 2 ? 1e301 : double(i % 40); })), whole);
}

// A series with a single value has no line and no shade, a line through one value having no
// length: it draws that value's point when it is the last point, and nothing else. So a series
// whose only value is mid-month leaves the plot without its colour.
TEST_F(FigureWidgets, ASeriesOfOneValueDrawsOnlyItsLastPoint)
{
    ReportPresentation::Chart chart
        = sampleChart(ReportPresentation::Chart::Style::Line, 0, {"Middle", "Last"});
    // "Middle" has its single value on Nov 15, with empty days on both sides. "Last" has its own
    // on Nov 30, the final point.
    for (int d = 0; d < 30; ++d) {
        ReportPresentation::Chart::Point point;
        point.label = QDate(2026, 11, 1).addDays(d).toString("MMM d");
        point.values.insert("Middle", d == 14 ? std::optional(6.0) : std::nullopt);
        point.values.insert("Last", d == 29 ? std::optional(9.0) : std::nullopt);
        chart.points.append(point);
    }
    ReportChartCard card(chart);
    card.resize(760, card.heightForWidth(760));
    card.show();
    QCoreApplication::processEvents();
    if (!card.chartView()->inherits("QChartView"))
        GTEST_SKIP() << "the chart library did not open";
    const QRectF area = card.plotArea();
    ASSERT_FALSE(area.isEmpty());
    // The plan and the axis are worked out again from the same chart to learn which value range
    // the card draws, so the expected position follows the axis and is not a fixed pixel.
    const ChartPlan plan = chart.planned();
    const ChartValueAxis axis = chartValueAxis(plan.smallest, plan.largest);
    // Each of the 30 labels has an equal slot and its point sits in the middle, so the last is at
    // 29.5 slots: in a plot 600 wide, 590 from the left. Heights count down from the top: on an
    // axis from 0 to 10, a 9 would lie a tenth of the way down.
    const QPointF last(area.left() + 29.5 * area.width() / 30,
        area.top() + (axis.high - 9) * area.height() / (axis.high - axis.low));

    const QImage image = card.grab().toImage();
    // Smoothed edges mix a colour with what is behind it, so a pixel counts as a match when each
    // channel is within 40.
    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 40 && std::abs(a.green() - b.green()) <= 40
            && std::abs(a.blue() - b.blue()) <= 40;
    };
    const QColor middle = TLSeries::all[0].resolve(&card), end = TLSeries::all[1].resolve(&card);
    // A disc 7 across covers about 38 pixels. Asking for at least 20 near the end colour leaves
    // room for edge pixels too blended to match.
    int middleInk = 0, endInk = 0, endInkAway = 0;
    // The area is widened by 8 on each side so that a dot reaching over the edge of the plot is
    // counted, then cut to the image so that no pixel outside it is read.
    const QRect plot = area.adjusted(-8, -8, 8, 8).toAlignedRect() & image.rect();
    for (int y = plot.top(); y <= plot.bottom(); ++y) {
        for (int x = plot.left(); x <= plot.right(); ++x) {
            const QColor seen = image.pixelColor(x, y);
            middleInk += near(seen, middle);
            if (near(seen, end)) {
                ++endInk;
                // The distance runs from the pixel's centre to the expected point. The dot's
                // radius is 3.5, and the limit of 4.5 allows one more pixel for smoothing and
                // rounding.
                endInkAway += QLineF(QPointF(x + 0.5, y + 0.5), last).length() > 4.5;
            }
        }
    }
    EXPECT_EQ(middleInk, 0);
    // The last point's dot, 7 across, and nothing of its colour beyond it.
    EXPECT_GE(endInk, 20);
    EXPECT_EQ(endInkAway, 0);
}

TEST_F(FigureWidgets, GuardedTexts)
{
    RingCard ring({RingSegment("Email", 12.9, TLSeries::indigo),
                      RingSegment("Broken", figureNaN, TLSeries::teal),
                      RingSegment("Huge", 1e30, TLSeries::amber),
                      RingSegment("Shown", 3, TL::textTertiary, QStringLiteral("3 tickets"))},
        "16", "tickets");
    // 12.9 is cut to "12", not rounded to 13. A NaN and a number too large for a count both become
    // a dash, and a segment that brings its own text shows that text in place of its amount.
    EXPECT_EQ(ring.amountTexts(), QStringList({"12", "—", "—", "3 tickets"}));

    // A heatmap with two short rows and one label: missing cells are zero, missing labels empty.
    Heatmap heat({{1, 2, 3}, {4}}, {"Mon"});
    // Hours are counted from 0 and shown on a twelve-hour clock, so 2 is "2 AM" and 15 is "3 PM".
    // In the last case the label is empty, and the space after it remains.
    EXPECT_EQ(heat.cellTip(0, 2), QString::fromUtf8("Mon 2 AM · 3"));
    EXPECT_EQ(heat.cellTip(0, 15), QString::fromUtf8("Mon 3 PM · 0"));
    EXPECT_EQ(heat.cellTip(6, 15), QString::fromUtf8(" 3 PM · 0"));
    EXPECT_EQ(Heatmap::weekdaySymbols().first(), "Mon");
}

namespace {

// The first tooltip shown when the pointer rests on one of `root`'s widgets at a point of a 9 by 9
// grid over it, as a person reads it.
QString firstTip(QWidget &root)
{
    // A tip left over from an earlier call would look like an answer to the first event sent here.
    QToolTip::hideText();
    QList<QWidget *> widgets = root.findChildren<QWidget *>();
    widgets.prepend(&root);
    for (QWidget *widget : widgets) {
        for (int row = 0; row < 9; ++row) {
            for (int column = 0; column < 9; ++column) {
                // The middle of each grid cell: for a width of 180 the columns fall at 10, 30 and
                // so on up to 170. Multiplying before dividing keeps the precision that
                // whole-number division would lose.
                const QPoint at(
                    widget->width() * (2 * column + 1) / 18, widget->height() * (2 * row + 1) / 18);
                // The event is sent directly, so the widget has handled it by the time the tip is
                // checked and no hover delay has to pass.
                QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
                QCoreApplication::sendEvent(widget, &help);
                if (QToolTip::isVisible() && !QToolTip::text().isEmpty()) {
                    const QString shown = test::shownToolTip(QToolTip::text());
                    QToolTip::hideText();
                    return shown;
                }
            }
        }
    }
    return {};
}

} // namespace

TEST_F(FigureWidgets, TooltipsShowServiceTextAsWritten)
{
    // Qt shows a tooltip that looks like markup as rich text. These characters must reach the
    // reader as written, with the tags and the ampersand visible.
    const QString markup = QStringLiteral("<b>x</b> & <i>y</i>");
    Stat stat("Tickets", "12");
    stat.help = markup;
    StatCard card(stat);
    EXPECT_EQ(test::shownToolTip(card.toolTip()), markup);

    // A column's help, on its header.
    QList<ReportTable::Column> columns = sampleColumns();
    // Every column gets the same help, so it does not matter which header the search meets first.
    for (ReportTable::Column &column : columns)
        column.help = markup;
    ReportTable table(columns, sampleRows());
    table.resize(800, table.heightForWidth(800));
    table.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(firstTip(table), markup);

    // A day's label, in every cell of its row.
    Heatmap heat(sampleHeat(), QStringList(7, QStringLiteral("<i>Mon</i>")));
    // All seven rows share one label, so the first tip found starts with it whichever cell it
    // comes from. The hour and count after it depend on the cell, which is why just the beginning
    // is compared.
    heat.resize(640, heat.heightForWidth(640));
    heat.show();
    QCoreApplication::processEvents();
    const QString cell = firstTip(heat);
    EXPECT_TRUE(cell.startsWith(QStringLiteral("<i>Mon</i> "))) << cell.toStdString();
}

TEST_F(FigureWidgets, WorldMapListsTheBusiestCountries)
{
    // Six countries have a positive count and five are listed, so Japan's 9 drops out. Germany and
    // France tie at 310 and keep the order given here, not that of their names. "QQ" has no
    // country name and appears as its code.
    const CountryCounts counts
        = {{"US", 1240}, {"DE", 310}, {"QQ", 44}, {"FR", 310}, {"BR", 12}, {"JP", 9}, {"IN", 0}};
    WorldMapCard card(counts, WorldMap::shared());
    const QList<QPair<QString, QString>> expected = {{"United States", "1,240"}, {"Germany", "310"},
        {"France", "310"}, {"QQ", "44"}, {"Brazil", "12"}};
    EXPECT_EQ(card.listed(), expected);
    WorldMapCard empty({}, WorldMap::shared());
    EXPECT_TRUE(empty.listed().isEmpty());
}

TEST_F(FigureWidgets, Screenshots)
{
    using Style = ReportPresentation::Chart::Style;
    shoot(new StatGrid(sampleStats()), 920, "figures-stat-grid-row");
    shoot(new StatGrid(sampleStats()), 480, "figures-stat-grid-columns");
    // A single stat whose title, value and note are all long. At 300 the card has 268 to itself,
    // so the texts have to wrap for the fit check to pass.
    shoot(new StatGrid({Stat("Tickets waiting for a first answer from anyone", "123,456,789,012",
              QStringLiteral("No change from the previous period, which had the same count"))}),
        300, "figures-stat-grid-long");

    // The total in the middle is passed in as text, not added up by the card: 412 + 298 + 121 + 37
    // = 868. Changing a segment means changing it as well.
    shoot(new RingCard({RingSegment("Email", 412, TLSeries::indigo),
                           RingSegment("Chat widget", 298, TLSeries::teal),
                           RingSegment("Discord", 121, TLSeries::amber),
                           RingSegment("Slack", 37, TL::textTertiary)},
              "868", "tickets"),
        560, "figures-ring");
    shoot(new RingCard({}, "0", "tickets"), 560, "figures-ring-empty");
    // A zero and a NaN leave no positive total to divide the ring by.
    shoot(new RingCard({RingSegment("Email", 0, TLSeries::indigo),
                           RingSegment("Unreadable", figureNaN, TLSeries::teal)},
              "—", "no tickets in this period"),
        560, "figures-ring-degenerate");

    // A bar's length is its share of the largest count: 231 / 412 is 0.56 and 12 / 412 is 0.03.
    // The last bar asks for 1.7, longer than its track.
    shoot(new HBarList(QStringLiteral("TOP TAGS"),
              {HBar("billing", "32% of tickets", "412", 1.0, TLSeries::indigo),
                  HBar("login problems", "18%", "231", 0.56, TLSeries::indigo),
                  HBar("a rather long tag name that needs to wrap onto a second line",
                      "a long secondary text that is cut", "97", 0.24, TLSeries::teal),
                  HBar("refunds", "", "12", 0.03, TLSeries::amber),
                  HBar("out of range", "", "n/a", 1.7, TLSeries::amber)}),
        560, "figures-bars");
    shoot(new HBarList(QStringLiteral("TOP TAGS"), {}), 560, "figures-bars-empty");

    const QStringList days = Heatmap::weekdaySymbols();
    shoot(new Heatmap(sampleHeat(), days), 640, "figures-heatmap");
    shoot(new Heatmap(HeatValues(7, QList<qint64>(24, 0)), days), 640, "figures-heatmap-zeros");
    // Rows of four, zero and one values with two labels: the grid still has to be drawn although
    // most of its data is absent.
    shoot(new Heatmap({{0, 0, 5, 9}, {}, {3}}, {"Mon", "Tue"}), 420, "figures-heatmap-ragged");

    shoot(new ReportTable(sampleColumns(), sampleRows()), 720, "figures-table");
    shoot(new ReportTable(sampleColumns(), sampleRows()), 300, "figures-table-scrolling");
    shoot(new ReportTable(sampleColumns(), {}), 720, "figures-table-no-rows");

    shoot(new SankeyView(sampleFlow()), 720, "figures-flow");
    // The nodes remain but have no amounts, so their sizes cannot come from links.
    SankeyFlow noLinks = sampleFlow();
    noLinks.links.clear();
    shoot(new SankeyView(noLinks), 720, "figures-flow-no-links");
    SankeyFlow one;
    one.columns = {{{"Email", TLSeries::indigo}}};
    shoot(new SankeyView(one), 720, "figures-flow-one-node");

    shoot(new ReportChartCard(sampleChart(Style::Line, 30)), 760, "figures-chart-line");
    // The shaded first series missing four days: its line and shade run across them.
    ReportPresentation::Chart broken = sampleChart(Style::Line, 30, {"Tickets", "Resolved"});
    // The days are indexes, so these are Nov 7 to 9 and Nov 20. Inserting under a name that is
    // already there replaces the value `sampleChart` put in.
    for (int d : {6, 7, 8, 19})
        broken.points[d].values.insert("Tickets", std::nullopt);
    shoot(new ReportChartCard(broken), 760, "figures-chart-line-gaps");
    // A value on every other day only, and a series with a single value, at the last point.
    ReportPresentation::Chart sparse = sampleChart(Style::Line, 30, {"Tickets", "Resolved"});
    // Tickets keeps the even days, 0 to 28, so its last value comes a day before the last point.
    // Resolved loses everything but the 4 on day 29.
    for (int d = 0; d < 30; ++d) {
        if (d % 2)
            sparse.points[d].values.insert("Tickets", std::nullopt);
        sparse.points[d].values.insert("Resolved", d == 29 ? std::optional(4.0) : std::nullopt);
    }
    shoot(new ReportChartCard(sparse), 760, "figures-chart-line-every-other-day");
    // Thousands of days, every other one missing: one line through the values either side.
    ReportPresentation::Chart alternate = sampleChart(Style::Line, 0, {"Tickets", "Resolved"});
    // Both series are usable on even days alone: on odd ones the first has no value and the second
    // has one too large to draw. The last index, 9,999, is odd, so here the chart ends on a gap.
    for (int i = 0; i < 10'000; ++i) {
        ReportPresentation::Chart::Point point;
        point.label = QDate(2000, 1, 1).addDays(i).toString(Qt::ISODate);
        point.values.insert(
            "Tickets", i % 2 ? std::nullopt : std::optional<double>(20 + 8 * std::sin(i / 400.0)));
        point.values.insert("Resolved", i % 2 ? 1e301 : 10 + i % 5);
        alternate.points.append(point);
    }
    shoot(new ReportChartCard(alternate), 760, "figures-chart-line-alternate");
    shoot(new ReportChartCard(sampleChart(Style::StackedBars, 7)), 760, "figures-chart-bars");
    ReportPresentation::Chart weeks = sampleChart(Style::StackedBars, 0, {"AI", "People"});
    for (int i = 0; i < 40'000; ++i) {
        ReportPresentation::Chart::Point point;
        point.label = QStringLiteral("w%1").arg(i + 1);
        // One wave takes about 18,850 labels, so some two waves fit in the chart. Bars that
        // average a few dozen labels each should still show that shape.
        point.values.insert("AI", std::round(20 + 8 * std::sin(i / 3000.0)));
        point.values.insert("People", double(10 + i % 5));
        weeks.points.append(point);
    }
    shoot(new ReportChartCard(weeks), 760, "figures-chart-bars-folded");
    shoot(new ReportChartCard(sampleChart(Style::Line, 14,
              {"Tickets opened", "Resolved by the AI", "Escalated to a person", "Spam", "Other"})),
        420, "figures-chart-narrow");
    // No points at all, and neither a style nor a unit is set, so the card has to manage with a
    // title and one series name.
    ReportPresentation::Chart empty;
    empty.title = "Volume over time";
    empty.seriesNames = {"Tickets"};
    shoot(new ReportChartCard(empty), 760, "figures-chart-empty");
    // With every value at zero the smallest and the largest are equal, so the axis has no range of
    // its own to scale by. The unit is removed too, to draw the card without that text.
    ReportPresentation::Chart zeros = sampleChart(Style::Line, 5, {"Tickets"});
    for (auto &point : zeros.points)
        point.values.insert("Tickets", 0.0);
    zeros.unitLabel.reset();
    shoot(new ReportChartCard(zeros), 760, "figures-chart-zeros");

    shoot(new WorldMapCard({{"US", 1240}, {"DE", 310}, {"GB", 280}, {"BR", 120}, {"IN", 95},
                               {"JP", 40}, {"AU", 12}},
              WorldMap::shared()),
        760, "figures-world-map");
    shoot(new WorldMapCard({}, WorldMap::shared()), 760, "figures-world-map-empty");
}
