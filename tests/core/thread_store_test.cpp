#include "core/stores/thread_store.h"

#include "client/json/record.h"
#include "core/services/wins.h"
#include "core/stores/store_support.h"
#include "core/stores/workspace_events.h"
#include "tests/support/client_fixture.h"
#include "tests/support/closed_port.h"
#include "tests/support/wait.h"

#include <QtTest/QSignalSpy>

#include <QtCore/QJsonDocument>
#include <QtCore/QMetaEnum>

namespace tolvane {
namespace thread_store_test {

using test::FakeService;
using Reply = FakeService::Reply;

Reply threadReply(const char *status = "active", const char *spam = "", const char *subject = "s")
{
    QByteArray ticket = "{\"id\":42,\"subject\":\"" + QByteArray(subject) + "\",\"status\":\""
        + status + "\"" + (*spam ? ",\"spam\":" + QByteArray(spam) : QByteArray()) + "}";
    return Reply::data("{\"ticket\":" + ticket
        + R"(,"timeline":[{"id":1,"type":"customer_message","body":"Help"}],"pendingDrafts":[]})");
}

Reply ok()
{
    return Reply::data(R"({"ok":true})");
}

class ThreadStoreTest : public test::ClientFixture {
protected:
    // Every publication as "what:status" for a ticket ("-" without the reloaded ticket) and
    // "decision:draft" for a draft.
    ThreadStoreTest()
    {
        QObject::connect(&events_, &WorkspaceEvents::ticketChanged, &events_,
            [this](qint64 id, WorkspaceEvents::TicketChange change,
                const std::optional<Ticket> &ticket) {
                EXPECT_EQ(id, 42);
                events.append(QString::fromLatin1(
                                  QMetaEnum::fromType<WorkspaceEvents::TicketChange>().valueToKey(
                                      int(change)))
                    + ":" + (ticket ? ticket->status : QStringLiteral("-")));
            });
        QObject::connect(&events_, &WorkspaceEvents::draftDecided, &events_,
            [this](qint64 draftId, WorkspaceEvents::Decision decision) {
                events.append(
                    QString::fromLatin1(
                        QMetaEnum::fromType<WorkspaceEvents::Decision>().valueToKey(int(decision)))
                    + ":" + QString::number(draftId));
            });
    }

    QString body(qsizetype i) const
    {
        return QString::fromUtf8(QJsonDocument(service.requests().at(i).json().toObject())
                                     .toJson(QJsonDocument::Compact));
    }

