// The development service answers every report it lists, each with the picture it is there to
// show, and refuses the one the plan leaves out as the service does.

#include "client/api_client.h"
#include "client/conversation/reports.h"
#include "core/reports/presentation.h"
#include "core/session/session.h"
#include "core/session/token_store.h"
#include "tests/support/await.h"
#include "tests/support/temp_home.h"
#include "tools/dev-service/dev_service.h"

#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

namespace tolvane {
namespace dev_reports_test {

TEST(DevReports, EveryListedReportRunsWithItsPicture)
{
    test::TempHome home;
    dev::DevService service(dev::Options{});
    QNetworkAccessManager network;
    QTemporaryDir folder;
    DiskCache cache(folder.path() + "/cache");
    Session session(service.baseURL(), QStringLiteral("2.3"),
        std::make_shared<InMemoryTokenStore>(QStringLiteral("dev-token")), cache,
        Defaults::atFile(folder.path() + "/defaults.json"), &network);
    test::await(session.restore());
    ASSERT_EQ(session.state(), Session::State::signedIn);

    const auto list = test::await(session.client().reports());
    ASSERT_TRUE(list.value.has_value());
    QMap<QString, int> kinds; // the index of the visual's case, by report
    QStringList refused;
    for (const ReportDef &report : list.value->reports) {
        auto run = test::await(session.client().runReport(
            report.id, QStringLiteral("2026-11-13"), QStringLiteral("2026-12-12")));
        if (!report.available) {
            ASSERT_TRUE(run.error.has_value()) << report.id.toStdString();
            EXPECT_TRUE(run.error->isPlanRequired());
            refused.append(report.id);
            continue;
        }
        ASSERT_TRUE(run.value.has_value()) << report.id.toStdString();
        const ReportPresentation shaped = ReportPresentation::make(
            *run.value, report.id, QLocale(QLocale::English), QTimeZone::utc());
        EXPECT_FALSE(shaped.isEmpty()) << report.id.toStdString();
        EXPECT_EQ(shaped.period.has_value(), true) << report.id.toStdString();
        kinds.insert(report.id, int(shaped.visual().index()));
        // The table of paths titles its stages as the flow does.
        if (report.id == QLatin1String("ai-vs-human")) {
            const auto paths = std::find_if(shaped.tables.cbegin(), shaped.tables.cend(),
                [](const ReportPresentation::Table &table) {
                    return table.title == "Ticket paths";
                });
            ASSERT_NE(paths, shaped.tables.cend());
            ASSERT_FALSE(paths->rows.isEmpty());
            EXPECT_EQ(paths->rows.first().mid(0, 3), (QStringList{"Email", "AI", "Resolved"}));
        }
    }
    // ring, bars, heatmap, map, flow, line: one report each.
    const QMap<QString, int> expected{{"satisfaction", 0}, {"content-gaps", 1},
        {"busiest-hours", 2}, {"customer-geo", 3}, {"ai-vs-human", 4}, {"volume", 5}};
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(refused, QStringList{"board-pnl"});

    // The report time zone is kept and reported with the next run.
    test::await(session.client().setReportTimezone(QStringLiteral("America/New_York")));
    const auto again = test::await(session.client().runReport(QStringLiteral("volume")));
    ASSERT_TRUE(again.value.has_value());
    EXPECT_EQ(again.value->find("timezone")->stringValue(), QStringLiteral("America/New_York"));
}

// A report runs over at most 366 days; a longer range, or dates that are no range, are refused
// with 422 before any work.
TEST(DevReports, RangesAreBounded)
{
    test::TempHome home;
    dev::DevService service(dev::Options{});
    QNetworkAccessManager network;
    QTemporaryDir folder;
    Session session(service.baseURL(), QStringLiteral("2.3"),
        std::make_shared<InMemoryTokenStore>(QStringLiteral("dev-token")),
        DiskCache(folder.path() + "/cache"), Defaults::atFile(folder.path() + "/defaults.json"),
        &network);
    test::await(session.restore());
    ASSERT_EQ(session.state(), Session::State::signedIn);
    const struct {
        const char *from;
        const char *to;
        const char *refusal; // none: the report runs
    } cases[] = {
        {"2026-01-01", "2026-01-01", nullptr},
        {"2024-01-01", "2024-12-31", nullptr},                             // 366 days, a leap year
        {"2025-01-01", "2026-01-02", "A report covers at most 366 days."}, // 367 days
        {"0001-01-01", "9999-12-31", "A report covers at most 366 days."},
        {"2026-12-12", "2026-11-13", "The dates are not a range."}, // backwards
        {"2026-13-01", "2026-12-12", "The dates are not a range."}, // no date
    };
    for (const auto &c : cases) {
        for (const char *report : {"volume", "content-gaps"}) {
            SCOPED_TRACE(std::string(report) + " " + c.from + ".." + c.to);
            const auto run = test::await(session.client().runReport(QString::fromLatin1(report),
                QString::fromLatin1(c.from), QString::fromLatin1(c.to)));
            EXPECT_EQ(run.value.has_value(), c.refusal == nullptr);
            if (c.refusal) {
                ASSERT_TRUE(run.error.has_value());
                const auto *refused = run.error->as<APIError::Server>();
                ASSERT_NE(refused, nullptr) << run.error->message().toStdString();
                EXPECT_EQ(refused->status, 422);
                EXPECT_EQ(run.error->message(), QString::fromLatin1(c.refusal));
            }
        }
    }
}

} // namespace dev_reports_test
} // namespace tolvane
