/*
 * Builds the application's menus and commands and keeps their shortcuts working whichever window
 * or dialog is in front. `installMenus` fills File and Go for the main window and sends choices to
 * the router or to the quit question. `TolvaneCommands` makes its actions once, and `installOn`
 * puts the same ones on each window it is given. Two filters on the application object help: one
 * adds actions to dialogs as they are shown, the other turns closing the last window into the Quit
 * action. A shared flag tells that second filter when a quit is already under way.
 */
#include "app/chrome/menus.h"

#include "app/chrome/chrome_text.h"
#include "app/chrome/split_layout.h"
#include "app/design/accessibility.h"
#include "app/design/confirm_dialog.h"
#include "app/design/desktop_open.h"
#include "app/design/text_size.h"
#include "app/design/text_size_root.h"
#include "core/services/checklist.h"
#include "core/session/session.h"
#include "core/stores/help_store.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <algorithm>
#include <memory>

namespace tolvane {

namespace {

// Name of the dynamic property on the application object, written by `installMenus` and read by
// `goMenuInstalled`.
const char menusProperty[] = "tolvaneGoMenu";

// Makes an action that the menu owns and the window also carries. The caller gives it an object
// name and a handler.
QAction *menusAction(
    QMainWindow *window, QMenu *menu, const QString &title, const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(title);
    action->setShortcut(shortcut);
    // From any window of the application, not only the main one.
    action->setShortcutContext(Qt::ApplicationShortcut);
    // The window holds the action as well, so the shortcut does not depend on the menu alone.
    window->addAction(action);
    return action;
}

// Sheets block their window's shortcuts: `actions` go with every dialog shown, so each works
// from whichever window is in front, while the carrier lives.
class ActionsToSheets : public QObject {
public:
    // The actions are borrowed, not owned. `parent` sets how long the filter lives, and Qt drops
    // the filter when this object is destroyed.
    ActionsToSheets(const QList<QAction *> &actions, QObject *parent) : QObject(parent)
    {
        for (QAction *action : actions)
            actions_.append(action);
        // A filter on the application object sees the events of every object in its thread, so no
        // dialog has to register itself.
        if (QCoreApplication *app = QCoreApplication::instance())
            app->installEventFilter(this);
    }

