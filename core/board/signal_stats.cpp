/*
 * Totals signal groups in one pass, leaving the open test to the group itself; closed groups still
 * add to the sums.
 */
#include "core/board/signal_stats.h"

#include "core/util/numeric.h"

namespace tolvane::SignalStats {

bool isOpen(const SignalGroup &group)
{
    return group.isOpen();
}

Summary summary(const QList<SignalGroup> &groups)
{
    Summary result;
    result.groups = groups.size();
    for (const SignalGroup &group : groups) {
        if (isOpen(group))
            ++result.open;
        result.occurrences = util::saturatingAdd(result.occurrences, group.occurrenceCount);
        // Someone affected in two groups counts twice.
        result.people = util::saturatingAdd(result.people, group.affectedUserCount);
    }
    return result;
}

} // namespace tolvane::SignalStats
