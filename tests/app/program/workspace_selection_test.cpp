// What is selected belongs to its workspace: a ticket and a report chosen in one workspace are
// never asked for in another after a switch, from the picker or through a route that names the
// other workspace; a switch back finds them again, and a route's own ticket opens in the
// workspace it names. A reply being written stays with its ticket the same way: another ticket,
// another section or a switch and back find it as it was left (text, cursor, selection), the
// other workspace's ticket of the same id never shows it, and after sign-out it is gone; so does a
// reply sent with no answer, still said to be one that may have been sent. A session the service
// ended keeps them for the same person, the sign-in screen says so, and Quit asks before they go.

#include "app/chrome/sidebar.h"
#include "app/chrome/split_layout.h"
#include "app/design/confirm_dialog.h"
#include "app/design/error_banner.h"
#include "app/program/program_screens.h"
#include "app/reports/report_detail.h"
#include "app/root/main_view.h"
#include "app/thread/composer.h"
#include "app/thread/thread_view.h"
#include "client/api_client.h"
#include "core/services/routes.h"
#include "core/stores/stores.h"
#include "core/stores/thread_store.h"
#include "tests/support/print_qt.h"
#include "tests/support/root_fixture.h"
#include "tests/support/wait.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QGuiApplication>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>

#include <gtest/gtest.h>

#include <functional>

namespace tolvane {
namespace workspace_selection_test {

using Reply = test::FakeService::Reply;

// Ticket 126 and the report "ai-vs-human" are workspace 7's; ticket 5 is workspace 8's. Asked
// for in the other workspace, each is "Not found", as the service answers.
const QString harborTicket = QStringLiteral("/api/v1/app/tickets/126");
const QString pinecrestTicket = QStringLiteral("/api/v1/app/tickets/5");
const QString harborReport = QStringLiteral("/api/v1/app/reports/ai-vs-human");

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<qint64> ownerOf(const QString &path)
{
    if (path.startsWith(harborTicket) || path == harborReport)
        return 7;
    if (path.startsWith(pinecrestTicket))
        return 8;
    return std::nullopt;
}

class WorkspaceSelectionTest : public test::RootFixture {
protected:
    WorkspaceSelectionTest()
    {
        service.setHandler(
            [](const test::FakeService::Request &request) { return answer(request); });
    }

    static std::optional<Reply> answer(const test::FakeService::Request &request)
    {
        const qint64 workspace = request.header("x-workspace").value_or("0").toLongLong();
        const QString &path = request.path;
        if (const std::optional<qint64> owner = ownerOf(path); owner && *owner != workspace)
            return Reply::error(404, "not_found", "Not found");
        if (path == harborTicket || path == pinecrestTicket) {
            const QJsonObject ticket{{"id", path.section('/', -1).toLongLong()},
                {"subject", workspace == 7 ? "Harbor tea" : "Pinecrest lab"}, {"status", "active"}};
            return Reply::data(compact(QJsonObject{
                {"ticket", ticket}, {"timeline", QJsonArray()}, {"pendingDrafts", QJsonArray()}}));
        }
        if (path.endsWith(QLatin1String("/assignable")))
            return Reply::data("[]");
        if (path == QLatin1String("/api/v1/app/reports")) {
            QJsonArray reports{
                QJsonObject{{"id", "volume"}, {"title", "Volume"}, {"available", true}}};
            if (workspace == 7)
                reports.append(QJsonObject{
                    {"id", "ai-vs-human"}, {"title", "AI and people"}, {"available", true}});
            return Reply::data(compact(
                QJsonObject{{"access", QJsonObject{{"free", false}}}, {"reports", reports}}));
        }
        if (path == harborReport)
            return Reply::data(R"({"result":{"headline":{"ai_approved":14,"human":8}}})");
        return std::nullopt; // the standard routes, else the fallback
    }

    void start()
    {
        makeContext();
        context->setScreens(programScreens());
        makeRoot({std::chrono::hours(1)});
        restore();
        ASSERT_TRUE(waitForMain(7));
    }

    bool waitForMain(qint64 workspace)
    {
        return test::waitUntil([&] {
            MainView *main = root->mainView();
            return main && main->isVisible() && main->stores()
                && main->stores()->workspaceId() == workspace;
        });
    }

