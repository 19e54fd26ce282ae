#pragma once

// The program's screens, put together for the frame: the sign-in of the process and its screen,
// the main view's body (the update banner over the split layout with every section built so
// far), the new-ticket and welcome sheets, and the window furniture around them (menus, tray
// panel).

#include "app/root/main_screens.h"

class QMainWindow;

namespace tolvane {

class AppContext;
class TrayIcon;

MainScreens programScreens();

// The File and Go menus on the main window.
void installProgramMenus(QMainWindow &window, AppContext &context);

} // namespace tolvane
