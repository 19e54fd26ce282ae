#pragma once

// The application object of the program, its desktop widget, its benchmarks and its tests alike:
// every key event it delivers reaches the press rule (press_rule.h) first, before any event
// filter sees it, Qt's bridge to a screen reader among them, which holds keys back while a reader
// listens. One entry, the same wherever the widgets run.

#include <QtWidgets/QApplication>

namespace tolvane {

class TLApplication : public QApplication {
public:
    TLApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace tolvane
