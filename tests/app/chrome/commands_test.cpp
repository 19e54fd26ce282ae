/*
 * Checks the menu commands and their keys on two windows, a main one and a help one, that share a
 * single set of commands. Help pages and web addresses go through hooks that record them, so
 * nothing opens outside the test. A test puts one window in front, presses keys or triggers
 * actions, then reads the router, the stored preferences or the recorded calls. The later tests
 * put a real layout or a sheet in the window, to show that a key acts once, works through a sheet,
 * and asks before typed words are lost.
 */
#include "app/chrome/menus.h"

#include "app/chrome/split_layout.h"
#include "app/design/confirm_dialog.h"
#include "app/design/sheet.h"
#include "app/design/text_size.h"
#include "app/design/text_size_root.h"
#include "core/services/checklist.h"
#include "core/stores/help_store.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/chrome_fixture.h"
#include "tests/support/wait.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>

namespace tolvane {
namespace commands_test {

// The commands on two windows like the program's main and help windows.
class CommandsTest : public test::ChromeFixture {
protected:
    void SetUp() override
    {
        ChromeFixture::SetUp();
        // Without a stored size the text counts as large, which is where the size steps in these
        // tests begin.
        storeTextSize(std::nullopt);
        CommandHooks hooks;
        // Passes the page on to the router and also records it, with "(none)" for a request that
        // names no page, so repeated requests can be counted.
        hooks.openHelp = [this](std::optional<QString> slug) {
            router.setHelpSlug(slug);
            helpRequests.append(slug.value_or(QStringLiteral("(none)")));
        };
        hooks.openURL = [this](const QUrl &url) { opened.append(url); };
        hooks.shared = defaults;
        hooks.standard = TextSize::defaults();
        commands = std::make_unique<TolvaneCommands>(router, *session, hooks, nullptr);
        main.setCentralWidget(new QWidget);
        help.setCentralWidget(new QWidget);
        // The main window hands over a File menu it already has. The help window hands over none,
        // and still has to end up with the same three menus.
        commands->installOn(&main, main.menuBar()->addMenu(QStringLiteral("File")));
        commands->installOn(&help);
    }
    void TearDown() override
    {
        // The commands were built on the fixture's router and session, so they go before the base
        // is torn down.
        commands.reset();
        storeTextSize(std::nullopt);
        ChromeFixture::TearDown();
    }
    // Only `window` is on screen and in front.
    void showOnly(QMainWindow &window)
    {
        // Both windows are hidden first, so a key cannot be answered by the one not under test.
        main.hide();
        help.hide();
        window.show();
        QApplication::setActiveWindow(&window);
    }
    void press(QWidget &window, QKeyCombination keys)
    {
        // Sent straight to the given window, with the combination split into its key and its
        // modifiers as keyClick wants them.
        QTest::keyClick(&window, keys.key(), keys.keyboardModifiers());
    }
    QStringList menuTitles(QMainWindow &window) const
    {
        // text() returns a copy, so taking out the "&" that marks the access key leaves the action
        // as it was.
        QStringList titles;
        for (QAction *action : window.menuBar()->actions())
            titles.append(action->text().remove(u'&'));
        return titles;
    }

