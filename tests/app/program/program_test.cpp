/*
 * Signs a member in against the fixture's fake service and checks that the screens from
 * programScreens() take their places in the split layout, with the menus, the sheets and the help
 * window working alongside. A test sets its routes first, brings up a root through
 * signedInMainView() or a MainWindow of its own, then moves the shared router and polls until the
 * list or detail pane holds the expected screen. Requests run asynchronously, so request counts
 * and screenshots are taken after requestsSettled(). Routes that sign-in or the first screens read
 * have to stand before the root is restored.
 */
#include "app/program/program_screens.h"

#include "app/approvals/approvals_stage.h"
#include "app/approvals/approvals_view.h"
#include "app/approvals/new_ticket_sheet.h"
#include "app/chrome/menus.h"
#include "app/chrome/sidebar.h"
#include "app/chrome/split_layout.h"
#include "app/design/form_field.h"
#include "app/design/popover.h"
#include "app/design/text_size.h"
#include "app/design/text_size_root.h"
#include "app/help/get_started_card.h"
#include "app/help/help_center_model.h"
#include "app/help/section_help_button.h"
#include "app/inbox/inbox_view.h"
#include "app/knowledge/article_detail.h"
#include "app/knowledge/article_editor.h"
#include "app/knowledge/knowledge_view.h"
#include "app/root/main_view.h"
#include "app/root/windows.h"
#include "app/settings/settings_kit.h"
#include "app/settings/settings_view.h"
#include "app/settings/settings_workspace.h"
#include "app/thread/composer.h"
#include "app/thread/conversation.h"
#include "app/thread/thread_toolbar.h"
#include "app/thread/thread_view.h"
#include "app/vault/bounty_banner.h"
#include "app/vault/fund_ticket_sheet.h"
#include "app/vault/vault_view.h"
#include "core/stores/thread_store.h"
#include "tests/support/await.h"
#include "tests/support/root_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace tolvane {
namespace program_test {

// The program's screens in the frame: a signed-in root made with them.
class ProgramTest : public test::RootFixture {
protected:
    // Brings up the frame in a fixed order: the context, the screens set on it, the root made from
    // it, then the restore that signs in. The screens go in before makeRoot() so that the main
    // view is built with them. The wait is an EXPECT, so a failed sign-in still returns, with a
    // null pointer; callers assert on the result before they use it.
    MainView *signedInMainView()
    {
        makeContext();
        context->setScreens(programScreens());
        makeRoot();
        restore();
        EXPECT_TRUE(test::waitUntil([&] { return root->mainView() != nullptr; }, 5000));
        return root->mainView();
    }

    // Looks among all descendants of the view's content, so it doesn't depend on how deep the
    // layout sits. A null view gives null, and so does content that holds no SplitLayout.
    SplitLayout *layout(MainView *view) const
    {
        return view ? view->content()->findChild<SplitLayout *>() : nullptr;
    }

    // The get-started facts of a new workspace: every step known, none done.
    void routeOnboarding()
    {
        using Reply = test::FakeService::Reply;
        // Unverified, but allowed by the plan: the step counts as open and not as locked away. The
        // answers below follow the same idea, with empty lists for what a new workspace hasn't
        // made yet.
        service.route("GET", "/api/v1/app/inbox-forwarding",
            Reply::data(R"({"verified":false,"planAllowed":true})"));
        service.route("GET", "/api/v1/app/install", Reply::data(R"({"allowedOrigins":[]})"));
        service.route("GET", "/api/v1/app/integrations", Reply::data("{}"));
        service.route("GET", "/api/v1/app/kb/articles", Reply::data("[]"));
        service.route("GET", "/api/v1/app/kb/categories", Reply::data("[]"));
        service.route("GET", "/api/v1/app/crew",
            Reply::data(R"({"level":1,"xp":0,"xpToNext":10,"slots":{"used":1,"total":2,)"
                        R"("planLimit":3},"members":[],"milestones":[]})"));
        service.route("GET", "/api/v1/app/reports",
            Reply::data(R"({"access":{"free":true},"reports":[],"timezone":"UTC"})"));
        // One member, the administrator alone, so the teammate step is still to do.
        // SkipAndHideReachEveryPlaceTheChecklistShows relies on that step being in the card when
        // it skips it.
        service.route("GET", "/api/v1/app/team",
            Reply::data(R"([{"id":1,"name":"A","email":"a@x.test","role":"admin"}])"));
    }

