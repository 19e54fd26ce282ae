/*
 * Checks the plain functions that turn report data into what the report screens show: grouped
 * lists, titles, date ranges, cards, tables, charts and export names. Each test builds its input
 * in memory, calls ReportRules or ReportExport directly and compares the returned values, so no
 * window, service or system clock takes part. Most tests walk a table of cases and stream the
 * case's name or values into the failure message, since one test body covers many inputs. The
 * tests share no state and can run in any order; they have only the def helper in common. Time,
 * zone and locale are passed in wherever a result depends on them.
 */
#include "app/reports/report_rules.h"

#include "core/reports/export.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace report_rules_test {

using ReportRules::ExportFormat;
using Part = ReportPresentation::Part;
using Trend = ReportPresentation::Stat::Trend;

// The title is derived from the id, so "volume" gets "Title volume" and a test can tell reports
// apart without spelling titles out. A section of std::nullopt means no section at all, which the
// grouping treats differently from an empty section name.
ReportDef def(const char *id, std::optional<QString> section, bool available = true)
{
    return ReportDef{QString::fromLatin1(id), QStringLiteral("Title ") + QLatin1String(id),
        std::move(section), std::nullopt, std::nullopt, available};
}

TEST(ReportRules, SectionsInCodePointOrderKeepingTheServicesOrderInside)
{
    // The two "Support" reports are not neighbours, and neither are the two without a section, so
    // grouping has to gather members from across the list. Report "e" has a present but empty
    // section and must get a group of its own, apart from "z" and "x".
    const QList<ReportDef> reports{def("b", "Support"), def("a", "analytics"),
        def("z", std::nullopt), def("c", "Bounties"), def("y", "Support"), def("e", QString()),
        def("x", std::nullopt)};
    const QList<ReportRules::Group> groups = ReportRules::sections(reports, "Reports");
    QStringList names;
    for (const auto &group : groups)
        names.append(group.name);
    // Upper case before lower case; the empty name first; the unsectioned under "Reports".
    EXPECT_EQ(names, (QStringList{"", "Bounties", "Reports", "Support", "analytics"}));
    // "z" stays ahead of "x" because it came first in the input. Sorting the reports inside a
    // group by id or title would turn this pair round.
    EXPECT_EQ(
        groups.at(2).reports, (QList<ReportDef>{def("z", std::nullopt), def("x", std::nullopt)}));
    EXPECT_EQ(groups.at(3).reports, (QList<ReportDef>{def("b", "Support"), def("y", "Support")}));
    // With no reports there is no group, not even one under the fallback name.
    EXPECT_TRUE(ReportRules::sections({}, "Reports").isEmpty());
}

