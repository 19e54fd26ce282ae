// The real program against the development service, each in a process of its own, in a
// throwaway profile with a private session bus and keyring: started without a credential it asks
// the service nothing in anyone's name; signed in by the development sign-in tool it refreshes and
// writes the widget snapshot; a second start hands its link over and ends.

#include "core/services/widget_snapshot.h"
#include "core/storage/defaults.h"
#include "core/storage/disk_cache.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "widget/inbox_widget.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tolvane {
namespace end_to_end_test {

// Bounded waits: the sanitized program takes a few seconds to start on a slow machine.
constexpr int startMs = 10'000;
constexpr int settleMs = 60'000;

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *tool : {"dbus-daemon", "gnome-keyring-daemon"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        ASSERT_TRUE(dir.isValid());
        for (const char *folder : {"config", "data", "cache"})
            ASSERT_TRUE(QDir().mkpath(dir.filePath(QString::fromLatin1(folder))));

        // A session bus of its own, so no credential of a real keyring is read or replaced.
        bus.start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus.waitForStarted(startMs));
        ASSERT_TRUE(test::waitUntil([&] { return bus.canReadLine(); }, startMs));
        busAddress = QString::fromUtf8(bus.readLine().trimmed());
        ASSERT_FALSE(busAddress.isEmpty());

        keyring.setProcessEnvironment(environment(QStringLiteral("runtime-keyring")));
        keyring.start(QStringLiteral("gnome-keyring-daemon"),
            {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                QStringLiteral("--components=secrets")});
        ASSERT_TRUE(keyring.waitForStarted(startMs));
        // An empty password makes and unlocks the profile's login keyring.
        keyring.write("\n");
        keyring.closeWriteChannel();
        QDBusConnection connection
            = QDBusConnection::connectToBus(busAddress, QStringLiteral("end-to-end"));
        ASSERT_TRUE(connection.isConnected());
        ASSERT_TRUE(test::waitUntil(
            [&] {
                return connection.interface()
                    ->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"))
                    .value();
            },
            startMs));
        QDBusConnection::disconnectFromBus(QStringLiteral("end-to-end"));

