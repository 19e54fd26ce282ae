#include "app/settings/settings_kit.h"

#include "app/design/button.h"
#include "app/design/field_well.h"
#include "app/design/label.h"
#include "app/design/scroll.h"
#include "app/design/text_size.h"
#include "client/transport/api_error.h"
#include "core/async/work.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/keyboard_clock.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

namespace tolvane {
namespace settings_kit_test {

using test::waitUntil;

// A save that waits until told to end, then succeeds or fails.
struct Gate {
    bool open = false;
    bool fail = false;
};

QCoro::Task<> gatedSave(Gate *gate)
{
    while (!gate->open) {
        QTimer timer;
        timer.start(5);
        co_await timer;
    }
    if (gate->fail)
        throw APIError::invalid(QStringLiteral("That colour is not allowed"));
}

class SettingsKitTest : public ::testing::Test {
protected:
    test::TempHome home;
};

TEST_F(SettingsKitTest, SaveBarFollowsItsStateAndDirtyFlag)
{
    QWidget window;
    auto *state = new WriteState(&window);
    Gate gate;
    int saves = 0;
    auto *bar = new SettingsSaveBar(
        state, "Save changes",
        [&] {
            ++saves;
            async::detach(state)(state->run([&gate] { return gatedSave(&gate); }), "save");
        },
        &window);
    window.resize(520, 60);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Freshly loaded: a disabled button, no status; Ctrl+S does nothing.
    EXPECT_FALSE(bar->button()->isEnabled());
    EXPECT_EQ(bar->button()->text(), "Save changes");
    EXPECT_EQ(bar->statusText(), "");
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 0);

    bar->setDirty(true);
    EXPECT_TRUE(bar->button()->isEnabled());
    EXPECT_EQ(bar->statusText(), "Unsaved changes");

    // Ctrl+S presses it; while the save runs the button reads "Saving…" and is disabled, even
    // once the page is clean.
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 1);
    ASSERT_TRUE(waitUntil([&] { return state->isBusy(); }));
    EXPECT_EQ(bar->button()->text(), QString::fromUtf8("Saving…"));
    EXPECT_FALSE(bar->button()->isEnabled());
    bar->setDirty(false);
    EXPECT_FALSE(bar->button()->isEnabled());
    test::saveScreenshots(window, "settings-savebar-saving");
    test::AccessibleEventLog events;
    gate.open = true;
    ASSERT_TRUE(waitUntil([&] { return !state->isBusy(); }));
    EXPECT_EQ(bar->statusText(), "Saved");
    EXPECT_EQ(bar->button()->text(), "Save changes");
    // A screen reader hears it as it appears.
    EXPECT_EQ(events.spoken(), QStringList{"Saved"});
    // Edited again after saving: "Unsaved changes", not "Saved".
    bar->setDirty(true);
    EXPECT_EQ(bar->statusText(), "Unsaved changes");

    // A failure shows its message ahead of the unsaved edits, and the button stays enabled.
    gate = {false, true};
    bar->button()->click();
    gate.open = true;
    ASSERT_TRUE(waitUntil([&] { return !state->isBusy(); }));
    EXPECT_EQ(bar->statusText(), "That colour is not allowed");
    EXPECT_TRUE(bar->button()->isEnabled());
    test::saveScreenshots(window, "settings-savebar-failed");
}

// Ctrl+S held four seconds on a page whose save fails, Save offered again at once beside its
// words, straight from the keyboard and through a screen reader's late copies: one save.
TEST_F(SettingsKitTest, CtrlSHeldDownSavesOnce)
{
    using Through = test::KeyboardClock::Through;
    for (const Through through : {Through::keyboard, Through::reader}) {
        SCOPED_TRACE(through == Through::reader ? "a reader listening" : "the keyboard");
        test::KeyboardClock clock;
        QWidget window;
        auto *state = new WriteState(&window);
        Gate gate{true, true};
        int saves = 0;
        auto *field = new QLineEdit;
        auto *bar = new SettingsSaveBar(
            state, "Save changes",
            [&] {
                ++saves;
                async::detach(state)(state->run([&gate] { return gatedSave(&gate); }), "save");
            },
            &window);
        auto *column = new QVBoxLayout(&window);
        column->addWidget(field);
        column->addWidget(bar);
        window.show();
        bar->setDirty(true);
        field->setFocus();
        clock.look();
        clock.hold(
            field, Qt::Key_S, Qt::ControlModifier, 4000,
            [&] { ASSERT_TRUE(waitUntil([&] { return !state->isBusy(); })); }, through);
        EXPECT_EQ(saves, 1);
        EXPECT_TRUE(bar->button()->isEnabled());
        EXPECT_EQ(bar->statusText(), "That colour is not allowed");
    }
}

