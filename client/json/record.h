#pragma once

// The record machinery: a record lists its fields once, in a static `fields()` table, and that
// table drives decoding, encoding, equality and hashing.
//
//     struct Workspace {
//         qint64 id = 0;
//         QString name;
//         std::optional<QString> logoUrl;
//         static auto fields() {
//             using namespace json;
//             return std::tuple{field("id", &Workspace::id), field("name", &Workspace::name),
//                               optionalField("logoUrl", &Workspace::logoUrl)};
//         }
//     };
//
// Reading rules (the service's strict defaults):
// - field:          missing, null or the wrong JSON type fails the whole record;
// - optionalField:  missing or null gives absent; the wrong type fails;
// - defaultedField: missing or null gives the default; the wrong type fails;
// - lenientField:   a reader of our own that gets the raw value (undefined when missing) and
//                   decides; it may throw DecodeError, or fall back.
// Texts take only strings, integers only whole numbers within int64 (7, 7.0 and 7e0 are 7, 7.5
// fails), booleans only true and false. Keys the table does not name are ignored.
//
// Encoding writes the same keys and leaves absent optionals out. Equality and hashing compare
// texts by canonical equivalence (NFC) without ever altering the stored text.
//
// A type with a shape of its own gets a `json::Codec<T>` specialisation instead of a table.

#include "client/json/json_value.h"

#include <QtCore/QByteArray>
#include <QtCore/QHashFunctions>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <concepts>
#include <optional>
#include <tuple>
#include <utility>

