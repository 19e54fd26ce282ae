// A reply being written stays with its ticket while the session lives: each conversation's store
// is new, and the next one of the same ticket starts from what the last left (text, cursor,
// selection), per workspace, until sign-out; a reply that went out leaves only what was typed
// since, also when its conversation had gone before the answer came. A session the service ended
// keeps them for the same person.

#include "core/session/unsent_replies.h"

#include "core/stores/stores.h"
#include "core/stores/thread_store.h"
#include "tests/support/session_fixture.h"
#include "tests/support/wait.h"

#include <QtCore/QPointer>

#include <memory>

namespace tolvane {
namespace unsent_replies_test {

using test::FakeService;
using Reply = FakeService::Reply;

const QString replyPath = QStringLiteral("/api/v1/app/tickets/42/reply");
const QString threadPath = QStringLiteral("/api/v1/app/tickets/42");

Reply threadWith(const QByteArray &entries)
{
    return Reply::data(R"({"ticket":{"id":42,"subject":"Parcel","status":"active"},"timeline":[)"
        + entries + R"(],"pendingDrafts":[]})");
}

class UnsentRepliesTest : public test::SignedInFixture {
protected:
    void SetUp() override
    {
        signIn();
        service.route(
            QStringLiteral("GET"), QStringLiteral("/api/v1/me"), Reply::data(test::fakeMember));
        service.route(QStringLiteral("GET"), threadPath, threadWith({}));
        service.route(QStringLiteral("POST"), replyPath, Reply::data(R"({"ok":true})"));
        service.route(QStringLiteral("DELETE"), QStringLiteral("/api/v1/devices/me"),
            Reply::data(R"({"ok":true})"));
        makeBundle();
    }

    // The workspace's bundle as the program makes it: a child of the workspace's scope.
    void makeBundle()
    {
        ASSERT_NE(session->workspaceScope(), nullptr);
        bundle = new Stores(*session, Defaults::atFile(home.path() + "/shared.json"), nullptr,
            session->workspaceScope());
    }

    // A conversation's store of `ticket`, as its screen gets it.
    std::unique_ptr<ThreadStore> open(qint64 ticket = 42)
    {
        return std::unique_ptr<ThreadStore>(bundle->tickets().thread(ticket, nullptr));
    }

    void switchTo(qint64 workspace)
    {
        test::await(session->switchWorkspace(workspace));
        ASSERT_EQ(session->workspace()->id, workspace);
        makeBundle();
    }

