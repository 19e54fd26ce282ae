#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QObject>

#include <functional>

namespace tolvane::test {

// Counts the emissions of one signal while alive.
class SignalCounter {
public:
    template <typename Object, typename Signal>
    SignalCounter(const Object *sender, Signal signal)
        : connection_(QObject::connect(sender, signal, [this] { ++count_; }))
    { }
    ~SignalCounter() { QObject::disconnect(connection_); }
    SignalCounter(const SignalCounter &) = delete;
    SignalCounter &operator=(const SignalCounter &) = delete;

    int size() const { return count_; }
    void clear() { count_ = 0; }

private:
    int count_ = 0;
    QMetaObject::Connection connection_;
};

// Runs the event loop until `done` holds (or five seconds pass): for tasks nobody awaits, such as
// a queued reset load.
inline bool waitUntil(const std::function<bool()> &done, int milliseconds = 5000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace tolvane::test