namespace tolvane::json {

// Thrown by every reader; callers turn it into their own failure (the client: a decoding error).
struct DecodeError {
    QString reason;
};

[[noreturn]] void fail(const QString &reason);

// Parses any JSON text, scalars at the top level included. Throws DecodeError.
QJsonValue parse(const QByteArray &bytes);
// Writes compact JSON, scalars included.
QByteArray serialize(const QJsonValue &value);

// Texts compare and hash by canonical equivalence.
bool sameText(const QString &a, const QString &b);
size_t hashText(const QString &text, size_t seed);

// A whole number within int64, however it was written; nullopt for anything else.
std::optional<qint64> wholeNumber(const QJsonValue &value);

template <typename T> struct Codec; // specialised below and by types with a shape of their own

template <typename T>
concept Record = requires
{
    T::fields();
};

template <typename T>
concept Decodable = requires(const QJsonValue &v)
{
    {
        Codec<T>::decode(v)
        } -> std::same_as<T>;
};

template <typename T> T decode(const QJsonValue &value)
{
    return Codec<T>::decode(value);
}

template <typename T> T decodeBytes(const QByteArray &bytes)
{
    return Codec<T>::decode(parse(bytes));
}

template <typename T> QJsonValue encode(const T &value)
{
    return Codec<T>::encode(value);
}

template <typename T> QByteArray encodeBytes(const T &value)
{
    return serialize(Codec<T>::encode(value));
}

// Whether JSON null is itself a value of the type (so a required field may hold it).
template <typename T> constexpr bool acceptsNull()
{
    if constexpr (requires { Codec<T>::acceptsNull; })
        return Codec<T>::acceptsNull;
    else
        return false;
}

// ---- field descriptors ------------------------------------------------------------------------

enum class Presence { Required, Optional, Defaulted, Lenient };

template <typename C, typename M> struct FieldSpec {
    const char *key;
    M C::*member;
    Presence presence;
    M fallback{};
    M (*reader)(const QJsonValue &) = nullptr;
};

template <typename C, typename M> FieldSpec<C, M> field(const char *key, M C::*member)
{
    return {key, member, Presence::Required};
}

template <typename C, typename M>
FieldSpec<C, std::optional<M>> optionalField(const char *key, std::optional<M> C::*member)
{
    return {key, member, Presence::Optional};
}

template <typename C, typename M, typename D>
FieldSpec<C, M> defaultedField(const char *key, M C::*member, D fallback)
{
    return {key, member, Presence::Defaulted, M(std::move(fallback))};
}

template <typename C, typename M>
FieldSpec<C, M> lenientField(const char *key, M C::*member, M (*reader)(const QJsonValue &))
{
    return {key, member, Presence::Lenient, M{}, reader};
}

namespace detail {

QString describe(const QJsonValue &value);
[[noreturn]] void failField(const char *key, const DecodeError &inner);

template <typename M> bool isAbsent(const M &)
{
    return false;
}
template <typename M> bool isAbsent(const std::optional<M> &value)
{
    return !value.has_value();
}

template <typename C, typename M>
void readField(C &out, const QJsonObject &object, const FieldSpec<C, M> &entry)
{
    const QJsonValue value = object.value(QLatin1String(entry.key));
    try {
        switch (entry.presence) {
        case Presence::Required:
            if (value.isUndefined())
                fail(QStringLiteral("missing"));
            if (value.isNull() && !acceptsNull<M>())
                fail(QStringLiteral("null"));
            out.*entry.member = Codec<M>::decode(value);
            break;
        case Presence::Optional:
            // Codec<std::optional<T>> maps null to absent; a missing key is absent too.
            out.*entry.member = value.isUndefined() ? M{} : Codec<M>::decode(value);
            break;
        case Presence::Defaulted:
            out.*entry.member = (value.isUndefined() || value.isNull()) ? entry.fallback
                                                                        : Codec<M>::decode(value);
            break;
        case Presence::Lenient:
            out.*entry.member = entry.reader(value);
            break;
        }
    } catch (const DecodeError &error) {
        failField(entry.key, error);
    }
}

template <typename C, typename M>
void writeField(QJsonObject &object, const C &in, const FieldSpec<C, M> &entry)
{
    const M &value = in.*entry.member;
    if (isAbsent(value))
        return;
    object.insert(QLatin1String(entry.key), Codec<M>::encode(value));
}

} // namespace detail

template <Record T> T decodeRecord(const QJsonValue &value)
{
    if (!value.isObject())
        fail(QStringLiteral("expected an object, found ") + detail::describe(value));
    const QJsonObject object = value.toObject();
    T out{};
    std::apply(
        [&](const auto &...entry) { (detail::readField(out, object, entry), ...); }, T::fields());
    return out;
}

template <Record T> QJsonObject encodeRecord(const T &value)
{
    QJsonObject object;
    std::apply([&](const auto &...entry) { (detail::writeField(object, value, entry), ...); },
        T::fields());
    return object;
}

template <Record T> bool recordEqual(const T &a, const T &b)
{
    return std::apply(
        [&](const auto &...entry) {
            return (Codec<std::remove_cvref_t<decltype(a.*entry.member)>>::equal(
                        a.*entry.member, b.*entry.member)
                && ...);
        },
        T::fields());
}

template <Record T> size_t recordHash(const T &value, size_t seed)
{
    std::apply(
        [&](const auto &...entry) {
            ((seed = Codec<std::remove_cvref_t<decltype(value.*entry.member)>>::hash(
                  value.*entry.member, seed)),
                ...);
        },
        T::fields());
    return seed;
}

// ---- codecs -----------------------------------------------------------------------------------

template <> struct Codec<QString> {
    static QString decode(const QJsonValue &value);
    static QJsonValue encode(const QString &value) { return value; }
    static bool equal(const QString &a, const QString &b) { return sameText(a, b); }
    static size_t hash(const QString &value, size_t seed) { return hashText(value, seed); }
};

template <> struct Codec<qint64> {
    static qint64 decode(const QJsonValue &value);
    static QJsonValue encode(qint64 value) { return value; }
    static bool equal(qint64 a, qint64 b) { return a == b; }
    static size_t hash(qint64 value, size_t seed) { return ::qHash(value, seed); }
};

template <> struct Codec<double> {
    static double decode(const QJsonValue &value);
    static QJsonValue encode(double value) { return value; }
    static bool equal(double a, double b) { return a == b; }
    static size_t hash(double value, size_t seed);
};

template <> struct Codec<bool> {
    static bool decode(const QJsonValue &value);
    static QJsonValue encode(bool value) { return value; }
    static bool equal(bool a, bool b) { return a == b; }
    static size_t hash(bool value, size_t seed) { return ::qHash(value ? 1 : 0, seed); }
};

template <> struct Codec<JSONValue> {
    static constexpr bool acceptsNull = true;
    static JSONValue decode(const QJsonValue &value) { return JSONValue::fromJson(value); }
    static QJsonValue encode(const JSONValue &value) { return value.toJson(); }
    static bool equal(const JSONValue &a, const JSONValue &b) { return a == b; }
    static size_t hash(const JSONValue &value, size_t seed) { return tolvane::qHash(value, seed); }
};

template <typename T> struct Codec<std::optional<T>> {
    static constexpr bool acceptsNull = true;
    static std::optional<T> decode(const QJsonValue &value)
    {
        if (value.isNull() || value.isUndefined())
            return std::nullopt;
        return Codec<T>::decode(value);
    }
    static QJsonValue encode(const std::optional<T> &value)
    {
        return value ? Codec<T>::encode(*value) : QJsonValue(QJsonValue::Null);
    }
    static bool equal(const std::optional<T> &a, const std::optional<T> &b)
    {
        if (a.has_value() != b.has_value())
            return false;
        return !a || Codec<T>::equal(*a, *b);
    }
    static size_t hash(const std::optional<T> &value, size_t seed)
    {
        seed = ::qHash(value.has_value() ? 1 : 0, seed);
        return value ? Codec<T>::hash(*value, seed) : seed;
    }
};

template <typename T> struct Codec<QList<T>> {
    static QList<T> decode(const QJsonValue &value)
    {
        if (!value.isArray())
            fail(QStringLiteral("expected an array, found ") + detail::describe(value));
        const QJsonArray array = value.toArray();
        QList<T> out;
        out.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            try {
                out.append(Codec<T>::decode(array.at(i)));
            } catch (const DecodeError &error) {
                fail(QStringLiteral("[%1]: %2").arg(i).arg(error.reason));
            }
        }
        return out;
    }
    static QJsonValue encode(const QList<T> &value)
    {
        QJsonArray array;
        for (const T &element : value)
            array.append(Codec<T>::encode(element));
        return array;
    }
    static bool equal(const QList<T> &a, const QList<T> &b)
    {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (!Codec<T>::equal(a.at(i), b.at(i)))
                return false;
        }
        return true;
    }
    static size_t hash(const QList<T> &value, size_t seed)
    {
        seed = ::qHash(value.size(), seed);
        for (const T &element : value)
            seed = Codec<T>::hash(element, seed);
        return seed;
    }
};

