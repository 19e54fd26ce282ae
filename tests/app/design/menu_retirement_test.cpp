/*
 * Opens menus, pop-up lists and dialogs over a page or a sheet, deletes that page or sheet while
 * they are open, and checks that they go with it and that none of their actions run. Each table
 * row pairs a `build` step, which puts a widget into the owner, with an `open` step, which acts on
 * what `build` returned. The loop makes a fresh page, and a sheet if asked, then hands target,
 * opening and deletion to goesWithItsOwner(). A counter shared by the rows shows whether an action
 * ran after all.
 */
#include "app/design/confirm_dialog.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/popup_menu.h"
#include "app/design/sheet.h"
#include "tests/support/design_fixture.h"
#include "tests/support/menu_retirement.h"
#include "tests/support/wait.h"

#include <QtCore/QDir>
#include <QtGui/QContextMenuEvent>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace tolvane::test {
namespace menu_retirement_test {

// The menu a person opens with the mouse's other button over `widget`.
void openContextMenu(QWidget *widget)
{
    // The event carries the point twice, in the widget's coordinates and in the screen's, and the
    // two must name the same spot.
    const QPoint at = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    // sendEvent() delivers synchronously and does not take ownership, so an event on the stack is
    // fine.
    QApplication::sendEvent(widget, &event);
}

// An e-mail of `lines` lines: past a label's bound at 45.
QString longText(int lines)
{
    QStringList out;
    for (int i = 1; i <= lines; ++i)
        out.append(QStringLiteral("Line %1 of what the customer wrote.").arg(i));
    return out.join(u'\n');
}

class MenuRetirement : public DesignTest {
protected:
    void SetUp() override
    {
        DesignTest::SetUp();
        // Installed before the window is shown, so the cases run with the kit's keyboard handling
        // in place.
        TLKeyboard::install();
        window_.resize(640, 480);
        window_.show();
        QApplication::setActiveWindow(&window_);
        // The case opened by Return needs keyboard focus, which a widget only has in an active
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }

