#pragma once

// The pipeline's typed half, for the sources that define calls. Not for other includers: it pulls
// in the record machinery and the coroutine headers.

#include "client/api_client.h"
#include "client/json/record.h"
#include "client/transport/api_error.h"
#include "client/transport/replies.h"
#include "client/transport/reply_reader.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <type_traits>
#include <variant>

namespace tolvane {

// What most calls send: the credential and the workspace header.
inline constexpr SendFlags scoped{.auth = true, .workspaceScoped = true};

// A 2xx body read as T, bare or inside the envelope. Throws APIError (decoding) and nothing else.
template <typename T> T decodeReply(const QByteArray &body, bool raw)
{
    try {
        if (raw)
            return json::decodeBytes<T>(body);
        return json::decodeBytes<Envelope<T>>(body).data;
    } catch (const json::DecodeError &) {
        throw APIError::decoding(APIError::decodingText());
    }
}

// Past this size a read's body is joined and decoded on a worker.
inline constexpr qsizetype decodeOnWorkerBytes = 256 * 1024;

// A read's 2xx body, as it came in chunks, read as T. A large one (a queue of long drafts, a
// report's rows: megabytes) is joined and decoded on a worker, so the window keeps drawing
// meanwhile; the failure is thrown here, on the caller's thread. A small one is read at once.
template <typename T> QCoro::Task<T> decodeRead(QList<QByteArray> chunks, bool raw)
{
    qsizetype size = 0;
    for (const QByteArray &chunk : std::as_const(chunks))
        size += chunk.size();
    if (size < decodeOnWorkerBytes)
        co_return decodeReply<T>(ReplyRead::joined(chunks, json::readPadding), raw);
    QFuture<std::variant<T, APIError>> decoding
        = QtConcurrent::run([chunks = std::move(chunks), raw]() -> std::variant<T, APIError> {
              try {
                  return decodeReply<T>(ReplyRead::joined(chunks, json::readPadding), raw);
              } catch (const APIError &failure) {
                  return failure;
              }
          });
    std::variant<T, APIError> decoded = co_await decoding;
    if (const APIError *failure = std::get_if<APIError>(&decoded))
        throw *failure;
    co_return std::move(std::get<T>(decoded));
}

// The record a write returned, read from its 2xx body by `read`: the service took the write, so a
// body that cannot be read leaves only what it made unknown, for the store to read again. The
// one place this rule is kept, for the typed calls and for those that read the bytes themselves.
template <typename Read>
auto readWritten(const QByteArray &reply, Read read) -> decltype(read(reply))
{
    try {
        return read(reply);
    } catch (const APIError &) {
        throw APIError::outcomeUnknown(APIError::decodingText());
    } catch (const json::DecodeError &) {
        throw APIError::outcomeUnknown(APIError::decodingText());
    }
}

// The records that only confirm a write.
template <typename T>
inline constexpr bool confirmsWrite = std::is_same_v<T, EmptyOK> || std::is_same_v<T, OK>;

template <typename T>
QCoro::Task<T> APIClient::send(QString method, QString path, QueryItems query,
    std::optional<RequestBody> body, SendFlags flags)
{
    const bool raw = flags.raw;
    // A 2xx answer to a write means the service took it, whatever its body: a confirmation cut
    // short, empty or of another shape confirms all the same. A write that returns a record was
    // taken too, but what it made is not known: its outcome is unknown, for the store to read.
    const bool writes = isWrite(method);
    const bool confirmation = confirmsWrite<T> && writes;
    flags.confirms = confirmation;
    if (!writes) {
        QCoro::Task<QList<QByteArray>> reading = sendChunked(
            std::move(method), std::move(path), std::move(query), std::move(body), flags);
        co_return co_await decodeRead<T>(co_await std::move(reading), raw);
    }
    const QByteArray reply = co_await sendRaw(
        std::move(method), std::move(path), std::move(query), std::move(body), flags);
    if (confirmation) {
        try {
            co_return decodeReply<T>(reply, raw);
        } catch (const APIError &) {
            co_return T{};
        }
    }
    if (writes)
        co_return readWritten(
            reply, [raw](const QByteArray &bytes) { return decodeReply<T>(bytes, raw); });
    co_return decodeReply<T>(reply, raw);
}

} // namespace tolvane
