/*
 * Runs the development service, in process and once as a program, and checks it through the same
 * session, stores and client that the application uses. Most tests follow one path: make a call,
 * then read again and expect the service's world to have changed, or to be untouched after a
 * refusal. The fixtures differ in how they get a credential: one signs in with the e-mailed code,
 * the others put the token straight into a context box. A log callback collects one line for each
 * request handled, and several tests use those lines as proof of what the service saw. A service
 * must be running before a client is built, because its address is known only then.
 */
#include "tools/dev-service/dev_service.h"

#include "client/api_client.h"
#include "client/board/roadmap.h"
#include "client/board/surveys.h"
#include "client/conversation/tickets.h"
#include "client/transport/platform.h"
#include "core/services/widget_snapshot.h"
#include "core/session/context_box.h"
#include "core/session/session.h"
#include "core/session/signin_links.h"
#include "core/session/token_store.h"
#include "core/stores/approvals_store.h"
#include "core/stores/article_store.h"
#include "core/stores/board_store.h"
#include "core/stores/bounty_store.h"
#include "core/stores/help_store.h"
#include "core/stores/inbox_store.h"
#include "core/stores/knowledge_store.h"
#include "core/stores/onboarding_store.h"
#include "core/stores/review.h"
#include "core/stores/stores.h"
#include "core/stores/thread_store.h"
#include "tests/support/session_fixture.h"
#include "tests/support/wait.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtNetwork/QTcpSocket>

#include <qcoro/qcoronetworkreply.h>

namespace tolvane {
namespace dev_service_test {

// A member's session against an in-process development service.
class DevServiceTest : public ::testing::Test {
protected:
    // Leaves the session neither restored nor signed in, so that a test can start from the sign-in
    // itself or work without a credential.
    DevServiceTest()
        : service(options()),
          cache(home.path() + "/tolvane-cache"),
          defaults(Defaults::atFile(home.path() + "/defaults.json")),
          tokens(std::make_shared<InMemoryTokenStore>()),
          session(service.baseURL(), QStringLiteral("2.3"), tokens, cache, defaults, &network)
    { }

    // Called while the fixture is still being constructed, so it may touch nothing but the log,
    // which is declared ahead of the service and already exists. The callback keeps the fixture's
    // address and runs for as long as the service does.
    dev::Options options()
    {
        dev::Options options;
        options.log = [this](const QString &line) { log.append(line); };
        return options;
    }

    // The log comes before the service so that it is constructed before the first request and
    // destroyed after the last one.
    QStringList log;
    QTemporaryDir home;
    dev::DevService service;
    QNetworkAccessManager network;
    DiskCache cache;
    Defaults defaults;
    std::shared_ptr<InMemoryTokenStore> tokens;
    Session session;
};

TEST_F(DevServiceTest, ASignedInSessionWorksItsWorkspaces)
{
    test::await(session.restore());
    ASSERT_EQ(session.state(), Session::State::signedOut);

    // The e-mailed code signs in and hands over the development credential.
    const auto wrong = test::await(session.verify(QStringLiteral("dana@tolvane.test"),
        QStringLiteral("000000"), QStringLiteral("Test"), DevicePlatform::macOS()));
    // The refused code must leave the session able to try again. This attempt is also the source
    // of the 400 line looked for in the log at the end.
    EXPECT_FALSE(wrong.ok());
    const auto signedIn = test::await(session.verify(QStringLiteral("dana@tolvane.test"),
        QStringLiteral("123456"), QStringLiteral("Test"), DevicePlatform::macOS()));
    ASSERT_TRUE(signedIn.ok()) << signedIn.error->message().toStdString();
    ASSERT_EQ(session.state(), Session::State::signedIn);
    // Signing in writes the credential to the token store, which is where a later session's
    // restore finds it.
    EXPECT_EQ(tokens->value(), QString("dev-token"));
    ASSERT_EQ(session.workspaces().size(), 2);
    EXPECT_EQ(session.workspace()->name, "Harbor Tea Co.");
    EXPECT_TRUE(session.isAdmin());

    // Declared before both sets of stores in this test, so it outlives them.
    QObject owner;
    Stores stores(session, defaults, nullptr, &owner);

    // The inbox pages through the open tickets.
    InboxStore &inbox = stores.inbox();
    test::await(inbox.load(true));
    EXPECT_EQ(inbox.error(), std::nullopt);
    // The first page is full and the total of 18 is larger than a page, which is why there is more
    // to load. After the second call the list holds the whole total, the first page's tickets
    // included.
    EXPECT_EQ(inbox.tickets().size(), dev::DevService::pageSize);
    EXPECT_EQ(inbox.totalDocs(), 18);
    EXPECT_TRUE(inbox.canLoadMore());
    test::await(inbox.loadMore());
    EXPECT_EQ(inbox.tickets().size(), 18);
    for (const Ticket &ticket : inbox.tickets())
        EXPECT_FALSE(ticket.isClosed() || ticket.spam.value_or(false)) << ticket.id;
    // Setting the filter gives nothing to await. Waiting just for the loading to end could succeed
    // before it has begun, so the wait asks for the new total as well: 2 for spam, then 18 again.
    inbox.setFilter(InboxStore::Filter::Spam);
    ASSERT_TRUE(test::waitUntil([&] { return !inbox.isLoading() && inbox.totalDocs() == 2; }));
    inbox.setFilter(InboxStore::Filter::Active);
    ASSERT_TRUE(test::waitUntil([&] { return !inbox.isLoading() && inbox.totalDocs() == 18; }));
    const auto hits = test::await(inbox.search(QStringLiteral("parcel")));
    // The result is nested: the outer value says that the call gave a result, the inner one that
    // the result holds a list. Both are needed before the size can be read.
    ASSERT_TRUE(hits.value && hits.value->has_value());
    EXPECT_EQ((*hits.value)->size(), 1);

    // A conversation holds the customer, the team and internal notes.
    const qint64 first = inbox.tickets().constFirst().id;
    const auto thread = test::await(session.client().thread(first));
    ASSERT_TRUE(thread.ok());
    // A set, since the checks ask which kinds of entry occur and not how many there are or in what
    // order.
    QSet<QString> kinds;
    for (const TimelineEntry &entry : thread.value->timeline)
        kinds.insert(entry.type);
    EXPECT_TRUE(kinds.contains("customer_message"));
    EXPECT_TRUE(kinds.contains("agent_reply"));
    EXPECT_TRUE(kinds.contains("internal_note"));
    EXPECT_EQ(thread.value->pendingDrafts.size(), 1);

    // A sent reply can be taken back; the customer's own message cannot.
    ThreadStore conversation(first, session.client());
    test::await(conversation.load());
    ASSERT_TRUE(conversation.thread().has_value());
    // A copy taken before the retractions. The ids and the size compared below must come from the
    // timeline as it was first loaded.
    const QList<TimelineEntry> timeline = conversation.thread()->timeline;
    // Gives the id of the first entry of a type. The type must occur in the timeline, because the
    // search result is used without a check.
    const auto entryOf = [&](const char *type) {
        return std::find_if(timeline.cbegin(), timeline.cend(), [&](const TimelineEntry &entry) {
            return entry.type == QLatin1String(type);
        })->id;
    };
    test::await(conversation.retract(entryOf("customer_message")));
    ASSERT_TRUE(conversation.error().has_value());
    // The store's error is a variant that can hold more than the service's refusals, so the kind
    // is asserted before the message is taken out of it.
    ASSERT_TRUE(std::holds_alternative<APIError>(*conversation.error()));
    EXPECT_EQ(
        std::get<APIError>(*conversation.error()).message(), "Only sent replies can be retracted.");
    test::await(conversation.retract(entryOf("agent_reply")));
    EXPECT_EQ(conversation.error(), std::nullopt);
    // Exactly one entry fewer: the agent's reply is gone and the refused retraction took nothing.
    // The successful call also cleared the error the refused one had set.
    EXPECT_EQ(conversation.thread()->timeline.size(), timeline.size() - 1);
    const auto counts = test::await(session.client().ticketCounts({first, 999}));
    ASSERT_TRUE(counts.ok());
    // An id with no ticket behind it, here 999, is left out of the answer and does not make the
    // call fail.
    EXPECT_EQ(counts.value->keys(), QStringList{QString::number(first)});

    // The refresh writes the snapshot from the stores.
    test::await(stores.refresh(session.workspace()->name));
    // This is the cache the fixture handed to the session, so finding the snapshot here shows that
    // the refresh wrote it to disk through the session.
    const auto snapshot = cache.read<WidgetSnapshot>(QString::fromLatin1(WidgetSnapshot::key));
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->workspaceName, "Harbor Tea Co.");
    EXPECT_EQ(snapshot->openTickets, 18);
    EXPECT_EQ(snapshot->pendingApprovals, 5);
    // The snapshot keeps five recent tickets although 18 are open.
    EXPECT_EQ(snapshot->recent.size(), 5);
    EXPECT_EQ(stores.approvals().count(), 5);
    EXPECT_EQ(stores.approvals().error(), std::nullopt);
    // Drafts of both sources wait; those of closed and spam tickets are held apart.
    const QList<PendingDraft> &waiting = stores.approvals().drafts();
    // Two of the five waiting drafts come from an outside agent; the other three do not.
    EXPECT_EQ(std::count_if(waiting.cbegin(), waiting.cend(),
                  [](const PendingDraft &d) { return DraftSource::of(d.author).isOutsideAgent(); }),
        2);
    // The stale drafts are the two of closed tickets and the one of a spam ticket, 2 + 1 = 3. They
    // are not part of the five that wait.
    EXPECT_EQ(stores.approvals().stale().size(), 3);
    EXPECT_EQ(stores.approvals().staleClosed(), 2);
    EXPECT_EQ(stores.approvals().staleSpam(), 1);

