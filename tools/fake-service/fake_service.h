#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tolvane::test {

// The hosted service's stand-in: an HTTP server on 127.0.0.1 in the test process that records
// every request and answers with scripted replies. Nothing of the client is mocked. The
// development service (tools/dev-service) is this server with a handler that keeps state.
class FakeService {
public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    struct Request {
        QString method;
        QString path;     // as sent, percent-encoding kept
        QByteArray query; // raw query, without "?"; empty when there was none
        Headers headers;
        QByteArray body;

        // Header lookup ignores letter case.
        std::optional<QByteArray> header(const QByteArray &name) const;
        bool hasHeader(const QByteArray &name) const { return header(name).has_value(); }
        QJsonValue json() const; // the body parsed, undefined when it is not JSON
    };

    struct Reply {
        int status = 200;
        QByteArray body;
        Headers headers;
        int delayMs = 0; // answer this long after the request arrived (out-of-order replies)

        Reply after(int ms) const
        {
            Reply delayed = *this;
            delayed.delayMs = ms;
            return delayed;
        }

        static Reply json(const QByteArray &body, int status = 200);
        // {"data": <data>}
        static Reply data(const QByteArray &data, int status = 200);
        static Reply error(int status, const QByteArray &code, const QByteArray &message);
    };

    // Answers what no scripted reply claims; nothing leaves the request to the fallback.
    using Handler = std::function<std::optional<Reply>(const Request &)>;

    // Listens on 127.0.0.1 at `port`, any free port when 0. Throws std::runtime_error when it
    // cannot listen.
    explicit FakeService(quint16 port = 0);
    ~FakeService();
    FakeService(const FakeService &) = delete;
    FakeService &operator=(const FakeService &) = delete;

    // A request whose body is larger is answered 413 before any of it is kept (see the source).
    static constexpr qint64 maxBodyBytes = 16 * 1024 * 1024;

    QUrl baseURL() const;
    quint16 port() const;

    // Replies are used in the order they were queued; once the queue is empty every request gets
    // the fallback (404 with an error body unless set).
    void enqueue(Reply reply);
    // A reply for the next request to this path (without query); such replies go before the
    // general queue. Concurrent requests may arrive in any order, so scripts for them use this.
    void enqueueFor(const QString &path, Reply reply);
    // A reply for the next write (any method but GET) to this path, before the replies above: a
    // read of the same path goes by it.
    void enqueueForWrite(const QString &path, Reply reply);
    void setFallback(Reply reply);
    // A standing reply for every request to one method and path (before the queue), for
    // concurrent requests whose arrival order is not fixed.
    void route(const QString &method, const QString &path, Reply reply);
    // Asked after the scripted replies (per path, routes, queue) and before the fallback.
    void setHandler(Handler handler);
    // The next request to `method` `path` (one more for each call) is received, recorded and
    // answered as usual, but the answer is held back until `releaseHeld()`: a service that took a
    // request and then hung. A client whose time-out passes meanwhile gives up with its request
    // received.
    void hold(const QString &method, const QString &path);
    // Closes the connections whose answers are held back, unanswered (a service that went away
    // after taking the requests), and holds no more.
    void dropHeld();
    // Sends the answers held back (to clients still listening) and holds no more.
    void releaseHeld();
    // Sends the one answer held back at `which` (in the order they were held), the others still
    // held: a service answering an earlier request after a later one.
    void releaseHeld(qsizetype which);
    // The next answer to `method` `path` (one more for each call) is cut short: its head promises
    // the whole body, and the connection closes after `bytes` of it (a service or a proxy that went
    // away mid-answer).
    void cutShort(const QString &method, const QString &path, qsizetype bytes = 1);
    // The next request to `method` `path` (one more for each call) is answered as usual, so what
    // it writes is applied, but a gateway in front of the service answers `status` (502, 503,
    // 504) in its place, with a page of its own.
    void answerAsGateway(const QString &method, const QString &path, int status);
    // The next request to `method` `path` is answered as usual, so what it writes is applied,
    // and its answer is lost on the way: cut short (`cutShort`) when `gateway` is 0, else replaced
    // by that gateway's status (`answerAsGateway`).
    void loseAnswer(const QString &method, const QString &path, int gateway);
    // How many answers are held back now.
    int heldCount() const;
    // Whether `requests()` keeps what arrives (on by default); a long-running service turns it
    // off.
    void setRecording(bool recording);

    const QList<Request> &requests() const;
    // The requests so far as "METHOD path" lines, and how many went to `method` `path`.
    QStringList sent() const;
    int count(const QString &method, const QString &path) const;
    const Request &last() const;
    // Requests received since the service started, recorded or not; `clear()` keeps counting.
    int received() const;
    void clear();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tolvane::test
