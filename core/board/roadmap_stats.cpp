/*
 * Counts, groups and ranks roadmap issues without changing the caller's list. The status groups
 * and the most wanted list share one vote order. Both limited lists sort before they cut, so the
 * limit drops the lowest ranked issues. Statuses are compared as exact text, so one in another
 * letter case is treated as a different status.
 */
#include "core/board/roadmap_stats.h"

#include "core/util/numeric.h"

#include <algorithm>

namespace tolvane::RoadmapStats {

namespace {

// Equal votes fall back to the title; issues equal in both keep their input order.
void sortByVotes(QList<RoadmapIssue> &issues)
{
    std::stable_sort(issues.begin(), issues.end(), [](const auto &a, const auto &b) {
        if (a.votes != b.votes)
            return a.votes > b.votes;
        return util::textLess(a.title, b.title);
    });
}

// A negative limit counts as zero, so `resize` never gets a negative size.
QList<RoadmapIssue> firstOf(QList<RoadmapIssue> issues, qsizetype limit)
{
    if (issues.size() > std::max<qsizetype>(0, limit))
        issues.resize(std::max<qsizetype>(0, limit));
    return issues;
}

} // namespace

const QStringList &statusOrder()
{
    static const QStringList order{QStringLiteral("in_progress"), QStringLiteral("planned"),
        QStringLiteral("open"), QStringLiteral("shipped"), QStringLiteral("declined"),
        QStringLiteral("duplicate")};
    return order;
}

Summary summary(const QList<RoadmapIssue> &issues)
{
    Summary result;
    result.total = issues.size();
    for (const RoadmapIssue &issue : issues) {
        ++result.byStatus[issue.status];
        if (issue.isPublic)
            ++result.publicCount;
        result.totalVotes = util::saturatingAdd(result.totalVotes, issue.votes);
    }
    return result;
}

QList<StatusGroup> grouped(const QList<RoadmapIssue> &issues)
{
    QHash<QString, QList<RoadmapIssue>> byStatus;
    for (const RoadmapIssue &issue : issues)
        byStatus[issue.status].append(issue);
    QList<StatusGroup> groups;
    for (const QString &status : statusOrder()) {
        if (const auto it = byStatus.constFind(status); it != byStatus.cend()) {
            groups.append({status, *it});
            // Removing each status once it is placed leaves only the ones outside the known order
            // for the step below.
            byStatus.remove(status);
        }
    }
    QStringList others = byStatus.keys();
    // A hash gives its keys in no dependable order; sorting keeps the groups from changing places
    // between calls.
    std::sort(others.begin(), others.end(), util::textLess);
    for (const QString &status : std::as_const(others))
        groups.append({status, byStatus.value(status)});
    for (StatusGroup &group : groups)
        sortByVotes(group.issues);
    return groups;
}

QList<RoadmapIssue> mostWanted(const QList<RoadmapIssue> &issues, qsizetype limit)
{
    QList<RoadmapIssue> wanted;
    for (const RoadmapIssue &issue : issues) {
        // Excludes by name, so a status outside the known order still qualifies.
        if (issue.votes >= 1 && issue.status != u"shipped" && issue.status != u"declined"
            && issue.status != u"duplicate")
            wanted.append(issue);
    }
    sortByVotes(wanted);
    return firstOf(std::move(wanted), limit);
}

QList<RoadmapIssue> recentlyShipped(const QList<RoadmapIssue> &issues, qsizetype limit)
{
    QList<RoadmapIssue> shipped;
    for (const RoadmapIssue &issue : issues) {
        if (issue.status == u"shipped")
            shipped.append(issue);
    }
    // The creation time is used only when `shippedAt` is absent, not when it is present but
    // unreadable.
    auto key = [](const RoadmapIssue &issue) {
        return issue.shippedAt.value_or(issue.createdAt.value_or(QString()));
    };
    // Swapped arguments put the latest first. Text order equals time order only while the
    // timestamps share one format and offset.
    std::stable_sort(shipped.begin(), shipped.end(),
        [&](const auto &a, const auto &b) { return util::textLess(key(b), key(a)); });
    return firstOf(std::move(shipped), limit);
}

} // namespace tolvane::RoadmapStats
