/*
 * Checks how a session signs in, restores itself at launch, switches workspace and signs out, and
 * what each leaves in the credential store, the defaults, the disk cache and the client's context.
 * A table of scenarios seeds that storage, runs one action against a fake service and compares
 * everything left behind. Further tests cover single behaviours such as refused credentials,
 * change signals and failing credential stores. The last part follows the scope a session opens
 * for each workspace: stores hang on it and end with it, and work still in flight must then write
 * nothing back.
 */
#include "core/session/session.h"

#include "client/api_client.h"
#include "client/transport/api_error.h"
#include "core/session/token_store.h"
#include "core/stores/inbox_store.h"
#include "tests/support/await.h"
#include "tests/support/closed_port.h"
#include "tests/support/wait.h"
#include "tools/fake-service/fake_service.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <functional>

namespace tolvane {
namespace session_test {

using test::FakeService;
using Reply = FakeService::Reply;
using State = Session::State;

// The service's user: admin of workspaces 1 and 2, the service prefers 2.
const QByteArray serviceMe
    = R"({"agent":{"id":1,"email":"ann@example.com","name":"Ann","role":"admin"},
    "workspaces":[{"id":1,"slug":"one","name":"One","plan":"pro"},
                  {"id":2,"slug":"two","name":"Two","plan":"free"}],
    "currentWorkspace":2})";
// The user cached by an earlier launch: an agent of workspaces 1 and 3. The extra key shows
// whether the file was rewritten.
const QByteArray cachedMe
    = R"({"agent":{"id":1,"email":"ann@example.com","name":"Ann","role":"agent"},
    "workspaces":[{"id":1,"slug":"one","name":"One","plan":"pro"},
                  {"id":3,"slug":"three","name":"Three","plan":"pro"}],
    "currentWorkspace":3,"writtenBy":"earlier launch"})";
// The answer to both a verified code and a browser exchange; its token is the one the scenarios
// expect afterwards as the credential.
const QByteArray deviceSession
    = R"({"ok":true,"token":"fresh-token","exp":99,"device":{"id":3,"name":"Mac","platform":"macos"}})";

// Restores first, as a launch does, and then runs the step under test. The function is taken by
// value because a coroutine keeps its parameters in its own frame: the lambda passed in is a
// temporary that is gone once the first co_await suspends. The session is only referred to and has
// to outlive the task.
QCoro::Task<> restoreThen(Session &session, std::function<QCoro::Task<>(Session &)> next)
{
    co_await session.restore();
    co_await next(session);
}

// One row: what is on disk and what the service will answer, the action, and what must be left.
// The defaults describe a signed-out device with its cached data gone, so a row names only what
// differs. Designated initialisers must follow the order of declaration, so a new field's place
// here fixes its place in the rows.
struct Scenario {
    const char *name;
    // before
    std::optional<QString> storedToken;
    QJsonValue savedWorkspace; // "workspaceId" in the shared suite; undefined: none
    bool cachedUser = false;
    QList<Reply> replies;
    std::function<QCoro::Task<>(Session &)> action;
    // after
    bool actionFails = false;
    State state = State::signedOut;
    std::optional<QString> credential; // in the store and in the client's context
    std::optional<qint64> workspace;   // the session's current workspace
    // Can be set while workspace is empty: a restore without a credential has no current
    // workspace, yet the context already holds the saved 1 for later requests.
    std::optional<qint64> contextWorkspace;
    QJsonValue savedWorkspaceAfter;
    std::optional<QString> role;   // of the user record, when there is one
    bool userCacheWritten = false; // "me" holds the service's user
    // At most one of this and userCacheWritten is set in a row; with neither, the file must not
    // exist.
    bool userCacheKept = false;    // "me" holds the earlier launch's file unchanged
    bool inboxKept = false;
    bool snapshotKept = false;
    bool cursorKept = false;
    // Set by a restore that ends signed out for want of an answer. A failing verify or adopt
    // raises its error to the caller instead and leaves this empty.
    std::optional<APIError> lastError;
    // The whole traffic in order, as method and path, so a request too many fails the row as well.
    QStringList requests;
};

