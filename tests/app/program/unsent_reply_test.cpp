// A reply being written stays with its ticket in the whole program: another ticket, another
// section or a workspace switch and back find it as it was left (text, cursor, selection);
// the other workspace's ticket of the same id never shows it, and after sign-out it is gone.

#include "app/chrome/sidebar.h"
#include "app/chrome/split_layout.h"
#include "app/program/program_screens.h"
#include "app/root/main_view.h"
#include "app/thread/composer.h"
#include "app/thread/thread_view.h"
#include "core/stores/stores.h"
#include "core/stores/thread_store.h"
#include "tests/support/root_fixture.h"
#include "tests/support/wait.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>

#include <gtest/gtest.h>

namespace tolvane {
namespace unsent_reply_test {

using Reply = test::FakeService::Reply;

// Tickets 126 and 127 in both workspaces, each workspace's its own.
std::optional<Reply> answer(const test::FakeService::Request &request)
{
    const qint64 workspace = request.header("x-workspace").value_or("0").toLongLong();
    for (const qint64 id : {126, 127}) {
        const QString path = QStringLiteral("/api/v1/app/tickets/%1").arg(id);
        if (request.path == path + QLatin1String("/assignable"))
            return Reply::data("[]");
        if (request.path != path)
            continue;
        const QJsonObject ticket{{"id", id},
            {"subject", QStringLiteral("Ticket %1 of %2").arg(id).arg(workspace)},
            {"status", "active"}};
        return Reply::data(QJsonDocument(QJsonObject{{"ticket", ticket}, {"timeline", QJsonArray()},
                                             {"pendingDrafts", QJsonArray()}})
                               .toJson(QJsonDocument::Compact));
    }
    return std::nullopt; // the standard routes, else the fallback
}

class UnsentReplyTest : public test::RootFixture {
protected:
    UnsentReplyTest() { service.setHandler(&answer); }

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

    TicketThreadView *conversation() const
    {
        SplitLayout *layout = split();
        return layout ? qobject_cast<TicketThreadView *>(layout->detailScreen()) : nullptr;
    }

    // The reply field of ticket `id`'s conversation in workspace `workspace`, once it was read.
    ComposerField *replyField(qint64 id, qint64 workspace) const
    {
        TicketThreadView *view = conversation();
        const ThreadStore *store = view ? view->store() : nullptr;
        if (!store || store->ticketId() != id || !store->thread()
            || store->thread()->ticket.subject
                != QStringLiteral("Ticket %1 of %2").arg(id).arg(workspace))
            return nullptr;
        auto *field = view->findChild<ComposerField *>();
        return field && field->isVisible() ? field : nullptr;
    }

    // Chooses ticket `id` in the inbox and waits for its conversation.
    ComposerField *openTicket(qint64 id, qint64 workspace)
    {
        router().setSection(Section::inbox);
        router().setTicketId(id);
        EXPECT_TRUE(test::waitUntil([&] { return replyField(id, workspace) != nullptr; }));
        return replyField(id, workspace);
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
        ASSERT_TRUE(waitForMain(workspace));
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
};

TEST_F(UnsentReplyTest, AReplyBeingWrittenStaysWithItsTicketUntilSignOut)
{
    start();
    if (HasFatalFailure())
        return;

    // Half a reply, "Thanks" selected from its end, as a person leaves it.
    ComposerField *field = openTicket(126, 7);
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("Thanks for your patience, the"));
    QTest::keyClick(field, Qt::Key_Home);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(field, Qt::Key_Right, Qt::ShiftModifier);
    const QString left = QStringLiteral("Thanks for your patience, the @0>6");
    ASSERT_EQ(state(field), left);

    // Another ticket, then back.
    EXPECT_EQ(state(openTicket(127, 7)), QStringLiteral(" @0>0"));
    EXPECT_EQ(state(openTicket(126, 7)), left);

    // Knowledge, then back.
    router().setSection(Section::knowledge);
    ASSERT_TRUE(test::waitUntil([&] { return conversation() == nullptr; }));
    EXPECT_EQ(state(openTicket(126, 7)), left);

    // Workspace 8's ticket 126 is another ticket; its own reply stays there.
    pickWorkspace(8);
    if (HasFatalFailure())
        return;
    field = openTicket(126, 8);
    EXPECT_EQ(state(field), QStringLiteral(" @0>0"));
    if (field)
        QTest::keyClicks(field, QStringLiteral("Eight"));
    pickWorkspace(7);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(state(openTicket(126, 7)), left);
    pickWorkspace(8);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(state(openTicket(126, 8)), QStringLiteral("Eight @5>5"));

    // Signed out and in again: nothing of it.
    test::await(session().signOut());
    ASSERT_EQ(session().state(), Session::State::signedOut);
    test::await(session().adopt(QStringLiteral("device-token")));
    ASSERT_TRUE(waitForMain(7));
    EXPECT_EQ(state(openTicket(126, 7)), QStringLiteral(" @0>0"));
    pickWorkspace(8);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(state(openTicket(126, 8)), QStringLiteral(" @0>0"));
}

} // namespace unsent_reply_test
} // namespace tolvane
