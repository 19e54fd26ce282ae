/*
 * Fetches the workspace's report list and runs single reports, publishing through signals what the
 * awaited service calls return. Each load or run takes a token from its generation counter and
 * tests it after every wait, so an overtaken one leaves the members alone. A run clears its old
 * outcome, asks the service, shapes the answer on a worker thread and publishes both forms
 * together. Changing the time zone ends in such a run.
 */
#include "core/stores/reports_store.h"

#include "client/api_client.h"
#include "core/async/outcome.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace tolvane {

ReportsStore::ReportsStore(APIClient &client, QObject *parent)
    : QObject(parent), client_(client) { }

QCoro::Task<> ReportsStore::load()
{
    const auto run = loads_.begin(this);
    const async::Raised loading(this, isLoading_, &ReportsStore::isLoadingChanged, true, &run);
    auto read = co_await async::attempt(client_.reports());
    // The token has to be tested before any member is touched, since a newer load may have begun
    // during the wait.
    if (!run)
        co_return;
    if (!read) {
        async::setProperty(this, error_, std::optional(read.error()), &ReportsStore::errorChanged);
        co_return;
    }
    // The list goes first, so a listChanged listener can still see the earlier error, which the
    // next step clears.
    async::setProperty(this, list_, std::optional(std::move(*read)), &ReportsStore::listChanged);
    async::setProperty(this, error_, std::nullopt, &ReportsStore::errorChanged);
}

ReportRunStore::ReportRunStore(APIClient &client, QString reportId, QObject *parent)
    : QObject(parent), client_(client), reportId_(std::move(reportId))
{ }

QCoro::Task<> ReportRunStore::run(Request request)
{
    const auto run = runs_.begin(this);
    result_.reset();
    presentation_.reset();
    error_.reset();
    isRunning_ = true;
    emit changed();
    // Reports count in the workspace's zone on the service; no channel is ever sent.
    auto read = co_await async::attempt(
        client_.runReport(reportId_, request.from, request.to, std::nullopt));
    if (!run)
        co_return;
    if (read) {
        // Shaped on a worker from copies; results run to thousands of rows. g++ 12 destroys a
        // lambda's captures twice when it is made inside the co_await.
        QFuture<ReportPresentation> shaping = QtConcurrent::run(
            [result = *read, id = reportId_, locale = request.locale, zone = request.zone] {
                // Runs off the main thread, so it reads only its captures and never the store.
                return ReportPresentation::make(result, id, locale, zone);
            });
        ReportPresentation shaped = co_await shaping;
        // A second test is needed because another run can start while the worker is shaping.
        if (!run)
            co_return;
        result_ = std::move(*read);
        presentation_ = std::move(shaped);
    } else {
        error_ = read.error();
    }
    // Only the current run gets here, failed or not; an overtaken one leaves the flag up for its
    // successor.
    isRunning_ = false;
    emit changed();
}

QCoro::Task<> ReportRunStore::useTimezone(QString zone, Request request)
{
    if (isSettingZone_)
        co_return;
    // Guards against the store's deletion during the waits; a newer run does not end the zone
    // change.
    const QPointer<ReportRunStore> self(this);
    isSettingZone_ = true;
    emit isSettingZoneChanged();
    const auto set = co_await async::attempt(client_.setReportTimezone(zone));
    if (!self)
        co_return;
    if (!set) {
        error_ = set.error();
        isSettingZone_ = false;
        emit changed();
        emit isSettingZoneChanged();
        co_return;
    }
    // The zone flag stays up through this run, so a second change is ignored until it ends.
    co_await run(std::move(request));
    if (!self)
        co_return;
    isSettingZone_ = false;
    emit isSettingZoneChanged();
}

} // namespace tolvane