class SessionScenarios : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeService service;
    QNetworkAccessManager network;

    // Seeds the storage, builds the session over it, runs the action and compares every place the
    // session may have changed. The seeding has to come before the session is built, so that the
    // session finds it as a new launch would.
    void run(const Scenario &s)
    {
        SCOPED_TRACE(s.name);
        // The rows share one service, so replies left unused and requests recorded by the row
        // before must not reach this one.
        service.clear();
        for (const Reply &reply : s.replies)
            service.enqueue(reply);

        // Declared before the cache, the defaults and the session, so the directory is removed
        // only after they are destroyed. Each row gets its own, and nothing saved by one row is
        // seen by the next.
        QTemporaryDir home;
        const DiskCache cache(home.path() + "/tolvane-cache");
        Defaults defaults = Defaults::atFile(home.path() + "/defaults.json");
        auto tokens = std::make_shared<InMemoryTokenStore>(s.storedToken);
        if (!s.savedWorkspace.isUndefined())
            defaults.setValue(QStringLiteral("workspaceId"), s.savedWorkspace);
        // The cursor, the inbox page and the widget snapshot are put there for every row, so a
        // missing one afterwards means that the action removed it.
        defaults.setText(QStringLiteral("changesCursor"), QStringLiteral("cursor-1"));
        cache.writeJson(QJsonArray{QJsonObject{{"id", 5}}}, QStringLiteral("inbox"));
        cache.writeJson(QJsonObject{{"workspaceName", "One"}}, QStringLiteral("widget-snapshot"));
        if (s.cachedUser)
            cache.writeJson(json::parse(cachedMe), QStringLiteral("me"));

        Session session(
            service.baseURL(), QStringLiteral("2.3"), tokens, cache, defaults, &network);
        const auto outcome = test::await(s.action(session));
        // Holds the text of a failure that is no service error. A row that expects its action to
        // fail therefore still has to fail with a service error and not with some other exception.
        EXPECT_TRUE(outcome.unexpected.isEmpty()) << outcome.unexpected.toStdString();
        EXPECT_EQ(!outcome.ok(), s.actionFails);

        EXPECT_EQ(session.state(), s.state);
        EXPECT_EQ(tokens->value(), s.credential);
        const auto &context = session.client().context();
        EXPECT_EQ(context->token(), s.credential);
        EXPECT_EQ(context->workspaceId(), s.contextWorkspace);
        // Only the id is compared, and no current workspace counts as an empty optional, so a row
        // can state either case with one field.
        EXPECT_EQ(session.workspace() ? std::optional(session.workspace()->id) : std::nullopt,
            s.workspace);
        EXPECT_EQ(defaults.value(QStringLiteral("workspaceId")), s.savedWorkspaceAfter);
        EXPECT_EQ(session.me() ? std::optional(session.me()->agent.role) : std::nullopt, s.role);
        EXPECT_EQ(session.lastError(), s.lastError);

        const auto cachedUserFile = cache.readJson(QStringLiteral("me"));
        EXPECT_EQ(cachedUserFile.has_value(), s.userCacheWritten || s.userCacheKept);
        if (cachedUserFile) {
            // The service's answer has no such key, so its presence proves that the file was not
            // written again, even where both records would describe the same user.
            const bool fromEarlierLaunch = cachedUserFile->toObject().contains("writtenBy");
            EXPECT_EQ(fromEarlierLaunch, s.userCacheKept);
        }
        EXPECT_EQ(cache.readJson(QStringLiteral("inbox")).has_value(), s.inboxKept);
        EXPECT_EQ(cache.readJson(QStringLiteral("widget-snapshot")).has_value(), s.snapshotKept);
        // Clearing the cache may remove its entries but not the directory itself, also after a
        // sign-out.
        EXPECT_TRUE(QDir(cache.directory()).exists());
        EXPECT_EQ(defaults.contains(QStringLiteral("changesCursor")), s.cursorKept);

        QStringList sent;
        for (const auto &request : service.requests())
            sent.append(request.method + u' ' + request.path);
        EXPECT_EQ(sent, s.requests);
    }
};

const QString token = QStringLiteral("stored-token");
const QString fresh = QStringLiteral("fresh-token");
const QString meRequest = QStringLiteral("GET /api/v1/me");

