#pragma once

// The workspace's AI crew: level, slots, members and milestones. The crew call itself belongs to
// the administration calls; these are its records, with the groups the crew screen shows.

#include "client/json/record.h"

namespace tolvane {

struct CrewSlots {
    qint64 used = 0;
    qint64 total = 0;
    qint64 planLimit = 0;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("used", &CrewSlots::used), field("total", &CrewSlots::total),
            field("planLimit", &CrewSlots::planLimit)};
    }
};

struct CrewMember {
    QString id;
    QString role;
    // "active", "at_door" (earned, waiting for a slot), "locked"; anything else is kept as sent.
    QString state;
    std::optional<QString> earnedAt;

    // Exact, case-sensitive comparisons.
    bool isActive() const { return state == QLatin1String("active"); }
    bool isAtDoor() const { return state == QLatin1String("at_door"); }
    bool isLocked() const { return state == QLatin1String("locked"); }

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &CrewMember::id), field("role", &CrewMember::role),
            field("state", &CrewMember::state), optionalField("earnedAt", &CrewMember::earnedAt)};
    }
};

struct CrewMilestone {
    QString id; // sent back when the milestone is marked as seen
    QString achievedAt;
    bool seen = false;

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("id", &CrewMilestone::id),
            field("achievedAt", &CrewMilestone::achievedAt), field("seen", &CrewMilestone::seen)};
    }
};

struct Crew {
    qint64 level = 0;
    qint64 xp = 0;
    qint64 xpToNext = 0;             // on the scale of xp: progress is xp / xpToNext
    CrewSlots crewSlots;             // "slots" on the wire; the plain name is a Qt keyword macro
    QList<CrewMember> members;       // in the service's order
    QList<CrewMilestone> milestones; // in the service's order

    // Every member falls in exactly one group; each keeps the order of `members`.
    QList<CrewMember> active() const
    {
        return membersWhere([](const CrewMember &m) { return m.isActive(); });
    }
    QList<CrewMember> atDoor() const
    {
        return membersWhere([](const CrewMember &m) { return m.isAtDoor(); });
    }
    QList<CrewMember> locked() const
    {
        return membersWhere([](const CrewMember &m) { return m.isLocked(); });
    }
    QList<CrewMember> unrecognised() const
    {
        return membersWhere(
            [](const CrewMember &m) { return !m.isActive() && !m.isAtDoor() && !m.isLocked(); });
    }
    QList<CrewMilestone> unseenMilestones() const
    {
        QList<CrewMilestone> out;
        for (const CrewMilestone &milestone : milestones) {
            if (!milestone.seen)
                out.append(milestone);
        }
        return out;
    }

    static auto fields()
    {
        using namespace json;
        return std::tuple{field("level", &Crew::level), field("xp", &Crew::xp),
            field("xpToNext", &Crew::xpToNext), field("slots", &Crew::crewSlots),
            field("members", &Crew::members), field("milestones", &Crew::milestones)};
    }

private:
    template <typename Test> QList<CrewMember> membersWhere(Test test) const
    {
        QList<CrewMember> out;
        for (const CrewMember &member : members) {
            if (test(member))
                out.append(member);
        }
        return out;
    }
};

} // namespace tolvane

// Their readers are compiled once, in crew_records.cpp, for every source that reads them.
TOLVANE_RECORD_READERS(extern, tolvane::CrewSlots);
TOLVANE_RECORD_READERS(extern, tolvane::CrewMember);
TOLVANE_RECORD_READERS(extern, tolvane::CrewMilestone);
TOLVANE_RECORD_READERS(extern, tolvane::Crew);
