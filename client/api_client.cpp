#include "client/api_client.h"

#include "client/identity.h"
#include "client/json/record.h"
#include "client/transport/api_error.h"
#include "client/transport/log.h"
#include "client/transport/platform.h"
#include "client/transport/prepared_request.h"
#include "client/transport/reply_reader.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <cmath>

namespace tolvane {

Q_LOGGING_CATEGORY(apiLog, "app.tolvane.desktop.api")

namespace {

constexpr int timeoutMs = 60'000;
constexpr int maxRedirects = 10;

QByteArray encodeComponent(const QString &text)
{
    // Everything but the unreserved characters is encoded; "+" and "/" included.
    return QUrl::toPercentEncoding(text);
}

// A non-finite number has no JSON spelling; the writer would quietly turn it into null.
bool hasNonFiniteNumber(const QJsonValue &value)
{
    if (value.isDouble())
        return !std::isfinite(value.toDouble());
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return std::any_of(
            array.begin(), array.end(), [](const QJsonValue &v) { return hasNonFiniteNumber(v); });
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        return std::any_of(object.begin(), object.end(),
            [](const QJsonValue &v) { return hasNonFiniteNumber(v); });
    }
    return false;
}

struct Exchange {
    int status = 0;
    QList<QByteArray> body; // as read: see ReplyRead::chunks
    std::optional<QString> retryAfter;
};

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host() == b.host()
        && a.port(a.scheme() == QLatin1String("https") ? 443 : 80)
        == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

// Redirects are followed here rather than by the network layer, so that the credential and the
// workspace never travel to another origin and https never falls back to http.
std::optional<PreparedRequest> redirected(
    const PreparedRequest &from, int status, const QNetworkReply &reply)
{
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308)
        return std::nullopt;
    const QByteArray location = reply.rawHeader("location");
    if (location.isEmpty())
        return std::nullopt;
    const QUrl origin = from.request.url();
    const QUrl target = origin.resolved(QUrl::fromEncoded(location));
    if (!target.isValid()
        || (target.scheme() != QLatin1String("https") && target.scheme() != QLatin1String("http"))
        || (origin.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https")))
        return std::nullopt;

    PreparedRequest next = from;
    next.request.setUrl(target);
    // As browsers do: 303, and 301/302 after a POST, continue as a GET without the body.
    if (status == 303 || ((status == 301 || status == 302) && from.method == "POST")) {
        next.method
            = status == 303 && from.method == "HEAD" ? QByteArray("HEAD") : QByteArray("GET");
        next.body.reset();
        next.request.setRawHeader("content-type", QByteArray());
    }
    if (!sameOrigin(origin, target)) {
        // A body may hold a one-time code or a PKCE verifier: it never goes to another origin.
        if (next.body)
            throw APIError::transport(
                QStringLiteral("The server redirected the request to another site."));
        next.request.setRawHeader("authorization", QByteArray());
        next.request.setRawHeader("x-workspace", QByteArray());
    }
    return next;
}

QCoro::Task<Exchange> exchange(
    QPointer<QNetworkAccessManager> network, PreparedRequest prepared, ReplyLimits limits)
{
    // One deadline for the whole exchange, every redirect included.
    const QDeadlineTimer deadline = limits.startDeadline();
    for (int hop = 0;; ++hop) {
        if (!network)
            throw APIError::transport(ReplyRead::text(ReplyRead::End::Gone));
        ReplyGuard reply(prepared.body
                ? network->sendCustomRequest(prepared.request, prepared.method, *prepared.body)
                : network->sendCustomRequest(prepared.request, prepared.method));
        ReplyRead read = co_await readReply(reply.get(), limits.maxBytes, deadline);
        if (!read.finished())
            throw APIError::transport(read.failure());

        const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!statusAttribute.isValid()) {
            if (reply->error() != QNetworkReply::NoError)
                throw APIError::transport(reply->errorString());
            throw APIError::transport(QStringLiteral("no response"));
        }
        const int status = statusAttribute.toInt();
        if (hop < maxRedirects) {
            if (auto next = redirected(prepared, status, *reply.get())) {
                prepared = std::move(*next);
                continue;
            }
        }
        Exchange result;
        result.status = status;
        result.body = std::move(read.chunks);
        if (reply->hasRawHeader("retry-after"))
            result.retryAfter = QString::fromLatin1(reply->rawHeader("retry-after"));
        co_return result;
    }
}

} // namespace

