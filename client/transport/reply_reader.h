#pragma once

// The one way this code reads an HTTP reply: whole, within a size cap and a deadline, and ending
// even when the reply is destroyed underneath (its manager went away). The service pipeline, the
// help board and the update manifest all read through here.

#include "client/transport/reply_limits.h"

#include <QtCore/QByteArray>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtNetwork/QNetworkReply>

#include <qcoro/qcorotask.h>

namespace tolvane {

struct ReplyRead {
    enum class End {
        Finished, // the reply finished (with or without a network error) and is still alive
        Gone,     // the reply was destroyed before it finished
        TooLarge, // the body passed the cap; the reply was aborted
        TimedOut, // the deadline passed; the reply was aborted
    };
    End end = End::Finished;
    // The body in the pieces it was read in, each at most `chunkBytes`; whole only when
    // finished. Joining a large body is a copy: a reader of large replies joins on a worker.
    QList<QByteArray> chunks;

    // Reading never copies more than this in one turn of the event loop, so a large reply that
    // arrives at once keeps the window drawing while it is taken in.
    static constexpr qint64 chunkBytes = 256 * 1024;
    // What the network layer may hold for a reply before the reader takes it: past it, the
    // network thread stops reading the connection until the reader has caught up, so a body sent
    // faster than it is read (or without end) waits on the link rather than in memory.
    static constexpr qint64 bufferBytes = 4 * chunkBytes;

    bool finished() const { return end == End::Finished; }
    // The body in one piece (no copy when it came in one).
    QByteArray body() const { return joined(chunks); }
    // The chunks in one piece, joined with room for `spare` bytes after them: a reader that looks
    // past the end of what it reads (the JSON reader) reads it in place rather than copying it
    // once more.
    static QByteArray joined(const QList<QByteArray> &chunks, qsizetype spare = 0);
    // Why a read that did not finish stopped, for the user; empty when it finished.
    QString failure() const { return text(end); }
    static QString text(End end);
    // Why a reply that finished brought no HTTP answer, for the user: the network layer's text.
    // Its transfer time-out ends a reply as a cancellation, and nothing else cancels a reply read
    // here (the reader's own stops end the read instead), so a cancellation reads as a time-out.
    static QString networkFailure(const QNetworkReply &reply);
};

// Waits for `reply` to finish and collects its body, a chunk per turn of the event loop, holding
// the network layer to `ReplyRead::bufferBytes` ahead of the reader. Aborts it once what arrived
// of the body (read or not) passes `maxBytes` or
// `deadline` expires; stops waiting when the reply is destroyed. Resumes the caller from the event
// loop, never from inside a signal of the reply or its manager. Never throws. After `Finished` the
// caller may read the reply's status and headers; the reply stays the caller's to delete.
QCoro::Task<ReplyRead> readReply(QNetworkReply *reply, qint64 maxBytes, QDeadlineTimer deadline);

inline QCoro::Task<ReplyRead> readReply(QNetworkReply *reply, const ReplyLimits &limits)
{
    return readReply(reply, limits.maxBytes, limits.startDeadline());
}

// Holds a reply for one scope and deletes it later, unless its manager already took it down.
class ReplyGuard {
public:
    explicit ReplyGuard(QNetworkReply *reply) : reply_(reply) { }
    ~ReplyGuard()
    {
        if (reply_)
            reply_->deleteLater();
    }
    ReplyGuard(const ReplyGuard &) = delete;
    ReplyGuard &operator=(const ReplyGuard &) = delete;

    QNetworkReply *get() const { return reply_.data(); }
    QNetworkReply *operator->() const { return reply_.data(); }

private:
    QPointer<QNetworkReply> reply_;
};

} // namespace tolvane
