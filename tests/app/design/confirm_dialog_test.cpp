/*
 * Checks the confirmation dialog: how the role styles its buttons, how its texts are shown,
 * wrapped and read out, and which input confirms. The fixture first shows and activates a parent
 * window, and most tests then build a dialog over it on the stack. The test of keys and clicks
 * goes through the static ask instead, whose dialog is expected to delete itself once answered, so
 * it is followed through a guarded pointer. The last test saves pictures of the dialog.
 */
#include "app/design/confirm_dialog.h"

#include "tests/support/accessibility_check.h"
#include "tests/support/design_fixture.h"
#include "tests/support/drawn_text.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace tolvane::test {
namespace confirm_dialog_test {

using Role = TLConfirmDialog::Role;

// The texts go by position: question, detail, label of the confirming button, label of the
// cancelling one.
TLConfirmDialog::Texts signOutTexts()
{
    return {QStringLiteral("Sign out of Tolvane?"),
        QStringLiteral("You will need an emailed code to sign back in."),
        QStringLiteral("Sign out"), QStringLiteral("Cancel")};
}

class ConfirmDialog : public DesignTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, so the text size is stored on top of whatever it prepares.
        DesignTest::SetUp();
        storeTextSize(QStringLiteral("standard"));
        parent_.resize(600, 400);
        parent_.show();
        QApplication::setActiveWindow(&parent_);
        // A window that never becomes active fails here, and a fatal failure in SetUp keeps the
        // test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&parent_));
    }

    // Belongs to the fixture, so it outlives the dialogs the tests create on the stack; each of
    // those detaches itself from the parent when it is destroyed.
    QWidget parent_;
};

TEST_F(ConfirmDialog, TheChoicesRoleDecidesItsLookAndCancelIsTheDefault)
{
    for (const auto &[role, kind] : {std::pair{Role::destructive, TLButtonStyle::Kind::reject},
             std::pair{Role::standard, TLButtonStyle::Kind::primary}}) {
        TLConfirmDialog dialog(signOutTexts(), role, &parent_);
        EXPECT_EQ(dialog.role(), role);
        EXPECT_EQ(dialog.confirmButton()->buttonStyle().kind, kind);
        EXPECT_EQ(dialog.cancelButton()->buttonStyle().kind, TLButtonStyle::Kind::secondary);
        EXPECT_TRUE(dialog.cancelButton()->isDefault());
        EXPECT_FALSE(dialog.confirmButton()->isDefault());
        // An autoDefault button would take Return as soon as it had the focus, even with Cancel as
        // the dialog's default, so both properties must be off.
        EXPECT_FALSE(dialog.confirmButton()->autoDefault());
    }
}

TEST_F(ConfirmDialog, TextsShowAsGiven)
{
    TLConfirmDialog dialog({QStringLiteral("Discard <b>3</b> drafts?"), QString(),
                               QStringLiteral("Discard"), QStringLiteral("Cancel")},
        Role::destructive, &parent_);
    EXPECT_EQ(dialog.question(), "Discard <b>3</b> drafts?");
    EXPECT_EQ(dialog.accessibleName(), "Discard <b>3</b> drafts?");
    // The title bar names the choice, never a question long enough to be cut there.
    EXPECT_EQ(dialog.windowTitle(), "Discard");
    // The labels are found by object name, so renaming them in the dialog means changing these
    // tests too.
    const auto *question = dialog.findChild<QLabel *>("confirmQuestion");
    ASSERT_NE(question, nullptr);
    // QLabel's default format would detect the tags and draw a bold 3. The checks on the stored
    // strings could not notice that, so the format is checked as well.
    EXPECT_EQ(question->textFormat(), Qt::PlainText);
    // Without a detail, its line takes no room.
    EXPECT_TRUE(dialog.findChild<QLabel *>("confirmDetail")->isHidden());
}