    SplitLayout *split() const
    {
        MainView *main = root->mainView();
        return main && main->content() ? main->content()->findChild<SplitLayout *>() : nullptr;
    }

    // The conversation shown, once its thread has come.
    ThreadStore *shownThread() const
    {
        SplitLayout *layout = split();
        auto *view = layout ? qobject_cast<TicketThreadView *>(layout->detailScreen()) : nullptr;
        return view && view->store() && view->store()->thread() ? view->store() : nullptr;
    }

    ReportDetail *shownReport() const
    {
        SplitLayout *layout = split();
        auto *host = layout ? qobject_cast<ReportDetailHost *>(layout->detailScreen()) : nullptr;
        return host ? host->detail() : nullptr;
    }

    void pickWorkspace(qint64 workspace)
    {
        SplitLayout *layout = split();
        ASSERT_NE(layout, nullptr);
        WorkspacePicker *picker = layout->sidebar()->picker();
        QTest::mouseClick(picker, Qt::LeftButton);
        auto *row = picker->list()->findChild<QAbstractButton *>(
            QStringLiteral("workspaceRow-%1").arg(workspace));
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row, Qt::LeftButton);
    }

    // Chooses ticket `id` in the inbox and waits for its conversation.
    void openTicket(qint64 id)
    {
        router().setSection(Section::inbox);
        router().setTicketId(id);
        ASSERT_TRUE(
            test::waitUntil([&] { return shownThread() && shownThread()->ticketId() == id; }));
    }

    // Every request of workspace `workspace` for a record of another workspace.
    QStringList strayRequests() const
    {
        QStringList stray;
        for (const test::FakeService::Request &request : service.requests()) {
            const qint64 workspace = request.header("x-workspace").value_or("0").toLongLong();
            if (const auto owner = ownerOf(request.path); owner && *owner != workspace)
                stray.append(request.method + u' ' + request.path + QStringLiteral(" in ")
                    + QString::number(workspace));
        }
        return stray;
    }

    // Every widget shown in the window whose text says "Not found" (a label's text, or the
    // name a painted text gives itself).
    QStringList notFoundShown() const
    {
        QStringList shown;
        for (const QWidget *widget : root->findChildren<QWidget *>()) {
            const auto *label = qobject_cast<const QLabel *>(widget);
            const QString text = label ? label->text() : widget->accessibleName();
            if (widget->isVisible() && text.contains(QLatin1String("Not found")))
                shown.append(widget->objectName());
        }
        return shown;
    }

    // Every reply the screens asked for so far has come and been read.
    void settle() { ASSERT_TRUE(test::repliesRead(replies, service)); }

    QSignalSpy replies{&network, &QNetworkAccessManager::finished};
};

TEST_F(WorkspaceSelectionTest, ASwitchNeverAsksForTheOldWorkspacesRecords)
{
    start();
    if (HasFatalFailure())
        return;

    // In workspace 7: ticket 126 open in the inbox, "AI and people" run in Reports.
    openTicket(126);
    if (HasFatalFailure())
        return;
    router().setSection(Section::reports);
    router().setReportId(QStringLiteral("ai-vs-human"));
    ASSERT_TRUE(test::waitUntil([&] { return shownReport() && shownReport()->presentation(); }));

    // To workspace 8 from the picker: both sections start empty.
    pickWorkspace(8);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitForMain(8));
    EXPECT_EQ(router().section(), Section::reports);
    EXPECT_EQ(router().reportId(), std::nullopt);
    EXPECT_EQ(router().ticketId(), std::nullopt);
    EXPECT_EQ(shownReport(), nullptr);
    router().setSection(Section::inbox);
    settle();
    EXPECT_EQ(shownThread(), nullptr);
    EXPECT_EQ(strayRequests(), QStringList());
    EXPECT_EQ(notFoundShown(), QStringList());

    // Workspace 8's own ticket, then back to 7 through a tapped notification naming 7 and its
    // ticket: the route's ticket opens there; the report 7 had when it was left is back.
    openTicket(5);
    if (HasFatalFailure())
        return;
    const auto route = NotificationRouter::route(
        QVariantMap{{"kind", "customerReplied"}, {"ticketId", 126}, {"workspaceId", 7}});
    ASSERT_TRUE(route.has_value());
    router().open(*route);
    ASSERT_TRUE(waitForMain(7));
    EXPECT_EQ(router().ticketId(), 126);
    EXPECT_EQ(router().reportId(), QStringLiteral("ai-vs-human"));
    ASSERT_TRUE(test::waitUntil([&] { return shownThread() && shownThread()->ticketId() == 126; }));
    EXPECT_EQ(shownThread()->ticket()->subject, QStringLiteral("Harbor tea"));
    settle();
    EXPECT_EQ(strayRequests(), QStringList());
    EXPECT_EQ(notFoundShown(), QStringList());