// A JSON object read as a dictionary by text key.
template <typename T> struct Codec<QMap<QString, T>> {
    static QMap<QString, T> decode(const QJsonValue &value)
    {
        if (!value.isObject())
            fail(QStringLiteral("expected an object, found ") + detail::describe(value));
        const QJsonObject object = value.toObject();
        QMap<QString, T> out;
        for (auto it = object.begin(); it != object.end(); ++it) {
            try {
                out.insert(it.key(), Codec<T>::decode(it.value()));
            } catch (const DecodeError &error) {
                fail(it.key() + QStringLiteral(": ") + error.reason);
            }
        }
        return out;
    }
    static QJsonValue encode(const QMap<QString, T> &value)
    {
        QJsonObject object;
        for (auto it = value.begin(); it != value.end(); ++it)
            object.insert(it.key(), Codec<T>::encode(it.value()));
        return object;
    }
    static bool equal(const QMap<QString, T> &a, const QMap<QString, T> &b)
    {
        if (a.size() != b.size())
            return false;
        for (auto it = a.begin(), jt = b.begin(); it != a.end(); ++it, ++jt) {
            if (!sameText(it.key(), jt.key()) || !Codec<T>::equal(it.value(), jt.value()))
                return false;
        }
        return true;
    }
    static size_t hash(const QMap<QString, T> &value, size_t seed)
    {
        seed = ::qHash(value.size(), seed);
        for (auto it = value.begin(); it != value.end(); ++it)
            seed = Codec<T>::hash(it.value(), hashText(it.key(), seed));
        return seed;
    }
};

template <Record T> struct Codec<T> {
    static T decode(const QJsonValue &value) { return decodeRecord<T>(value); }
    static QJsonValue encode(const T &value) { return encodeRecord(value); }
    static bool equal(const T &a, const T &b) { return recordEqual(a, b); }
    static size_t hash(const T &value, size_t seed) { return recordHash(value, seed); }
};

} // namespace tolvane::json

namespace tolvane {

// Equality and hashing for every record in this namespace come from its field table. A record
// declared in a nested namespace brings them in with `using tolvane::operator==; using
// tolvane::qHash;` in that namespace, so argument-dependent lookup finds them.
template <json::Record T> bool operator==(const T &a, const T &b)
{
    return json::recordEqual(a, b);
}

template <json::Record T> size_t qHash(const T &value, size_t seed)
{
    return json::recordHash(value, seed);
}

template <typename T> T JSONValue::as() const
{
    return json::decode<T>(toJson());
}

template <typename T> std::optional<T> JSONValue::decode() const
{
    try {
        return json::decode<T>(toJson());
    } catch (const json::DecodeError &) {
        return std::nullopt;
    }
}

} // namespace tolvane
