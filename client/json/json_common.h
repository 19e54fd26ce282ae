#pragma once

// What every JSON reader here shares: the failure it throws, and how texts and numbers compare
// and hash. Records (record.h), the byte reader (byte_reader.h) and the loose value
// (json_value.h) all build on it; it builds on none of them.

#include <QtCore/QString>

#include <cstddef>

namespace tolvane::json {

// Thrown by every reader; callers turn it into their own failure (the client: a decoding error).
struct DecodeError {
    QString reason;
};

[[noreturn]] void fail(const QString &reason);

// Texts compare and hash by canonical equivalence; ASCII texts need no normalising.
bool sameText(const QString &a, const QString &b);
size_t hashText(const QString &text, size_t seed);
// -0 equals 0, so both hash alike.
size_t hashNumber(double value, size_t seed);

} // namespace tolvane::json
