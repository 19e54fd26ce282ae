#pragma once

// The application's own menus: File ("New Ticket", Quit) and Go, which jumps to any section by
// keyboard. Every item acts on the router alone, is always enabled, and its shortcut works
// from any window of the application while the main window exists.

#include "app/shell/app_router.h"

#include <QtCore/QHash>

class QAction;
class QMainWindow;
class QMenu;

namespace tolvane {

struct InstalledMenus {
    QMenu *file = nullptr;
    QMenu *go = nullptr;
    QAction *newTicket = nullptr;
    QAction *quit = nullptr;
    QHash<Section, QAction *> sections;
};

// Adds the menus to `window`'s menu bar. Marks the application as having a Go menu, so the
// sidebar kit's own Ctrl+digit shortcuts stay off.
InstalledMenus installMenus(QMainWindow *window, AppRouter *router);

// Whether `installMenus` ran in this process.
bool goMenuInstalled();

} // namespace tolvane
