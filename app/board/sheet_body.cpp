#include "app/board/sheet_body.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QWidget>

namespace tolvane::SheetBody {

void fill(QWidget *content)
{
    // The body's own layout holds the content: a layout of the widget it was placed in, or one
    // nested in that.
    QWidget *holder = content ? content->parentWidget() : nullptr;
    if (!holder || !holder->layout())
        return;
    QList<QBoxLayout *> boxes = holder->layout()->findChildren<QBoxLayout *>();
    if (auto *top = qobject_cast<QBoxLayout *>(holder->layout()))
        boxes.prepend(top);
    for (QBoxLayout *box : std::as_const(boxes)) {
        if (box->indexOf(content) < 0)
            continue;
        // Every spacer of that layout gives way; the content keeps its own stretch.
        for (int i = 0; i < box->count(); ++i) {
            if (box->itemAt(i)->spacerItem())
                box->setStretch(i, 0);
        }
        return;
    }
}

} // namespace tolvane::SheetBody
