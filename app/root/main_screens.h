#pragma once

// How the screens are made: the sign-in of the process and the screens of a signed-in workspace.
// The program fills this in from the screen families; the frame itself knows none of them, and
// without a factory it keeps a placeholder (the frame's own tests run that way).

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QWidget;

namespace tolvane {

class AppContext;
class Session;
class Stores;

// The browser sign-in of the process as the frame holds it: the flow lives as long as the
// context (and ends before its session), sees every link first, and has a screen for the time
// nobody is signed in.
struct SignInParts {
    std::unique_ptr<QObject> flow;
    // True when the link was the flow's own callback.
    std::function<bool(const QString &link)> handle;
    std::function<QWidget *()> screen;
};

struct MainScreens {
    // The main view's body for one workspace's stores.
    std::function<QWidget *(AppContext &, Stores &)> content;
    // The sheets the router asks for. Each sets its router flag back to false when it closes.
    std::function<QDialog *(AppContext &, Stores &, QWidget *parent)> newTicket;
    std::function<QDialog *(AppContext &, QWidget *parent)> welcome;
    // Made once, when the screens are set, over the session and the sign-in host the context
    // chose (none: the build's own).
    std::function<SignInParts(Session &, const std::optional<QUrl> &signInWeb)> signIn;
    // The help window's content, with what lives as long as the window (the help board's store,
    // the selection).
    std::function<QWidget *(AppContext &, QWidget &window)> help;
};

} // namespace tolvane
