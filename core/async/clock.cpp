#include "core/async/clock.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <coroutine>
#include <memory>
#include <utility>

namespace tolvane::async {

namespace {

class TimerClock : public Clock {
public:
    void after(int milliseconds, QObject *context, std::function<void()> action) override
    {
        QTimer::singleShot(milliseconds, context, std::move(action));
    }
};

// Whichever of a task and a time ends first answers the one awaiting both. The time is kept
// by the race itself (its context): once the race is over and gone, its timer is too.
struct Race : QObject {
    std::optional<bool> answer;
    bool over = false;
    std::coroutine_handle<> waiting;

    void end(std::optional<bool> with)
    {
        if (over)
            return;
        over = true;
        answer = with;
        if (const std::coroutine_handle<> resumed = std::exchange(waiting, {}))
            resumed.resume();
    }
};

// Holds no share of the race: g++ 12 mishandles temporaries with destructors inside a co_await.
struct RaceEnd {
    Race *race;
    bool await_ready() const noexcept { return race->over; }
    void await_suspend(std::coroutine_handle<> awaiting) const noexcept
    {
        race->waiting = awaiting;
    }
    std::optional<bool> await_resume() const noexcept { return race->answer; }
};

QCoro::Task<> runInRace(std::shared_ptr<Race> race, QCoro::Task<bool> task)
{
    const bool answer = co_await std::move(task);
    race->end(answer);
}

} // namespace

QCoro::Task<std::optional<bool>> within(
    QCoro::Task<bool> task, int milliseconds, Clock &clock, QObject *context)
{
    auto race = std::make_shared<Race>();
    if (context) {
        Race *timed = race.get();
        const QPointer<QObject> alive(context);
        clock.after(milliseconds, timed, [timed, alive] {
            if (alive)
                timed->end(std::nullopt);
        });
    }
    // Runs to its end on its own: dropping its handle does not cancel it.
    auto running = runInRace(race, std::move(task));
    Q_UNUSED(running);
    co_return co_await RaceEnd{race.get()};
}

Clock &Clock::timers()
{
    static TimerClock clock;
    return clock;
}

} // namespace tolvane::async