// Which failure it is decides what a restore loses. A refusal (401) signs out and clears the
// credential, the saved workspace and the cached data. Any other failure here, 500 or 429, keeps
// the credential for the next launch; with a cached user at hand the session even signs in from
// it. The same split shows at sign-in: verify followed by a 500 keeps the new credential, while
// adopt followed by a 401 clears it again.
TEST_F(SessionScenarios, RestoreVerifyAdoptSwitchAndSignOut)
{
    const auto restore = [](Session &s) { return s.restore(); };
    const auto verify = [](Session &s) {
        return restoreThen(s, [](Session &session) {
            return session.verify(QStringLiteral("ann@example.com"), QStringLiteral("123456"),
                QStringLiteral("Mac"), DevicePlatform::macOS());
        });
    };
    const auto adopt = [](Session &s) {
        return restoreThen(
            s, [](Session &session) { return session.adopt(QStringLiteral("fresh-token")); });
    };
    const auto exchange = [](Session &s) {
        return restoreThen(s, [](Session &session) {
            return session.exchange(QStringLiteral("c0de"), QStringLiteral("verifier"),
                QStringLiteral("Mac"), DevicePlatform::macOS());
        });
    };
    // The id is captured by value at both levels because this call has returned long before the
    // row's action runs.
    const auto switchTo = [](qint64 id) {
        return [id](Session &s) {
            return restoreThen(s, [id](Session &session) { return session.switchWorkspace(id); });
        };
    };
    const auto signOut = [](Session &s) {
        return restoreThen(s, [](Session &session) { return session.signOut(); });
    };
    // A removed key reads as Undefined, which QJsonValue keeps apart from a JSON null, so rows
    // expecting no saved workspace name this value.
    const QJsonValue none(QJsonValue::Undefined);

    // The role tells which user record was used: the service's says admin, the cached one agent.
    // The saved workspace wins if it is a number and the user still has it; otherwise the
    // service's choice, 2, does. Moving from one numbered workspace to another drops the inbox
    // page and the cursor: saved 9 becomes 2 and loses both. Saved text counts as no workspace at
    // all, so there 2 is chosen and both stay. The widget snapshot survives a switch and goes only
    // with the credential's end.
    const Scenario scenarios[] = {
        {.name = "restore without a credential",
            .savedWorkspace = 1,
            .action = restore,
            .state = State::signedOut,
            .contextWorkspace = 1,
            .savedWorkspaceAfter = 1,
            .inboxKept = true,
            .snapshotKept = true,
            .cursorKept = true},
        {.name = "restore with a valid credential keeps the saved workspace",
            .storedToken = token,
            .savedWorkspace = 1,
            .replies = {Reply::data(serviceMe)},
            .action = restore,
            .state = State::signedIn,
            .credential = token,
            .workspace = 1,
            .contextWorkspace = 1,
            .savedWorkspaceAfter = 1,
            .role = QStringLiteral("admin"),
            .userCacheWritten = true,
            .inboxKept = true,
            .snapshotKept = true,
            .cursorKept = true,
            .requests = {meRequest}},
        {.name = "a saved workspace held as text is ignored",
            .storedToken = token,
            .savedWorkspace = QStringLiteral("1"),
            .replies = {Reply::data(serviceMe)},
            .action = restore,
            .state = State::signedIn,
            .credential = token,
            .workspace = 2,
            .contextWorkspace = 2,
            .savedWorkspaceAfter = 2,
            .role = QStringLiteral("admin"),
            .userCacheWritten = true,
            .inboxKept = true,
            .snapshotKept = true,
            .cursorKept = true,
            .requests = {meRequest}},
        // The lost workspace's inbox page and change cursor must not reach the chosen one.
        {.name = "a saved workspace the user lost gives the service's choice",
            .storedToken = token,
            .savedWorkspace = 9,
            .replies = {Reply::data(serviceMe)},
            .action = restore,
            .state = State::signedIn,
            .credential = token,
            .workspace = 2,
            .contextWorkspace = 2,
            .savedWorkspaceAfter = 2,
            .role = QStringLiteral("admin"),
            .userCacheWritten = true,
            .snapshotKept = true,
            .requests = {meRequest}},
        {.name = "restore with a refused credential signs out locally",
            .storedToken = token,
            .savedWorkspace = 1,
            .cachedUser = true,
            .replies = {Reply::error(401, "unauthorized", "no")},
            .action = restore,
            .state = State::signedOut,
            .savedWorkspaceAfter = none,
            .requests = {meRequest}},
        {.name = "restore with a failing service falls back to the cached user",
            .storedToken = token,
            .savedWorkspace = 3,
            .cachedUser = true,
            .replies = {Reply::error(500, "down", "service down")},
            .action = restore,
            .state = State::signedIn,
            .credential = token,
            .workspace = 3,
            .contextWorkspace = 3,
            .savedWorkspaceAfter = 3,
            .role = QStringLiteral("agent"),
            .userCacheKept = true,
            .inboxKept = true,
            .snapshotKept = true,
            .cursorKept = true,
            .requests = {meRequest}},
        {.name = "restore with a failing service and no cached user keeps the credential",
            .storedToken = token,
            .savedWorkspace = 1,
            .replies = {Reply::error(500, "down", "service down")},
            .action = restore,
            .state = State::signedOut,
            .credential = token,
            .contextWorkspace = 1,
            .savedWorkspaceAfter = 1,
            .inboxKept = true,
            .snapshotKept = true,
            .cursorKept = true,
            .lastError = APIError::server(500, "service down"),
            .requests = {meRequest}},
        {.name = "restore while rate-limited and no cached user",
            .storedToken = token,
            .replies = {Reply::error(429, "slow", "slow down")},
            .action = restore,
            .state = State::signedOut,
            .credential = token,
            .savedWorkspaceAfter = none,
            .inboxKept = true,
            .snapshotKept = true,
            .cursorKept = true,
            .lastError = APIError::rateLimited(std::nullopt),
            .requests = {meRequest}},
        {.name = "verify whose user load fails keeps the new credential",
            .replies = {Reply::json(deviceSession), Reply::error(500, "down", "service down")},
            .action = verify,
            .actionFails = true,
            .state = State::signedOut,
            .credential = fresh,
            .savedWorkspaceAfter = none,
            .inboxKept = true,
            .snapshotKept = true,
            .cursorKept = true,
            .requests = {QStringLiteral("POST /api/auth/otp/verify"), meRequest}},
        {.name = "verify signs in",
            .replies = {Reply::json(deviceSession), Reply::data(serviceMe)},
            .action = verify,
            .state = State::signedIn,
            .credential = fresh,
            .workspace = 2,
            .contextWorkspace = 2,
            .savedWorkspaceAfter = 2,
            .role = QStringLiteral("admin"),
            .userCacheWritten = true,
            .inboxKept = true,
            .snapshotKept = true,
            .cursorKept = true,
            .requests = {QStringLiteral("POST /api/auth/otp/verify"), meRequest}},
        {.name = "verify refused by the service changes nothing",
            .replies = {Reply::error(400, "bad_code", "wrong code")},
            .action = verify,
            .actionFails = true,
            .state = State::signedOut,
            .savedWorkspaceAfter = none,
            .inboxKept = true,
            .snapshotKept = true,
            .cursorKept = true,
            .requests = {QStringLiteral("POST /api/auth/otp/verify")}},
        {.name = "adopt whose user load fails clears the credential again",
            .savedWorkspace = 1,
            .cachedUser = true,
            .replies = {Reply::error(401, "unauthorized", "no")},
            .action = adopt,
            .actionFails = true,
            .state = State::signedOut,
            .savedWorkspaceAfter = none,
            .requests = {meRequest}},
        {.name = "exchange adopts the browser's credential",
            .replies = {Reply::json(deviceSession), Reply::data(serviceMe)},
            .action = exchange,
            .state = State::signedIn,
            .credential = fresh,
            .workspace = 2,
            .contextWorkspace = 2,
            .savedWorkspaceAfter = 2,
            .role = QStringLiteral("admin"),
            .userCacheWritten = true,
            .inboxKept = true,
            .snapshotKept = true,
            .cursorKept = true,
            .requests = {QStringLiteral("POST /api/apps/signin/token"), meRequest}},
        {.name = "switch to an unknown workspace changes nothing",
            .storedToken = token,
            .savedWorkspace = 1,
            .replies = {Reply::data(serviceMe)},
            .action = switchTo(99),
            .state = State::signedIn,
            .credential = token,
            .workspace = 1,
            .contextWorkspace = 1,
            .savedWorkspaceAfter = 1,
            .role = QStringLiteral("admin"),
            .userCacheWritten = true,
            .inboxKept = true,
            .snapshotKept = true,
            .cursorKept = true,
            .requests = {meRequest}},
        {.name = "switch to a known workspace drops its inbox page and change cursor",
            .storedToken = token,
            .savedWorkspace = 1,
            .replies = {Reply::data(serviceMe), Reply::data(serviceMe)},
            .action = switchTo(2),
            .state = State::signedIn,
            .credential = token,
            .workspace = 2,
            .contextWorkspace = 2,
            .savedWorkspaceAfter = 2,
            .role = QStringLiteral("admin"),
            .userCacheWritten = true,
            .snapshotKept = true,
            .requests = {meRequest, meRequest}},
        {.name = "switch whose user reload fails keeps the new workspace",
            .storedToken = token,
            .savedWorkspace = 1,
            .replies = {Reply::data(serviceMe), Reply::error(500, "down", "service down")},
            .action = switchTo(2),
            .state = State::signedIn,
            .credential = token,
            .workspace = 2,
            .contextWorkspace = 2,
            .savedWorkspaceAfter = 2,
            .role = QStringLiteral("admin"),
            .userCacheWritten = true,
            .snapshotKept = true,
            .requests = {meRequest, meRequest}},
        {.name = "sign-out with the device call failing still clears everything",
            .storedToken = token,
            .savedWorkspace = 1,
            .replies = {Reply::data(serviceMe), Reply::error(500, "down", "service down")},
            .action = signOut,
            .state = State::signedOut,
            .savedWorkspaceAfter = none,
            .requests = {meRequest, QStringLiteral("DELETE /api/v1/devices/me")}},
    };
    for (const Scenario &scenario : scenarios)
        run(scenario);
}

