/*
 * Plain functions that turn changelog rows, entries and month counts into the texts, bar heights
 * and link the screens show. They keep no state; time, locale and format come in as arguments, so
 * callers decide them.
 */
#include "app/board/changelog_rules.h"

#include "app/board/board_text.h"
#include "app/board/form_rules.h"

#include <algorithm>

namespace tolvane::ChangelogRules {

bool isPublished(const QString &status)
{
    return status == u"published";
}

bool canSave(const QString &title, const QString &body)
{
    return !FormRules::isBlankLine(title) && !FormRules::isBlank(body);
}

QString rowTime(const ChangelogRow &row, const QDateTime &now, const FormatEnv &env)
{
    return Format::relative(row.publishedAt ? row.publishedAt : row.updatedAt, now, env);
}

QString pageDate(const ChangelogFull &entry, const FormatEnv &env)
{
    return Format::full(entry.publishedAt ? entry.publishedAt : entry.updatedAt, env);
}

QString groupTitle(const std::optional<QDateTime> &month, const QLocale &locale)
{
    if (!month)
        return BoardText::tr("Drafts");
    const QDate day = month->date();
    return locale.standaloneMonthName(day.month(), QLocale::LongFormat) + u' '
        + QString::number(day.year());
}

QList<Bar> monthBars(const QList<ChangelogStats::MonthCount> &months, const QLocale &locale,
    qreal tallest, qreal stub)
{
    // Starting at 1 avoids dividing by zero when no month has an entry; every bar is then a stub.
    qint64 peak = 1;
    for (const ChangelogStats::MonthCount &month : months)
        peak = std::max(peak, month.count);
    QList<Bar> bars;
    for (const ChangelogStats::MonthCount &month : months) {
        // Counts of 2, 8 and 0 with a tallest bar of 80 and a stub of 3 give 20, 80 and 3. The
        // stub also lifts small counts, so `empty` goes by the count and not by the height.
        const qreal height = qreal(month.count) * tallest / qreal(peak);
        bars.append({QString::number(month.count),
            locale.standaloneMonthName(month.month.date().month(), QLocale::ShortFormat),
            std::max(height, stub), month.count < 1});
    }
    return bars;
}

std::optional<QUrl> publicChangelog(const std::optional<FeedbackConfig> &board)
{
    if (!board)
        return std::nullopt;
    return ExternalLink::web(board->boardUrl + QStringLiteral("/changelog"));
}

} // namespace tolvane::ChangelogRules
