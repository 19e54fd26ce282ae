#pragma once

// Playback time that moves only when the test says so (the replay store's `ReplayClock`); it
// records every wait asked of it.

#include "core/stores/replay_store.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QList>

#include <algorithm>

namespace tolvane::test {

class ManualReplayClock : public ReplayClock {
public:
    QCoro::Task<> sleep(std::chrono::milliseconds duration,
        std::shared_ptr<PlaybackCancellation> cancellation) override
    {
        requested.append(duration.count());
        if (cancellation->isCancelled())
            co_return;
        WakeOnce wake;
        QObject::connect(
            cancellation.get(), &PlaybackCancellation::cancelled, &wake, &WakeOnce::wake);
        sleepers.append({now + duration.count(), &wake});
        co_await wake.wait();
        sleepers.removeIf([&](const Sleeper &sleeper) { return sleeper.wake == &wake; });
    }

    // Moves time forward, waking each sleeper at its own deadline in turn, so a sleep that
    // starts when another ends counts from that moment, as real time does.
    void advance(qint64 ms)
    {
        const qint64 target = now + ms;
        for (int guard = 0; guard < 1000; ++guard) {
            qint64 next = target + 1;
            for (const Sleeper &sleeper : std::as_const(sleepers)) {
                if (!sleeper.wake->isAwake())
                    next = std::min(next, sleeper.deadline);
            }
            if (next > target)
                break;
            now = std::max(now, next);
            for (const Sleeper &sleeper : QList<Sleeper>(sleepers)) {
                if (sleeper.deadline <= now)
                    sleeper.wake->wake();
            }
            QCoreApplication::processEvents();
        }
        now = target;
    }

    struct Sleeper {
        qint64 deadline;
        WakeOnce *wake;
    };
    qint64 now = 0;
    QList<qint64> requested;
    QList<Sleeper> sleepers;
};

} // namespace tolvane::test
