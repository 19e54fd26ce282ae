#include "app/design/clear_layout.h"

#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

namespace tolvane {

void tlRetire(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    // Unparenting also takes it out of whichever of its parent's layouts holds it.
    widget->setParent(nullptr);
    widget->deleteLater();
}

void tlClearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        // A nested layout's widgets are the parent's children too: they go with it.
        if (QLayout *inner = item->layout())
            tlClearLayout(inner);
        tlRetire(item->widget());
        delete item;
    }
}

} // namespace tolvane
