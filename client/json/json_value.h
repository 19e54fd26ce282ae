#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <memory>
#include <optional>

namespace tolvane {

// A JSON value whose shape no record declares: report results, banners, settings replies.
// Immutable; copies share their payload. Numbers are doubles: 1 and 1.0 are the same value.
class JSONValue {
public:
    // Declaration order matters: hashing feeds the position of the case.
    enum class Kind { String = 0, Number = 1, Bool = 2, Null = 3, Array = 4, Object = 5 };
    using Array = QList<JSONValue>;
    using Object = QMap<QString, JSONValue>;

    JSONValue(); // null
    static JSONValue string(QString text);
    static JSONValue number(double value);
    static JSONValue boolean(bool value);
    static JSONValue null();
    static JSONValue array(Array elements);
    static JSONValue object(Object members);

    // Throws json::DecodeError ("unsupported JSON") for undefined values and non-finite numbers.
    static JSONValue fromJson(const QJsonValue &value);
    QJsonValue toJson() const;

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }

    // Member of an object; absent for a missing key and for every other case.
    std::optional<JSONValue> operator[](const QString &key) const;
    // The same member, or the case's own payload, without copying; null where the accessors
    // above answer absent. Valid while this value lives.
    const JSONValue *find(const QString &key) const;
    const Object *asObject() const { return kind_ == Kind::Object ? object_.get() : nullptr; }
    const Array *asArray() const { return kind_ == Kind::Array ? array_.get() : nullptr; }
    const QString *asString() const { return kind_ == Kind::String ? &string_ : nullptr; }
    std::optional<QString> stringValue() const;
    std::optional<double> doubleValue() const;
    std::optional<bool> boolValue() const;
    std::optional<Array> arrayValue() const;
    std::optional<Object> objectValue() const;

    // Decodes this value as a declared record (or any type the record machinery reads);
    // `as` throws json::DecodeError, `decode` answers absent instead.
    template <typename T> T as() const;
    template <typename T> std::optional<T> decode() const;

    friend bool operator==(const JSONValue &a, const JSONValue &b);
    friend size_t qHash(const JSONValue &value, size_t seed);

private:
    Kind kind_ = Kind::Null;
    QString string_;
    double number_ = 0;
    bool bool_ = false;
    std::shared_ptr<const Array> array_;
    std::shared_ptr<const Object> object_;
};

// No default seed: Qt's own one-argument fallback would make calls ambiguous.
size_t qHash(const JSONValue &value, size_t seed);

} // namespace tolvane
