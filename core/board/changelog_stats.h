#pragma once

// Figures and groupings of the feedback board's changelog page. Months are calendar months of
// the given calendar in the given time zone; a month is named by the instant it starts.

#include "client/board/roadmap.h"

#include <QtCore/QCalendar>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QTimeZone>

#include <optional>

namespace tolvane::ChangelogStats {

struct Summary {
    qint64 published = 0;
    qint64 drafts = 0;                    // every row whose status is not "published"
    std::optional<QString> lastPublished; // greatest publishedAt text of a published row
    friend bool operator==(const Summary &, const Summary &) = default;
};

struct MonthCount {
    QDateTime month;
    qint64 count = 0;
    friend bool operator==(const MonthCount &, const MonthCount &) = default;
};

struct MonthGroup {
    std::optional<QDateTime> month; // absent for the drafts
    QList<ChangelogRow> rows;
};

Summary summary(const QList<ChangelogRow> &rows);
// Published entries per month for the last `months` months, oldest first, ending with the month
// of `now`.
QList<MonthCount> perMonth(const QList<ChangelogRow> &rows, qsizetype months, const QDateTime &now,
    const QCalendar &calendar, const QTimeZone &zone);
// The drafts first (latest edit first), then the published entries by month, newest month first.
QList<MonthGroup> grouped(
    const QList<ChangelogRow> &rows, const QCalendar &calendar, const QTimeZone &zone);

} // namespace tolvane::ChangelogStats
