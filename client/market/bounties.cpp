/*
 * Sends the bounty and deposit calls and reads the loosely typed parts of their replies. One path
 * serves them all: a GET reads the credit, and each POST names its operation under "action", which
 * the helper `action` puts in the body before the call adds its own fields. Most replies go
 * through send, but startDeposit takes the raw bytes, because its exact amount must be quoted
 * before the JSON is parsed. The static readers are the ones DepositIntent::fields() names for its
 * lenient fields.
 */
#include "client/market/bounties.h"

#include "client/json/raw_number.h"
#include "client/send.h"

#include <QtCore/QRegularExpression>

#include <cmath>

namespace tolvane {

namespace {

const QString bountiesPath = QStringLiteral("/api/v1/app/bounties");

struct TopUpLink {
    QString url;
    static auto fields() { return std::tuple{json::field("url", &TopUpLink::url)}; }
};

RequestBody action(const char *name)
{
    return RequestBody{{QStringLiteral("action"), QString::fromLatin1(name)}};
}

} // namespace

std::optional<double> numberFromText(const QString &text)
{
    static const QRegularExpression grammar(
        QStringLiteral(R"(\A[+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][+-]?[0-9]+)?\z)"));
    if (!grammar.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double number = text.toLatin1().toDouble(&ok); // C notation, whatever the locale
    // Good grammar can still be out of range: "1e999" matches above but overflows here, and is
    // turned down.
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

QString DepositIntent::readId(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // An id sent as 42 becomes "42", so both forms compare as the same text. Anything else throws,
    // as a deposit without a usable id fails the whole decode.
    if (const auto whole = json::wholeNumber(value))
        return QString::number(*whole);
    json::fail(QStringLiteral("expected a text or a whole number, found ")
        + json::detail::describe(value));
}

double DepositIntent::readBaseUsd(const QJsonValue &value)
{
    if (value.isDouble() && std::isfinite(value.toDouble()))
        return value.toDouble();
    // "12.50" gives 12.5 and "12,50" gives 0. The caller cannot tell an unreadable amount from a
    // true zero.
    if (value.isString())
        return numberFromText(value.toString()).value_or(0);
    return 0;
}

QString DepositIntent::readExactUsdc(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // Reached when a reply with a bare number is decoded without the quoting step in
    // readStartedDeposit. Failing here keeps a rounded amount from passing as exact.
    if (value.isDouble())
        json::fail(QStringLiteral("an exact amount must be read from the reply's own text"));
    json::fail(QStringLiteral("expected an amount, found ") + json::detail::describe(value));
}

StartedDeposit readStartedDeposit(const QByteArray &reply)
{
    // Quoting has to come before json::parse: 25.10 becomes "25.10" and keeps its last zero, where
    // a double would give 25.1. The path starts at "data" because the reply is still in its
    // envelope, and must follow any change to these keys.
    const QByteArray exact = json::quoteExactNumber(
        reply, {QStringLiteral("data"), QStringLiteral("intent"), QStringLiteral("exactUsdc")});
    return json::decode<Envelope<StartedDeposit>>(json::parse(exact)).data;
}

DepositCredit DepositCredit::fromClaimReply(const JSONValue &reply)
{
    DepositCredit out;
    // The comparison with true matters: boolValue() gives an optional, and one holding false would
    // itself test as true.
    out.credited = reply[QStringLiteral("credited")].value_or(JSONValue()).boolValue() == true;
    if (!out.credited)
        return out;
    const JSONValue amount = reply[QStringLiteral("amountUsd")].value_or(JSONValue());
    // 7.5 and "7.5" both give 7.5. With neither form the amount stays 0 while `credited` stays
    // true, so 0 does not mean the claim failed.
    if (const auto number = amount.doubleValue())
        out.amountUsd = *number;
    else if (const auto text = amount.stringValue())
        out.amountUsd = numberFromText(*text).value_or(0);
    return out;
}

QCoro::Task<BountiesView> APIClient::bounties(bool deposit)
{
    QueryItems query;
    if (deposit)
        query.append({QStringLiteral("deposit"), QStringLiteral("1")});
    co_return co_await send<BountiesView>(
        QStringLiteral("GET"), bountiesPath, query, std::nullopt, scoped);
}

QCoro::Task<JSONValue> APIClient::attachBounty(qint64 ticketId, double amountUsd,
    std::optional<QString> network, std::optional<QString> acceptance)
{
    RequestBody body = action("attach");
    body.insert(QStringLiteral("ticketId"), ticketId);
    body.insert(QStringLiteral("amountUsd"), amountUsd);
    setIfPresent(body, QStringLiteral("network"), network);
    setIfPresent(body, QStringLiteral("acceptance"), acceptance);
    co_return co_await send<JSONValue>(QStringLiteral("POST"), bountiesPath, {}, body, scoped);
}

QCoro::Task<void> APIClient::voidBounty(qint64 ticketId, qint64 bountyId)
{
    RequestBody body = action("void");
    body.insert(QStringLiteral("ticketId"), ticketId);
    body.insert(QStringLiteral("bountyId"), bountyId);
    // OK counts as a confirmation, so an accepted request completes even when its 2xx body is
    // empty or cut short.
    co_await send<OK>(QStringLiteral("POST"), bountiesPath, {}, body, scoped);
}

QCoro::Task<QMap<QString, JSONValue>> APIClient::bountyBadges(QList<qint64> ids)
{
    QJsonArray array;
    for (const qint64 id : ids)
        array.append(id);
    RequestBody body = action("badges");
    body.insert(QStringLiteral("ids"), array);
    // As a POST this follows the rule for writes in send: an unreadable reply is reported as
    // outcome-unknown, not as a decoding failure.
    co_return co_await send<QMap<QString, JSONValue>>(
        QStringLiteral("POST"), bountiesPath, {}, body, scoped);
}

QCoro::Task<StartedDeposit> APIClient::startDeposit(QString network, double amountUsd)
{
    RequestBody body = action("start-deposit");
    body.insert(QStringLiteral("network"), network);
    body.insert(QStringLiteral("amountUsd"), amountUsd);
    // The exact amount needs the reply's own text, so this call reads the bytes itself.
    const QByteArray reply
        = co_await sendRaw(QStringLiteral("POST"), bountiesPath, {}, body, scoped);
    // A DecodeError becomes outcome-unknown here, since the deposit may already exist although its
    // details were lost.
    co_return readWritten(reply, [](const QByteArray &bytes) { return readStartedDeposit(bytes); });
}

QCoro::Task<JSONValue> APIClient::claimDeposit(QString network, QString txHash)
{
    RequestBody body = action("claim-deposit");
    body.insert(QStringLiteral("network"), network);
    body.insert(QStringLiteral("txHash"), txHash);
    // The reply is handed back undecoded; DepositCredit::fromClaimReply draws the credited amount
    // from it.
    co_return co_await send<JSONValue>(QStringLiteral("POST"), bountiesPath, {}, body, scoped);
}

QCoro::Task<QString> APIClient::topUpURL(double amountUsd)
{
    RequestBody body = action("topup");
    body.insert(QStringLiteral("amountUsd"), amountUsd);
    const TopUpLink reply
        = co_await send<TopUpLink>(QStringLiteral("POST"), bountiesPath, {}, body, scoped);
    co_return reply.url;
}

} // namespace tolvane
