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
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace tolvane::test {

namespace {

// These names are the first half of every "METHOD path" key, so routes, holds, cuts and gateway
// statuses must be scripted with exactly this spelling, in capitals.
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

// Looks at each request's head and counts its body before the HTTP server buffers any of it,
// so no request can fill the memory, with a credential or without. A body declared past the cap,
// or of a length not declared (chunked), and a head that never ends, are answered 413 and the
// connection closed; the server never sees them. It relies on the server reading everything that
// arrived each time it is told (it does): this socket's own reader is connected first, so it
// peeks at exactly the new bytes.
class BoundedSocket : public QTcpSocket {
public:
    BoundedSocket(qint64 maxBody, QObject *parent) : QTcpSocket(parent), maxBody_(maxBody)
    {
        // Connected while the socket is being made, before the server has it; slots run in the
        // order they were connected, so inspect() comes first.
        connect(this, &QIODevice::readyRead, this, &BoundedSocket::inspect);
    }

private:
    static constexpr qsizetype maxHead = 64 * 1024;

    // Walks through the new bytes, by turns gathering a head and counting off a body. Its state
    // lives in the fields, because a request may arrive in many pieces and one piece may hold
    // several requests.
    void inspect()
    {
        if (refused_) {
            skip(bytesAvailable());
            return;
        }
        // Peeking leaves the bytes in the socket for the server to read afterwards.
        const QByteArray fresh = peek(bytesAvailable());
        qsizetype at = 0;
        while (at < fresh.size()) {
            if (remaining_ > 0) {
                // With 100 bytes of body to come and 60 here, all 60 are counted and 40 remain for
                // the next call. With 150 here, 100 are counted and the other 50 start the next
                // head.
                const qsizetype part = qsizetype(std::min<qint64>(remaining_, fresh.size() - at));
                remaining_ -= part;
                at += part;
                continue;
            }
            // The blank line may be split between two arrivals, "\r\n\r" and then "\n", so the
            // search starts three bytes back. Starting at zero each time would search a slowly
            // sent head again and again.
            const qsizetype searchFrom = std::max<qsizetype>(0, head_.size() - 3);
            // May take in bytes past the head; `at` is set back for them below. With 10 bytes kept
            // and 50 new, a head ending at 40 gives 50 - (60 - 40) = 30: the first 30 new bytes
            // were head.
            head_.append(QByteArrayView(fresh).sliced(at));
            const qsizetype end = head_.indexOf("\r\n\r\n", searchFrom);
            if (end < 0) {
                if (head_.size() > maxHead)
                    return refuse();
                return;
            }
            // The bytes after the head are this request's body, or the next request.
            at = fresh.size() - (head_.size() - (end + 4));
            const std::optional<qint64> length = bodyLength(head_.first(end));
            head_.clear();
            // A body of exactly maxBody_ bytes still passes.
            if (!length || *length > maxBody_)
                return refuse();
            // Zero for a request without a body, so the next byte begins another head.
            remaining_ = *length;
        }
    }

    // The declared body length: 0 without one; none for a chunked body or one past any count.
    static std::optional<qint64> bodyLength(QByteArrayView head)
    {
        qint64 length = 0;
        // Splitting at "\n" leaves a "\r" at the end of each line, which the trimming below
        // removes.
        for (const QByteArrayView line : head.toByteArray().split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            // Header names are the same in any case, so they are compared in lower case.
            const QByteArray name = line.first(colon).trimmed().toByteArray().toLower();
            const QByteArray value = line.sliced(colon + 1).trimmed().toByteArray();
            if (name == "transfer-encoding" && value.toLower().contains("chunked"))
                return std::nullopt;
            if (name == "content-length") {
                bool ok = false;
                length = value.toLongLong(&ok);
                // The conversion also fails for a number too large for 64 bits, so such a length
                // is refused and does not wrap round.
                if (!ok || length < 0)
                    return std::nullopt;
            }
        }
        return length;
    }

    // Sets the flag first, so whatever arrives later is thrown away, and empties the socket, so
    // the server's reader finds nothing.
    void refuse()
    {
        refused_ = true;
        skip(bytesAvailable());
        const QByteArray body
            = R"({"error":{"code":"too_large","message":"The request is too large."}})";
        write("HTTP/1.1 413 Payload Too Large\r\ncontent-type: application/json\r\n"
              "connection: close\r\ncontent-length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Closes only after the answer written above has gone out.
        disconnectFromHost();
    }

    qint64 maxBody_;
    // The head gathered so far; empty while a body is being counted.
    QByteArray head_;
    // Bytes of the current body still to arrive.
    qint64 remaining_ = 0;
    bool refused_ = false;
};

// Puts a BoundedSocket in place of the plain socket that QTcpServer would make for each
// connection.
class BoundedServer : public QTcpServer {
public:
    BoundedServer(qint64 maxBody, QObject *parent) : QTcpServer(parent), maxBody_(maxBody) { }

protected:
    void incomingConnection(qintptr handle) override
    {
        auto *socket = new BoundedSocket(maxBody_, this);
        // On failure the socket was never handed on, so it is deleted here.
        if (!socket->setSocketDescriptor(handle)) {
            delete socket;
            return;
        }
        // An overridden incomingConnection() must do this itself, or the HTTP server would never
        // be given the connection.
        addPendingConnection(socket);
    }

private:
    qint64 maxBody_;
};

} // namespace

struct FakeService::Impl {
    QHttpServer server;
    quint16 port = 0;
    QList<Request> requests;
    QQueue<Reply> queue;
    // Keyed by the path alone, for any method; byWrite below is also keyed by path but serves only
    // requests other than GET.
    QHash<QString, QQueue<Reply>> byPath;
    QHash<QString, QQueue<Reply>> byWrite;
    QHash<QString, Reply> routes; // "METHOD path"
    Handler handler;
    QHash<QString, int> holds; // "METHOD path": how many more answers to hold back
    struct Held {
        // Becomes null when the connection is gone, so a late release does not write to a deleted
        // socket.
        QPointer<QTcpSocket> socket;
        QByteArray bytes;
    };
    // In the order the requests came; releaseHeld(which) counts in this list.
    QList<Held> held;
    QHash<QString, QQueue<qsizetype>> cuts; // "METHOD path": bytes of each body to send
    QHash<QString, QQueue<int>> gateways;   // "METHOD path": the gateway's status for each
    bool recording = true;
    int received = 0;
    Reply fallback = Reply::error(404, "not_scripted", "no reply was scripted for this request");
};

// Gives the first header of that name, in any case. None means it was not sent, which differs from
// an empty value.
std::optional<QByteArray> FakeService::Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

// Undefined when the body is not JSON, an empty body included, so a test can tell that from an
// empty object.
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

// `data` must already be JSON text: {"id":1} becomes {"data":{"id":1}}.
FakeService::Reply FakeService::Reply::data(const QByteArray &data, int status)
{
    return json("{\"data\":" + data + "}", status);
}

// The code and message are put in as they stand, so they must hold nothing that JSON would need
// escaped.
FakeService::Reply FakeService::Reply::error(
    int status, const QByteArray &code, const QByteArray &message)
{
    return json(R"({"error":{"code":")" + code + R"(","message":")" + message + "\"}}", status);
}

FakeService::FakeService(quint16 port) : impl_(std::make_unique<Impl>())
{
    // No route is registered with the HTTP server, so every request it accepts ends up in this
    // handler.
    impl_->server.setMissingHandler(
        [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
            Request recorded;
            recorded.method = methodName(request.method());
            // Kept percent-encoded and without the query, so a scripted path must be written the
            // same way: "/a%20b", not "/a b".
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
            // A write takes from byWrite before byPath, while a GET leaves byWrite untouched. An
            // emptied queue falls through to the next source, so a standing route answers again
            // once the one-off replies are used up.
            const auto scripted = [&]() -> std::optional<Reply> {
                if (const auto it = impl_->byWrite.find(recorded.path);
                    recorded.method != QLatin1String("GET") && it != impl_->byWrite.end()
                    && !it->isEmpty())
                    return it->dequeue();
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
            Reply reply = scripted().value_or(impl_->fallback);
            // Done after the reply was picked, so the handler has already applied the request and
            // only its answer is lost. The reply's delay is kept.
            if (const auto gateway = impl_->gateways.find(routeKey);
                gateway != impl_->gateways.end() && !gateway->isEmpty()) {
                const int status = gateway->dequeue();
                reply = Reply{status,
                    "<html><body><h1>" + QByteArray::number(status) + " Gateway</h1></body></html>",
                    {{"content-type", "text/html"}}, reply.delayMs};
            }
            // Written by hand so any status (299, 300, ...) and any header set can be scripted.
            QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
            for (const auto &[key, value] : reply.headers)
                head += key + ": " + value + "\r\n";
            // Gives the size of the whole body even when it is cut below, which is how the client
            // notices that bytes are missing.
            head += "content-length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
            const QPointer<QTcpSocket> socket = responder.socket();
            std::optional<qsizetype> cut;
            // Held to the body's size: a cut at 6 of a 4-byte body sends all 4 and still closes
            // the connection.
            if (const auto cuts = impl_->cuts.find(routeKey);
                cuts != impl_->cuts.end() && !cuts->isEmpty())
                cut = std::min(cuts->dequeue(), reply.body.size());
            const QByteArray bytes = head + (cut ? reply.body.first(*cut) : reply.body);
            // Captures copies, because a delayed reply is sent after this handler has returned and
            // its locals are gone.
            auto send = [socket, bytes, cut] {
                if (!socket)
                    return;
                socket->write(bytes);
                socket->flush();
                if (cut)
                    socket->disconnectFromHost();
            };
            // A hold comes before a delay: the bytes are put aside and wait for a release, and the
            // hold is used up by one.
            if (const auto hold = impl_->holds.find(routeKey);
                hold != impl_->holds.end() && *hold > 0) {
                --*hold;
                impl_->held.append({socket, bytes});
            } else if (reply.delayMs > 0) {
                // Tied to the socket, so the timer is dropped if the connection goes away first.
                QTimer::singleShot(reply.delayMs, socket.data(), send);
            } else {
                send();
            }
        });
    auto *listener = new BoundedServer(maxBodyBytes, &impl_->server);
    // Port 0 lets the system choose a free one, so the real number is read back from the listener
    // below.
    if (!listener->listen(QHostAddress::LocalHost, port))
        throw std::runtime_error("the fake service could not listen on 127.0.0.1");
    impl_->port = listener->serverPort();
    impl_->server.bind(listener);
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

// For a path that is both read and written: a reload in between does not use up the reply meant
// for the write.
void FakeService::enqueueForWrite(const QString &path, Reply reply)
{
    impl_->byWrite[path].enqueue(std::move(reply));
}

// Stays until replaced or cleared; a second call for the same method and path takes the place of
// the first.
void FakeService::route(const QString &method, const QString &path, Reply reply)
{
    impl_->routes.insert(method + u' ' + path, std::move(reply));
}

void FakeService::setHandler(Handler handler)
{
    impl_->handler = std::move(handler);
}

// Adds up: two calls hold back the next two answers to that request.
void FakeService::hold(const QString &method, const QString &path)
{
    ++impl_->holds[method + u' ' + path];
}

void FakeService::cutShort(const QString &method, const QString &path, qsizetype bytes)
{
    impl_->cuts[method + u' ' + path].enqueue(bytes);
}

void FakeService::answerAsGateway(const QString &method, const QString &path, int status)
{
    impl_->gateways[method + u' ' + path].enqueue(status);
}

// The request is handled in both cases. With a gateway status the client gets an error page; with
// 0 it gets at most six bytes of the body and a closed connection.
void FakeService::loseAnswer(const QString &method, const QString &path, int gateway)
{
    if (gateway)
        answerAsGateway(method, path, gateway);
    else
        cutShort(method, path, 6);
}

// Also forgets holds not used yet, so later requests are answered at once. The list is emptied
// before the writing starts.
void FakeService::releaseHeld()
{
    impl_->holds.clear();
    const QList<Impl::Held> held = std::exchange(impl_->held, {});
    for (const Impl::Held &answer : held) {
        if (answer.socket) {
            answer.socket->write(answer.bytes);
            answer.socket->flush();
        }
    }
}

// Sends one answer and keeps the remaining holds. Those after it move up: once 0 is released, the
// former 1 is 0. A number out of range does nothing.
void FakeService::releaseHeld(qsizetype which)
{
    if (which < 0 || which >= impl_->held.size())
        return;
    const Impl::Held answer = impl_->held.takeAt(which);
    if (answer.socket) {
        answer.socket->write(answer.bytes);
        answer.socket->flush();
    }
}

// Closes the waiting connections without an answer, although their requests were already handled.
void FakeService::dropHeld()
{
    impl_->holds.clear();
    const QList<Impl::Held> held = std::exchange(impl_->held, {});
    for (const Impl::Held &answer : held) {
        if (answer.socket)
            answer.socket->disconnectFromHost();
    }
}

int FakeService::heldCount() const
{
    return int(impl_->held.size());
}

// While off, requests are still answered and counted in received(), but requests(), sent(),
// count() and last() do not see them.
void FakeService::setRecording(bool recording)
{
    impl_->recording = recording;
}

void FakeService::setFallback(Reply reply)
{
    impl_->fallback = std::move(reply);
}

// A reference to the live list, which grows with each recorded request and is emptied by clear().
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
    // Each match adds 1. The path must be equal to the encoded one, and the query plays no part.
    for (const Request &request : impl_->requests)
        n += request.method == method && request.path == path;
    return n;
}

// The reference holds only until the list changes, so copy the request before sending another.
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

// Drops the recorded requests and the scripted replies. The handler, the fallback, holds, held
// answers, cuts, gateway statuses and the received() count stay.
void FakeService::clear()
{
    impl_->requests.clear();
    impl_->queue.clear();
    impl_->byPath.clear();
    impl_->byWrite.clear();
    impl_->routes.clear();
}

} // namespace tolvane::test