// ---- single behaviours ------------------------------------------------------------------------

class SessionBehaviour : public ::testing::Test {
protected:
    // Members are built in the order of declaration, so the directory has to stand before the
    // cache and the defaults that take their paths from it.
    QTemporaryDir home;
    FakeService service;
    QNetworkAccessManager network;
    DiskCache cache{home.path() + "/tolvane-cache"};
    Defaults defaults = Defaults::atFile(home.path() + "/defaults.json");
    // Starts with a credential, so restore() asks the service for the user unless a test passes
    // another store.
    std::shared_ptr<InMemoryTokenStore> tokens = std::make_shared<InMemoryTokenStore>(token);

    // Builds a session over the fixture's storage. Calling it again in one test acts as the next
    // launch, since the credential and the files written by the session before are still there. An
    // empty address stands for the fake service.
    std::unique_ptr<Session> make(QUrl base = {})
    {
        return std::make_unique<Session>(base.isEmpty() ? service.baseURL() : base,
            QStringLiteral("2.3"), tokens, cache, defaults, &network);
    }
};

TEST_F(SessionBehaviour, AnUnreachableServiceLaterComingBackSignsIn)
{
    // Nothing listens at this address, so the connection itself fails and the error is a transport
    // error, not an answer of the service.
    const test::ClosedPort closed;
    auto offline = make(closed.url());
    test::await(offline->restore());
    EXPECT_EQ(offline->state(), State::signedOut);
    ASSERT_TRUE(offline->lastError().has_value());
    EXPECT_TRUE(offline->lastError()->is<APIError::Transport>());
    // No answer is not a refusal, so the credential stays and the next launch can sign in with it.
    EXPECT_EQ(tokens->value(), token);

    // The next launch, with the service back.
    service.enqueue(Reply::data(serviceMe));
    auto online = make();
    test::await(online->restore());
    EXPECT_EQ(online->state(), State::signedIn);
}

