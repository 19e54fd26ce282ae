#pragma once

// The program's screens, put together for the frame: the sign-in of the process and its screen,
// the main view's body (the update banner over the split layout with every section built so
// far), the new-ticket and welcome sheets, and the window furniture around them (menus, tray
// panel).

#include "app/root/main_screens.h"

#include <functional>

class QMainWindow;

namespace tolvane {

class AppContext;
class TolvaneCommands;
class TrayIcon;

MainScreens programScreens();

// The File and Go menus on the main window, and the commands (Help, View, "Settings…") on it and
// on the help window when there is one. The commands belong to the main window. Quit ends the
// program by `quit` (QCoreApplication::quit when none is given), asking first where it would
// lose words typed in a sheet or replies kept for the next sign-in.
TolvaneCommands *installProgramMenus(
    QMainWindow &window, QMainWindow *help, AppContext &context, std::function<void()> quit = {});

} // namespace tolvane
