/*
 * Drives the client's request pipeline from the outside and checks both what is sent and what each
 * answer becomes. A request is built from the shared context and its flags, sent, followed through
 * redirects, read within the limits and then decoded, or turned into an APIError. Most tests queue
 * replies on a fake service, make a call and look at the recorded requests; others use a closed
 * port or a server that never stops sending. For writes the main question is whether a failure
 * leaves it unknown if the write was applied.
 */
#include "client/send.h"
#include "client/transport/prepared_request.h"
#include "client/transport/reply_reader.h"
#include "tests/support/client_fixture.h"
#include "tests/support/closed_port.h"
#include "tests/support/wait.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QElapsedTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <atomic>
#include <cmath>
#include <future>
#include <thread>

namespace tolvane {

// Gives the tests the general send and prepare that lie beneath the client's named calls, so any
// method, path, body and flags can be tried.
struct APIClientProbe {
    // Is no coroutine itself: it hands on the client's own task, so it adds no frame that would
    // keep the client reference after the call has started.
    template <typename T>
    static QCoro::Task<T> send(APIClient &client, QString method, QString path, QueryItems query,
        std::optional<RequestBody> body, SendFlags flags)
    {
        return client.send<T>(
            std::move(method), std::move(path), std::move(query), std::move(body), flags);
    }
    // Builds a GET without sending it, so its address and settings can be examined with no
    // traffic. Its flags are empty, so it needs no sign-in.
    static PreparedRequest prepare(
        const APIClient &client, const QString &path, const QueryItems &query)
    {
        return client.prepare(QStringLiteral("GET"), path, query, std::nullopt, {});
    }
};

namespace pipeline_test {

using test::FakeService;

// Collects the lines of the "api" log category while alive.
class ApiLogCapture {
public:
    // The list is static and outlives each capture, so it is emptied first; otherwise lines of an
    // earlier test would be counted here.
    ApiLogCapture()
    {
        lines().clear();
        previous_ = qInstallMessageHandler(&ApiLogCapture::handle);
    }
    // Puts the former handler back. The captured lines stay until the next capture begins.
    ~ApiLogCapture() { qInstallMessageHandler(previous_); }
    // Static because Qt's message handler is a plain function and has no object to which it could
    // add lines.
    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    // Keeps one line for each message, the number of its type followed by its text. Messages of
    // other categories are dropped while the capture lives; they are not passed to the former
    // handler.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // The category is a C string, so it is wrapped to compare its characters and not its
        // address.
        if (QByteArray(context.category) == "app.tolvane.desktop.api")
            lines().append(QString::number(type) + u' ' + message);
    }
    // The handler that was installed before, needed to undo the change.
    QtMessageHandler previous_ = nullptr;
};

class Pipeline : public test::ClientFixture {
protected:
    // Sends one request and waits for its outcome. The defaults make a signed-in, workspace-scoped
    // call that expects an enveloped reply; a raw reply or a call without sign-in needs its own
    // flags.
    template <typename T = EmptyOK>
    test::Outcome<T> call(const char *method, const char *path, QueryItems query = {},
        std::optional<RequestBody> body = std::nullopt,
        SendFlags flags = {.auth = true, .workspaceScoped = true})
    {
        return test::await(APIClientProbe::send<T>(*client, QString::fromLatin1(method),
            QString::fromLatin1(path), std::move(query), std::move(body), flags));
    }
};

TEST_F(Pipeline, BuildsTheAddressWithAndWithoutQuery)
{
    const QUrl bare
        = APIClientProbe::prepare(*client, QStringLiteral("/api/v1/app/tickets"), {}).request.url();
    EXPECT_EQ(
        bare.toString(QUrl::FullyEncoded), service.baseURL().toString() + "/api/v1/app/tickets");
    // An empty query must not leave a lone question mark at the end of the address.
    EXPECT_FALSE(bare.toString(QUrl::FullyEncoded).contains(u'?'));

    service.enqueue(FakeService::Reply::data("{}"));
    // The values hold characters that mean something in an address. A plus must go as %2B, since
    // many servers read a bare one as a space; é becomes its two UTF-8 bytes, C3 and A9. The items
    // keep their order.
    const QueryItems query = {{QStringLiteral("status"), QStringLiteral("open")},
        {QStringLiteral("q"), QStringLiteral("c++ a/b&c=d?#%é")},
        {QStringLiteral("cursor"), QStringLiteral("x+y==")}};
    ASSERT_TRUE(call("GET", "/api/v1/app/tickets", query).ok());
    EXPECT_EQ(service.last().path, QStringLiteral("/api/v1/app/tickets"));
    EXPECT_EQ(service.last().query,
        QByteArray("status=open&q=c%2B%2B%20a%2Fb%26c%3Dd%3F%23%25%C3%A9&cursor=x%2By%3D%3D"));
}

TEST_F(Pipeline, KeepsTheBaseAddressPathAndEncodedSegments)
{
    // The base address ends in a slash and the path begins with one, yet only one may stand
    // between them.
    auto nested = std::make_shared<ContextBox>(
        QUrl(service.baseURL().toString() + QStringLiteral("/base/")), QStringLiteral("1"));
    APIClient other(nested, &network);
    const QString path = QStringLiteral("/api/v1/app/reports/")
        + pathSegment(QStringLiteral("a/b?c#d%e")) + QStringLiteral("/run");
    // The slash inside the segment has to stay %2F. Decoded, a/b would become two segments and
    // name another address.
    EXPECT_EQ(APIClientProbe::prepare(other, path, {}).request.url().path(QUrl::FullyEncoded),
        QStringLiteral("/base/api/v1/app/reports/a%2Fb%3Fc%23d%25e/run"));
    // Escaping does not help with dots: address handling resolves . and .. as steps in the path,
    // which would lead to another route. They are refused, as is an empty segment, while three
    // dots are an ordinary name.
    EXPECT_THROW(pathSegment(QStringLiteral("..")), APIError);
    EXPECT_THROW(pathSegment(QStringLiteral(".")), APIError);
    EXPECT_THROW(pathSegment(QString()), APIError);
    EXPECT_EQ(pathSegment(QStringLiteral("...")), QStringLiteral("..."));
}

TEST_F(Pipeline, SetsTheSixtySecondTimeOutAndManualRedirects)
{
    const auto prepared = APIClientProbe::prepare(*client, QStringLiteral("/api/v1/me"), {});
    EXPECT_EQ(prepared.request.transferTimeout(), 60'000);
    // The network layer must not follow redirects by itself, because the client decides at each
    // hop which headers and body may go along.
    EXPECT_EQ(prepared.request.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
        int(QNetworkRequest::ManualRedirectPolicy));
}

// Each row sends one request and compares its headers and body with what the flags, the context
// and the body call for.
TEST_F(Pipeline, HeadersFollowTheFlagsAndTheBody)
{
    struct Case {
        const char *method;
        SendFlags flags;
        std::optional<RequestBody> body;
        // Whether the context has a workspace at all. A scoped call without one still goes out,
        // just without the header.
        bool workspaceSet;
        bool authorization, workspace, contentType;
        // The body that must arrive, compared as JSON, so the order of the keys does not matter.
        const char *sentBody;
    };
    // The null has to be sent as null: assigneeId must still be there when the request arrives.
    const RequestBody someBody{{QStringLiteral("email"), QStringLiteral("a@b.c")},
        {QStringLiteral("assigneeId"), jsonNull()}};
    // An empty body differs from none. RequestBody{} sends {} with a content type, while
    // std::nullopt sends neither, whatever the method.
    const Case cases[] = {
        {"GET", {.auth = true, .workspaceScoped = true}, std::nullopt, true, true, true, false, ""},
        {"GET", {.auth = true}, std::nullopt, true, true, false, false, ""},
        {"GET", {.auth = true, .workspaceScoped = true}, std::nullopt, false, true, false, false,
            ""},
        // without auth neither header goes out, even when workspace-scoped
        {"POST", {.raw = true, .workspaceScoped = true}, someBody, true, false, false, true,
            R"({"assigneeId":null,"email":"a@b.c"})"},
        {"POST", {.auth = true, .workspaceScoped = true}, RequestBody{}, true, true, true, true,
            "{}"},
        {"POST", {.auth = true, .workspaceScoped = true}, std::nullopt, true, true, true, false,
            ""},
        {"PATCH", {.auth = true, .workspaceScoped = true}, RequestBody{}, true, true, true, true,
            "{}"},
        {"PATCH", {.auth = true, .workspaceScoped = true}, std::nullopt, true, true, true, false,
            ""},
        {"DELETE", {.auth = true, .workspaceScoped = true}, RequestBody{}, true, true, true, true,
            "{}"},
        {"DELETE", {.auth = true, .workspaceScoped = true}, std::nullopt, true, true, true, false,
            ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.method) + " auth=" + std::to_string(c.flags.auth)
            + " ws=" + std::to_string(c.flags.workspaceScoped));
        // A negative id shows that the sign reaches the header unchanged.
        context->setWorkspace(c.workspaceSet ? std::optional<qint64>(-42) : std::nullopt);
        // A raw call reads the reply as it stands, the others expect their content under data, so
        // the reply has to match the flag.
        service.enqueue(
            c.flags.raw ? FakeService::Reply::json("{}") : FakeService::Reply::data("{}"));
        const auto outcome = call(c.method, "/api/v1/app/x", {}, c.body, c.flags);
        ASSERT_TRUE(outcome.ok()) << outcome.unexpected.toStdString();
        const FakeService::Request &request = service.last();
        EXPECT_EQ(request.method, QString::fromLatin1(c.method));
        EXPECT_EQ(request.header("accept"), QByteArray("application/json"));
        EXPECT_EQ(request.header("user-agent"), QByteArray("Tolvane/2.3 (apple)"));
        EXPECT_TRUE(request.hasHeader("accept-language"));
        EXPECT_EQ(request.header("authorization"),
            c.authorization ? std::optional(QByteArray("Bearer device-token")) : std::nullopt);
        EXPECT_EQ(request.header("x-workspace"),
            c.workspace ? std::optional(QByteArray("-42")) : std::nullopt);
        EXPECT_EQ(request.header("content-type"),
            c.contentType ? std::optional(QByteArray("application/json")) : std::nullopt);
        // With no body in the row there must be no bytes either, not even an empty object.
        if (c.body)
            EXPECT_EQ(request.json(), json::parse(c.sentBody));
        else
            EXPECT_TRUE(request.body.isEmpty());
    }
}

TEST_F(Pipeline, SignedOutFailsBeforeSendingAndLogsNothing)
{
    ApiLogCapture log;
    // Without a token the call fails before there is a request, so there is no status and nothing
    // to log.
    context->setToken(std::nullopt);
    const auto outcome = call("GET", "/api/v1/me", {}, std::nullopt, {.auth = true});
    EXPECT_EQ(outcome.error, APIError::unauthorized());
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_TRUE(ApiLogCapture::lines().isEmpty());
}

TEST_F(Pipeline, UnwritableBodyFailsBeforeSending)
{
    // A QJsonValue can hold such numbers, but Qt writes them as null. Sent unchecked, the amount
    // would silently be lost.
    const RequestBody body{{QStringLiteral("amountUsd"), std::nan("")},
        {QStringLiteral("nested"), QJsonArray{1, INFINITY}}};
    const auto outcome = call("POST", "/api/v1/app/x", {}, body);
    ASSERT_TRUE(outcome.error.has_value()) << outcome.unexpected.toStdString();
    EXPECT_TRUE(outcome.error->is<APIError::Invalid>());
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(Pipeline, StatusRangeDecidesSuccessAndFailuresAreLogged)
{
    ApiLogCapture log;
    // 299 is the last status that counts as success and 300 the first that does not; the test
    // sends both with the same good body.
    service.enqueue(FakeService::Reply::data(R"({"ok":true})", 299));
    EXPECT_EQ(call("GET", "/api/v1/a").value->ok, true);
    EXPECT_TRUE(ApiLogCapture::lines().isEmpty());

    service.enqueue(FakeService::Reply::data(R"({"ok":true})", 300));
    EXPECT_EQ(call("GET", "/api/v1/a", {{QStringLiteral("q"), QStringLiteral("1")}}).error,
        APIError::server(300, QStringLiteral("request failed (300)")));
    ASSERT_EQ(ApiLogCapture::lines().size(), 1);
    // The call had the query q=1, but the log line shows only the path.
    EXPECT_EQ(ApiLogCapture::lines().first(),
        QString::number(QtCriticalMsg) + QStringLiteral(" GET /api/v1/a -> 300"));

    FakeService::Reply limited = FakeService::Reply::error(429, "slow", "down");
    limited.headers.append(std::pair<QByteArray, QByteArray>("Retry-After", "30"));
    service.enqueue(limited);
    // The seconds of the Retry-After header end up in the error, so the caller can tell how long
    // to wait.
    EXPECT_EQ(call("POST", "/api/v1/b").error, APIError::rateLimited(30));

    service.enqueue(FakeService::Reply::error(401, "x", "y"));
    // A 401 gives the same error as being signed out; the code and words of the service are not
    // used.
    EXPECT_EQ(call("DELETE", "/api/v1/devices/me").error, APIError::unauthorized());
    EXPECT_EQ(ApiLogCapture::lines().last(),
        QString::number(QtCriticalMsg) + QStringLiteral(" DELETE /api/v1/devices/me -> 401"));

    service.enqueue(FakeService::Reply::error(403, "plan", "Upgrade"));
    const auto forbidden = call("GET", "/api/v1/c");
    // The reply's code marks the 403 as a matter of the plan, while its message is still the one
    // shown.
    EXPECT_TRUE(forbidden.error->isPlanRequired());
    EXPECT_EQ(forbidden.error->message(), QStringLiteral("Upgrade"));
}

TEST_F(Pipeline, RepliesThatDoNotDecodeFailWithTheDecodingText)
{
    const APIError decoding
        = APIError::decoding(QStringLiteral("could not read the server's reply"));
    // A success without any body is no JSON, with or without an envelope, so a read of it fails
    // even on a 204.
    service.enqueue(FakeService::Reply::json("", 200));
    EXPECT_EQ(call("GET", "/api/v1/a").error, decoding);
    service.enqueue(FakeService::Reply::json("", 204));
    EXPECT_EQ(
        call("GET", "/api/v1/a", {}, std::nullopt, {.auth = true, .raw = true}).error, decoding);
    // The same bytes are sent twice. Without the raw flag the missing data key makes them
    // unreadable; with it they are the record itself.
    service.enqueue(FakeService::Reply::json(R"({"ok":true})"));
    EXPECT_EQ(call("GET", "/api/v1/a").error, decoding);
    service.enqueue(FakeService::Reply::json(R"({"ok":true})"));
    EXPECT_EQ(
        call("GET", "/api/v1/a", {}, std::nullopt, {.auth = true, .raw = true}).value->ok, true);
    service.enqueue(FakeService::Reply::data("null"));
    // Null inside the envelope is a value, not a missing one, for a type that can hold it.
    EXPECT_EQ(call<JSONValue>("GET", "/api/v1/a").value, JSONValue::null());
    service.enqueue(FakeService::Reply::json("true"));
    EXPECT_EQ(call<JSONValue>("GET", "/api/v1/a", {}, std::nullopt, {.raw = true}).value,
        JSONValue::boolean(true));
}

// A read of megabytes is joined and decoded on a worker: it reads as a small one does, enveloped
// or raw, and a body that does not decode fails the same way, on the caller's thread.
TEST_F(Pipeline, ALargeReplyReadsAndFailsAsASmallOne)
{
    // A thousand bytes above the size from which decoding moves to the worker, so the replies that
    // follow take that way.
    const QByteArray text(decodeOnWorkerBytes + 1'000, 'x');
    const QByteArray body = R"({"text":")" + text + R"("})";
    const JSONValue expected = JSONValue::object(
        {{QStringLiteral("text"), JSONValue::string(QString::fromLatin1(text))}});

    service.enqueue(FakeService::Reply::json(R"({"data":)" + body + "}"));
    EXPECT_EQ(call<JSONValue>("GET", "/api/v1/a").value, expected);
    service.enqueue(FakeService::Reply::json(body));
    EXPECT_EQ(call<JSONValue>("GET", "/api/v1/a", {}, std::nullopt, {.raw = true}).value, expected);

    const APIError decoding = APIError::decoding(APIError::decodingText());
    // Cuts off the closing quote and brace, so the text never ends and the error has to come back
    // from the worker.
    service.enqueue(FakeService::Reply::json(body.chopped(2)));
    EXPECT_EQ(call<JSONValue>("GET", "/api/v1/a", {}, std::nullopt, {.raw = true}).error, decoding);
    // Without its envelope.
    service.enqueue(FakeService::Reply::json(body));
    EXPECT_EQ(call<JSONValue>("GET", "/api/v1/a").error, decoding);
}

TEST_F(Pipeline, TransportFailureCarriesTheNetworkText)
{
    const test::ClosedPort closedPort;
    // This context has no token, so the call below is made without auth; otherwise it would fail
    // as signed out and never try to connect.
    auto closed = std::make_shared<ContextBox>(closedPort.url(), QStringLiteral("1"));
    APIClient offline(closed, &network);
    const auto outcome = test::await(APIClientProbe::send<EmptyOK>(
        offline, QStringLiteral("GET"), QStringLiteral("/x"), {}, std::nullopt, {}));
    ASSERT_TRUE(outcome.error.has_value());
    ASSERT_TRUE(outcome.error->is<APIError::Transport>());
    // The words come from the network layer, so the test asks only that there are some.
    EXPECT_FALSE(outcome.error->message().isEmpty());
}

TEST_F(Pipeline, RedirectsKeepCredentialsOnlyWithinTheOrigin)
{
    // A second server has a port of its own, and the port is part of the origin, so a redirect to
    // it leaves the origin.
    FakeService elsewhere;
    elsewhere.enqueue(FakeService::Reply::data("{}"));
    FakeService::Reply away{
        307, {}, {{"location", elsewhere.baseURL().toEncoded() + "/moved?x=1"}}};
    FakeService::Reply home{308, {}, {{"location", "/api/v1/here"}}};
    // The call first stays at home and then goes away. That order shows both halves of the rule in
    // one call: the second request still has its credentials, the third has lost them.
    service.enqueue(home);
    service.enqueue(away);

    ASSERT_TRUE(call("GET", "/api/v1/start").ok());
    ASSERT_EQ(service.requests().size(), 2);
    EXPECT_EQ(service.requests().at(1).path, QStringLiteral("/api/v1/here"));
    EXPECT_TRUE(service.requests().at(1).hasHeader("authorization"));
    EXPECT_TRUE(service.requests().at(1).hasHeader("x-workspace"));

    ASSERT_EQ(elsewhere.requests().size(), 1);
    const FakeService::Request &moved = elsewhere.last();
    EXPECT_EQ(moved.method, QStringLiteral("GET"));
    EXPECT_EQ(moved.path, QStringLiteral("/moved"));
    EXPECT_FALSE(moved.hasHeader("authorization"));
    EXPECT_FALSE(moved.hasHeader("x-workspace"));
}

TEST_F(Pipeline, ABodyNeverFollowsARedirectToAnotherOrigin)
{
    struct Case {
        int status;
        const char *method;
        bool crossOrigin;
        // what reaches the target: nothing (the call fails), the body again, or a GET without it
        enum { Refused, BodyAgain, GetWithoutBody } outcome;
    };
    // 307 and 308 repeat the method and the body, so across origins they must fail. 303, and 302
    // after a POST, go on as a GET that leaves the body behind, so they may cross.
    const Case cases[] = {
        {307, "POST", true, Case::Refused},
        {308, "POST", true, Case::Refused},
        {308, "PATCH", true, Case::Refused},
        {301, "PATCH", true, Case::Refused}, // only a POST turns into a GET on 301/302
        {307, "DELETE", true, Case::Refused},
        {303, "POST", true, Case::GetWithoutBody},
        {302, "POST", true, Case::GetWithoutBody},
        {307, "POST", false, Case::BodyAgain},
        {308, "PATCH", false, Case::BodyAgain},
    };
    const RequestBody secret{{QStringLiteral("code"), QStringLiteral("one-time")},
        {QStringLiteral("code_verifier"), QStringLiteral("verifier")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.method
            + (c.crossOrigin ? " to another origin" : " within the origin"));
        FakeService elsewhere;
        FakeService &target = c.crossOrigin ? elsewhere : service;
        // The service is shared by all rows, so what the last one recorded and queued is cleared
        // first.
        service.clear();
        service.enqueue(FakeService::Reply{
            c.status, {}, {{"location", target.baseURL().toEncoded() + "/api/auth/landed"}}});
        // Within the origin the target is the service itself, so this reply waits in the same
        // queue and must be added after the redirect.
        target.enqueue(FakeService::Reply::json("{}"));

        const auto outcome = call(c.method, "/api/apps/signin/token", {}, secret, {.raw = true});
        if (c.outcome == Case::Refused) {
            ASSERT_TRUE(outcome.error.has_value()) << outcome.unexpected.toStdString();
            EXPECT_TRUE(outcome.error->is<APIError::Transport>());
            // The error alone would not be enough: the other origin must not have received any
            // request at all.
            EXPECT_TRUE(elsewhere.requests().isEmpty());
            continue;
        }
        ASSERT_TRUE(outcome.ok()) << outcome.unexpected.toStdString();
        const FakeService::Request &landed = target.last();
        EXPECT_EQ(landed.path, QStringLiteral("/api/auth/landed"));
        if (c.outcome == Case::BodyAgain) {
            EXPECT_EQ(landed.method, QString::fromLatin1(c.method));
            // The body has to arrive complete, not just the method, since a repeated request with
            // an empty body would be another write.
            EXPECT_EQ(landed.json(), QJsonValue(secret));
        } else {
            EXPECT_EQ(landed.method, QStringLiteral("GET"));
            EXPECT_TRUE(landed.body.isEmpty());
        }
    }
}

TEST_F(Pipeline, SeeOtherContinuesAsGetWithoutBody)
{
    service.enqueue(FakeService::Reply{303, {}, {{"location", "/api/v1/result"}}});
    service.enqueue(FakeService::Reply::data("{}"));
    ASSERT_TRUE(call("POST", "/api/v1/start", {}, RequestBody{{QStringLiteral("a"), 1}}).ok());
    EXPECT_EQ(service.last().method, QStringLiteral("GET"));
    EXPECT_TRUE(service.last().body.isEmpty());
    // The content type described the body, so it has to go with it.
    EXPECT_FALSE(service.last().hasHeader("content-type"));
}

TEST_F(Pipeline, ACallOutlivesItsClient)
{
    service.enqueue(FakeService::Reply::data(R"({"ok":true})"));
    auto task = APIClientProbe::send<EmptyOK>(
        *client, QStringLiteral("GET"), QStringLiteral("/a"), {}, std::nullopt, {.auth = true});
    // The call is under way when its client is destroyed, so the running task must hold all it
    // needs and not reach back into the client.
    client.reset();
    const auto outcome = test::await(std::move(task));
    ASSERT_TRUE(outcome.ok()) << outcome.unexpected.toStdString();
    EXPECT_EQ(outcome.value->ok, true);
}

// Takes the task by value, so its own frame keeps it alive while waiting; the list must outlive
// both. A failure is noted as the label with the error's message, which makes the comparison of
// the list fail visibly.
QCoro::Task<> noteWhenDone(QCoro::Task<EmptyOK> task, QStringList *finished, QString label)
{
    try {
        co_await std::move(task);
        finished->append(label);
    } catch (const APIError &e) {
        finished->append(label + e.message());
    }
}

TEST_F(Pipeline, RepliesMayArriveOutOfOrder)
{
    service.enqueueFor(QStringLiteral("/slow"), FakeService::Reply::data("{}").after(150));
    service.enqueueFor(QStringLiteral("/fast"), FakeService::Reply::data("{}"));
    QStringList finished;
    auto get = [&](const char *path) {
        return APIClientProbe::send<EmptyOK>(
            *client, QStringLiteral("GET"), QString::fromLatin1(path), {}, std::nullopt, {});
    };
    // A QCoro task starts when it is created, so both requests are on their way before either is
    // awaited.
    auto slow = noteWhenDone(get("/slow"), &finished, QStringLiteral("slow"));
    auto fast = noteWhenDone(get("/fast"), &finished, QStringLiteral("fast"));
    // Waiting for the slow one first must not matter: the list is filled as the replies arrive.
    test::await(std::move(slow));
    test::await(std::move(fast));
    EXPECT_EQ(finished, (QStringList{QStringLiteral("fast"), QStringLiteral("slow")}));
}

TEST_F(Pipeline, ACallEndsWhenItsNetworkManagerIsDestroyed)
{
    auto doomed = std::make_unique<QNetworkAccessManager>();
    // The client only uses the network manager and does not own it, so the manager can go while
    // the client stays.
    APIClient onDoomed(context, doomed.get());
    service.enqueue(FakeService::Reply::data("{}").after(2'000));
    auto task = APIClientProbe::send<EmptyOK>(
        onDoomed, QStringLiteral("GET"), QStringLiteral("/slow"), {}, std::nullopt, {});
    // Only once the request is out is the call truly in flight.
    ASSERT_TRUE(test::waitUntil([&] { return !service.requests().isEmpty(); }));
    ASSERT_EQ(service.requests().size(), 1);

    // Destroying the manager destroys its replies too, so no finished signal of a reply can be
    // counted on to wake the waiting call.
    doomed.reset();
    // Waits less than the 2,000 ms after which the reply would come, so an end within this time
    // can only be due to the manager.
    const auto outcome = test::awaitWithin(std::move(task), 1'500);
    ASSERT_TRUE(outcome.has_value()) << "the call never ended";
    ASSERT_TRUE(outcome->error.has_value()) << outcome->unexpected.toStdString();
    EXPECT_TRUE(outcome->error->is<APIError::Transport>());
}

class BoundedPipeline : public Pipeline {
protected:
    // Makes a client of its own for each call, since limits are given at construction. It lives
    // until the outcome is there.
    test::Outcome<EmptyOK> callWithin(ReplyLimits limits, const char *path = "/api/v1/a")
    {
        APIClient bounded(context, &network, limits);
        return test::await(APIClientProbe::send<EmptyOK>(bounded, QStringLiteral("GET"),
            QString::fromLatin1(path), {}, std::nullopt, {.auth = true}));
    }
    // Gives the transport error of an outcome, or an empty one if it succeeded or failed
    // otherwise, so a comparison of the text fails instead of reading a missing error.
    static APIError::Transport transportOf(const test::Outcome<EmptyOK> &outcome)
    {
        if (!outcome.error || !outcome.error->is<APIError::Transport>())
            return {};
        return *outcome.error->as<APIError::Transport>();
    }
};

TEST_F(BoundedPipeline, AReplyPastTheSizeCapFailsAsTransport)
{
    const QByteArray body = R"({"data":{"ok":true}})"; // 20 bytes
    struct Case {
        qint64 cap;
        int status;
        bool fits;
    };
    // The cap itself still fits: 20 bytes pass with a cap of 20 and fail with 19.
    const Case cases[] = {
        {20, 200, true},
        {19, 200, false},
        // a failure reply is read whole too, and capped the same way
        {19, 500, false},
        {1, 200, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("cap " + std::to_string(c.cap) + ", status " + std::to_string(c.status));
        service.enqueue(FakeService::Reply::json(body, c.status));
        const auto outcome = callWithin({.maxBytes = c.cap});
        if (c.fits) {
            ASSERT_TRUE(outcome.ok());
            EXPECT_EQ(outcome.value->ok, true);
        } else {
            EXPECT_EQ(
                transportOf(outcome).text, QStringLiteral("The server's reply is too large."));
        }
    }
    // 64 MiB, or 67,108,864 bytes, when no limit is given.
    EXPECT_EQ(ReplyLimits{}.maxBytes, 64 * 1024 * 1024);
}

TEST_F(BoundedPipeline, ACallPastItsDeadlineFailsAsTransport)
{
    const QString late = QStringLiteral("Socket operation timed out");
    service.enqueue(FakeService::Reply::data(R"({"ok":true})").after(1'500));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(transportOf(callWithin({.deadline = std::chrono::milliseconds(150)})).text, late);
    // The reply would come after 1,500 ms; ending before 1,200 shows that the deadline ended the
    // call and not the reply.
    EXPECT_LT(clock.elapsed(), 1'200);

    // The deadline covers the whole call: two hops that each fit it do not fit it together.
    service.enqueue(FakeService::Reply{308, {}, {{"location", "/api/v1/b"}}}.after(250));
    service.enqueue(FakeService::Reply::data(R"({"ok":true})").after(250));
    // The two hops take at least 500 ms together, past the 400 allowed, although each takes only
    // about 250. A deadline started anew at each hop would let this call succeed.
    EXPECT_EQ(transportOf(callWithin({.deadline = std::chrono::milliseconds(400)})).text, late);

    service.enqueue(FakeService::Reply::data(R"({"ok":true})").after(50));
    EXPECT_TRUE(callWithin({.deadline = std::chrono::milliseconds(5'000)}).ok());
}

// A server on a thread of its own that answers any request with a chunked body that never ends,
// written as fast as the connection takes it (up to a bound, so the test ends whatever happens).
class EndlessChunkedServer {
public:
    // Starts the thread and then waits for its port, so url() can be used as soon as the object
    // exists. The QTcpServer is made inside the thread because Qt's sockets belong to the thread
    // that creates them.
    EndlessChunkedServer()
    {
        std::promise<quint16> listening;
        std::future<quint16> port = listening.get_future();
        // A promise can only be moved, so the lambda takes it over, and it is mutable because
        // setting the value changes it.
        thread_ = std::thread([this, listening = std::move(listening)]() mutable {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost, 0);
            listening.set_value(server.serverPort());
            while (!stop_) {
                // Waits in short steps, so a request to stop is noticed within about 50 ms.
                if (!server.waitForNewConnection(50))
                    continue;
                std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
                QByteArray request;
                // Reads only until the blank line that ends the headers; a request's body is not
                // waited for, so the answer may begin before it arrives.
                while (!stop_ && !request.contains("\r\n\r\n") && socket->waitForReadyRead(50))
                    request += socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\ncontent-type: application/json\r\n"
                              "transfer-encoding: chunked\r\n\r\n");
                // The size is hexadecimal: 10000 is 65,536 bytes. With its size line and line end
                // the chunk has 65,545 bytes, and that sum is what sent_ counts.
                const QByteArray chunk = "10000\r\n" + QByteArray(0x10000, ' ') + "\r\n";
                while (
                    !stop_ && sent_ < bound && socket->state() == QAbstractSocket::ConnectedState) {
                    if (socket->write(chunk) < 0)
                        break;
                    sent_ += chunk.size();
                    // This thread runs no event loop, so without this wait the data would only
                    // pile up in the socket's own buffer.
                    socket->waitForBytesWritten(50);
                }
            }
        });
        port_ = port.get();
    }
    // The flag must be set before the join, or the join would wait for a loop that has no reason
    // to end.
    ~EndlessChunkedServer()
    {
        stop_ = true;
        thread_.join();
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port_)); }
    // Counts the bytes handed to the socket, including those it has not passed on yet.
    qint64 sent() const { return sent_; }
    // 512 MiB, which is 32 times the cap used in the test, so a reader that ignores its cap is
    // easy to tell from one that keeps it.
    static constexpr qint64 bound = 512LL * 1024 * 1024;

private:
    std::atomic<bool> stop_ = false;
    // Atomic because the thread adds to it while the test reads it.
    std::atomic<qint64> sent_ = 0;
    quint16 port_ = 0;
    // Set only in the constructor's body, when the flag and the counter that the thread uses
    // already exist.
    std::thread thread_;
};

// Tells the most the network layer held for any reply, unread, when it said more had come.
class BufferWatchingNetwork : public QNetworkAccessManager {
public:
    // The largest number of unread bytes seen at once, over all replies of this manager.
    qint64 peak = 0;

protected:
    QNetworkReply *createRequest(
        Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override
    {
        QNetworkReply *reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
        // Connected before the caller has the reply. Qt runs slots in the order they were
        // connected, so this one sees the full buffer before a reader takes from it.
        connect(reply, &QIODevice::readyRead, this,
            [this, reply] { peak = std::max(peak, reply->bytesAvailable()); });
        return reply;
    }
};

// A reply without a length that never ends, sent as fast as the link allows, is ended by the cap
// with no more held than the reader's buffer: to a read and to a write (whose request carries a
// body the network layer sends late), by the pipeline and by a reader of plain pages alike. A
// write answered 2xx was taken, but what answered it past the cap is not to be trusted, whether
// the write returns a record or only confirms: its outcome is unknown, told as too large.
TEST(EndlessReply, AnEndlessChunkedBodyIsBoundedAndTooLarge)
{
    const QString tooLarge = QStringLiteral("The server's reply is too large.");
    // 16 MiB, small enough to be reached quickly and far below what the server is ready to send.
    constexpr qint64 cap = 16 * 1024 * 1024;
    enum class Reader { read, recordWrite, confirmingWrite, page };
    struct Case {
        const char *name;
        Reader reader;
    };
    const Case cases[] = {
        {"a read through the pipeline", Reader::read},
        {"a write that returns a record", Reader::recordWrite},
        {"a write that confirms", Reader::confirmingWrite},
        {"a page read as it is", Reader::page},
    };
    const QString path = QStringLiteral("/api/v1/endless");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared first and so destroyed last: the client and the network are gone before the
        // server's thread is joined.
        EndlessChunkedServer server;
        BufferWatchingNetwork network;
        auto context = std::make_shared<ContextBox>(server.url(), QStringLiteral("2.3"));
        APIClient client(context, &network, {.maxBytes = cap});
        switch (c.reader) {
        case Reader::read: {
            const auto outcome = test::await(APIClientProbe::send<EmptyOK>(
                client, QStringLiteral("GET"), path, {}, std::nullopt, {}));
            ASSERT_TRUE(outcome.error.has_value()) << outcome.unexpected.toStdString();
            EXPECT_TRUE(outcome.error->is<APIError::Transport>());
            // A read changes nothing on the service, so a broken one leaves no doubt, unlike the
            // writes below.
            EXPECT_FALSE(outcome.error->isOutcomeUnknown());
            EXPECT_EQ(outcome.error->message(), tooLarge);
            break;
        }
        case Reader::recordWrite:
        case Reader::confirmingWrite: {
            const RequestBody body{{"body", "Thanks!"}};
            // Both make the same request and differ only in the type they expect back; the result
            // must not depend on that type.
            const auto outcome = c.reader == Reader::recordWrite
                ? test::await(APIClientProbe::send<CreatedId>(
                                  client, QStringLiteral("POST"), path, {}, body, {}))
                      .error
                : test::await(APIClientProbe::send<EmptyOK>(
                                  client, QStringLiteral("POST"), path, {}, body, {}))
                      .error;
            ASSERT_TRUE(outcome.has_value());
            EXPECT_TRUE(outcome->isOutcomeUnknown());
            EXPECT_EQ(outcome->message(), tooLarge);
            break;
        }
        case Reader::page: {
            // Goes round the client and gives the reply straight to the reader. The 60 seconds
            // only keep the test from hanging; the cap has to end it long before.
            ReplyGuard reply(network.get(QNetworkRequest(server.url())));
            const auto outcome = test::await(
                readReply(reply.get(), cap, QDeadlineTimer(std::chrono::seconds(60))));
            // The reader does not throw for a reply that is too large: it returns normally and
            // says in end how the reading ended.
            ASSERT_TRUE(outcome.ok());
            EXPECT_EQ(outcome.value->end, ReplyRead::End::TooLarge);
            EXPECT_EQ(outcome.value->failure(), tooLarge);
            break;
        }
        }
        // Shows that the watcher saw data at all; with a peak of 0 the next check would pass
        // without proving anything.
        EXPECT_GT(network.peak, 0);
        EXPECT_LE(network.peak, ReplyRead::bufferBytes);
        // The sending was ended by the client and not by the server reaching its own bound.
        EXPECT_LT(server.sent(), EndlessChunkedServer::bound);
    }
}

// A request the service received and never answered, given up at the request time-out. A write
// may have been applied, so its outcome is unknown; a read changed nothing; a write that never got
// there was not sent. A time-out reads as one, in the network layer's own words.
TEST_F(Pipeline, ARequestWithoutAnAnswerTimesOutAndAWriteSaysItMayHaveBeenApplied)
{
    const QString timedOut = QStringLiteral("Socket operation timed out");
    EXPECT_EQ(APIError::timedOutText(), timedOut);
    // Only the time a request may go unanswered is shortened, so the rows do not take the usual
    // sixty seconds.
    APIClient impatient(context, &network, {.requestTimeout = std::chrono::milliseconds(200)});
    struct Case {
        const char *method;
        std::optional<RequestBody> body;
        // True for each method here that can change something, with or without a body.
        bool outcomeUnknown;
    };
    const Case cases[] = {
        {"POST", RequestBody{{"body", "Thanks!"}}, true},
        {"POST", std::nullopt, true}, // an approval sends no body
        {"PATCH", RequestBody{{"status", "closed"}}, true},
        {"GET", std::nullopt, false},
    };
    const QString path = QStringLiteral("/api/v1/held");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        service.clear();
        service.hold(QString::fromLatin1(c.method), path);
        service.enqueueFor(path, FakeService::Reply::data(R"({"ok":true})"));
        const auto outcome = test::await(APIClientProbe::send<EmptyOK>(
            impatient, QString::fromLatin1(c.method), path, {}, c.body, {.auth = true}));
        ASSERT_TRUE(outcome.error.has_value()) << outcome.unexpected.toStdString();
        ASSERT_TRUE(outcome.error->is<APIError::Transport>());
        EXPECT_EQ(outcome.error->message(), timedOut);
        EXPECT_EQ(outcome.error->isOutcomeUnknown(), c.outcomeUnknown);
        // Exactly one request, because a silent second attempt could apply a write twice.
        EXPECT_EQ(service.count(QString::fromLatin1(c.method), path), 1);
    }
    // Clearing the service does not let go of the requests it holds, so those of all the rows add
    // up.
    EXPECT_EQ(service.heldCount(), int(std::size(cases)));

    // The service went away after taking the write. The network layer would send it again on a
    // new connection by itself; it goes out once, and may have been applied.
    for (const std::optional<RequestBody> &body :
        {std::optional(RequestBody{{"body", "Thanks!"}}), std::optional<RequestBody>()}) {
        SCOPED_TRACE(body ? "with a body" : "without a body");
        // Lets go of the requests still held from before, so that a count of 1 below means the
        // request of this round.
        service.dropHeld();
        service.clear();
        service.hold(QStringLiteral("POST"), path);
        auto dropping = APIClientProbe::send<EmptyOK>(
            *client, QStringLiteral("POST"), path, {}, body, {.auth = true});
        // The connection may be dropped only once the service has the request; dropped earlier,
        // the write might never have arrived and its outcome would not be unknown.
        ASSERT_TRUE(test::waitUntil([&] { return service.heldCount() == 1; }));
        service.dropHeld();
        const auto dropped = test::await(std::move(dropping));
        ASSERT_TRUE(dropped.error.has_value()) << dropped.unexpected.toStdString();
        EXPECT_TRUE(dropped.error->isOutcomeUnknown());
        EXPECT_EQ(dropped.error->message(), QStringLiteral("Connection closed"));
        EXPECT_EQ(service.count(QStringLiteral("POST"), path), 1);
        // A content type is allowed only when there is a body for it to describe.
        EXPECT_FALSE(service.last().hasHeader("content-type") && !body);
    }

    // A service that is not there never received the write: not sent, and no time-out.
    const test::ClosedPort closedPort;
    auto closed = std::make_shared<ContextBox>(closedPort.url(), QStringLiteral("1"));
    APIClient offline(closed, &network, {.requestTimeout = std::chrono::milliseconds(200)});
    for (const std::optional<RequestBody> &body :
        {std::optional(RequestBody{{"body", "Thanks!"}}), std::optional<RequestBody>()}) {
        SCOPED_TRACE(body ? "refused with a body" : "refused without a body");
        const auto refused = test::await(
            APIClientProbe::send<EmptyOK>(offline, QStringLiteral("POST"), path, {}, body, {}));
        ASSERT_TRUE(refused.error.has_value());
        ASSERT_TRUE(refused.error->is<APIError::Transport>());
        // The connection was refused, so the write cannot have been applied and may simply be made
        // again.
        EXPECT_FALSE(refused.error->isOutcomeUnknown());
        EXPECT_NE(refused.error->message(), timedOut);
    }
}

// A status is the service's answer: a write answered 2xx was taken, whatever became of its body.
// A gateway's 502, 503 or 504 says nothing of whether the write got past it: as with a time-out,
// it may have been applied. The service's own failures, and every failure of a read, stay what
// they were; the ones the service did not word read as their status.
TEST_F(Pipeline, AWriteAnswered2xxWasTakenAndAGatewaysAnswerLeavesItUnknown)
{
    const QString path = QStringLiteral("/api/v1/written");
    const auto unworded
        = [](int status) { return QStringLiteral("request failed (%1)").arg(status); };
    // What happens to the reply on its way: nothing, its body is cut short, or a gateway answers
    // in place of the service.
    enum class Alter { none, cut, gateway };
    struct Case {
        const char *name;
        const char *method;
        Alter alter;
        int status; // the reply's, or the gateway's
        QByteArray body;
        // the outcome: taken, or the failure and its words
        std::optional<APIError> error;
        QString words;
    };
    const QByteArray confirmed = R"({"data":{"ok":true}})";
    // The same gateway status has two meanings: after a POST the outcome is unknown, after a GET
    // it is a plain server error. The service's own 503 is a server error even for a POST, and
    // carries the message from its body.
    const Case cases[] = {
        {"cut short", "POST", Alter::cut, 200, confirmed, std::nullopt, {}},
        {"empty", "POST", Alter::none, 200, "", std::nullopt, {}},
        {"not enveloped", "PATCH", Alter::none, 200, R"({"ok":true})", std::nullopt, {}},
        {"cut short, read", "GET", Alter::cut, 200, confirmed,
            APIError::decoding(APIError::decodingText()), APIError::decodingText()},
        {"gateway 502", "POST", Alter::gateway, 502, confirmed,
            APIError::outcomeUnknown(unworded(502)), unworded(502)},
        {"gateway 503", "DELETE", Alter::gateway, 503, confirmed,
            APIError::outcomeUnknown(unworded(503)), unworded(503)},
        {"gateway 504", "POST", Alter::gateway, 504, confirmed,
            APIError::outcomeUnknown(unworded(504)), unworded(504)},
        {"gateway 502, read", "GET", Alter::gateway, 502, confirmed,
            APIError::server(502, unworded(502)), unworded(502)},
        {"the service's own 503", "POST", Alter::none, 503,
            R"({"error":{"code":"busy","message":"Down for upkeep"}})",
            APIError::server(503, QStringLiteral("Down for upkeep")),
            QStringLiteral("Down for upkeep")},
        {"server 500 unworded", "POST", Alter::none, 500, "<html>oops</html>",
            APIError::server(500, unworded(500)), unworded(500)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.clear();
        const QString method = QString::fromLatin1(c.method);
        if (c.alter == Alter::cut)
            service.cutShort(method, path, 5);
        if (c.alter == Alter::gateway)
            service.answerAsGateway(method, path, c.status);
        // In the altered rows the service itself answers 200, so it did take the request; the
        // failing status comes from the gateway alone.
        service.enqueueFor(
            path, FakeService::Reply::json(c.body, c.alter == Alter::none ? c.status : 200));
        const auto outcome = test::await(
            APIClientProbe::send<EmptyOK>(*client, method, path, {}, std::nullopt, scoped));
        EXPECT_EQ(outcome.error, c.error) << outcome.unexpected.toStdString();
        if (outcome.error) {
            EXPECT_EQ(outcome.error->message(), c.words);
        }
        // An unknown outcome is reported and not tried again, since the write may already have
        // been applied.
        EXPECT_EQ(service.count(method, path), 1);
    }
}

// The context is shared with the client and read anew for each request, so a new token or
// workspace needs no new client, and a request already sent keeps the values it went out with.
TEST_F(Pipeline, AContextChangeTakesEffectWithTheNextRequest)
{
    service.enqueue(FakeService::Reply::data("{}"));
    service.enqueue(FakeService::Reply::data("{}"));
    ASSERT_TRUE(call("GET", "/a").ok());
    context->setToken(QStringLiteral("second"));
    context->setWorkspace(9);
    ASSERT_TRUE(call("GET", "/a").ok());
    EXPECT_EQ(service.requests().at(0).header("authorization"), QByteArray("Bearer device-token"));
    EXPECT_EQ(service.requests().at(1).header("authorization"), QByteArray("Bearer second"));
    EXPECT_EQ(service.requests().at(1).header("x-workspace"), QByteArray("9"));
}

} // namespace pipeline_test
} // namespace tolvane
