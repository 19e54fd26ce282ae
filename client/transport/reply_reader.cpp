#include "client/transport/reply_reader.h"

#include "client/transport/api_error.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <optional>
#include <utility>

namespace tolvane {

namespace {

// Suspends the reader and leaves its handle where the wake-up finds it.
struct Parked {
    std::coroutine_handle<> *slot;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) noexcept { *slot = awaiting; }
    void await_resume() const noexcept { }
};

} // namespace

QString ReplyRead::text(End end)
{
    switch (end) {
    case End::Finished:
        return {};
    case End::Gone:
        return QStringLiteral("The network connection is no longer available.");
    case End::TooLarge:
        return QStringLiteral("The server's reply is too large.");
    case End::TimedOut:
        return APIError::timedOutText();
    }
    return {};
}

QString ReplyRead::networkFailure(const QNetworkReply &reply)
{
    switch (reply.error()) {
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return APIError::timedOutText();
    case QNetworkReply::ContentReSendError:
        // The connection closed with no answer and the request may not be sent again (see the
        // pipeline): the network layer's words for a connection closed.
        return QCoreApplication::translate("QHttp", "Connection closed");
    default:
        return reply.errorString();
    }
}

QByteArray ReplyRead::joined(const QList<QByteArray> &chunks, qsizetype spare)
{
    if (chunks.size() == 1)
        return chunks.first();
    qsizetype size = 0;
    for (const QByteArray &chunk : chunks)
        size += chunk.size();
    QByteArray whole;
    whole.reserve(size + spare);
    for (const QByteArray &chunk : chunks)
        whole += chunk;
    return whole;
}

QCoro::Task<ReplyRead> readReply(QNetworkReply *reply, qint64 maxBytes, QDeadlineTimer deadline)
{
    ReplyRead read;
    if (!reply) {
        read.end = ReplyRead::End::Gone;
        co_return read;
    }
    const QPointer<QNetworkReply> alive(reply);
    // Set before the first turn of the event loop, while nothing of the body has come up from the
    // network thread; a body without a length (chunked) is held to it as any other. The network
    // layer hands the size on only to a transfer it has already started, and a request with a body
    // starts its transfer from the event loop, once its body is ready: the size is set again on
    // the turn that starts it (queued behind it), so it holds before any of the reply arrives, and
    // once the request has gone out, for a body read whole before its transfer starts.
    const auto holdToBuffer = [reply] { reply->setReadBufferSize(ReplyRead::bufferBytes); };
    holdToBuffer();
    QMetaObject::invokeMethod(reply, holdToBuffer, Qt::QueuedConnection);
    QObject::connect(reply, &QNetworkReply::requestSent, reply, holdToBuffer);
    std::optional<ReplyRead::End> end;
    std::coroutine_handle<> parked;

    // The deadline, and the one place the reader is resumed from: an end found inside a signal
    // of the reply (or inside the destructor of its manager) restarts it at zero, so the caller
    // goes on from the event loop. It is also the context of every connection here, so they all
    // go with this frame.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);

    const auto stop = [&](ReplyRead::End how) {
        if (end)
            return;
        end = how;
        wake.start(0);
    };
    // One chunk a turn: what is left is taken on the next turn of the event loop, and the end
    // is told only once nothing is left, however much arrived at once.
    qint64 taken = 0;
    bool replyFinished = false;
    QTimer more;
    more.setSingleShot(true);
    const auto take = [&] {
        if (end)
            return;
        const qint64 available = reply->bytesAvailable();
        // All that arrived counts, not only what was taken: the cap ends a reply as soon as the
        // body is past it, however far the reader lags.
        if (taken + available > maxBytes) {
            stop(ReplyRead::End::TooLarge);
            reply->abort();
            return;
        }
        if (available > 0) {
            QByteArray chunk = reply->read(std::min(available, ReplyRead::chunkBytes));
            taken += chunk.size();
            if (!chunk.isEmpty())
                read.chunks.append(std::move(chunk));
        }
        if (reply->bytesAvailable() > 0)
            more.start(0);
        else if (replyFinished)
            stop(ReplyRead::End::Finished);
    };
    QObject::connect(&more, &QTimer::timeout, &wake, [&] { take(); });

    QObject::connect(reply, &QIODevice::readyRead, &wake, [&] {
        if (!more.isActive())
            take();
    });
    QObject::connect(reply, &QNetworkReply::finished, &wake, [&] {
        replyFinished = true;
        if (!more.isActive())
            take();
    });
    // A reply deleted by its manager's destructor never emits finished.
    QObject::connect(reply, &QObject::destroyed, &wake, [&] { stop(ReplyRead::End::Gone); });
    QObject::connect(&wake, &QTimer::timeout, &wake, [&] {
        if (!end) {
            end = ReplyRead::End::TimedOut;
            reply->abort();
        }
        if (parked)
            std::exchange(parked, {}).resume();
    });

    if (reply->isFinished()) {
        replyFinished = true;
        take();
    }
    if (!end && !deadline.isForever()) {
        wake.start(std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline.remainingTimeAsDuration()));
    }
    if (!end)
        co_await Parked{&parked};

    // Finished promises a live reply: one deleted between its end and this point is gone.
    read.end = *end == ReplyRead::End::Finished && !alive ? ReplyRead::End::Gone : *end;
    if (read.end != ReplyRead::End::Finished)
        read.chunks.clear();
    co_return read;
}

} // namespace tolvane