QString pathSegment(const QString &text)
{
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String(".."))
        throw APIError::invalid(QStringLiteral("\"%1\" is not a valid identifier.").arg(text));
    return QString::fromLatin1(encodeComponent(text));
}

QByteArray encodeQuery(const QueryItems &items)
{
    QByteArray out;
    for (const auto &[name, value] : items) {
        if (!out.isEmpty())
            out.append('&');
        out.append(encodeComponent(name)).append('=').append(encodeComponent(value));
    }
    return out;
}

APIClient::APIClient(
    std::shared_ptr<APIContext> context, QNetworkAccessManager *network, ReplyLimits limits)
    : context_(std::move(context)), network_(network), limits_(limits)
{ }

PreparedRequest APIClient::prepare(const QString &method, const QString &path,
    const QueryItems &query, const std::optional<RequestBody> &body, SendFlags flags) const
{
    QUrl url = context_->baseURL();
    QString basePath = url.path(QUrl::FullyEncoded);
    if (basePath.endsWith(u'/'))
        basePath.chop(1);
    // The path arrives already encoded (ids go through pathSegment), so it is taken as it is.
    url.setPath(basePath + (path.startsWith(u'/') ? path : u'/' + path), QUrl::TolerantMode);
    // A null query leaves the address without "?" at all.
    url.setQuery(
        query.isEmpty() ? QString() : QString::fromLatin1(encodeQuery(query)), QUrl::StrictMode);
    url.setFragment(QString());
    if (!url.isValid())
        throw APIError::invalid(QStringLiteral("The request address is not valid."));

    PreparedRequest prepared;
    QNetworkRequest &request = prepared.request;
    request.setUrl(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("accept", "application/json");
    request.setRawHeader(
        "user-agent", QStringLiteral("Tolvane/%1 (apple)").arg(context_->appVersion()).toUtf8());
    request.setRawHeader("accept-language", AcceptLanguage::current().toUtf8());
    if (flags.auth) {
        const std::optional<QString> token = context_->token();
        if (!token)
            throw APIError::unauthorized();
        request.setRawHeader("authorization", "Bearer " + token->toUtf8());
        if (flags.workspaceScoped) {
            if (const std::optional<qint64> workspace = context_->workspaceId())
                request.setRawHeader("x-workspace", QByteArray::number(*workspace));
        }
    }
    prepared.method = method.toLatin1();
    if (body) {
        if (hasNonFiniteNumber(*body))
            throw APIError::invalid(
                QStringLiteral("could not write the request: a number is not finite"));
        request.setRawHeader("content-type", "application/json");
        prepared.body = json::serialize(*body);
    }
    return prepared;
}

QCoro::Task<QByteArray> APIClient::sendRaw(QString method, QString path, QueryItems query,
    std::optional<RequestBody> body, SendFlags flags)
{
    QCoro::Task<QList<QByteArray>> sending
        = sendChunked(std::move(method), std::move(path), std::move(query), std::move(body), flags);
    const QList<QByteArray> chunks = co_await std::move(sending);
    co_return ReplyRead::joined(chunks);
}

QCoro::Task<QList<QByteArray>> APIClient::sendChunked(QString method, QString path,
    QueryItems query, std::optional<RequestBody> body, SendFlags flags)
{
    // Everything that reads the client happens before the first suspension.
    PreparedRequest prepared = prepare(method, path, query, body, flags);
    const Exchange reply = co_await exchange(network_, std::move(prepared), limits_);
    if (reply.status >= 200 && reply.status <= 299)
        co_return reply.body;
    qCCritical(apiLog, "%s %s -> %ld", qUtf8Printable(method), qUtf8Printable(path),
        static_cast<long>(reply.status));
    throw APIError::mapFailure(reply.status, ReplyRead::joined(reply.body), reply.retryAfter);
}

} // namespace tolvane