TEST_F(SessionBehaviour, SignOutRevokesWithTheCredentialStillInPlace)
{
    service.enqueue(Reply::data(serviceMe));
    service.enqueue(Reply::json("{}"));
    auto session = make();
    test::await(session->restore());
    test::await(session->signOut());
    ASSERT_EQ(service.requests().size(), 2);
    // Sign-out has to call the service before it clears anything. With the order turned round, the
    // request would carry no credential, and the service could not tell which device to end.
    EXPECT_EQ(service.last().header("authorization"), QByteArray("Bearer stored-token"));
    EXPECT_EQ(service.last().header("x-workspace"), QByteArray("2"));
}

// A credential the service refuses on any call, not only at start-up (the device was signed out
// elsewhere): the device signs out here, once however many calls met the refusal, asking nothing
// more of the service, and says the service ended it. A refusal of a credential this session
// does not hold ends nothing.
TEST_F(SessionBehaviour, ACredentialRefusedOnAnyCallSignsTheDeviceOutOnce)
{
    service.enqueue(Reply::data(serviceMe));
    auto session = make();
    test::await(session->restore());
    ASSERT_EQ(session->state(), State::signedIn);
    // Stands for a late refusal of a credential that has since been replaced; only the token in
    // use may end the session.
    session->client().context()->credentialRefused(QStringLiteral("another-token"));
    // A sign-out may be queued and not run at once, so the queue is emptied before the state is
    // checked.
    test::runQueued();
    EXPECT_EQ(session->state(), State::signedIn);

    int signOuts = 0;
    QObject::connect(session.get(), &Session::stateChanged, [&] {
        if (session->state() == State::signedOut)
            ++signOuts;
    });
    // The fallback answers whatever has no queued reply, so both calls below are refused, and an
    // unwanted further request would get an answer and be counted too.
    service.setFallback(Reply::error(401, "unauthorized", "This device was signed out."));
    // Both calls are started before either is awaited, so they are in flight with the same
    // credential when the first refusal comes in.
    auto tickets = session->client().tickets(1);
    auto drafts = session->client().pendingDrafts();
    EXPECT_TRUE(test::await(std::move(tickets)).error->is<APIError::Unauthorized>());
    EXPECT_TRUE(test::await(std::move(drafts)).error->is<APIError::Unauthorized>());
    // The callers may get their errors before the session has finished signing out, so the state
    // is waited for and not read at once.
    ASSERT_TRUE(test::waitUntil([&] { return session->state() == State::signedOut; }));
    // Gives a second sign-out the chance to show itself before the count is checked.
    test::runQueued();
    EXPECT_EQ(signOuts, 1);
    EXPECT_TRUE(session->endedByService());
    EXPECT_EQ(tokens->value(), std::nullopt);
    EXPECT_FALSE(session->me().has_value());
    // A local sign-out alone: the credential has just been refused, so the device call of an
    // ordinary sign-out is left out.
    EXPECT_EQ(service.count("DELETE", "/api/v1/devices/me"), 0);
}

