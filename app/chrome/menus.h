#pragma once

// The application's own menus: File ("New Ticket", Quit) and Go, which jumps to any section by
// keyboard. Every item acts on the router alone, is always enabled, and its shortcut works
// from any window of the application while the main window exists.
//
// `TolvaneCommands` adds the commands that help and guide: the Help menu, the sidebar toggle and
// the text-size commands of the View menu, and "Settings…" in File. The same actions sit in the
// menu bar of every window they are installed on (the main and the help window), and reach the
// sheets those windows open, so each shortcut has one holder and works from whichever window is
// in front.

#include "app/shell/app_router.h"
#include "core/storage/defaults.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QUrl>

#include <functional>
#include <optional>

class QAction;
class QMainWindow;
class QMenu;

namespace tolvane {

class Session;

struct InstalledMenus {
    QMenu *file = nullptr;
    QMenu *go = nullptr;
    QAction *newTicket = nullptr;
    QAction *quit = nullptr;
    QHash<Section, QAction *> sections;
};

// What quitting would lose besides words typed in a sheet, said in the question before it; empty
// when nothing.
using QuitLoses = std::function<QString()>;

// Adds the menus to `window`'s menu bar. Marks the application as having a Go menu, so the
// sidebar kit's own Ctrl+digit shortcuts stay off. Quit (Ctrl+Q) works from the window's sheets
// too and ends the program by `quit` (QCoreApplication::quit when none is given), asking first
// where a sheet holds words typed in it or `loses` names something (TLConfirmDialog::quitAsking).
InstalledMenus installMenus(
    QMainWindow *window, AppRouter *router, std::function<void()> quit = {}, QuitLoses loses = {});

// Whether `installMenus` ran in this process.
bool goMenuInstalled();

// What the commands reach beyond the router and the session.
struct CommandHooks {
    // Asks the help window for a slug (none: no article in particular) and brings it forward.
    std::function<void(std::optional<QString> slug)> openHelp;
    // Opens a page of the public board in the browser; by default the desktop's, a failure said
    // under the window's menu bar.
    std::function<void(const QUrl &)> openURL;
    // The application group's suite: the checklist's memory.
    Defaults shared = Defaults::inMemory();
    // The standard preferences: "layout.sidebarShown".
    Defaults standard = Defaults::inMemory();
};

class TolvaneCommands : public QObject {
    Q_OBJECT
public:
    TolvaneCommands(AppRouter &router, Session &session, CommandHooks hooks, QObject *parent);

    // Adds the Help and View menus to `window`'s menu bar and "Settings…" to `file`, before its
    // last separator (a File menu of its own when none is given).
    void installOn(QMainWindow *window, QMenu *file = nullptr);

    // Help.
    QAction *tolvaneHelp() const { return tolvaneHelp_; }
    QAction *gettingStarted() const { return gettingStarted_; }
    QAction *sectionHelp() const { return sectionHelp_; }
    QAction *welcome() const { return welcome_; }
    QAction *checklist() const { return checklist_; }
    QAction *whatsNew() const { return whatsNew_; }
    QAction *requestFeature() const { return requestFeature_; }
    QAction *helpCenter() const { return helpCenter_; }
    // View.
    QAction *sidebar() const { return sidebar_; }
    QAction *biggerText() const { return bigger_; }
    QAction *smallerText() const { return smaller_; }
    QAction *defaultTextSize() const { return defaultSize_; }
    // File.
    QAction *settings() const { return settings_; }
    QList<QAction *> all() const;

    // Titles and enabled states from the two preferences now.
    void sync();

private:
    QAction *make(const char *title, QList<QKeySequence> shortcuts, const char *name);
    void toggleSidebar();
    void showChecklist();

    AppRouter &router_;
    Session &session_;
    CommandHooks hooks_;
    QAction *tolvaneHelp_;
    QAction *gettingStarted_;
    QAction *sectionHelp_;
    QAction *welcome_;
    QAction *checklist_;
    QAction *whatsNew_;
    QAction *requestFeature_;
    QAction *helpCenter_;
    QAction *sidebar_;
    QAction *bigger_;
    QAction *smaller_;
    // Bigger Text's and Smaller Text's keys where those are off (at either end of the sizes): they
    // say so rather than doing nothing. In no menu.
    QAction *biggest_;
    QAction *smallest_;
    QAction *defaultSize_;
    QAction *settings_;
};

} // namespace tolvane
