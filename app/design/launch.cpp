#include "app/design/launch.h"

#include <QtWidgets/QWidget>

namespace tolvane::tl {

void launch(QWidget *owner, QCoro::Task<> task, const char *what, std::function<void()> undo)
{
    async::startDetached(owner, std::move(task), what, std::move(undo));
}

} // namespace tolvane::tl