    QMainWindow main;
    QMainWindow help;
    // Declared after the windows and so destroyed before them, even if TearDown has not reset it.
    std::unique_ptr<TolvaneCommands> commands;
    QStringList helpRequests;
    QList<QUrl> opened;
};

TEST_F(CommandsTest, BothWindowsHoldTheSameMenus)
{
    EXPECT_EQ(menuTitles(main), (QStringList{"File", "View", "Help"}));
    EXPECT_EQ(menuTitles(help), (QStringList{"File", "View", "Help"}));
    const QMenu *helpMenu = help.menuBar()->findChild<QMenu *>("helpMenu");
    QStringList items;
    // Separators have no text worth comparing, so each is written as "-" and its place in the menu
    // is checked along with the items.
    for (QAction *action : helpMenu->actions())
        items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items,
        (QStringList{"Tolvane Help", "Getting Started Guide", "Help for This Section", "-",
            "Welcome to Tolvane", "Get Started Checklist", "-", "What's New in Tolvane",
            QString::fromUtf8("Request a Feature\u2026"), "Open Help Center in Browser"}));
    EXPECT_EQ(commands->settings()->text(), QString::fromUtf8("Settings\u2026"));
    EXPECT_EQ(commands->tolvaneHelp()->shortcuts(),
        (QList<QKeySequence>{QKeySequence("F1"), QKeySequence("Ctrl+?")}));
}

// Each shortcut works with only one of the two windows on screen.
TEST_F(CommandsTest, EachCommandWorksWithOnlyOneWindowShown)
{
    // The second pass runs on what the first left behind, so each step either sets its own
    // starting point or compares with the value it has just read.
    for (QMainWindow *window : {&main, &help}) {
        SCOPED_TRACE(window == &main ? "main window" : "help window");
        showOnly(*window);
        // Starts away from the settings, so that arriving there later proves the key worked.
        router.setSection(Section::approvals);

        helpRequests.clear();
        press(*window, Qt::Key_F1);
        press(*window, Qt::CTRL | Qt::Key_Question);
        // Two entries for two keys: F1 and Ctrl+? each ask exactly once, and neither names a page.
        EXPECT_EQ(helpRequests, (QStringList{"(none)", "(none)"}));

        press(*window, Qt::CTRL | Qt::Key_Comma);
        EXPECT_EQ(router.section(), Section::settings);

        // With nothing stored the sidebar counts as shown, so the first toggle must store false.
        // The second window then finds false and must store true.
        const bool shown
            = TextSize::defaults().boolean(SplitLayout::sidebarShownKey).value_or(true);
        press(*window, Qt::CTRL | Qt::ALT | Qt::Key_S);
        EXPECT_EQ(TextSize::defaults().boolean(SplitLayout::sidebarShownKey), !shown);

        // Starting from large, the keys go up to extraLarge, back to large, then down to standard.
        press(*window, Qt::CTRL | Qt::Key_Plus);
        EXPECT_EQ(TextSize::storedRawValue(), QString("extraLarge"));
        press(*window, Qt::CTRL | Qt::Key_0);
        EXPECT_EQ(TextSize::storedRawValue(), QString("large"));
        press(*window, Qt::CTRL | Qt::Key_Minus);
        EXPECT_EQ(TextSize::storedRawValue(), QString("standard"));
        storeTextSize(std::nullopt);
    }
    test::runQueued(); // the text-size root's queued rebuild
}

// The text-size commands, from whatever is stored.
TEST_F(CommandsTest, TextSizeSteps)
{
    // The stored text, which of the two commands are enabled, and what is stored after each is
    // triggered from that same start.
    struct Case {
        std::optional<QString> stored;
        bool biggerEnabled;
        bool smallerEnabled;
        std::optional<QString> afterBigger;
        std::optional<QString> afterSmaller;
    } cases[] = {
        {std::nullopt, true, true, "extraLarge", "standard"},
        {"standard", true, false, "large", "standard"},
        {"large", true, true, "extraLarge", "standard"},
        {"extraLarge", true, true, "huge", "large"}, {"huge", false, true, "huge", "extraLarge"},
        {"Huge", true, true, "extraLarge", "standard"}, // names no size: counts as large
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.value_or("(none)").toStdString());
        storeTextSize(c.stored);
        // The size was stored without going through the commands, so they are told to look again
        // before their enabled state is read.
        commands->sync();
        EXPECT_EQ(commands->biggerText()->isEnabled(), c.biggerEnabled);
        EXPECT_EQ(commands->smallerText()->isEnabled(), c.smallerEnabled);
        commands->biggerText()->trigger();
        EXPECT_EQ(TextSize::storedRawValue().value_or("(none)"), c.afterBigger.value_or("(none)"));
        // Bigger Text has just changed the stored size, so the start is put back before Smaller
        // Text is tried.
        storeTextSize(c.stored);
        commands->smallerText()->trigger();
        EXPECT_EQ(TextSize::storedRawValue().value_or("(none)"), c.afterSmaller.value_or("(none)"));
        // Starts from a size other than the default, so that ending at large shows the command did
        // something.
        storeTextSize("standard");
        commands->defaultTextSize()->trigger();
        EXPECT_EQ(TextSize::storedRawValue(), QString("large"));
    }
    test::runQueued();
}

