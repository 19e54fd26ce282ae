#pragma once

// When delayed work runs. The program runs on the event loop's timers; a test hands in a clock it
// moves forward by hand (tests/support/manual_clock.h), so it never sleeps to see a timer fire.

#include <QtCore/QObject>

#include <functional>

namespace tolvane::async {

class Clock {
public:
    virtual ~Clock() = default;

    // Runs `action` once `milliseconds` have passed, unless `context` ended first.
    virtual void after(int milliseconds, QObject *context, std::function<void()> action) = 0;

    // The event loop's timers; lives as long as the process.
    static Clock &timers();
};

} // namespace tolvane::async
