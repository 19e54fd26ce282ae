/*
 * Turns changelog rows into a summary, counts per month and month groups. Both month views send a
 * published row's date through the same reading and month-start steps and match months by the
 * start's milliseconds. They part ways on dates that cannot be read: the counts leave such a row
 * out, while the groups keep it under a fallback month. No state is kept between calls.
 */
#include "core/board/changelog_stats.h"

#include "core/reports/format.h"
#include "core/util/numeric.h"

#include <algorithm>
#include <limits>
#include <map>

namespace tolvane::ChangelogStats {

namespace {

bool isPublished(const ChangelogRow &row)
{
    return row.status == u"published";
}

std::optional<QDateTime> readDate(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return reports::readInternetDateTime(*text);
}

// Moves to the zone before taking the day, since one instant can fall in two months: 23:30 UTC on
// 31 January is already February at UTC+1.
std::optional<QDateTime> monthStart(
    const QDateTime &when, const QCalendar &calendar, const QTimeZone &zone)
{
    const QDate day = when.toTimeZone(zone).date();
    const QCalendar::YearMonthDay parts = calendar.partsFromDate(day);
    if (!parts.isValid())
        return std::nullopt;
    const QDate first = calendar.dateFromParts(parts.year, parts.month, 1);
    if (!first.isValid())
        return std::nullopt;
    // The first valid moment of the day, which is not 00:00 where a clock change skips midnight.
    const QDateTime start = first.startOfDay(zone);
    return start.isValid() ? std::optional(start) : std::nullopt;
}

} // namespace

Summary summary(const QList<ChangelogRow> &rows)
{
    Summary result;
    for (const ChangelogRow &row : rows) {
        if (!isPublished(row))
            continue;
        ++result.published;
        // Compared as text without parsing, so a timestamp that cannot be read takes part too.
        if (row.publishedAt
            && (!result.lastPublished || util::textLess(*result.lastPublished, *row.publishedAt)))
            result.lastPublished = row.publishedAt;
    }
    result.drafts = rows.size() - result.published;
    return result;
}

QList<MonthCount> perMonth(const QList<ChangelogRow> &rows, qsizetype months, const QDateTime &now,
    const QCalendar &calendar, const QTimeZone &zone)
{
    QList<MonthCount> window;
    const auto current = monthStart(now, calendar, zone);
    if (!current || months <= 0)
        return window;
    // Stepping from the first of the month avoids the clamping that a 31st would meet in shorter
    // months.
    const QDate first = current->toTimeZone(zone).date();
    // With `months` = 3, k runs 2, 1, 0: oldest first, ending with the current month.
    for (qsizetype k = months - 1; k >= 0; --k) {
        // `addMonths` takes an int, so a larger k would be cut by the cast below.
        if (k > std::numeric_limits<int>::max())
            continue;
        const QDate day = first.addMonths(-int(k), calendar);
        const QDateTime start = day.isValid() ? day.startOfDay(zone) : QDateTime();
        if (start.isValid())
            window.append({start, 0});
    }
    QHash<qint64, qint64> counts; // month start (ms since epoch) -> published entries
    for (const ChangelogRow &row : rows) {
        if (!isPublished(row))
            continue;
        const auto date = readDate(row.publishedAt);
        const auto month = date ? monthStart(*date, calendar, zone) : std::nullopt;
        if (month)
            ++counts[month->toMSecsSinceEpoch()];
    }
    for (MonthCount &entry : window)
        entry.count = counts.value(entry.month.toMSecsSinceEpoch(), 0);
    return window;
}

QList<MonthGroup> grouped(
    const QList<ChangelogRow> &rows, const QCalendar &calendar, const QTimeZone &zone)
{
    QList<ChangelogRow> drafts;
    // Descending keys, so the loop that builds the groups meets the newest month first.
    std::map<qint64, QList<ChangelogRow>, std::greater<>> months;
    std::map<qint64, QDateTime> starts;
    const QDateTime earliest = QDate(1, 1, 1).startOfDay(zone);
    for (const ChangelogRow &row : rows) {
        if (!isPublished(row)) {
            drafts.append(row);
            continue;
        }
        // An entry without a readable publication date is placed by its last edit, and by
        // `earliest` when that fails too.
        std::optional<QDateTime> date = readDate(row.publishedAt);
        if (!date)
            date = reports::readInternetDateTime(row.updatedAt);
        const auto month = monthStart(date.value_or(earliest), calendar, zone);
        // A calendar that cannot place the date keeps the row with the oldest entries.
        const QDateTime start = month.value_or(earliest);
        months[start.toMSecsSinceEpoch()].append(row);
        starts.emplace(start.toMSecsSinceEpoch(), start);
    }
    // The swapped arguments sort descending; rows with equal text keep their input order.
    std::stable_sort(drafts.begin(), drafts.end(),
        [](const auto &a, const auto &b) { return util::textLess(b.updatedAt, a.updatedAt); });
    QList<MonthGroup> groups;
    if (!drafts.isEmpty())
        groups.append({std::nullopt, drafts});
    for (auto &[key, monthRows] : months) {
        std::stable_sort(monthRows.begin(), monthRows.end(), [](const auto &a, const auto &b) {
            return util::textLess(
                b.publishedAt.value_or(QString()), a.publishedAt.value_or(QString()));
        });
        groups.append({starts[key], monthRows});
    }
    return groups;
}

} // namespace tolvane::ChangelogStats