    Wins wins{Defaults::inMemory()};
    WorkspaceEvents events_;
    ThreadStore store{42, *client, &wins, &events_};
    QStringList events;
};

TEST_F(ThreadStoreTest, FirstLoadRaisesTheFlagAndAFailureKeepsTheThread)
{
    QSignalSpy loading(&store, &ThreadStore::isLoadingChanged);
    QSignalSpy thread(&store, &ThreadStore::threadChanged);
    service.enqueue(threadReply());
    auto first = store.load();
    EXPECT_TRUE(store.isLoading());
    test::await(std::move(first));
    EXPECT_EQ(service.last().path, "/api/v1/app/tickets/42");
    EXPECT_EQ(store.ticket()->status, "active");
    EXPECT_EQ(loading.size(), 2);

    service.enqueue(Reply::error(500, "x", "Server trouble").after(20));
    auto reload = store.load();
    EXPECT_FALSE(store.isLoading()); // a reload over a shown thread keeps the flag down
    test::await(std::move(reload));
    EXPECT_EQ(store.error(), ThreadStore::Failure(APIError::server(500, "Server trouble")));
    EXPECT_EQ(store.ticket()->status, "active");

    service.enqueue(threadReply());
    test::await(store.load());
    EXPECT_FALSE(store.error().has_value());
    EXPECT_EQ(thread.size(), 2); // every successful load tells, equal or not
    EXPECT_EQ(loading.size(), 2);
}

TEST_F(ThreadStoreTest, ActionsTheirRequestsCallbacksAndFailures)
{
    struct Case {
        const char *what;
        std::function<QCoro::Task<>(ThreadStore &)> act;
        QList<Reply> replies; // the action's, then the reload's
        const char *method;
        const char *path;
        const char *body; // compact JSON; "" for none
        QStringList events;
        std::optional<ThreadStore::Failure> error;
    };
    const Case cases[] = {
        {"close, confirmed",
            [](ThreadStore &s) -> QCoro::Task<> {
                const bool done = co_await s.setStatus("closed");
                EXPECT_TRUE(done);
            },
            {ok(), threadReply("closed")}, "PATCH", "/api/v1/app/tickets/42",
            R"({"status":"closed"})", {"status:closed"}, std::nullopt},
        {"close, not shown after the reload",
            [](ThreadStore &s) -> QCoro::Task<> {
                const bool done = co_await s.setStatus("closed");
                EXPECT_FALSE(done);
            },
            {ok(), threadReply("active")}, "PATCH", "/api/v1/app/tickets/42",
            R"({"status":"closed"})", {}, ThreadStore::Refusal::statusNotChanged},
        {"close, refused",
            [](ThreadStore &s) -> QCoro::Task<> {
                const bool done = co_await s.setStatus("closed");
                EXPECT_FALSE(done);
            },
            {Reply::error(409, "conflict", "Already closed")}, "PATCH", "/api/v1/app/tickets/42",
            R"({"status":"closed"})", {}, APIError::conflict("Already closed")},
        {"not spam, no flag after the reload counts as false",
            [](ThreadStore &s) { return s.setSpam(false); }, {ok(), threadReply("active")}, "PATCH",
            "/api/v1/app/tickets/42", R"({"spam":false})", {"spam:active"}, std::nullopt},
        {"spam, refused as invalid", [](ThreadStore &s) { return s.setSpam(true); },
            {Reply::error(400, "invalid", "spam is not allowed")}, "PATCH",
            "/api/v1/app/tickets/42", R"({"spam":true})", {},
            ThreadStore::Refusal::spamUnavailable},
        {"spam, refused otherwise", [](ThreadStore &s) { return s.setSpam(true); },
            {Reply::error(500, "x", "Server trouble")}, "PATCH", "/api/v1/app/tickets/42",
            R"({"spam":true})", {}, APIError::server(500, "Server trouble")},
        {"spam, not shown after the reload", [](ThreadStore &s) { return s.setSpam(true); },
            {ok(), threadReply("active", "false")}, "PATCH", "/api/v1/app/tickets/42",
            R"({"spam":true})", {}, ThreadStore::Refusal::spamUnavailable},
        {"spam, confirmed", [](ThreadStore &s) { return s.setSpam(true); },
            {ok(), threadReply("active", "true")}, "PATCH", "/api/v1/app/tickets/42",
            R"({"spam":true})", {"spam:active"}, std::nullopt},
        {"priority", [](ThreadStore &s) { return s.setPriority("high"); }, {ok(), threadReply()},
            "PATCH", "/api/v1/app/tickets/42", R"({"priority":"high"})", {"priority:active"},
            std::nullopt},
        {"priority, reload fails: still changed",
            [](ThreadStore &s) { return s.setPriority("low"); },
            {ok(), Reply::error(500, "x", "Server trouble")}, "PATCH", "/api/v1/app/tickets/42",
            R"({"priority":"low"})", {"priority:-"}, APIError::server(500, "Server trouble")},
        {"assign", [](ThreadStore &s) { return s.assign(5); }, {ok(), threadReply()}, "PATCH",
            "/api/v1/app/tickets/42", R"({"assignee":"5"})", {"assignee:active"}, std::nullopt},
        {"unassign sends null", [](ThreadStore &s) { return s.assign(std::nullopt); },
            {ok(), threadReply()}, "PATCH", "/api/v1/app/tickets/42", R"({"assignee":null})",
            {"assignee:active"}, std::nullopt},
        {"reopen",
            [](ThreadStore &s) -> QCoro::Task<> {
                const bool done = co_await s.reopen();
                EXPECT_TRUE(done);
            },
            {ok(), threadReply()}, "POST", "/api/v1/app/tickets/42/reopen", "", {"status:active"},
            std::nullopt},
        {"contact request", [](ThreadStore &s) { return s.requestContact(); },
            {ok(), threadReply()}, "POST", "/api/v1/app/tickets/42/request-contact", "", {},
            std::nullopt},
        {"retract", [](ThreadStore &s) { return s.retract(9); }, {ok(), threadReply()}, "POST",
            "/api/v1/app/replies/9/retract", "", {}, std::nullopt},
        {"reject with a reason", [](ThreadStore &s) { return s.reject(3, QString("off")); },
            {ok(), threadReply()}, "POST", "/api/v1/app/approvals/3/reject", R"({"reason":"off"})",
            {"rejected:3"}, std::nullopt},
        {"edit a draft", [](ThreadStore &s) { return s.editDraft(3, "New text"); },
            {ok(), threadReply()}, "POST", "/api/v1/app/approvals/3/edit", R"({"body":"New text"})",
            {"edited:3"}, std::nullopt},
        {"reopen refused",
            [](ThreadStore &s) -> QCoro::Task<> {
                const bool done = co_await s.reopen();
                EXPECT_FALSE(done);
            },
            {Reply::error(403, "forbidden", "Not yours")}, "POST", "/api/v1/app/tickets/42/reopen",
            "", {}, APIError::forbidden("forbidden", "Not yours")},
    };
    for (const Case &c : cases) {
        service.clear();
        events.clear();
        store.setError(std::nullopt);
        service.enqueue(threadReply());
        test::await(store.load());
        service.clear();
        for (const Reply &reply : c.replies)
            service.enqueue(reply);
        test::await(c.act(store));
        ASSERT_EQ(service.requests().size(), c.replies.size()) << c.what;
        EXPECT_EQ(service.requests().first().method, c.method) << c.what;
        EXPECT_EQ(service.requests().first().path, c.path) << c.what;
        EXPECT_EQ(*c.body ? body(0) : QString::fromUtf8(service.requests().first().body),
            QString::fromUtf8(c.body))
            << c.what;
        if (c.replies.size() > 1) {
            EXPECT_EQ(service.requests().at(1).path, "/api/v1/app/tickets/42") << c.what;
        }
        EXPECT_EQ(events, c.events) << c.what;
        EXPECT_EQ(store.error(), c.error) << c.what;
    }
}

TEST_F(ThreadStoreTest, ApprovalCountsOneWinEvenWhenTheReloadFails)
{
    service.enqueue(ok());
    service.enqueue(Reply::error(500, "x", "Server trouble"));
    test::await(store.approve(3));
    EXPECT_EQ(service.requests().first().path, "/api/v1/app/approvals/3/approve");
    EXPECT_EQ(wins.ledger().approvals, 1);

    service.enqueue(Reply::error(409, "conflict", "Already sent"));
    test::await(store.approve(4));
    EXPECT_EQ(wins.ledger().approvals, 1);
    EXPECT_EQ(store.error(), ThreadStore::Failure(APIError::conflict("Already sent")));
}

TEST_F(ThreadStoreTest, ASecondDecisionOnADraftInFlightIsIgnored)
{
    service.enqueue(ok().after(80));
    service.enqueue(threadReply());
    auto first = store.approve(3);
    test::await(store.approve(3));
    test::await(store.reject(3, std::nullopt));
    test::await(std::move(first));
    EXPECT_EQ(service.requests().size(), 2); // one approval and its reload
    EXPECT_EQ(wins.ledger().approvals, 1);

    service.enqueue(ok());
    service.enqueue(threadReply());
    test::await(store.reject(3, std::nullopt)); // once decided, a new decision goes out
    EXPECT_EQ(service.requests().at(2).path, "/api/v1/app/approvals/3/reject");
    EXPECT_EQ(service.requests().at(2).json().toObject(), QJsonObject());
}

TEST_F(ThreadStoreTest, Sending)
{
    // The conversation as shown: a reply whose answer is lost is looked for among what is new.
    service.enqueue(threadReply());
    test::await(store.load());
    service.clear();
    store.setDraft(" \n\t ");
    EXPECT_FALSE(*test::await(store.send()).value);
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_EQ(store.draft(), " \n\t ");

    store.setDraft("  Thanks!\n");
    service.enqueue(ok().after(50));
    service.enqueue(Reply::error(500, "x", "Server trouble"));
    auto sending = store.send();
    EXPECT_TRUE(store.isSending());
    EXPECT_FALSE(*test::await(store.send()).value); // only one send at a time
    EXPECT_TRUE(*test::await(std::move(sending)).value);
    EXPECT_EQ(service.requests().first().path, "/api/v1/app/tickets/42/reply");
    EXPECT_EQ(service.requests().first().json().toObject().value("body"), "Thanks!");
    EXPECT_EQ(store.draft(), ""); // emptied though the reload failed
    EXPECT_EQ(store.error(), ThreadStore::Failure(APIError::server(500, "Server trouble")));
    EXPECT_FALSE(store.isSending());
    // Sent: told, but without a ticket the reload could not confirm.
    EXPECT_EQ(events, QStringList{"reply:-"});

    store.setDraft("Again");
    service.enqueue(Reply::error(422, "x", "Too long"));
    EXPECT_FALSE(*test::await(store.send()).value);
    EXPECT_EQ(store.draft(), "Again");
    EXPECT_EQ(store.error(), ThreadStore::Failure(APIError::server(422, "Too long")));
    EXPECT_EQ(events, QStringList{"reply:-"}); // a refused reply tells nobody

    service.enqueue(ok());
    service.enqueue(threadReply("pending"));
    EXPECT_TRUE(*test::await(store.send()).value);
    EXPECT_EQ(events, (QStringList{"reply:-", "reply:pending"}));
}

// The service took the reply and then hung past the client's time-out: the client cannot tell
// whether it was posted, so the conversation is read again before Send can post it a second time.
TEST_F(ThreadStoreTest, AReplyWithoutAnAnswerIsLookedForInTheConversationBeforeItIsSentAgain)
{
    const QString replyPath = QStringLiteral("/api/v1/app/tickets/42/reply");
    const QString threadPath = QStringLiteral("/api/v1/app/tickets/42");
    const auto withReply = [](const char *reply) {
        return Reply::data(R"({"ticket":{"id":42,"subject":"s","status":"active"},"timeline":[)"
                           R"({"id":1,"type":"customer_message","body":"Help"})"
            + QByteArray(reply) + R"(],"pendingDrafts":[]})");
    };
    APIClient impatient(context, &network, {.requestTimeout = test::impatientTimeout});
    ThreadStore held{42, impatient, &wins, &events_};
    service.enqueueFor(threadPath, threadReply());
    test::await(held.load());

    // Posted before the service hung: the reload shows it, and the composer empties as for a
    // reply sent.
    held.setDraft(QStringLiteral("Your parcel ships today.\n"));
    service.hold(QStringLiteral("POST"), replyPath);
    service.enqueueFor(replyPath, ok());
    service.enqueueFor(threadPath,
        withReply(R"(,{"id":2,"type":"agent_reply","body":"Your parcel ships today."})"));
    auto sending = held.send();
    EXPECT_TRUE(held.isSending());
    EXPECT_FALSE(*test::await(held.send()).value); // pressed again while it waits
    EXPECT_TRUE(*test::await(std::move(sending)).value);
    EXPECT_EQ(service.count(QStringLiteral("POST"), replyPath), 1);
    EXPECT_EQ(service.count(QStringLiteral("GET"), threadPath), 2);
    EXPECT_EQ(held.draft(), QString());
    EXPECT_EQ(held.error(), std::nullopt);
    EXPECT_FALSE(held.isSending());
    ASSERT_TRUE(held.thread().has_value());
    EXPECT_EQ(held.thread()->timeline.last().body, QStringLiteral("Your parcel ships today."));
    EXPECT_EQ(events, QStringList{"reply:active"});

    // Not in the conversation (an earlier reply of the same words does not count): the text
    // stays, with the failure saying it may have been sent.
    held.setDraft(QStringLiteral("Your parcel ships today."));
    service.hold(QStringLiteral("POST"), replyPath);
    service.enqueueFor(replyPath, Reply::error(500, "x", "never read"));
    service.enqueueFor(threadPath,
        withReply(R"(,{"id":2,"type":"agent_reply","body":"Your parcel ships today."})"));
    EXPECT_FALSE(*test::await(held.send()).value);
    EXPECT_EQ(service.count(QStringLiteral("POST"), replyPath), 2);
    EXPECT_EQ(service.count(QStringLiteral("GET"), threadPath), 3);
    EXPECT_EQ(held.draft(), QStringLiteral("Your parcel ships today."));
    ASSERT_TRUE(held.error().has_value());
    const auto *noAnswer = std::get_if<ThreadStore::Unanswered>(&*held.error());
    ASSERT_NE(noAnswer, nullptr);
    EXPECT_EQ(noAnswer->write, ThreadStore::Unanswered::Write::reply);
    EXPECT_TRUE(noAnswer->failure.error.isOutcomeUnknown());
    EXPECT_EQ(noAnswer->failure.error.message(), QStringLiteral("Socket operation timed out"));
    EXPECT_EQ(events, QStringList{"reply:active"});

    // A service that is not there never received it: not sent, no reload, the text kept.
    const test::ClosedPort closed;
    auto closedContext = std::make_shared<ContextBox>(closed.url(), QStringLiteral("2.3"));
    closedContext->setToken(QStringLiteral("device-token"));
    APIClient offline(closedContext, &network);
    ThreadStore unsent{42, offline, &wins, &events_};
    unsent.setDraft(QStringLiteral("Your parcel ships today."));
    EXPECT_FALSE(*test::await(unsent.send()).value);
    EXPECT_EQ(unsent.draft(), QStringLiteral("Your parcel ships today."));
    ASSERT_TRUE(unsent.error().has_value());
    noAnswer = std::get_if<ThreadStore::Unanswered>(&*unsent.error());
    ASSERT_NE(noAnswer, nullptr);
    EXPECT_EQ(noAnswer->write, ThreadStore::Unanswered::Write::reply);
    EXPECT_FALSE(noAnswer->failure.error.isOutcomeUnknown());
    EXPECT_FALSE(unsent.thread().has_value());
    EXPECT_EQ(events, QStringList{"reply:active"});
}

// The service took a reply and stopped before answering; at resume it answered the conversation's
// re-read just before it posted the reply. The reply stays in doubt until a load shows it: loads
// without it, or failing, leave the warning and the text; the one that brings it in counts it as
// sent, and nothing Send does afterwards posts it again.
TEST_F(ThreadStoreTest, AReplyInDoubtStaysSoUntilALoadShowsIt)
{
    const QString replyPath = QStringLiteral("/api/v1/app/tickets/42/reply");
    const QString threadPath = QStringLiteral("/api/v1/app/tickets/42");
    // The conversation with the agent's replies given.
    const auto conversation = [](QStringList bodies) {
        QByteArray timeline = R"({"id":1,"type":"customer_message","body":"Help"})";
        for (qsizetype i = 0; i < bodies.size(); ++i)
            timeline += R"(,{"id":)" + QByteArray::number(i + 2)
                + R"(,"type":"agent_reply","body":")" + bodies.at(i).toUtf8() + "\"}";
        return Reply::data(R"({"ticket":{"id":42,"subject":"s","status":"active"},"timeline":[)"
            + timeline + R"(],"pendingDrafts":[]})");
    };
    const QString first = QStringLiteral("Your parcel ships today.");
    const QString second = QStringLiteral("Tracking number follows.");
    APIClient impatient(context, &network, {.requestTimeout = test::impatientTimeout});
    ThreadStore held{42, impatient, &wins, &events_};
    service.enqueueFor(threadPath, threadReply());
    test::await(held.load());
    const auto inDoubt = [&](const QString &text) {
        const auto *noAnswer
            = held.error() ? std::get_if<ThreadStore::Unanswered>(&*held.error()) : nullptr;
        return noAnswer && noAnswer->write == ThreadStore::Unanswered::Write::reply
            && noAnswer->failure.error.isOutcomeUnknown() && held.draft() == text;
    };
    // Sends the draft; the service takes it and does not answer, and the re-read lacks it.
    const auto unanswered = [&] {
        service.hold(QStringLiteral("POST"), replyPath);
        service.enqueueFor(replyPath, ok());
        service.enqueueFor(threadPath, conversation({}));
        return *test::await(held.send()).value;
    };