    // The help board: an index of two articles and their markdown.
    void routeHelpBoard()
    {
        using Reply = test::FakeService::Reply;
        // The index is a page of links and the articles are markdown, not JSON, so the Reply is
        // filled in directly with status, body and no headers. The last part of each link, such as
        // "11-a-tour-of-your-dashboard", is the value the help model later reports as selected().
        service.route("GET", "/board/tolvane/kb",
            Reply{200,
                R"(<a href="/board/tolvane/kb/11-a-tour-of-your-dashboard">A tour</a>)"
                R"(<a href="/board/tolvane/kb/22-the-approval-queue-review-before-send">Queue</a>)",
                {}});
        // An article's markdown is served at its link from the index with "/index.md" added. The
        // two bodies differ, so a test can tell from body() alone which article has arrived.
        service.route("GET", "/board/tolvane/kb/11-a-tour-of-your-dashboard/index.md",
            Reply{200, "## A tour", {}});
        service.route("GET", "/board/tolvane/kb/22-the-approval-queue-review-before-send/index.md",
            Reply{200, "## The queue", {}});
    }
};

// Checks the frame itself: the split layout stands in the main view's content, and choosing a
// section puts that section's own list and detail screens into its two panes.
TEST_F(ProgramTest, TheMainViewHoldsTheSplitLayoutAndEachSectionItsScreens)
{
    MainView *view = signedInMainView();
    ASSERT_NE(view, nullptr);
    SplitLayout *split = layout(view);
    ASSERT_NE(split, nullptr) << "the placeholder stayed";
    EXPECT_NE(split->sidebarColumn(), nullptr);

    router().setSection(Section::approvals);
    // Both panes are checked in the same poll, so the wait ends when list and detail belong to
    // approvals together and not while one still shows the section before.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return qobject_cast<ApprovalsView *>(split->listScreen())
                && qobject_cast<ApprovalsStage *>(split->detailScreen());
        },
        5000));
    // The list asked for the queue when it came on screen.
    EXPECT_TRUE(test::waitUntil([&] { return count("GET", test::rootPendingPath) > 0; }, 5000));
}

// Follows an article from the list to its page. The list answer carries a title and a status,
// while the body comes from the article's own path, so the page needs a second request after the
// click.
TEST_F(ProgramTest, TheKnowledgeSectionListsArticlesAndOpensOne)
{
    service.route("GET", "/api/v1/app/kb/articles",
        test::FakeService::Reply::data(R"([{"id":4,"title":"Returns","status":"published"}])"));
    service.route("GET", "/api/v1/app/kb/categories", test::FakeService::Reply::data("[]"));
    service.route("GET", "/api/v1/app/kb/articles/4",
        test::FakeService::Reply::data(R"({"id":4,"title":"Returns","body":"Send it back."})"));
    MainView *view = signedInMainView();
    ASSERT_NE(view, nullptr);
    SplitLayout *split = layout(view);
    ASSERT_NE(split, nullptr);
    router().setSection(Section::knowledge);
    KnowledgeView *list = nullptr;
    // The lambda assigns `list` on each poll, so after the wait it points at the screen that is in
    // the pane now. Waiting for one row as well makes rows().first() below valid.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            list = qobject_cast<KnowledgeView *>(split->listScreen());
            return list && list->rows().size() == 1;
        },
        5000));
    ASSERT_NE(qobject_cast<KnowledgeDetailHost *>(split->detailScreen()), nullptr);
    QTest::mouseClick(list->rows().first(), Qt::LeftButton);
    auto *host = qobject_cast<KnowledgeDetailHost *>(split->detailScreen());
    // The host is in the pane before an article is picked, so detail() is tested for null first;
    // isShowingArticle() then holds the wait until the article can be read.
    ASSERT_TRUE(test::waitUntil(
        [&] { return host->detail() && host->detail()->isShowingArticle(); }, 5000));
    EXPECT_EQ(host->detail()->title(), "Returns");
}

