#pragma once

// The one way the program opens a menu or asks for a file: never on the stack, never with a loop
// of its own (`exec()`). While such a loop runs, the program goes on handling replies, and a
// refresh may delete what the menu or dialog was opened from: a menu on the stack is then freed by
// its parent's destructor, and the code that started the loop wakes on a dead object.
//
// What is opened here is a child of its owner, so it closes and is deleted with it; it returns at
// once; and what it runs afterwards (a menu's actions, the file chosen) runs with the owner as
// its context, so never once the owner went.

#include <QtCore/QPoint>
#include <QtCore/QString>

#include <functional>

class QMenu;
class QWidget;

namespace tolvane {

namespace TLPopupMenu {
// A menu for `owner`: on the heap, its child, deleted once it closes. Its actions are added with
// `owner` as their context: `menu->addAction(title, owner, run)`.
QMenu *make(QWidget *owner);
// Shows `menu` at `at` (global) without waiting for it.
void popUp(QMenu *menu, const QPoint &at);
// Shows `menu` under `anchor`, its left edges aligned, without waiting for it.
void popUpUnder(QMenu *menu, const QWidget *anchor);
} // namespace TLPopupMenu

// The menu of a text that copies by a rule of its own (a value past the bound, a long block of an
// article): "Copy", offered while `canCopy`, and "Select All", with their keys, at `at` (global).
// The functions run with `owner` as their context.
void tlPopUpCopyMenu(QWidget *owner, const QPoint &at, bool canCopy, std::function<void()> copy,
    std::function<void()> selectAll);

// What a file dialog asks.
struct TLFileQuestion {
    QString title;
    QString folder;    // where it opens; the suggested name goes in it when saving
    QString filter;    // "Images (*.png *.jpg)"
    QString suggested; // a name to save under; empty when opening a file
    bool save = false;
};

// Asks for a file over `owner`'s window: window-modal, `owner`'s child (it closes and is deleted
// with it), deleted once answered. `chosen` runs with the path the person chose, and only then:
// never on a cancel, never once `owner` went. Returns at once.
void tlAskForFile(
    QWidget *owner, const TLFileQuestion &question, std::function<void(const QString &)> chosen);

} // namespace tolvane
