/*
 * Builds the crew's display sentences from counts, names and milestone ids. Every fixed sentence
 * passes through one lookup helper, and placeholders are filled in only after the lookup, so the
 * lookup key stays the same whatever the values are. Known milestones come from a table; other ids
 * are made into a title.
 */
#include "core/crew/crew_copy.h"

#include "client/admin/crew.h"
#include "client/i18n/texts.h"
#include "core/util/checked_number.h"

namespace tolvane {

namespace {

// The context given here has to equal the one in the table's QT_TRANSLATE_NOOP marks, which only
// mark texts for extraction.
QString crewText(const char *english)
{
    return i18n::lookup(QStringLiteral("tolvane_core"), "CrewCopy", english);
}

struct KnownMilestone {
    const char *id;
    const char *title;
    const char *line;
};

// Holds the untranslated texts; `milestone` looks them up at each call.
constexpr KnownMilestone knownMilestones[] = {
    {"first_approval", QT_TRANSLATE_NOOP("CrewCopy", "You approved your first draft"),
        QT_TRANSLATE_NOOP("CrewCopy", "KELO wrote it, you sent it. The crew earned experience.")},
    {"first_edit_approval", QT_TRANSLATE_NOOP("CrewCopy", "You edited and sent a draft"),
        QT_TRANSLATE_NOOP("CrewCopy", "Your edits teach the crew how you like replies written.")},
    {"first_published_article", QT_TRANSLATE_NOOP("CrewCopy", "Your first article is live"),
        QT_TRANSLATE_NOOP("CrewCopy", "The AI can now answer customers from it.")},
    {"ten_approvals", QT_TRANSLATE_NOOP("CrewCopy", "Ten drafts approved"),
        QT_TRANSLATE_NOOP("CrewCopy", "Ten customer replies sent with the crew's help.")},
    {"ten_articles", QT_TRANSLATE_NOOP("CrewCopy", "Ten articles published"),
        QT_TRANSLATE_NOOP("CrewCopy", "Your knowledge base now covers ten topics.")},
};

} // namespace

QString CrewCopy::emptyLine(const CrewSlots &crewSlots, qint64 memberCount)
{
    return emptyLine(crewSlots.used, crewSlots.total, memberCount);
}

// The first matching case wins, so an empty crew gets the opening line even on a plan without
// slots. With 3 of 5 slots used, the answer is "Room for 2 more."
QString CrewCopy::emptyLine(qint64 usedSlots, qint64 totalSlots, qint64 memberCount)
{
    if (memberCount == 0)
        return crewText(
            "Your crew starts with KELO. Review a draft or publish an article and she gets "
            "to work.");
    if (totalSlots == 0)
        return crewText("Your plan has no crew slots yet.");
    if (usedSlots < totalSlots) {
        // Counts from the service: a difference beyond the 64-bit range is not shown as a
        // wrapped number.
        if (const auto room = checked::subtract(totalSlots, usedSlots))
            return crewText("Room for %1 more.").arg(*room);
    }
    // Also reached when more slots are used than the plan has.
    return crewText("Every slot on your plan is filled.");
}

QString CrewCopy::atDoorLine(const QString &memberName, const std::optional<QString> &planName)
{
    // One `arg` call fills both places; chained calls would also replace a "%2" that occurs inside
    // the member's name.
    if (planName && !planName->isEmpty())
        return crewText("%1 is at the door. %2 opens it.").arg(memberName, *planName);
    return crewText("%1 is at the door. Your plan has no slot for them yet.").arg(memberName);
}

CrewCopy::Milestone CrewCopy::milestone(const QString &id)
{
    for (const KnownMilestone &known : knownMilestones) {
        if (id == QLatin1String(known.id))
            return {crewText(known.title), crewText(known.line)};
    }
    // An id outside the table is made readable: "night_shift" becomes "Night shift".
    QString title = id;
    title.replace(u'_', u' ');
    if (!title.isEmpty()) {
        // A character beyond the 16-bit range takes two units, which must be changed to upper case
        // together.
        const qsizetype first = title.at(0).isHighSurrogate() && title.size() > 1 ? 2 : 1;
        title.replace(0, first, title.left(first).toUpper());
    }
    return {title, crewText("Your crew reached a milestone.")};
}

} // namespace tolvane