// The settings section: the list for the member's role and the chosen page beside it; signing
// this computer out from the devices page ends the session and the sign-in shows.
TEST_F(ProgramTest, TheSettingsSectionOpensPagesAndSignsThisComputerOut)
{
    // The role is "agent" and the session's device has id 5. That id ties this answer to the first
    // row of the device list below, which is how the page knows which row is this computer.
    const QByteArray member = R"({"agent":{"id":1,"email":"ann@example.com","name":"Ann",
        "role":"agent"},"workspaces":[{"id":7,"slug":"seven","name":"Seven","plan":"pro"}],
        "currentWorkspace":7,"device":{"id":5,"name":"This one","platform":"macos"}})";
    service.route("GET", "/api/v1/app/team/devices",
        test::FakeService::Reply::data(
            R"([{"id":5,"name":"This one","platform":"macos"},{"id":6,"name":"Phone","platform":"ios"}])"));
    service.route("DELETE", "/api/v1/app/team/devices/5", test::FakeService::Reply::data("{}"));
    MainView *view = signedInMainView();
    ASSERT_NE(view, nullptr);
    // Sign-in has already happened with the fixture's member. From here the service names the
    // agent instead, and refreshMe() carries the new role into the running session before the
    // settings section is opened.
    service.route("GET", "/api/v1/me", test::FakeService::Reply::data(member));
    test::await(session().refreshMe());
    SplitLayout *split = layout(view);
    ASSERT_NE(split, nullptr);
    router().setSection(Section::settings);
    SettingsListView *list = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] { return (list = qobject_cast<SettingsListView *>(split->listScreen())) != nullptr; },
        5000));
    // An agent gets the personal group alone; a list built for an administrator's role would show
    // further titles and fail here.
    EXPECT_EQ(list->groupTitles(), (QStringList{"YOU"}));
    ASSERT_NE(qobject_cast<SettingsDetailHost *>(split->detailScreen()), nullptr);

    QTest::mouseClick(list->row(SettingsPage::devices), Qt::LeftButton);
    DevicesContent *devices = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] { return (devices = split->detailScreen()->findChild<DevicesContent *>()) != nullptr; },
        5000));
    // Row 5 carries the mark because its id equals the session's device id. Signing out row 6
    // would be a different case, since that is another device.
    EXPECT_NE(devices->deviceRow(5)->findChild<QWidget *>("thisComputer"), nullptr);
    devices->deviceRow(5)->findChild<QAbstractButton *>("signOutDevice")->click();
    // The sign-in screen is waited for first, because the session ends only after the service has
    // answered the DELETE. The count of 1 then shows that the device was removed through the team
    // path, and once.
    ASSERT_TRUE(test::waitUntil([&] { return root->signInScreen() != nullptr; }, 5000));
    EXPECT_EQ(session().state(), Session::State::signedOut);
    EXPECT_EQ(count("DELETE", "/api/v1/app/team/devices/5"), 1);
}

