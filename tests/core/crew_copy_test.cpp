/*
 * Pins the exact English wording shown for crew slots, for a crew member waiting at the door and
 * for milestones. Tables pair inputs with full sentences, so changing a text means changing its
 * row here too. The odd rows fix which rule wins and how unknown ids are turned into titles.
 */
#include "core/crew/crew_copy.h"

#include <gtest/gtest.h>

#include <limits>

namespace tolvane {
namespace crew_copy_test {

TEST(CrewCopy, EmptyLine)
{
    struct Case {
        qint64 used, total, members;
        const char *line;
    };
    // An empty crew gets the starting line even at 5/5, and a total of 0 comes next. Otherwise the
    // free slots are total minus used, as in 5 - 2 = 3. In the last row that difference would be
    // one more than qint64 can hold, and the filled line is expected.
    const Case cases[] = {
        {0, 0, 0,
            "Your crew starts with KELO. Review a draft or publish an article and she gets to "
            "work."},
        {5, 5, 0,
            "Your crew starts with KELO. Review a draft or publish an article and she gets to "
            "work."},
        {0, 0, 2, "Your plan has no crew slots yet."},
        {2, 5, 2, "Room for 3 more."},
        {5, 5, 5, "Every slot on your plan is filled."},
        {6, 5, 6, "Every slot on your plan is filled."},
        {-1, std::numeric_limits<qint64>::max(), 1, "Every slot on your plan is filled."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CrewCopy::emptyLine(c.used, c.total, c.members), QString::fromUtf8(c.line))
            << c.used << "/" << c.total << " with " << c.members;
}

TEST(CrewCopy, AtDoorLine)
{
    EXPECT_EQ(CrewCopy::atDoorLine("BRIX", QStringLiteral("Growth")),
        QStringLiteral("BRIX is at the door. Growth opens it."));
    const QString noSlot
        = QStringLiteral("BRIX is at the door. Your plan has no slot for them yet.");
    EXPECT_EQ(CrewCopy::atDoorLine("BRIX", QStringLiteral("")), noSlot);
    EXPECT_EQ(CrewCopy::atDoorLine("BRIX", std::nullopt), noSlot);
    // Inserted text must not be read as a placeholder. With chained arg() calls, the name "%2"
    // would itself be replaced by the second call, giving "%1 is at the door. %1 opens it."
    EXPECT_EQ(CrewCopy::atDoorLine("%2", QStringLiteral("%1")),
        QStringLiteral("%2 is at the door. %1 opens it."));
}

TEST(CrewCopy, MilestoneForEveryKind)
{
    struct Case {
        const char *id;
        const char *title;
        const char *line;
    };
    // Ids match by exact case, so "First_Approval" gets the general line. For unknown ids
    // underscores become spaces and only the first character is raised: "_x" starts with a space
    // afterwards, so its x stays small.
    const Case cases[] = {
        {"first_approval", "You approved your first draft",
            "KELO wrote it, you sent it. The crew earned experience."},
        {"first_edit_approval", "You edited and sent a draft",
            "Your edits teach the crew how you like replies written."},
        {"first_published_article", "Your first article is live",
            "The AI can now answer customers from it."},
        {"ten_approvals", "Ten drafts approved", "Ten customer replies sent with the crew's help."},
        {"ten_articles", "Ten articles published", "Your knowledge base now covers ten topics."},
        {"big_day", "Big day", "Your crew reached a milestone."},
        {"First_Approval", "First Approval", "Your crew reached a milestone."},
        {"hundred_tickets_CLOSED", "Hundred tickets CLOSED", "Your crew reached a milestone."},
        {"_x", " x", "Your crew reached a milestone."},
        {"", "", "Your crew reached a milestone."},
        {"écrit", "Écrit", "Your crew reached a milestone."},
    };
    for (const Case &c : cases) {
        const auto milestone = CrewCopy::milestone(QString::fromUtf8(c.id));
        EXPECT_EQ(milestone.title, QString::fromUtf8(c.title)) << c.id;
        EXPECT_EQ(milestone.line, QString::fromUtf8(c.line)) << c.id;
    }
}

} // namespace crew_copy_test
} // namespace tolvane