TEST(ReportRules, TitleOfThePickedReport)
{
    ReportsList list;
    // Both entries carry the id "volume" on purpose. Renaming the second one makes the result show
    // which of the two was matched.
    list.reports = {def("volume", "A"), def("volume", "B")};
    list.reports[1].title = "Second";
    const struct {
        const char *name;
        // An absent list and a list without the id are separate cases, yet both fall back to the
        // id itself. Only a missing id gives an empty title.
        std::optional<ReportsList> list;
        std::optional<QString> id;
        QString title;
    } cases[] = {
        {"listed: the first listed", list, "volume", "Title volume"},
        {"not listed: the id", list, "gone", "gone"},
        {"no list yet: the id", std::nullopt, "volume", "volume"},
        {"no id: empty", list, std::nullopt, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReportRules::titleFor(c.list, c.id), c.title) << c.name;
}

TEST(ReportRules, DatesEndTodayInTheComputersZone)
{
    const QTimeZone berlin("Europe/Berlin"), newYork("America/New_York");
    // Builds a moment from wall-clock time in the given zone, so each row reads as the local time
    // a user would see there.
    const auto at = [](int y, int m, int d, int h, int min, const QTimeZone &zone) {
        return QDateTime(QDate(y, m, d), QTime(h, min), zone);
    };
    const struct {
        const char *name;
        int days;
        QDateTime now;
        QTimeZone zone;
        const char *from;
        const char *to;
    } cases[] = {
        {"30 days", 30, at(2026, 12, 12, 10, 0, berlin), berlin, "2026-11-13", "2026-12-12"},
        {"7 days", 7, at(2026, 12, 12, 10, 0, berlin), berlin, "2026-12-06", "2026-12-12"},
        {"90 days", 90, at(2026, 12, 12, 10, 0, berlin), berlin, "2026-09-14", "2026-12-12"},
        {"over February", 30, at(2027, 3, 1, 9, 0, berlin), berlin, "2027-01-31", "2027-03-01"},
        {"over a leap February", 90, at(2024, 3, 31, 9, 0, berlin), berlin, "2024-01-02",
            "2024-03-31"},
        {"over the year's end", 7, at(2027, 1, 3, 9, 0, berlin), berlin, "2026-12-28",
            "2027-01-03"},
        {"month end", 30, at(2026, 10, 31, 23, 59, berlin), berlin, "2026-10-02", "2026-10-31"},
        {"over the spring change", 7, at(2026, 3, 31, 10, 0, berlin), berlin, "2026-03-25",
            "2026-03-31"},
        {"just after midnight, autumn change", 7, at(2026, 10, 26, 0, 30, berlin), berlin,
            "2026-10-20", "2026-10-26"},
        // The same instant is still the day before in New York.
        {"the computer's zone decides", 7, at(2026, 12, 13, 0, 30, berlin), newYork, "2026-12-06",
            "2026-12-12"},
        {"the computer's zone decides (Berlin)", 7, at(2026, 12, 13, 0, 30, berlin), berlin,
            "2026-12-07", "2026-12-13"},
    };
    for (const auto &c : cases) {
        // The zone argument decides what "today" is, not the zone stored in now. 00:30 on 13
        // December in Berlin is 18:30 on the 12th in New York, so the same instant ends the range
        // on the 12th there and on the 13th in Berlin.
        EXPECT_EQ(ReportRules::dates(c.days, c.now, c.zone),
            (ReportRules::Dates{QString::fromLatin1(c.from), QString::fromLatin1(c.to)}))
            << c.name;
    }
}

TEST(ReportRules, OnlyDatabaseZonesCount)
{
    EXPECT_TRUE(ReportRules::isZoneId("Europe/Lisbon"));
    EXPECT_TRUE(ReportRules::isZoneId("UTC"));
    // QTimeZone can itself be built from an offset id such as "UTC+02:00", so a check for a valid
    // QTimeZone would accept more than this rule allows.
    for (const char *id : {"", "UTC+02:00", "Mars/Olympus", "localtime"})
        EXPECT_FALSE(ReportRules::isZoneId(QString::fromLatin1(id))) << id;
}

TEST(ReportRules, ImprovedDependsOnWhichWayIsGood)
{
    // The table covers both directions against every trend used here, including none. Only a move
    // in the good direction counts as improved; an unchanged or absent trend is false whichever
    // way is good.
    const struct {
        bool goodWhenUp;
        std::optional<Trend> trend;
        bool improved;
    } cases[] = {{true, Trend::Up, true}, {true, Trend::Down, false}, {false, Trend::Down, true},
        {false, Trend::Up, false}, {true, Trend::Same, false}, {false, Trend::Same, false},
        {true, std::nullopt, false}, {false, std::nullopt, false}};
    for (const auto &c : cases) {
        ReportPresentation::Stat stat;
        stat.label = "Backlog";
        stat.value = "12";
        stat.goodWhenUp = c.goodWhenUp;
        stat.trend = c.trend;
        stat.caption = "+2 vs last period";
        // The message prints -1 for an absent trend, because there is no enum value to convert.
        EXPECT_EQ(ReportRules::improved(stat), c.improved)
            << c.goodWhenUp << " " << (c.trend ? int(*c.trend) : -1);
        // The card must carry the same verdict as improved() and show the caption unchanged as its
        // delta. The size is asserted first because first() on an empty list is not allowed.
        const QList<Stat> cards = ReportRules::figureCards({stat});
        ASSERT_EQ(cards.size(), 1);
        EXPECT_EQ(cards.first().improved, c.improved);
        EXPECT_EQ(cards.first().delta, stat.caption);
    }
}

TEST(ReportRules, MeaningsFiguresFirstFirstLabelWins)
{
    ReportPresentation report;
    ReportPresentation::Stat resolved;
    resolved.label = "Resolved";
    resolved.value = "8";
    resolved.help = "Closed as solved.";
    // A figure without help adds no entry, so "New" must be missing from the result.
    ReportPresentation::Stat bare;
    bare.label = "New";
    bare.value = "3";
    report.stats = {resolved, bare};
    // Help texts match columns by position. "Day" has an explicit gap, and "Extra" lies past the
    // end of the shorter help list; neither yields a meaning. "Resolved" does have help here, but
    // the figure of that name has already claimed the label.
    report.tables.append(ReportPresentation::Table("Days", {"Day", "Resolved", "Open", "Extra"},
        {{"Mon", "1", "2", "3"}}, std::nullopt,
        {std::nullopt, QString("A column's meaning."), QString("Still waiting.")}));
    report.tables.append(ReportPresentation::Table(
        "Again", {"Open", "Late"}, {}, std::nullopt, {QString("Repeated."), QString("Too slow.")}));
    // Order follows first appearance: the figure, then the first table's "Open", then "Late" from
    // the second table. The second table's "Open" is dropped, as labels are unique across tables
    // as well.
    EXPECT_EQ(ReportRules::meanings(report),
        (QList<ReportRules::Meaning>{
            {"Resolved", "Closed as solved."}, {"Open", "Still waiting."}, {"Late", "Too slow."}}));
}

TEST(ReportRules, NumericColumnsAndMutedCells)
{
    using Values = QList<QList<std::optional<double>>>;
    const struct {
        const char *name;
        QStringList columns;
        QList<QStringList> rows;
        // Numbers run parallel to the cell texts by row and column, and std::nullopt marks a cell
        // without one. A row here may be longer or shorter than its text row, so neither can be
        // indexed on the strength of the other's size.
        Values values;
        QList<bool> numeric;
        QList<QList<bool>> muted;
    } cases[] = {
        {"numbers, a zero muted but not in column 0", {"Day", "Tickets"}, {{"0", "0"}, {"1", "5"}},
            Values{{0.0, 0.0}, {1.0, 5.0}}, {false, true}, {{false, true}, {false, false}}},
        {"a dash and an empty cell are passed over", {"Day", "Tickets"},
            {{"Mon", "-"}, {"Tue", ""}, {"Wed", "4"}},
            Values{{std::nullopt, std::nullopt}, {std::nullopt, std::nullopt}, {std::nullopt, 4.0}},
            {false, true}, {{false, false}, {false, false}, {false, false}}},
        {"only dashes: not numeric", {"Day", "Tickets"}, {{"Mon", "-"}, {"Tue", ""}},
            Values{{std::nullopt, std::nullopt}, {std::nullopt, std::nullopt}}, {false, false},
            {{false, false}, {false, false}}},
        {"a text cell makes it text", {"Day", "Who"}, {{"Mon", "Ann"}, {"Tue", "7"}},
            Values{{std::nullopt, std::nullopt}, {std::nullopt, 7.0}}, {false, false},
            {{false, false}, {false, false}}},
        {"a short value row: absent, never muted", {"Day", "Tickets", "Open"},
            {{"Mon", "1", "0"}, {"Tue", "2", "3"}}, Values{{1.0, 1.0}, {2.0, 2.0, 3.0}},
            {false, true, false}, {{false, false, false}, {false, false, false}}},
        {"a short text row is passed over", {"Day", "Tickets", "Open"},
            {{"Mon", "1"}, {"Tue", "2", "0"}}, Values{{1.0, 1.0}, {2.0, 2.0, 0.0}},
            {false, true, true}, {{false, false}, {false, false, true}}},
    };
    for (const auto &c : cases) {
        const ReportPresentation::Table table("T", c.columns, c.rows, c.values);
        EXPECT_EQ(ReportRules::numericColumns(table), c.numeric) << c.name;
        const QList<ReportTable::Column> columns = ReportRules::tableColumns(table);
        ASSERT_EQ(columns.size(), c.columns.size()) << c.name;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(columns.at(i).title, c.columns.at(i)) << c.name;
            // Numeric columns are the ones aligned to the trailing edge, so this flag must agree
            // with numericColumns() at every index.
            EXPECT_EQ(columns.at(i).trailing, c.numeric.at(i)) << c.name << " column " << i;
        }
        const auto rows = ReportRules::tableRows(table);
        ASSERT_EQ(rows.size(), c.muted.size()) << c.name;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            QList<bool> muted, mono;
            for (const auto &cell : rows.at(r)) {
                muted.append(cell.muted);
                mono.append(cell.mono);
            }
            EXPECT_EQ(muted, c.muted.at(r)) << c.name << " row " << r;
            // Cells are mono exactly where their column is numeric. The expected list is cut to
            // the row's own width, because a short text row yields fewer cells than there are
            // columns.
            EXPECT_EQ(mono, c.numeric.mid(0, mono.size())) << c.name << " row " << r;
        }
    }
}

