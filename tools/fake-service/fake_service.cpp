#include "tools/fake-service/fake_service.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QQueue>
#include <QtCore/QTimer>
#include <QtHttpServer/QHttpServer>
#include <QtHttpServer/QHttpServerRequest>
#include <QtHttpServer/QHttpServerResponder>
#include <QtNetwork/QTcpSocket>

#include <stdexcept>

namespace tolvane::test {

namespace {

QString methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put:
        return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete:
        return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head:
        return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options:
        return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch:
        return QStringLiteral("PATCH");
    default:
        return QStringLiteral("OTHER");
    }
}

} // namespace

struct FakeService::Impl {
    QHttpServer server;
    quint16 port = 0;
    QList<Request> requests;
    QQueue<Reply> queue;
    QHash<QString, QQueue<Reply>> byPath;
    QHash<QString, Reply> routes; // "METHOD path"
    Handler handler;
    bool recording = true;
    int received = 0;
    Reply fallback = Reply::error(404, "not_scripted", "no reply was scripted for this request");
};

std::optional<QByteArray> FakeService::Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QJsonValue FakeService::Request::json() const
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

FakeService::Reply FakeService::Reply::json(const QByteArray &body, int status)
{
    return Reply{status, body, {{"content-type", "application/json"}}};
}

FakeService::Reply FakeService::Reply::data(const QByteArray &data, int status)
{
    return json("{\"data\":" + data + "}", status);
}

FakeService::Reply FakeService::Reply::error(
    int status, const QByteArray &code, const QByteArray &message)
{
    return json(R"({"error":{"code":")" + code + R"(","message":")" + message + "\"}}", status);
}

FakeService::FakeService(quint16 port) : impl_(std::make_unique<Impl>())
{
    impl_->server.setMissingHandler(
        [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
            Request recorded;
            recorded.method = methodName(request.method());
            recorded.path = request.url().path(QUrl::FullyEncoded);
            recorded.query = request.url().query(QUrl::FullyEncoded).toLatin1();
            recorded.headers = request.headers();
            recorded.body = request.body();
            ++impl_->received;
            if (impl_->recording)
                impl_->requests.append(recorded);

            // One-off replies for this path first, then standing routes, then the general queue,
            // then the handler.
            const QString routeKey = recorded.method + u' ' + recorded.path;
            const auto scripted = [&]() -> std::optional<Reply> {
                if (const auto it = impl_->byPath.find(recorded.path);
                    it != impl_->byPath.end() && !it->isEmpty())
                    return it->dequeue();
                if (const auto it = impl_->routes.constFind(routeKey); it != impl_->routes.cend())
                    return *it;
                if (!impl_->queue.isEmpty())
                    return impl_->queue.dequeue();
                if (impl_->handler)
                    return impl_->handler(recorded);
                return std::nullopt;
            };
            const Reply reply = scripted().value_or(impl_->fallback);
            // Written by hand so any status (299, 300, ...) and any header set can be scripted.
            QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
            for (const auto &[key, value] : reply.headers)
                head += key + ": " + value + "\r\n";
            head += "content-length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
            const QPointer<QTcpSocket> socket = responder.socket();
            const QByteArray bytes = head + reply.body;
            auto send = [socket, bytes] {
                if (!socket)
                    return;
                socket->write(bytes);
                socket->flush();
            };
            if (reply.delayMs > 0)
                QTimer::singleShot(reply.delayMs, socket.data(), send);
            else
                send();
        });
    impl_->port = impl_->server.listen(QHostAddress::LocalHost, port);
    if (impl_->port == 0)
        throw std::runtime_error("the fake service could not listen on 127.0.0.1");
}

FakeService::~FakeService() = default;

QUrl FakeService::baseURL() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(impl_->port));
}

quint16 FakeService::port() const
{
    return impl_->port;
}

void FakeService::enqueue(Reply reply)
{
    impl_->queue.enqueue(std::move(reply));
}

void FakeService::enqueueFor(const QString &path, Reply reply)
{
    impl_->byPath[path].enqueue(std::move(reply));
}

void FakeService::route(const QString &method, const QString &path, Reply reply)
{
    impl_->routes.insert(method + u' ' + path, std::move(reply));
}

void FakeService::setHandler(Handler handler)
{
    impl_->handler = std::move(handler);
}

void FakeService::setRecording(bool recording)
{
    impl_->recording = recording;
}

void FakeService::setFallback(Reply reply)
{
    impl_->fallback = std::move(reply);
}

const QList<FakeService::Request> &FakeService::requests() const
{
    return impl_->requests;
}

QStringList FakeService::sent() const
{
    QStringList out;
    for (const Request &request : impl_->requests)
        out.append(request.method + u' ' + request.path);
    return out;
}

int FakeService::count(const QString &method, const QString &path) const
{
    int n = 0;
    for (const Request &request : impl_->requests)
        n += request.method == method && request.path == path;
    return n;
}

const FakeService::Request &FakeService::last() const
{
    if (impl_->requests.isEmpty())
        throw std::logic_error("the fake service has received no request");
    return impl_->requests.constLast();
}

int FakeService::received() const
{
    return impl_->received;
}

void FakeService::clear()
{
    impl_->requests.clear();
    impl_->queue.clear();
    impl_->byPath.clear();
    impl_->routes.clear();
}

} // namespace tolvane::test