    held.setDraft(first);
    EXPECT_FALSE(unanswered());
    EXPECT_TRUE(inDoubt(first));
    service.enqueueFor(threadPath, conversation({}));
    test::await(held.load());
    EXPECT_TRUE(inDoubt(first));
    service.enqueueFor(threadPath, Reply::error(500, "x", "Server trouble"));
    test::await(held.refresh());
    EXPECT_TRUE(inDoubt(first));
    EXPECT_EQ(events, QStringList{"refreshed:-"});

    service.enqueueFor(threadPath, conversation({first}));
    test::await(held.load());
    EXPECT_EQ(held.error(), std::nullopt);
    EXPECT_EQ(held.draft(), QString());
    EXPECT_EQ(events, (QStringList{"refreshed:-", "reply:active"}));
    for (int press = 0; press < 2; ++press)
        EXPECT_FALSE(*test::await(held.send()).value);
    EXPECT_EQ(service.count(QStringLiteral("POST"), replyPath), 1);

    // In doubt while the person writes on: the copy that lands counts as sent, its words leave the
    // field and what was written after them is left to Send.
    held.setDraft(second);
    EXPECT_FALSE(unanswered());
    held.setDraft(second + QStringLiteral(" It is 123."));
    service.enqueueFor(threadPath, conversation({first, second}));
    test::await(held.load());
    EXPECT_EQ(held.error(), std::nullopt);
    EXPECT_EQ(held.draft(), QStringLiteral("It is 123."));

