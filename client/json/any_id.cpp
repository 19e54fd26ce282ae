/*
 * Converts ids between JSON and text, with the document reader and the byte reader both keeping a
 * whole number as its decimal form and a string unchanged.
 */
#include "client/json/any_id.h"

namespace tolvane {

std::optional<qint64> AnyID::decimalInteger(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const qsizetype start = (text.front() == u'+' || text.front() == u'-') ? 1 : 0;
    if (start == text.size())
        return std::nullopt;
    // toLongLong alone skips surrounding white space; this check is what refuses " 72".
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // Digits alone can still overflow: "9223372036854775808" is one past int64, so the result is
    // absent.
    const qint64 number = text.toLongLong(&ok, 10);
    return ok ? std::optional(number) : std::nullopt;
}

namespace json {

AnyID Codec<AnyID>::decode(const QJsonValue &value)
{
    if (const auto whole = wholeNumber(value))
        return AnyID(*whole);
    return AnyID(Codec<QString>::decode(value));
}

AnyID Codec<AnyID>::read(ByteValue &value)
{
    if (value.type() == ByteValue::Type::Number) {
        // The value counts, not the spelling: 1e2 becomes "100", while 1.5 is not whole and fails
        // below.
        if (const auto whole = value.wholeNumber())
            return AnyID(*whole);
        fail(QStringLiteral("expected a string, found a number"));
    }
    return AnyID(value.string());
}

QJsonValue Codec<AnyID>::encode(const AnyID &id)
{
    // Only a text that a number writes back exactly may become one: "072", "+7" and "-0" would
    // come back as other ids.
    if (const auto number = id.toInt(); number && QString::number(*number) == id.value)
        return *number;
    // Digits beyond int64 also stay a string, so none are lost.
    return id.value;
}

} // namespace json
} // namespace tolvane