// Ctrl++ from an open article editor: both windows take the bigger size where they stand, and the
// editor stays open with what was typed.
TEST_F(ProgramTest, BiggerTextReachesBothWindowsAndKeepsAnOpenEditor)
{
    service.route("GET", "/api/v1/app/kb/articles", test::FakeService::Reply::data("[]"));
    service.route("GET", "/api/v1/app/kb/categories", test::FakeService::Reply::data("[]"));
    makeContext();
    context->setScreens(programScreens());
    // The windows are built by hand here in place of the fixture's root, since the menus and their
    // shortcuts belong to a MainWindow. Both are locals, so they are destroyed before the
    // fixture's context that they were given.
    MainWindow window(*context);
    HelpWindow help(*context);
    TolvaneCommands *commands = installProgramMenus(window, &help, *context);
    ASSERT_NE(commands, nullptr);
    window.show();
    help.show();
    window.launch();
    ASSERT_TRUE(test::waitUntil([&] { return window.root()->mainView() != nullptr; }, 5000));
    router().setSection(Section::knowledge);
    KnowledgeView *list = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] { return (list = window.findChild<KnowledgeView *>()) != nullptr; }, 5000));
    list->createArticle();
    auto *editor = qobject_cast<ArticleEditor *>(list->editorSheet());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor->titleField(), "Typed title");
    QTest::keyClicks(editor->bodyEditor(), "Typed body");
    // The size is compared with this starting value and not with a fixed number of pixels, so the
    // check holds whatever the design's sizes are.
    const int before = editor->titleField()->font().pixelSize();
    QWidget *mainContent = window.centralWidget();
    QWidget *helpContent = help.centralWidget();

    // Key shortcuts are matched against the active window. The editor is made active first, as it
    // would be for someone typing in it, so that Ctrl++ is tried from the sheet and not from the
    // main window.
    QApplication::setActiveWindow(editor);
    QTest::keyClick(editor->bodyEditor(), Qt::Key_Plus, Qt::ControlModifier);
    ASSERT_TRUE(
        test::waitUntil([&] { return editor->titleField()->font().pixelSize() > before; }, 5000));
    // Applied where everything stands: nothing was made again.
    EXPECT_EQ(window.centralWidget(), mainContent);
    // Comparing the central widgets by pointer shows that the same widgets took the new size. A
    // window that built its content again would have another pointer here, and would have lost the
    // typed text checked below.
    EXPECT_EQ(help.centralWidget(), helpContent);
    EXPECT_EQ(TextSize::storedRawValue(), QString("extraLarge"));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->titleField()->text(), "Typed title");
    EXPECT_EQ(editor->bodyEditor()->toPlainText(), "Typed body");
    EXPECT_GT(editor->titleField()->font().pixelSize(), before);
    // The text size is set through a static call and is stored, so it outlives these windows. It
    // is set to large again, and the queued work run, while the windows still stand, so that the
    // bigger size doesn't carry over into a later test.
    TLTextSizeRoot::setTextSize(TextSize(TextSize::Case::large));
    test::runQueued();
    editor->reject();
}

// "Skip" and "Hide" show at once in the card, the inbox's detail and the sidebar; the Help menu
// brings the checklist back.
TEST_F(ProgramTest, SkipAndHideReachEveryPlaceTheChecklistShows)
{
    // The steps depend on these answers, so they are routed before launch() starts the reads. With
    // none of them done, the checklist has its full six steps.
    routeOnboarding();
    makeContext();
    context->setScreens(programScreens());
    MainWindow window(*context);
    TolvaneCommands *commands = installProgramMenus(window, nullptr, *context);
    window.show();
    window.launch();
    ASSERT_TRUE(test::waitUntil([&] { return window.root()->mainView() != nullptr; }, 5000));
    SplitLayout *split = layout(window.root()->mainView());
    ASSERT_NE(split, nullptr);
    GetStartedCard *card = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] { return (card = split->detailScreen()->findChild<GetStartedCard *>()) != nullptr; },
        5000));
    GetStartedProgressCard *sidebarCard = split->sidebar()->getStartedCard();
    // isVisibleTo(split) asks whether the card would show if the layout did, so the answer is
    // about the card's own state and not about the window being on screen.
    ASSERT_TRUE(test::waitUntil([&] { return sidebarCard->isVisibleTo(split); }, 5000));
    EXPECT_EQ(sidebarCard->total(), 6);

    // The counts are read right after the click with no wait between: 6 steps less the skipped one
    // is 5 in the card and in the sidebar alike. A sidebar that learned of it from a later reload
    // would fail here.
    QTest::mouseClick(card->stepButton(OnboardingStepID::Teammate, "skipStep"), Qt::LeftButton);
    EXPECT_EQ(card->steps().size(), 5);
    EXPECT_EQ(sidebarCard->total(), 5);

    QTest::mouseClick(card->findChild<QAbstractButton *>("hideChecklist"), Qt::LeftButton);
    // The detail pane is polled, since hiding the checklist swaps the whole screen for the inbox's
    // placeholder. `card` may be gone from here on, so the later checks search for a card anew.
    ASSERT_TRUE(test::waitUntil(
        [&] { return split->detailScreen()->objectName() == "inboxPlaceholder"; }, 5000));
    EXPECT_FALSE(sidebarCard->isVisibleTo(split));

    commands->checklist()->trigger();
    ASSERT_TRUE(test::waitUntil(
        [&] { return split->detailScreen()->findChild<GetStartedCard *>() != nullptr; }, 5000));
    EXPECT_TRUE(sidebarCard->isVisibleTo(split));
    EXPECT_EQ(sidebarCard->total(), 6); // the skipped step is back
}

