/*
 * Loads the arena rounds, selects the one with the highest reward and replays its scripted events
 * into the shown list with timed pauses. Starting, stopping or choosing a round cancels the
 * playback under way through a shared cancellation object, which also cuts its current pause
 * short. The store keeps the current playback's object, and comparing against it tells a finishing
 * playback whether it is still the current one. Property changes and appended events are all told
 * through one signal.
 */
#include "core/stores/replay_store.h"

#include "client/api_client.h"
#include "core/async/outcome.h"
#include "core/stores/store_support.h"
#include "core/util/checked_number.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <cmath>
#include <utility>

namespace tolvane {

void PlaybackCancellation::cancel()
{
    if (cancelled_)
        return;
    cancelled_ = true;
    Q_EMIT cancelled();
}

namespace {

// Every property of the store tells of its changes through this one signal.
constexpr auto announce = &ReplayStore::changed;

class TimerClock final : public ReplayClock {
public:
    QCoro::Task<> sleep(std::chrono::milliseconds duration,
        std::shared_ptr<PlaybackCancellation> cancellation) override
    {
        // A cancel that came earlier has already emitted its signal, so connecting below would
        // miss it and the full duration would be waited out.
        if (cancellation->isCancelled())
            co_return;
        // Whichever comes first: the time is up, or the playback is cancelled.
        WakeOnce wake;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &wake, &WakeOnce::wake);
        QObject::connect(
            cancellation.get(), &PlaybackCancellation::cancelled, &wake, &WakeOnce::wake);
        timer.start(duration);
        co_await wake.wait();
    }
};

} // namespace

std::shared_ptr<ReplayClock> ReplayClock::timers()
{
    return std::make_shared<TimerClock>();
}

ReplayStore::ReplayStore(APIClient &client, QObject *parent)
    : ReplayStore(client, ReplayClock::timers(), parent)
{ }

ReplayStore::ReplayStore(APIClient &client, std::shared_ptr<ReplayClock> clock, QObject *parent)
    : QObject(parent), client_(client), clock_(std::move(clock))
{ }

ReplayStore::~ReplayStore()
{
    // Taken out first: a playback that ends inside cancel() must find itself no longer current.
    if (const auto playback = std::exchange(playback_, nullptr))
        playback->cancel();
}

void ReplayStore::setError(std::optional<APIError> error)
{
    async::setProperty(this, error_, std::move(error), announce);
}

void ReplayStore::setRound(std::optional<ArenaAnswer> round)
{
    async::setProperty(this, round_, std::move(round), announce);
}

double ReplayStore::reward(const ArenaAnswer &round)
{
    // Text that gives no number counts as 0, so such a round still takes part in the comparison.
    return checked::numberFromText(round.rewardUsd).value_or(0);
}

QCoro::Task<> ReplayStore::load()
{
    const auto run = loads_.begin(this);
    const async::Raised loading(this, isLoading_, announce, rounds_.isEmpty(), &run);
    auto feed = co_await async::attempt(client_.arenaAnswers());
    if (!run)
        co_return;

    // A failed load changes only the error: the rounds and the selected round from before stay.
    if (!feed) {
        async::setProperty(this, error_, feed.failedWith(), announce);
        co_return;
    }
    std::optional<ArenaAnswer> best;
    for (const ArenaAnswer &candidate : std::as_const(*feed)) {
        // Strictly greater, so the earliest of equals stays: rewards 2, 5, 5 select the second
        // round. An empty feed leaves none selected.
        if (!best || reward(candidate) > reward(*best))
            best = candidate;
    }
    async::setProperty(this, rounds_, std::move(*feed), announce);
    async::setProperty(this, isEmpty_, rounds_.isEmpty(), announce);
    // When the same round comes out best again, a running playback goes on undisturbed. A
    // different round set through choose() is replaced here.
    if (best != round_)
        stop(); // the events shown belong to the round being replaced
    setRound(std::move(best));
    async::setProperty(this, error_, std::nullopt, announce);
}

void ReplayStore::choose(const ArenaAnswer &round)
{
    stop();
    setRound(round);
}

void ReplayStore::stop()
{
    if (const auto playback = std::exchange(playback_, nullptr))
        playback->cancel();
    async::setProperty(this, isPlaying_, false, announce);
    async::setProperty(this, shown_, QList<StageEvent>(), announce);
}

QCoro::Task<> ReplayStore::play()
{
    if (!round_)
        co_return;
    stop();
    async::setProperty(this, shown_, QList<StageEvent>(), announce);
    async::setProperty(this, isPlaying_, true, announce);
    auto cancellation = std::make_shared<PlaybackCancellation>();
    playback_ = cancellation;
    QPointer<ReplayStore> self(this);
    co_await playOut(self, StageEvent::script(*round_), clock_, cancellation);
    // After a stop() or a newer play() this playback is no longer the current one, and clearing
    // the flag would mark the newer one as ended.
    if (self && playback_ == cancellation) {
        playback_.reset();
        async::setProperty(this, isPlaying_, false, announce);
    }
}

QCoro::Task<> ReplayStore::playOut(QPointer<ReplayStore> store, StageEvent::Script script,
    std::shared_ptr<ReplayClock> clock, std::shared_ptr<PlaybackCancellation> cancellation)
{
    double previous = 0;
    for (const TimedEvent &entry : std::as_const(script)) {
        // Offsets count in seconds from the start, so each wait is the difference: 0.5 then 1.25
        // gives 500 ms, then 750 ms. Events with equal offsets follow without a pause.
        const double wait = entry.offset - previous;
        if (wait > 0) {
            co_await clock->sleep(
                std::chrono::milliseconds(std::llround(wait * 1000)), cancellation);
        }
        // The sleep returns alike on timeout and on cancel; only this check keeps a cancelled
        // playback from adding another event.
        if (cancellation->isCancelled())
            co_return;
        if (store) {
            store->shown_.append(entry.event);
            Q_EMIT store->changed();
        }
        previous = entry.offset;
    }
}

} // namespace tolvane