    QPointer<Stores> bundle;
};

TEST_F(UnsentRepliesTest, AReplyBeingWrittenOutlivesItsConversation)
{
    auto first = open();
    EXPECT_EQ(first->draft(), QString());
    first->setDraft(QStringLiteral("Thanks for waiting. The parcel"));
    first->setDraftCursor(7, 18); // "for waiting" selected from its end
    first.reset();

    // Another ticket's conversation starts empty and keeps its own.
    auto other = open(43);
    EXPECT_EQ(other->draft(), QString());
    other->setDraft(QStringLiteral("Another customer"));
    other.reset();

    auto again = open();
    EXPECT_EQ(again->draft(), QStringLiteral("Thanks for waiting. The parcel"));
    EXPECT_EQ(again->draftCursor(), 7);
    EXPECT_EQ(again->draftAnchor(), 18);
    EXPECT_FALSE(again->keptAfterSend());
    EXPECT_EQ(open(43)->draft(), QStringLiteral("Another customer"));

    // Two conversations of the ticket at once keep in step.
    auto beside = open();
    again->setDraft(QStringLiteral("Thanks for waiting. The parcel left"));
    EXPECT_EQ(beside->draft(), QStringLiteral("Thanks for waiting. The parcel left"));

    // Emptied, nothing is kept.
    beside->setDraft(QString());
    EXPECT_TRUE(session->unsentReplies().reply(7, 42).isEmpty());
    EXPECT_TRUE(service.sent().isEmpty());
}

TEST_F(UnsentRepliesTest, EachWorkspaceKeepsItsOwnThroughSwitchesAndSignOutForgetsThemAll)
{
    open()->setDraft(QStringLiteral("Seven's reply"));

    // Ticket 42 of workspace 8 is another ticket.
    switchTo(8);
    if (HasFatalFailure())
        return;
    {
        auto eight = open();
        EXPECT_EQ(eight->draft(), QString());
        eight->setDraft(QStringLiteral("Eight's reply"));
        eight->setDraftCursor(2, 2);
    }

    switchTo(7);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(open()->draft(), QStringLiteral("Seven's reply"));
    switchTo(8);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(open()->draft(), QStringLiteral("Eight's reply"));
    EXPECT_EQ(open()->draftCursor(), 2);

    // Sign-out takes every workspace's; whoever signs in next starts with none.
    test::await(session->signOut());
    ASSERT_EQ(session->state(), Session::State::signedOut);
    EXPECT_TRUE(session->unsentReplies().reply(7, 42).isEmpty());
    EXPECT_TRUE(session->unsentReplies().reply(8, 42).isEmpty());
    test::await(session->adopt(QStringLiteral("device-token")));
    ASSERT_EQ(session->state(), Session::State::signedIn);
    makeBundle();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(open()->draft(), QString());
    switchTo(8);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(open()->draft(), QString());
}

// What stays after a send is what the composer keeps (only what was typed since), whether the
// answer finds the conversation that sent it or a later one of the ticket; a conversation opened
// while the reply is on its way sends nothing until it has ended.
TEST_F(UnsentRepliesTest, AReplySentLeavesOnlyWhatWasTypedSinceEvenAfterItsConversationWent)
{
    const QString sent = QStringLiteral("The parcel left today.");
    const QString since = QStringLiteral("Tracking follows.");
    struct Case {
        const char *what;
        bool leaves;    // the conversation goes before the answer comes
        bool typesMore; // more words typed while it is on its way
    };
    for (const Case &c : {Case{"answered where it was sent", false, true},
             Case{"answered after it went", true, false},
             Case{"answered after it went, more typed in the next", true, true}}) {
        SCOPED_TRACE(c.what);
        session->unsentReplies().clear();
        auto sender = open();
        test::await(sender->load());
        sender->setDraft(sent);
        service.hold(QStringLiteral("POST"), replyPath);
        const int posts = service.count(QStringLiteral("POST"), replyPath);
        auto sending = sender->send();
        ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 1; }));

        std::unique_ptr<ThreadStore> next;
        if (c.leaves) {
            sender.reset();
            next = open();
            EXPECT_EQ(next->draft(), sent);
            // Its reply is on its way: pressed again, nothing goes.
            EXPECT_TRUE(next->isSending());
            EXPECT_FALSE(*test::await(next->send()).value);
        }
        ThreadStore &shown = next ? *next : *sender;
        if (c.typesMore)
            shown.setDraft(sent + QStringLiteral("\n") + since);
        const int reads = service.count(QStringLiteral("GET"), threadPath);
        service.releaseHeld();
        test::await(std::move(sending));
        ASSERT_TRUE(test::waitUntil([&] { return !shown.isSending(); }));
        EXPECT_EQ(service.count(QStringLiteral("POST"), replyPath), posts + 1);
        EXPECT_EQ(shown.draft(), c.typesMore ? since : QString());
        // The conversation that did not send it reads what the send did.
        EXPECT_TRUE(test::waitUntil(
            [&] { return service.count(QStringLiteral("GET"), threadPath) > reads; }));
        next.reset();
        sender.reset();
        EXPECT_EQ(open()->draft(), c.typesMore ? since : QString());
    }
}

// A send that ends after sign-out touches nothing written since: the ticket's conversation after
// signing in again neither waits for it nor loses words to it.
TEST_F(UnsentRepliesTest, ASendEndingAfterSignOutTouchesNothingWrittenSince)
{
    const QString sent = QStringLiteral("The parcel left today.");
    auto sender = open();
    test::await(sender->load());
    sender->setDraft(sent);
    service.hold(QStringLiteral("POST"), replyPath);
    auto sending = sender->send();
    ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 1; }));
    sender.reset();
    test::await(session->signOut());
    EXPECT_TRUE(session->unsentReplies().reply(7, 42).isEmpty());

    test::await(session->adopt(QStringLiteral("device-token")));
    makeBundle();
    if (HasFatalFailure())
        return;
    auto next = open();
    EXPECT_FALSE(next->isSending());
    next->setDraft(sent + QStringLiteral(" Written again"));
    service.releaseHeld();
    test::await(std::move(sending));
    EXPECT_EQ(next->draft(), sent + QStringLiteral(" Written again"));
    EXPECT_FALSE(next->keptAfterSend());
    EXPECT_EQ(open()->draft(), sent + QStringLiteral(" Written again"));
}