// The comparison is exact, so "Admin" with a capital is no administrator.
TEST_F(SessionBehaviour, AdminIsExactlyTheAdminRole)
{
    struct Case {
        const char *role;
        bool admin;
    };
    for (const Case &c : {Case{"admin", true}, Case{"Admin", false}, Case{"agent", false}}) {
        SCOPED_TRACE(c.role);
        // A copy, as serviceMe is shared by the other tests. The replaced text must match the
        // constant letter for letter, otherwise the user stays an admin and the other two rows
        // fail.
        QByteArray body = serviceMe;
        body.replace("\"role\":\"admin\"", QByteArray("\"role\":\"") + c.role + "\"");
        service.enqueue(Reply::data(body));
        auto session = make();
        // From the second round on, the cache already holds the user of the round before; a new
        // session must show nothing of it until it is restored.
        EXPECT_FALSE(session->isAdmin());
        EXPECT_TRUE(session->workspaces().isEmpty());
        test::await(session->restore());
        EXPECT_EQ(session->isAdmin(), c.admin);
        EXPECT_EQ(session->workspaces().size(), 2);
    }
}

// With an empty list the service's currentWorkspace, 4, matches nothing, so the session has no
// current workspace. The saved id is not judged as lost in that case: it stays in the defaults and
// in the context, unlike a saved 9 when the user does have workspaces.
TEST_F(SessionBehaviour, AUserWithoutWorkspacesLeavesTheSavedOneAlone)
{
    defaults.setInteger(QStringLiteral("workspaceId"), 4);
    service.enqueue(Reply::data(R"({"agent":{"id":1,"email":"a@b.c","name":"A","role":"agent"},
        "workspaces":[],"currentWorkspace":4})"));
    auto session = make();
    test::await(session->restore());
    EXPECT_EQ(session->state(), State::signedIn);
    EXPECT_EQ(session->workspace(), std::nullopt);
    EXPECT_EQ(defaults.integer(QStringLiteral("workspaceId")), 4);
    EXPECT_EQ(session->client().context()->workspaceId(), 4);
}

// State, workspace and error are announced only when the value differs, the user record each time
// one is loaded. Two loads of the same record therefore give two user changes but one workspace
// change.
TEST_F(SessionBehaviour, ObserversHearRealChangesAndEveryUserRecord)
{
    service.enqueue(Reply::data(serviceMe));
    service.enqueue(Reply::data(serviceMe));
    auto session = make();
    int stateChanges = 0, userChanges = 0, workspaceChanges = 0, errorChanges = 0;
    QObject::connect(session.get(), &Session::stateChanged, [&] { ++stateChanges; });
    QObject::connect(session.get(), &Session::meChanged, [&] { ++userChanges; });
    QObject::connect(session.get(), &Session::workspaceChanged, [&] { ++workspaceChanges; });
    QObject::connect(session.get(), &Session::lastErrorChanged, [&] { ++errorChanges; });

    test::await(session->restore());
    test::await(session->refreshMe()); // the same record again
    EXPECT_EQ(stateChanges, 1);
    EXPECT_EQ(userChanges, 2);
    EXPECT_EQ(workspaceChanges, 1);

    session->setLastError(APIError::server(500, "x"));
    session->setLastError(APIError::server(500, "x"));
    session->setLastError(std::nullopt);
    // Three calls make two changes: the error is set, set again to an equal one, which is silent,
    // and cleared.
    EXPECT_EQ(errorChanges, 2);
}

// ---- the stores of one workspace --------------------------------------------------------------

const QByteArray emptyFeed = R"({"cursor":"c-9","tickets":[],"more":false,"pendingDrafts":0})";

