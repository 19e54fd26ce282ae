#pragma once

// Figures and orderings of the feedback board's roadmap page.

#include "client/board/roadmap.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QStringList>

namespace tolvane::RoadmapStats {

// The known statuses, in the order the page groups them.
const QStringList &statusOrder();

struct Summary {
    qint64 total = 0;
    QHash<QString, qint64> byStatus; // every status that occurs, known or not
    qint64 publicCount = 0;
    qint64 totalVotes = 0; // saturates instead of overflowing
    qint64 count(const QString &status) const { return byStatus.value(status, 0); }
    friend bool operator==(const Summary &, const Summary &) = default;
};

struct StatusGroup {
    QString status;
    QList<RoadmapIssue> issues; // most votes first
};

Summary summary(const QList<RoadmapIssue> &issues);
// Known statuses in their order, then the others in text order; each group in vote order.
QList<StatusGroup> grouped(const QList<RoadmapIssue> &issues);
// Issues still open to votes with at least one vote, most votes first.
QList<RoadmapIssue> mostWanted(const QList<RoadmapIssue> &issues, qsizetype limit);
// Shipped issues, newest first (by their shipped, else created, timestamp text).
QList<RoadmapIssue> recentlyShipped(const QList<RoadmapIssue> &issues, qsizetype limit);

} // namespace tolvane::RoadmapStats
