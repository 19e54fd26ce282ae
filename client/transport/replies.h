#pragma once

// The wrapper of enveloped replies, the failure body, and the small reply records of action calls.

#include "client/json/record.h"

namespace tolvane {

template <typename T> struct Envelope {
    T data{};
    static auto fields() { return std::tuple{json::field("data", &Envelope::data)}; }
};

struct APIErrorBody {
    struct Inner {
        QString code;
        QString message;
        static auto fields()
        {
            using namespace json;
            return std::tuple{field("code", &Inner::code), field("message", &Inner::message)};
        }
    };
    Inner error;
    static auto fields() { return std::tuple{json::field("error", &APIErrorBody::error)}; }
};

} // namespace tolvane

namespace tolvane {

// A confirmation; any object is one, whatever else it holds.
struct EmptyOK {
    std::optional<bool> ok;
    static auto fields() { return std::tuple{json::optionalField("ok", &EmptyOK::ok)}; }
};

struct BulkResult {
    qint64 updated = 0;
    qint64 failed = 0;
    static auto fields()
    {
        using namespace json;
        return std::tuple{
            field("updated", &BulkResult::updated), field("failed", &BulkResult::failed)};
    }
};

struct CreatedTicket {
    qint64 ticketId = 0;
    std::optional<qint64> customerId;
    static auto fields()
    {
        using namespace json;
        return std::tuple{field("ticketId", &CreatedTicket::ticketId),
            optionalField("customerId", &CreatedTicket::customerId)};
    }
};

struct CreatedId {
    qint64 id = 0;
    static auto fields() { return std::tuple{json::field("id", &CreatedId::id)}; }
};

} // namespace tolvane

namespace tolvane {

// The confirmation of administration calls: the same shape as EmptyOK, a type of its own.
struct OK {
    std::optional<bool> ok;
    static auto fields() { return std::tuple{json::optionalField("ok", &OK::ok)}; }
};

} // namespace tolvane

// Their readers are compiled once, in replies_records.cpp, for every source that reads them.
TOLVANE_RECORD_READERS(extern, tolvane::APIErrorBody);
TOLVANE_RECORD_READERS(extern, tolvane::APIErrorBody::Inner);
TOLVANE_RECORD_READERS(extern, tolvane::EmptyOK);
TOLVANE_RECORD_READERS(extern, tolvane::BulkResult);
TOLVANE_RECORD_READERS(extern, tolvane::CreatedTicket);
TOLVANE_RECORD_READERS(extern, tolvane::CreatedId);
TOLVANE_RECORD_READERS(extern, tolvane::OK);
