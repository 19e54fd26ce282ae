#pragma once

// What the report screens' tests share: a session signed in to the fake service (an
// administrator unless told otherwise), a router, a platform whose clock, zone, save dialog and
// file manager the test controls, and results of each kind of picture the service answers with.

#include "app/reports/report_detail.h"
#include "app/reports/report_platform.h"
#include "app/shell/app_router.h"
#include "client/api_client.h"
#include "core/session/session.h"
#include "core/stores/reports_store.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/temp_home.h"

#include <QtCore/QDate>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QUrlQuery>
#include <QtTest/QTest>

#include <memory>

namespace tolvane::test {

// Report results, one of each picture, as the service sends them.
namespace results {

// Figures with comparisons and help, a daily series (a line chart), a time-zone and a range.
inline const QByteArray line = R"({"range":{"from":"2026-11-13","to":"2026-12-12"},
  "timezone":"Europe/Berlin","result":{
  "headline":{"new":120,"newPrev":100,"resolved":80,"resolvedPrev":90,"backlog":12},
  "series":{"daily":[{"date":"2026-12-10","new":4,"resolved":3},
    {"date":"2026-12-11","new":6,"resolved":0},{"date":"2026-12-12","new":5,"resolved":2}]}}})";

inline const QByteArray ring = R"({"timezone":"UTC","result":{
  "headline":{"csatPct":86.5,"ratings":40},
  "byRating":[{"rating":"Great","ratings":30},{"rating":"Good","ratings":6},
    {"rating":"Poor","ratings":4}]}})";

inline const QByteArray bars = R"({"result":{"headline":{"questions":45},
  "unanswered":[{"question":"One?","asked":9},{"question":"Two?","asked":8},
    {"question":"Three?","asked":7},{"question":"Four?","asked":6},{"question":"Five?","asked":5},
    {"question":"Six?","asked":4},{"question":"Seven?","asked":3}]}})";

inline QByteArray heatmap()
{
    QByteArray cells;
    for (int day = 1; day <= 7; ++day) {
        for (int hour = 0; hour < 24; ++hour) {
            cells += QByteArray(cells.isEmpty() ? "" : ",") + R"({"weekday":)"
                + QByteArray::number(day) + R"(,"hour":)" + QByteArray::number(hour)
                + R"(,"tickets":)" + QByteArray::number((day * hour) % 9) + "}";
        }
    }
    return R"({"result":{"headline":{"peakTickets":8},"series":{"byHour":[)" + cells + "]}}}";
}

inline const QByteArray map = R"({"result":{"headline":{"tickets":30,"withCountry":24},
  "series":{"byCountry":[{"country":"pt","tickets":12},{"country":"DE","tickets":8},
    {"country":"US","tickets":4}]}}})";

inline const QByteArray flow = R"({"result":{"headline":{"ai_approved":14,"human":8},
  "series":{"flows":[{"channel":"email","firstHandler":"ai","outcome":"resolved","tickets":9},
    {"channel":"email","firstHandler":"human","outcome":"open","tickets":3},
    {"channel":"chat","firstHandler":"ai","outcome":"resolved","tickets":5},
    {"channel":"chat","firstHandler":"human","outcome":"resolved","tickets":5}]}}})";

// Thirty days of volume with no value on every odd day (null), each value far from the other
// series' so neither line crosses a value of the other.
inline QByteArray everyOtherDay()
{
    QByteArray rows;
    for (int i = 0; i < 30; ++i) {
        const QByteArray day = QDate(2026, 11, 13).addDays(i).toString(Qt::ISODate).toLatin1();
        const bool missing = i % 2 == 1;
        rows += QByteArray(i ? "," : "") + R"({"date":")" + day + R"(","new":)"
            + (missing ? QByteArray("null") : QByteArray::number(24 + (i * 7) % 13))
            + R"(,"resolved":)"
            + (missing ? QByteArray("null") : QByteArray::number(2 + (i * 3) % 7)) + "}";
    }
    return R"({"range":{"from":"2026-11-13","to":"2026-12-12"},"timezone":"Europe/Berlin",)"
           R"("result":{"headline":{"new":450,"newPrev":400,"resolved":75,"resolvedPrev":90},)"
           R"("series":{"daily":[)"
        + rows + "]}}}";
}

// Nothing in the period.
inline const QByteArray empty = R"({"range":{"from":"2026-12-06","to":"2026-12-12"},
  "result":{"series":{}}})";

} // namespace results

class ReportsFixture : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        signIn();
        platform.now = [this] { return now; };
        platform.zone = [this] { return zone; };
        platform.chooseSaveFile = [this](QWidget *, const QString &suggested, const QString &filter,
                                      std::function<void(const QString &)> answer) {
            asked.append({suggested, filter});
            if (chosen)
                answer(*chosen);
        };
        platform.reveal = [this](const QString &path, QWidget *) { revealed.append(path); };
        platform.openHelp = [this](std::optional<QString> slug) {
            router.setHelpSlug(slug);
            helpOpened.append(slug.value_or(QString()));
        };
    }

    // The runs asked for, as "id from to" (a channel would show as a fourth word).
    QStringList runs() const
    {
        QStringList out;
        for (const auto &request : service.requests()) {
            if (request.method != "GET" || !request.path.startsWith("/api/v1/app/reports/"))
                continue;
            const QUrlQuery query(QString::fromUtf8(request.query));
            QString line = request.path.section('/', 5) + u' ' + query.queryItemValue("from") + u' '
                + query.queryItemValue("to");
            if (query.hasQueryItem("channel"))
                line += u' ' + query.queryItemValue("channel");
            out.append(line);
        }
        return out;
    }

    // Run stores as the workspace's bundle makes them, over the session signed in now.
    ReportRunFactory runStores = [this](const QString &id, QObject *parent) {
        return new ReportRunStore(session->client(), id, parent);
    };

    TempHome home_;
    AppRouter router;
    // 2026-12-12 at 10:00 in Berlin, unless a test moves it.
    QTimeZone zone{"Europe/Berlin"};
    QDateTime now{QDate(2026, 12, 12), QTime(10, 0), QTimeZone("Europe/Berlin")};
    ReportPlatform platform;
    std::optional<QString> chosen;        // what the save dialog answers
    QList<QPair<QString, QString>> asked; // the dialog's suggested names and filters
    QStringList revealed;
    QStringList helpOpened;
};

} // namespace tolvane::test