TEST_F(SessionBehaviour, AWorkspaceSwitchEndsTheOldWorkspacesStores)
{
    // Each scope's announced end: its workspace, and whether its store still stood then.
    QStringList ends;
    service.enqueue(Reply::data(serviceMe)); // restore: workspace 2
    auto session = make();
    // The application's bundle: an inbox store in every scope the session opens.
    QPointer<InboxStore> inbox;
    int scopeChanges = 0;
    // Heard both when a scope opens and when it ends; at an end workspaceScope() is null, which is
    // why the pointer is tested before a store is made.
    QObject::connect(session.get(), &Session::workspaceScopeChanged, [&] {
        ++scopeChanges;
        if (auto *scope = session->workspaceScope()) {
            // The scope is the store's parent, so nothing here deletes the store: it goes when the
            // scope does, and the QPointer turns null by itself.
            inbox = new InboxStore(session->client(), cache, defaults, scope);
            // Captured by value below, because inbox will point to the next workspace's store
            // later, while this announcement is about the store of its own scope.
            const QPointer<InboxStore> own = inbox;
            // Announced while the scope's children still stand, so that a listener can use them a
            // last time; "with its store" in the list proves this.
            QObject::connect(scope, &WorkspaceScope::aboutToEnd, [&ends, own, scope] {
                ends.append(
                    QStringLiteral("%1 %2")
                        .arg(scope->workspaceId())
                        .arg(own ? QStringLiteral("with its store") : QStringLiteral("without")));
            });
        }
    });
    EXPECT_EQ(session->workspaceScope(), nullptr);
    test::await(session->restore());
    ASSERT_TRUE(inbox);
    EXPECT_EQ(session->workspaceScope()->workspaceId(), 2);

    service.enqueue(Reply::data(emptyFeed));
    // Leaves the cursor c-9 in the defaults, so there is something of workspace 2 that could
    // wrongly reach workspace 1.
    test::await(inbox->refreshChanges());
    ASSERT_EQ(defaults.text(QStringLiteral("changesCursor")), QString("c-9"));
    const QPointer<InboxStore> previous = inbox;

    service.enqueue(Reply::data(serviceMe)); // the user reload after the switch
    // The old scope ends before the new one opens, which makes two signals, and with the one from
    // the restore the count is 3.
    test::await(session->switchWorkspace(1));
    EXPECT_FALSE(previous); // ended with its workspace, cursor and all
    ASSERT_TRUE(inbox);
    EXPECT_EQ(session->workspaceScope()->workspaceId(), 1);
    EXPECT_EQ(scopeChanges, 3); // opened, ended, opened
    EXPECT_EQ(ends, QStringList({"2 with its store"}));

    service.enqueue(Reply::data(emptyFeed));
    test::await(inbox->refreshChanges());
    // A cursor belongs to one workspace's change feed. Sent with workspace 1 it would ask for
    // changes after a point in another feed, so the first request after a switch goes without one.
    EXPECT_TRUE(service.last().query.isEmpty()); // no cursor of workspace 2
    EXPECT_EQ(service.last().header("x-workspace"), QByteArray("1"));

    service.enqueue(Reply::json("{}"));
    test::await(session->signOut());
    EXPECT_FALSE(inbox);
    EXPECT_EQ(ends, QStringList({"2 with its store", "1 with its store"}));
}