// A reply that went out with no answer, not in the conversation read after it, may still land:
// the next conversation of the ticket says so from its opening and keeps its words, whether the
// gateway answered before its conversation went or after, and after a switch away and back. A read
// that shows the reply counts it as sent there: the words leave, and nothing more is said. Sign-out
// takes it with the words.
TEST_F(UnsentRepliesTest, AReplyThatMayHaveBeenSentIsStillSaidSoInTheNextConversation)
{
    const QString sent = QStringLiteral("The parcel left today.");
    struct Case {
        const char *what;
        bool leavesFirst; // the conversation goes before the gateway answers
        bool switches;    // to workspace 8 and back before the ticket is opened again
        bool signsOut;
    };
    for (const Case &c : {Case{"answered, then left", false, false, false},
             Case{"left before the answer", true, false, false},
             Case{"answered, a switch away and back", false, true, false},
             Case{"left before the answer, a switch away and back", true, true, false},
             Case{"signed out", false, false, true}}) {
        SCOPED_TRACE(c.what);
        session->unsentReplies().clear();
        service.route(QStringLiteral("GET"), threadPath, threadWith({}));
        auto sender = open();
        test::await(sender->load());
        sender->setDraft(sent);
        const int posts = service.count(QStringLiteral("POST"), replyPath);
        service.answerAsGateway(QStringLiteral("POST"), replyPath, 502);
        if (c.leavesFirst)
            service.hold(QStringLiteral("POST"), replyPath);
        auto sending = sender->send();
        if (c.leavesFirst) {
            ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 1; }));
            sender.reset();
            service.releaseHeld();
        }
        test::await(std::move(sending));
        if (sender) {
            ASSERT_TRUE(sender->replyInDoubt());
            sender.reset();
        }
        if (c.switches) {
            switchTo(8);
            if (HasFatalFailure())
                return;
            EXPECT_FALSE(open()->replyInDoubt());
            switchTo(7);
            if (HasFatalFailure())
                return;
        }
        if (c.signsOut) {
            test::await(session->signOut());
            test::await(session->adopt(QStringLiteral("device-token")));
            makeBundle();
            if (HasFatalFailure())
                return;
            auto next = open();
            EXPECT_FALSE(next->replyInDoubt());
            EXPECT_FALSE(next->error().has_value());
            EXPECT_EQ(next->draft(), QString());
            continue;
        }

        auto again = open();
        EXPECT_EQ(again->draft(), sent);
        EXPECT_TRUE(again->replyInDoubt());
        const auto *said
            = again->error() ? std::get_if<ThreadStore::Unanswered>(&*again->error()) : nullptr;
        ASSERT_NE(said, nullptr);
        EXPECT_EQ(said->write, ThreadStore::Unanswered::Write::reply);
        EXPECT_TRUE(said->failure.error.isOutcomeUnknown());
        // Read, still not there: it says so still.
        test::await(again->load());
        EXPECT_TRUE(again->replyInDoubt());
        ASSERT_TRUE(again->error().has_value());
        EXPECT_TRUE(std::holds_alternative<ThreadStore::Unanswered>(*again->error()));
        // Read once it landed: sent.
        service.route(QStringLiteral("GET"), threadPath,
            threadWith(R"({"id":9,"type":"agent_reply","body":"The parcel left today."})"));
        test::await(again->load());
        EXPECT_FALSE(again->replyInDoubt());
        EXPECT_FALSE(again->error().has_value());
        EXPECT_EQ(again->draft(), QString());
        again.reset();
        EXPECT_TRUE(session->unsentReplies().reply(7, 42).isEmpty());
        EXPECT_EQ(service.count(QStringLiteral("POST"), replyPath), posts + 1);
    }
}

