/*
 * These tests drive the welcome sheet with clicks and keys, then check what it shows, where the
 * router points and what the in-memory defaults hold. The fixture starts the router away from the
 * inbox with a ticket open, so finishing the sheet, which moves both and records the seen key, can
 * be told from merely closing it. A closed sheet is deleted through a posted event, so tests hold
 * it by a guarded pointer and confirm its end with gone() before reading the results.
 */
#include "app/approvals/welcome_sheet.h"

#include "app/design/appearance.h"
#include "app/design/button.h"
#include "app/design/text_size.h"
#include "app/shell/app_router.h"
#include "tests/support/accessibility_check.h"
#include "tests/support/fit_check.h"
#include "tests/support/wait.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace tolvane {
namespace welcome_sheet_test {

class WelcomeSheetTest : public ::testing::Test {
protected:
    // Finishing must change section approvals to inbox and ticket 5 to none, so both start at
    // values that would show a missed change. Reduced motion is a static setting that outlives the
    // fixture, which is why the destructor turns it off again.
    WelcomeSheetTest()
    {
        TLAppearance::setReduceMotion(true);
        router.setSection(Section::approvals);
        router.setTicketId(5);
        router.setShowWelcome(true);
    }
    ~WelcomeSheetTest() override { TLAppearance::setReduceMotion(false); }

    // The sheet gets no parent and goes away by itself once closed. QPointer turns null at that
    // moment, where a raw pointer would dangle.
    QPointer<WelcomeSheet> open()
    {
        auto *sheet = new WelcomeSheet(router, suite);
        sheet->show();
        return sheet;
    }
    // A deferred delete waits in the event queue. Sending those events here, for every receiver,
    // lets the pointer turn null without returning to an event loop.
    static bool gone(const QPointer<WelcomeSheet> &sheet)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return sheet.isNull();
    }

    AppRouter router;
    // Starts empty for each test, so the seen key is absent until a sheet writes it.
    Defaults suite = Defaults::inMemory();
};

TEST_F(WelcomeSheetTest, PagesButtonsAndDots)
{
    QPointer<WelcomeSheet> sheet = open();
    struct Step {
        QString title;
        bool back;
        QString primary;
    };
    const Step steps[]
        = {{"Welcome to Tolvane", false, "Next"}, {"The AI drafts. You approve.", true, "Next"},
            {"Teach it with articles", true, "Get started"}};
    for (int page = 0; page < 3; ++page) {
        const Step &step = steps[page];
        EXPECT_EQ(sheet->page(), page);
        EXPECT_EQ(sheet->shownTitle(), step.title);
        EXPECT_TRUE(sheet->skipButton()->isVisible());
        EXPECT_EQ(sheet->backButton()->isVisible(), step.back) << page;
        EXPECT_EQ(sheet->primaryButton()->text(), step.primary);
        EXPECT_EQ(sheet->dots()->current(), page);
        // The current dot is the wide one.
        for (int dot = 0; dot < 3; ++dot)
            EXPECT_EQ(sheet->dots()->dotRect(dot).width(), dot == page ? 20 : 7) << page << dot;
        // Return is pressed on pages 0 and 1 only. A third press would finish the sheet while the
        // steps below still need it on page 2.
        if (page < 2)
            QTest::keyClick(sheet, Qt::Key_Return); // Return moves forward
    }
    // Goes from page 2 to 1. The seen key is still absent afterwards, so reaching the last page
    // does not count as finishing.
    QTest::mouseClick(sheet->backButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->page(), 1);
    EXPECT_FALSE(suite.contains(WelcomeSheet::seenKey));

    // Return on the last page finishes.
    QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
    QTest::keyClick(sheet, Qt::Key_Return);
    ASSERT_TRUE(gone(sheet));
    EXPECT_EQ(suite.boolean(WelcomeSheet::seenKey), true);
    EXPECT_EQ(router.section(), Section::inbox);
    EXPECT_EQ(router.ticketId(), std::nullopt);
    EXPECT_FALSE(router.showWelcome());
}

