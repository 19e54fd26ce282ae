#pragma once

// The pipeline's typed half, for the sources that define calls. Not for other includers: it pulls
// in the record machinery and the coroutine headers.

#include "client/api_client.h"
#include "client/json/record.h"
#include "client/transport/api_error.h"
#include "client/transport/replies.h"

#include <type_traits>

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
