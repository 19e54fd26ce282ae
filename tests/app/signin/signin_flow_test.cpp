/*
 * Drives SignInFlow against a local fake HTTP service and checks its whole life. A probe first
 * decides whether browser sign-in is offered. Then begin() makes a state and a verifier and opens
 * a page, handle() takes the callback link, and a background exchange followed by a user load ends
 * in idle or failed. The state and verifier held by the flow tie these steps together: a callback
 * counts only while its state matches, and an accepted one clears both. Replies are queued in the
 * order the flow will ask for them, and the recorded requests show what was really sent. The last
 * test covers the device name choice on its own.
 */
#include "app/signin/signin_flow.h"

#include "app/signin/device_name.h"
#include "core/session/session.h"
#include "core/session/signin_links.h"
#include "core/session/token_store.h"
#include "tests/app/signin/signin_replies.h"
#include "tests/support/await.h"
#include "tests/support/wait.h"
#include "tools/fake-service/fake_service.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace tolvane {
namespace signin_flow_test {

using test::FakeService;
using namespace signin_test;
using Reply = FakeService::Reply;
using State = SignInFlow::State;

// The mixed-case name and the single-quoted 'Yes' are deliberate: tests that expect a successful
// probe with this page also require the marker to be recognised in these forms.
const QByteArray markerPage = R"(<!doctype html><html><head>
<meta charset="utf-8"><meta name="Tolvane-App-Signin" content='Yes'>
</head><body>Sign in</body></html>)";
const QByteArray plainPage = "<!doctype html><html><head><title>Sign in</title></head></html>";

// Fixture that gives each test its own service, storage folder, session and flow, so no sign-in
// state passes from one test to the next.
class SignInFlowTest : public ::testing::Test {
protected:
    SignInFlowTest()
        : tokens(std::make_shared<InMemoryTokenStore>()),
          session(service.baseURL(), QStringLiteral("2.3"), tokens,
              DiskCache(home.path() + "/cache"), Defaults::atFile(home.path() + "/defaults.json"),
              &network),
          flow(session, service.baseURL())
    {
        // Records the address instead of starting a browser. The size of this list is how the
        // tests count how often the flow opened a page.
        flow.setOpener([this](const QUrl &url) { opened.append(url); });
        // A fixed name makes the device part of the exchange body predictable, whatever machine
        // runs the test.
        flow.setDeviceNameSource(fixedDeviceName);
        // Signed out, as the sign-in screen finds it.
        EXPECT_TRUE(test::await(session.restore()).ok());
    }

    QString query(const QUrl &url, const char *name) const
    {
        return QUrlQuery(url).queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
    }

    // A callback for the sign-in in progress.
    QString callback(const QString &rest) const
    {
        // Reads the state at the moment of the call. Build the link before handle() or cancel()
        // clears it, or the link gets an empty state and matches no sign-in.
        return QStringLiteral("tolvane://auth?state=") + flow.expected().value_or(QString()) + rest;
    }

    // Needed because the exchange goes on after handle() returns. The 5000 ms limit turns a stuck
    // flow into a failed assertion instead of a hang.
    bool waitForState(const std::function<bool(const State &)> &done)
    {
        return test::waitUntil([&] { return done(flow.state()); }, 5000);
    }

    // Members are built in this order, and the order matters: the session takes the folder path,
    // service address, network manager and token store, and the flow takes the session. Moving one
    // up would use another before it exists.
    QTemporaryDir home;
    FakeService service;
    QNetworkAccessManager network;
    std::shared_ptr<InMemoryTokenStore> tokens;
    Session session;
    SignInFlow flow;
    QList<QUrl> opened;
};

