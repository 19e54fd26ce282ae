#pragma once

// The workspace's reports: `ReportsStore` holds the list the service offers (made once by the
// bundle); `ReportRunStore` runs one report over a range of dates and shapes the result on a
// worker (a fresh one per report page, from `Stores::reportRun`), and asks the service to count
// reports in another time zone. Failures are kept as the service's kind; the screens choose the
// text (a plan's refusal reads differently from a failure). Main thread; nothing on disk.

#include "client/conversation/reports.h"
#include "client/json/json_value.h"
#include "client/transport/api_error.h"
#include "core/async/work.h"
#include "core/reports/presentation.h"

#include <QtCore/QLocale>
#include <QtCore/QObject>
#include <QtCore/QTimeZone>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tolvane {

class APIClient;

class ReportsStore : public QObject {
    Q_OBJECT
public:
    explicit ReportsStore(APIClient &client, QObject *parent = nullptr);

    // Nothing until the first load answers; a failed reload keeps the list.
    const std::optional<ReportsList> &list() const { return list_; }
    const std::optional<APIError> &error() const { return error_; }
    bool isLoading() const { return isLoading_; }

    // When loads overlap, only the one started last publishes.
    QCoro::Task<> load();

signals:
    void listChanged();
    void errorChanged();
    void isLoadingChanged();

private:
    APIClient &client_;
    std::optional<ReportsList> list_;
    std::optional<APIError> error_;
    bool isLoading_ = false;
    async::Generation loads_;
};

class ReportRunStore : public QObject {
    Q_OBJECT
public:
    // What a run asks for: the range sent to the service, and how the result is shaped (the
    // reader's locale and the zone its date-times are shown in).
    struct Request {
        QString from;
        QString to;
        QLocale locale;
        QTimeZone zone;
    };

    ReportRunStore(APIClient &client, QString reportId, QObject *parent = nullptr);

    const QString &reportId() const { return reportId_; }
    // The result and its shaped form, set together; none while a run is on its way.
    const std::optional<JSONValue> &result() const { return result_; }
    const std::optional<ReportPresentation> &presentation() const { return presentation_; }
    const std::optional<APIError> &error() const { return error_; }
    bool isRunning() const { return isRunning_; }
    bool isSettingZone() const { return isSettingZone_; }

    // Runs the report: what was shown goes at once; a run started later decides what is shown,
    // a run overtaken by one is dropped, the shaping included.
    QCoro::Task<> run(Request request);
    // Asks the service to count reports in `zone`, then runs `request`. A refusal keeps the
    // earlier result, hidden behind the failure until the next run. Nothing while a change is on
    // its way.
    QCoro::Task<> useTimezone(QString zone, Request request);

signals:
    // Each time the result, the failure or the running flag changed.
    void changed();
    void isSettingZoneChanged();

private:
    APIClient &client_;
    QString reportId_;
    std::optional<JSONValue> result_;
    std::optional<ReportPresentation> presentation_;
    std::optional<APIError> error_;
    bool isRunning_ = false;
    bool isSettingZone_ = false;
    async::Generation runs_;
};

} // namespace tolvane