TEST_F(SettingsKitTest, FramesPlaceTheColumnAtTheLeadingEdge)
{
    auto *screen = new SettingsScreen("Team", QString("Everyone who can answer tickets."));
    auto *card = new SettingsCard(QString("Name and colour"), QString("A footer that wraps."));
    card->add(new SettingsField("Workspace name", "Seven"));
    card->add(new SettingsDivider);
    card->add(new SettingsValue("Email", "ann@example.com"));
    screen->add(card);
    screen->resize(1100, 600);
    screen->show();
    QApplication::processEvents();
    EXPECT_EQ(screen->titleLabel()->text(), "Team");
    // The caption is shown in capitals and read as written.
    EXPECT_EQ(card->caption()->text(), "NAME AND COLOUR");
    EXPECT_EQ(card->caption()->accessibleName(), "Name and colour");
    // On a wide pane the column stays 720 wide at the left margin; narrower, it takes the width.
    EXPECT_EQ(screen->column()->width(), 720);
    EXPECT_EQ(screen->column()->mapTo(screen, QPoint(0, 0)), QPoint(32, 28));
    screen->resize(600, 600);
    QApplication::processEvents();
    EXPECT_LE(screen->column()->width(), 600 - 64);
    test::saveScreenshots(*screen, "settings-kit-screen");
    delete screen;

    // A form shows the handed-down title only when asked to, and no heading without one.
    SettingsForm shown(QString("API keys"), true);
    ASSERT_NE(shown.titleLabel(), nullptr);
    EXPECT_EQ(shown.titleLabel()->text(), "API keys");
    SettingsForm hidden(QString("API keys"), false);
    EXPECT_EQ(hidden.titleLabel(), nullptr);
    SettingsForm untitled(std::nullopt, true);
    EXPECT_EQ(untitled.titleLabel(), nullptr);
}

TEST_F(SettingsKitTest, RowsReportOnlyTheUsersEdits)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *field = new SettingsField("Brand colour", "#6366F1", QString("A hex colour."), true);
    auto *editor = new SettingsEditor("Signature", 110, std::nullopt, QString("Plain text."));
    auto *fixed = new SettingsEditor("Brief", 80, 80);
    auto *toggle = new SettingsToggle("Publish", QString("Answers appear publicly."));
    column->addWidget(field);
    column->addWidget(editor);
    column->addWidget(fixed);
    column->addWidget(toggle);
    window.resize(500, 600);
    window.show();

    QStringList edits;
    QObject::connect(field, &SettingsField::edited, [&](const QString &t) { edits.append(t); });
    QObject::connect(editor, &SettingsEditor::edited, [&](const QString &t) { edits.append(t); });
    QList<bool> flips;
    QObject::connect(toggle, &SettingsToggle::toggled, [&](bool on) { flips.append(on); });

    // Filling from the page is not an edit.
    field->setText("#000000");
    editor->setText("Ann");
    toggle->setOn(true);
    EXPECT_TRUE(edits.isEmpty());
    EXPECT_TRUE(flips.isEmpty());

    // The field is exactly 36 high; typing is reported as typed.
    EXPECT_EQ(field->well()->height(), 36);
    EXPECT_EQ(field->lineEdit()->accessibleName(), "Brand colour");
    QTest::keyClicks(field->lineEdit(), " x");
    EXPECT_EQ(edits.last(), "#000000 x");
    QTest::mouseClick(toggle->control(), Qt::LeftButton);
    EXPECT_EQ(flips, (QList<bool>{false}));
    toggle->setDisabled(true);
    QTest::mouseClick(toggle->control(), Qt::LeftButton);
    EXPECT_EQ(flips.size(), 1);

    // The editor is at least its least height and grows with its text; one whose greatest
    // height equals its least keeps that height and scrolls.
    EXPECT_GE(editor->well()->height(), 110);
    const int before = editor->well()->sizeHint().height();
    editor->setText(QString("line\n").repeated(30));
    QApplication::processEvents();
    EXPECT_GT(editor->well()->sizeHint().height(), before);
    EXPECT_GT(editor->well()->height(), 110);
    fixed->setText(QString("line\n").repeated(30));
    QApplication::processEvents();
    EXPECT_EQ(fixed->well()->height(), 80);
    // Without a greatest height it stops growing at twenty lines and scrolls to the rest: a text
    // of thousands of lines is not laid out whole at every width.
    const int twenty = editor->well()->sizeHint().height();
    const QString thousand = QString("line\n").repeated(1'000);
    editor->setText(thousand);
    QApplication::processEvents();
    EXPECT_EQ(editor->well()->sizeHint().height(), twenty);
    EXPECT_EQ(editor->text(), thousand);
    EXPECT_GT(editor->editor()->verticalScrollBar()->maximum(), 0);
}

} // namespace settings_kit_test
} // namespace tolvane
