/*
 * Awaits a service call, turns anything it throws into text, and passes the outcome to the store.
 */
#include "app/board/board_operations.h"

#include "app/design/write_state.h"

namespace tolvane::GrowOps {

QString failureText(const std::exception_ptr &failure)
{
    return tolvane::failureText(failure);
}

QCoro::Task<bool> write(QPointer<GrowStore> store, QCoro::Task<> call, GrowStore::Key key)
{
    std::optional<QString> failure;
    try {
        co_await std::move(call);
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    // Checked after the await, as the store can go meanwhile; the answer still tells how the call
    // went.
    if (!store)
        co_return !failure;
    if (failure) {
        store->setError(failure);
        co_return false;
    }
    // Cleared before the reload, so an error the reload sets stays.
    store->setError(std::nullopt);
    QCoro::Task<> reload = store->refresh(key);
    co_await std::move(reload);
    co_return true;
}

} // namespace tolvane::GrowOps