    // And to 8 again: its ticket is where it was left.
    pickWorkspace(8);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitForMain(8));
    EXPECT_EQ(router().ticketId(), 5);
    EXPECT_EQ(router().reportId(), std::nullopt);
    ASSERT_TRUE(test::waitUntil([&] { return shownThread() && shownThread()->ticketId() == 5; }));
    settle();
    EXPECT_EQ(strayRequests(), QStringList());
    EXPECT_EQ(notFoundShown(), QStringList());
}

// Tickets 126 and 127 in both workspaces, each workspace's its own.
class UnsentReplyTest : public WorkspaceSelectionTest {
protected:
    UnsentReplyTest() { service.setHandler(&answerBoth); }

    static std::optional<Reply> answerBoth(const test::FakeService::Request &request)
    {
        const qint64 workspace = request.header("x-workspace").value_or("0").toLongLong();
        for (const qint64 id : {126, 127}) {
            const QString path = QStringLiteral("/api/v1/app/tickets/%1").arg(id);
            if (request.path == path + QLatin1String("/assignable"))
                return Reply::data("[]");
            if (request.path != path)
                continue;
            const QJsonObject ticket{
                {"id", id}, {"subject", subject(id, workspace)}, {"status", "active"}};
            return Reply::data(compact(QJsonObject{
                {"ticket", ticket}, {"timeline", QJsonArray()}, {"pendingDrafts", QJsonArray()}}));
        }
        return std::nullopt; // the standard routes, else the fallback
    }

    static QString subject(qint64 id, qint64 workspace)
    {
        return QStringLiteral("Ticket %1 of %2").arg(id).arg(workspace);
    }

    // Chooses ticket `id` in the inbox and waits for its conversation's reply field.
    ComposerField *openReply(qint64 id, qint64 workspace)
    {
        router().setSection(Section::inbox);
        router().setTicketId(id);
        ComposerField *field = nullptr;
        EXPECT_TRUE(test::waitUntil([&] {
            const ThreadStore *store = shownThread();
            if (!store || store->ticketId() != id
                || store->ticket()->subject != subject(id, workspace))
                return false;
            field = split()->detailScreen()->findChild<ComposerField *>();
            return field && field->isVisible();
        }));
        return field;
    }

    // `text` typed into ticket `id`'s reply in workspace 7: the field's state after it.
    QString writeReply(qint64 id, const QString &text)
    {
        ComposerField *field = openReply(id, 7);
        if (!field)
            return QStringLiteral("(no field)");
        QTest::keyClicks(field, text);
        return state(field);
    }

    // The field's text, and its cursor and selection as "anchor>cursor".
    static QString state(const ComposerField *field)
    {
        if (!field)
            return QStringLiteral("(no field)");
        const QTextCursor cursor = field->textCursor();
        return field->toPlainText()
            + QStringLiteral(" @%1>%2").arg(cursor.anchor()).arg(cursor.position());
    }

    void switchTo(qint64 workspace)
    {
        pickWorkspace(workspace);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(waitForMain(workspace));
    }

    // The service ends the session (the device signed out elsewhere): the sign-in screen shows.
    void endedByService()
    {
        service.route(QStringLiteral("GET"), test::rootTicketsPath,
            Reply::error(401, "unauthorized", "This device was signed out."));
        test::await(session().client().tickets(1));
        ASSERT_TRUE(test::waitUntil([&] { return root->signInScreen() != nullptr; }));
        standardRoutes();
    }

    void signInAs(const QByteArray &member)
    {
        service.route(QStringLiteral("GET"), test::rootMePath, Reply::data(member));
        test::await(session().adopt(QStringLiteral("device-token")));
        ASSERT_TRUE(waitForMain(7));
    }
};

