#pragma once

// The application's two windows: the main window ("main"), whose content is the window root, and
// the help window ("help"), always dark, 980×680. Both keep their content through a text-size
// change, which is applied to it where it stands.
//
// The main window's minimum is its content's: the screens get at least 960×600 below the menu
// bar, and more where they ask for it (the split layout keeps 960×600 for its columns below its
// toolbar, and more when their content needs it at a large text size).

#include <QtWidgets/QMainWindow>

namespace tolvane {

class AppContext;
class RootView;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(AppContext &context, QWidget *parent = nullptr);

    // The window's root.
    RootView *root() const;

    // Starts the two launch tasks, once: restoring the session and the day's update check. Each
    // runs on its own; neither waits for the other.
    void launch();

    // Shows the window and brings it to the front (another start, a link, the tray).
    void bringForward();

signals:
    // Once, on the turn of the event loop after the window's first frame went to the screen:
    // start-up leaves what that frame does not need (the stored credential, the session bus,
    // the tray) until here.
    void firstFrameShown();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Tab and Shift+Tab go through the content in the order it is drawn (TLKeyboard).
    bool focusNextPrevChild(bool next) override;

private:
    void syncMinimumSize();

    AppContext &context_;
    bool launched_ = false;
    bool watchingFrame_ = false;
    bool framed_ = false;
};

// The help window: the program's help content when there is one, a placeholder otherwise. It is
// the window `AppContext::openHelp` brings forward.
class HelpWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit HelpWindow(AppContext &context, QWidget *parent = nullptr);

protected:
    // Tab in the order the window is drawn and read, as in the main window.
    bool focusNextPrevChild(bool next) override;
};

} // namespace tolvane
