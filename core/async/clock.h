#pragma once

// When delayed work runs. The program runs on the event loop's timers; a test hands in a clock it
// moves forward by hand (tests/support/manual_clock.h), so it never sleeps to see a timer fire.

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tolvane::async {

class Clock {
public:
    virtual ~Clock() = default;

    // Runs `action` once `milliseconds` have passed, unless `context` ended first.
    virtual void after(int milliseconds, QObject *context, std::function<void()> action) = 0;

    // The event loop's timers; lives as long as the process.
    static Clock &timers();
};

// Awaits `task` until it ends or `milliseconds` pass on `clock`, whichever comes first: its
// answer, or none when the time passed first. The task then runs on to its end, its answer
// unused. Without `context` (gone), only the task's end answers.
QCoro::Task<std::optional<bool>> within(
    QCoro::Task<bool> task, int milliseconds, Clock &clock, QObject *context);

} // namespace tolvane::async
