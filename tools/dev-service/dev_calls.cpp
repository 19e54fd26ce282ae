/*
 * Matches a call's method and path for the area handlers and builds their replies. The refusals
 * share one route: notFound, invalid and conflict each fix a status and a code and go through
 * failure, while ok goes through enveloped.
 */
#include "tools/dev-service/dev_calls.h"

#include "client/json/record.h"

#include <QtCore/QUrl>

namespace tolvane::dev {

bool Call::is(const char *method, const QStringList &expected) const
{
    return isMethod(method) && path == expected;
}

bool Call::isMethod(const char *method) const
{
    return request.method == QLatin1String(method);
}

QJsonObject Call::body() const
{
    return request.json().toObject();
}

Reply enveloped(const QJsonValue &value, int status)
{
    return Reply::json(json::serialize(QJsonObject{{QStringLiteral("data"), value}}), status);
}

Reply bare(const QJsonValue &value)
{
    return Reply::json(json::serialize(value));
}

Reply ok()
{
    return enveloped(QJsonObject{{QStringLiteral("ok"), true}});
}

Reply failure(int status, const char *code, const QString &message)
{
    return Reply::error(status, code, message.toUtf8());
}

Reply notFound()
{
    return failure(404, "not_found", QStringLiteral("Not found"));
}

Reply invalid(const QString &message)
{
    return failure(422, "invalid", message);
}

Reply conflict(const QString &message)
{
    return failure(409, "conflict", message);
}

QStringList pathSegments(const QString &path)
{
    QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    // Decoding follows the split, so an encoded slash stays inside its segment: "a%2Fb/c" gives
    // "a/b" and "c".
    for (QString &part : parts)
        part = QUrl::fromPercentEncoding(part.toUtf8());
    return parts;
}

// None for empty text, for "12x" and for numbers beyond 64 bits.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool okay = false;
    const qint64 value = text.toLongLong(&okay);
    return okay ? std::optional(value) : std::nullopt;
}

} // namespace tolvane::dev
