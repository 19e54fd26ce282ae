/*
 * Builds, compares and serialises the summary shown outside the main window. Rows are taken from
 * the front of a ticket list, and the codec carries the whole snapshot as one JSON object. Its
 * time travels as a number, so encoding and decoding must go through the matching pair of
 * conversions here.
 */
#include "core/services/widget_snapshot.h"

#include "client/conversation/tickets.h"

#include <QtCore/QTimeZone>

#include <cmath>

namespace tolvane {

namespace {

// 2001-01-01 00:00:00 UTC in milliseconds since 1970.
constexpr qint64 referenceEpochMs = 978'307'200'000;
// Far beyond any date a snapshot holds, and well inside QDateTime's range.
constexpr double maxReferenceSeconds = 1e12;

} // namespace

bool WidgetSnapshot::operator==(const WidgetSnapshot &other) const
{
    // Times compare as instants, so the same moment in two zones is equal, while a refresh that
    // changed only `updatedAt` makes the snapshots differ.
    return json::sameText(workspaceName, other.workspaceName) && openTickets == other.openTickets
        && pendingApprovals == other.pendingApprovals && recent == other.recent
        && updatedAt == other.updatedAt;
}

WidgetSnapshot::RecentTicket WidgetSnapshot::RecentTicket::from(const Ticket &ticket)
{
    RecentTicket row;
    row.id = ticket.id;
    row.subject = ticket.subject;
    if (ticket.customer)
        row.customer = ticket.customer->name ? ticket.customer->name : ticket.customer->email;
    row.priority = ticket.priority;
    row.at = ticket.lastMessageAt ? ticket.lastMessageAt : ticket.updatedAt;
    return row;
}

QList<WidgetSnapshot::RecentTicket> WidgetSnapshot::recentFrom(const QList<Ticket> &tickets)
{
    QList<RecentTicket> rows;
    // `first` requires a count within the list, hence the minimum: three tickets give three rows,
    // nine give five. Nothing is sorted, so the caller's order decides which tickets are kept.
    for (const Ticket &ticket : tickets.first(std::min(tickets.size(), recentLimit)))
        rows.append(RecentTicket::from(ticket));
    return rows;
}

double referenceSeconds(const QDateTime &time)
{
    // Subtracts in whole milliseconds before dividing: 978,307,201,500 leaves 1,500 and gives 1.5.
    return double(time.toMSecsSinceEpoch() - referenceEpochMs) / 1000.0;
}

std::optional<QDateTime> fromReferenceSeconds(double seconds)
{
    // Must precede the rounding, whose result is unspecified for values that do not fit. At the
    // bound, 1e12 seconds become 1e15 ms, which fits easily.
    if (!std::isfinite(seconds) || std::fabs(seconds) > maxReferenceSeconds)
        return std::nullopt;
    // Rounding instead of truncating absorbs the error of binary fractions, so an ordinary date
    // comes back to the same millisecond.
    return QDateTime::fromMSecsSinceEpoch(
        std::llround(seconds * 1000.0) + referenceEpochMs, QTimeZone::utc());
}

WidgetSnapshot json::Codec<WidgetSnapshot>::decode(const QJsonValue &value)
{
    if (!value.isObject())
        fail(QStringLiteral("expected an object, found ") + detail::describe(value));
    const QJsonObject object = value.toObject();
    // Null is treated like an absent member, so the failure names the key.
    const auto required = [&](const char *key) {
        const QJsonValue member = object.value(QLatin1String(key));
        if (member.isUndefined() || member.isNull())
            fail(QLatin1String(key) + QStringLiteral(": missing"));
        return member;
    };
    WidgetSnapshot snapshot;
    snapshot.workspaceName = json::decode<QString>(required("workspaceName"));
    snapshot.openTickets = json::decode<qint64>(required("openTickets"));
    snapshot.pendingApprovals = json::decode<qint64>(required("pendingApprovals"));
    snapshot.recent = json::decode<QList<WidgetSnapshot::RecentTicket>>(required("recent"));
    const QJsonValue updatedAt = required("updatedAt");
    if (!updatedAt.isDouble())
        fail(QStringLiteral("updatedAt: expected a number, found ") + detail::describe(updatedAt));
    const auto time = fromReferenceSeconds(updatedAt.toDouble());
    if (!time)
        fail(QStringLiteral("updatedAt: out of range"));
    snapshot.updatedAt = *time;
    return snapshot;
}

QJsonValue json::Codec<WidgetSnapshot>::encode(const WidgetSnapshot &value)
{
    // Names and value types here must stay in step with what `decode` requires.
    return QJsonObject{
        {QStringLiteral("workspaceName"), value.workspaceName},
        {QStringLiteral("openTickets"), value.openTickets},
        {QStringLiteral("pendingApprovals"), value.pendingApprovals},
        {QStringLiteral("recent"), json::encode(value.recent)},
        {QStringLiteral("updatedAt"), referenceSeconds(value.updatedAt)},
    };
}

} // namespace tolvane
