#pragma once

// The application object of the program, its desktop widget, its benchmarks and its tests alike:
// every key event it delivers reaches the press rule (press_rule.h) first, before any event
// filter sees it, Qt's bridge to assistive technology among them, which holds keys back while it
// is on; and a call a client of that bridge makes is delivered as the client's question
// (TLAccessible::bridgeCall), which tells a screen reader from a keyboard or magnifier. One entry,
// the same wherever the widgets run.

#include <QtWidgets/QApplication>

namespace tolvane {

class TLApplication : public QApplication {
public:
    TLApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace tolvane