    // Only adds actions and never consumes the event: the dialog is shown as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *dialog = qobject_cast<QDialog *>(watched);
            // A dialog embedded in another widget is no window of its own and is skipped.
            if (dialog && dialog->isWindow()) {
                for (const QPointer<QAction> &action : std::as_const(actions_)) {
                    // A guarded pointer is null once its action is destroyed. A dialog hidden and
                    // shown again sends Show again, so the second test keeps an action it already
                    // has from being added anew.
                    if (action && !dialog->actions().contains(action))
                        dialog->addAction(action);
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Guarded, because the actions belong to menus or to `TolvaneCommands` and may be destroyed
    // before this object.
    QList<QPointer<QAction>> actions_;
};

// Whether closing `window` ends the program: Qt quits once no window it counts as primary (one
// of its own, no tool tip, pop-up or window over another) stays shown, where the program lets it.
bool closingEndsProgram(const QWidget *window)
{
    // A window that is not shown is not what keeps the program running, so closing it ends
    // nothing.
    if (!QGuiApplication::quitOnLastWindowClosed() || !window->isVisible())
        return false;
    const QWidgetList topLevel = QApplication::topLevelWidgets();
    // With the main window and a parentless help window both shown, closing either gives false, as
    // the other still counts. With only a dialog over the main window left beside it, closing the
    // main window gives true: the dialog has a parent and is passed over.
    return std::none_of(topLevel.cbegin(), topLevel.cend(), [window](const QWidget *other) {
        return other != window && other->isVisible() && !other->parentWidget()
            && other->testAttribute(Qt::WA_QuitOnClose);
    });
}

// Closing the last window is one more way to quit: it asks as Quit does, through `quit`. The
// closes of the quit itself (Qt closes every window as it quits) pass: `quitting` says when.
class CloseAsksAsQuit : public QObject {
public:
    // Shares the flag with the quit function made in `installMenus` but can only read it. Sharing
    // the ownership keeps the flag valid whichever of the two goes first.
    CloseAsksAsQuit(QAction *quit, std::shared_ptr<const bool> quitting, QObject *parent)
        : QObject(parent), quit_(quit), quitting_(std::move(quitting))
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The flag is tested before anything else is done: without it, the closes sent during a
        // confirmed quit would be refused here and the question asked again.
        if (event->type() == QEvent::Close && quit_ && !*quitting_) {
            auto *window = qobject_cast<QWidget *>(watched);
            if (window && window->isWindow() && closingEndsProgram(window)) {
                // A close event starts out accepted, so swallowing it alone would still let the
                // window close. Refused and stopped here, it leaves the window open unless the
                // Quit action then ends the program.
                event->ignore();
                quit_->trigger();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QAction> quit_;
    std::shared_ptr<const bool> quitting_;
};

} // namespace

// A property that was never set reads as false, so this is false before `installMenus` has run and
// also when there is no application object.
bool goMenuInstalled()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && app->property(menusProperty).toBool();
}

// The order matters: the quit function is wrapped before the Quit action captures it, the close
// filter needs that action, and the dialogs' filter needs the finished Go items.
InstalledMenus installMenus(
    QMainWindow *window, AppRouter *router, std::function<void()> quit, QuitLoses loses)
{
    if (!quit)
        quit = &QCoreApplication::quit;
    // Set while quitting, when Qt closes every window.
    auto quitting = std::make_shared<bool>(false);
    // The wrapper raises the flag before the call, since windows are closed during it, and lowers
    // it afterwards, so that if the program goes on, a later close of the last window asks again.
    quit = [quit = std::move(quit), quitting] {
        *quitting = true;
        quit();
        *quitting = false;
    };
    InstalledMenus menus;
    QMenuBar *bar = window->menuBar();

    menus.file = bar->addMenu(ChromeText::tr("&File"));
    menus.file->setObjectName(QStringLiteral("fileMenu"));
    menus.newTicket = menusAction(
        window, menus.file, ChromeText::tr("&New Ticket"), QKeySequence(Qt::CTRL | Qt::Key_N));
    menus.newTicket->setObjectName(QStringLiteral("newTicketAction"));
    // The router is also the connection's context: once it is destroyed the connection is gone,
    // and the raw pointer is not used again.
    QObject::connect(menus.newTicket, &QAction::triggered, router,
        [router] { router->go([](AppRouter &to) { to.setShowNewTicket(true); }); });
    menus.file->addSeparator();
    menus.quit = menusAction(
        window, menus.file, ChromeText::tr("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    menus.quit->setObjectName(QStringLiteral("quitAction"));
    // On macOS this role lets Qt move the item into the application menu.
    menus.quit->setMenuRole(QAction::QuitRole);
    // From a sheet too, asking first where one holds words typed in it.
    QObject::connect(menus.quit, &QAction::triggered, window,
        [window, quit = std::move(quit), loses = std::move(loses)] {
            // `loses` is called at each trigger, so the question names what would be lost at that
            // moment. Without the hook the text is empty.
            TLConfirmDialog::quitAsking(quit, window, loses ? loses() : QString());
        });
    // Belongs to the window, and so keeps watching closes for as long as the window exists.
    new CloseAsksAsQuit(menus.quit, quitting, window);

    menus.go = bar->addMenu(ChromeText::tr("&Go"));
    menus.go->setObjectName(QStringLiteral("goMenu"));
    // Each item's title with its mnemonic, one letter of its own within the menu.
    struct Item {
        Section section;
        // Only marked for translation here; the loop below translates it when the action is made.
        const char *title;
        QKeySequence shortcut;
        // Puts a separator after the item, which splits the menu into its groups.
        bool dividerAfter;
    };
    // The letters must differ: Reports has R, Crew C and Surveys S, so Replay takes E, Roadmap M,
    // Changelog H, Signals G and Settings T. The keys follow the groups: Ctrl+1 to 7, then
    // Ctrl+Alt+1 to 4, and Ctrl+8 for Settings. The array's order is the menu's order.
    const Item items[] = {
        {Section::inbox, QT_TRANSLATE_NOOP("Chrome", "&Inbox"), QKeySequence(Qt::CTRL | Qt::Key_1),
            false},
        {Section::approvals, QT_TRANSLATE_NOOP("Chrome", "&Approvals"),
            QKeySequence(Qt::CTRL | Qt::Key_2), false},
        {Section::knowledge, QT_TRANSLATE_NOOP("Chrome", "&Knowledge"),
            QKeySequence(Qt::CTRL | Qt::Key_3), false},
        {Section::reports, QT_TRANSLATE_NOOP("Chrome", "&Reports"),
            QKeySequence(Qt::CTRL | Qt::Key_4), false},
        {Section::crew, QT_TRANSLATE_NOOP("Chrome", "&Crew"), QKeySequence(Qt::CTRL | Qt::Key_5),
            false},
        {Section::replay, QT_TRANSLATE_NOOP("Chrome", "R&eplay"),
            QKeySequence(Qt::CTRL | Qt::Key_6), false},
        {Section::vault, QT_TRANSLATE_NOOP("Chrome", "&Vault"), QKeySequence(Qt::CTRL | Qt::Key_7),
            true},
        {Section::roadmap, QT_TRANSLATE_NOOP("Chrome", "Road&map"),
            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_1), false},
        {Section::changelog, QT_TRANSLATE_NOOP("Chrome", "C&hangelog"),
            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_2), false},
        {Section::surveys, QT_TRANSLATE_NOOP("Chrome", "&Surveys"),
            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_3), false},
        {Section::signalsView, QT_TRANSLATE_NOOP("Chrome", "Si&gnals"),
            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_4), true},
        {Section::settings, QT_TRANSLATE_NOOP("Chrome", "Se&ttings"),
            QKeySequence(Qt::CTRL | Qt::Key_8), false},
    };
    for (const Item &item : items) {
        QAction *action = menusAction(window, menus.go, ChromeText::tr(item.title), item.shortcut);
        action->setObjectName(QStringLiteral("go-") + rawValue(item.section));
        // Copied for the handler, since `items` is gone by the time anyone picks the action.
        const Section section = item.section;
        QObject::connect(action, &QAction::triggered, router, [router, section] {
            // The approvals item does what a link to the approvals without a workspace does.
            if (section == Section::approvals)
                router->open(Route::approvals());
            else
                router->goTo(section);
        });
        menus.sections.insert(section, action);
        if (item.dividerAfter)
            menus.go->addSeparator();
    }
    // Quit, and every command that changes the page, which waits for a sheet's typed words in
    // the router (`AppRouter::go`) and acts once they are gone.
    QList<QAction *> toSheets{menus.quit, menus.newTicket};
    // A hash gives its values in no fixed order, which does not matter here: dialogs only need to
    // carry the actions, not list them.
    toSheets.append(menus.sections.values());
    new ActionsToSheets(toSheets, window);
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(menusProperty, true);
    return menus;
}

// --- Commands -------------------------------------------------------------------------------

TolvaneCommands::TolvaneCommands(
    AppRouter &router, Session &session, CommandHooks hooks, QObject *parent)
    : QObject(parent), router_(router), session_(session), hooks_(std::move(hooks))
{
    // With this default the handlers below can call `openURL` without a test. `openHelp` has no
    // default, so each of its uses checks it first.
    if (!hooks_.openURL)
        hooks_.openURL = [](const QUrl &url) { TLDesktop::open(url, nullptr); };

    tolvaneHelp_ = make(QT_TRANSLATE_NOOP("Chrome", "Tolvane Help"),
        {QKeySequence(Qt::Key_F1), QKeySequence(Qt::CTRL | Qt::Key_Question)}, "helpAction");
    connect(tolvaneHelp_, &QAction::triggered, this, [this] {
        if (hooks_.openHelp)
            hooks_.openHelp(std::nullopt);
    });
    gettingStarted_
        = make(QT_TRANSLATE_NOOP("Chrome", "Getting Started Guide"), {}, "gettingStartedAction");
    connect(gettingStarted_, &QAction::triggered, this, [this] {
        if (hooks_.openHelp)
            hooks_.openHelp(QString::fromLatin1(HelpCenter::gettingStarted));
    });
    sectionHelp_
        = make(QT_TRANSLATE_NOOP("Chrome", "Help for This Section"), {}, "sectionHelpAction");
    connect(sectionHelp_, &QAction::triggered, this, [this] {
        // The section shown at the moment of the click; a section without a guide asks for none.
        const auto guide = HelpCenter::guides().constFind(rawValue(router_.section()));
        if (hooks_.openHelp)
            hooks_.openHelp(
                guide != HelpCenter::guides().cend() ? std::optional(*guide) : std::nullopt);
    });
    welcome_ = make(QT_TRANSLATE_NOOP("Chrome", "Welcome to Tolvane"), {}, "welcomeAction");
    connect(welcome_, &QAction::triggered, this,
        [this] { router_.go([](AppRouter &to) { to.setShowWelcome(true); }); });
    checklist_ = make(QT_TRANSLATE_NOOP("Chrome", "Get Started Checklist"), {}, "checklistAction");
    connect(checklist_, &QAction::triggered, this, &TolvaneCommands::showChecklist);
    whatsNew_ = make(QT_TRANSLATE_NOOP("Chrome", "What's New in Tolvane"), {}, "whatsNewAction");
    connect(
        whatsNew_, &QAction::triggered, this, [this] { hooks_.openURL(HelpCenter::changelog()); });
    requestFeature_
        = make(QT_TRANSLATE_NOOP("Chrome", "Request a Feature\u2026"), {}, "requestFeatureAction");
    connect(requestFeature_, &QAction::triggered, this,
        [this] { hooks_.openURL(HelpCenter::feedback()); });
    helpCenter_
        = make(QT_TRANSLATE_NOOP("Chrome", "Open Help Center in Browser"), {}, "helpCenterAction");
    connect(helpCenter_, &QAction::triggered, this, [this] { hooks_.openURL(HelpCenter::base()); });

    // The one holder of Ctrl+Alt+S: the split layout's own toggle carries no shortcut.
    sidebar_ = make(QT_TRANSLATE_NOOP("Chrome", "Hide Sidebar"),
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S)}, "sidebarAction");
    connect(sidebar_, &QAction::triggered, this, &TolvaneCommands::toggleSidebar);
    // "+" takes Shift on most keyboards; Ctrl+= is the same key without it.
    bigger_ = make(QT_TRANSLATE_NOOP("Chrome", "Bigger Text"),
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
        "biggerTextAction");
    // The size changes first and the states are read after it, so reaching the largest size hands
    // the keys over to `biggest_` at once.
    connect(bigger_, &QAction::triggered, this, [this] {
        TLTextSizeRoot::makeBigger();
        sync();
    });
    smaller_ = make(QT_TRANSLATE_NOOP("Chrome", "Smaller Text"),
        {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, "smallerTextAction");
    connect(smaller_, &QAction::triggered, this, [this] {
        TLTextSizeRoot::makeSmaller();
        sync();
    });
    // Takes its keys from `bigger_`, so the two lists cannot drift apart. A disabled action does
    // not answer its shortcut, which lets `sync` choose which of the two does.
    biggest_ = make(
        QT_TRANSLATE_NOOP("Chrome", "Bigger Text"), bigger_->shortcuts(), "biggestTextAction");
    connect(biggest_, &QAction::triggered, this, [] {
        TLAccessible::announceInWindow(
            QApplication::activeWindow(), ChromeText::tr("Text is already at its largest size"));
    });
    smallest_ = make(
        QT_TRANSLATE_NOOP("Chrome", "Smaller Text"), smaller_->shortcuts(), "smallestTextAction");
    connect(smallest_, &QAction::triggered, this, [] {
        TLAccessible::announceInWindow(
            QApplication::activeWindow(), ChromeText::tr("Text is already at its smallest size"));
    });
    defaultSize_ = make(QT_TRANSLATE_NOOP("Chrome", "Default Text Size"),
        {QKeySequence(Qt::CTRL | Qt::Key_0)}, "defaultTextSizeAction");
    connect(defaultSize_, &QAction::triggered, this, [this] {
        // The default is the `large` case, set outright whatever the present size.
        TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::large));
        sync();
    });

    settings_ = make(QT_TRANSLATE_NOOP("Chrome", "Settings\u2026"),
        {QKeySequence(Qt::CTRL | Qt::Key_Comma)}, "settingsAction");
    // On macOS this role lets Qt move the item into the application menu.
    settings_->setMenuRole(QAction::PreferencesRole);
    connect(settings_, &QAction::triggered, this, [this] { router_.goTo(Section::settings); });

    // Also catches size changes that did not come from these commands.
    connect(&TLTextSizeRoot::instance(), &TLTextSizeRoot::changed, this, &TolvaneCommands::sync);
    // Has to follow every `make` above, because `all()` reads all the action members.
    new ActionsToSheets(all(), this);
    // New actions start enabled, so until this first call both actions of each text-size pair
    // would claim the same keys.
    sync();
}

