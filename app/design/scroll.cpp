#include "app/design/scroll.h"

#include <QtWidgets/QVBoxLayout>

namespace tolvane {

TLScroll::TLScroll(QWidget *content, QWidget *parent) : QScrollArea(parent), content_(content)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The page shows through: the column behind paints the background.
    viewport()->setAutoFillBackground(false);
    // The content keeps its own height at the top; the holder takes the rest of the view.
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content);
    column->addStretch(1);
    setWidget(holder);
    // After setWidget, which turns filling on for the widget it is given: the column's colour
    // shows through the holder and the content alike.
    holder->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
}

} // namespace tolvane