// Each case primes the flow with the opposite answer and then probes again. The 404 case, for
// example, is primed with the marker page to true, so it passes only if the second probe writes
// false.
TEST_F(SignInFlowTest, ProbeAnswers)
{
    struct Case {
        const char *name;
        QList<Reply> replies;
        bool available;
    };
    // The marker stays intact and only the two appended bytes, which no valid UTF-8 text contains,
    // can make this page fail.
    QByteArray invalidUtf8 = markerPage;
    invalidUtf8.append("\xff\xfe");
    // Points back at the same service, so a followed redirect would take the second queued reply
    // and also show up as a second request.
    const QByteArray redirectTarget
        = "http://127.0.0.1:" + QByteArray::number(service.port()) + "/apps/elsewhere";
    const QList<Case> cases{
        {"the sign-in page with the marker", {Reply{200, markerPage}}, true},
        // Were the redirect followed, the marker page behind it would make the probe succeed.
        {"a redirect", {Reply{302, {}, {{"location", redirectTarget}}}, Reply{200, markerPage}},
            false},
        {"a page without the marker", {Reply{200, plainPage}}, false},
        {"a marker whose content is not true",
            {Reply{200, R"(<meta name="tolvane-app-signin" content="0">)"}}, false},
        {"another status", {Reply{404, markerPage}}, false},
        {"a body that is not UTF-8", {Reply{200, invalidUtf8}}, false},
        {"a reply slower than the time-out", {Reply{200, markerPage}.after(1500)}, false},
    };
    // Well below the 1500 ms delay of the slow case, and ample for the replies that come at once
    // from the local service.
    flow.setProbeTimeout(std::chrono::milliseconds(300));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the opposite answer, so a probe that writes nothing shows.
        service.clear();
        service.enqueue(Reply{200, c.available ? plainPage : markerPage});
        ASSERT_TRUE(test::await(flow.probe()).ok());
        ASSERT_NE(flow.browserAvailable(), c.available);
        // Forgets the priming request, so the count checked below covers this case's probe alone.
        service.clear();
        for (const Reply &reply : c.replies)
            service.enqueue(reply);
        // The probe's task succeeds even for a bad status, bad body or time-out. The verdict is in
        // browserAvailable(), not in the outcome.
        const auto outcome = test::await(flow.probe());
        ASSERT_TRUE(outcome.ok());
        EXPECT_EQ(flow.browserAvailable(), c.available);
        EXPECT_EQ(service.requests().size(), 1);
    }
}

// A sign-in page server on 127.0.0.1: the first request gets the marker page whole, every later one
// the marker page followed by one space every 20 ms, without end.
class TricklingPage : public QObject {
public:
    // Listens on a port picked by the system, so address() has to ask the server for it.
    TricklingPage()
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting sockets, hence the loop until
            // none is left.
            while (QTcpSocket *socket = server_.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
    }

    QUrl address() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()));
    }
    int answered() const { return answered_; }

private:
    // Collects one socket's request until its headers are complete, then answers once. The text so
    // far and the answered flag are kept as properties of the socket, so connections do not mix.
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        // Headers may come in several reads. The blank line marks their end, and the flag keeps
        // later reads on the same socket from starting another answer.
        if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        // The counter is shared by all sockets and raised after the comparison: the first request
        // sees 0 and gets the whole page, the second sees 1 and gets the endless one.
        if (answered_++ == 0) {
            // The length tells the client where the body ends, so this answer completes although
            // the socket stays open.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                + QByteArray::number(markerPage.size()) + "\r\n\r\n" + markerPage);
            return;
        }
        // Without a length the body lasts until the connection closes, and the server does not
        // close it. The client has the marker early but cannot take the page as finished.
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n" + markerPage);
        // Owned by the socket, so the dripping stops when the socket is destroyed.
        auto *drip = new QTimer(socket);
        connect(drip, &QTimer::timeout, socket, [socket] { socket->write(" "); });
        drip->start(20);
    }

    QTcpServer server_;
    int answered_ = 0;
};

