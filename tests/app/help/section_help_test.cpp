/*
 * Checks the question mark button that explains the current section in a popover and leads to that
 * section's guide. The router feeds the button its section; the guide's button in the popover runs
 * the callback given at construction, which here writes the slug to the router and counts a raise
 * of the window. Popovers close asynchronously, so the tests poll until `popover()` is null, or
 * the popover hidden, before they go on.
 */
#include "app/help/section_help_button.h"

#include "app/chrome/menus.h"
#include "app/design/appearance.h"
#include "app/design/popover.h"
#include "app/shell/app_router.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace tolvane {
namespace section_help_test {

class SectionHelpTest : public ::testing::Test {
protected:
    // The callback stands in for raising the help window: `windowRaised` counts how often it ran,
    // whether or not the slug changed.
    SectionHelpTest()
        : button(router, [this](std::optional<QString> slug) {
              // As the context's opener does: the router first, then the window.
              router.setHelpSlug(slug);
              ++windowRaised;
          })
    {
        button.show();
    }

    // Looks the button up afresh at each call, since a popover lives only while it is open; null
    // when it is closed.
    QAbstractButton *readGuide() const
    {
        return button.popover() ? button.popover()->findChild<QAbstractButton *>("readGuide")
                                : nullptr;
    }

    // Declared before `button`, which takes a reference to it in its constructor and so must be
    // destroyed first.
    AppRouter router;
    SectionHelpButton button;
    int windowRaised = 0;
};

TEST_F(SectionHelpTest, ExplainsTheSectionShownAndOpensItsGuide)
{
    // Reports is paired with the general dashboard tour, while the other two sections have a guide
    // about themselves.
    struct Case {
        Section section;
        const char *tooltip;
        const char *guide;
    } cases[] = {
        {Section::approvals, "What is Approvals?", "22-the-approval-queue-review-before-send"},
        {Section::reports, "What is Reports?", "11-a-tour-of-your-dashboard"},
        {Section::knowledge, "What is Knowledge?", "24-write-kb-articles-the-ai-can-answer-from"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tooltip);
        router.setSection(c.section);
        EXPECT_EQ(button.toolTip(), c.tooltip);
        QTest::mouseClick(&button, Qt::LeftButton);
        ASSERT_NE(button.popover(), nullptr);
        EXPECT_EQ(button.popover()->findChild<QLabel *>("sectionTitle")->text(), title(c.section));
        EXPECT_EQ(
            button.popover()->findChild<QLabel *>("sectionSummary")->text(), summary(c.section));
        ASSERT_NE(readGuide(), nullptr);
        // The count runs on across the cases, so the check is for one more than before the click
        // and not for a fixed number.
        const int raised = windowRaised;
        QTest::mouseClick(readGuide(), Qt::LeftButton);
        EXPECT_EQ(router.helpSlug(), QString::fromLatin1(c.guide));
        EXPECT_EQ(windowRaised, raised + 1);
        // The next case clicks the same button, and a popover still open would be closed by that
        // click instead of opened.
        EXPECT_TRUE(test::waitUntil([&] { return button.popover() == nullptr; }));
    }
}

// The card takes no focus: it is said as it opens, its title and what the section is for, each
// time it opens, by the key or the pointer.
TEST_F(SectionHelpTest, TheCardIsSaidAsItOpens)
{
    for (const Section section : {Section::reports, Section::approvals}) {
        SCOPED_TRACE(rawValue(section).toStdString());
        router.setSection(section);
        // One entry holding the title, a full stop and the summary: the comparison also fails if
        // something else is spoken or the card is said twice.
        const QStringList said{title(section) + QStringLiteral(". ") + summary(section)};
        for (const bool key : {true, false}) {
            // A new log per opening, so what an earlier pass said does not count here. Two
            // sections by two ways of opening make four passes.
            test::AccessibleEventLog events;
            if (key) {
                button.setFocus();
                QTest::keyClick(&button, Qt::Key_Space);
            } else {
                QTest::mouseClick(&button, Qt::LeftButton);
            }
            ASSERT_NE(button.popover(), nullptr);
            EXPECT_EQ(events.spoken(), said);
            button.popover()->close();
            ASSERT_TRUE(test::waitUntil([&] { return button.popover() == nullptr; }));
        }
    }
}

// Open, the popover holds the keys, and each key says where they went: Tab and Shift+Tab go
// through its controls and past them out of it, closing it, back to the question mark they
// opened it from. A section's key (the Go menu's) closes it as the page under it changes: it
// explained the section it opened over.
TEST_F(SectionHelpTest, ThePopoverHoldsTheKeysUntilTheyLeaveIt)
{
    QMainWindow window;
    auto *central = new QWidget;
    auto *column = new QVBoxLayout(central);
    // The callback is empty because no guide is opened in this test.
    auto *inWindow = new SectionHelpButton(router, {}, central);
    column->addWidget(inWindow);
    window.setCentralWidget(central);
    // The menus bring the section shortcuts, which the Ctrl+3 press further down relies on.
    installMenus(&window, &router);
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus moves only within an active window, so the key presses below would prove nothing
    // without this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto openByKey = [&] {
        inWindow->setFocus(Qt::TabFocusReason);
        QTest::keyClick(inWindow, Qt::Key_Space);
        return inWindow->popover();
    };
    // A key as the keyboard sends it: to the open popup's focus, else the focus widget.
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(static_cast<QWidget *>(nullptr), key, modifiers);
    };

    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
        router.setSection(Section::approvals);
        // A QPointer turns null when the popover is destroyed, so the loop can test it after a key
        // press that closed it.
        const QPointer<TLPopover> popover = openByKey();
        ASSERT_NE(popover, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
        int presses = 0;
        // The bound of three presses ends the loop if the keys never leave the popover; the wait
        // after it then fails instead of the test hanging.
        while (popover && popover->isVisible() && presses < 3) {
            QWidget *before = QApplication::focusWidget();
            press(key);
            ++presses;
            EXPECT_NE(QApplication::focusWidget(), before) << "a key that moved nothing";
            if (popover && popover->isVisible()) {
                EXPECT_TRUE(popover->isAncestorOf(QApplication::focusWidget()));
            }
        }
        EXPECT_TRUE(test::waitUntil([&] { return inWindow->popover() == nullptr; }));
        EXPECT_EQ(QApplication::focusWidget(), inWindow);
        // Leaving by Tab must not have changed the section, unlike the shortcut tested next.
        EXPECT_EQ(router.section(), Section::approvals);
    }

    router.setSection(Section::approvals);
    const QPointer<TLPopover> popover = openByKey();
    ASSERT_NE(popover, nullptr);
    press(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(router.section(), Section::knowledge);
    EXPECT_TRUE(test::waitUntil([&] { return popover.isNull() || !popover->isVisible(); }))
        << "the popover still explains Approvals over Knowledge";
}

