/*
 * Drives push-token registration, the permission answer, click routing and desktop notifications
 * from the outside, looking at recorded HTTP requests, log lines, router state and what a fake
 * notification server received. The first tests call the delegate directly, with notifications
 * aimed at a bus name nobody owns; the later ones go over D-Bus, and one starts a bus of its own.
 * Answers arrive through the event loop, so an expected effect is awaited by a condition, while an
 * effect that must not happen is given a short fixed wait before the state is compared.
 */
#include "app/shell/app_delegate.h"

#include "app/shell/app_router.h"
#include "app/shell/desktop_notifications.h"
#include "tests/support/fake_notification_server.h"
#include "tests/support/session_fixture.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>

namespace tolvane {
namespace app_delegate_test {

using test::FakeService;
using Reply = FakeService::Reply;

const char pushCategory[] = "app.tolvane.desktop.push";
const QString devicePath = QStringLiteral("/api/v1/devices/me");

// Holds a delegate whose push service is a lambda, so a test chooses between success and refusal
// by setting registrationError. The notifications member is declared before the delegate because
// the delegate is constructed from it, and members are built in declaration order.
class AppDelegateTest : public test::SignedInFixture {
protected:
    AppDelegateTest()
    {
        // Answers inside the call itself, as a push service would later: either the refusal text
        // or the three bytes 0a 1b ff, which the PATCH body must show as "0a1bff".
        delegate.setPushTokenSource([this](AppDelegate &asked) {
            ++registrations;
            if (registrationError)
                asked.didFailToRegisterForRemoteNotifications(*registrationError);
            else
                asked.didRegisterForRemoteNotifications(QByteArray::fromHex("0a1bff"));
        });
    }

    // Filters by path alone, so other calls such as GET /api/v1/me don't disturb the counts, while
    // a request to this path with a wrong method would still be counted.
    QList<FakeService::Request> tokenRequests() const
    {
        QList<FakeService::Request> out;
        for (const auto &request : service.requests()) {
            if (request.path == devicePath)
                out.append(request);
        }
        return out;
    }