// Covers two separate limits: the size of the body and the total time a probe may take.
TEST_F(SignInFlowTest, ProbeReadsThePageOnlyWithinItsLimits)
{
    // A page past the size cap is not usable, one exactly at it is.
    const QByteArray padded = markerPage + QByteArray(4000, ' ');
    // The same bytes are served twice and only the cap differs, by one byte. The first probe sets
    // the answer to true, so the false that follows must come from the cap.
    flow.setProbeLimits({.maxBytes = padded.size()});
    service.enqueue(Reply{200, padded});
    ASSERT_TRUE(test::await(flow.probe()).ok());
    EXPECT_TRUE(flow.browserAvailable());
    flow.setProbeLimits({.maxBytes = padded.size() - 1});
    service.enqueue(Reply{200, padded});
    ASSERT_TRUE(test::await(flow.probe()).ok());
    EXPECT_FALSE(flow.browserAvailable());

    // A page that keeps arriving never goes silent, so no transfer time-out ends it: the deadline
    // does.
    TricklingPage page;
    // A second flow aimed at the trickling server. It has its own answer and limits and shares
    // only the session.
    SignInFlow trickled(session, page.address());
    trickled.setProbeLimits({.deadline = std::chrono::milliseconds(300)});
    ASSERT_TRUE(test::await(trickled.probe()).ok());
    // The complete first page has to give true, otherwise the false expected after the deadline
    // would prove nothing.
    ASSERT_TRUE(trickled.browserAvailable());
    // The outer limit is far above the 300 ms deadline. If the deadline did not work, the outcome
    // would be empty and the test would fail rather than wait forever.
    const auto outcome = test::awaitWithin(trickled.probe(), 5000);
    ASSERT_TRUE(outcome) << "the probe never ended";
    EXPECT_TRUE(outcome->ok());
    EXPECT_FALSE(trickled.browserAvailable());
    // Two answers show that the second probe did reach the server, so its false result was not
    // just a failed connection.
    EXPECT_EQ(page.answered(), 2);
}

TEST_F(SignInFlowTest, ProbeAsksForThePageWithoutCredentialOrCookies)
{
    // The cookie's path covers the probed address, so a client that kept cookies would send it
    // with the second request.
    service.enqueue(Reply{200, markerPage, {{"set-cookie", "visit=1; Path=/"}}});
    service.enqueue(Reply{200, markerPage});
    QSignalSpy changes(&flow, &SignInFlow::browserAvailableChanged);
    ASSERT_TRUE(test::await(flow.probe()).ok());
    ASSERT_TRUE(test::await(flow.probe()).ok());
    EXPECT_TRUE(flow.browserAvailable());
    EXPECT_EQ(changes.size(), 1); // the second, equal answer notifies nobody

    ASSERT_EQ(service.requests().size(), 2);
    for (const auto &request : service.requests()) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, "/apps");
        const QUrlQuery query(QString::fromLatin1(request.query));
        // Compares the full list, so an added or reordered parameter fails too. The state is the
        // fixed word "probe", and no code challenge is sent.
        EXPECT_EQ(query.queryItems(QUrl::FullyDecoded),
            (QList<std::pair<QString, QString>>{
                {"redirect_uri", "tolvane://auth"}, {"state", "probe"}}));
        EXPECT_FALSE(request.hasHeader("authorization"));
        EXPECT_FALSE(request.hasHeader("x-workspace"));
        EXPECT_FALSE(request.hasHeader("cookie"));
    }
    // The probe changes nothing of a sign-in.
    EXPECT_EQ(flow.state(), State::idle());
    EXPECT_FALSE(flow.expected() || flow.verifier() || flow.lastURL());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(SignInFlowTest, NewestStartedProbeDecides)
{
    // The first probe is answered late and without the marker, the second at once with it: the
    // second started last, so its answer stands although the first finishes after it.
    service.enqueue(Reply{200, plainPage}.after(500));
    service.enqueue(Reply{200, markerPage});
    QCoro::Task<> first = flow.probe();
    // Replies go out in queue order, so the first request must have arrived before the second
    // probe starts. Otherwise the second could get the slow page.
    ASSERT_TRUE(test::waitUntil([&] { return service.requests().size() == 1; }, 5000));
    QCoro::Task<> second = flow.probe();
    ASSERT_TRUE(test::await(std::move(second)).ok());
    EXPECT_TRUE(flow.browserAvailable());
    // Lets the late answer come in. It lacks the marker and would turn the result to false if an
    // older probe could still write.
    ASSERT_TRUE(test::await(std::move(first)).ok());
    EXPECT_TRUE(flow.browserAvailable());
}

