#include "core/async/clock.h"

#include <QtCore/QTimer>

namespace tolvane::async {

namespace {

class TimerClock : public Clock {
public:
    void after(int milliseconds, QObject *context, std::function<void()> action) override
    {
        QTimer::singleShot(milliseconds, context, std::move(action));
    }
};

} // namespace

Clock &Clock::timers()
{
    static TimerClock clock;
    return clock;
}

} // namespace tolvane::async
