/*
 * Runs a crew store against a scripted service and checks what it shows, sends and leaves in the
 * disk cache. The store tests queue their replies before they await a store call, and the replies
 * are used up in the order of the requests. The store's changed signal is watched where a state
 * lasts only while a call is running. The last test builds a snapshot straight from a crew, with
 * no request at all.
 */
#include "core/crew/crew_copy.h"
#include "core/stores/crew_store.h"
#include "tests/support/client_fixture.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

namespace tolvane {
namespace crew_store_test {

using test::FakeService;
using Reply = FakeService::Reply;

// Two members are active and one is at the door, so a snapshot of this reply lists kelo and nova
// and counts 1 at the door.
const QByteArray crewJson
    = R"({"level":3,"xp":40,"xpToNext":100,"slots":{"used":2,"total":5,"planLimit":5},"members":[{"id":"kelo","role":"writer","state":"active"},{"id":"brix","role":"helper","state":"at_door","earnedAt":"2025-01-01T00:00:00Z"},{"id":"nova","role":"x","state":"active"}],"milestones":[{"id":"first_approval","achievedAt":"2025-01-01T00:00:00Z","seen":false}]})";

class CrewStoreTest : public test::ClientFixture {
protected:
    // Members are built in this order: the cache needs the folder's path and the store needs the
    // cache. Destruction runs the other way, so the folder outlives both.
    QTemporaryDir dir;
    DiskCache cache{dir.path() + QStringLiteral("/tolvane-cache")};
    // 2001-01-01 00:01:40 UTC: 100 seconds after the snapshot's reference date.
    CrewStore store{*client, cache,
        [] { return QDateTime(QDate(2001, 1, 1), QTime(0, 1, 40), QTimeZone::utc()); }};
};

TEST_F(CrewStoreTest, FirstLoadShowsLoadingThenTheCrewAndWritesTheSnapshot)
{
    // Collects the flag at each signal, because after the await it is down again and the loading
    // phase could no longer be seen.
    QList<bool> loading;
    QObject::connect(&store, &CrewStore::changed, [&] { loading.append(store.isLoading()); });
    service.enqueue(Reply::data(crewJson));
    test::await(store.load());
    EXPECT_EQ(service.last().path, QStringLiteral("/api/v1/app/crew"));
    ASSERT_TRUE(store.crew().has_value());
    EXPECT_EQ(store.crew()->level, 3);
    EXPECT_TRUE(loading.contains(true));
    EXPECT_FALSE(store.isLoading());
    // The free places come from the slots, 5 - 2 = 3, although three members are listed.
    EXPECT_EQ(CrewCopy::emptyLine(store.crew()->crewSlots, store.crew()->members.size()),
        QStringLiteral("Room for 3 more."));

    // The value 100 for updatedAt comes from the fixture's fixed clock, which keeps this
    // comparison exact.
    EXPECT_EQ(cache.readJson(QStringLiteral("crew-snapshot")),
        json::parse(R"({"level":3,"memberIds":["kelo","nova"],"atDoorCount":1,"updatedAt":100})"));

    // A second load keeps the loading flag down throughout.
    loading.clear();
    service.enqueue(Reply::data(crewJson));
    test::await(store.load());
    EXPECT_FALSE(loading.contains(true));
}

TEST_F(CrewStoreTest, NotFoundMeansUnavailableOtherFailuresAreErrors)
{
    service.enqueue(Reply::data(crewJson));
    test::await(store.load());
    // A copy taken before the failures, to show that none of them drops or alters the crew on
    // screen.
    const auto shown = store.crew();

    service.enqueue(Reply::error(404, "not_found", "No crew"));
    test::await(store.load());
    EXPECT_TRUE(store.unavailable());
    EXPECT_EQ(store.error(), std::nullopt);
    EXPECT_EQ(store.crew(), shown);

    struct Case {
        const char *name;
        Reply reply;
        APIError error;
    };
    const Case cases[] = {
        {"forbidden", Reply::error(403, "forbidden", "Admins only"),
            APIError::forbidden("forbidden", "Admins only")},
        {"rate limited", Reply::error(429, "slow", "x"), APIError::rateLimited(std::nullopt)},
        {"server", Reply::error(500, "boom", "Server broke"),
            APIError::server(500, "Server broke")},
    };
    // The cases share one store and follow the 404 above, which raised the unavailable flag. The
    // successful load after the loop lowers it again.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.enqueue(c.reply);
        test::await(store.load());
        EXPECT_EQ(store.error(), c.error);
        EXPECT_TRUE(store.unavailable()); // kept as it was
        EXPECT_EQ(store.crew(), shown);
        EXPECT_FALSE(store.isLoading());
    }

    service.enqueue(Reply::data(crewJson));
    test::await(store.load());
    EXPECT_FALSE(store.unavailable());
    EXPECT_EQ(store.error(), std::nullopt);
}

TEST_F(CrewStoreTest, CelebrateRemembersAtOnceEvenWhenTheSeenCallFails)
{
    // Order matters: the failure answers the call that reports the milestone as seen, the crew
    // answers the reload after it.
    service.enqueue(Reply::error(500, "boom", "Server broke"));
    service.enqueue(Reply::data(crewJson));
    bool celebratedEarly = false;
    // The |= keeps a single early sighting. Requiring that there is no crew yet limits it to the
    // time before the reload has delivered.
    QObject::connect(&store, &CrewStore::changed,
        [&] { celebratedEarly |= store.hasCelebrated("first_approval") && !store.crew(); });
    test::await(store.celebrate(QStringLiteral("first_approval")));
    EXPECT_TRUE(celebratedEarly);
    EXPECT_TRUE(store.hasCelebrated("first_approval"));
    EXPECT_FALSE(store.hasCelebrated("ten_approvals"));
    ASSERT_EQ(service.requests().size(), 2);
    EXPECT_EQ(service.requests()[0].json(), json::parse(R"({"milestoneId":"first_approval"})"));
    EXPECT_EQ(service.requests()[1].method, QStringLiteral("GET"));
    EXPECT_EQ(store.error(), std::nullopt); // the seen call's failure is not shown
    EXPECT_TRUE(store.crew().has_value());

    // A second store on the same cache does not know the milestone, so the memory belongs to the
    // store object and is not read back from disk.
    CrewStore fresh(*client, cache);
    EXPECT_FALSE(fresh.hasCelebrated("first_approval"));
}

TEST_F(CrewStoreTest, SnapshotOfACrewWithoutActiveMembers)
{
    Crew crew;
    crew.level = 1;
    crew.members = {CrewMember{"a", "r", "locked", std::nullopt}};
    const CrewSnapshot snapshot = CrewSnapshot::of(crew, QDateTime());
    EXPECT_TRUE(snapshot.memberIds.isEmpty());
    // A missing key would give an undefined value, which differs from an empty array. This shows
    // that the list is written even when it has no entries.
    EXPECT_EQ(snapshot.toJson().value("memberIds"), QJsonArray());
    EXPECT_EQ(snapshot.atDoorCount, 0);
}

} // namespace crew_store_test
} // namespace tolvane