// The get-started facts are read in one round at start-up and one after a workspace switch,
// the checklist that comes on screen with them included; a checklist shown again later reads
// them anew.
TEST_F(ProgramTest, TheGetStartedFactsAreReadOncePerStartAndSwitch)
{
    const QStringList reads = {QStringLiteral("/api/v1/app/inbox-forwarding"),
        QStringLiteral("/api/v1/app/install"), QStringLiteral("/api/v1/app/integrations"),
        QStringLiteral("/api/v1/app/kb/articles"), QStringLiteral("/api/v1/app/crew"),
        QStringLiteral("/api/v1/app/reports"), QStringLiteral("/api/v1/app/team")};
    // Gives one count per path, in the order of `reads`. Comparing the whole list with the same
    // number repeated, such as seven times 1, shows in a failure which path was read too often or
    // not at all.
    const auto rounds = [&] {
        QList<int> made;
        for (const QString &path : reads)
            made.append(count(QStringLiteral("GET"), path));
        return made;
    };
    // The checklist in the inbox's detail of the main view shown now.
    const auto checklistShown = [&] {
        SplitLayout *split = root->mainView() ? layout(root->mainView()) : nullptr;
        return split && split->detailScreen()
            && split->detailScreen()->findChild<GetStartedCard *>();
    };
    routeOnboarding();
    signedInMainView();
    ASSERT_TRUE(test::waitUntil(checklistShown));
    // Counting waits until the network is quiet. Right after the checklist appears a second round
    // could still be on its way, and the count would miss it.
    ASSERT_TRUE(test::requestsSettled(network));
    EXPECT_EQ(rounds(), QList<int>(reads.size(), 1)) << "at start-up";

    // Starts the counting again, so the switch is measured by itself: one round gives 1 and not 2.
    // The routes are set once more before the switch asks for them.
    forget();
    routeOnboarding();
    test::await(session().switchWorkspace(8));
    ASSERT_TRUE(test::waitUntil(checklistShown));
    ASSERT_TRUE(test::requestsSettled(network));
    EXPECT_EQ(rounds(), QList<int>(reads.size(), 1)) << "after a switch";

    // Away from the inbox and back: each time the checklist shows again it reads once more, also
    // after a round it read itself.
    for (const int round : {2, 3}) {
        // The counts are not reset in this loop, so they add up: 1 from the switch, 2 after the
        // first return to the inbox and 3 after the second.
        router().setSection(Section::approvals);
        ASSERT_TRUE(test::requestsSettled(network));
        router().setSection(Section::inbox);
        ASSERT_TRUE(test::waitUntil(checklistShown));
        ASSERT_TRUE(test::requestsSettled(network));
        EXPECT_EQ(rounds(), QList<int>(reads.size(), round)) << "shown again";
    }

    // A conversation opened from elsewhere (a link, "Open conversation") shows at once: the
    // checklist is not built on the way, and reads nothing.
    router().setSection(Section::approvals);
    ASSERT_TRUE(test::requestsSettled(network));
    // Opening the ticket moves the router from approvals to the inbox. Had the checklist been
    // built for a moment on the way, its reads would bring the counts to 4.
    router().open(Route::ticket(42));
    ASSERT_TRUE(test::requestsSettled(network));
    EXPECT_EQ(router().section(), Section::inbox);
    EXPECT_EQ(rounds(), QList<int>(reads.size(), 3)) << "a conversation opened";
}

