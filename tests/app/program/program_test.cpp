#include "app/program/program_screens.h"

#include "app/approvals/approvals_stage.h"
#include "app/approvals/approvals_view.h"
#include "app/approvals/new_ticket_sheet.h"
#include "app/chrome/split_layout.h"
#include "app/inbox/inbox_view.h"
#include "app/inbox/thread_view.h"
#include "app/program/thread_pieces.h"
#include "app/root/main_view.h"
#include "app/root/windows.h"
#include "app/thread/composer.h"
#include "app/thread/thread_toolbar.h"
#include "tests/support/await.h"
#include "tests/support/root_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtTest/QTest>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>

#include <gtest/gtest.h>

namespace tolvane {
namespace program_test {

// The program's screens in the frame: a signed-in root made with them.
class ProgramTest : public test::RootFixture {
protected:
    MainView *signedInMainView()
    {
        makeContext();
        context->setScreens(programScreens());
        makeRoot();
        restore();
        EXPECT_TRUE(test::waitUntil([&] { return root->mainView() != nullptr; }, 5000));
        return root->mainView();
    }

    SplitLayout *layout(MainView *view) const
    {
        return view ? view->content()->findChild<SplitLayout *>() : nullptr;
    }
};

TEST_F(ProgramTest, TheMainViewHoldsTheSplitLayoutAndEachSectionItsScreens)
{
    MainView *view = signedInMainView();
    ASSERT_NE(view, nullptr);
    SplitLayout *split = layout(view);
    ASSERT_NE(split, nullptr) << "the placeholder stayed";
    EXPECT_NE(split->sidebarColumn(), nullptr);

    router().setSection(Section::approvals);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return qobject_cast<ApprovalsView *>(split->listScreen())
                && qobject_cast<ApprovalsStage *>(split->detailScreen());
        },
        5000));
    // The list asked for the queue when it came on screen.
    EXPECT_TRUE(test::waitUntil([&] { return count("GET", test::rootPendingPath) > 0; }, 5000));
}

TEST_F(ProgramTest, TheInboxListsTicketsAndAConversationGetsItsPieces)
{
    MainView *view = signedInMainView();
    ASSERT_NE(view, nullptr);
    SplitLayout *split = layout(view);
    ASSERT_NE(split, nullptr);
    ASSERT_TRUE(test::waitUntil(
        [&] { return qobject_cast<InboxView *>(split->listScreen()) != nullptr; }, 5000));

    router().setTicketId(1);
    TicketThreadView *thread = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            thread = qobject_cast<TicketThreadView *>(split->detailScreen());
            return thread && thread->store();
        },
        5000));
    // The toolbar, the drafts and the composer sit in the conversation's places.
    EXPECT_NE(thread->findChild<ThreadToolbar *>(), nullptr);
    EXPECT_NE(thread->findChild<Composer *>(), nullptr);
    EXPECT_NE(thread->findChild<ThreadDraftList *>(), nullptr);
}

TEST_F(ProgramTest, TheRouterOpensTheRealSheets)
{
    MainView *view = signedInMainView();
    ASSERT_NE(view, nullptr);
    router().setShowNewTicket(true);
    ASSERT_TRUE(test::waitUntil([&] { return view->newTicketSheet() != nullptr; }, 5000));
    EXPECT_NE(qobject_cast<NewTicketSheet *>(view->newTicketSheet()), nullptr);
    view->newTicketSheet()->reject();
    EXPECT_TRUE(test::waitUntil([&] { return !router().showNewTicket(); }, 5000));
}

TEST_F(ProgramTest, MenusJumpToSections)
{
    makeContext();
    QMainWindow window;
    installProgramMenus(window, *context);
    QStringList titles;
    for (QAction *action : window.menuBar()->actions())
        titles.append(action->text().remove(u'&'));
    EXPECT_TRUE(titles.contains(QStringLiteral("File"))) << titles.join(u',').toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Go"))) << titles.join(u',').toStdString();
}

TEST_F(ProgramTest, ScreenshotOfTheSignedInWindow)
{
    MainView *view = signedInMainView();
    ASSERT_NE(view, nullptr);
    QTest::qWait(300);
    test::saveScreenshots(*root, QStringLiteral("program-main-window"));
    router().setSection(Section::approvals);
    QTest::qWait(300);
    test::saveScreenshots(*root, QStringLiteral("program-approvals"));
}

} // namespace program_test
} // namespace tolvane