// Bigger Text's keys at the largest size, and Smaller Text's at the smallest, change nothing and
// say so: a key that does nothing without a word is a key lost.
TEST_F(CommandsTest, TheTextSizeKeysAtEitherEndSaySo)
{
    showOnly(main);
    for (const bool largest : {true, false}) {
        SCOPED_TRACE(largest ? "huge" : "standard");
        const QString stored = largest ? QStringLiteral("huge") : QStringLiteral("standard");
        storeTextSize(stored);
        commands->sync();
        // Created before the key is pressed, so that it hears the announcement. Exactly one is
        // expected.
        test::AccessibleEventLog log;
        // Ctrl+= is a second key for Bigger Text, beside Ctrl++.
        press(main, largest ? (Qt::CTRL | Qt::Key_Equal) : (Qt::CTRL | Qt::Key_Minus));
        EXPECT_EQ(TextSize::storedRawValue(), stored);
        EXPECT_EQ(log.spoken(),
            QStringList{largest ? QStringLiteral("Text is already at its largest size")
                                : QStringLiteral("Text is already at its smallest size")});
    }
    storeTextSize(std::nullopt);
    test::runQueued();
}

TEST_F(CommandsTest, HelpCommandsAskTheRouterAndOpenTheBoardsPages)
{
    commands->gettingStarted()->trigger();
    EXPECT_EQ(router.helpSlug(), QString("11-a-tour-of-your-dashboard"));
    router.setSection(Section::approvals);
    commands->sectionHelp()->trigger();
    EXPECT_EQ(router.helpSlug(), QString("22-the-approval-queue-review-before-send"));
    // Reports leads to the same page as the getting-started command, while approvals has a page of
    // its own.
    router.setSection(Section::reports);
    commands->sectionHelp()->trigger();
    EXPECT_EQ(router.helpSlug(), QString("11-a-tour-of-your-dashboard"));
    // The router holds a page at this moment, so an empty slug shows that the general help command
    // cleared it.
    commands->tolvaneHelp()->trigger();
    EXPECT_EQ(router.helpSlug(), std::nullopt);

    commands->welcome()->trigger();
    EXPECT_TRUE(router.showWelcome());

    commands->whatsNew()->trigger();
    commands->requestFeature()->trigger();
    commands->helpCenter()->trigger();
    // The hook recorded the addresses in the order the commands were triggered, so this also
    // checks that each command opens its own page.
    EXPECT_EQ(
        opened, (QList<QUrl>{HelpCenter::changelog(), HelpCenter::feedback(), HelpCenter::base()}));
}

TEST_F(CommandsTest, TheChecklistCommandShowsItAgainWithNothingSkipped)
{
    // Reads and writes the same defaults and workspace as the command, so the effect of the
    // command can be seen through it.
    OnboardingMemory memory(defaults, 7);
    memory.skip(OnboardingStepID::Teammate);
    memory.setHidden(true);
    // Another section and an open ticket, so that landing in the inbox with no ticket is a real
    // change.
    router.setSection(Section::knowledge);
    router.setTicketId(12);
    commands->checklist()->trigger();
    EXPECT_FALSE(memory.hidden());
    EXPECT_TRUE(memory.skipped().isEmpty());
    EXPECT_EQ(router.section(), Section::inbox);
    EXPECT_EQ(router.ticketId(), std::nullopt);

    // Signed out: only the router changes.
    memory.setHidden(true);
    // After signing out there is no workspace whose memory could be changed, so the hidden mark
    // set just before must survive the command.
    test::await(session->signOut());
    router.setSection(Section::knowledge);
    router.setTicketId(3);
    commands->checklist()->trigger();
    EXPECT_TRUE(memory.hidden());
    EXPECT_EQ(router.section(), Section::inbox);
    EXPECT_EQ(router.ticketId(), std::nullopt);
}

// Ctrl+Alt+S has one holder and acts once, on the layout when there is one.
TEST_F(CommandsTest, TheSidebarToggleActsOnTheLayoutOnce)
{
    EXPECT_EQ(commands->sidebar()->text(), "Hide Sidebar");
    {
        SplitLayout layout(*session, router, *stores, {}, defaults, TextSize::defaults());
        main.setCentralWidget(&layout);
        showOnly(main);
        ASSERT_TRUE(layout.sidebarShown());
        press(main, Qt::CTRL | Qt::ALT | Qt::Key_S);
        // If both the layout and the command answered the key, the sidebar would flip twice and
        // still be shown. One press has to change it once.
        EXPECT_FALSE(layout.sidebarShown());
        EXPECT_EQ(commands->sidebar()->text(), "Show Sidebar");
        EXPECT_EQ(TextSize::defaults().boolean(SplitLayout::sidebarShownKey), false);
        press(main, Qt::CTRL | Qt::ALT | Qt::Key_S);
        EXPECT_TRUE(layout.sidebarShown());
        EXPECT_EQ(commands->sidebar()->text(), "Hide Sidebar");
        // The window takes ownership of its central widget, but this layout lives on the stack. It
        // is taken back before the scope ends.
        main.takeCentralWidget();
    }
    // Without a layout the preference alone turns.
    commands->sidebar()->trigger();
    // The second key press had left the sidebar shown, so one trigger stores false.
    EXPECT_EQ(TextSize::defaults().boolean(SplitLayout::sidebarShownKey), false);
    EXPECT_EQ(commands->sidebar()->text(), "Show Sidebar");
}