// The help window opens on the guide the section help asks for, then on the one the Help menu
// asks for.
TEST_F(ProgramTest, SectionHelpAndTheHelpMenuSetTheHelpWindowsArticle)
{
    routeHelpBoard();
    makeContext();
    context->setScreens(programScreens());
    MainWindow window(*context);
    HelpWindow help(*context);
    TolvaneCommands *commands = installProgramMenus(window, &help, *context);
    window.show();
    window.launch();
    ASSERT_TRUE(test::waitUntil([&] { return window.root()->mainView() != nullptr; }, 5000));
    router().setSection(Section::approvals);
    auto *button = window.findChild<SectionHelpButton *>();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_NE(button->popover(), nullptr);
    QTest::mouseClick(button->popover()->findChild<QAbstractButton *>("readGuide"), Qt::LeftButton);
    EXPECT_TRUE(help.isVisible());
    auto *model = help.findChild<HelpCenterModel *>();
    ASSERT_NE(model, nullptr);
    // The selection and the text are awaited together, because the markdown comes by a request of
    // its own and may arrive after the choice has changed.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return model->selected() == QString("22-the-approval-queue-review-before-send")
                && model->body() == "## The queue";
        },
        5000));

    commands->gettingStarted()->trigger();
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return model->selected() == QString("11-a-tour-of-your-dashboard")
                && model->body() == "## A tour";
        },
        5000));
    // "Tolvane Help" keeps the open window's choice.
    commands->tolvaneHelp()->trigger();
    // Nothing is meant to change here, so polling for the expected value would pass at once.
    // Letting the requests settle gives a wrong change of article the time to show.
    ASSERT_TRUE(test::requestsSettled(network));
    EXPECT_EQ(model->selected(), QString("11-a-tour-of-your-dashboard"));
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
    // The thread view can be in the pane before it has its store, and the pieces looked for below
    // are checked once both are there.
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
    // Closing the sheet has to reach the router too: the flag opened the sheet, and if it stayed
    // set it would claim a sheet that is no longer there.
    EXPECT_TRUE(test::waitUntil([&] { return !router().showNewTicket(); }, 5000));
}

// The menus need no more than a context and a plain QMainWindow: nobody is signed in, and no help
// window is given. The check is that the File and Go menus are in the bar.
TEST_F(ProgramTest, MenusJumpToSections)
{
    makeContext();
    QMainWindow window;
    installProgramMenus(window, nullptr, *context);
    QStringList titles;
    // Menu texts can carry an ampersand that marks the access key, so "&File" is reduced to "File"
    // before the titles are compared.
    for (QAction *action : window.menuBar()->actions())
        titles.append(action->text().remove(u'&'));
    EXPECT_TRUE(titles.contains(QStringLiteral("File"))) << titles.join(u',').toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Go"))) << titles.join(u',').toStdString();
}

TEST_F(ProgramTest, ScreenshotOfTheSignedInWindow)
{
    MainView *view = signedInMainView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(test::requestsSettled(network));
    test::saveScreenshots(*root, QStringLiteral("program-main-window"));
    router().setSection(Section::approvals);
    ASSERT_TRUE(test::requestsSettled(network));
    test::saveScreenshots(*root, QStringLiteral("program-approvals"));
}