// Each row starts a piece of inbox work, ends its workspace while the reply is held back, and then
// lets the reply arrive. Written back at that point, the page or the cursor would land in the
// storage of the next workspace or of a signed-out device.
TEST_F(SessionBehaviour, WorkInFlightWhenItsWorkspaceEndsWritesNothingBack)
{
    const QByteArray page = R"({"data":[{"id":5,"subject":"s","status":"active"}],"page":1,)"
                            R"("totalPages":1,"totalDocs":1})";
    struct Case {
        const char *name;
        std::function<QCoro::Task<>(Session &)> end;
        Reply endReply; // the device sign-out, or the user reload after a switch
        std::function<QCoro::Task<>(InboxStore &)> work;
        const char *workPath;
        Reply workReply;
    };
    const auto signOut = [](Session &s) { return s.signOut(); };
    const auto switchTo1 = [](Session &s) { return s.switchWorkspace(1); };
    const auto load = [](InboxStore &inbox) { return inbox.load(true); };
    // Awaits the call and drops its result to give the plain task the table holds. A coroutine
    // lambda should capture nothing, as here: captures live in the lambda object and not in the
    // coroutine's frame.
    const auto follow = [](InboxStore &inbox) -> QCoro::Task<> { co_await inbox.refreshChanges(); };
    // The order of the rows matters, as the defaults are shared. A switch leaves workspace 1
    // saved, and the next round starts there; a sign-out removes it, and the next round starts in
    // 2. A switch row placed right after another would begin in the very workspace it switches to.
    const Case cases[] = {
        {"inbox page at sign-out", signOut, Reply::json("{}"), load, "/api/v1/app/tickets",
            Reply::json(page)},
        {"inbox page at a switch", switchTo1, Reply::data(serviceMe), load, "/api/v1/app/tickets",
            Reply::json(page)},
        {"change feed at sign-out", signOut, Reply::json("{}"), follow, "/api/v1/changes",
            Reply::data(emptyFeed)},
        {"change feed at a switch", switchTo1, Reply::data(serviceMe), follow, "/api/v1/changes",
            Reply::data(emptyFeed)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.clear();
        // A row that signs out empties the shared credential store, and without a credential the
        // next restore would open no scope.
        test::await(tokens->write(token));
        service.enqueue(Reply::data(serviceMe));
        auto session = make();
        test::await(session->restore());
        ASSERT_NE(session->workspaceScope(), nullptr);
        QPointer<InboxStore> inbox
            = new InboxStore(session->client(), cache, defaults, session->workspaceScope());

        // The delay has to outlast the ending below. The path ties this reply to the work, so the
        // request that ends the workspace cannot take it.
        service.enqueueFor(QString::fromLatin1(c.workPath), c.workReply.after(150));
        auto work = c.work(*inbox);
        // The user load and the work make two requests. Waiting for the second ensures that the
        // work really is in flight for the old workspace before that workspace ends.
        ASSERT_TRUE(test::waitUntil([&] { return service.requests().size() == 2; }));
        service.enqueue(c.endReply);
        test::await(c.end(*session));
        // The store is gone while its task still waits, so the task must not touch the store when
        // it resumes.
        EXPECT_FALSE(inbox);

        // Without this wait the checks below would run before the reply and prove nothing.
        test::await(std::move(work)); // its reply arrives after the workspace ended
        EXPECT_FALSE(cache.readJson(QStringLiteral("inbox")).has_value());
        EXPECT_FALSE(defaults.contains(QStringLiteral("changesCursor")));
    }
}

// Holds no credential and refuses to save one, so a sign-in gets its token from the service and
// then fails on this device.
class RefusingTokenStore final : public TokenStore {
public:
    QCoro::Task<std::optional<QString>> read() override { co_return std::nullopt; }
    QCoro::Task<> write(QString) override
    {
        throw KeychainError(5);
        // Not reached, but it makes the function a coroutine. Without it the exception would leave
        // the call itself instead of being carried by the task to whoever awaits it.
        co_return;
    }
    QCoro::Task<> clear() override { co_return; }
};

// The step fails as a whole when the credential cannot be saved: the context must not keep a token
// the store does not hold, or the session would work now and be signed out at the next launch.
TEST_F(SessionBehaviour, ACredentialTheStoreRefusesFailsTheSignIn)
{
    service.enqueue(Reply::json(deviceSession));
    Session session(service.baseURL(), QStringLiteral("2.3"),
        std::make_shared<RefusingTokenStore>(), cache, defaults, &network);
    test::await(session.restore());
    const auto outcome = test::await(session.verify(QStringLiteral("a@b.c"),
        QStringLiteral("123456"), QStringLiteral("Mac"), DevicePlatform::macOS()));
    EXPECT_FALSE(outcome.ok());
    EXPECT_FALSE(outcome.unexpected.isEmpty()); // the KeychainError, passed on
    EXPECT_EQ(session.state(), State::signedOut);
    EXPECT_EQ(session.client().context()->token(), std::nullopt);
    // The verification is the one request. The restore made none, as the store had no credential
    // to offer, and the failed save stops the step before the user is loaded.
    EXPECT_EQ(service.requests().size(), 1); // no user load
}

// A sign-in step is read as a value: the service's failure keeps its kind, the credential store's
// keeps its text.
TEST_F(SessionBehaviour, ASignInStepIsReadAsItsFailure)
{
    service.enqueue(Reply::json(deviceSession));
    // Taken by the code request further down: replies are served in order, verify uses the first,
    // and the restore between them asks nothing.
    service.enqueue(Reply::error(429, "slow", "slow down"));
    Session session(service.baseURL(), QStringLiteral("2.3"),
        std::make_shared<RefusingTokenStore>(), cache, defaults, &network);
    test::await(session.restore());

    // attemptStep catches the failure and returns it, so the awaited task itself succeeds. Two
    // optionals are nested here: the outer one says the task gave a value, the inner one holds the
    // failure and would be empty after a step that worked.
    const auto refused = test::await(Session::attemptStep(session.verify(QStringLiteral("a@b.c"),
        QStringLiteral("123456"), QStringLiteral("Mac"), DevicePlatform::macOS())));
    ASSERT_TRUE(refused.ok());
    ASSERT_TRUE(refused.value->has_value());
    EXPECT_FALSE((*refused.value)->service.has_value()); // the credential store's own failure
    EXPECT_FALSE((*refused.value)->text.isEmpty());

    const auto limited
        = test::await(Session::attemptStep(session.requestCode(QStringLiteral("a@b.c"))));
    ASSERT_TRUE(limited.ok());
    ASSERT_TRUE(limited.value->has_value());
    ASSERT_TRUE((*limited.value)->service.has_value());
    // The kind has to survive the conversion, so a caller can still tell a rate limit from other
    // refusals without reading the text.
    EXPECT_TRUE((*limited.value)->service->is<APIError::RateLimited>());
}

} // namespace session_test
} // namespace tolvane
