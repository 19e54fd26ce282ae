#pragma once

// How the screens of a signed-in workspace are made. The program fills this in from the screen
// families; the frame itself knows none of them, and a main view without a factory keeps its
// placeholder (the frame's own tests run that way).

#include <QtCore/QPointer>

#include <functional>

class QDialog;
class QWidget;

namespace tolvane {

class AppContext;
class Stores;

struct MainScreens {
    // The main view's body for one workspace's stores.
    std::function<QWidget *(AppContext &, Stores &)> content;
    // The sheets the router asks for. Each sets its router flag back to false when it closes.
    std::function<QDialog *(AppContext &, Stores &, QWidget *parent)> newTicket;
    std::function<QDialog *(AppContext &, QWidget *parent)> welcome;
    // The help window's content: given the window, makes what lives as long as the window (the
    // help board's store, the selection) and answers the factory its content is built with,
    // again on every text-size change.
    std::function<std::function<QWidget *()>(AppContext &, QWidget &window)> help;
};

} // namespace tolvane