// The conversation's Fund item is offered to administrators only; the ticket's bounty shows as
// the banner and the item reads "Funded"; the item opens the fund sheet.
TEST_F(ProgramTest, TheConversationOffersFundToAdministratorsAlone)
{
    using Reply = test::FakeService::Reply;
    for (const QString &role : {QStringLiteral("admin"), QStringLiteral("agent")}) {
        SCOPED_TRACE(role.toStdString());
        // Works on a copy of the fixture's member and swaps the role in its text. For "admin" the
        // text stays as it was; for "agent" that one value changes, so the two rounds differ in
        // nothing else.
        QByteArray member = test::fakeMember;
        member.replace(R"("role":"admin")", QStringLiteral(R"("role":"%1")").arg(role).toUtf8());
        service.route("GET", test::rootMePath, Reply::data(member));
        service.route("GET", "/api/v1/app/bounties",
            Reply::data(R"({"credit":{"balanceUsd":40,"byNetwork":[{"network":"base",)"
                        R"("balanceUsd":40}],"topUpAmounts":[],"maxBountyUsd":20}})"));
        // A POST to the same path answers with bounties keyed by ticket id. The key "1" matches
        // the ticket opened below, which gives it the banner and the funded state.
        service.route("POST", "/api/v1/app/bounties",
            Reply::data(R"({"1":{"bountyId":4,"amountUsd":5,"network":"base","status":"open"}})"));
        service.route("GET", "/api/v1/app/tickets/1",
            Reply::data(R"({"ticket":{"id":1,"subject":"Hello","status":"active"},)"
                        R"("timeline":[],"pendingDrafts":[]})"));
        MainView *view = signedInMainView();
        ASSERT_NE(view, nullptr);
        SplitLayout *split = layout(view);
        router().setTicketId(1);
        TicketThreadView *thread = nullptr;
        ASSERT_TRUE(test::waitUntil(
            [&] {
                thread = qobject_cast<TicketThreadView *>(split ? split->detailScreen() : nullptr);
                return thread && thread->findChild<BountyBanner *>() && thread->store()
                    && thread->store()->thread();
            },
            5000));
        auto *fund = thread->findChild<QToolButton *>(QStringLiteral("fundButton"));
        ASSERT_NE(fund, nullptr);
        // The button exists for both roles and is merely hidden from the agent, so its visibility
        // is compared and not its presence. The funded state below holds for both, since an agent
        // may still see the bounty.
        EXPECT_EQ(fund->isVisibleTo(thread), role == u"admin");
        EXPECT_EQ(thread->findChild<ThreadToolbar *>()->funded(), true);
        if (role == u"admin") {
            // The toolbar's signal is emitted directly, which tests the path from the signal to
            // the sheet without depending on where the button lies or whether it can be clicked.
            emit thread->findChild<ThreadToolbar *>()->fund();
            ASSERT_TRUE(test::waitUntil(
                [&] { return thread->findChild<FundTicketSheet *>() != nullptr; }, 5000));
            auto *sheet = thread->findChild<FundTicketSheet *>();
            // The brief is the design's labelled editor, as on the settings pages.
            auto *editor = sheet->findChild<TLLabelledEditor *>();
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->editor(), sheet->briefField());
            sheet->reject();
            // Waits until the sheet is no longer a child of the thread and then runs what is
            // queued, so that the screenshot shows the conversation with its banner and no sheet
            // over it.
            ASSERT_TRUE(test::waitUntil(
                [&] { return thread->findChild<FundTicketSheet *>() == nullptr; }, 5000));
            test::runQueued();
            test::saveScreenshots(*root, QStringLiteral("vault-thread-with-bounty"));
        }
        // Each role starts from a fresh sign-in, so the frame is taken down at the end of the
        // round. The root goes first because it was made with the context and still uses it.
        root.reset();
        context.reset();
    }
}

TEST_F(ProgramTest, TheVaultSectionShowsTheVaultPage)
{
    using Reply = test::FakeService::Reply;
    service.route("GET", "/api/v1/app/bounties",
        Reply::data(R"({"credit":{"balanceUsd":40,"byNetwork":[],"topUpAmounts":[25],)"
                    R"("maxBountyUsd":20}})"));
    service.route("GET", "/api/v1/app/auto-fund", Reply::data(R"({"credit":[]})"));
    MainView *view = signedInMainView();
    ASSERT_NE(view, nullptr);
    router().setSection(Section::vault);
    SplitLayout *split = layout(view);
    // The wait looks for the page's intro inside the detail pane, so it ends when the page has
    // content. The type is checked afterwards, which tells the vault's page from another one with
    // an intro.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return split->detailScreen()
                && split->detailScreen()->findChild<QWidget *>(QStringLiteral("sectionIntro"));
        },
        5000));
    EXPECT_NE(qobject_cast<VaultView *>(split->detailScreen()), nullptr);
}

} // namespace program_test
} // namespace tolvane
