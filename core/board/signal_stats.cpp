#include "core/board/signal_stats.h"

#include "core/reports/numeric.h"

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
        result.occurrences = reports::saturatingAdd(result.occurrences, group.occurrenceCount);
        result.people = reports::saturatingAdd(result.people, group.affectedUserCount);
    }
    return result;
}

} // namespace tolvane::SignalStats
