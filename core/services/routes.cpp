/*
 * Notification payloads and link texts are both narrowed to a `Route`, which can be compared,
 * hashed and written back as a link. Both inputs send ids through the same decimal parser and the
 * same positive-id check, so they agree on which tickets exist as destinations. Writing a link
 * drops the workspace and reading one sets none, so a route naming a workspace does not survive
 * the round trip unchanged.
 */
#include "core/services/routes.h"

#include "core/storage/raw_url.h"

#include <cmath>

namespace tolvane {

size_t qHash(const Route &route, size_t seed)
{
    // The hash covers the fields that equality compares, so equal routes hash alike. Presence is
    // mixed in separately because an absent workspace and workspace 0 both contribute the value 0.
    seed = ::qHash(int(route.kind()), seed);
    seed = ::qHash(route.ticketId(), seed);
    seed = ::qHash(route.workspace().has_value(), seed);
    return ::qHash(route.workspace().value_or(0), seed);
}

namespace NotificationRouter {

namespace {

constexpr char scheme[] = "tolvane";

// Tickets are numbered from 1: a link or payload naming 0 or a negative id names no ticket.
std::optional<qint64> ticketId(std::optional<qint64> id)
{
    return id && *id > 0 ? id : std::nullopt;
}

} // namespace

std::optional<qint64> decimalInteger(const QString &text)
{
    qsizetype digits = 0;
    // The loop is stricter than toLongLong, which would accept surrounding white space: "+12"
    // passes, " 12" and "1-2" do not.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (i == 0 && (c == u'+' || c == u'-'))
            continue;
        if (c < u'0' || c > u'9')
            return std::nullopt;
        ++digits;
    }
    // Catches empty text and a lone sign.
    if (digits == 0)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt; // beyond 64 bits
    return value;
}

std::optional<qint64> integerValue(const QVariant &value)
{
    // Types not listed, booleans among them, give nothing instead of being converted to 0 or 1.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong whole = value.toULongLong();
        // A larger unsigned value would turn negative in the cast.
        if (whole > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(whole);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // The range is checked before the cast because converting an out-of-range or non-finite
        // double to an integer is undefined. 42.9 gives 42, and -0.5 gives 0, which then names no
        // ticket.
        const double number = value.toDouble();
        // -2^63 is representable; 2^63 is the first value beyond the range.
        if (!std::isfinite(number) || number < -9223372036854775808.0
            || number >= 9223372036854775808.0)
            return std::nullopt;
        return qint64(std::trunc(number));
    }
    case QMetaType::QString:
        return decimalInteger(value.toString());
    default:
        return std::nullopt;
    }
}

std::optional<Route> route(const QVariantMap &payload)
{
    // A kind that is missing or not a string counts as empty and leads to the ticket route.
    const QVariant kindValue = payload.value(QStringLiteral("kind"));
    const QString kind
        = kindValue.typeId() == QMetaType::QString ? kindValue.toString() : QString();
    const std::optional<qint64> workspace
        = integerValue(payload.value(QStringLiteral("workspaceId")));
    const std::optional<qint64> ticket
        = ticketId(integerValue(payload.value(QStringLiteral("ticketId"))));
    // This comes before the kind is looked at, so an approval payload also needs a usable ticket
    // id, although its route does not carry it.
    if (!ticket)
        return std::nullopt;
    if (kind == QLatin1String("approvalNeeded"))
        return Route::approvals(workspace);
    return Route::ticket(*ticket, workspace);
}

std::optional<Route> route(const QString &link)
{
    // QUrl lower-cases scheme and host, so both are taken from the raw text; QUrl serves only for
    // the validity check and the path.
    if (rawUrl::scheme(link) != QLatin1String(scheme))
        return std::nullopt;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString host = rawUrl::host(link);
    if (host == QLatin1String("ticket")) {
        const QStringList segments = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
        if (!segments.isEmpty()) {
            if (const auto id = ticketId(decimalInteger(segments.first())))
                return Route::ticket(*id);
        }
        return Route::inbox();
    }
    if (host == QLatin1String("approvals"))
        return Route::approvals();
    if (host == QLatin1String("inbox"))
        return Route::inbox();
    if (host == QLatin1String("knowledge"))
        return Route::knowledge();
    if (host == QLatin1String("reports"))
        return Route::reports();
    if (host == QLatin1String("settings"))
        return Route::settings();
    return std::nullopt;
}

QUrl url(const Route &route)
{
    const auto link = [](const QString &text) { return QUrl(text); };
    switch (route.kind()) {
    case Route::Kind::ticket:
        return link(QStringLiteral("tolvane://ticket/") + QString::number(route.ticketId()));
    case Route::Kind::approvals:
        return link(QStringLiteral("tolvane://approvals"));
    case Route::Kind::inbox:
        return link(QStringLiteral("tolvane://inbox"));
    case Route::Kind::knowledge:
        return link(QStringLiteral("tolvane://knowledge"));
    case Route::Kind::reports:
        return link(QStringLiteral("tolvane://reports"));
    case Route::Kind::settings:
        return link(QStringLiteral("tolvane://settings"));
    }
    // Reached only if the kind holds a value outside the enumeration; a new kind needs its own
    // case above, and a matching host in the link reader.
    return link(QStringLiteral("tolvane://inbox"));
}

} // namespace NotificationRouter

} // namespace tolvane
