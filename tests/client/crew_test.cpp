/*
 * Checks how a crew reply is decoded, split into groups and written back. The helpers build a
 * reply around given members or milestones and flatten members to short strings for comparison.
 * The tests then cover grouping by state, the filter for unseen milestones, which malformed
 * replies are refused, and what survives encoding and decoding.
 */
#include "client/admin/crew.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace crew_test {

QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// Both arguments are spliced in as raw JSON, so each must be a complete array. Level, xp and slots
// are fixed, and the tests below compare against 1, 3, 3 for the slots and 100 for xpToNext.
QByteArray crewWith(const QByteArray &members, const QByteArray &milestones = "[]")
{
    return R"({"level":2,"xp":40,"xpToNext":100,"slots":{"used":1,"total":3,"planLimit":3},"members":)"
        + members + R"(,"milestones":)" + milestones + "}";
}

// Joins id and role because ids may repeat: two members below are both "writer", and only the role
// tells which came first.
QStringList ids(const QList<CrewMember> &members)
{
    QStringList out;
    for (const CrewMember &member : members)
        out.append(member.id + u':' + member.role);
    return out;
}

TEST(CrewRecords, MembersFallIntoExactlyOneGroupInTheirOrder)
{
    // States are matched exactly: "Active" differs in case, "at-door" has a hyphen for the
    // underscore, and one is empty. All three land in unrecognised() instead of being dropped or
    // failing the decode. The unknown key "name" on the judge is ignored.
    const Crew crew = json::decodeBytes<Crew>(crewWith(R"([
        {"id":"scout","role":"r1","state":"locked"},
        {"id":"writer","role":"r2","state":"active","earnedAt":"2024-01-01"},
        {"id":"judge","role":"r3","state":"at_door","name":"ignored"},
        {"id":"writer","role":"r4","state":"active"},
        {"id":"odd1","role":"r5","state":""},
        {"id":"odd2","role":"r6","state":"Active"},
        {"id":"odd3","role":"r7","state":"at-door"}])"));
    EXPECT_EQ(ids(crew.active()), (QStringList{"writer:r2", "writer:r4"}));
    EXPECT_EQ(ids(crew.atDoor()), (QStringList{"judge:r3"}));
    EXPECT_EQ(ids(crew.locked()), (QStringList{"scout:r1"}));
    EXPECT_EQ(ids(crew.unrecognised()), (QStringList{"odd1:r5", "odd2:r6", "odd3:r7"}));
    for (const CrewMember &odd : crew.unrecognised())
        EXPECT_FALSE(odd.isActive() || odd.isAtDoor() || odd.isLocked()) << odd.state.toStdString();
    EXPECT_EQ(crew.crewSlots, (CrewSlots{1, 3, 3}));

    // Empty arrays are a valid reply and leave every group empty.
    const Crew empty = json::decodeBytes<Crew>(crewWith("[]"));
    EXPECT_TRUE(empty.active().isEmpty() && empty.atDoor().isEmpty() && empty.locked().isEmpty()
        && empty.unrecognised().isEmpty() && empty.unseenMilestones().isEmpty());
}

TEST(CrewRecords, UnseenMilestonesKeepTheirOrder)
{
    const Crew crew = json::decodeBytes<Crew>(crewWith("[]", R"([
        {"id":"first_approval","achievedAt":"a","seen":false},
        {"id":"ten_approvals","achievedAt":"b","seen":true},
        {"id":"ten_articles","achievedAt":"c","seen":false}])"));
    const QList<CrewMilestone> unseen = crew.unseenMilestones();
    ASSERT_EQ(unseen.size(), 2);
    EXPECT_EQ(unseen.at(0).id, q("first_approval"));
    EXPECT_EQ(unseen.at(1).id, q("ten_articles"));
}

TEST(CrewRecords, DecodingIsStrictAndEncodingReadsBack)
{
    // Each row breaks one thing in an otherwise valid reply. Values are not coerced: seen must be
    // a JSON boolean, so 1 and "true" both throw, and earnedAt may be absent but not a number.
    const struct {
        const char *what;
        QByteArray json;
    } bad[] = {
        {"member without role", crewWith(R"([{"id":"a","state":"active"}])")},
        {"earnedAt as number",
            crewWith(R"([{"id":"a","role":"r","state":"active","earnedAt":1}])")},
        {"seen as 1", crewWith("[]", R"([{"id":"m","achievedAt":"a","seen":1}])")},
        {"seen as text", crewWith("[]", R"([{"id":"m","achievedAt":"a","seen":"true"}])")},
        {"no slots", R"({"level":1,"xp":1,"xpToNext":2,"members":[],"milestones":[]})"},
        {"xp null",
            R"({"level":1,"xp":null,"xpToNext":2,"slots":{"used":0,"total":0,"planLimit":0},"members":[],"milestones":[]})"},
    };
    for (const auto &c : bad)
        EXPECT_THROW(json::decodeBytes<Crew>(c.json), json::DecodeError) << c.what;

    const CrewMember missing
        = json::decodeBytes<CrewMember>(R"({"id":"a","role":"r","state":"locked","name":"x"})");
    const CrewMember nulled = json::decodeBytes<CrewMember>(
        R"({"id":"a","role":"r","state":"locked","earnedAt":null})");
    // A missing earnedAt and an explicit null decode to the same record, and encoding then leaves
    // the key out.
    EXPECT_EQ(missing, nulled);
    EXPECT_EQ(json::encodeBytes(nulled), R"({"id":"a","role":"r","state":"locked"})");
    CrewMember earned = nulled;
    earned.earnedAt = q("2024-01-01");
    EXPECT_NE(earned, nulled);
    EXPECT_EQ(json::decodeBytes<CrewMember>(json::encodeBytes(earned)), earned);

    // The state "x" belongs to no known group, yet it must come back unchanged, since members are
    // compared whole.
    const Crew crew = json::decodeBytes<Crew>(crewWith(
        R"([{"id":"a","role":"r","state":"x"}])", R"([{"id":"m","achievedAt":"a","seen":true}])"));
    const Crew back = json::decodeBytes<Crew>(json::encodeBytes(crew));
    EXPECT_EQ(back.members, crew.members);
    EXPECT_EQ(back.milestones, crew.milestones);
    EXPECT_EQ(back.crewSlots, crew.crewSlots);
    EXPECT_EQ(back.xpToNext, 100);
}

} // namespace crew_test
} // namespace tolvane
