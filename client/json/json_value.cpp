/*
 * Holds a loose JSON value as a kind plus the field that kind uses, and converts it to and from
 * Qt's JSON types. The factories set the kind and its payload together, and the rest of the code
 * looks at the kind before it touches a field. Arrays and objects sit behind shared const
 * pointers, so copying a value copies no elements. Equality and hashing recurse through the tree
 * and must change together, since equal values have to hash alike.
 */
#include "client/json/json_value.h"

#include "client/json/json_common.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <cmath>

namespace tolvane {

JSONValue::JSONValue() = default;

JSONValue JSONValue::string(QString text)
{
    JSONValue v;
    v.kind_ = Kind::String;
    v.string_ = std::move(text);
    return v;
}

JSONValue JSONValue::number(double value)
{
    JSONValue v;
    v.kind_ = Kind::Number;
    v.number_ = value;
    return v;
}

JSONValue JSONValue::boolean(bool value)
{
    JSONValue v;
    v.kind_ = Kind::Bool;
    v.bool_ = value;
    return v;
}

JSONValue JSONValue::null()
{
    return JSONValue();
}

JSONValue JSONValue::array(Array elements)
{
    JSONValue v;
    v.kind_ = Kind::Array;
    v.array_ = std::make_shared<const Array>(std::move(elements));
    return v;
}

JSONValue JSONValue::object(Object members)
{
    JSONValue v;
    v.kind_ = Kind::Object;
    v.object_ = std::make_shared<const Object>(std::move(members));
    return v;
}

// Recurses through arrays and objects, so one unsupported value at any depth abandons the whole
// conversion. Numbers are taken as doubles: 9007199254740993 arrives as 9007199254740992.
JSONValue JSONValue::fromJson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return null();
    case QJsonValue::Bool:
        return boolean(value.toBool());
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // A non-finite number leaves the switch and reaches fail below, as an undefined value
        // does.
        if (!std::isfinite(number))
            break;
        // Qualified because the local double hides the factory of the same name.
        return JSONValue::number(number);
    }
    case QJsonValue::String:
        return string(value.toString());
    case QJsonValue::Array: {
        const QJsonArray source = value.toArray();
        Array elements;
        elements.reserve(source.size());
        for (const QJsonValue &element : source)
            elements.append(fromJson(element));
        return array(std::move(elements));
    }
    case QJsonValue::Object: {
        const QJsonObject source = value.toObject();
        Object members;
        for (auto it = source.begin(); it != source.end(); ++it)
            members.insert(it.key(), fromJson(it.value()));
        return object(std::move(members));
    }
    case QJsonValue::Undefined:
        break;
    }
    json::fail(QStringLiteral("unsupported JSON"));
}

QJsonValue JSONValue::toJson() const
{
    switch (kind_) {
    case Kind::String:
        return string_;
    case Kind::Number:
        return number_;
    case Kind::Bool:
        return bool_;
    case Kind::Null:
        break;
    case Kind::Array: {
        QJsonArray out;
        for (const JSONValue &element : *array_)
            out.append(element.toJson());
        return out;
    }
    case Kind::Object: {
        QJsonObject out;
        for (auto it = object_->begin(); it != object_->end(); ++it)
            out.insert(it.key(), it.value().toJson());
        return out;
    }
    }
    return QJsonValue(QJsonValue::Null);
}

std::optional<JSONValue> JSONValue::operator[](const QString &key) const
{
    if (const JSONValue *member = find(key))
        return *member;
    return std::nullopt;
}

const JSONValue *JSONValue::find(const QString &key) const
{
    if (kind_ != Kind::Object)
        return nullptr;
    // The exact spelling is tried first, through the map's own ordered lookup. It also wins when
    // the object holds two equivalent spellings of a key, which the map keeps as separate entries.
    const auto it = object_->constFind(key);
    if (it != object_->cend())
        return &*it;
    // A key spelt in another canonically equivalent form is the same key.
    for (auto jt = object_->cbegin(); jt != object_->cend(); ++jt) {
        if (json::sameText(jt.key(), key))
            return &*jt;
    }
    return nullptr;
}

std::optional<QString> JSONValue::stringValue() const
{
    return kind_ == Kind::String ? std::optional(string_) : std::nullopt;
}

std::optional<double> JSONValue::doubleValue() const
{
    return kind_ == Kind::Number ? std::optional(number_) : std::nullopt;
}

std::optional<bool> JSONValue::boolValue() const
{
    return kind_ == Kind::Bool ? std::optional(bool_) : std::nullopt;
}

std::optional<JSONValue::Array> JSONValue::arrayValue() const
{
    return kind_ == Kind::Array ? std::optional(*array_) : std::nullopt;
}

std::optional<JSONValue::Object> JSONValue::objectValue() const
{
    return kind_ == Kind::Object ? std::optional(*object_) : std::nullopt;
}

// Kinds must match before payloads are compared, so the number 0, false and null are three
// different values. Arrays compare element by element in order, which comes back to this operator.
bool operator==(const JSONValue &a, const JSONValue &b)
{
    if (a.kind_ != b.kind_)
        return false;
    switch (a.kind_) {
    case JSONValue::Kind::String:
        return json::sameText(a.string_, b.string_);
    case JSONValue::Kind::Number:
        return a.number_ == b.number_;
    case JSONValue::Kind::Bool:
        return a.bool_ == b.bool_;
    case JSONValue::Kind::Null:
        return true;
    case JSONValue::Kind::Array:
        return *a.array_ == *b.array_;
    case JSONValue::Kind::Object: {
        if (a.object_->size() != b.object_->size())
            return false;
        for (auto it = a.object_->cbegin(); it != a.object_->cend(); ++it) {
            // Looked up through b's operator[], so a key written with U+00E9 in one object matches
            // e followed by U+0301 in the other. A missing member gives no value at all, while a
            // null one gives a value of kind Null, so the two differ.
            const std::optional<JSONValue> other = b[it.key()];
            if (!other || !(*other == it.value()))
                return false;
        }
        return true;
    }
    }
    return false;
}

// Mirrors operator==: where that uses sameText or treats -0 as 0, this uses hashText or
// hashNumber.
size_t qHash(const JSONValue &value, size_t seed)
{
    // The :: reaches Qt's overloads: unqualified, the lookup would stop at this namespace's own
    // qHash, which takes no int.
    seed = ::qHash(static_cast<int>(value.kind_), seed);
    switch (value.kind_) {
    case JSONValue::Kind::String:
        return json::hashText(value.string_, seed);
    case JSONValue::Kind::Number:
        return json::hashNumber(value.number_, seed);
    case JSONValue::Kind::Bool:
        return ::qHash(value.bool_ ? 1 : 0, seed);
    case JSONValue::Kind::Null:
        return seed;
    case JSONValue::Kind::Array:
        seed = ::qHash(value.array_->size(), seed);
        for (const JSONValue &element : *value.array_)
            seed = qHash(element, seed);
        return seed;
    case JSONValue::Kind::Object: {
        // Entries are combined by xor so the order of keys plays no part.
        size_t combined = 0;
        // The key's hash seeds its value's hash, which ties the two together: swapping the values
        // of two keys changes what is xored, though the keys and values are the same ones.
        for (auto it = value.object_->cbegin(); it != value.object_->cend(); ++it)
            combined ^= qHash(it.value(), json::hashText(it.key(), seed));
        return ::qHash(combined, seed);
    }
    }
    return seed;
}

} // namespace tolvane