    // Sent again while the warning says it may be there: the conversation is read first, and
    // as it still lacks the reply, it goes out.
    held.setDraft(second);
    EXPECT_FALSE(unanswered());
    EXPECT_TRUE(inDoubt(second));
    service.enqueueFor(threadPath, conversation({first, second}));
    service.enqueueFor(replyPath, ok());
    service.enqueueFor(threadPath, conversation({first, second, second}));
    EXPECT_TRUE(*test::await(held.send()).value);
    EXPECT_EQ(service.count(QStringLiteral("POST"), replyPath), 4);
    EXPECT_EQ(held.error(), std::nullopt);
    EXPECT_EQ(held.draft(), QString());
}

// Words typed while a reply is on its way are the person's next reply: once the reply went out,
// whether the service confirmed it or a later read found it, its words leave the field and what
// was typed after them stays. A field no longer beginning with them is kept whole, and the store
// says so until the draft changes.
TEST_F(ThreadStoreTest, OnlyWhatWasTypedSinceStaysAfterAReplyWentOut)
{
    const QString replyPath = QStringLiteral("/api/v1/app/tickets/42/reply");
    const QString threadPath = QStringLiteral("/api/v1/app/tickets/42");
    const QString sentText = QStringLiteral("FIRST-PART");
    struct Case {
        const char *what;
        QString typedMeanwhile; // the draft once the reply is on its way; empty: left alone
        QString after;
        bool kept; // kept whole: the words that went were edited
    };
    const Case cases[] = {
        {"left alone", {}, {}, false},
        {"only white space added", sentText + QStringLiteral("  \n"), {}, false},
        {"more words after it", sentText + QStringLiteral(" SECOND-PART"),
            QStringLiteral("SECOND-PART"), false},
        {"lines after it, its own spacing kept", sentText + QStringLiteral("\n\nSECOND  PART\n"),
            QStringLiteral("SECOND  PART\n"), false},
        {"space before it", QStringLiteral("  ") + sentText + QStringLiteral(" SECOND-PART"),
            QStringLiteral("SECOND-PART"), false},
        {"another reply in its place", QStringLiteral("SECOND-PART"), QStringLiteral("SECOND-PART"),
            true},
        {"edited within it", QStringLiteral("FIRST-pART SECOND-PART"),
            QStringLiteral("FIRST-pART SECOND-PART"), true},
        {"words put before it", QStringLiteral("Hello ") + sentText,
            QStringLiteral("Hello ") + sentText, true},
        {"emptied", QStringLiteral(" "), {}, false},
    };
    service.enqueueFor(threadPath, threadReply());
    test::await(store.load());
    for (const bool answered : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (answered ? ", confirmed" : ", in doubt"));
            const int posts = service.count(QStringLiteral("POST"), replyPath);
            store.setDraft(sentText);
            if (answered) {
                service.enqueueFor(replyPath, ok().after(100));
            } else {
                service.loseAnswer(QStringLiteral("POST"), replyPath, 502);
                service.enqueueFor(replyPath, ok().after(100));
            }
            // The read after it shows the reply.
            service.enqueueFor(threadPath,
                Reply::data(R"({"ticket":{"id":42,"subject":"s","status":"active"},"timeline":[)"
                            R"({"id":)"
                    + QByteArray::number(100 + posts)
                    + R"(,"type":"agent_reply","body":"FIRST-PART"}],"pendingDrafts":[]})"));
            auto sending = store.send();
            if (!c.typedMeanwhile.isEmpty())
                store.setDraft(c.typedMeanwhile);
            EXPECT_TRUE(*test::await(std::move(sending)).value);
            EXPECT_EQ(service.count(QStringLiteral("POST"), replyPath), posts + 1);
            EXPECT_EQ(service.requests().last().path, threadPath);
            EXPECT_EQ(store.draft(), c.after);
            EXPECT_EQ(store.keptAfterSend(), c.kept);
            EXPECT_EQ(store.error(), std::nullopt);
            // Whatever the person types next is no longer what was kept.
            store.setDraft(store.draft() + QStringLiteral("!"));
            EXPECT_FALSE(store.keptAfterSend());
        }
    }
    const auto bodies = [&] {
        QStringList out;
        for (const FakeService::Request &request : service.requests()) {
            if (request.path == replyPath)
                out.append(request.json().toObject().value("body").toString());
        }
        return out;
    }();
    EXPECT_EQ(bodies, QStringList(qsizetype(2 * std::size(cases)), sentText));
}