// The action's parent is this object and not a menu, which is why one action can sit on several
// windows and outlive any of them. An empty list means no shortcut.
QAction *TolvaneCommands::make(const char *title, QList<QKeySequence> shortcuts, const char *name)
{
    auto *action = new QAction(ChromeText::tr(title), this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(shortcuts);
    // From any window the action is on, and from the sheets those open.
    action->setShortcutContext(Qt::ApplicationShortcut);
    return action;
}

// Includes `biggest_` and `smallest_`, which no menu shows: they must be on a window or dialog for
// their keys to work there.
QList<QAction *> TolvaneCommands::all() const
{
    return {tolvaneHelp_, gettingStarted_, sectionHelp_, welcome_, checklist_, whatsNew_,
        requestFeature_, helpCenter_, sidebar_, bigger_, smaller_, biggest_, smallest_,
        defaultSize_, settings_};
}

// Adds new View and Help menus at each call, so it is meant to run once for a window. The actions
// in them are shared between windows.
void TolvaneCommands::installOn(QMainWindow *window, QMenu *file)
{
    QMenuBar *bar = window->menuBar();
    if (!file) {
        file = bar->addMenu(ChromeText::tr("&File"));
        file->setObjectName(QStringLiteral("fileMenu"));
        file->addAction(settings_);
    } else {
        // Before the last group (Quit).
        QAction *before = nullptr;
        const QList<QAction *> items = file->actions();
        // Searches from the end for the last separator. A menu of New Ticket, separator, Quit
        // becomes New Ticket, Settings, separator, Quit.
        for (auto it = items.crbegin(); it != items.crend(); ++it) {
            if ((*it)->isSeparator()) {
                before = *it;
                break;
            }
        }
        // With no separator found `before` is null, and Qt then appends the action at the end.
        file->insertAction(before, settings_);
    }

    QMenu *view = bar->addMenu(ChromeText::tr("&View"));
    view->setObjectName(QStringLiteral("viewMenu"));
    view->addAction(sidebar_);
    view->addSeparator();
    view->addAction(bigger_);
    view->addAction(smaller_);
    view->addAction(defaultSize_);
    view->addSeparator();
    // No signal here reports a sidebar toggled by other means, so its title is read afresh each
    // time the menu opens.
    connect(view, &QMenu::aboutToShow, this, &TolvaneCommands::sync);

    QMenu *help = bar->addMenu(ChromeText::tr("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    help->addAction(tolvaneHelp_);
    help->addAction(gettingStarted_);
    help->addAction(sectionHelp_);
    help->addSeparator();
    help->addAction(welcome_);
    help->addAction(checklist_);
    help->addSeparator();
    help->addAction(whatsNew_);
    help->addAction(requestFeature_);
    help->addAction(helpCenter_);

    // The shortcuts work while the window is shown, whichever of its menus is open.
    window->addActions(all());
}

void TolvaneCommands::sync()
{
    // A living layout knows the real state and goes before the stored preference. Without either,
    // the sidebar counts as shown.
    const bool shown = SplitLayout::newest()
        ? SplitLayout::newest()->sidebarShown()
        : hooks_.standard.boolean(QLatin1String(SplitLayout::sidebarShownKey)).value_or(true);
    // The title names what the next click will do, not the present state.
    sidebar_->setText(shown ? ChromeText::tr("Hide Sidebar") : ChromeText::tr("Show Sidebar"));
    const TextSize current = TextSize::current();
    // At the largest size there is no bigger one: `bigger_` goes off and `biggest_` on, so Ctrl++
    // announces the limit. One step down, they swap back.
    bigger_->setEnabled(current.bigger().has_value());
    smaller_->setEnabled(current.smaller().has_value());
    // One of each pair holds the keys at a time: no key is ambiguous.
    biggest_->setEnabled(!bigger_->isEnabled());
    smallest_->setEnabled(!smaller_->isEnabled());
}

void TolvaneCommands::toggleSidebar()
{
    // The main window's layout when there is one, so it slides; else the preference alone.
    if (SplitLayout *layout = SplitLayout::newest()) {
        layout->toggleSidebar();
    } else {
        const QString key = QLatin1String(SplitLayout::sidebarShownKey);
        // A preference never stored reads as shown, as in `sync`, so the first toggle stores
        // false.
        hooks_.standard.setBoolean(key, !hooks_.standard.boolean(key).value_or(true));
    }
    // Changes the title to the opposite command, whichever branch ran.
    sync();
}

// The checklist's memory is kept by workspace id, so without a workspace nothing is un-hidden, but
// the inbox is opened all the same.
void TolvaneCommands::showChecklist()
{
    // Un-hiding also forgets the steps skipped in that workspace.
    if (const std::optional<Workspace> &workspace = session_.workspace())
        OnboardingMemory(hooks_.shared, workspace->id).setHidden(false);
    router_.goToInbox();
}

} // namespace tolvane
