/*
 * Opens menus and the file dialog without blocking: each is a heap child of its owner that deletes
 * itself on closing. A caller makes a menu, adds its actions, then pops it up at a point or under
 * a widget, as the copy menu here does. Answers arrive later, through connections bound to the
 * owner.
 */
#include "app/design/popup_menu.h"

#include "app/design/texts.h"

#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMenu>

namespace tolvane {

QMenu *TLPopupMenu::make(QWidget *owner)
{
    auto *menu = new QMenu(owner);
    // The pointer dangles once the menu closes, so hold it in a QPointer if it is kept.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

void TLPopupMenu::popUp(QMenu *menu, const QPoint &at)
{
    menu->popup(at);
}

void TLPopupMenu::popUpUnder(QMenu *menu, const QWidget *anchor)
{
    // For an anchor 30 pixels high this is local (0, 30), the first row below it.
    popUp(menu, anchor->mapToGlobal(QPoint(0, anchor->height())));
}

void tlPopUpCopyMenu(QWidget *owner, const QPoint &at, bool canCopy, std::function<void()> copy,
    std::function<void()> selectAll)
{
    QMenu *menu = TLPopupMenu::make(owner);
    QAction *copying = menu->addAction(DesignText::tr("Copy"), owner, std::move(copy));
    // Read once, as the menu opens: a later change does not reach an open menu.
    copying->setEnabled(canCopy);
    copying->setShortcut(QKeySequence::Copy);
    QAction *all = menu->addAction(DesignText::tr("Select All"), owner, std::move(selectAll));
    all->setShortcut(QKeySequence::SelectAll);
    TLPopupMenu::popUp(menu, at);
}

void tlAskForFile(
    QWidget *owner, const TLFileQuestion &question, std::function<void(const QString &)> chosen)
{
    auto *dialog = new QFileDialog(owner, question.title, question.folder, question.filter);
    dialog->setObjectName(QStringLiteral("fileQuestion"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    if (question.save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // The suggestion also gives the default suffix, what follows its last dot: "a.tar.gz"
        // gives "gz".
        dialog->selectFile(question.suggested);
        // A name typed without its extension still gets the format's.
        dialog->setDefaultSuffix(QFileInfo(question.suggested).suffix());
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    // On a later turn, once the dialog has closed: what runs may retire the owner, and the dialog
    // with it, which must not be on the stack then.
    QObject::connect(
        dialog, &QFileDialog::fileSelected, owner,
        [chosen = std::move(chosen)](const QString &path) {
            // The queued call holds this lambda, so it outlives the dialog.
            if (!path.isEmpty())
                chosen(path);
        },
        Qt::QueuedConnection);
    dialog->open();
}

} // namespace tolvane
