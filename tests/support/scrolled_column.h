#pragma once

// A window whose one pane scrolls a column, as a page's body does: what the column holds is
// brought into view, read and drawn as it is on a page.

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

namespace tolvane::test {

struct ScrolledColumn {
    // `area`: the kind of scroll area the page's body is (the design kit's, where what it does
    // matters), taken.
    explicit ScrolledColumn(QScrollArea *area = new QScrollArea) : scroll(area)
    {
        auto *box = new QVBoxLayout(&window);
        box->setContentsMargins(0, 0, 0, 0);
        scroll->setWidgetResizable(true);
        box->addWidget(scroll);
        scroll->setWidget(content);
    }

    QWidget window;
    QScrollArea *scroll;
    QWidget *content = new QWidget;
    QVBoxLayout *column = new QVBoxLayout(content);
};

} // namespace tolvane::test
