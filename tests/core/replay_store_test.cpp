#include "core/stores/replay_store.h"
#include "tests/support/client_fixture.h"
#include "tests/support/manual_replay_clock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

namespace tolvane {
namespace replay_store_test {

using test::FakeService;
using Reply = FakeService::Reply;

using ManualClock = test::ManualReplayClock;

QByteArray roundJson(int bountyId, const char *reward)
{
    return QStringLiteral(
        R"({"bountyId":%1,"ticketId":3,"subject":"S%1","question":"Q","answer":"A%1","network":"base","rewardUsd":"%2","agentUsd":"4","wallet":"0xw","approvedAt":"2025-03-04 10:00:00Z"})")
        .arg(bountyId)
        .arg(QString::fromLatin1(reward))
        .toUtf8();
}

Reply feed(const QList<QByteArray> &rounds)
{
    return Reply::json(QByteArray(R"({"total":1,"count":1,"answers":[)") + rounds.join(',') + "]}");
}

class ReplayStoreTest : public test::ClientFixture {
protected:
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    ReplayStore store{*client, clock};

    void loadRounds(const QList<QByteArray> &rounds)
    {
        service.enqueue(feed(rounds));
        test::await(store.load());
    }
    qsizetype shown() const { return store.shown().size(); }
};

TEST_F(ReplayStoreTest, LoadChoosesTheFirstLargestReward)
{
    bool sawLoading = false;
    QObject::connect(&store, &ReplayStore::changed, [&] { sawLoading |= store.isLoading(); });
    loadRounds({roundJson(1, "5"), roundJson(2, "12.5"), roundJson(3, "lots"), roundJson(4, "12.5"),
        roundJson(5, "nan")});
    EXPECT_TRUE(sawLoading);
    EXPECT_FALSE(service.last().hasHeader("authorization"));
    EXPECT_EQ(store.rounds().size(), 5);
    EXPECT_EQ(store.round()->bountyId, 2);
    EXPECT_FALSE(store.isEmpty());
    EXPECT_FALSE(store.isLoading());

    // A failed reload keeps the rounds and the choice; the next success clears the error.
    sawLoading = false;
    service.enqueue(Reply::error(500, "boom", "Feed down"));
    test::await(store.load());
    EXPECT_FALSE(sawLoading);
    EXPECT_EQ(store.error(), APIError::server(500, "Feed down"));
    EXPECT_EQ(store.rounds().size(), 5);
    EXPECT_EQ(store.round()->bountyId, 2);
    loadRounds({roundJson(9, "1")});
    EXPECT_EQ(store.error(), std::nullopt);
    EXPECT_EQ(store.round()->bountyId, 9);
}

TEST_F(ReplayStoreTest, EmptyFeedLeavesNothingToPlay)
{
    loadRounds({});
    EXPECT_TRUE(store.isEmpty());
    EXPECT_EQ(store.round(), std::nullopt);
    test::await(store.play());
    EXPECT_FALSE(store.isPlaying());
    EXPECT_TRUE(clock->requested.isEmpty());
}

TEST_F(ReplayStoreTest, PlaybackRevealsEventsOnTheClock)
{
    loadRounds({roundJson(1, "5")});
    auto playing = store.play();
    EXPECT_TRUE(store.isPlaying());
    ASSERT_EQ(shown(), 1); // the question at once
    EXPECT_EQ(store.shown()[0], (StageEvent{StageEvent::Question{"S1"}}));

    const std::pair<qint64, qsizetype> steps[]
        = {{1799, 1}, {1, 2}, {1800, 3}, {3399, 3}, {1, 4}, {1400, 5}};
    for (const auto &[ms, expected] : steps) {
        clock->advance(ms);
        EXPECT_EQ(shown(), expected) << "at " << clock->now;
    }
    EXPECT_EQ(clock->now, 8400);
    EXPECT_EQ(clock->requested, (QList<qint64>{1800, 1800, 3400, 1400}));
    EXPECT_FALSE(store.isPlaying());
    EXPECT_EQ(store.shown(), [&] {
        QList<StageEvent> events;
        for (const auto &timed : StageEvent::script(*store.round()))
            events.append(timed.event);
        return events;
    }());
    EXPECT_TRUE(test::await(std::move(playing)).ok());
}

TEST_F(ReplayStoreTest, StopEndsPlaybackAtOnce)
{
    loadRounds({roundJson(1, "5")});
    auto playing = store.play();
    clock->advance(1800);
    ASSERT_EQ(shown(), 2);
    store.stop();
    EXPECT_EQ(shown(), 0);
    EXPECT_FALSE(store.isPlaying());
    EXPECT_TRUE(test::await(std::move(playing)).ok()); // the playback has ended
    clock->advance(10'000);
    EXPECT_EQ(shown(), 0);

    // And it starts again from the beginning.
    auto again = store.play();
    EXPECT_EQ(shown(), 1);
    clock->advance(8400);
    EXPECT_EQ(shown(), 5);
    test::await(std::move(again));
}

TEST_F(ReplayStoreTest, ANewerPlayReplacesTheOlder)
{
    loadRounds({roundJson(1, "5")});
    auto first = store.play();
    clock->advance(3600);
    ASSERT_EQ(shown(), 3);
    auto second = store.play();
    EXPECT_EQ(shown(), 1);
    test::await(std::move(first));
    EXPECT_TRUE(store.isPlaying()); // only the newer playback ends the playing state
    clock->advance(1800);
    EXPECT_EQ(shown(), 2);
    clock->advance(6600);
    EXPECT_EQ(shown(), 5);
    EXPECT_FALSE(store.isPlaying());
    test::await(std::move(second));
}

TEST_F(ReplayStoreTest, ChangingTheRoundStopsPlayback)
{
    loadRounds({roundJson(1, "5"), roundJson(2, "3")});
    {
        SCOPED_TRACE("choose");
        auto playing = store.play();
        clock->advance(1800);
        store.choose(store.rounds()[1]);
        EXPECT_EQ(store.round()->bountyId, 2);
        EXPECT_EQ(shown(), 0);
        EXPECT_FALSE(store.isPlaying());
        clock->advance(10'000);
        EXPECT_EQ(shown(), 0);
        test::await(std::move(playing));
    }
    {
        SCOPED_TRACE("a reload that keeps the round keeps playing");
        auto playing = store.play();
        clock->advance(1800);
        loadRounds({roundJson(1, "5"), roundJson(2, "3")});
        EXPECT_EQ(store.round()->bountyId, 1);
        // The choice moved from round 2 back to round 1: round 2's events must go.
        EXPECT_EQ(shown(), 0);
        EXPECT_FALSE(store.isPlaying());
        test::await(std::move(playing));

        auto replay = store.play();
        clock->advance(1800);
        loadRounds({roundJson(1, "5"), roundJson(2, "3")});
        EXPECT_TRUE(store.isPlaying());
        EXPECT_EQ(shown(), 2);
        clock->advance(6600);
        EXPECT_EQ(shown(), 5);
        test::await(std::move(replay));
    }
    {
        SCOPED_TRACE("a reload that chooses another round stops");
        auto playing = store.play();
        clock->advance(3600);
        loadRounds({roundJson(7, "50")});
        EXPECT_EQ(store.round()->bountyId, 7);
        EXPECT_EQ(shown(), 0);
        EXPECT_FALSE(store.isPlaying());
        clock->advance(10'000);
        EXPECT_EQ(shown(), 0);
        test::await(std::move(playing));
    }
}

TEST_F(ReplayStoreTest, PlaybackOutlivingItsStoreEndsQuietly)
{
    loadRounds({roundJson(1, "5")});
    auto other = std::make_unique<ReplayStore>(*client, clock);
    other->choose(store.rounds()[0]);
    auto playing = other->play();
    clock->advance(1800);
    other.reset();
    clock->advance(10'000);
    EXPECT_TRUE(test::await(std::move(playing)).ok());
}

TEST(ReplayClock, TimersWaitAndWakeOnCancellation)
{
    const auto clock = ReplayClock::timers();
    auto cancellation = std::make_shared<PlaybackCancellation>();
    QElapsedTimer elapsed;
    elapsed.start();
    test::await(clock->sleep(std::chrono::milliseconds(30), cancellation));
    EXPECT_GE(elapsed.elapsed(), 25);

    auto longSleep = clock->sleep(std::chrono::hours(1), cancellation);
    cancellation->cancel();
    EXPECT_TRUE(test::await(std::move(longSleep)).ok());
    // An already cancelled playback does not wait at all.
    EXPECT_TRUE(test::await(clock->sleep(std::chrono::hours(1), cancellation)).ok());
}

} // namespace replay_store_test
} // namespace tolvane
