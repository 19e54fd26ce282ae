#pragma once

// The crew page's texts: the line under the crew, a member waiting at the door, and each
// milestone's title and line. Pure functions in the current locale.

#include <QtCore/QString>

#include <optional>

namespace tolvane {

struct CrewSlots;

struct CrewCopy {
    struct Milestone {
        QString title;
        QString line;
        bool operator==(const Milestone &) const = default;
    };

    static QString emptyLine(const CrewSlots &crewSlots, qint64 memberCount);
    static QString emptyLine(qint64 usedSlots, qint64 totalSlots, qint64 memberCount);
    static QString atDoorLine(const QString &memberName, const std::optional<QString> &planName);
    // Known ids have their own texts; any other id becomes its own title ("big_day" gives
    // "Big day") with a general line.
    static Milestone milestone(const QString &id);
};

} // namespace tolvane
