#pragma once

// Figures of the feedback board's signals page.

#include "client/board/signals.h"

#include <QtCore/QList>

namespace tolvane::SignalStats {

struct Summary {
    qint64 groups = 0;
    qint64 open = 0;
    qint64 occurrences = 0; // sums saturate instead of overflowing
    qint64 people = 0;
    friend bool operator==(const Summary &, const Summary &) = default;
};

// Open unless resolved, muted or ignored; an unknown status counts as open.
bool isOpen(const SignalGroup &group);
Summary summary(const QList<SignalGroup> &groups);

} // namespace tolvane::SignalStats