    // Approving a draft is a change the feed reports.
    const qint64 draft = stores.approvals().drafts().constFirst().id;
    // The ids are copied out before the approval, since the list they come from belongs to the
    // store and changes when the draft leaves it.
    const qint64 draftTicket = *stores.approvals().drafts().constFirst().ticketId;
    test::await(stores.approvals().approve(draft));
    const auto changed = test::await(inbox.refreshChanges());
    // The list is compared whole, so the feed must name the approved draft's ticket and no other.
    EXPECT_EQ(*changed.value, QList<qint64>{draftTicket});
    test::await(stores.approvals().load());
    EXPECT_EQ(stores.approvals().count(), 4);

    // The board, the knowledge base and the checklist's reads all answer.
    GrowStore &board = stores.grow();
    // The parts are awaited one after another, so the counts below read loads that have finished.
    for (const GrowStore::Key key : GrowStore::allKeys())
        test::await(board.refresh(key));
    EXPECT_EQ(board.error(), std::nullopt);
    EXPECT_EQ(board.roadmap().size(), 7);
    ASSERT_TRUE(board.board().has_value());
    EXPECT_EQ(board.board()->totalIssues, 7);
    EXPECT_EQ(board.changelog().size(), 6);
    EXPECT_EQ(board.surveys().size(), 3);
    EXPECT_EQ(board.signalsView()->groups.size(), 4);
    test::await(stores.knowledge().load());
    EXPECT_EQ(stores.knowledge().error(), std::nullopt);
    EXPECT_EQ(stores.knowledge().articles().size(), 4);
    test::await(stores.onboarding().load(true, false));
    const OnboardingSignals &facts = stores.onboarding().facts();
    EXPECT_EQ(facts.channelConnected, true);
    EXPECT_EQ(facts.teamSize, 4);
    // Three of the four articles are published, so the checklist's count must leave out the
    // unpublished one.
    EXPECT_EQ(facts.publishedArticles, 3);
    EXPECT_TRUE(facts.reportTimezone.has_value());

    // The other workspace has its own tickets.
    test::await(session.switchWorkspace(2));
    // Built after the switch, so this inbox starts with nothing from the first workspace. Its
    // total is 4 where the other had 18.
    Stores second(session, defaults, nullptr, &owner);
    test::await(second.inbox().load(true));
    EXPECT_EQ(second.inbox().totalDocs(), 4);

