#pragma once

// The menu a person opens with the mouse's other button, and choosing from it as they would.

#include <QtGui/QAction>
#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

namespace tolvane::test {

// Sends the mouse's context-menu request to the middle of `widget`; the menu it opened, if any.
inline QMenu *openContextMenuOf(QWidget *widget)
{
    const QPoint at = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// The entry of `menu` a person reads as `title` (without its mnemonic and its key).
inline QAction *menuEntry(QMenu *menu, const QString &title)
{
    if (!menu)
        return nullptr;
    for (QAction *action : menu->actions()) {
        QString shown = action->text().section(u'\t', 0, 0);
        shown.remove(u'&');
        if (shown == title)
            return action;
    }
    return nullptr;
}

// Opens `widget`'s context menu and chooses `title` in it, closing the menu as a click does;
// whether the entry was there and could be chosen.
inline bool chooseFromContextMenu(QWidget *widget, const QString &title)
{
    QMenu *menu = openContextMenuOf(widget);
    QAction *action = menuEntry(menu, title);
    const bool chosen = action && action->isEnabled();
    if (chosen)
        action->trigger();
    if (menu)
        menu->close();
    return chosen;
}

} // namespace tolvane::test