TEST_F(UnsentReplyTest, AReplyBeingWrittenStaysWithItsTicketUntilSignOut)
{
    start();
    if (HasFatalFailure())
        return;

    // Half a reply, "Thanks" selected from its end, as a person leaves it.
    ComposerField *field = openReply(126, 7);
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("Thanks for your patience, the"));
    QTest::keyClick(field, Qt::Key_Home);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(field, Qt::Key_Right, Qt::ShiftModifier);
    const QString left = QStringLiteral("Thanks for your patience, the @0>6");
    ASSERT_EQ(state(field), left);

    // Another ticket, then back.
    EXPECT_EQ(state(openReply(127, 7)), QStringLiteral(" @0>0"));
    EXPECT_EQ(state(openReply(126, 7)), left);

    // Knowledge, then back.
    router().setSection(Section::knowledge);
    ASSERT_TRUE(test::waitUntil([&] { return shownThread() == nullptr; }));
    EXPECT_EQ(state(openReply(126, 7)), left);

    // Workspace 8's ticket 126 is another ticket; its own reply stays there.
    switchTo(8);
    if (HasFatalFailure())
        return;
    field = openReply(126, 8);
    EXPECT_EQ(state(field), QStringLiteral(" @0>0"));
    if (field)
        QTest::keyClicks(field, QStringLiteral("Eight"));
    switchTo(7);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(state(openReply(126, 7)), left);
    switchTo(8);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(state(openReply(126, 8)), QStringLiteral("Eight @5>5"));

    // Signed out and in again: nothing of it in either workspace.
    test::await(session().signOut());
    ASSERT_EQ(session().state(), Session::State::signedOut);
    test::await(session().adopt(QStringLiteral("device-token")));
    ASSERT_TRUE(waitForMain(7));
    EXPECT_EQ(state(openReply(126, 7)), QStringLiteral(" @0>0"));
    switchTo(8);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(state(openReply(126, 8)), QStringLiteral(" @0>0"));
}

// A reply sent with no answer, not in the conversation when it was read again: the conversation
// says it may have been sent and keeps its words. Left (another ticket, Knowledge, a switch to
// another workspace) and opened again, it says so still, with the words, and Send reads the
// conversation first; the other workspace's ticket of the same id says nothing. Sign-out takes
// both.
TEST_F(UnsentReplyTest, AReplyThatMayHaveBeenSentIsStillSaidSoWhenItsTicketComesBack)
{
    const QString replyPath = harborTicket + QStringLiteral("/reply");
    const QString mayHaveBeenSent = QStringLiteral("No answer from the service: this reply may "
                                                   "have been sent. Check the conversation before "
                                                   "sending it again.");
    const QString text = QStringLiteral("Replacements are on their way.");
    start();
    if (HasFatalFailure())
        return;
    service.route(QStringLiteral("POST"), replyPath, Reply::data(R"({"ok":true})"));
    const auto banner = [&]() -> QString {
        auto *view = qobject_cast<TicketThreadView *>(split()->detailScreen());
        if (!view)
            return QStringLiteral("(no conversation)");
        return view->errorBanner() ? view->errorBanner()->text() : QString();
    };

    ComposerField *field = openReply(126, 7);
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, text);
    service.answerAsGateway(QStringLiteral("POST"), replyPath, 502);
    auto *send
        = split()->detailScreen()->findChild<QAbstractButton *>(QStringLiteral("sendButton"));
    ASSERT_NE(send, nullptr);
    QTest::mouseClick(send, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] {
        return shownThread() && shownThread()->replyInDoubt() && !shownThread()->isSending();
    }));
    ASSERT_TRUE(test::requestsSettled(network)) << "after the send";
    EXPECT_EQ(banner(), mayHaveBeenSent);
    const QString kept = state(field);

    const auto comesBack = [&](const char *after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(state(openReply(126, 7)), kept);
        EXPECT_TRUE(test::waitUntil([&] { return banner() == mayHaveBeenSent; }))
            << banner().toStdString();
        EXPECT_TRUE(shownThread()->replyInDoubt());
        EXPECT_TRUE(test::requestsSettled(network));
    };
    EXPECT_EQ(state(openReply(127, 7)), QStringLiteral(" @0>0"));
    EXPECT_EQ(banner(), QString());
    comesBack("another ticket");
    router().setSection(Section::knowledge);
    ASSERT_TRUE(test::waitUntil([&] { return shownThread() == nullptr; }));
    comesBack("Knowledge");
    switchTo(8);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(state(openReply(126, 8)), QStringLiteral(" @0>0"));
    ASSERT_TRUE(test::requestsSettled(network)) << "in workspace 8";
    EXPECT_EQ(banner(), QString());
    switchTo(7);
    if (HasFatalFailure())
        return;
    comesBack("a workspace switch");
    EXPECT_EQ(service.count(QStringLiteral("POST"), replyPath), 1);

    test::await(session().signOut());
    ASSERT_EQ(session().state(), Session::State::signedOut);
    test::await(session().adopt(QStringLiteral("device-token")));
    ASSERT_TRUE(waitForMain(7));
    EXPECT_EQ(state(openReply(126, 7)), QStringLiteral(" @0>0"));
    ASSERT_TRUE(test::requestsSettled(network)) << "signed in again";
    EXPECT_EQ(banner(), QString());
    EXPECT_FALSE(shownThread()->replyInDoubt());
}