    // Every request was logged, none with the credential.
    ASSERT_FALSE(log.isEmpty());
    // A list's contains compares whole lines, so method, path, workspace, credential flag and
    // status must all agree. A request that names no workspace is logged with a dash.
    EXPECT_TRUE(log.contains("GET /api/v1/me workspace=- bearer=yes -> 200"));
    EXPECT_TRUE(log.contains("POST /api/auth/otp/verify workspace=- bearer=no -> 400"));
    EXPECT_TRUE(std::any_of(log.cbegin(), log.cend(), [](const QString &line) {
        return line.startsWith("GET /api/v1/app/tickets workspace=2 bearer=yes -> 200");
    }));
    for (const QString &line : std::as_const(log))
        EXPECT_FALSE(line.contains("dev-token")) << line.toStdString();
}

// Every write of the knowledge screens lands, and the lists show it.
TEST_F(DevServiceTest, KnowledgeWritesLand)
{
    test::await(session.verify(QStringLiteral("dana@tolvane.test"), QStringLiteral("123456"),
        QStringLiteral("Test"), DevicePlatform::macOS()));
    ASSERT_EQ(session.state(), Session::State::signedIn);
    KnowledgeStore store(session.client());
    test::await(store.load());
    ASSERT_EQ(store.articles().size(), 4);
    EXPECT_EQ(store.articles().last().categoryId, std::nullopt); // one uncategorised article

    test::await(store.createCategory(QStringLiteral("Shipping")));
    // Two seeded categories and the new one, which is added at the end; its id is taken from
    // there.
    ASSERT_EQ(store.categories().size(), 3);
    const qint64 shipping = store.categories().last().id;
    const auto created = test::await(
        store.create(QStringLiteral("Shipping times"), QStringLiteral("Two days."), shipping));
    // The outer value is the call's result, the inner one the new article's id, which is absent
    // when the service refuses.
    ASSERT_TRUE(created.value && created.value->has_value());
    const qint64 id = **created.value;
    // No load is asked for here, so the store must have brought its list up to date by itself. The
    // new article comes last and starts as a draft.
    ASSERT_EQ(store.articles().size(), 5);
    EXPECT_EQ(store.articles().last().status, QString("draft"));

    // Leaving the category out of an update takes the article out of its category; it does not
    // keep the old one. The article was created in the new category and is read back below without
    // any.
    EXPECT_TRUE(*test::await(
        store.update(id, QStringLiteral("Shipping"), QStringLiteral("Three days."), std::nullopt))
                     .value);
    test::await(store.setPublished(id, true));
    // A second store reads the article from the service again, so the checks do not rest on what
    // the list store remembers.
    ArticleStore article(session.client(), id);
    test::await(article.load());
    ASSERT_TRUE(article.article().has_value());
    EXPECT_EQ(article.article()->title, "Shipping");
    EXPECT_EQ(article.article()->body, "Three days.");
    EXPECT_EQ(article.article()->categoryId, std::nullopt);
    EXPECT_EQ(article.article()->status, QString("published"));

    // Refusals come back as the store's error.
    EXPECT_FALSE(test::await(store.create(QStringLiteral(" "), QStringLiteral("b"), std::nullopt))
                     .value->has_value());
    // A refused creation still completes as a call but yields no id, and the reason is found in
    // the store's error.
    ASSERT_TRUE(store.error().has_value());
    EXPECT_EQ(store.error()->message(), "An article needs a title and a body.");
    test::await(store.createCategory(QString()));
    ASSERT_TRUE(store.error().has_value());
    // The new refusal replaces the message that the article's refusal left behind.
    EXPECT_EQ(store.error()->message(), "A category needs a name.");

    // The list's preview is the body as plain text.
    EXPECT_TRUE(*test::await(store.update(id, QStringLiteral("Shipping"),
                                 QStringLiteral("# Where is it?\n\n1. **Three** working *days*, "
                                                "see [the page](https://x.test/a).\n- `Fast`"),
                                 std::nullopt))
                     .value);
    test::await(store.load());
    const auto listed = std::find_if(store.articles().cbegin(), store.articles().cend(),
        [&](const KbArticleSummary &summary) { return summary.id == id; });
    ASSERT_NE(listed, store.articles().cend());
    // The heading mark, the list number, the bullet, the emphasis and the backticks are dropped,
    // the link keeps its text without the address, and each run of line breaks becomes one space.
    EXPECT_EQ(listed->bodyPreview, QString("Where is it? Three working days, see the page. Fast"));

    EXPECT_TRUE(*test::await(store.remove(id)).value);
    test::await(store.load());
    EXPECT_EQ(store.articles().size(), 4);
    test::await(article.load());
    // This store still held the article from its earlier load. A load answered with not found must
    // clear it, so that a removed article is not shown any longer.
    EXPECT_FALSE(article.article().has_value());
    EXPECT_TRUE(article.error() && article.error()->is<APIError::NotFound>());
}

// The changelog's and the surveys' writes land, and the lists and records show them.
TEST_F(DevServiceTest, ChangelogAndSurveyWritesLand)
{
    test::await(session.verify(QStringLiteral("dana@tolvane.test"), QStringLiteral("123456"),
        QStringLiteral("Test"), DevicePlatform::macOS()));
    ASSERT_EQ(session.state(), Session::State::signedIn);
    APIClient &client = session.client();

    // The seeded entries span months; one cannot be dated.
    const auto rows = test::await(client.changelog());
    // The date of publication is carried as text, which is how a value that is no date can pass
    // through to the row.
    ASSERT_TRUE(rows.value);
    EXPECT_TRUE(std::any_of(rows.value->cbegin(), rows.value->cend(),
        [](const ChangelogRow &r) { return r.publishedAt == QStringLiteral("last spring"); }));
    const auto created = test::await(
        client.createChangelog(QStringLiteral("Tea finder"), QStringLiteral("## New\n\nTry it.")));
    ASSERT_TRUE(created.value);
    // True publishes the entry and gives it a publication time; false, further down, makes it a
    // draft again and takes the time away.
    test::await(client.setChangelogStatus(*created.value, true));
    auto entry = test::await(client.changelogEntry(*created.value));
    ASSERT_TRUE(entry.value);
    EXPECT_EQ(entry.value->status, QString("published"));
    EXPECT_TRUE(entry.value->publishedAt.has_value());
    EXPECT_EQ(entry.value->body, "## New\n\nTry it.");
    test::await(
        client.updateChangelog(*created.value, QStringLiteral("Finder"), QStringLiteral("B")));
    test::await(client.setChangelogStatus(*created.value, false));
    entry = test::await(client.changelogEntry(*created.value));
    ASSERT_TRUE(entry.value);
    EXPECT_EQ(entry.value->title, "Finder");
    EXPECT_EQ(entry.value->status, QString("draft"));
    EXPECT_EQ(entry.value->publishedAt, std::nullopt);
    EXPECT_TRUE(test::await(
        client.updateChangelog(*created.value, QStringLiteral(" "), QStringLiteral("B")))
                    .error);
    test::await(client.deleteChangelog(*created.value));
    // The entry made here was deleted, so the six seeded ones are left.
    EXPECT_EQ(test::await(client.changelog()).value->size(), 6);

    // A survey with extra questions, its results, its status and its deletion.
    SurveyInput input;
    input.name = QStringLiteral("Colours");
    input.question = QStringLiteral("Which?");
    // Set to an empty string and not left unset. It must come back as an empty string too, so the
    // two states are not mixed up on the way.
    input.followUp = QString();
    input.questions = {{QStringLiteral("Pick"), QStringLiteral("choice"),
        QStringList{QStringLiteral("Red")}, std::nullopt}};
    const auto survey = test::await(client.createSurvey(input));
    ASSERT_TRUE(survey.value);
    auto full = test::await(client.survey(*survey.value));
    ASSERT_TRUE(full.value);
    EXPECT_EQ(full.value->status, QString("draft"));
    // The count covers the extra questions: the survey's main question is not in it, so one extra
    // question gives 1.
    EXPECT_EQ(full.value->questionCount, 1);
    EXPECT_EQ(full.value->followUp, QString());
    EXPECT_EQ(full.value->questions, input.questions);
    test::await(client.setSurveyStatus(*survey.value, QStringLiteral("active")));
    EXPECT_EQ(test::await(client.survey(*survey.value)).value->status, QString("active"));
    // Active was accepted a moment ago; paused is not a status the service knows, and the call
    // comes back with an error.
    EXPECT_TRUE(test::await(client.setSurveyStatus(*survey.value, QStringLiteral("paused"))).error);
    EXPECT_TRUE(test::await(client.surveyResults(AnyID{QStringLiteral("s-1")})).value.has_value());
    // Answered surveys go only with their responses.
    EXPECT_TRUE(test::await(client.deleteSurvey(AnyID{QStringLiteral("s-1")}, false)).error);
    // The last argument agrees to losing the responses. The seeded survey needs it, while the new
    // one has no responses and goes without it.
    EXPECT_FALSE(test::await(client.deleteSurvey(AnyID{QStringLiteral("s-1")}, true)).error);
    EXPECT_FALSE(test::await(client.deleteSurvey(*survey.value, false)).error);
    // Three surveys were seeded, one of them was deleted, and the one made here came and went: 3 +
    // 1 - 2 = 2.
    EXPECT_EQ(test::await(client.surveys()).value->size(), 2);
}

// The help board answers without a credential: its index, each article's markdown and page.
TEST_F(DevServiceTest, ServesTheHelpBoard)
{
    // Built from a network manager and an address alone, with no session or context box, so there
    // is no credential it could send.
    HelpStore help(&network, service.baseURL());
    test::await(help.loadIndex());
    EXPECT_EQ(help.error(), std::nullopt);
    ASSERT_GE(help.articles().size(), 5);
    // The title reaches the store with a plain ampersand and not with an HTML entity.
    EXPECT_EQ(help.articles().at(1).title, "Create, reply to & resolve your first ticket");
    for (const QString &guide : {QStringLiteral("11-a-tour-of-your-dashboard"),
             QStringLiteral("22-the-approval-queue-review-before-send"),
             QStringLiteral("24-write-kb-articles-the-ai-can-answer-from")})
        EXPECT_TRUE(help.article(guide).has_value()) << guide.toStdString();
    const auto body
        = test::await(help.body(*help.article("22-the-approval-queue-review-before-send")));
    ASSERT_TRUE(body.value && body.value->has_value());
    EXPECT_EQ(**body.value,
        "Nothing reaches a customer until you approve it.\n\n1. Read the draft\n2. Approve, edit "
        "or reject it\n");
}

TEST_F(DevServiceTest, OtherCredentialsAndWorkspacesAreRefused)
{
    // This store already holds a credential, so restoring asks the service about it. A wrong one
    // is answered 401 and the session ends signed out.
    tokens = std::make_shared<InMemoryTokenStore>(QStringLiteral("not-the-token"));
    Session refused(service.baseURL(), QStringLiteral("2.3"), tokens, cache, defaults, &network);
    test::await(refused.restore());
    EXPECT_EQ(refused.state(), Session::State::signedOut);
    // The value call gives an empty string for a missing line, so an empty log fails the
    // comparison and does not crash. Being first, the line also shows that the fixture's own
    // session has sent nothing.
    EXPECT_EQ(log.value(0), "GET /api/v1/me workspace=- bearer=yes -> 401");

    // The right credential goes into the same store. A new session then signs in by restoring
    // alone, without a code.
    test::await(tokens->write(QStringLiteral("dev-token")));
    Session member(service.baseURL(), QStringLiteral("2.3"), tokens, cache, defaults, &network);
    test::await(member.restore());
    ASSERT_EQ(member.state(), Session::State::signedIn);
    // A workspace the member does not belong to.
    const auto box = std::make_shared<ContextBox>(service.baseURL(), QStringLiteral("2.3"));
    // Filling the box by hand lets the client name a workspace directly, with no session in
    // between to choose it from the member's list.
    box->setToken(QStringLiteral("dev-token"));
    box->setWorkspace(3);
    APIClient client(box, &network);
    const auto foreign = test::await(client.roadmap());
    ASSERT_TRUE(foreign.error.has_value());
    // The refusal is 403 and not 401: the credential is accepted, the workspace is not.
    EXPECT_TRUE(foreign.error->is<APIError::Forbidden>());
    EXPECT_EQ(log.constLast(), "GET /api/v1/app/roadmap workspace=3 bearer=yes -> 403");
}

// A request body is capped before the service keeps any of it, with a credential or without: a
// declared length past the cap, or a body of undeclared length, is answered 413 at once and never
// reaches the service; a body within the cap goes on as usual.
TEST_F(DevServiceTest, RequestBodiesAreCapped)
{
    const qint64 cap = test::FakeService::maxBodyBytes;
    const QByteArray start = "POST /api/v1/app/tickets HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    // The cases that may pass carry no credential, so the 401 is itself a sign that they got as
    // far as the service. The oversized ones declare a length but send no body, so their answer
    // must come from the headers alone.
    const struct {
        const char *name;
        QByteArray head;
        QByteArray body;
        QByteArray status;
        bool reaches; // the service sees the request
    } cases[] = {
        {"declared past the cap", start + "Content-Length: " + QByteArray::number(cap + 1) + "\r\n",
            QByteArray(), "413", false},
        {"a length of a terabyte", start + "Content-Length: 1000000000000\r\n", QByteArray(), "413",
            false},
        {"with a credential too",
            start + "Authorization: Bearer dev-token\r\nContent-Length: 1000000000000\r\n",
            QByteArray(), "413", false},
        {"chunked", start + "Transfer-Encoding: chunked\r\n", "5\r\nhello\r\n0\r\n\r\n", "413",
            false},
        {"a small body", start + "Content-Length: 2\r\n", "{}", "401", true},
        {"at the cap", start + "Content-Length: " + QByteArray::number(cap) + "\r\n",
            QByteArray(cap, 'x'), "401", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The log grows over the whole loop, so each case compares with its own starting length.
        const qsizetype before = log.size();
        QTcpSocket socket;
        // A bare socket, because the network manager would work out the length header itself and
        // could not declare a length that the body does not have.
        socket.connectToHost(QHostAddress::LocalHost, quint16(service.baseURL().port()));
        ASSERT_TRUE(
            test::waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        // The heads end after their last header line; the extra line break added here is the empty
        // line that ends the headers.
        socket.write(c.head + "\r\n" + c.body);
        QByteArray reply;
        ASSERT_TRUE(test::waitUntil(
            [&] {
                // An answer can arrive in pieces, so they are gathered until the status line is
                // complete. The long limit leaves time for the case that sends a body as large as
                // the cap.
                reply += socket.readAll();
                return reply.contains("\r\n");
            },
            20'000));
        EXPECT_TRUE(reply.startsWith("HTTP/1.1 " + c.status)) << reply.left(80).toStdString();
        EXPECT_EQ(log.size() > before, c.reaches);
    }
}

TEST_F(DevServiceTest, ServesTheSignInPageWithItsMarkerAndAnEscapedCallback)
{
    // Fetches the sign-in page with a query and hands back the status and the body by value, so
    // the reply can be released before the checks run.
    const auto fetch = [&](const QString &query) {
        QNetworkRequest request(service.baseURL().resolved(QUrl(QStringLiteral("/apps"))));
        QUrl url = request.url();
        url.setQuery(query);
        request.setUrl(url);
        QNetworkReply *reply = network.get(request);
        test::await(qCoro(reply).waitForFinished());
        const QString body = QString::fromUtf8(reply->readAll());
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        return std::pair(status, body);
    };
    const auto [status, probe] = fetch(QStringLiteral("state=probe"));
    EXPECT_EQ(status, 200);
    // The page has to pass the same test by which the application decides whether a sign-in page
    // can be used.
    EXPECT_TRUE(SignInRoute::isUsable(status, probe, std::nullopt, std::nullopt));
    // The link stands in an HTML attribute, so the ampersand between its two parameters is written
    // as an entity.
    EXPECT_TRUE(probe.contains(QLatin1String("tolvane://auth?state=probe&amp;code=123456")))
        << probe.toStdString();
    // A state that tries to leave the link's attribute stays inside it, encoded.
    const auto [hostileStatus, hostile]
        = fetch(QStringLiteral("state=%22%3E%3Cscript%3Ex%3C/script%3E"));
    // Decoded, the state is a quote, a closing bracket and a script element. Written out as it is,
    // the quote would end the attribute and the element would become part of the page.
    EXPECT_EQ(hostileStatus, 200);
    EXPECT_FALSE(hostile.contains(QLatin1String("<script>"))) << hostile.toStdString();
    // The line holds the path without its query, so the state does not appear in the log.
    EXPECT_EQ(log.constLast(), "GET /apps workspace=- bearer=no -> 200");
}

// The calls a member makes in workspace 1 straight through the client, against the service's
// world: what they change shows in what the service answers next.
class DevServiceCallsTest : public ::testing::Test {
protected:
    // Needs no sign-in request: the box already carries the credential and the workspace when the
    // first call goes out.
    DevServiceCallsTest()
        : service(dev::Options{}),
          box(std::make_shared<ContextBox>(service.baseURL(), QStringLiteral("2.3"))),
          client(box, &network)
    {
        box->setToken(QStringLiteral("dev-token"));
        box->setWorkspace(1);
    }

    // Looks through the first page of the list and returns a copy of the ticket, or nothing when
    // the subject is not on that page.
    std::optional<Ticket> listed(const QString &subject)
    {
        const auto page = test::await(client.tickets(1));
        for (const Ticket &ticket : page.value->data) {
            if (ticket.subject == subject)
                return ticket;
        }
        return std::nullopt;
    }

    // Takes the first hit of a search, so the subject must be distinctive. A failed search and an
    // empty one both give 0, which the callers can tell from a real ticket.
    qint64 idOf(const QString &subject)
    {
        const auto hits = test::await(client.searchTickets(subject));
        return hits.value && !hits.value->isEmpty() ? hits.value->constFirst().id : 0;
    }

    // The status the service answered with, as the client tells it apart.
    static int statusOf(const std::optional<APIError> &error)
    {
        if (!error)
            return 200;
        if (error->is<APIError::NotFound>())
            return 404;
        if (error->is<APIError::Conflict>())
            return 409;
        // Refusals without a kind of their own, such as the 422 of a malformed request, arrive as
        // a server error that carries the status.
        if (const auto *server = error->as<APIError::Server>())
            return server->status;
        // Stands for the remaining kinds of error. It equals no HTTP status, so such an error
        // fails a comparison and is not taken for an expected refusal.
        return -1;
    }

    dev::DevService service;
    QNetworkAccessManager network;
    std::shared_ptr<ContextBox> box;
    APIClient client;
};

TEST_F(DevServiceCallsTest, ANewTicketLeadsTheInboxWithItsFirstMessageSent)
{
    const auto created = test::await(client.createTicket(QStringLiteral("Replacement infuser"),
        QStringLiteral("Sam@Example.com"), QStringLiteral("Sam"),
        QStringLiteral("Hi Sam,\nit ships today."), QStringLiteral("high")));
    ASSERT_TRUE(created.ok()) << created.error->message().toStdString();
    const auto first = test::await(client.tickets(1));
    ASSERT_FALSE(first.value->data.isEmpty());
    const Ticket &ticket = first.value->data.constFirst();
    EXPECT_EQ(ticket.id, created.value->ticketId);
    EXPECT_EQ(ticket.subject, "Replacement infuser");
    EXPECT_EQ(ticket.priority, QStringLiteral("high"));
    // The address reads back with the capitals it was typed with.
    EXPECT_EQ(ticket.customer->email, QStringLiteral("Sam@Example.com"));
    EXPECT_EQ(ticket.customer->id, created.value->customerId);
    const auto thread = test::await(client.thread(ticket.id));
    // The message given with the ticket is the one entry, and it counts as the team's reply and
    // not as something the customer wrote.
    ASSERT_EQ(thread.value->timeline.size(), 1);
    EXPECT_EQ(thread.value->timeline.constFirst().type, "agent_reply");
    EXPECT_EQ(thread.value->timeline.constFirst().body, "Hi Sam,\nit ships today.");
    // The change feed reports it; a customer known by address keeps their id.
    const auto changes = test::await(client.changes(QStringLiteral("c0")));
    EXPECT_TRUE(std::any_of(changes.value->tickets.cbegin(), changes.value->tickets.cend(),
        [&](const ChangedTicket &changed) { return changed.id == ticket.id; }));
    const qint64 ava = *listed(QStringLiteral("Order #4821 arrived damaged"))->customer->id;
    const auto again = test::await(client.createTicket(QStringLiteral("Another tin"),
        QStringLiteral("ava.lindqvist@example.com"), std::nullopt, QStringLiteral("   "),
        std::nullopt));
    // The customer is recognised by the address alone, since this request gives no name.
    EXPECT_EQ(again.value->customerId, ava);
    // A message of nothing but spaces counts as no message, so the conversation starts empty.
    EXPECT_TRUE(test::await(client.thread(again.value->ticketId)).value->timeline.isEmpty());

    struct Refusal {
        const char *what;
        QString subject, email;
        std::optional<QString> priority;
    };
    // Each row spoils one field and leaves the others valid, so a refusal can be traced to that
    // field.
    const Refusal refusals[] = {
        {"blank subject", QStringLiteral("  "), QStringLiteral("a@b.co"), std::nullopt},
        {"no address", QStringLiteral("S"), QStringLiteral("not an address"), std::nullopt},
        {"two at signs", QStringLiteral("S"), QStringLiteral("a@b@c.co"), std::nullopt},
        {"unknown priority", QStringLiteral("S"), QStringLiteral("a@b.co"), QStringLiteral("asap")},
    };
    const qint64 total = test::await(client.tickets(1)).value->totalDocs;
    for (const Refusal &r : refusals) {
        const auto refused = test::await(
            client.createTicket(r.subject, r.email, std::nullopt, std::nullopt, r.priority));
        EXPECT_EQ(statusOf(refused.error), 422) << r.what;
    }
    // A refused request must not leave a ticket behind, so the total is the one read before the
    // loop.
    EXPECT_EQ(test::await(client.tickets(1)).value->totalDocs, total);
}

TEST_F(DevServiceCallsTest, AContactRequestIsSentToTheCustomerAsAReply)
{
    const qint64 id = idOf(QStringLiteral("Where is my parcel?"));
    // Zero means the search found nothing; going on would test the wrong ticket.
    ASSERT_NE(id, 0);
    const qsizetype before = test::await(client.thread(id)).value->timeline.size();
    ASSERT_TRUE(test::await(client.requestContact(id)).ok());
    const auto thread = test::await(client.thread(id));
    ASSERT_EQ(thread.value->timeline.size(), before + 1);
    const TimelineEntry &sent = thread.value->timeline.constLast();
    EXPECT_TRUE(sent.isReply());
    EXPECT_TRUE(sent.body.startsWith("Hi Noah Becker,")) << sent.body.toStdString();
    EXPECT_EQ(sent.author->name, QStringLiteral("Dana Reyes"));
    // Sending moves the ticket's last message time to that of the new reply, so the list and the
    // conversation agree.
    EXPECT_EQ(thread.value->ticket.lastMessageAt, sent.createdAt);
    EXPECT_EQ(statusOf(test::await(client.requestContact(99999)).error), 404);
}

// Funding takes the amount from the network's credit and the badge shows the bounty;
// withdrawing gives it back and the badge goes.
TEST_F(DevServiceCallsTest, ABountyMovesCreditAndShowsOnItsTicket)
{
    // Three tickets for three situations: one with a seeded bounty, one without, and one that is
    // closed and can take none.
    const qint64 parcel = idOf(QStringLiteral("Where is my parcel?"));
    const qint64 infuser = idOf(QStringLiteral("Tea arrived without the infuser"));
    const qint64 closed = idOf(QStringLiteral("Gift card balance question"));
    // Asks the service again at each use, so every comparison sees the balance of that moment.
    const auto credit = [&] { return test::await(client.bounties(false)).value->credit; };
    const BountyCredit start = credit();
    // The total is the sum over two networks: 120 on base and 45 on solana.
    EXPECT_EQ(start.balanceUsd, 165);
    ASSERT_EQ(start.byNetwork.size(), 2);

    const auto badges = test::await(client.bountyBadges({parcel, infuser}));
    ASSERT_TRUE(badges.ok());
    // Both tickets were asked about, but the one without a bounty is left out of the answer and
    // not listed as empty.
    EXPECT_EQ(badges.value->keys(), QStringList{QString::number(parcel)});
    const auto seeded = TicketBounty::from(badges.value->value(QString::number(parcel)));
    EXPECT_EQ(seeded->amountUsd, 15);
    EXPECT_EQ(seeded->network, QStringLiteral("base"));
    EXPECT_EQ(seeded->status, QStringLiteral("open"));

    struct Refusal {
        const char *what;
        qint64 ticket;
        double amount;
        QString network;
        int status;
    };
    // Solana refuses 50 because it holds 45, although the total would cover it. A bad amount or
    // network is 422, a ticket in the wrong state is 409 and a missing ticket is 404.
    const Refusal refusals[] = {
        {"no such ticket", 99999, 10, "base", 404},
        {"nothing", infuser, 0, "base", 422},
        {"over the most", infuser, 250, "base", 422},
        {"more than the network holds", infuser, 50, "solana", 422},
        {"no credit there", infuser, 10, "ethereum", 422},
        {"a second bounty", parcel, 10, "base", 409},
        {"a closed ticket", closed, 10, "base", 409},
    };
    for (const Refusal &r : refusals) {
        const auto refused = test::await(
            client.attachBounty(r.ticket, r.amount, r.network, QStringLiteral("brief")));
        EXPECT_EQ(statusOf(refused.error), r.status) << r.what;
    }
    EXPECT_EQ(credit(), start) << "a refused bounty takes nothing";

    const auto attached = test::await(client.attachBounty(
        infuser, 25, QStringLiteral("base"), QStringLiteral("Send an infuser.")));
    ASSERT_TRUE(attached.ok()) << attached.error->message().toStdString();
    const auto funded = TicketBounty::from(*attached.value);
    // The id is asserted because the withdrawal further down cannot name the bounty without it.
    ASSERT_TRUE(funded && funded->bountyId);
    EXPECT_EQ(funded->amountUsd, 25);
    EXPECT_EQ(credit().balanceUsd, 140);
    // The 25 comes off the network that funded it: base falls from 120 to 95 and the total from
    // 165 to 140.
    EXPECT_EQ(credit().byNetwork.constFirst().balanceUsd, 95);
    EXPECT_EQ(
        TicketBounty::from(
            test::await(client.bountyBadges({infuser})).value->value(QString::number(infuser))),
        funded);

    ASSERT_TRUE(test::await(client.voidBounty(infuser, *funded->bountyId)).ok());
    EXPECT_EQ(credit(), start);
    EXPECT_TRUE(test::await(client.bountyBadges({infuser})).value->isEmpty());
    // Once withdrawn, the bounty no longer exists, so a second withdrawal is answered 404. A paid
    // one still exists and is answered 409 below.
    EXPECT_EQ(statusOf(test::await(client.voidBounty(infuser, *funded->bountyId)).error), 404);

    // Approving the outside agent's answer pays the parcel's bounty: it reads as paid, with no
    // id left to withdraw it by, and a withdrawal is refused.
    const auto drafts = test::await(client.pendingDrafts());
    ASSERT_TRUE(drafts.ok());
    const auto answer = std::find_if(drafts.value->cbegin(), drafts.value->cend(),
        [&](const PendingDraft &draft) { return draft.ticketId == parcel; });
    ASSERT_NE(answer, drafts.value->cend());
    ASSERT_TRUE(test::await(client.approve(answer->id)).ok());
    const auto settled = TicketBounty::from(
        test::await(client.bountyBadges({parcel})).value->value(QString::number(parcel)));
    ASSERT_TRUE(settled.has_value());
    EXPECT_EQ(settled->status, QStringLiteral("paid"));
    EXPECT_EQ(settled->bountyId, std::nullopt);
    // The id comes from the badge read at the start of the test, because the paid badge does not
    // carry one.
    EXPECT_EQ(statusOf(test::await(client.voidBounty(parcel, *seeded->bountyId)).error), 409);
    EXPECT_EQ(credit(), start) << "a paid bounty gives nothing back";
}

// With one free-text value, every name and title of a reply is that value, NUL and lone
// surrogates written as JSON escapes, while ids, addresses and times stay the world's own.
TEST(DevServiceFreeTextTest, EveryFreeTextStringIsTheValueAndTheRestStays)
{
    // Built piece by piece, since a lone surrogate cannot be spelled as a universal character name
    // in a literal. The result is six UTF-16 units: a, NUL, a high surrogate, b, a line break and
    // a low surrogate.
    QString value = QStringLiteral("a");
    value += QChar(0);
    value += QChar(0xD800);
    value += QStringLiteral("b\n");
    value += QChar(0xDC00);
    dev::Options options;
    options.freeText = value;
    dev::DevService service(options);
    // A second service without the option gives the world's own values to compare with.
    dev::DevService plain{dev::Options()};
    QNetworkAccessManager network;
    // Returns the body's bytes as they were sent. The escapes are looked for in those bytes and
    // would be gone once the JSON is parsed.
    const auto me = [&](const dev::DevService &from) {
        QNetworkRequest request(from.baseURL().resolved(QUrl(QStringLiteral("/api/v1/me"))));
        request.setRawHeader("authorization", "Bearer dev-token");
        QNetworkReply *reply = network.get(request);
        test::waitUntil([&] { return reply->isFinished(); });
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return body;
    };
    const QByteArray replaced = me(service);
    EXPECT_TRUE(replaced.contains("\\u0000")) << replaced.left(400).toStdString();
    EXPECT_TRUE(replaced.contains("\\ud800")) << replaced.left(400).toStdString();
    EXPECT_TRUE(replaced.contains("\\udc00")) << replaced.left(400).toStdString();
    const QJsonObject data = QJsonDocument::fromJson(replaced).object().value("data").toObject();
    const QJsonObject own = QJsonDocument::fromJson(me(plain)).object().value("data").toObject();
    const QJsonObject agent = data.value("agent").toObject();
    const QJsonObject ownAgent = own.value("agent").toObject();
    // Compares lengths, so each of the six units must come back as one unit, the NUL and the lone
    // surrogates included.
    EXPECT_EQ(agent.value("name").toString().size(), value.size());
    EXPECT_EQ(agent.value("id"), ownAgent.value("id"));
    EXPECT_EQ(agent.value("email"), ownAgent.value("email"));
    const QJsonArray workspaces = data.value("workspaces").toArray();
    // With an empty list the loop below would pass without checking a name.
    ASSERT_FALSE(workspaces.isEmpty());
    for (const QJsonValue &workspace : workspaces)
        EXPECT_EQ(workspace.toObject().value("name").toString().size(), value.size());
}

// A drop is written METHOD:PATH[:ACTION]; it takes the method, the path or its beginning (a
// trailing "*"), and where an action is named, only bodies with that action.
TEST(RequestMatchTest, IsReadAndMatched)
{
    // In turn: no path, a path without its slash, no method, a digit in the method, an empty
    // action, a part too many, and nothing at all.
    for (const char *refused :
        {"POST", "POST:tickets", ":/api", "P0ST:/api", "POST:/api:", "POST:/api:claim:more", ""}) {
        EXPECT_FALSE(dev::RequestMatch::parse(QString::fromLatin1(refused)).has_value()) << refused;
    }
    const struct {
        const char *written;
        const char *method;
        const char *path;
        const char *action;
        bool takes;
    } cases[] = {
        {"POST:/api/v1/app/tickets", "POST", "/api/v1/app/tickets", "", true},
        {"post:/api/v1/app/tickets", "POST", "/api/v1/app/tickets", "", true},
        {"POST:/api/v1/app/tickets", "GET", "/api/v1/app/tickets", "", false},
        {"POST:/api/v1/app/tickets", "POST", "/api/v1/app/tickets/counts", "", false},
        {"POST:/api/v1/app/tickets*", "POST", "/api/v1/app/tickets/121/reply", "", true},
        {"POST:/api/v1/app/tickets/*", "POST", "/api/v1/app/tickets", "", false},
        {"POST:/api/v1/app/bounties:claim-deposit", "POST", "/api/v1/app/bounties", "claim-deposit",
            true},
        {"POST:/api/v1/app/bounties:claim-deposit", "POST", "/api/v1/app/bounties", "badges",
            false},
        {"POST:/api/v1/app/bounties:claim-deposit", "POST", "/api/v1/app/bounties", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.written) + " " + c.method + " " + c.path + " " + c.action);
        const auto dropped = dev::RequestMatch::parse(QString::fromLatin1(c.written));
        ASSERT_TRUE(dropped.has_value());
        EXPECT_EQ(dropped->takes(QString::fromLatin1(c.method), QString::fromLatin1(c.path),
                      QString::fromLatin1(c.action)),
            c.takes);
    }
}

// A development service started with test options, and a client holding the member's credential
// in the first workspace.
class DevServiceOptionsTest : public ::testing::Test {
protected:
    // Called by the test once its options are filled in. It puts its own log callback in place,
    // then starts the service, then builds the client, which needs the address of the running
    // service.
    void start(dev::Options options)
    {
        options.log = [this](const QString &line) { log.append(line); };
        service = std::make_unique<dev::DevService>(std::move(options));
        auto box = std::make_shared<ContextBox>(service->baseURL(), QStringLiteral("2.3"));
        box->setToken(QStringLiteral("dev-token"));
        box->setWorkspace(1);
        client = std::make_unique<APIClient>(box, &network);
    }

    // Counts the lines that equal the text in full, so a line with a note after its status is not
    // counted as the plain one.
    qsizetype logged(const QString &line) const { return log.count(line); }

    // The log is declared before the service, whose callback writes to it, and so is destroyed
    // after it.
    QStringList log;
    QNetworkAccessManager network;
    std::unique_ptr<dev::DevService> service;
    std::unique_ptr<APIClient> client;
};

// What a gateway drops was done all the same: the claim credits, the ticket is made, the reply is
// in the conversation; requests the drop does not name (another action on the same path, a read)
// are answered as usual.
TEST_F(DevServiceOptionsTest, ADroppedAnswerIsDoneAndAnswered502)
{
    dev::Options options;
    // The first drop names an action, so other calls to the same path get through. The second ends
    // in a star and takes the creation of a ticket as well as the replies below that path.
    options.droppedAnswers = {*dev::RequestMatch::parse("POST:/api/v1/app/bounties:claim-deposit"),
        *dev::RequestMatch::parse("POST:/api/v1/app/tickets*")};
    start(std::move(options));
    // Reads base's balance afresh from the service, and gives zero when that network is not in the
    // answer.
    const auto baseBalance = [&] {
        const auto view = test::await(client->bounties(false));
        for (const NetworkBalance &balance : view.value->credit.byNetwork) {
            if (balance.network == QLatin1String("base"))
                return balance.balanceUsd;
        }
        return 0.0;
    };
    const double before = baseBalance();
    // Sent to the same path as the claim but with another action, so its answer is not dropped.
    const auto started = test::await(client->startDeposit(QStringLiteral("base"), 25));
    ASSERT_TRUE(started.ok());
    const auto claimed = test::await(client->claimDeposit(
        QStringLiteral("base"), QStringLiteral("0x1111222233334444555566667777")));
    ASSERT_TRUE(claimed.error.has_value());
    // A gateway's 502 does not say whether the write happened, so the client must report an
    // unknown outcome and not a plain failure.
    EXPECT_TRUE(claimed.error->isOutcomeUnknown());
    // The claim credits the amount that the started deposit's intent states, so the expected sum
    // is taken from there and not from the 25 asked for.
    EXPECT_EQ(baseBalance(), before + started.value->intent.baseUsd);
    EXPECT_EQ(logged("POST /api/v1/app/bounties workspace=1 bearer=yes -> 502 (dropped by the "
                     "gateway; the service answered 200)"),
        1);
    // The plain line belongs to the started deposit. The dropped claim's line has a note at its
    // end and is counted on its own above.
    EXPECT_EQ(logged("POST /api/v1/app/bounties workspace=1 bearer=yes -> 200"), 1);

    const qint64 totalBefore
        = test::await(client->tickets(1, QStringLiteral("active"))).value->totalDocs;
    const auto created = test::await(
        client->createTicket(QStringLiteral("Lost lid"), QStringLiteral("ana@example.com")));
    ASSERT_TRUE(created.error.has_value());
    EXPECT_TRUE(created.error->isOutcomeUnknown());
    const auto after = test::await(client->tickets(1, QStringLiteral("active")));
    EXPECT_EQ(after.value->totalDocs, totalBefore + 1);
    // The lost answer would have named the ticket, so its id is taken from the head of the list,
    // where the newest ticket stands.
    const qint64 made = after.value->data.constFirst().id;
    EXPECT_EQ(after.value->data.constFirst().subject, "Lost lid");
    const auto replied = test::await(client->reply(made, QStringLiteral("On its way.")));
    ASSERT_TRUE(replied.error.has_value());
    EXPECT_TRUE(replied.error->isOutcomeUnknown());
    EXPECT_EQ(test::await(client->thread(made)).value->timeline.constLast().body, "On its way.");
    // The reply was dropped too, but its line has a longer path, so this count holds the creation
    // alone.
    EXPECT_EQ(logged("POST /api/v1/app/tickets workspace=1 bearer=yes -> 502 (dropped by the "
                     "gateway; the service answered 200)"),
        1);
}

// A delayed answer comes after the answer to a request sent later, and says so in the log; what
// the request changed is done at once.
TEST_F(DevServiceOptionsTest, ADelayedAnswerComesAfterALaterOne)
{
    dev::Options options;
    // The answer to this read is held back for 400 milliseconds; other paths are answered without
    // delay.
    options.delayedAnswers = {{*dev::RequestMatch::parse("GET:/api/v1/app/bounties"), 400}};
    start(std::move(options));
    QStringList finished;
    // Sends a request without waiting for it, so that two can be under way together. Each one adds
    // its path to the list as it finishes, which records the order of the answers.
    const auto get = [&](const QString &path) {
        QNetworkRequest request(service->baseURL().resolved(QUrl(path)));
        request.setRawHeader("authorization", "Bearer dev-token");
        request.setRawHeader("x-workspace", "1");
        QNetworkReply *reply = network.get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [&finished, path, reply] {
            finished.append(path);
            reply->deleteLater();
        });
    };
    get(QStringLiteral("/api/v1/app/bounties"));
    // The second request goes out once the first is in the log. Without this wait the service
    // might handle them in the other order and the test would prove nothing about the delay.
    ASSERT_TRUE(test::waitUntil([&] { return log.size() == 1; }));
    get(QStringLiteral("/api/v1/me"));
    ASSERT_TRUE(test::waitUntil([&] { return finished.size() == 2; }));
    EXPECT_EQ(finished, QStringList({"/api/v1/me", "/api/v1/app/bounties"}));
    EXPECT_EQ(logged("GET /api/v1/app/bounties workspace=1 bearer=yes -> 200 (answered 400 ms "
                     "late)"),
        1);
}

// Right before the program's ticket is made, a teammate's ticket just like it but with a customer
// name is made: the answer names the program's own, the newest, without a name.
TEST_F(DevServiceOptionsTest, ALookAlikeTicketIsMadeRightBeforeTheWrite)
{
    dev::Options options;
    options.lookAlikeTicket = true;
    start(std::move(options));
    // The customer's name is left out, which is the one difference by which the two tickets can be
    // told apart.
    const auto created = test::await(
        client->createTicket(QStringLiteral("Lost lid"), QStringLiteral("ana@example.com"),
            std::nullopt, QStringLiteral("Where is the lid?"), QStringLiteral("high")));
    ASSERT_TRUE(created.ok());
    const qint64 own = created.value->ticketId;
    const auto listed = test::await(client->tickets(1, QStringLiteral("active")));
    ASSERT_GE(listed.value->data.size(), 2);
    const Ticket &first = listed.value->data.at(0);
    const Ticket &second = listed.value->data.at(1);
    // The list's order between the two is not taken for granted, so the program's own ticket is
    // picked by its id. Should neither have that id, the assertion below stops the test.
    const Ticket &ownTicket = first.id == own ? first : second;
    const Ticket &lookAlike = first.id == own ? second : first;
    ASSERT_EQ(ownTicket.id, own);
    // The look-alike has the id right before, so it was made immediately ahead of the program's
    // ticket.
    EXPECT_EQ(lookAlike.id, own - 1);
    for (const Ticket *ticket : {&ownTicket, &lookAlike}) {
        EXPECT_EQ(ticket->subject, "Lost lid");
        EXPECT_EQ(ticket->customer->email, QString("ana@example.com"));
        EXPECT_EQ(ticket->priority, QString("high"));
        EXPECT_EQ(test::await(client->thread(ticket->id)).value->timeline.constFirst().body,
            "Where is the lid?");
    }
    EXPECT_EQ(ownTicket.customer->name, std::nullopt);
    EXPECT_EQ(lookAlike.customer->name, QString("Robin Ellis"));
    EXPECT_EQ(logged(QStringLiteral("POST /api/v1/app/tickets workspace=1 bearer=yes -> 200 "
                                    "(look-alike ticket %1 made first)")
                         .arg(own - 1)),
        1);

    // A ticket the service refuses meets no look-alike.
    const qint64 total = listed.value->totalDocs;
    EXPECT_FALSE(
        test::await(client->createTicket(QStringLiteral("Lost lid"), QStringLiteral("ana"))).ok());
    // The address without a domain is refused, and the unchanged total shows that no look-alike
    // was made for it either.
    EXPECT_EQ(test::await(client->tickets(1, QStringLiteral("active"))).value->totalDocs, total);
}

// The long e-mails: two more open tickets, the newest, each a customer's e-mail past 25,000
// characters whose lines alternate between ending in a number and ordinary sentences; the twin is
// the same text with every space a no-break space.
TEST_F(DevServiceOptionsTest, LongMailsAddTwoTickets)
{
    dev::Options options;
    options.longMail = true;
    start(std::move(options));
    const auto listed = test::await(client->tickets(1, QStringLiteral("active")));
    // The 18 open tickets of the usual world and the two long e-mails.
    EXPECT_EQ(listed.value->totalDocs, 20);
    QStringList mails;
    // Newest first, so the two added tickets lead the list.
    for (const Ticket &ticket : listed.value->data.mid(0, 2)) {
        EXPECT_TRUE(ticket.subject.startsWith("Long e-mail")) << ticket.subject.toStdString();
        const auto thread = test::await(client->thread(ticket.id));
        ASSERT_EQ(thread.value->timeline.size(), 1);
        EXPECT_TRUE(thread.value->timeline.constFirst().isCustomer());
        mails.append(thread.value->timeline.constFirst().body);
    }
    ASSERT_EQ(mails.size(), 2);
    // Either ticket may come first, so the plain text is recognised by having an ordinary space;
    // its twin has none.
    const QString plain = mails.at(0).contains(u' ') ? mails.at(0) : mails.at(1);
    const QString joined = mails.at(0).contains(u' ') ? mails.at(1) : mails.at(0);
    EXPECT_GE(plain.size(), 25'000);
    EXPECT_FALSE(joined.contains(u' '));
    // The replacement changes a string in place, so it works on a copy and leaves the plain text
    // for the checks below.
    EXPECT_EQ(QString(plain).replace(u' ', QChar(0x00A0)), joined);
    const QStringList lines = plain.split(u'\n');
    ASSERT_GE(lines.size(), 400);
    for (qsizetype i = 1; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines.at(i).back().isDigit(), i % 2 == 1) << lines.at(i).toStdString();
    EXPECT_EQ(lines.constLast(), "This is the last line of the e-mail.");
}

// The program itself: it prints its port, takes its credential from the environment and logs
// to the file it is given.
TEST(DevServiceProgramTest, PrintsItsPortAndLogsWithoutTheCredential)
{
    QTemporaryDir dir;
    const QString logPath = dir.path() + "/requests.log";
    QProcess program;
    // Starts from this process's environment, so the program keeps what it needs to run, and adds
    // the credential to it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TOLVANE_DEV_TOKEN"), QStringLiteral("secret-from-env"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TOLVANE_DEV_SERVICE_PROGRAM), {QStringLiteral("--log"), logPath});
    ASSERT_TRUE(program.waitForStarted(5000));
    // The port is known from the program's first line of output, so no request can be made before
    // that line is there.
    ASSERT_TRUE(test::waitUntil([&] { return program.canReadLine(); }, 10000));
    bool isNumber = false;
    const uint port = program.readLine().trimmed().toUInt(&isNumber);
    ASSERT_TRUE(isNumber && port > 0 && port < 65536);

    QNetworkAccessManager network;
    const auto status = [&](const QByteArray &token) {
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1/me").arg(port)));
        // With no token the header is left out altogether, which the service logs as a request
        // without a bearer.
        if (!token.isEmpty())
            request.setRawHeader("authorization", "Bearer " + token);
        request.setRawHeader("x-workspace", "1");
        QNetworkReply *reply = network.get(request);
        test::waitUntil([&] { return reply->isFinished(); });
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        return code;
    };
    EXPECT_EQ(status("secret-from-env"), 200);
    // The credential from the environment takes the place of the built-in one, so the usual token
    // is refused.
    EXPECT_EQ(status("dev-token"), 401);
    EXPECT_EQ(status(QByteArray()), 401);
    // A killed program cannot flush what it still holds, so the lines read below must have been
    // written out while it ran. Waiting for its end comes before the file is opened.
    program.kill();
    program.waitForFinished(5000);

    QFile file(logPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    // The whole file is compared, so the three requests must be there in the order they were made,
    // with nothing else around them.
    EXPECT_EQ(written,
        "GET /api/v1/me workspace=1 bearer=yes -> 200\n"
        "GET /api/v1/me workspace=1 bearer=yes -> 401\n"
        "GET /api/v1/me workspace=1 bearer=no -> 401\n");
    EXPECT_FALSE(written.contains("secret"));

    // A port that is not one, or a drop that is not one, stops it at once.
    for (const QStringList &arguments :
        {QStringList{"--port", "x"}, QStringList{"--drop-answer", "tickets"},
            QStringList{"--delay-answer", "GET:/api/v1/me"}}) {
        QProcess invalid;
        invalid.start(QStringLiteral(TOLVANE_DEV_SERVICE_PROGRAM), arguments);
        // A program that accepted these arguments would go on serving and fail this wait. The
        // delay is refused because it names a request but no time.
        ASSERT_TRUE(invalid.waitForFinished(5000));
        EXPECT_EQ(invalid.exitCode(), 2) << arguments.join(' ').toStdString();
    }
}

} // namespace dev_service_test
} // namespace tolvane
