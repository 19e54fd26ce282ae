#include "client/conversation/reports.h"

#include "client/send.h"

namespace tolvane {

QMap<QString, bool> NotificationPrefs::readSwitches(const QJsonValue &value)
{
    if (!value.isObject())
        return {};
    const QJsonObject object = value.toObject();
    QMap<QString, bool> switches;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isBool())
            return {}; // one bad entry empties the whole map
        switches.insert(it.key(), it.value().toBool());
    }
    return switches;
}

bool NotificationPrefs::readFlag(const QJsonValue &value)
{
    return value.isBool() && value.toBool();
}

// Bodies and queries are built before the co_await: g++ 12 cannot keep a braced temporary in one.

QCoro::Task<Overview> APIClient::overview()
{
    co_return co_await send<Overview>(
        QStringLiteral("GET"), QStringLiteral("/api/v1/app/overview"), {}, std::nullopt, scoped);
}

QCoro::Task<NotificationPrefs> APIClient::notificationPrefs()
{
    co_return co_await send<NotificationPrefs>(QStringLiteral("GET"),
        QStringLiteral("/api/v1/app/notifications"), {}, std::nullopt, scoped);
}

QCoro::Task<NotificationPrefs> APIClient::setNotification(
    QString type, bool enabled, bool workspace)
{
    const RequestBody body{{QStringLiteral("type"), type}, {QStringLiteral("enabled"), enabled},
        {QStringLiteral("scope"), workspace ? QStringLiteral("workspace") : QStringLiteral("me")}};
    co_return co_await send<NotificationPrefs>(
        QStringLiteral("PATCH"), QStringLiteral("/api/v1/app/notifications"), {}, body, scoped);
}

QCoro::Task<ReportsList> APIClient::reports()
{
    co_return co_await send<ReportsList>(
        QStringLiteral("GET"), QStringLiteral("/api/v1/app/reports"), {}, std::nullopt, scoped);
}

QCoro::Task<void> APIClient::setReportTimezone(QString timezone)
{
    const RequestBody body{{QStringLiteral("timezone"), timezone}};
    co_await send<EmptyOK>(
        QStringLiteral("PATCH"), QStringLiteral("/api/v1/app/reports/timezone"), {}, body, scoped);
}

QCoro::Task<JSONValue> APIClient::runReport(QString reportId, std::optional<QString> from,
    std::optional<QString> to, std::optional<QString> channel)
{
    // The id comes from the service: one escaped segment, so it cannot reach another path (an
    // empty one, which would address the report list, is refused).
    const QString path = QStringLiteral("/api/v1/app/reports/") + pathSegment(reportId);
    QueryItems query;
    if (from)
        query.append({QStringLiteral("from"), *from});
    if (to)
        query.append({QStringLiteral("to"), *to});
    if (channel)
        query.append({QStringLiteral("channel"), *channel});
    // A report's result runs to many thousand rows (megabytes): read on a worker (decodeRead).
    co_return co_await send<JSONValue>(
        QStringLiteral("GET"), path, std::move(query), std::nullopt, scoped);
}

QCoro::Task<Account> APIClient::account()
{
    co_return co_await send<Account>(
        QStringLiteral("GET"), QStringLiteral("/api/v1/app/account"), {}, std::nullopt, scoped);
}

QCoro::Task<Account> APIClient::updateAccount(
    std::optional<QString> name, std::optional<QString> signature)
{
    RequestBody body; // sent even when empty
    setIfPresent(body, QStringLiteral("name"), name);
    setIfPresent(body, QStringLiteral("signature"), signature);
    co_return co_await send<Account>(
        QStringLiteral("PATCH"), QStringLiteral("/api/v1/app/account"), {}, body, scoped);
}

} // namespace tolvane