// The service ends the session (the device was signed out elsewhere) while replies are being
// written: nobody could be asked, so the sign-in screen says they are kept, and they are back as
// they were left when the same person signs in again. Another person signing in on this device
// finds none of them.
TEST_F(UnsentReplyTest, RepliesBeingWrittenOutliveASessionTheServiceEnded)
{
    start();
    if (HasFatalFailure())
        return;
    ComposerField *field = openReply(126, 7);
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("Thanks for your patience, the"));
    const QString left126 = state(field);
    field = openReply(127, 7);
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("Refund sent"));
    QTest::keyClick(field, Qt::Key_Home);
    const QString left127 = state(field);
    ASSERT_EQ(left127, QStringLiteral("Refund sent @0>0"));

    endedByService();
    if (HasFatalFailure())
        return;
    auto *said = root->signInScreen()->findChild<QWidget *>(QStringLiteral("sessionEnded"));
    ASSERT_NE(said, nullptr);
    QStringList words;
    for (const QLabel *label : said->findChildren<QLabel *>())
        words.append(label->text());
    EXPECT_EQ(words,
        QStringList{QStringLiteral("Your session ended: this device was signed out. Sign in again "
                                   "to continue. The 2 replies you were writing are kept: they "
                                   "come back when you sign in again.")});

    signInAs(test::fakeMember);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(state(openReply(126, 7)), left126);
    EXPECT_EQ(state(openReply(127, 7)), left127);

    // Another person of the same workspaces, after the service ended this session again.
    endedByService();
    if (HasFatalFailure())
        return;
    signInAs(QByteArray(test::fakeMember)
                 .replace(R"("id":1,"email":"ann@example.com","name":"Ann")",
                     R"("id":2,"email":"bo@example.com","name":"Bo")"));
    if (HasFatalFailure())
        return;
    EXPECT_EQ(state(openReply(126, 7)), QStringLiteral(" @0>0"));
    EXPECT_EQ(state(openReply(127, 7)), QStringLiteral(" @0>0"));
}

// The program's window with its menus, quitting by a count, and the ways a person quits: Ctrl+Q
// (the menu's Quit and the tray panel's, which trigger the same command) and closing the last
// window where that ends the program.
class QuitTest : public UnsentReplyTest {
protected:
    // Signed in, the program's window shown and in front.
    void startWithWindow()
    {
        start();
        if (HasFatalFailure())
            return;
        window.setCentralWidget(new QWidget);
        installProgramMenus(window, nullptr, *context, [this] { ++quits; });
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The root stands inside the program's window; here it is a window of its own, which
        // must not keep the program when the program's window closes.
        root->setAttribute(Qt::WA_QuitOnClose, false);
    }

    struct Way {
        const char *what;
        std::function<void()> quit;
    };
    QList<Way> ways()
    {
        return {{"Ctrl+Q",
                    [this] {
                        QApplication::setActiveWindow(&window);
                        QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
                    }},
            {"closing the window", [this] { window.close(); }}};
    }

