// The Reports section in the program against the development service: the list shows the
// workspace's reports, a picked report runs and shows, and every state the service gives (a
// chart, a ring, the world map, a flow, a plan refusal) fits at every text size and window size,
// light and dark, with every control named.

#include "app/chrome/split_layout.h"
#include "app/design/banners.h"
#include "app/design/button.h"
#include "app/design/text_size.h"
#include "app/design/text_size_root.h"
#include "app/reports/report_body.h"
#include "app/reports/report_detail.h"
#include "app/reports/reports_view.h"
#include "tests/app/program/program_window_fixture.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/fit_check.h"
#include "tests/support/wait.h"

namespace tolvane {
namespace program_reports_test {

class ProgramReportsTest : public test::ProgramWindowFixture {
protected:
    SplitLayout *split() const
    {
        return mainView() ? mainView()->findChild<SplitLayout *>() : nullptr;
    }
    ReportsView *list() const
    {
        return split() ? qobject_cast<ReportsView *>(split()->listScreen()) : nullptr;
    }
    ReportDetail *detail() const
    {
        auto *host = split() ? qobject_cast<ReportDetailHost *>(split()->detailScreen()) : nullptr;
        return host ? host->detail() : nullptr;
    }
    // The picked report's page once its run has ended in a report or the plan's refusal.
    bool reportShown(const QString &id)
    {
        return test::waitUntil(
            [&] {
                ReportDetail *page = detail();
                return page && page->reportId() == id && !page->isRunning()
                    && ((page->body() && page->body()->isComplete()) || page->planRequired());
            },
            10000);
    }
};

TEST_F(ProgramReportsTest, TheProgramListsTheReportsAndRunsOne)
{
    open();
    ASSERT_TRUE(waitForWorkspace("Harbor Tea Co."));
    router().setSection(Section::reports);
    ASSERT_TRUE(test::waitUntil([&] { return list() && list()->rows().size() == 7; }, 10000));
    EXPECT_EQ(
        list()->groupNames(), (QStringList{"Bounties", "Customers", "Knowledge", "Overview"}));
    auto *row = list()->findChild<ReportListRow *>("reportRow-volume");
    ASSERT_TRUE(test::waitUntil([&] { return row->height() > 0; }, 5000));
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(reportShown("volume"));
    EXPECT_EQ(router().reportTitle(), "Ticket volume");
    EXPECT_EQ(detail()->title(), "Ticket volume");
    EXPECT_TRUE(detail()->exportButton()->isEnabled());
    EXPECT_EQ(test::accessibilityFindings(window.get()), QStringList());

    // The locked report opens and shows the plan's refusal.
    router().setReportId("board-pnl");
    ASSERT_TRUE(reportShown("board-pnl"));
    EXPECT_TRUE(detail()->planRequired());
    EXPECT_TRUE(qobject_cast<UpgradeCard *>(detail()->stateWidget()));
}

// One case per text size, so that the sizes run in different test processes.
class ProgramReportsTextSizeTest : public ProgramReportsTest,
                                   public ::testing::WithParamInterface<TextSize::Case> { };

TEST_P(ProgramReportsTextSizeTest, EveryReportStateFitsAtEveryWindowSize)
{
    open();
    ASSERT_TRUE(waitForWorkspace("Harbor Tea Co."));
    router().setSection(Section::reports);
    const struct {
        const char *name;
        QSize size; // empty: the window's minimum
    } windowSizes[]
        = {{"minimum", QSize()}, {"default", QSize(1180, 760)}, {"large", QSize(1440, 900)}};
    const QStringList reports{
        "volume", "satisfaction", "customer-geo", "ai-vs-human", "content-gaps", "board-pnl"};
    const TextSize size(GetParam());
    TLTextSizeRoot::setTextSize(size);
    test::runQueued();
    ASSERT_TRUE(test::waitUntil([&] { return list() && !list()->rows().isEmpty(); }, 10000));
    for (const auto &windowSize : windowSizes) {
        window->resize(windowSize.size.isEmpty() ? QSize(1, 1) : windowSize.size);
        for (const QString &id : reports) {
            router().setReportId(id);
            ASSERT_TRUE(reportShown(id)) << id.toStdString();
            test::runQueued();
            for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
                TLAppearance::setSystemScheme(scheme);
                EXPECT_TRUE(test::fitsWithoutCuts(*window,
                    QStringLiteral("%1, %2 text, %3 window%4")
                        .arg(id, size.rawValue(), QLatin1String(windowSize.name),
                            scheme == Scheme::dark ? QStringLiteral(", dark") : QString())));
            }
            TLAppearance::setSystemScheme(Scheme::light);
        }
    }
    TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::standard));
}

INSTANTIATE_TEST_SUITE_P(EveryTextSize, ProgramReportsTextSizeTest,
    ::testing::ValuesIn(TextSize::allCases),
    [](const ::testing::TestParamInfo<TextSize::Case> &sized) {
        return TextSize(sized.param).rawValue().toStdString();
    });

} // namespace program_reports_test
} // namespace tolvane