TEST_F(SectionHelpTest, TheSameGuideTwiceStillBringsTheWindowForward)
{
    router.setSection(Section::approvals);
    button.readGuide(QStringLiteral("22-the-approval-queue-review-before-send"));
    int changes = 0;
    // Connected after the first call, so `changes` counts only what the second one causes. The
    // same slug again emits no change, yet the callback runs: 0 changes, 2 raises. Raising the
    // window therefore cannot hang on the router's signal.
    QObject::connect(&router, &AppRouter::helpSlugChanged, [&changes] { ++changes; });
    button.readGuide(QStringLiteral("22-the-approval-queue-review-before-send"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(windowRaised, 2);
}

TEST_F(SectionHelpTest, AClickWhileOpenClosesIt)
{
    button.togglePopover();
    ASSERT_NE(button.popover(), nullptr);
    button.togglePopover();
    EXPECT_TRUE(test::waitUntil([&] { return button.popover() == nullptr; }));
}

TEST_F(SectionHelpTest, Screenshots)
{
    router.setSection(Section::approvals);
    button.togglePopover();
    ASSERT_NE(button.popover(), nullptr);
    // Lets queued work run first, so that the picture and the accessibility check see the popover
    // settled.
    test::runQueued();
    test::saveScreenshots(*button.popover(), "section-help-popover");
    // Comparing with an empty list, not just testing for emptiness, prints the findings when the
    // check fails.
    EXPECT_EQ(test::accessibilityFindings(button.popover()), QStringList());
    EXPECT_EQ(test::accessibilityFindings(&button), QStringList());
}

} // namespace section_help_test
} // namespace tolvane
