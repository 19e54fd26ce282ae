#include "app/design/clear_layout.h"

#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

namespace tolvane {

void tlClearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace tolvane
