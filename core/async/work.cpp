#include "core/async/work.h"

#include <exception>

namespace tolvane::async {

// The name predates this folder; log filters in use keep working.
Q_LOGGING_CATEGORY(workLog, "app.tolvane.desktop.stores")

namespace detail {

QCoro::Task<> runDetached(
    QCoro::Task<> task, QPointer<QObject> owner, const char *what, std::function<void()> undo)
{
    bool escaped = false;
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        escaped = true;
        qCCritical(workLog, "%s failed: %s", what, error.what());
    } catch (...) {
        escaped = true;
        qCCritical(workLog, "%s failed with an unknown exception", what);
    }
    if (escaped && owner && undo)
        undo();
}

} // namespace detail

void startDetached(
    QPointer<QObject> owner, QCoro::Task<> task, const char *what, std::function<void()> undo)
{
    // The wrapper runs to its end on its own; dropping its handle does not cancel it.
    auto wrapper = detail::runDetached(std::move(task), std::move(owner), what, std::move(undo));
    Q_UNUSED(wrapper);
}

} // namespace tolvane::async