    // The question before quitting, shown over whichever window.
    static TLConfirmDialog *quitQuestion()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1String("quitConfirmation") && top->isVisible())
                return qobject_cast<TLConfirmDialog *>(top);
        }
        return nullptr;
    }

    // Asked by `way` in the words `detail`: Cancel keeps everything as it was, the window open;
    // asked again, Quit quits.
    void expectAskedThenQuit(
        const Way &way, const QString &detail, const std::function<void()> &keptOnCancel = [] {})
    {
        quits = 0;
        way.quit();
        QPointer<TLConfirmDialog> asking = quitQuestion();
        ASSERT_NE(asking, nullptr) << "quit without asking";
        EXPECT_EQ(asking->question(), "Quit Tolvane?");
        EXPECT_EQ(asking->detail(), detail);
        QTest::mouseClick(asking->cancelButton(), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return asking.isNull(); }));
        test::runQueued();
        EXPECT_EQ(quits, 0);
        EXPECT_TRUE(window.isVisible());
        keptOnCancel();

        way.quit();
        asking = quitQuestion();
        ASSERT_NE(asking, nullptr);
        QTest::mouseClick(asking->confirmButton(), Qt::LeftButton);
        EXPECT_TRUE(test::waitUntil([&] { return quits == 1; }));
    }

    void expectQuitWithoutAsking(const Way &way)
    {
        quits = 0;
        way.quit();
        EXPECT_EQ(quitQuestion(), nullptr);
        EXPECT_TRUE(test::waitUntil([&] { return quits == 1; }));
    }

    QMainWindow window;
    int quits = 0;
};

// Replies being written live only while the program runs: every way to quit asks first, naming
// them as signing out does. Cancel keeps them as they were; Quit quits. Where a tray keeps the
// program, closing its window loses nothing and asks nothing.
TEST_F(QuitTest, QuitAsksBeforeTheRepliesBeingWrittenGo)
{
    startWithWindow();
    if (HasFatalFailure())
        return;
    for (const Way &way : ways()) {
        SCOPED_TRACE(way.what);
        expectQuitWithoutAsking(way);
    }

    const QString left126 = writeReply(126, QStringLiteral("Thanks for waiting"));
    const QString left127 = writeReply(127, QStringLiteral("We refunded the order"));
    for (const Way &way : ways()) {
        SCOPED_TRACE(way.what);
        expectAskedThenQuit(way, "The 2 replies you are writing will be discarded.", [&] {
            EXPECT_EQ(state(openReply(126, 7)), left126);
            EXPECT_EQ(state(openReply(127, 7)), left127);
        });
        if (HasFatalFailure())
            return;
    }

    // One left: named as one.
    openReply(127, 7)->clear();
    for (const Way &way : ways()) {
        SCOPED_TRACE(way.what);
        expectAskedThenQuit(way, "The reply you are writing will be discarded.");
        if (HasFatalFailure())
            return;
    }

    // A tray holds the program: the window only closes.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    quits = 0;
    window.close();
    const bool closed = !window.isVisible();
    QGuiApplication::setQuitOnLastWindowClosed(true);
    EXPECT_TRUE(closed);
    EXPECT_EQ(quitQuestion(), nullptr);
    test::runQueued();
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(state(openReply(126, 7)), left126);
}

// The replies kept for the next sign-in live only while the program runs: quitting from the
// sign-in screen asks first, over the window, in the words of what goes. Cancel keeps them, for
// the sign-in that brings them back; Quit quits. Brought back, they are being written again.
TEST_F(QuitTest, QuitAsksBeforeTheRepliesKeptForTheNextSignInGo)
{
    startWithWindow();
    if (HasFatalFailure())
        return;

    const QString left = writeReply(126, QStringLiteral("Thanks for your patience"));
    endedByService();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(session().repliesKept(), 1);

    for (const Way &way : ways()) {
        SCOPED_TRACE(way.what);
        expectAskedThenQuit(way,
            "The reply you were writing, kept for your next sign-in, is lost when Tolvane quits.",
            [&] { EXPECT_EQ(session().repliesKept(), 1); });
        if (HasFatalFailure())
            return;
    }

    // Not quit after all (the quit here only counts): signed in again, the reply is back, being
    // written, and nothing is kept aside to lose.
    signInAs(test::fakeMember);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(state(openReply(126, 7)), left);
    for (const Way &way : ways()) {
        SCOPED_TRACE(way.what);
        expectAskedThenQuit(way, "The reply you are writing will be discarded.");
        if (HasFatalFailure())
            return;
    }
}

} // namespace workspace_selection_test
} // namespace tolvane