// A sheet blocks its window's shortcuts; the commands reach it all the same.
TEST_F(CommandsTest, CommandsReachAnOpenSheet)
{
    showOnly(main);
    QDialog sheet(&main);
    // Window-modal, so the main window takes no input while the sheet is open and the key has to
    // work from the sheet itself.
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    press(sheet, Qt::CTRL | Qt::Key_Comma);
    EXPECT_EQ(router.section(), Section::settings);
}

// Ctrl+Q quits from a sheet too. Where the sheet holds words typed in it, it asks first, over
// that sheet: Cancel keeps the sheet as it was, Quit quits.
TEST_F(CommandsTest, QuitWorksFromASheetAskingFirstWhereWordsWereTyped)
{
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    int quits = 0;
    // A window of its own, with a callback that counts quits, so that quitting does not end the
    // test program.
    installMenus(&window, &router, [&quits] { ++quits; });
    showOnly(window);
    // What matters is whether the text changed since the sheet opened, not whether the field is
    // empty: "Onboarding" left alone asks nothing, and with " survey" added it does.
    struct Case {
        const char *name;
        QString opensWith;
        QString typed;
        bool asks;
    } cases[] = {
        {"nothing typed", QString(), QString(), false},
        {"a field left as it opened", QStringLiteral("Onboarding"), QString(), false},
        {"words typed", QString(), QStringLiteral("How did we"), true},
        {"words typed over what it opened with", QStringLiteral("Onboarding"),
            QStringLiteral(" survey"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        quits = 0;
        auto *sheet = new TLSheet(QStringLiteral("New survey"), &window);
        auto *field = new QLineEdit(c.opensWith);
        sheet->setBody(field);
        sheet->present();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        QApplication::setActiveWindow(sheet);
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
        field->setFocus();
        // Moves the cursor to the end with nothing selected, so that typing adds to the opening
        // text and does not replace it.
        field->end(false);
        QTest::keyClicks(field, c.typed);
        press(*sheet, Qt::CTRL | Qt::Key_Q);
        if (!c.asks) {
            // With nothing to lose there is no question, and the quit may come after the key event
            // has returned.
            EXPECT_TRUE(test::waitUntil([&] { return quits == 1; }));
            delete sheet;
            continue;
        }
        // A QPointer turns null when the dialog is deleted, which is how the test can tell below
        // that Cancel removed it.
        QPointer<TLConfirmDialog> asking
            = sheet->findChild<TLConfirmDialog *>(QStringLiteral("quitConfirmation"));
        ASSERT_NE(asking, nullptr);
        EXPECT_EQ(asking->question(), "Quit Tolvane?");
        EXPECT_EQ(asking->detail(), "What you typed in \u201CNew survey\u201D is not kept.");
        // Cancel: the sheet stays with its words.
        QTest::mouseClick(asking->cancelButton(), Qt::LeftButton);
        // The first dialog must be gone before asking again, or the search by name could find it
        // in place of the new one.
        ASSERT_TRUE(test::waitUntil([&] { return asking.isNull(); }));
        EXPECT_EQ(field->text(), c.opensWith + c.typed);
        EXPECT_TRUE(sheet->isVisible());
        // Asked again, and quitting this time.
        QApplication::setActiveWindow(sheet);
        press(*sheet, Qt::CTRL | Qt::Key_Q);
        asking = sheet->findChild<TLConfirmDialog *>(QStringLiteral("quitConfirmation"));
        ASSERT_NE(asking, nullptr);
        // Neither Cancel nor the second question has quit; only the confirm button below may.
        EXPECT_EQ(quits, 0);
        QTest::mouseClick(asking->confirmButton(), Qt::LeftButton);
        EXPECT_TRUE(test::waitUntil([&] { return quits == 1; }));
        delete sheet;
    }
}

} // namespace commands_test
} // namespace tolvane
