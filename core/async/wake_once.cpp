/*
 * A one-shot latch: the flag lets late waiters return at once, and the signal resumes earlier
 * ones.
 */
#include "core/async/wake_once.h"

#include <qcoro/qcorosignal.h>

namespace tolvane {

void WakeOnce::wake()
{
    if (awake_)
        return;
    awake_ = true;
    Q_EMIT awoken();
}

QCoro::Task<> WakeOnce::wait()
{
    if (awake_)
        co_return;
    co_await qCoro(this, &WakeOnce::awoken);
}

} // namespace tolvane
