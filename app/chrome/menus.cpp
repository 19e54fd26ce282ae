#include "app/chrome/menus.h"

#include "app/design/texts.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace tolvane {

namespace {

const char menusProperty[] = "tolvaneGoMenu";

QAction *menusAction(
    QMainWindow *window, QMenu *menu, const QString &title, const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(title);
    action->setShortcut(shortcut);
    // From any window of the application, not only the main one.
    action->setShortcutContext(Qt::ApplicationShortcut);
    window->addAction(action);
    return action;
}

} // namespace

bool goMenuInstalled()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && app->property(menusProperty).toBool();
}

InstalledMenus installMenus(QMainWindow *window, AppRouter *router)
{
    InstalledMenus menus;
    QMenuBar *bar = window->menuBar();

    menus.file = bar->addMenu(appText("Menus", QT_TRANSLATE_NOOP("Menus", "&File")));
    menus.file->setObjectName(QStringLiteral("fileMenu"));
    menus.newTicket = menusAction(window, menus.file,
        appText("Menus", QT_TRANSLATE_NOOP("Menus", "&New Ticket")),
        QKeySequence(Qt::CTRL | Qt::Key_N));
    menus.newTicket->setObjectName(QStringLiteral("newTicketAction"));
    QObject::connect(
        menus.newTicket, &QAction::triggered, router, [router] { router->setShowNewTicket(true); });
    menus.file->addSeparator();
    menus.quit = menusAction(window, menus.file,
        appText("Menus", QT_TRANSLATE_NOOP("Menus", "&Quit")), QKeySequence(Qt::CTRL | Qt::Key_Q));
    menus.quit->setObjectName(QStringLiteral("quitAction"));
    menus.quit->setMenuRole(QAction::QuitRole);
    QObject::connect(menus.quit, &QAction::triggered, qApp, &QCoreApplication::quit);

    menus.go = bar->addMenu(appText("Menus", QT_TRANSLATE_NOOP("Menus", "&Go")));
    menus.go->setObjectName(QStringLiteral("goMenu"));
    // Each item's title with its mnemonic, one letter of its own within the menu.
    struct Item {
        Section section;
        const char *title;
        QKeySequence shortcut;
        bool dividerAfter;
    };
    const Item items[] = {
        {Section::inbox, QT_TRANSLATE_NOOP("Menus", "&Inbox"), QKeySequence(Qt::CTRL | Qt::Key_1),
            false},
        {Section::approvals, QT_TRANSLATE_NOOP("Menus", "&Approvals"),
            QKeySequence(Qt::CTRL | Qt::Key_2), false},
        {Section::knowledge, QT_TRANSLATE_NOOP("Menus", "&Knowledge"),
            QKeySequence(Qt::CTRL | Qt::Key_3), false},
        {Section::reports, QT_TRANSLATE_NOOP("Menus", "&Reports"),
            QKeySequence(Qt::CTRL | Qt::Key_4), false},
        {Section::crew, QT_TRANSLATE_NOOP("Menus", "&Crew"), QKeySequence(Qt::CTRL | Qt::Key_5),
            false},
        {Section::replay, QT_TRANSLATE_NOOP("Menus", "R&eplay"), QKeySequence(Qt::CTRL | Qt::Key_6),
            false},
        {Section::vault, QT_TRANSLATE_NOOP("Menus", "&Vault"), QKeySequence(Qt::CTRL | Qt::Key_7),
            true},
        {Section::roadmap, QT_TRANSLATE_NOOP("Menus", "Road&map"),
            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_1), false},
        {Section::changelog, QT_TRANSLATE_NOOP("Menus", "C&hangelog"),
            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_2), false},
        {Section::surveys, QT_TRANSLATE_NOOP("Menus", "&Surveys"),
            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_3), false},
        {Section::signalsView, QT_TRANSLATE_NOOP("Menus", "Si&gnals"),
            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_4), true},
        {Section::settings, QT_TRANSLATE_NOOP("Menus", "Se&ttings"),
            QKeySequence(Qt::CTRL | Qt::Key_8), false},
    };
    for (const Item &item : items) {
        QAction *action
            = menusAction(window, menus.go, appText("Menus", item.title), item.shortcut);
        action->setObjectName(QStringLiteral("go-") + rawValue(item.section));
        const Section section = item.section;
        QObject::connect(action, &QAction::triggered, router, [router, section] {
            // The approvals item does what a link to the approvals without a workspace does.
            if (section == Section::approvals)
                router->open(Route::approvals());
            else
                router->setSection(section);
        });
        menus.sections.insert(section, action);
        if (item.dividerAfter)
            menus.go->addSeparator();
    }
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(menusProperty, true);
    return menus;
}

} // namespace tolvane