// A listener hears which page of three is shown as those words (not a percent), and each new
// page, forward or back, with its title first.
TEST_F(WelcomeSheetTest, EachPageIsSaidWithItsTitle)
{
    // Created before the sheet so that the opening is covered too; the expected list below has no
    // entry for it.
    test::AccessibleEventLog events;
    QPointer<WelcomeSheet> sheet = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    EXPECT_EQ(test::accessibilityFindings(sheet), QStringList());
    // The same interface is read again after the page turns, so its name must follow the current
    // page. Qt owns it, so it is not deleted here.
    QAccessibleInterface *dots = QAccessible::queryAccessibleInterface(sheet->dots());
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->text(QAccessible::Name), QStringLiteral("Page 1 of 3"));
    EXPECT_EQ(dots->valueInterface(), nullptr) << "a value is read as a percent";

    sheet->primaryButton()->setFocus();
    QTest::keyClick(sheet, Qt::Key_Return);
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_EQ(dots->text(QAccessible::Name), QStringLiteral("Page 3 of 3"));
    QTest::mouseClick(sheet->backButton(), Qt::LeftButton);
    // The match is exact and in order: two steps forward and one back give three entries. Each
    // holds title, position and body, and page 3 also ends with its primary button's label.
    EXPECT_EQ(events.spoken(),
        (QStringList{QStringLiteral("The AI drafts. You approve. Page 2 of 3. KELO writes a reply "
                                    "to each question. Nothing reaches a customer until you "
                                    "approve it in Approvals, so you stay in control."),
            QStringLiteral("Teach it with articles. Page 3 of 3. The AI answers from your help "
                           "articles. Every article you publish is a question it can answer next "
                           "time. Get started."),
            QStringLiteral("The AI drafts. You approve. Page 2 of 3. KELO writes a reply to each "
                           "question. Nothing reaches a customer until you approve it in "
                           "Approvals, so you stay in control.")}));
    sheet->close();
}

TEST_F(WelcomeSheetTest, SkipFinishesClosingDoesNot)
{
    // Closed with Escape: nothing is recorded and nothing moves, so it comes back.
    QPointer<WelcomeSheet> sheet = open();
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(gone(sheet));
    EXPECT_FALSE(suite.contains(WelcomeSheet::seenKey));
    EXPECT_EQ(router.section(), Section::approvals);
    EXPECT_EQ(router.ticketId(), 5);
    EXPECT_FALSE(router.showWelcome());

    // Opened again: the first page; "Skip" finishes like "Get started".
    router.setShowWelcome(true);
    // The guarded pointer is null by now and takes the new sheet. Skip is then clicked on page 0,
    // showing that finishing does not require the last page.
    sheet = open();
    EXPECT_EQ(sheet->page(), 0);
    QTest::mouseClick(sheet->skipButton(), Qt::LeftButton);
    ASSERT_TRUE(gone(sheet));
    EXPECT_EQ(suite.boolean(WelcomeSheet::seenKey), true);
    EXPECT_EQ(router.section(), Section::inbox);
    EXPECT_EQ(router.ticketId(), std::nullopt);
    EXPECT_FALSE(router.showWelcome());
}

// Every page whole at every text size: the sheet grows with its texts.
TEST_F(WelcomeSheetTest, EveryPageFitsAtEveryTextSize)
{
    for (const TextSize::Case value : TextSize::allCases) {
        const QString size = TextSize(value).rawValue();
        // This store is separate from the fixture's suite and outlasts each sheet, so the key is
        // removed after the loop. It is written before open() so the sheet is built at this size.
        TextSize::defaults().setText(QLatin1String(TextSize::defaultsKey), size);
        QPointer<WelcomeSheet> sheet = open();
        for (int page = 0; page < 3; ++page) {
            test::runQueued();
            EXPECT_TRUE(test::fitsWithoutCuts(
                *sheet, size + QStringLiteral(" page ") + QString::number(page)));
            // Clicks on pages 0 and 1 turn the page; the one on page 2 finishes the sheet, which
            // is why the wait below expects it gone.
            sheet->primaryButton()->click();
        }
        ASSERT_TRUE(test::waitUntil([&] { return gone(sheet); }, 2000)) << size.toStdString();
    }
    TextSize::defaults().remove(QLatin1String(TextSize::defaultsKey));
}

} // namespace welcome_sheet_test
} // namespace tolvane