        service.start(QStringLiteral(TOLVANE_DEV_SERVICE_PROGRAM),
            {QStringLiteral("--log"), dir.filePath(QStringLiteral("requests.log"))});
        ASSERT_TRUE(service.waitForStarted(startMs));
        ASSERT_TRUE(test::waitUntil([&] { return service.canReadLine(); }, startMs));
        port = service.readLine().trimmed().toUInt();
        ASSERT_GT(port, 0u);
    }

    void TearDown() override
    {
        // Only the processes started here, each by its own handle.
        for (QProcess *process : {&second, &first, &service, &keyring, &bus}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(startMs);
            }
        }
    }

    // The profile's folders, a runtime folder of `runtime`'s name, the private bus, the service.
    QProcessEnvironment environment(const QString &runtime) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
        const QString runtimeDir = dir.filePath(runtime);
        QDir().mkpath(runtimeDir);
        QFile::setPermissions(runtimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(
            QStringLiteral("TOLVANE_API_BASE"), QStringLiteral("http://127.0.0.1:%1").arg(port));
        env.insert(
            QStringLiteral("TOLVANE_SIGNIN_WEB"), QStringLiteral("http://127.0.0.1:%1").arg(port));
        env.remove(QStringLiteral("TOLVANE_DEV_TOKEN"));
        return env;
    }

    QString requestLog() const
    {
        QFile file(dir.filePath(QStringLiteral("requests.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Where the program keeps its widget snapshot in this profile.
    std::optional<WidgetSnapshot> snapshot() const
    {
        const test::ScopedEnv data("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        return DiskCache::shared(TolvaneDefaults::appGroup())
            .read<WidgetSnapshot>(QString::fromLatin1(WidgetSnapshot::key));
    }

    void startProgram(QProcess &process, const QString &runtime, const QStringList &arguments)
    {
        process.setProcessEnvironment(environment(runtime));
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(TOLVANE_PROGRAM), arguments);
        ASSERT_TRUE(process.waitForStarted(startMs));
    }

    QTemporaryDir dir;
    QString busAddress;
    uint port = 0;
    QProcess bus;
    QProcess keyring;
    QProcess service;
    QProcess first;
    QProcess second;
};

TEST_F(EndToEndTest, SignedInItRefreshesWritesTheSnapshotAndTakesLinksFromLaterStarts)
{
    // Without a credential: the sign-in screen, and not one request in anyone's name.
    startProgram(first, QStringLiteral("runtime-a"), {});
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return QFile::exists(
                dir.filePath(QStringLiteral("runtime-a/app.tolvane.desktop.socket")));
        },
        settleMs));
    // The sign-in screen asks whether the sign-in page is usable, carrying no credential.
    EXPECT_TRUE(test::waitUntil(
        [&] {
            return requestLog().contains(QLatin1String("GET /apps workspace=- bearer=no -> 200"));
        },
        settleMs))
        << requestLog().toStdString();
    test::waitUntil([] { return false; }, 2000);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_FALSE(requestLog().contains(QLatin1String("bearer=yes"))) << requestLog().toStdString();
    EXPECT_FALSE(snapshot().has_value());
    first.kill();
    ASSERT_TRUE(first.waitForFinished(startMs));

    // Signed in by the development tool, through the same keyring the program reads.
    QProcess signin;
    signin.setProcessEnvironment(environment(QStringLiteral("runtime-b")));
    signin.setProcessChannelMode(QProcess::ForwardedChannels);
    signin.start(QStringLiteral(TOLVANE_DEV_SIGNIN_PROGRAM), QStringList());
    ASSERT_TRUE(signin.waitForFinished(settleMs));
    ASSERT_EQ(signin.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(signin.exitCode(), 0);
    // Named as the program names its own item, for the service it talks to.
    if (!QStandardPaths::findExecutable(QStringLiteral("secret-tool")).isEmpty()) {
        QProcess search;
        search.setProcessEnvironment(environment(QStringLiteral("runtime-b")));
        search.start(QStringLiteral("secret-tool"),
            {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("server"),
                QStringLiteral("app.tolvane.desktop"), QStringLiteral("user"),
                QStringLiteral("device-session")});
        ASSERT_TRUE(search.waitForFinished(settleMs));
        EXPECT_TRUE(QString::fromUtf8(search.readAllStandardOutput())
                        .contains(QStringLiteral("label = Tolvane sign-in for 127.0.0.1\n")))
            << search.readAllStandardError().toStdString();
    }

    startProgram(first, QStringLiteral("runtime-b"), {});
    ASSERT_TRUE(test::waitUntil([&] { return snapshot().has_value(); }, settleMs))
        << requestLog().toStdString();
    const WidgetSnapshot written = *snapshot();
    EXPECT_EQ(written.workspaceName, "Harbor Tea Co.");
    EXPECT_EQ(written.openTickets, 18);
    EXPECT_EQ(written.pendingApprovals, 5);
    ASSERT_EQ(written.recent.size(), 5);
    const QString log = requestLog();
    for (const char *line : {"GET /api/v1/me workspace=- bearer=yes -> 200",
             "GET /api/v1/app/tickets workspace=1 bearer=yes -> 200",
             "GET /api/v1/changes workspace=1 bearer=yes -> 200",
             "GET /api/v1/app/approvals/pending workspace=1 bearer=yes -> 200"})
        EXPECT_TRUE(log.contains(QLatin1String(line))) << line << "\n" << log.toStdString();

    // A second start hands its link over and ends; the first keeps running.
    startProgram(second, QStringLiteral("runtime-b"),
        {QStringLiteral("tolvane://ticket/%1").arg(written.recent.first().id)});
    ASSERT_TRUE(second.waitForFinished(settleMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // The running program took the link: it opened that conversation.
    const QString threadLine
        = QStringLiteral("GET /api/v1/app/tickets/%1 workspace=1 bearer=yes -> 200")
              .arg(written.recent.first().id);
    EXPECT_TRUE(test::waitUntil([&] { return requestLog().contains(threadLine); }, settleMs))
        << requestLog().toStdString();

    // The desktop widget's links reach the running program through a second start that ends.
    {
        const qint64 other = written.recent.last().id;
        const QProcessEnvironment env = environment(QStringLiteral("runtime-b"));
        std::vector<std::unique_ptr<test::ScopedEnv>> scoped;
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                 "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS", "TOLVANE_API_BASE"})
            scoped.push_back(std::make_unique<test::ScopedEnv>(
                name, env.value(QString::fromLatin1(name)).toUtf8()));
        scoped.push_back(std::make_unique<test::ScopedEnv>("QT_QPA_PLATFORM", "offscreen"));
        InboxWidget::openLink(InboxWidget::ticketLink(other), QStringLiteral(TOLVANE_PROGRAM));
        const QString otherLine
            = QStringLiteral("GET /api/v1/app/tickets/%1 workspace=1 bearer=yes -> 200").arg(other);
        EXPECT_TRUE(test::waitUntil([&] { return requestLog().contains(otherLine); }, settleMs))
            << requestLog().toStdString();
    }

    // Without a link it only asks the first to come forward.
    startProgram(second, QStringLiteral("runtime-b"), {});
    ASSERT_TRUE(second.waitForFinished(settleMs));
    EXPECT_EQ(second.exitCode(), 0);
    test::waitUntil([] { return false; }, 500);
    EXPECT_EQ(first.state(), QProcess::Running);
}

} // namespace end_to_end_test
} // namespace tolvane