// The service ending the session (a credential refused on any call) asks nobody before the
// replies being written leave: they wait for the person who wrote them, each in its workspace,
// and come back when that person signs in again, as they were left. Whoever else signs in
// meanwhile on this device finds none of them, nor takes them away with their own sign-out.
TEST_F(UnsentRepliesTest, RepliesBeingWrittenOutliveASessionTheServiceEndedForTheSamePerson)
{
    const QByteArray otherMember = QByteArray(test::fakeMember)
                                       .replace(R"("id":1,"email":"ann@example.com","name":"Ann")",
                                           R"("id":2,"email":"bo@example.com","name":"Bo")");
    ASSERT_NE(otherMember, test::fakeMember);
    {
        auto seven = open();
        seven->setDraft(QStringLiteral("Thanks for waiting. The parcel"));
        seven->setDraftCursor(7, 18);
    }
    switchTo(8);
    if (HasFatalFailure())
        return;
    open()->setDraft(QStringLiteral("Eight's reply"));
    switchTo(7);
    if (HasFatalFailure())
        return;
    // Ticket 43's reply is on its way, more typed behind it, when the session ends; the answer
    // comes after: what went leaves, what was typed since waits.
    const QString reply43 = QStringLiteral("/api/v1/app/tickets/43/reply");
    service.route(QStringLiteral("GET"), QStringLiteral("/api/v1/app/tickets/43"),
        Reply::data(R"({"ticket":{"id":43,"subject":"Refund","status":"active"},"timeline":[],)"
                    R"("pendingDrafts":[]})"));
    service.route(QStringLiteral("POST"), reply43, Reply::data(R"({"ok":true})"));
    auto sender = open(43);
    test::await(sender->load());
    sender->setDraft(QStringLiteral("Refund sent."));
    service.hold(QStringLiteral("POST"), reply43);
    auto sending = sender->send();
    ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 1; }));
    sender->setDraft(QStringLiteral("Refund sent.\nAnything else?"));
    sender.reset(); // its screen goes with the session

    const auto endedByService = [&] {
        service.route(QStringLiteral("GET"), QStringLiteral("/api/v1/app/tickets"),
            Reply::error(401, "unauthorized", "This device was signed out."));
        test::await(session->client().tickets(1));
        ASSERT_TRUE(test::waitUntil([&] { return session->state() == Session::State::signedOut; }));
        ASSERT_TRUE(session->endedByService());
        // Nothing of them is within reach while nobody is signed in.
        EXPECT_EQ(session->unsentReplies().beingWritten(), 0);
        EXPECT_TRUE(session->unsentReplies().reply(7, 42).isEmpty());
    };
    const auto signInAs = [&](const QByteArray &member) {
        service.route(QStringLiteral("GET"), QStringLiteral("/api/v1/me"), Reply::data(member));
        test::await(session->adopt(QStringLiteral("device-token")));
        ASSERT_EQ(session->state(), Session::State::signedIn);
        makeBundle();
    };
    const auto drafts = [&] {
        QStringList shown;
        for (const qint64 workspace : {7, 8}) {
            switchTo(workspace);
            if (HasFatalFailure())
                return QStringList{QStringLiteral("(no switch)")};
            for (const qint64 ticket : {42, 43}) {
                auto store = open(ticket);
                shown.append(QStringLiteral("%1/%2: %3 @%4>%5")
                                 .arg(workspace)
                                 .arg(ticket)
                                 .arg(store->draft())
                                 .arg(store->draftAnchor())
                                 .arg(store->draftCursor()));
            }
        }
        switchTo(7);
        return shown;
    };
    const QStringList none{QStringLiteral("7/42:  @0>0"), QStringLiteral("7/43:  @0>0"),
        QStringLiteral("8/42:  @0>0"), QStringLiteral("8/43:  @0>0")};
    const QStringList left{QStringLiteral("7/42: Thanks for waiting. The parcel @18>7"),
        QStringLiteral("7/43: Anything else? @14>14"), QStringLiteral("8/42: Eight's reply @0>0"),
        QStringLiteral("8/43:  @0>0")};

    endedByService();
    if (HasFatalFailure())
        return;
    service.releaseHeld();
    test::await(std::move(sending));
    EXPECT_EQ(service.count(QStringLiteral("POST"), reply43), 1);
    // Someone else signs in on this device: none of it, in any workspace they share.
    signInAs(otherMember);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(drafts(), none);
    // Their own sign-out asks of nothing written by the other, and takes nothing of it.
    EXPECT_EQ(session->unsentReplies().beingWritten(), 0);
    test::await(session->signOut());
    ASSERT_EQ(session->state(), Session::State::signedOut);

    // The person who wrote them signs in again: each is back where it was left.
    signInAs(test::fakeMember);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(drafts(), left);
    EXPECT_EQ(session->unsentReplies().beingWritten(), 3);
    EXPECT_EQ(service.count(QStringLiteral("POST"), reply43), 1);
}

} // namespace unsent_replies_test
} // namespace tolvane
