#pragma once

// What every JSON reader here shares: the failure it throws, and how texts and numbers compare
// and hash. Records (record.h), the byte reader (byte_reader.h) and the loose value
// (json_value.h) all build on it; it builds on none of them.

#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <cstddef>
#include <optional>

namespace tolvane::json {

// Thrown by every reader; callers turn it into their own failure (the client: a decoding error).
struct DecodeError {
    QString reason;
};

[[noreturn]] void fail(const QString &reason);

// UTF-8 bytes as text, every character kept: QString::fromUtf8 drops a byte-order mark that opens
// its input, and in JSON text U+FEFF is a character like any other ("\ufeffa" is not "a").
QString textFromUtf8(QByteArrayView bytes);

// Texts compare and hash by canonical equivalence; ASCII texts need no normalising.
bool sameText(const QString &a, const QString &b);
size_t hashText(const QString &text, size_t seed);
// -0 equals 0, so both hash alike.
size_t hashNumber(double value, size_t seed);

// A number that is no integer token within int64, as a whole number: its double, when that is
// whole and within int64, as the document reader holds it. The byte reader reads the same, so a
// reply and the disk cache never read one id two ways ("40000000000000030.0" is ...032 to both).
std::optional<qint64> wholeDouble(double number);

} // namespace tolvane::json
