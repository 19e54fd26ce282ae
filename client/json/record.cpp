#include "client/json/record.h"

#include "client/json/raw_number.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QVariant>

#include <cmath>

namespace tolvane::json {

QJsonValue parse(const QByteArray &bytes)
{
    // QJsonDocument is laxer than JSON: it reads "1.", ".5", "\a" and a raw tab inside quotes.
    // A reply the fast reader refused reaches it, so what it reads must first be JSON at all.
    if (!isJsonText(bytes)) {
        const bool blank = bytes.trimmed().isEmpty();
        fail(blank ? QStringLiteral("empty body") : QStringLiteral("not JSON"));
    }
    // It also drops a byte-order mark that opens a text as raw UTF-8, though it keeps an escaped
    // one: every mark is handed over escaped. In JSON the mark can only stand inside a text.
    const QByteArrayView mark = "\xEF\xBB\xBF";
    QByteArray wrapped;
    wrapped.reserve(bytes.size() + 2);
    wrapped.append('[').append(bytes).append(']');
    if (bytes.contains(mark))
        wrapped.replace(mark, "\\ufeff");
    // QJsonDocument reads only arrays and objects at the top level; wrapping the text in an
    // array lets a bare scalar through.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        fail(QStringLiteral("not JSON: ") + error.errorString());
    const QJsonArray array = document.array();
    if (array.size() != 1)
        fail(QStringLiteral("not one JSON value"));
    return array.first();
}

QByteArray serialize(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // The document reader keeps an integer token that fits int64 exactly, and a whole double
    // within int64 as that integer; anything else as a double.
    const QVariant held = value.toVariant();
    if (held.typeId() == QMetaType::LongLong)
        return held.toLongLong();
    return wholeDouble(value.toDouble());
}

namespace detail {

QString describe(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

void failField(const char *key, const DecodeError &inner)
{
    fail(QLatin1String(key) + QStringLiteral(": ") + inner.reason);
}

} // namespace detail

QString Codec<QString>::decode(const QJsonValue &value)
{
    if (!value.isString())
        fail(QStringLiteral("expected a string, found ") + detail::describe(value));
    return value.toString();
}

qint64 Codec<qint64>::decode(const QJsonValue &value)
{
    if (const auto whole = wholeNumber(value))
        return *whole;
    fail(value.isDouble() ? QStringLiteral("expected a whole number within 64 bits")
                          : QStringLiteral("expected a number, found ") + detail::describe(value));
}

double Codec<double>::decode(const QJsonValue &value)
{
    if (!value.isDouble())
        fail(QStringLiteral("expected a number, found ") + detail::describe(value));
    const double number = value.toDouble();
    if (!std::isfinite(number))
        fail(QStringLiteral("number out of range"));
    return number;
}

bool Codec<bool>::decode(const QJsonValue &value)
{
    if (!value.isBool())
        fail(QStringLiteral("expected true or false, found ") + detail::describe(value));
    return value.toBool();
}

} // namespace tolvane::json