TEST_F(SignInFlowTest, BeginOpensTheSignInPageWithAChallenge)
{
    QSignalSpy stateChanges(&flow, &SignInFlow::stateChanged);
    flow.begin();
    ASSERT_EQ(opened.size(), 1);
    const QUrl url = opened.front();
    EXPECT_EQ(flow.lastURL(), url);
    EXPECT_EQ(flow.state(), State::waiting());
    EXPECT_EQ(url.path(), "/apps");
    EXPECT_EQ(url.port(), service.port());
    EXPECT_EQ(query(url, "redirect_uri"), "tolvane://auth");
    ASSERT_TRUE(flow.expected() && flow.verifier());
    EXPECT_EQ(query(url, "state"), *flow.expected());
    // The page address carries only the challenge derived from the verifier. The verifier itself
    // is sent later, with the exchange.
    EXPECT_EQ(query(url, "code_challenge"), SignInLink::challenge(*flow.verifier()));
    EXPECT_EQ(query(url, "code_challenge_method"), "S256");
    EXPECT_EQ(flow.expected()->size(), 32);
    // PKCE allows verifiers of 43 to 128 characters, so this is the shortest permitted length.
    EXPECT_EQ(flow.verifier()->size(), 43);

    // Again while waiting: everything fresh, the browser opened again, the state unchanged.
    const QString firstState = *flow.expected();
    const QString firstVerifier = *flow.verifier();
    flow.begin();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_NE(*flow.expected(), firstState);
    EXPECT_NE(*flow.verifier(), firstVerifier);
    EXPECT_NE(opened[1], opened[0]);
    // Only the step from idle to waiting is signalled. The second begin() goes from waiting to
    // waiting.
    EXPECT_EQ(stateChanges.size(), 1);

    // The first page's callback belongs to no sign-in now: dropped, the second one still waits.
    const auto secondState = flow.expected();
    const auto secondVerifier = flow.verifier();
    // True means that the link has the form of a callback and was taken in, not that a sign-in
    // followed from it. Dropped callbacks return true as well.
    EXPECT_TRUE(flow.handle("tolvane://auth?state=" + firstState + "&code=one"));
    EXPECT_EQ(flow.state(), State::waiting());
    EXPECT_EQ(flow.expected(), secondState);
    EXPECT_EQ(flow.verifier(), secondVerifier);
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(SignInFlowTest, ReopenAndCancel)
{
    // With nothing begun, reopen begins.
    flow.reopen();
    ASSERT_EQ(opened.size(), 1);
    const auto expected = flow.expected();
    const auto verifier = flow.verifier();
    ASSERT_TRUE(expected);

    flow.reopen();
    ASSERT_EQ(opened.size(), 2);
    // The same address means the same state, so a callback from either opened page fits the
    // sign-in in progress.
    EXPECT_EQ(opened[1], opened[0]);
    EXPECT_EQ(flow.expected(), expected);
    EXPECT_EQ(flow.verifier(), verifier);
    EXPECT_EQ(flow.state(), State::waiting());

    // Built before cancel(), while the flow still holds the state, so this is a link that would
    // have been accepted a moment earlier.
    const QString late = callback("&code=late");
    flow.cancel();
    EXPECT_EQ(flow.state(), State::idle());
    EXPECT_FALSE(flow.expected() || flow.verifier() || flow.lastURL());
    // The cancelled sign-in's callback is dropped: nothing fails.
    EXPECT_TRUE(flow.handle(late));
    EXPECT_EQ(flow.state(), State::idle());
    EXPECT_TRUE(service.requests().isEmpty());

    // After the cancel there is no address left: reopen begins afresh.
    flow.reopen();
    EXPECT_EQ(opened.size(), 3);
    EXPECT_NE(opened[2], opened[0]);
    EXPECT_EQ(flow.state(), State::waiting());
}

TEST_F(SignInFlowTest, LinksThatAreNotCallbacksAreLeftAlone)
{
    // Most of these carry a state and a code, so what rules them out is the beginning: another
    // scheme or host, different letter case, missing slashes or a longer host name. Matching is
    // therefore exact, including case.
    const QList<const char *> links{
        "https://tolvane.app/auth?state=x&code=c",
        "tolvane://ticket/5",
        "tolvane://AUTH?state=x&code=c",
        "tolvane://Auth?state=x&code=c",
        "Tolvane://auth?state=x&code=c",
        "tolvane:auth?state=x&code=c",
        "tolvane://authx?state=x&code=c",
        "",
    };
    // A sign-in has to be waiting, so that a link wrongly taken as a callback would have something
    // to disturb.
    flow.begin();
    const auto expected = flow.expected();
    const auto verifier = flow.verifier();
    for (const char *link : links) {
        SCOPED_TRACE(link);
        EXPECT_FALSE(flow.handle(QString::fromUtf8(link)));
        EXPECT_EQ(flow.expected(), expected);
        EXPECT_EQ(flow.verifier(), verifier);
        EXPECT_EQ(flow.state(), State::waiting());
    }
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(SignInFlowTest, RefusedCallbacks)
{
    // Callbacks with the state of the sign-in in progress, but nothing to exchange.
    struct Case {
        const char *name;
        // A function and not a fixed string, because the state is known only after begin() has run
        // for that case.
        std::function<QString(const QString &state)> link;
    };
    const QList<Case> cases{
        {"no code", [](const QString &s) { return "tolvane://auth?state=" + s; }},
        {"an empty code", [](const QString &s) { return "tolvane://auth?state=" + s + "&code="; }},
        {"a token besides the code",
            [](const QString &s) { return "tolvane://auth?state=" + s + "&code=c&token=t"; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Returns to idle first, so the failure checked below comes from this case and not from
        // the one before.
        flow.cancel();
        flow.begin();
        // Copied now because the refusal clears the flow's own state, and the good callback
        // further down still needs it.
        const QString state = *flow.expected();
        EXPECT_TRUE(flow.handle(c.link(state)));
        EXPECT_EQ(flow.state(), State::failed(SignInFlow::linkRefusedText()));
        EXPECT_FALSE(flow.expected() || flow.verifier());
        // The sign-in is abandoned: even a good callback for it is dropped now, and the failure
        // stays as it was.
        EXPECT_TRUE(flow.handle("tolvane://auth?state=" + state + "&code=good"));
        EXPECT_EQ(flow.state(), State::failed(SignInFlow::linkRefusedText()));
    }
    // Requests run asynchronously, so looking at the service at once could miss one still on its
    // way.
    ASSERT_TRUE(test::requestsSettled(network));
    EXPECT_TRUE(service.requests().isEmpty());
}

// A callback with a foreign or missing state must have no effect, not even a failure. Otherwise
// any stray link could end a sign-in that the user is still working on.
TEST_F(SignInFlowTest, CallbacksOfNoSignInInProgressChangeNothing)
{
    const QList<const char *> strangers{
        "tolvane://auth?state=s&code=c",
        "tolvane://auth?state=&code=c",
        "tolvane://auth?code=c",
        "tolvane://auth",
        "tolvane://auth?state=s&token=t",
    };
    QSignalSpy changes(&flow, &SignInFlow::changed);

    // Nobody signs in: no failure is left for the next sign-in screen.
    for (const char *link : strangers) {
        SCOPED_TRACE(link);
        EXPECT_TRUE(flow.handle(QString::fromLatin1(link)));
        EXPECT_EQ(flow.state(), State::idle());
        EXPECT_TRUE(flow.state().text().isEmpty());
    }
    EXPECT_EQ(changes.size(), 0);

    // A sign-in waits: it keeps waiting through every stranger, even one with a state that is a
    // prefix, an extension or an earlier page's, and then takes its own callback.
    flow.begin();
    const QString earlier = *flow.expected();
    flow.begin();
    const QString state = *flow.expected();
    const auto verifier = flow.verifier();
    // Discards the signals of the two begin() calls, so the later count of 0 speaks for the links
    // alone.
    changes.clear();
    QStringList links;
    for (const char *link : strangers)
        links.append(QString::fromLatin1(link));
    // Near misses of the real state. If it were "Ab12", the links would carry "Ab1", "Ab12x" and
    // "ab12", which would slip through a comparison by prefix or without regard to case.
    links << "tolvane://auth?state=" + earlier + "&code=c"
          << "tolvane://auth?state=" + state.left(state.size() - 1) + "&code=c"
          << "tolvane://auth?state=" + state + "x&code=c"
          << "tolvane://auth?state=" + state.toLower() + "&code=c";
    for (const QString &link : links) {
        SCOPED_TRACE(link.toStdString());
        EXPECT_TRUE(flow.handle(link));
        EXPECT_EQ(flow.state(), State::waiting());
        EXPECT_EQ(flow.expected(), state);
        EXPECT_EQ(flow.verifier(), verifier);
    }
    EXPECT_EQ(changes.size(), 0);
    ASSERT_TRUE(test::requestsSettled(network));
    EXPECT_TRUE(service.requests().isEmpty());

    // The order matters: the first reply answers the code exchange, the second the loading of the
    // user.
    service.enqueue(Reply::json(deviceSession));
    service.enqueue(Reply::data(serviceMe));
    EXPECT_TRUE(flow.handle(callback("&code=mine")));
    ASSERT_TRUE(waitForState([](const State &s) { return s.isIdle(); }));
    EXPECT_EQ(session.state(), Session::State::signedIn);
    ASSERT_EQ(service.requests().size(), 2);
    EXPECT_EQ(service.requests()[0].json().toObject()["code"].toString(), "mine");
}

TEST_F(SignInFlowTest, AcceptedCallbackSignsIn)
{
    service.enqueue(Reply::json(deviceSession));
    service.enqueue(Reply::data(serviceMe));
    flow.begin();
    // Kept here because handle() clears the verifier, while the exchange body checked below must
    // still contain it.
    const QString verifier = *flow.verifier();
    const QString link = callback("&code=one-time");

    EXPECT_TRUE(flow.handle(link));
    // Cleared as soon as the link is accepted, before any reply. This is what makes the second
    // delivery of the same link harmless.
    EXPECT_FALSE(flow.expected() || flow.verifier());
    // The exchange runs in the background; the flow waits for it.
    EXPECT_EQ(flow.state(), State::waiting());
    // The same callback again before the exchange ends: dropped, the exchange decides.
    EXPECT_TRUE(flow.handle(link));
    EXPECT_EQ(flow.state(), State::waiting());

    ASSERT_TRUE(waitForState([](const State &s) { return s.isIdle(); }))
        << flow.state().text().toStdString() << service.requests().size();
    EXPECT_EQ(session.state(), Session::State::signedIn);
    // The value comes from the exchange reply, and the request for the user right after it already
    // carries it as the bearer credential.
    EXPECT_EQ(tokens->value(), "fresh-token");
    ASSERT_EQ(service.requests().size(), 2);
    const auto &exchange = service.requests()[0];
    EXPECT_EQ(exchange.method + u' ' + exchange.path, "POST /api/apps/signin/token");
    const QJsonObject body = exchange.json().toObject();
    EXPECT_EQ(body["code"].toString(), "one-time");
    EXPECT_EQ(body["code_verifier"].toString(), verifier);
    EXPECT_EQ(body["device"]["name"].toString(), "Ann’s laptop");
    EXPECT_EQ(body["device"]["platform"].toString(), "macos");
    EXPECT_FALSE(exchange.hasHeader("authorization"));
    EXPECT_EQ(service.requests()[1].path, "/api/v1/me");
    EXPECT_EQ(service.requests()[1].header("authorization"), "Bearer fresh-token");

    // Delivered again after the exchange ended: dropped.
    EXPECT_TRUE(flow.handle(link));
    EXPECT_EQ(flow.state(), State::idle());
    EXPECT_EQ(service.requests().size(), 2);
}

TEST_F(SignInFlowTest, FailedExchanges)
{
    struct Case {
        const char *name;
        QList<Reply> replies;
        QString text;
    };
    // Status 429 gives the rate-limit text at either step. The other failures here, including a
    // 200 reply without a token, share the unfinished text.
    const QList<Case> cases{
        {"rate limited", {Reply::error(429, "rate_limited", "Slow down")},
            SignInFlow::rateLimitedText()},
        {"refused", {Reply::error(400, "invalid_grant", "The code expired")},
            SignInFlow::unfinishedText()},
        {"server failure", {Reply::error(500, "oops", "Internal")}, SignInFlow::unfinishedText()},
        {"a reply without a credential", {Reply::json(R"({"ok":false})")},
            SignInFlow::unfinishedText()},
        {"the user cannot be loaded",
            {Reply::json(deviceSession), Reply::error(500, "oops", "Internal")},
            SignInFlow::unfinishedText()},
        {"the user load is rate limited",
            {Reply::json(deviceSession), Reply::error(429, "rate_limited", "Slow down")},
            SignInFlow::rateLimitedText()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.clear();
        for (const Reply &reply : c.replies)
            service.enqueue(reply);
        // From the second case on, this starts straight from the previous failure. begin() must
        // leave the failed state, or the wait below would end on the old one.
        flow.begin();
        ASSERT_TRUE(flow.handle(callback("&code=c")));
        ASSERT_TRUE(waitForState([](const State &s) { return s.isFailed(); }));
        EXPECT_EQ(flow.state(), State::failed(c.text));
        EXPECT_EQ(session.state(), Session::State::signedOut);
        // Matters most in the last two cases: the exchange did deliver a token, but a sign-in
        // whose user cannot be loaded must not leave it in the store.
        EXPECT_EQ(tokens->value(), std::nullopt);
        // One request per queued reply: nothing is retried, and a failed exchange is not followed
        // by a request for the user.
        EXPECT_EQ(service.requests().size(), c.replies.size());
    }
}

// Qt takes a plain function as message handler, which cannot capture a local list, so the lines
// live in a function-level static.
QStringList &loggedLines()
{
    static QStringList lines;
    return lines;
}

void captureLogLine(QtMsgType, const QMessageLogContext &, const QString &message)
{
    loggedLines().append(message);
}

TEST_F(SignInFlowTest, NothingSecretIsLogged)
{
    // The static list outlives a single test, so lines from an earlier run in the same process are
    // dropped first.
    loggedLines().clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureLogLine);
    QStringList secrets;
    // A refused exchange, a refused link, then a sign-in that goes through.
    service.enqueue(Reply::error(429, "rate_limited", "slow"));
    // Three replies serve two rounds: round 0 uses up the 429 and fails, round 1 takes this one
    // and the next and signs in.
    service.enqueue(Reply::json(deviceSession));
    service.enqueue(Reply::data(serviceMe));
    for (int round = 0; round < 2; ++round) {
        flow.begin();
        // Taken before the second begin() replaces them. Values of an abandoned sign-in must stay
        // out of the log too.
        secrets << *flow.expected() << *flow.verifier();
        const QString link = callback("&code=one-time-" + QString::number(round));
        secrets << link << "one-time-" + QString::number(round);
        // The added x makes the state a foreign one, so this link is dropped and the path for
        // dropped links also runs while lines are captured.
        flow.handle("tolvane://auth?state=" + *flow.expected() + "x&code=refused");
        flow.begin();
        secrets << *flow.expected() << *flow.verifier();
        ASSERT_TRUE(flow.handle(callback("&code=one-time-" + QString::number(round))));
        // Accepts failure as well as idle, because the first round is meant to fail and the second
        // to succeed.
        ASSERT_TRUE(waitForState([](const State &s) { return !s.isWaiting(); }));
    }
    ASSERT_EQ(session.state(), Session::State::signedIn);
    secrets << "fresh-token";
    // Restored before the lines are read, so no new message is added to the list while the loop
    // walks through it.
    qInstallMessageHandler(previous);
    for (const QString &line : loggedLines()) {
        for (const QString &secret : secrets)
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    }
}

// The order of choice is the pretty name, then the host name, then "Linux". Each is trimmed first,
// and one that is empty after that counts as missing.
TEST(DeviceName, FallsBackToTheHostNameThenLinux)
{
    struct Case {
        std::optional<QString> pretty;
        QString host;
        QString name;
    };
    // For example, " " trims to nothing and gives way to "ann-x1", while an empty pretty name with
    // a host of one tab leaves nothing and ends at "Linux".
    const QList<Case> cases{
        {QStringLiteral("Ann’s laptop"), QStringLiteral("ann-x1"), QStringLiteral("Ann’s laptop")},
        {QStringLiteral("  Desk  "), QStringLiteral("ann-x1"), QStringLiteral("Desk")},
        {QStringLiteral(" "), QStringLiteral("ann-x1"), QStringLiteral("ann-x1")},
        {std::nullopt, QStringLiteral("ann-x1"), QStringLiteral("ann-x1")},
        {std::nullopt, QString(), QStringLiteral("Linux")},
        {QString(), QStringLiteral("\t"), QStringLiteral("Linux")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DeviceName::choose(c.pretty, c.host), c.name);
    // Whatever the machine offers, some name comes back without blocking for long.
    const auto current = test::await(DeviceName::current());
    ASSERT_TRUE(current.ok());
    // The real name depends on the machine, so only its presence can be checked.
    EXPECT_FALSE(current.value->isEmpty());
}

} // namespace signin_flow_test
} // namespace tolvane
