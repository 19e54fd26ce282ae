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

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace tolvane {

Q_LOGGING_CATEGORY(apiLog, "app.tolvane.desktop.api")

namespace {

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

// A write's body, readable once. The network layer sends a request again by itself when its
// connection closes before any answer, whenever it can read the body again; a write must reach the
// service at most once, so that second send fails instead (as ContentReSendError).
class BodyReadOnce : public QIODevice {
public:
    explicit BodyReadOnce(QByteArray bytes) : bytes_(std::move(bytes))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 size() const override { return bytes_.size(); }
    qint64 bytesAvailable() const override
    {
        return bytes_.size() - at_ + QIODevice::bytesAvailable();
    }
    bool reset() override { return false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, qint64(bytes_.size()) - at_);
        std::memcpy(data, bytes_.constData() + at_, size_t(count));
        at_ += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 at_ = 0;
};

// Sends one hop. A read goes out as it is; a write, with or without a body, carries its body in a
// device readable once, so nothing sends it twice.
QNetworkReply *sendHop(QNetworkAccessManager &network, const PreparedRequest &prepared, bool writes)
{
    if (!writes) {
        return prepared.body
            ? network.sendCustomRequest(prepared.request, prepared.method, *prepared.body)
            : network.sendCustomRequest(prepared.request, prepared.method);
    }
    auto *body = new BodyReadOnce(prepared.body.value_or(QByteArray()));
    QNetworkRequest request = prepared.request;
    request.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    QNetworkReply *reply = network.sendCustomRequest(request, prepared.method, body);
    // The reply reads the body while it lives, and takes it down with it.
    body->setParent(reply);
    return reply;
}

// The reply ended before its request could leave: no connection was made.
bool failedBeforeSending(const QNetworkReply *reply)
{
    if (!reply)
        return false;
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::ProtocolUnknownError:
        return true;
    default:
        return false;
    }
}

struct Exchange {
    int status = 0;
    QList<QByteArray> body; // as read: see ReplyRead::chunks
    std::optional<QString> retryAfter;
    // Why the body of a write answered 2xx was not read whole (too large, past the deadline,
    // gone); the body is then empty.
    std::optional<QString> unread;
    bool tooLarge = false;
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
    // A read changes nothing on the service, whatever became of it.
    const bool writes = isWrite(QString::fromLatin1(prepared.method));
    for (int hop = 0;; ++hop) {
        if (!network)
            throw APIError::transport(ReplyRead::text(ReplyRead::End::Gone));
        ReplyGuard reply(sendHop(*network, prepared, writes));
        // Once the request has gone out whole, a failure without an answer leaves the service's
        // side unknown: it may have taken the write. The network layer tells when a request with
        // a body went out; for one without, only a failure that comes before sending rules that
        // out. Shared: the reply may outlive this frame.
        const auto sent = std::make_shared<bool>(false);
        if (reply.get())
            QObject::connect(
                reply.get(), &QNetworkReply::requestSent, reply.get(), [sent] { *sent = true; });
        const bool told = prepared.body.has_value();
        const auto failed = [&](QString text) {
            const bool mayHaveArrived
                = writes && (*sent || (!told && !failedBeforeSending(reply.get())));
            return mayHaveArrived ? APIError::outcomeUnknown(std::move(text))
                                  : APIError::transport(std::move(text));
        };
        ReplyRead read = co_await readReply(reply.get(), limits.maxBytes, deadline);
        // The status is the service's answer; what became of the connection matters only when
        // none came. A write answered 2xx was taken, whatever became of its body afterwards (cut
        // short, held past the deadline, too large).
        const QVariant statusAttribute
            = reply.get() ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute) : QVariant();
        if (!statusAttribute.isValid()) {
            if (!read.finished())
                throw failed(read.failure());
            if (reply->error() != QNetworkReply::NoError)
                throw failed(ReplyRead::networkFailure(*reply.get()));
            throw failed(QStringLiteral("no response"));
        }
        const int status = statusAttribute.toInt();
        const bool taken = writes && status >= 200 && status <= 299;
        if (!read.finished() && !taken)
            throw failed(read.failure());
        if (hop < maxRedirects) {
            if (auto next = redirected(prepared, status, *reply.get())) {
                prepared = std::move(*next);
                continue;
            }
        }
        Exchange result;
        result.status = status;
        result.body = std::move(read.chunks);
        if (!read.finished())
            result.unread = read.failure();
        result.tooLarge = read.end == ReplyRead::End::TooLarge;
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
    request.setTransferTimeout(int(limits_.requestTimeout.count()));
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
    const std::shared_ptr<APIContext> context = context_;
    const QByteArray authorization = prepared.request.rawHeader("authorization");
    const Exchange reply = co_await exchange(network_, std::move(prepared), limits_);
    if (reply.status >= 200 && reply.status <= 299) {
        // The write was taken; what it made is not known, and the reason is the read's. A
        // confirmation cut short still confirms, but no service confirms with more than the cap:
        // whatever answered is not to be trusted, so the store reads what became of the write.
        if (reply.unread && (!flags.confirms || reply.tooLarge))
            throw APIError::outcomeUnknown(*reply.unread);
        co_return reply.body;
    }
    qCCritical(apiLog, "%s %s -> %ld", qUtf8Printable(method), qUtf8Printable(path),
        static_cast<long>(reply.status));
    APIError failure
        = APIError::mapFailure(reply.status, ReplyRead::joined(reply.body), reply.retryAfter);
    // The credential this request carried is refused: its keeper hears of it, whichever call it
    // was.
    static const QByteArray bearer = QByteArrayLiteral("Bearer ");
    if (failure.is<APIError::Unauthorized>() && authorization.startsWith(bearer))
        context->credentialRefused(QString::fromUtf8(authorization.mid(bearer.size())));
    // A gateway that gave up on the service says nothing of whether the write reached it: as
    // with a time-out, the service may have applied it.
    if (isWrite(method) && failure.isGatewayFailure())
        throw APIError::outcomeUnknown(failure.message());
    throw failure;
}

} // namespace tolvane