TEST(ReportRules, TablesStopAt200RowsAndTheTestReadsNoFurther)
{
    QList<QStringList> rows;
    QList<QList<std::optional<double>>> values;
    // Rows 0 to 199 hold numbers in "Count" and rows 200 to 249 hold text without a value. A
    // single one of those later rows, if read, would make the column text.
    for (int i = 0; i < 250; ++i) {
        rows.append({QString::number(i), i < 200 ? QString::number(i) : QStringLiteral("text")});
        values.append({double(i), i < 200 ? std::optional<double>(i) : std::nullopt});
    }
    const ReportPresentation::Table table("Long", {"Row", "Count"}, rows, values);
    EXPECT_EQ(ReportRules::tableRows(table).size(), 200);
    // The text beyond row 200 is never looked at.
    EXPECT_EQ(ReportRules::numericColumns(table), (QList<bool>{false, true}));
}

TEST(ReportRules, RingTotalsBarsAndFlows)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Totals keep at most one decimal and drop it for whole numbers: 7.26 becomes "7.3", while 3 +
    // 4 stays "7". The locale supplies the separators, hence the fixed English one for "1,234".
    const struct {
        QList<double> values;
        const char *total;
    } totals[]
        = {{{}, "0"}, {{3, 4}, "7"}, {{7.26}, "7.3"}, {{12.34}, "12.3"}, {{1000, 234}, "1,234"}};
    for (const auto &c : totals) {
        QList<Part> parts;
        for (const double value : c.values)
            parts.append({"x", value, QString::number(value)});
        EXPECT_EQ(ReportRules::ringTotal(parts, english), QString::fromLatin1(c.total));
    }

    // Six colours in turn.
    QList<Part> seven;
    // Seven parts are one more than the palette, so index 6 has to return to the colour of index
    // 0.
    for (int i = 0; i < 7; ++i)
        seven.append({QString::number(i), double(i), QString::number(i)});
    const QList<RingSegment> segments = ReportRules::ringSegments(seven);
    ASSERT_EQ(segments.size(), 7);
    EXPECT_EQ(segments.at(0).color, TL::accent);
    EXPECT_EQ(segments.at(5).color, TL::caution);
    EXPECT_EQ(segments.at(6).color, TL::accent);
    EXPECT_EQ(segments.at(3).display, "3");

    // A bar's length is its value divided by the larger of 1 and the largest value. For 10, 5 and
    // 2.5 that gives 1, 0.5 and 0.25; for 0.5 and 0.25 the divisor is 1 and the values stand as
    // they are. The same floor keeps all-zero input from dividing by zero.
    const struct {
        const char *name;
        QList<double> values;
        QList<double> fractions;
    } bars[] = {
        {"of the largest", {10, 5, 2.5}, {1, 0.5, 0.25}},
        {"largest at most 1: of 1", {0.5, 0.25}, {0.5, 0.25}},
        {"negative and not a number: empty", {4, -2, std::nan("")}, {1, 0, 0}},
        {"all zero", {0, 0}, {0, 0}},
    };
    for (const auto &c : bars) {
        QList<Part> parts;
        for (const double value : c.values)
            parts.append({"x", value, "v"});
        // Fractions are compared exactly, and NaN never equals itself, so a NaN that leaked
        // through would fail the comparison. It has to come out as 0.
        QList<double> fractions;
        for (const HBar &bar : ReportRules::barRows(parts)) {
            fractions.append(bar.fraction);
            EXPECT_EQ(bar.color, TL::textStrong);
            EXPECT_TRUE(bar.sub.isEmpty());
        }
        EXPECT_EQ(fractions, c.fractions) << c.name;
    }
    EXPECT_TRUE(ReportRules::barRows({}).isEmpty());

    // Bars stop where the table stops, whatever the rows; lengths still measure against the
    // largest of them all.
    for (const int rows : {ReportRules::tableRowLimit - 1, ReportRules::tableRowLimit,
             ReportRules::tableRowLimit + 1, 14'241}) {
        // Values rise from 1 to rows, which puts the largest in the last part, beyond the cut for
        // the longer inputs. The maximum must therefore be taken before the list is shortened.
        QList<Part> parts;
        for (int i = 0; i < rows; ++i)
            parts.append({QString::number(i), double(i + 1), "v"});
        const QList<HBar> shown = ReportRules::barRows(parts);
        ASSERT_EQ(shown.size(), std::min(rows, ReportRules::tableRowLimit)) << rows;
        EXPECT_EQ(shown.first().label, "0");
        // The last bar shown has a value equal to the number of bars shown, and the divisor is
        // rows. Measuring against the shown bars alone would give 1 here for every input.
        EXPECT_DOUBLE_EQ(shown.last().fraction, double(shown.size()) / rows) << rows;
    }

    ReportPresentation::Flow flow;
    // Links hold a source index, a target index and an amount. First links join columns 0 and 1,
    // second links columns 1 and 2, so {1, 5, 2} becomes {1, 1} to {2, 5} with amount 2.
    flow.columns = {{"email", "chat"}, {"ai", "human"}, {"a", "b", "c", "d", "e", "f"}};
    flow.firstLinks = {{0, 1, 3}};
    flow.secondLinks = {{1, 5, 2}};
    const SankeyFlow sankey = ReportRules::sankeyFlow(flow);
    ASSERT_EQ(sankey.columns.size(), 3);
    EXPECT_EQ(sankey.columns.at(1).at(0).color, TL::accent); // counted afresh in every column
    EXPECT_EQ(sankey.columns.at(2).at(3).color, TL::caution);
    // Accent is already back at index 5, where the ring still shows caution, so the flow does not
    // follow the ring's colour sequence.
    EXPECT_EQ(sankey.columns.at(2).at(5).color, TL::accent);
    EXPECT_EQ(sankey.links, (QList<SankeyFlow::Link>{{{0, 0}, {1, 1}, 3}, {{1, 1}, {2, 5}, 2}}));
}