    DesktopNotifications notifications{
        QDBusConnection::sessionBus(), QStringLiteral("app.tolvane.test.Nobody")};
    AppDelegate delegate{notifications};
    AppRouter router;
    int registrations = 0;
    // Empty means registration succeeds; a value is the text handed to the failure callback.
    std::optional<QString> registrationError;
};

TEST(PushTokenHexTest, TwoLowerCaseDigitsPerByte)
{
    // The zero byte is given an explicit length, since a plain C string would end there and yield
    // an empty token. 0f must keep its leading zero, and ff must stay two digits rather than be
    // widened as a negative char.
    const std::pair<QByteArray, const char *> cases[] = {
        {QByteArray(), ""},
        {QByteArray("\x00", 1), "00"},
        {QByteArray("\x0f\xa0\xff\x10", 4), "0fa0ff10"},
        {QByteArray::fromHex("DEADBEEF0001"), "deadbeef0001"},
    };
    for (const auto &[token, hex] : cases)
        EXPECT_EQ(pushTokenHex(token), hex);
}

// The granted flag alone decides whether registration starts; an error text only adds a log line.
// "Granted with an error" therefore still registers once and sends one token, and a plain denial
// logs nothing.
TEST_F(AppDelegateTest, PermissionAnswersDecideRegistration)
{
    signIn();
    delegate.setSession(session.get());
    service.route(QStringLiteral("PATCH"), devicePath, Reply::data(R"({"ok":true})"));

    // registrations counts calls to the token source and tokensSent counts requests to the
    // service. They part ways when registration is refused: 1 call, 0 requests.
    struct Case {
        const char *name;
        bool granted;
        std::optional<QString> error;
        std::optional<QString> registrationFails;
        int registrations;
        int tokensSent;
        QStringList log;
    };
    const Case cases[] = {
        {"granted", true, std::nullopt, std::nullopt, 1, 1, {}},
        {"granted with an error", true, QStringLiteral("bus hiccup"), std::nullopt, 1, 1,
            {"authorization failed: bus hiccup"}},
        {"denied", false, std::nullopt, std::nullopt, 0, 0, {}},
        {"denied with an error", false, QStringLiteral("no session bus"), std::nullopt, 0, 0,
            {"authorization failed: no session bus"}},
        {"registration refused", true, std::nullopt, QStringLiteral("no push service"), 1, 0,
            {"push registration failed: no push service"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        registrations = 0;
        registrationError = c.registrationFails;
        // Counts must start from zero for each case, and the route is set again after the clearing
        // so that the PATCH finds its answer.
        service.clear();
        service.route(QStringLiteral("PATCH"), devicePath, Reply::data(R"({"ok":true})"));
        test::LogCapture log(pushCategory);
        delegate.notificationAuthorizationDidResolve(c.granted, c.error);
        // Where no token is expected the condition holds from the start (0 >= 0), so the
        // processEvents call that follows gives a stray request a chance to show up.
        test::waitUntil([&] { return tokenRequests().size() >= c.tokensSent; });
        QCoreApplication::processEvents();
        EXPECT_EQ(registrations, c.registrations);
        // Must stop the test on a mismatch, because constFirst below may not be called on an empty
        // list.
        ASSERT_EQ(tokenRequests().size(), c.tokensSent);
        if (c.tokensSent) {
            const FakeService::Request request = tokenRequests().constFirst();
            EXPECT_EQ(request.method, "PATCH");
            // Compares the whole object, so an additional or missing field fails as well as a
            // wrong value.
            EXPECT_EQ(request.json().toObject(),
                (QJsonObject{
                    {"pushToken", "0a1bff"}, {"pushEnv", "production"}, {"appVersion", "2.3"}}));
            EXPECT_EQ(request.header("authorization"), QByteArray("Bearer device-token"));
        }
        EXPECT_EQ(log.lines(), c.log);
    }
}

TEST_F(AppDelegateTest, ATokenWithoutASessionIsDroppedAndARefusalIsQuiet)
{
    test::LogCapture log(pushCategory);
    // No session has been set at this point. The token must be forgotten rather than kept for the
    // sign-in that follows.
    delegate.didRegisterForRemoteNotifications(QByteArray::fromHex("01"));
    signIn();
    delegate.setSession(session.get());
    test::await(session->refreshMe()); // a round trip: anything queued would have gone by now
    EXPECT_TRUE(tokenRequests().isEmpty());

    // The service refuses the token: nothing is logged, retried or shown.
    service.clear();
    service.route(QStringLiteral("PATCH"), devicePath, Reply::error(500, "oops", "Server trouble"));
    // Called directly, bypassing the token source, so the registration counter plays no part here.
    delegate.sendPushToken(QByteArray::fromHex("02"));
    test::waitUntil([&] { return !tokenRequests().isEmpty(); });
    // A condition that never holds turns the wait into a fixed pause, leaving time for a retry
    // that would raise the count above 1.
    test::waitUntil([] { return false; }, 100);
    EXPECT_EQ(tokenRequests().size(), 1);
    EXPECT_TRUE(log.lines().isEmpty());
}

// The kind picks the section, but a payload without a ticket id is ignored whole: no section
// change, no workspace switch, no reload. The id may be a number or a string, as the "5" case
// shows by still reaching approvals.
TEST_F(AppDelegateTest, AClickedNotificationOpensItsRouteAndReloadsTheUser)
{
    signIn();
    struct Case {
        const char *name;
        QVariantMap payload;
        bool wired; // router and session set
        Section section;
        // Expected once any pending workspace has been entered, not straight after the click. It
        // stays empty for an approval, which opens the section without selecting a ticket.
        std::optional<qint64> ticketId;
        std::optional<qint64> pendingWorkspace;
        bool reloads;
    };
    const Case cases[] = {
        {"a ticket of another workspace",
            {{"kind", "customerReplied"}, {"ticketId", 42}, {"workspaceId", 8}}, true,
            Section::inbox, 42, 8, true},
        {"a draft to approve", {{"kind", "approvalNeeded"}, {"ticketId", "5"}}, true,
            Section::approvals, std::nullopt, std::nullopt, true},
        {"no ticket id", {{"kind", "newTicket"}, {"workspaceId", 8}}, true, Section::reports,
            std::nullopt, std::nullopt, false},
        {"before the launch task ran", {{"kind", "newTicket"}, {"ticketId", 42}}, false,
            Section::reports, std::nullopt, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts in workspace 7 on reports, a section neither routed case leads to, so an ignored
        // click is told apart from a handled one. A payload naming workspace 8 then has to leave a
        // pending switch.
        AppRouter fresh;
        fresh.enterWorkspace(7);
        fresh.setSection(Section::reports);
        delegate.setRouter(c.wired ? &fresh : nullptr);
        delegate.setSession(c.wired ? session.get() : nullptr);
        service.clear();
        service.route(
            QStringLiteral("GET"), QStringLiteral("/api/v1/me"), Reply::data(test::fakeMember));
        delegate.didReceiveNotificationResponse(c.payload);
        EXPECT_EQ(fresh.section(), c.section);
        EXPECT_EQ(fresh.pendingWorkspace(), c.pendingWorkspace);
        // Another workspace's ticket opens once the switch has entered that workspace.
        if (c.pendingWorkspace) {
            EXPECT_EQ(fresh.ticketId(), std::nullopt);
            fresh.enterWorkspace(c.pendingWorkspace);
        }
        EXPECT_EQ(fresh.ticketId(), c.ticketId);
        // With a reload expected the wait ends at the first request; otherwise it runs out its
        // shorter limit, so a wrong request has time to appear before the list is compared.
        test::waitUntil([&] { return !service.requests().isEmpty(); }, c.reloads ? 5000 : 200);
        EXPECT_EQ(sent(), c.reloads ? QStringList{"GET /api/v1/me"} : QStringList());
    }
}

class NotificationBusTest : public test::SignedInFixture {
protected:
    // Skipping here keeps the test body from running at all, so the tests below may take a
    // connected session bus for granted.
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus: notifications need D-Bus (scripts/test starts one)";
    }
};

// A missing server is an ordinary "no", not a failure: the call succeeds and carries no error,
// with granted false.
TEST_F(NotificationBusTest, PermissionFollowsWhetherAServerAnswers)
{
    test::FakeNotificationServer server;
    ASSERT_TRUE(server.start());

    struct Case {
        const char *name;
        QString service;
        bool granted;
    };
    const Case cases[] = {
        {"a server owns the name", server.name(), true},
        {"nobody owns the name", QStringLiteral("app.tolvane.test.Nobody"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DesktopNotifications notifications(QDBusConnection::sessionBus(), c.service);
        const auto answer = test::await(notifications.authorization());
        ASSERT_TRUE(answer.ok());
        EXPECT_EQ(answer.value->granted, c.granted);
        EXPECT_EQ(answer.value->error, std::nullopt);

        // The delegate's request asks the same question and registers only when granted.
        int registrations = 0;
        {
            // The static request below takes no delegate, so it has to reach this one through
            // shared(). The enclosing block ends the delegate's life before shared() is expected
            // to be null.
            AppDelegate delegate(notifications);
            // Counts the call without ever answering it, so no token comes back and no session is
            // needed.
            delegate.setPushTokenSource([&](AppDelegate &) { ++registrations; });
            AppDelegate::requestNotificationPermission();
            test::waitUntil([&] { return registrations > 0; }, c.granted ? 5000 : 300);
        }
        EXPECT_EQ(registrations, c.granted ? 1 : 0);
        // Without a delegate nothing is asked.
        EXPECT_EQ(AppDelegate::shared(), nullptr);
        // Passes by simply returning: there is no delegate left to ask.
        AppDelegate::requestNotificationPermission();
    }
}

// A server the desktop has installed and not started yet: the bus starts it for the first
// notification, so notifications count as on. A bus of its own, whose services folder has one.
TEST(NotificationActivationTest, AServerTheBusCanStartCountsAsOn)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed (scripts/setup installs it)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString services = dir.filePath(QStringLiteral("services"));
    ASSERT_TRUE(QDir().mkpath(services));
    const QString standard = QString::fromLatin1(DesktopNotifications::standardService);
    QFile service(services + QStringLiteral("/") + standard + QStringLiteral(".service"));
    ASSERT_TRUE(service.open(QIODevice::WriteOnly));
    // The command exits at once without ever owning the name, so a granted answer can only come
    // from the name being startable, not from a running server.
    service.write(("[D-BUS Service]\nName=" + standard + "\nExec=/bin/false\n").toUtf8());
    // Flushes the file to disk before the daemon starts and reads the folder.
    service.close();
    QFile config(dir.filePath(QStringLiteral("bus.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // The services folder is the only one listed, which keeps the desktop's own services out of
    // the answer. Both paths go through a single arg call, so a percent sign in the first can't be
    // taken for a placeholder of the second.
    config.write(QStringLiteral(
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:tmpdir=%1</listen><auth>EXTERNAL</auth>"
        "<servicedir>%2</servicedir><policy context=\"default\">"
        "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
        "<allow own=\"*\"/></policy></busconfig>\n")
                     .arg(dir.path(), services)
                     .toUtf8());
    config.close();

    QProcess bus;
    // Without forking, the daemon stays the child of this QProcess and can be killed through it.
    // Its address is printed to standard output, from where it is read below.
    bus.start(QStringLiteral("dbus-daemon"),
        {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
            QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus.waitForStarted());
    // The address isn't known until the daemon prints it, and a complete line is awaited so that
    // it is not read half written.
    ASSERT_TRUE(test::waitUntil([&] { return bus.canReadLine(); }));
    const QString address = QString::fromUtf8(bus.readLine().trimmed());
    const QString connectionName = QStringLiteral("activatable-notifications");
    {
        const QDBusConnection connection = QDBusConnection::connectToBus(address, connectionName);
        ASSERT_TRUE(connection.isConnected());
        struct Case {
            QString service;
            bool granted;
        };
        // The second name has no service file on this bus and no owner, so it shows that the first
        // answer depends on the file.
        for (const Case &c :
            {Case{standard, true}, Case{QStringLiteral("app.tolvane.test.Nobody"), false}}) {
            SCOPED_TRACE(c.service.toStdString());
            DesktopNotifications notifications(connection, c.service);
            const auto answer = test::await(notifications.authorization());
            ASSERT_TRUE(answer.ok());
            EXPECT_EQ(answer.value->granted, c.granted);
            EXPECT_EQ(answer.value->error, std::nullopt);
        }
    }
    // Comes after the block because Qt closes a named connection once no QDBusConnection object
    // refers to it any more.
    QDBusConnection::disconnectFromBus(connectionName);
    bus.kill();
    // Lets the killed daemon be reaped before the QProcess is destroyed, which would otherwise
    // complain about a running process.
    bus.waitForFinished();
}

// The program's mark: its installed file where the icon theme holds it (servers that look no
// names up still show it), else its name in the theme.
TEST_F(NotificationBusTest, NotificationsCarryTheProgramsMark)
{
    test::FakeNotificationServer server;
    ASSERT_TRUE(server.start());
    test::TempHome dataHome;
    QTemporaryDir systemData;
    // An optional keeps "not set" apart from "set but empty", so the variable can later be put
    // back exactly or removed.
    const std::optional<QByteArray> savedDirs = qEnvironmentVariableIsSet("XDG_DATA_DIRS")
        ? std::optional(qgetenv("XDG_DATA_DIRS"))
        : std::nullopt;
    // Points the system-wide lookup at an empty folder; otherwise an icon installed on the machine
    // could be found and the first post would not fall back to the name.
    qputenv("XDG_DATA_DIRS", systemData.path().toUtf8());
    DesktopNotifications notifications(QDBusConnection::sessionBus(), server.name());

    // Posted while no icon file exists, so it must carry the bare theme name.
    ASSERT_TRUE(test::await(notifications.post(QStringLiteral("A"), QString(), {})).ok());
    const QString icon = dataHome.dataHome() + "/icons/hicolor/48x48/apps/app.tolvane.desktop.png";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(icon).absolutePath()));
    QFile file(icon);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file stays empty: its presence at this path is enough, as the image is not read here.
    file.close();
    // Goes through the same object as the first post, so the icon has to be looked up again for
    // each post rather than remembered.
    ASSERT_TRUE(test::await(notifications.post(QStringLiteral("B"), QString(), {})).ok());
    if (savedDirs)
        qputenv("XDG_DATA_DIRS", *savedDirs);
    else
        qunsetenv("XDG_DATA_DIRS");

    ASSERT_EQ(server.posted.size(), 2);
    EXPECT_EQ(server.posted[0].icon, "app.tolvane.desktop");
    EXPECT_EQ(server.posted[1].icon, QUrl::fromLocalFile(icon).toString());
    EXPECT_EQ(server.posted[1].hints.value("desktop-entry"), "app.tolvane.desktop");
}

// Takes the whole way over the bus: post, server id, click signal, delegate, router. Invoking a
// click passes just an id and an action key, so the ticket must be found again from the payload
// given at posting.
TEST_F(NotificationBusTest, AClickOnAPostedNotificationRoutesItsPayload)
{
    test::FakeNotificationServer server;
    ASSERT_TRUE(server.start());
    signIn();
    DesktopNotifications notifications(QDBusConnection::sessionBus(), server.name());
    AppDelegate delegate(notifications);
    AppRouter router;
    delegate.setRouter(&router);
    delegate.setSession(session.get());
    delegate.applicationDidFinishLaunching();
    service.route(
        QStringLiteral("GET"), QStringLiteral("/api/v1/me"), Reply::data(test::fakeMember));

    const auto posted = test::await(notifications.post(QStringLiteral("New reply"),
        QStringLiteral("Ava wrote back"), {{"kind", "customerReplied"}, {"ticketId", 42}}));
    ASSERT_TRUE(posted.ok());
    // 41 is the id the fake server hands out, and the clicks below refer to the notification by
    // it.
    ASSERT_EQ(*posted.value, std::optional<uint>(41));
    ASSERT_EQ(server.posted.size(), 1);
    EXPECT_EQ(server.posted[0].summary, "New reply");
    EXPECT_EQ(server.posted[0].body, "Ava wrote back");
    // value(0) gives an empty string for an empty list, so a missing action fails the comparison
    // instead of crashing.
    EXPECT_EQ(server.posted[0].actions.value(0), "default");
    EXPECT_EQ(server.posted[0].hints.value("desktop-entry"), "app.tolvane.desktop");

    // Clicks on notifications that are not ours, or on other actions, do nothing.
    server.invoke(99, QStringLiteral("default"));
    server.invoke(41, QStringLiteral("dismiss-all"));
    // Signals arrive asynchronously, so the router is given time to change wrongly before it is
    // checked.
    test::waitUntil([] { return false; }, 200);
    EXPECT_EQ(router.ticketId(), std::nullopt);

    server.invoke(41, QStringLiteral("default"));
    ASSERT_TRUE(test::waitUntil([&] { return router.ticketId().has_value(); }));
    EXPECT_EQ(router.ticketId(), 42);
    EXPECT_EQ(router.section(), Section::inbox);
    test::waitUntil([&] { return !service.requests().isEmpty(); });
    // A single entry also shows that the two ignored clicks caused no reload.
    EXPECT_EQ(sent(), QStringList{"GET /api/v1/me"});

    // A notification is opened once.
    router.setTicketId(std::nullopt);
    // The ticket was cleared just before, so a second opening of the same notification would be
    // visible as 42 returning.
    server.invoke(41, QStringLiteral("default"));
    test::waitUntil([] { return false; }, 200);
    EXPECT_EQ(router.ticketId(), std::nullopt);
}

} // namespace app_delegate_test
} // namespace tolvane
