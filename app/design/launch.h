#pragma once

// The one way a widget starts asynchronous work: store operations, or a coroutine of its own
// that awaits them. Never leave a task unawaited any other way.
//
//     tl::launch(this, store_->load(true), "inbox load");
//
// Most screens need nothing more: they show the store's properties from its change signals, so
// they never touch themselves after the await. A screen that does touch itself afterwards writes
// a member coroutine and checks a QPointer to itself after every co_await, since the widget may
// have been closed while it waited:
//
//     void InboxView::refresh() { tl::launch(this, reload(), "inbox refresh"); }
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

#include "core/async/work.h"

#include <functional>

class QWidget;

namespace tolvane::tl {

// Starts `task` for `owner` without awaiting it. Anything other than APIError that escapes
// (stores keep APIError to themselves) is logged under `what`, and then `undo` runs if `owner`
// still lives, so a busy flag the screen set is never left set.
void launch(QWidget *owner, QCoro::Task<> task, const char *what, std::function<void()> undo = {});

} // namespace tolvane::tl
