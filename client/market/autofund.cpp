/*
 * Reads, sets and clears the auto-funding rule through one endpoint. Setting and clearing are the
 * same PATCH and differ only in what "rule" holds, an object or null. All three calls return an
 * AutoFundView, so a caller handles one shape of reply.
 */
#include "client/market/autofund.h"

#include "client/send.h"

namespace tolvane {

namespace {

const QString autoFundPath = QStringLiteral("/api/v1/app/auto-fund");

} // namespace

QCoro::Task<AutoFundView> APIClient::autoFund()
{
    co_return co_await send<AutoFundView>(
        QStringLiteral("GET"), autoFundPath, {}, std::nullopt, scoped);
}

QCoro::Task<AutoFundView> APIClient::setAutoFund(double usd, QString network,
    std::optional<QString> acceptance, std::optional<QStringList> sources,
    std::optional<qint64> windowHours)
{
    QJsonObject rule{{QStringLiteral("usd"), usd}, {QStringLiteral("network"), network}};
    setIfPresent(rule, QStringLiteral("windowHours"), windowHours);
    setIfPresent(rule, QStringLiteral("acceptance"), acceptance);
    setIfPresent(rule, QStringLiteral("sources"), sources);
    const RequestBody payload{{QStringLiteral("rule"), rule}};
    // AutoFundView is a record, not a bare confirmation, so a 2xx reply that cannot be read throws
    // outcome-unknown: the rule may be stored, and autoFund() shows whether it is.
    co_return co_await send<AutoFundView>(
        QStringLiteral("PATCH"), autoFundPath, {}, payload, scoped);
}

QCoro::Task<AutoFundView> APIClient::clearAutoFund()
{
    // The service clears the rule only on an explicit null; a missing key changes nothing.
    const RequestBody payload{{QStringLiteral("rule"), jsonNull()}};
    co_return co_await send<AutoFundView>(
        QStringLiteral("PATCH"), autoFundPath, {}, payload, scoped);
}

} // namespace tolvane
