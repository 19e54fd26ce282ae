/*
 * Hooks a counting lambda to a sender's signal, so tests can check how often it fired.
 */
#pragma once

#include <QtCore/QObject>

namespace tolvane::test {

// Counts the emissions of one signal while alive.
class SignalCounter {
public:
    template <typename Object, typename Signal>
    SignalCounter(const Object *sender, Signal signal)
        : connection_(QObject::connect(sender, signal, [this] { ++count_; }))
    { }
    // The lambda captures this, so an emission after destruction would write to a dead counter.
    ~SignalCounter() { QObject::disconnect(connection_); }
    // A copy's destructor would cut the original's connection.
    SignalCounter(const SignalCounter &) = delete;
    SignalCounter &operator=(const SignalCounter &) = delete;

    int size() const { return count_; }
    void clear() { count_ = 0; }

private:
    int count_ = 0;
    QMetaObject::Connection connection_;
};

} // namespace tolvane::test