    QWidget window_;
};

// Each kind of menu the kit and Qt open, over a page of the window or a sheet over it, and the
// page or sheet retired while it is open: the menu closes and goes with it, and nothing it would
// run afterwards runs.
TEST_F(MenuRetirement, WhatIsOpenGoesWithThePageOrSheetItStandsOn)
{
    // Never reset between cases: it must still be 0 after each one, so the first action that runs
    // fails its own case and those after it.
    int ran = 0;
    struct Case {
        const char *name;
        bool overSheet; // the owner is a sheet over the page, else the page
        // Builds what opens inside `owner`; returns what `open` acts on.
        std::function<QWidget *(QWidget *owner)> build;
        // Called only after `build`, with its result. The casts in the rows below rely on that
        // pairing.
        std::function<void(QWidget *target)> open;
    };
    const Case cases[] = {
        {"a label's copy menu past its bound", false,
            [](QWidget *owner) {
                // 45 lines take the label past its bound; the next case covers a short label that
                // is read whole instead.
                auto *label
                    = new TLLabel(longText(45), TLFont::of(TLText::body), TL::textPrimary, owner);
                label->setWordWrap(true);
                label->setTextInteractionFlags(Qt::TextSelectableByMouse);
                owner->layout()->addWidget(label);
                return label;
            },
            &openContextMenu},
        {"the menu of a label read whole", false,
            [](QWidget *owner) {
                auto *label = new TLLabel(QStringLiteral("Your order number is 4821"),
                    TLFont::of(TLText::body), TL::textPrimary, owner);
                label->setWordWrap(true);
                label->setReadsWhole(true);
                label->setTextInteractionFlags(Qt::TextSelectableByMouse);
                owner->layout()->addWidget(label);
                return label;
            },
            &openContextMenu},
        {"a line field's menu in a sheet", true,
            [](QWidget *owner) {
                auto *line = new QLineEdit(QStringLiteral("typed"), owner);
                owner->layout()->addWidget(line);
                return line;
            },
            &openContextMenu},
        {"a combo box's list in a sheet", true,
            [](QWidget *owner) {
                auto *combo = new QComboBox(owner);
                combo->addItems({QStringLiteral("Text"), QStringLiteral("Rating")});
                owner->layout()->addWidget(combo);
                return combo;
            },
            [](QWidget *target) { static_cast<QComboBox *>(target)->showPopup(); }},
        {"a tool button's menu", false,
            [&ran](QWidget *owner) {
                auto *button = new QToolButton(owner);
                button->setText(QStringLiteral("Role"));
                button->setPopupMode(QToolButton::InstantPopup);
                // A child of the button, so deleting the page deletes the menu through the button.
                auto *menu = new QMenu(button);
                // `owner` is the context object: once it is destroyed, the connection is gone and
                // the action can no longer reach `ran`.
                menu->addAction(QStringLiteral("Admin"), owner, [&ran] { ++ran; });
                button->setMenu(menu);
                owner->layout()->addWidget(button);
                return button;
            },
            [](QWidget *target) { static_cast<QToolButton *>(target)->showMenu(); }},
        {"a tool button's menu opened by Return", false,
            [](QWidget *owner) {
                auto *button = new QToolButton(owner);
                button->setText(QStringLiteral("Priority"));
                button->setPopupMode(QToolButton::InstantPopup);
                button->setMenu(new QMenu(button));
                button->menu()->addAction(QStringLiteral("High"));
                owner->layout()->addWidget(button);
                return button;
            },
            [](QWidget *target) {
                // A child added to a page that is already visible is not shown at once, and a
                // hidden widget cannot take the focus that the key press needs.
                target->show();
                QApplication::setActiveWindow(target->window());
                target->setFocus(Qt::TabFocusReason);
                // The press alone: the button is gone by its release.
                QTest::keyPress(target, Qt::Key_Return);
            }},
        {"the kit's menu", false, [](QWidget *owner) { return owner; },
            [&ran](QWidget *target) {
                QMenu *menu = TLPopupMenu::make(target);
                menu->addAction(QStringLiteral("Retract reply"), target, [&ran] { ++ran; });
                TLPopupMenu::popUp(menu, target->mapToGlobal(QPoint()));
            }},
        {"a file question", false, [](QWidget *owner) { return owner; },
            [&ran](QWidget *target) {
                // The callback would count an answer; deleting the page must end the question
                // without one.
                tlAskForFile(target,
                    {QStringLiteral("Save report"), QDir::tempPath(),
                        QStringLiteral("Markdown (*.md)"), QStringLiteral("report.md"), true},
                    [&ran](const QString &) { ++ran; });
            }},
        {"a confirmation over a sheet", true, [](QWidget *owner) { return owner; },
            [&ran](QWidget *target) {
                // `target` is the sheet's body here, so the dialog stands over the sheet and has
                // to go when the sheet is deleted.
                auto *dialog = TLConfirmDialog::ask(target,
                    {QStringLiteral("Delete idea?"), QString(), QStringLiteral("Delete"),
                        QStringLiteral("Cancel")},
                    TLConfirmDialog::Role::destructive);
                QObject::connect(dialog, &TLConfirmDialog::confirmed, target, [&ran] { ++ran; });
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *page = new QWidget(&window_);
        // The `build` steps add their widget through owner->layout(), which would be null without
        // this; the sheet's body gets a layout for the same reason.
        page->setLayout(new QVBoxLayout);
        page->resize(window_.size());
        // Needed because window_ is already visible: children created later stay hidden until
        // shown.
        page->show();
        QWidget *owner = page;
        if (c.overSheet) {
            auto *sheet = new TLSheet(QStringLiteral("New survey"), page);
            auto *body = new QWidget;
            body->setLayout(new QVBoxLayout);
            sheet->setBody(body);
            sheet->present();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
            owner = body;
        }
        QWidget *target = c.build(owner);
        // The body's window is the sheet. It is looked up now because the owner is gone once the
        // case has run.
        QWidget *retired = c.overSheet ? owner->window() : page;
        // Deleted outright, not with deleteLater(), so whatever is open loses its owner in the
        // middle of its work.
        EXPECT_TRUE(goesWithItsOwner(
            target, [&] { c.open(target); }, [&] { delete retired; }));
        EXPECT_EQ(ran, 0);
        // Deleting the sheet leaves its page alive. Without a sheet, the page was what got
        // deleted, and a second delete would be an error.
        if (c.overSheet)
            delete page;
    }
}

} // namespace menu_retirement_test
} // namespace tolvane::test