TEST(ReportRules, ExportFormatsAndSafeFileNames)
{
    QStringList titles, extensions;
    // The order of exportFormats is checked too, since titles and extensions are collected in it.
    // The filter must end in the format's own pattern, such as "(*.pdf)".
    for (const ExportFormat format : ReportRules::exportFormats) {
        titles.append(ReportRules::menuTitle(format));
        extensions.append(ReportRules::extension(format));
        EXPECT_TRUE(ReportRules::nameFilter(format).endsWith("(*." + extensions.last() + ")"));
    }
    EXPECT_EQ(titles, (QStringList{"PDF", "Markdown (.md)", "JSON (.json)", "CSV (spreadsheet)"}));
    EXPECT_EQ(extensions, (QStringList{"pdf", "md", "json", "csv"}));

    // Whatever the title, the name stays one plain name in the chosen folder.
    const QDateTime when(QDate(2026, 12, 12), QTime(23, 30), QTimeZone("Europe/Berlin"));
    // The title is lower-cased, each run of other characters becomes one hyphen, and hyphens at
    // the ends go: "..\..\etc\passwd" becomes "etc-passwd". When nothing is left, "report" takes
    // its place. The date in the given zone and the extension follow.
    const struct {
        const char *title;
        const char *name;
    } names[] = {
        {"Sales/Returns", "sales-returns-2026-12-12.md"},
        {"..\\..\\etc\\passwd", "etc-passwd-2026-12-12.md"},
        {".hidden", "hidden-2026-12-12.md"},
        {"?!/.", "report-2026-12-12.md"},
        {"", "report-2026-12-12.md"},
    };
    for (const auto &c : names) {
        EXPECT_EQ(ReportExport::filename(
                      QString::fromLatin1(c.title), "md", when, QTimeZone("Europe/Berlin")),
            QString::fromLatin1(c.name))
            << c.title;
    }
}

} // namespace report_rules_test
} // namespace tolvane
