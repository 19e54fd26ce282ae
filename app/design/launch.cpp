/*
 * Hands a task and its guarded owner to async::startDetached.
 */
#include "app/design/launch.h"

#include <QtWidgets/QWidget>

namespace tolvane::tl {

Launch::Launch(QWidget *owner) : owner_(owner) { }

void Launch::operator()(QCoro::Task<> task, const char *what, std::function<void()> undo) const
{
    // owner_ is already null here if making the task destroyed the widget.
    async::startDetached(owner_, std::move(task), what, std::move(undo));
}

} // namespace tolvane::tl
