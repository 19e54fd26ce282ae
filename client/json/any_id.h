#pragma once

#include "client/json/record.h"

namespace tolvane {

// An identifier the service sends as a JSON number or string, held as text: a number becomes its
// decimal form, a string is kept exactly (leading zeros included). Written back as a JSON number
// when the text is exactly a number's decimal form ("72", "-3"), else as a string ("072", "+7").
struct AnyID {
    QString value;

    AnyID() = default;
    explicit AnyID(QString text) : value(std::move(text)) { }
    explicit AnyID(qint64 number) : value(QString::number(number)) { }

    // The text read as a decimal integer: optional sign, ASCII digits only, within int64.
    std::optional<qint64> toInt() const { return decimalInteger(value); }
    const QString &description() const { return value; }

    // The decimal-integer rule shared with the "retry-after" header.
    static std::optional<qint64> decimalInteger(const QString &text);

    // Plain text equality: "05" and "5" are different ids.
    bool operator==(const AnyID &other) const { return value == other.value; }
};

inline size_t qHash(const AnyID &id, size_t seed)
{
    return ::qHash(id.value, seed);
}

namespace json {
template <> struct Codec<AnyID> {
    static AnyID decode(const QJsonValue &value);
    static AnyID read(ByteValue &value);
    static QJsonValue encode(const AnyID &id);
    static bool equal(const AnyID &a, const AnyID &b) { return a == b; }
    static size_t hash(const AnyID &id, size_t seed) { return tolvane::qHash(id, seed); }
};
} // namespace json

// For request bodies: the id as the service expects it back.
inline QJsonValue toBodyValue(const AnyID &id)
{
    return json::Codec<AnyID>::encode(id);
}

} // namespace tolvane