// Send pressed again after "this reply may have been sent" reads the conversation first: a reply
// that landed late is found and not sent again; a read that fails sends nothing and says so,
// and only a press after those words posts it; a read that shows it is not there posts it.
TEST_F(ThreadStoreTest, SendOfferedAgainReadsTheConversationFirst)
{
    const QString replyPath = QStringLiteral("/api/v1/app/tickets/42/reply");
    const QString threadPath = QStringLiteral("/api/v1/app/tickets/42");
    const QString text = QStringLiteral("Your parcel ships today.");
    const Reply without = threadReply();
    const Reply with
        = Reply::data(R"({"ticket":{"id":42,"subject":"s","status":"active"},"timeline":[)"
                      R"({"id":1,"type":"customer_message","body":"Help"},)"
                      R"({"id":2,"type":"agent_reply","body":"Your parcel ships today."}],)"
                      R"("pendingDrafts":[]})");
    const Reply refused = Reply::error(503, "x", "Down for a moment");
    using Unsure = stores::Unsure;
    // What the warning tells of the reply in doubt; none: no warning.
    const auto warning = [&]() -> std::optional<Unsure> {
        const auto *unanswered
            = store.error() ? std::get_if<ThreadStore::Unanswered>(&*store.error()) : nullptr;
        if (!unanswered || unanswered->write != ThreadStore::Unanswered::Write::reply
            || !unanswered->failure.error.isOutcomeUnknown())
            return std::nullopt;
        return unanswered->failure.unsure;
    };
    // Sent, and the read after it failed; sent, and a read lacks it; a press's check failed, so
    // nothing was sent; a press found it there, so nothing was sent.
    const Unsure unread{Unsure::Found::unread, true, {}};
    const Unsure notThere{Unsure::Found::nothing, true, {}};
    const Unsure checkFailed{Unsure::Found::unread, false, {}};
    const Unsure foundThere{Unsure::Found::record, false, {}};
    struct Step {
        bool press;                  // Send pressed, else the conversation loaded
        QList<Reply> reads;          // what the conversation's reads answer, in order
        bool posts;                  // the press posts the reply
        std::optional<Unsure> words; // what the warning says after it; none: no warning
    };
    struct Case {
        const char *what;
        QList<Step> steps;
    };
    const Case cases[] = {
        {"landed late: found, not sent again", {{true, {with}, false, foundThere}}},
        {"not there: sent again", {{true, {without, with}, true, std::nullopt}}},
        {"the check fails: nothing sent, and the next press sends",
            {{true, {refused}, false, checkFailed}, {true, {refused, with}, true, std::nullopt}}},
        {"the check fails, then finds it",
            {{true, {refused}, false, checkFailed}, {true, {with}, false, foundThere}}},
        {"a load that lacks it answers the failed check: the next failing one sends nothing",
            {{true, {refused}, false, checkFailed}, {false, {without}, false, notThere},
                {true, {refused}, false, checkFailed}, {true, {with}, false, foundThere}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        service.clear();
        events.clear();
        store.setError(std::nullopt);
        service.enqueueFor(threadPath, threadReply());
        test::await(store.load());
        // The reply's answer lost at a gateway, and the read after it refused.
        store.setDraft(text);
        service.answerAsGateway(QStringLiteral("POST"), replyPath, 502);
        service.enqueueFor(replyPath, ok());
        service.enqueueFor(threadPath, refused);
        EXPECT_FALSE(*test::await(store.send()).value);
        ASSERT_EQ(warning(), unread);
        ASSERT_TRUE(store.replyInDoubt());
        qsizetype posts = 1;
        for (const Step &step : c.steps) {
            SCOPED_TRACE(testing::Message() << "step " << (&step - c.steps.data()));
            for (const Reply &read : step.reads)
                service.enqueueFor(threadPath, read);
            if (!step.press) {
                test::await(store.load());
                EXPECT_EQ(warning(), step.words);
                continue;
            }
            if (step.posts)
                service.enqueueFor(replyPath, ok());
            const qsizetype before = service.requests().size();
            EXPECT_EQ(*test::await(store.send()).value, step.posts);
            if (step.posts)
                ++posts;
            EXPECT_EQ(service.count(QStringLiteral("POST"), replyPath), posts);
            ASSERT_GT(service.requests().size(), before);
            EXPECT_EQ(service.requests().at(before).path, threadPath)
                << "the press did not read first";
            EXPECT_EQ(service.requests().size() - before, step.reads.size() + (step.posts ? 1 : 0));
            EXPECT_EQ(warning(), step.words);
            if (!step.words) {
                EXPECT_EQ(store.error(), std::nullopt);
            }
            EXPECT_FALSE(store.isSending());
        }
        EXPECT_EQ(store.thread()->timeline.size(), 2);
        EXPECT_FALSE(store.replyInDoubt());
        EXPECT_EQ(store.draft(), QString());
        EXPECT_EQ(events.count(QStringLiteral("reply:active")), 1);
    }
}

// A reply that landed after its check: whatever reads the conversation next (a refresh, another
// store's read of it, a load) takes the warning away and empties the draft it holds.
TEST_F(ThreadStoreTest, TheWarningGoesWhenALaterReadFindsTheReply)
{
    const QString replyPath = QStringLiteral("/api/v1/app/tickets/42/reply");
    const QString threadPath = QStringLiteral("/api/v1/app/tickets/42");
    const QByteArray withReply
        = R"({"ticket":{"id":42,"subject":"s","status":"active"},"timeline":[)"
          R"({"id":1,"type":"customer_message","body":"Help"},)"
          R"({"id":2,"type":"agent_reply","body":"Your parcel ships today."}],)"
          R"("pendingDrafts":[]})";
    enum class By { refresh, anotherStore, load };
    for (const By by : {By::refresh, By::anotherStore, By::load}) {
        SCOPED_TRACE(int(by));
        service.clear();
        ThreadStore held{42, *client, &wins, &events_};
        service.enqueueFor(threadPath, threadReply());
        test::await(held.load());
        held.setDraft(QStringLiteral("Your parcel ships today."));
        service.answerAsGateway(QStringLiteral("POST"), replyPath, 504);
        service.enqueueFor(replyPath, ok());
        service.enqueueFor(threadPath, Reply::error(503, "x", "Down for a moment"));
        EXPECT_FALSE(*test::await(held.send()).value);
        ASSERT_TRUE(held.error().has_value());
        ASSERT_TRUE(held.replyInDoubt());

        switch (by) {
        case By::refresh:
            service.enqueueFor(threadPath, Reply::data(withReply));
            test::await(held.refresh());
            break;
        case By::anotherStore: {
            events_.publishThread(json::decodeBytes<TicketThread>(withReply));
            break;
        }
        case By::load:
            service.enqueueFor(threadPath, Reply::data(withReply));
            test::await(held.load());
            break;
        }
        EXPECT_EQ(held.error(), std::nullopt);
        EXPECT_FALSE(held.replyInDoubt());
        EXPECT_EQ(held.draft(), QString());
        EXPECT_EQ(service.count(QStringLiteral("POST"), replyPath), 1);
    }
}

// An approval the service may have taken: the draft counts as being decided until the
// conversation was read again, so a second press sends nothing.
TEST_F(ThreadStoreTest, AnApprovalWithoutAnAnswerReadsTheConversationBeforeItIsPressedAgain)
{
    const QString approvePath = QStringLiteral("/api/v1/app/approvals/3/approve");
    APIClient impatient(context, &network, {.requestTimeout = test::impatientTimeout});
    ThreadStore held{42, impatient, &wins, &events_};
    QSignalSpy deciding(&held, &ThreadStore::decidingChanged);
    service.hold(QStringLiteral("POST"), approvePath);
    service.enqueueFor(approvePath, ok());
    service.enqueueFor(QStringLiteral("/api/v1/app/tickets/42"), threadReply());
    auto approving = held.approve(3);
    EXPECT_TRUE(held.isDeciding(3));
    test::await(held.approve(3));
    test::await(std::move(approving));
    EXPECT_FALSE(held.isDeciding(3));
    EXPECT_EQ(deciding.size(), 2);
    EXPECT_EQ(service.sent(),
        (QStringList{"POST /api/v1/app/approvals/3/approve", "GET /api/v1/app/tickets/42"}));
    ASSERT_TRUE(held.error().has_value());
    const auto *noAnswer = std::get_if<ThreadStore::Unanswered>(&*held.error());
    ASSERT_NE(noAnswer, nullptr);
    EXPECT_EQ(noAnswer->write, ThreadStore::Unanswered::Write::approval);
    EXPECT_TRUE(noAnswer->failure.error.isOutcomeUnknown());
    EXPECT_TRUE(held.thread().has_value());
    EXPECT_EQ(wins.ledger().approvals, 0);
}

TEST_F(ThreadStoreTest, RefreshStampsAndClearsItsIndicator)
{
    store.setRefreshStampDuration(60);
    service.enqueue(Reply::error(500, "x", "Server trouble"));
    test::await(store.refresh());
    EXPECT_FALSE(store.refreshedAt().has_value());
    EXPECT_EQ(events, QStringList{"refreshed:-"}); // told whatever the load's outcome
    EXPECT_FALSE(store.isRefreshing());

    service.enqueue(threadReply());
    test::await(store.refresh());
    EXPECT_TRUE(store.refreshedAt().has_value());
    EXPECT_TRUE(test::waitUntil([&] { return !store.refreshedAt().has_value(); }));
}

TEST_F(ThreadStoreTest, AnOlderThreadReplyNeverOverwritesANewerOne)
{
    service.enqueue(threadReply("active", "", "old").after(150));
    service.enqueue(threadReply("closed", "", "new"));
    auto older = store.load();
    auto newer = store.load();
    test::await(std::move(newer));
    EXPECT_EQ(store.ticket()->subject, "new");
    test::await(std::move(older));
    EXPECT_EQ(store.ticket()->subject, "new");
    EXPECT_FALSE(store.isLoading());
}

TEST_F(ThreadStoreTest, AFailedMemberListIsEmptyAndSilent)
{
    service.enqueue(Reply::data(R"([{"id":5,"name":"Ann","email":"a@x.test"}])"));
    test::await(store.loadAssignable());
    EXPECT_EQ(service.last().path, "/api/v1/app/tickets/42/assignable");
    ASSERT_EQ(store.assignable().size(), 1);
    service.enqueue(Reply::error(500, "x", "Server trouble"));
    test::await(store.loadAssignable());
    EXPECT_TRUE(store.assignable().isEmpty());
    EXPECT_FALSE(store.error().has_value());
}

TEST_F(ThreadStoreTest, ADroppedStoreIsNotTouched)
{
    auto doomed = std::make_unique<ThreadStore>(7, *client, &wins, &events_);
    service.enqueue(ok().after(50));
    auto approving = doomed->approve(1);
    doomed.reset();
    EXPECT_TRUE(test::await(std::move(approving)).ok());
    EXPECT_EQ(service.requests().size(), 1); // no reload
    EXPECT_TRUE(events.isEmpty());           // nor a word to the workspace
}

} // namespace thread_store_test
} // namespace tolvane
