#pragma once

// The one way a widget starts asynchronous work: store operations, or a coroutine of its own
// that awaits them. Never leave a task unawaited any other way.
//
//     tl::launch(this)(store_->load(true), "inbox load");
//
// Most screens need nothing more: they show the store's properties from its change signals, so
// they never touch themselves after the await. A screen that does touch itself afterwards writes
// a member coroutine and checks a QPointer to itself after every co_await, since the widget may
// have been closed while it waited:
//
//     void InboxView::refresh() { tl::launch(this)(reload(), "inbox refresh"); }
//
//     QCoro::Task<> InboxView::reload()
//     {
//         const QPointer<InboxView> self(this);
//         co_await store_->load(true);
//         if (!self)
//             co_return; // closed meanwhile: touch nothing
//         moreButton_->setEnabled(store_->canLoadMore());
//     }
//
// Don't launch a lambda that captures: the captures die with the lambda, before the coroutine
// resumes. Pass what the coroutine needs as parameters (copied into its frame) instead.
//
// Why two calls: a task starts running as soon as it is made, up to its first wait, and may end
// its owner there. `tl::launch(owner)` takes the guard on the owner first (the object before the
// call's arguments is always made first); the task is made afterwards, as the argument of the
// second call, so an owner that went meanwhile is seen gone, never read after it died.

#include "core/async/work.h"

#include <QtCore/QPointer>

#include <functional>

class QWidget;

namespace tolvane::tl {

// Starts `task` for the owner given to `launch` without awaiting it. Anything other than APIError
// that escapes (stores keep APIError to themselves) is logged under `what`, and then `undo` runs
// if the owner still lives, so a busy flag the screen set is never left set.
class Launch {
public:
    explicit Launch(QWidget *owner);
    void operator()(QCoro::Task<> task, const char *what, std::function<void()> undo = {}) const;

private:
    QPointer<QObject> owner_;
};

// The guard on `owner`, taken before the task is made: `tl::launch(this)(work(), "what")`.
[[nodiscard]] inline Launch launch(QWidget *owner)
{
    return Launch(owner);
}

} // namespace tolvane::tl
