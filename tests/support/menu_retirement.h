#pragma once

// Retiring what a menu stands on while the menu is open: a page rebuilt by a refresh, a sheet
// closed, a conversation read again. The menu (a copy menu, a row's menu, a combo box's list, a
// context menu, a file dialog) must close and go with its owner, whatever opened it: one run
// with a loop of its own would still be running when the owner goes, and one on the stack would
// be freed by the owner's destructor (the sanitizers' build catches that as a bad free).

#include "tests/support/wait.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace tolvane::test {

// What stands open over the program: the popup (a menu, a list), else a modal window.
inline QWidget *openOverTheProgram()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup;
    return QApplication::activeModalWidget();
}

// Opens something of `owner`'s with `open`; as soon as it shows (inside its own loop, if it runs
// one, or later, if it opens after a wait), `retire` starts what retires the owner (it may take a
// reply to do it). Succeeds once the owner went and took what was open with it, with nothing open
// left over the program.
inline ::testing::AssertionResult goesWithItsOwner(
    QPointer<QWidget> owner, const std::function<void()> &open, const std::function<void()> &retire)
{
    if (!owner)
        return ::testing::AssertionFailure() << "no owner to retire";
    // A sheet the owner stands in is open already: what counts is what opens over it.
    const QPointer<QWidget> before = openOverTheProgram();
    QPointer<QWidget> opened;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget *shown = openOverTheProgram(); shown && shown != before) {
            watch.stop();
            opened = shown;
            retire();
        }
    });
    watch.start();
    open();
    if (!waitUntil([&] { return !watch.isActive(); }))
        return ::testing::AssertionFailure() << "nothing opened";
    if (!waitUntil([&] { return !owner; }))
        return ::testing::AssertionFailure() << "the owner was never retired";
    runQueued();
    if (opened)
        return ::testing::AssertionFailure()
            << opened->metaObject()->className() << " outlived its owner";
    if (QWidget *left = openOverTheProgram())
        return ::testing::AssertionFailure()
            << left->metaObject()->className() << " is still open over the program";
    return ::testing::AssertionSuccess();
}

} // namespace tolvane::test
