#pragma once

// The changelog screens' rules without widgets: the editor's Save rule, what a row and a section
// header say, the month bars' heights and the public changelog's address.

#include "client/board/roadmap.h"
#include "core/board/changelog_stats.h"
#include "core/services/format.h"

#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

namespace tolvane::ChangelogRules {

// Only exactly "published" is published; any other status is a draft.
bool isPublished(const QString &status);

// Saving needs a title with more than spaces and tabs, and a body with more than white space and
// line breaks. Both are sent as written.
bool canSave(const QString &title, const QString &body);

// The row's time: the age of `publishedAt`, or of `updatedAt` only when `publishedAt` is missing
// (an unreadable `publishedAt` gives an empty text, not the other date).
QString rowTime(const ChangelogRow &row, const QDateTime &now, const FormatEnv &env);

// The date line of the entry page: `publishedAt` in full, else `updatedAt`.
QString pageDate(const ChangelogFull &entry, const FormatEnv &env);

// A section's header: "Drafts" for the drafts, else the month's full name and year.
QString groupTitle(const std::optional<QDateTime> &month, const QLocale &locale);

// One column of the month bars.
struct Bar {
    QString count; // decimal digits
    QString month; // the month's short name
    qreal height;  // points: count × tallest ÷ peak, at least `stub`
    bool empty;    // no entry that month: muted count, track colour
    friend bool operator==(const Bar &, const Bar &) = default;
};

// The bars of `months`, oldest first: the busiest month reaches `tallest`, an empty one keeps a
// `stub`. The peak is the largest count, at least 1.
QList<Bar> monthBars(const QList<ChangelogStats::MonthCount> &months, const QLocale &locale,
    qreal tallest, qreal stub);

// The workspace's public changelog: the board's address followed by "/changelog", offered only
// when that makes a web link.
std::optional<QUrl> publicChangelog(const std::optional<FeedbackConfig> &board);

} // namespace tolvane::ChangelogRules
