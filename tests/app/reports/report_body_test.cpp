/*
 * Tests how a shaped report is laid out as widgets: which blocks appear, in what order, and what
 * each one says to the eye and to a screen reader. A ReportPresentation is filled by hand, or
 * shaped from fixture bytes, and handed to a ReportBody, whose accessors and named children are
 * then inspected. On-screen bodies build across turns of the event loop, so those tests wait for
 * completion before looking inside; printable bodies are finished on construction. A body keeps
 * what it was built from, so one report can be altered and reused for the next body.
 */
#include "app/reports/report_body.h"

#include "app/design/banners.h"
#include "app/design/button.h"
#include "app/design/emphasis.h"
#include "app/design/figures/heatmap.h"
#include "app/design/figures/report_chart_card.h"
#include "app/design/figures/report_table.h"
#include "app/design/figures/ring_card.h"
#include "app/design/figures/sankey_view.h"
#include "app/design/figures/world_map_card.h"
#include "app/design/label.h"
#include "app/design/pane_states.h"
#include "app/design/plain_text.h"
#include "client/json/record.h"
#include "tests/app/reports/reports_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/fit_check.h"
#include "tests/support/wait.h"

#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace tolvane {
namespace report_body_test {

using Stat = ReportPresentation::Stat;

// Locale and time zone are fixed, so the shaped text doesn't follow the machine the tests run on.
ReportPresentation shaped(const QByteArray &bytes, const QString &id = QStringLiteral("volume"))
{
    return ReportPresentation::make(JSONValue::fromJson(json::parse(bytes)), id,
        QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone("Europe/Berlin"));
}

// Every figure has the value "1", which is where the 1 in spoken names such as "Figure 5: 1, +3"
// comes from.
Stat figure(const QString &label, std::optional<QString> help = std::nullopt)
{
    Stat stat;
    stat.label = label;
    stat.value = QStringLiteral("1");
    stat.help = std::move(help);
    return stat;
}

// The named blocks of the body, top to bottom.
QStringList blocks(const ReportBody &body)
{
    // A widget without an object name is listed under its class name, so an unexpected block still
    // shows up in the comparison. Layout items that hold no widget, such as spacers, are skipped.
    QStringList names;
    QLayout *layout = body.layout();
    for (int i = 0; i < layout->count(); ++i) {
        if (QWidget *widget = layout->itemAt(i)->widget())
            names.append(widget->objectName().isEmpty() ? widget->metaObject()->className()
                                                        : widget->objectName());
    }
    return names;
}

// On screen the later blocks come one a turn of the event loop.
bool complete(const ReportBody &body)
{
    // Assert this before looking up children of an on-screen body: a block that has not been built
    // yet looks the same as one left out on purpose.
    return test::waitUntil([&] { return body.isComplete(); });
}

class ReportBodyTest : public ::testing::Test {
protected:
    // The scheme is set before each test creates its widgets. The home is a member, so it exists
    // before this runs and outlives the widgets local to the test.
    void SetUp() override { TLAppearance::setSystemScheme(Scheme::light); }
    test::TempHome home_;
};

TEST_F(ReportBodyTest, BlocksInOrderOnlyWhenTheirConditionHolds)
{
    ReportPresentation report;
    // Four figures are one more than the headline holds: F0 to F2 become cards and F3 becomes the
    // single tile of moreFigures.
    for (int i = 0; i < 4; ++i)
        report.stats.append(figure(QStringLiteral("F%1").arg(i), QStringLiteral("help %1").arg(i)));
    report.period = "1–7 Dec";
    report.timezoneNote = "Berlin time";
    report.emptyNote = "Some tickets have no country.";
    report.helpSlug = "countries";
    // The country totals are what makes the picture a world map.
    report.countries = ReportPresentation::CountryTotals{{"PT", 3}};
    // Only the second column has a help text. With the help of the four figures it makes the five
    // meaning lines expected below; the column without help adds none.
    report.tables.append(ReportPresentation::Table("By day", {"Day", "Tickets"}, {{"Mon", "1"}},
        std::nullopt, {std::nullopt, QString("Tickets that came in.")}));

    // The third argument asks for the plan banner, the fourth for the printable form. The
    // printable body below also passes true for the banner and still has none, so printing wins.
    ReportBody body(report, "Where from", true, false);
    ASSERT_TRUE(complete(body));
    EXPECT_EQ(blocks(body),
        (QStringList{"reportPlanBanner", "reportHeader", "reportHeadline", "moreFigures",
            "reportNote", "reportPicture", "reportTable-0", "reportMeanings"}));
    EXPECT_TRUE(qobject_cast<WorldMapCard *>(body.picture()));
    // The table is named by its heading: a screen reader says which table it enters. The name
    // is on what is read as the table, not on a box around it.
    auto *table = body.findChild<QWidget *>("reportTable-0")->findChild<ReportTable *>();
    ASSERT_NE(table, nullptr);
    // Collects the name of every descendant read as a table, so the one-entry list fails both when
    // the name is missing and when a second widget is announced as a table.
    QStringList named;
    for (QWidget *widget : table->findChildren<QWidget *>()) {
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(widget);
        if (read && read->role() == QAccessible::Table)
            named.append(read->text(QAccessible::Name));
    }
    EXPECT_EQ(named, QStringList{"By day"});
    // Whether what is read as the table takes the focus.
    const auto takesFocus = [](const ReportBody &of) {
        for (QWidget *widget :
            of.findChild<QWidget *>("reportTable-0")->findChildren<QWidget *>()) {
            QAccessibleInterface *read = QAccessible::queryAccessibleInterface(widget);
            if (read && read->role() == QAccessible::Table)
                return widget->focusPolicy() != Qt::NoFocus;
        }
        // Reached when no descendant is read as a table, which counts as taking no focus.
        return false;
    };
    EXPECT_TRUE(takesFocus(body)) << "a table on screen is a stop the arrows read within";
    EXPECT_EQ(body.headline()->cards().size(), 3);
    EXPECT_EQ(body.moreFigures()->tiles().size(), 1);
    EXPECT_EQ(body.findChild<QLabel *>("reportSubtitle")->text(), "1–7 Dec · Berlin time");
    ASSERT_NE(body.helpLink(), nullptr);
    EXPECT_EQ(body.meaningLines().size(), 5); // four figures, one column
    EXPECT_FALSE(body.meaningsExpanded());

    // Printable: no banner, no help button, the meanings written out under their eyebrow.
    ReportBody printable(report, "Where from", true, true);
    EXPECT_TRUE(printable.isComplete()); // printed: all at once
    EXPECT_EQ(blocks(printable),
        (QStringList{"reportHeader", "reportHeadline", "moreFigures", "reportNote", "reportPicture",
            "reportTable-0", "reportMeanings"}));
    EXPECT_EQ(printable.helpLink(), nullptr);
    EXPECT_EQ(printable.meaningsToggle(), nullptr);
    EXPECT_TRUE(printable.meaningsExpanded());
    EXPECT_FALSE(takesFocus(printable)) << "a printed table keeps no room for a ring";

    // All zero: no picture, whatever the visual; the note stays. Three figures: no tiles.
    report.allZero = true;
    // The country totals are still set here, so it is allZero alone that removes the picture.
    // Dropping the fourth figure leaves three, which fill the headline exactly.
    report.stats.removeLast();
    ReportBody zero(report, QString(), false, false);
    ASSERT_TRUE(complete(zero));
    EXPECT_EQ(zero.picture(), nullptr);
    EXPECT_NE(zero.noteBox(), nullptr);
    EXPECT_EQ(zero.moreFigures(), nullptr);
    EXPECT_EQ(zero.headline()->cards().size(), 3);
}

TEST_F(ReportBodyTest, HeaderTakesTitleAndPeriodSeparately)
{
    ReportPresentation report;
    // One figure keeps the report from being empty; an empty report shows only its empty state,
    // and there would be no header to examine.
    report.stats.append(figure("New"));
    const struct {
        const char *name;
        QString title;
        std::optional<QString> period;
        std::optional<QString> zoneNote;
        bool header;
        bool titleShown;
        QString subtitle; // empty: none
    } cases[] = {
        {"neither: no header", QString(), std::nullopt, QString("UTC"), false, false, {}},
        {"period alone: the subtitle", QString(), QString("Dec"), std::nullopt, true, false, "Dec"},
        {"a zone note without a period is not shown", QString("T"), std::nullopt, QString("UTC"),
            true, true, {}},
        {"both, with the note", QString("T"), QString("Dec"), QString("UTC"), true, true,
            "Dec · UTC"},
    };
    for (const auto &c : cases) {
        // The report is shared by all cases, so both fields are assigned each time, including back
        // to nothing.
        report.period = c.period;
        report.timezoneNote = c.zoneNote;
        ReportBody body(report, c.title, false, false);
        ASSERT_TRUE(complete(body));
        ASSERT_EQ(body.header() != nullptr, c.header) << c.name;
        if (!body.header())
            continue;
        EXPECT_EQ(body.findChild<QLabel *>("reportTitle") != nullptr, c.titleShown) << c.name;
        auto *subtitle = body.findChild<QLabel *>("reportSubtitle");
        // A missing subtitle is read as an empty string, matching the empty entry in the table of
        // cases.
        EXPECT_EQ(subtitle ? subtitle->text() : QString(), c.subtitle) << c.name;
    }
}

TEST_F(ReportBodyTest, EmptyReportIsOnlyTheEmptyState)
{
    ReportPresentation report;
    // Neither a note nor a default-constructed chart counts as content, and the banner asked for
    // below gives way to the empty state too.
    report.emptyNote = "Not shown";
    report.chart = ReportPresentation::Chart{};
    ReportBody none(report, "T", true, false);
    ASSERT_TRUE(complete(none));
    EXPECT_EQ(blocks(none), QStringList{"reportEmpty"});
    report.period = "1 Dec – 7 Dec";
    ReportBody withPeriod(report, "T", true, true);
    auto *empty = withPeriod.findChild<EmptyStateView *>("reportEmpty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->titleLine()->accessibleName(), "Nothing in this period");
    EXPECT_EQ(empty->messageText()->accessibleName(), "No activity between 1 Dec – 7 Dec.");
    // This body was built before the period was set, so it keeps the message without dates.
    EXPECT_EQ(none.findChild<EmptyStateView *>("reportEmpty")->messageText()->accessibleName(),
        "No activity to show.");

    // Tables without figures are a page.
    report.tables.append(ReportPresentation::Table("T", {"A"}, {{"x"}}, std::nullopt));
    ReportBody tables(report, "T", false, false);
    ASSERT_TRUE(complete(tables));
    EXPECT_EQ(tables.emptyState(), nullptr);
}

TEST_F(ReportBodyTest, EachVisualDrawsItsCard)
{
    const struct {
        const char *name;
        QByteArray bytes;
        // Mostly the class name as Qt's meta-object reports it, namespace included. "RingCard" and
        // "Heatmap" are instead keys that select a branch below.
        const char *card;
    } cases[] = {
        {"line", test::results::line, "tolvane::ReportChartCard"},
        {"ring", test::results::ring, "RingCard"},
        {"bars", test::results::bars, "tolvane::HBarList"},
        {"heatmap", test::results::heatmap(), "Heatmap"},
        {"map", test::results::map, "tolvane::WorldMapCard"},
        {"flow", test::results::flow, "tolvane::SankeyView"},
    };
    for (const auto &c : cases) {
        // All six results are shaped under the same default id, "volume", so the card has to
        // follow from the content of the result and not from the report's id.
        ReportBody body(shaped(c.bytes), "T", false, false);
        ASSERT_TRUE(complete(body));
        ASSERT_NE(body.picture(), nullptr) << c.name;
        const QString card = QString::fromLatin1(c.card);
        if (card == "RingCard") {
            const auto *ring = qobject_cast<RingCard *>(body.picture());
            ASSERT_NE(ring, nullptr);
            EXPECT_EQ(ring->segments().size(), 3);
            EXPECT_EQ(ring->amountTexts(), (QStringList{"30", "6", "4"}));
        } else if (card == "tolvane::SankeyView") {
            // Inside a sideways scroll: narrower than its three columns, it scrolls.
            EXPECT_NE(body.picture()->findChild<SankeyView *>(), nullptr);
        } else if (card == "Heatmap") {
            EXPECT_NE(body.picture()->findChild<Heatmap *>(), nullptr);
        } else {
            EXPECT_EQ(QString::fromLatin1(body.picture()->metaObject()->className()), card)
                << c.name;
        }
    }
}

TEST_F(ReportBodyTest, MeaningLinesTakeServiceTextAsArguments)
{
    ReportPresentation report;
    // Both texts hold placeholders as well as markup. Filling "%1: %2" one argument at a time
    // would put the help text in place of the label's own %2.
    report.stats = {figure("**Bold** %2 <b>x</b>", "50% of *all* %1")};
    ReportBody body(report, QString(), false, false);
    ASSERT_TRUE(complete(body));
    ASSERT_EQ(body.meaningLines().size(), 1);
    const auto *line = qobject_cast<TLEmphasizedLabel *>(body.meaningLines().first());
    ASSERT_NE(line, nullptr);
    // The label alone is strong; nothing the service wrote is read as markup or a placeholder.
    EXPECT_EQ(line->runs(),
        (QList<TLTextRun>{{"**Bold** %2 <b>x</b>", true}, {": 50% of *all* %1", false}}));

    // The disclosure opens with a click and with the keyboard.
    body.show();
    ASSERT_NE(body.meaningsToggle(), nullptr);
    QTest::mouseClick(body.meaningsToggle(), Qt::LeftButton);
    EXPECT_TRUE(body.meaningsExpanded());
    body.meaningsToggle()->setFocus();
    // The click left the meanings open, so the space key closes them again.
    QTest::keyClick(body.meaningsToggle(), Qt::Key_Space);
    EXPECT_FALSE(body.meaningsExpanded());
}

TEST_F(ReportBodyTest, MoreFiguresTilesAndHelpLink)
{
    ReportPresentation report;
    // Seven figures give three cards and four tiles, so tile n shows figure n + 3: the help set on
    // figure 4 is on tile 1, and the caption of figure 5 is on tile 2.
    for (int i = 0; i < 7; ++i)
        report.stats.append(figure(QStringLiteral("Figure %1").arg(i)));
    // The service's words, shown as they are even where they look like markup.
    report.stats[4].help = "What <b>it</b> means & more";
    report.stats[5].caption = "+3";
    report.stats[5].trend = Stat::Trend::Up;
    report.emptyNote = "Read more.";
    report.helpSlug = "76-widget";
    QStringList opened;
    // A missing slug is recorded as "-", so a call without one can't pass for no call.
    ReportBody body(report, QString(), false, false,
        [&](std::optional<QString> slug) { opened.append(slug.value_or("-")); });
    ASSERT_TRUE(complete(body));
    MoreFigures *more = body.moreFigures();
    ASSERT_NE(more, nullptr);
    ASSERT_EQ(more->tiles().size(), 4);
    EXPECT_EQ(more->tiles().at(1)->toolTip(), plainToolTip("What <b>it</b> means & more"));
    // Checks the escaped characters themselves; the line above only compares with what
    // plainToolTip returns.
    EXPECT_TRUE(more->tiles().at(1)->toolTip().contains("What &lt;b&gt;it&lt;/b&gt; means &amp;"));
    EXPECT_TRUE(more->tiles().at(0)->toolTip().isEmpty());
    // A screen reader gets the words as written, not the tooltip's markup.
    EXPECT_EQ(more->tiles().at(1)->accessibleDescription(), "What <b>it</b> means & more");
    // Asked through the accessibility interface as well, since that is what a screen reader
    // queries, not the widget's property.
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(more->tiles().at(1))->text(QAccessible::Description),
        "What <b>it</b> means & more");
    EXPECT_EQ(more->tiles().at(2)->accessibleName(), "Figure 5: 1, +3");
    // The column count is a function of the width passed in, so no resize is needed. At 2000 the
    // four tiles fit in one row.
    EXPECT_EQ(more->columnsAt(150), 1);
    EXPECT_EQ(more->columnsAt(320), 2);
    EXPECT_EQ(more->columnsAt(2000), 4);
    ASSERT_NE(body.helpLink(), nullptr);
    QTest::mouseClick(body.helpLink()->button(), Qt::LeftButton);
    // Exactly one entry: a single click calls the handler once, with the report's slug unchanged.
    EXPECT_EQ(opened, QStringList{"76-widget"});
}

TEST_F(ReportBodyTest, SkeletonAndUpgradeCard)
{
    ReportSkeleton skeleton;
    EXPECT_EQ(skeleton.accessibleName(), "Loading");
    UpgradeCard card("This report needs a paid plan.");
    EXPECT_EQ(card.findChild<QLabel *>("upgradeText")->text(), "This report needs a paid plan.");
}

} // namespace report_body_test
} // namespace tolvane
