#pragma once

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

namespace tolvane {

// Ends one wait exactly once, from whichever comes first (the time, a cancellation, the end of
// a run others joined). Waiting on a signal that may fire twice would resume a finished wait;
// this fires once.
class WakeOnce : public QObject {
    Q_OBJECT

public:
    bool isAwake() const { return awake_; }
    void wake();
    // Returns once woken; at once when already awake.
    QCoro::Task<> wait();

Q_SIGNALS:
    void awoken();

private:
    bool awake_ = false;
};

} // namespace tolvane
