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
//                   decides; it may throw DecodeError, or fall back;
// - forgivingField: an optional that is absent when missing, null, or not readable as its type.
// Texts take only strings, integers only whole numbers within int64 (7, 7.0 and 7e0 are 7, 7.5
// fails), booleans only true and false. Keys the table does not name are ignored; of a key given
// twice the last one counts.
//
// `decodeBytes` reads straight from the reply's bytes (byte_reader.h), each member once, and
// hands a lenient field the value as the document reader would. `decode` reads a QJsonValue.
//
// Encoding writes the same keys and leaves absent optionals out. Equality and hashing compare
// texts by canonical equivalence (NFC) without ever altering the stored text.
//
// A type with a shape of its own gets a `json::Codec<T>` specialisation instead of a table.

#include "client/json/byte_reader.h"
#include "client/json/json_common.h"
#include "client/json/json_value.h"

#include <QtCore/QByteArray>
#include <QtCore/QHashFunctions>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <array>
#include <concepts>
#include <optional>
#include <tuple>
#include <utility>

namespace tolvane::json {

// Parses any JSON text, scalars at the top level included. Throws DecodeError.
QJsonValue parse(const QByteArray &bytes);
// Writes compact JSON, scalars included.
QByteArray serialize(const QJsonValue &value);

// A whole number within int64; nullopt for anything else. An integer token within int64
// exactly; any other number as its double reads (see `wholeDouble`). The byte reader keeps the
// same rule.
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

// Reads T from a value of a text being read from its bytes. A codec without a reader of its own
// gets the value as the document reader would have given it.
template <typename T> T read(ByteValue &value)
{
    if constexpr (requires(ByteValue & v) { Codec<T>::read(v); })
        return Codec<T>::read(value);
    else
        return Codec<T>::decode(value.toJson());
}

template <typename T> T decodeBytes(const QByteArray &bytes)
{
    std::optional<T> out;
    const bool complete = detail::readBytes(bytes, &out, [](void *context, ByteValue &root) {
        static_cast<std::optional<T> *>(context)->emplace(json::read<T>(root));
    });
    if (complete)
        return std::move(*out);
    // The fast reader refused the text. It refuses some JSON too (a lone surrogate escape,
    // "\ud800"): the document reader reads that, and refuses what is not JSON.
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

enum class Presence { Required, Optional, Defaulted, Lenient, Forgiving };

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

template <typename C, typename M>
FieldSpec<C, std::optional<M>> forgivingField(const char *key, std::optional<M> C::*member)
{
    return {key, member, Presence::Forgiving};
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

// A record's table, made once: tables are pure, and making one costs a few allocations.
template <typename T> const auto &fieldTable()
{
    static const auto table = T::fields();
    return table;
}

template <typename T>
constexpr size_t fieldCount = std::tuple_size_v<std::remove_cvref_t<decltype(T::fields())>>;

template <typename T> const auto &fieldKeys()
{
    static const auto keys = std::apply(
        [](const auto &...entry) {
            return std::array<QByteArrayView, sizeof...(entry)>{QByteArrayView(entry.key)...};
        },
        fieldTable<T>());
    return keys;
}

// The table entry a key names, looked for from `from` on (members mostly come in table order);
// N when none.
template <size_t N>
size_t findKey(const std::array<QByteArrayView, N> &keys, QByteArrayView key, size_t from)
{
    for (size_t step = 0; step < N; ++step) {
        const size_t i = (from + step) % N;
        if (keys[i] == key)
            return i;
    }
    return N;
}

template <typename Tuple, typename F, size_t... I>
void visitEntry(const Tuple &table, size_t index, F &f, std::index_sequence<I...>)
{
    (void)((index == I && (f(std::get<I>(table)), true)) || ...);
}

template <typename M> struct IsOptional : std::false_type { };
template <typename M> struct IsOptional<std::optional<M>> : std::true_type { };

// Missing, null or unreadable: absent.
template <typename M> M forgivingDecode(const QJsonValue &value)
{
    if constexpr (IsOptional<M>::value) {
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        try {
            return Codec<typename M::value_type>::decode(value);
        } catch (const DecodeError &) {
            return std::nullopt;
        }
    } else {
        return Codec<M>::decode(value);
    }
}

template <typename M> M forgivingRead(ByteValue &value)
{
    if constexpr (IsOptional<M>::value) {
        if (value.isNull()) {
            value.skip();
            return std::nullopt;
        }
        try {
            return read<typename M::value_type>(value);
        } catch (const DecodeError &) {
            return std::nullopt;
        }
    } else {
        return read<M>(value);
    }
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
        case Presence::Forgiving:
            out.*entry.member = forgivingDecode<M>(value);
            break;
        }
    } catch (const DecodeError &error) {
        failField(entry.key, error);
    }
}

// A member found in the bytes; every path reads the value to its end.
template <typename C, typename M>
void readMember(C &out, ByteValue &value, const FieldSpec<C, M> &entry)
{
    switch (entry.presence) {
    case Presence::Required:
        if (value.isNull() && !acceptsNull<M>()) {
            value.skip();
            fail(QStringLiteral("null"));
        }
        out.*entry.member = read<M>(value);
        break;
    case Presence::Optional:
        out.*entry.member = read<M>(value);
        break;
    case Presence::Defaulted:
        if (value.isNull()) {
            value.skip();
            out.*entry.member = entry.fallback;
        } else {
            out.*entry.member = read<M>(value);
        }
        break;
    case Presence::Lenient:
        out.*entry.member = entry.reader(value.toJson());
        break;
    case Presence::Forgiving:
        out.*entry.member = forgivingRead<M>(value);
        break;
    }
}

// After the last member: a failure of the member that counted, or what a missing key means.
template <typename C, typename M>
void settleMember(
    C &out, const FieldSpec<C, M> &entry, bool seen, const std::optional<DecodeError> &failure)
{
    if (failure)
        failField(entry.key, *failure);
    if (seen)
        return;
    switch (entry.presence) {
    case Presence::Required:
        failField(entry.key, DecodeError{QStringLiteral("missing")});
    case Presence::Optional:
    case Presence::Forgiving:
        out.*entry.member = M{};
        break;
    case Presence::Defaulted:
        out.*entry.member = entry.fallback;
        break;
    case Presence::Lenient:
        try {
            out.*entry.member = entry.reader(QJsonValue(QJsonValue::Undefined));
        } catch (const DecodeError &error) {
            failField(entry.key, error);
        }
        break;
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
    std::apply([&](const auto &...entry) { (detail::readField(out, object, entry), ...); },
        detail::fieldTable<T>());
    return out;
}

// Each member is read once, as it comes, and goes to the table entry its key names. A failure is
// held until the object ends, since a later member of the same key replaces it; then the first
// failure or missing key in table order fails the record, as `decodeRecord` would.
template <Record T> T readRecord(ByteValue &value)
{
    if (value.type() != ByteValue::Type::Object)
        value.mismatch(QStringLiteral("expected an object"));
    const auto &table = detail::fieldTable<T>();
    const auto &keys = detail::fieldKeys<T>();
    constexpr size_t count = detail::fieldCount<T>;
    T out{};
    std::array<bool, count> seen{};
    std::array<std::optional<DecodeError>, count> failures;
    size_t next = 0;
    value.forEachMember([&](QByteArrayView key, ByteValue &member) {
        const size_t index = detail::findKey(keys, key, next);
        if (index == count) {
            member.skip();
            return;
        }
        next = index + 1;
        seen[index] = true;
        try {
            auto readOne = [&](const auto &entry) { detail::readMember(out, member, entry); };
            detail::visitEntry(table, index, readOne, std::make_index_sequence<count>());
            failures[index].reset();
        } catch (const DecodeError &error) {
            failures[index] = error;
        }
    });
    size_t index = 0;
    std::apply(
        [&](const auto &...entry) {
            ((detail::settleMember(out, entry, seen[index], failures[index]), ++index), ...);
        },
        table);
    return out;
}

// The readers of record T, compiled once: its family's header declares them with
// `TOLVANE_RECORD_READERS(extern, T);` after the family's namespace, and one source of the family
// (`<family>_records.cpp`) defines them with `TOLVANE_RECORD_READERS(, T);`. Every other source
// that reads T, in this library or above it, then uses those instead of compiling its own.
#define TOLVANE_RECORD_READERS(linkage, T)                                                         \
    linkage template T tolvane::json::readRecord<T>(tolvane::json::ByteValue &);                   \
    linkage template T tolvane::json::decodeRecord<T>(const QJsonValue &)

template <Record T> QJsonObject encodeRecord(const T &value)
{
    QJsonObject object;
    std::apply([&](const auto &...entry) { (detail::writeField(object, value, entry), ...); },
        detail::fieldTable<T>());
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
        detail::fieldTable<T>());
}

template <Record T> size_t recordHash(const T &value, size_t seed)
{
    std::apply(
        [&](const auto &...entry) {
            ((seed = Codec<std::remove_cvref_t<decltype(value.*entry.member)>>::hash(
                  value.*entry.member, seed)),
                ...);
        },
        detail::fieldTable<T>());
    return seed;
}

// ---- codecs -----------------------------------------------------------------------------------

template <> struct Codec<QString> {
    static QString decode(const QJsonValue &value);
    static QString read(ByteValue &value) { return value.string(); }
    static QJsonValue encode(const QString &value) { return value; }
    static bool equal(const QString &a, const QString &b) { return sameText(a, b); }
    static size_t hash(const QString &value, size_t seed) { return hashText(value, seed); }
};

template <> struct Codec<qint64> {
    static qint64 decode(const QJsonValue &value);
    static qint64 read(ByteValue &value) { return value.integer(); }
    static QJsonValue encode(qint64 value) { return value; }
    static bool equal(qint64 a, qint64 b) { return a == b; }
    static size_t hash(qint64 value, size_t seed) { return ::qHash(value, seed); }
};

template <> struct Codec<double> {
    static double decode(const QJsonValue &value);
    static double read(ByteValue &value) { return value.number(); }
    static QJsonValue encode(double value) { return value; }
    static bool equal(double a, double b) { return a == b; }
    static size_t hash(double value, size_t seed) { return hashNumber(value, seed); }
};

template <> struct Codec<bool> {
    static bool decode(const QJsonValue &value);
    static bool read(ByteValue &value) { return value.boolean(); }
    static QJsonValue encode(bool value) { return value; }
    static bool equal(bool a, bool b) { return a == b; }
    static size_t hash(bool value, size_t seed) { return ::qHash(value ? 1 : 0, seed); }
};

template <> struct Codec<JSONValue> {
    static constexpr bool acceptsNull = true;
    static JSONValue decode(const QJsonValue &value) { return JSONValue::fromJson(value); }
    static JSONValue read(ByteValue &value) { return value.toJSONValue(); }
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
    static std::optional<T> read(ByteValue &value)
    {
        if (value.isNull()) {
            value.skip();
            return std::nullopt;
        }
        return json::read<T>(value);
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
    static QList<T> read(ByteValue &value)
    {
        if (value.type() != ByteValue::Type::Array)
            value.mismatch(QStringLiteral("expected an array"));
        QList<T> out;
        const auto reserve = [&](qsizetype count) { out.reserve(count); };
        value.forEachElement(reserve, [&](qsizetype index, ByteValue &element) {
            try {
                out.append(json::read<T>(element));
            } catch (const DecodeError &error) {
                fail(QStringLiteral("[%1]: %2").arg(index).arg(error.reason));
            }
        });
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
    static QMap<QString, T> read(ByteValue &value)
    {
        if (value.type() != ByteValue::Type::Object)
            value.mismatch(QStringLiteral("expected an object"));
        QMap<QString, T> out;
        QMap<QString, QString> failures; // by key: a later member of the same key replaces it
        value.forEachMember([&](QByteArrayView keyBytes, ByteValue &member) {
            const QString key = textFromUtf8(keyBytes);
            try {
                out.insert(key, json::read<T>(member));
                failures.remove(key);
            } catch (const DecodeError &error) {
                failures.insert(key, error.reason);
            }
        });
        if (!failures.isEmpty())
            fail(failures.firstKey() + QStringLiteral(": ") + failures.first());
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
    static T read(ByteValue &value) { return readRecord<T>(value); }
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