// A question naming a record by an unbroken run (a wallet address) breaks inside the run: every
// character of it is drawn, and none past the dialog's edge, at every text size.
TEST_F(ConfirmDialog, AnUnbrokenQuestionWrapsInsideTheDialog)
{
    const QString address = QStringLiteral("0x9f3c4e1b7a2d8c6f0e5b3a9d1c7e4f2a8b6d0c3e");
    const QString asked = QStringLiteral("Disconnect \u201C%1\u201D?").arg(address);
    for (const char *size : {"standard", "large", "extraLarge", "huge"}) {
        SCOPED_TRACE(size);
        storeTextSize(QString::fromLatin1(size));
        TLConfirmDialog dialog({asked, QStringLiteral("It stops receiving payouts."),
                                   QStringLiteral("Disconnect"), QStringLiteral("Cancel")},
            Role::destructive, &parent_);
        dialog.show();
        // The label's width is settled only once the dialog is laid out and shown, so measuring
        // has to wait for this.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto *question = dialog.findChild<QLabel *>(QStringLiteral("confirmQuestion"));
        ASSERT_NE(question, nullptr);
        const DrawnReach reach = drawnReach(*question);
        // The question has 56 characters with one space, so 55 must be drawn; one lost at a line
        // break would fail here.
        EXPECT_EQ(reach.characters, QString(asked).remove(u' '));
        EXPECT_LE(reach.farthest, question->width() + 0.5);
        // The check before this keeps the text inside the label, and this one keeps the label's
        // right edge inside the dialog; it takes both to show that nothing passes the dialog's
        // edge.
        EXPECT_LE(question->mapTo(&dialog, QPoint(question->width(), 0)).x(), dialog.width());
    }
}

// A reader opening the dialog says its question, then the detail shown under it, once.
TEST_F(ConfirmDialog, ItsQuestionAndDetailAreReadOnce)
{
    TLConfirmDialog dialog(signOutTexts(), Role::destructive, &parent_);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.accessibleName(), "Sign out of Tolvane?");
    // Comparing with an empty list, rather than testing for emptiness, puts the findings
    // themselves in the failure message.
    EXPECT_EQ(accessibilityFindings(&dialog), QStringList());
}

// Return and Escape cancel; only the choice's own button confirms, once, and the dialog goes.
TEST_F(ConfirmDialog, OnlyTheChoiceConfirms)
{
    struct Case {
        const char *how;
        bool confirms;
    } cases[] = {{"return", false}, {"escape", false}, {"cancel", false}, {"choice", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        // ask returns without waiting for an answer. The QPointer turns null when the dialog is
        // deleted, where a plain pointer would dangle.
        QPointer<TLConfirmDialog> dialog
            = TLConfirmDialog::ask(&parent_, signOutTexts(), Role::destructive);
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        // The spy must be connected before the input is sent, or the signal would be missed.
        QSignalSpy confirmed(dialog.data(), &TLConfirmDialog::confirmed);
        // A std::string makes the comparisons below compare text; on const char pointers they
        // would compare addresses.
        const std::string how = c.how;
        if (how == "return")
            QTest::keyClick(dialog->cancelButton(), Qt::Key_Return);
        else if (how == "escape")
            QTest::keyClick(dialog->cancelButton(), Qt::Key_Escape);
        else if (how == "cancel")
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        else
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        // Exactly one signal, so a choice that confirmed twice would fail too.
        EXPECT_EQ(confirmed.count(), c.confirms ? 1 : 0);
        EXPECT_TRUE(test::waitUntil([&] { return dialog.isNull(); }, 2000)) << "still open";
    }
}

TEST_F(ConfirmDialog, SavesAConfirmationInBothSchemes)
{
    TLConfirmDialog dialog(signOutTexts(), Role::destructive, &parent_);
    // The dialog is never shown here, so it is fitted to its contents before the picture is taken.
    dialog.adjustSize();
    EXPECT_EQ(saveScreenshots(dialog, QStringLiteral("design-confirmation")).size(), 2);
}

} // namespace confirm_dialog_test
} // namespace tolvane::test
