/*
 * Runs SingleInstance against real Unix sockets, folders and environment variables, with both ends
 * of a connection living in the test process. The Handoff fixture owns a primary on a fresh path
 * and records what it passes on; a test claims the role first, then sends through a second
 * SingleInstance or as raw bytes. Since delivery is asynchronous, results are waited for before
 * they are counted. The remaining tests cover running without a socket and the choice of its
 * folder: the runtime folder, then one in the temporary folder, then one in the cache folder, then
 * an empty path.
 */
#include "app/shell/single_instance.h"

#include "tests/support/await.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tolvane {
namespace single_instance_test {

using Role = SingleInstance::Role;

// The connections `primary` holds: each one it took and has not let go of yet.
qsizetype heldConnections(const SingleInstance &primary)
{
    // Searches all descendants, so a connection counts for as long as its socket object exists
    // beneath the primary, even when it is already disconnected.
    return primary.findChildren<QLocalSocket *>().size();
}

// The primary of a fresh socket path, with everything it passes on.
class Handoff : public ::testing::Test {
protected:
    Handoff() : path(dir.path() + "/instance.socket"), primary(path)
    {
        // Only the signals are wired here. Claiming is left to each test, so that one of them can
        // plant a stale socket and lock before the primary looks at the path.
        QObject::connect(&primary, &SingleInstance::linkReceived,
            [this](const QString &link) { links.append(link); });
        QObject::connect(&primary, &SingleInstance::activationRequested, [this] { ++activations; });
    }

    // Sends raw bytes as another client would, then lets the primary read them.
    void sendRaw(const QByteArray &bytes)
    {
        // The primary must have claimed its role before this, or the connection fails. A failed
        // ASSERT leaves this helper only, and the calling test goes on.
        QLocalSocket socket;
        socket.connectToServer(path);
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(bytes);
        socket.waitForBytesWritten(2000);
        // Taken by the primary, which reads what came; or already refused and closed by it.
        ASSERT_TRUE(test::waitUntil([&] {
            // Without this first wait, the later wait for zero connections could succeed before
            // the primary had taken this one, and the caller would count links too early.
            return heldConnections(primary) > 0 || socket.state() == QLocalSocket::UnconnectedState;
        }));
        socket.disconnectFromServer();
        // Read to its end and let go of.
        ASSERT_TRUE(test::waitUntil([&] { return heldConnections(primary) == 0; }));
        test::runQueued();
    }

    // The order of these members matters: the folder exists before the path is built from it, and
    // the path before the primary that takes it. Destruction runs the other way, so the primary
    // goes before its folder is removed.
    QTemporaryDir dir;
    QString path;
    SingleInstance primary;
    QStringList links;
    int activations = 0;
};

TEST_F(Handoff, ASecondStartHandsItsLinkToTheFirst)
{
    ASSERT_EQ(primary.claim(), Role::primary);
    EXPECT_EQ(primary.claim(), Role::primary); // decided once

    SingleInstance second(path);
    ASSERT_EQ(second.claim(), Role::secondary);
    // The result has two layers: ok() says the wait produced a value, and the value itself says
    // whether the link was handed over.
    const auto sent = test::await(second.handOver(QStringLiteral("tolvane://ticket/42")));
    ASSERT_TRUE(sent.ok());
    EXPECT_TRUE(*sent.value);
    // The sender's success and the primary's signal are separate events, so the link may still be
    // on its way here.
    ASSERT_TRUE(test::waitUntil([&] { return !links.isEmpty(); }));
    EXPECT_EQ(links, QStringList{"tolvane://ticket/42"});

    // A start without a link only asks the first to come forward.
    SingleInstance third(path);
    ASSERT_EQ(third.claim(), Role::secondary);
    EXPECT_TRUE(*test::await(third.handOver(QString())).value);
    // Waiting for the connection to go as well means that anything else it carried has been read
    // before the counts of exactly one activation and one link are checked.
    ASSERT_TRUE(test::waitUntil([&] { return activations > 0 && heldConnections(primary) == 0; }));
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(links.size(), 1);

    // Only this user may connect.
    const QFileInfo socketFile(path);
    // Masks out the owner's bits and the execute bits; what is left must be empty, so neither the
    // group nor others can read or write the socket.
    EXPECT_EQ(socketFile.permissions()
            & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
        QFile::Permissions());
}

TEST_F(Handoff, OnlyBoundedLinksOfTheSchemeAreAccepted)
{
    ASSERT_EQ(primary.claim(), Role::primary);
    // The prefix is 21 bytes long, so prefix and padding together come to exactly maxLinkBytes.
    // The newline is added later and does not count towards the limit.
    const QByteArray longest
        = "tolvane://ticket/1?x=" + QByteArray(SingleInstance::maxLinkBytes - 21, 'a');
    ASSERT_EQ(longest.size(), SingleInstance::maxLinkBytes);

    struct Case {
        const char *name;
        QByteArray bytes;
        bool accepted;
    };
    // A newline ends a message, so a valid link without one is dropped when the connection closes.
    // The 100,000 bytes have no newline either: the primary has to give up on length, not wait for
    // an end.
    const Case cases[] = {
        {"a link of the scheme", "tolvane://approvals\n", true},
        {"the scheme in capitals", "TOLVANE://inbox\n", true},
        {"the longest link", longest + "\n", true},
        {"one byte too long", longest + "a\n", false},
        {"far too long, never ended", QByteArray(100'000, 'x'), false},
        {"another scheme", "https://example.com/\n", false},
        {"a local file", "file:///etc/passwd\n", false},
        {"not a link", "tolvane ticket 42\n", false},
        {"no terminator", "tolvane://inbox", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one primary, so links from the case before must be cleared or the count
        // would carry over.
        links.clear();
        sendRaw(c.bytes);
        EXPECT_EQ(links.size(), c.accepted ? 1 : 0);
        if (c.accepted) {
            EXPECT_EQ(links.constFirst().toUtf8(), c.bytes.chopped(1));
        }
    }
    // Covers all the cases above: a rejected message must not pass for a start without a link,
    // which would raise an activation.
    EXPECT_EQ(activations, 0);

    // The sending side refuses what the other side would drop.
    SingleInstance second(path);
    ASSERT_EQ(second.claim(), Role::secondary);
    EXPECT_FALSE(*test::await(second.handOver(QString::fromLatin1(longest + "a"))).value);
    EXPECT_FALSE(*test::await(second.handOver(QStringLiteral("tolvane://inbox\nx"))).value);
}

TEST_F(Handoff, WhatACrashedStartLeftBehindIsReplaced)
{
    // A socket file nobody listens on...
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // Strictly less, because one byte must remain for the terminating zero, which the zeroed
    // address already holds after the copy.
    ASSERT_LT(size_t(native.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    // Binding creates the socket file, and closing the descriptor does not remove it. That leaves
    // a path that exists but refuses connections, as after a crash.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path));
    // ...and a lock whose process is gone.
    QFile lock(path + ".lock");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // The first line is a process id above the largest that Linux gives out, so no running process
    // can match it.
    lock.write("2147483646\ntolvane\n\n\n\n");
    lock.close();

    ASSERT_EQ(primary.claim(), Role::primary);
    SingleInstance second(path);
    ASSERT_EQ(second.claim(), Role::secondary);
    // A full handover shows that the primary really listens on the replaced socket, beyond having
    // been given the role.
    EXPECT_TRUE(*test::await(second.handOver(QStringLiteral("tolvane://reports"))).value);
    ASSERT_TRUE(test::waitUntil([&] { return !links.isEmpty(); }));
    EXPECT_EQ(links, QStringList{"tolvane://reports"});
}

TEST(SingleInstanceTest, NoSocketMeansRunningAlone)
{
    // Braces are needed: with parentheses this line would declare a function instead of an object.
    SingleInstance none{QString()};
    EXPECT_EQ(none.claim(), Role::alone);
    EXPECT_FALSE(*test::await(none.handOver(QStringLiteral("tolvane://inbox"))).value);

    // A second start that finds nobody listening reports it, so it can run on its own.
    QTemporaryDir dir;
    // Hands over without claiming first, since a claim on this unused path would make it the
    // primary. The folder exists but the socket does not, and the answer is false rather than a
    // wait without end.
    SingleInstance lonely(dir.path() + "/nobody.socket");
    EXPECT_FALSE(*test::await(lonely.handOver(QStringLiteral("tolvane://inbox"))).value);
}

TEST(SingleInstanceTest, TheSocketLivesInAFolderOfTheUsersOwn)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(QFile::setPermissions(
        runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    // qgetenv gives an empty array both for an unset and for an empty variable, so this flag is
    // needed to put back the right one at the end.
    const bool wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");

    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    EXPECT_EQ(SingleInstance::defaultSocketPath(), runtime.path() + "/app.tolvane.desktop.socket");

    // A runtime folder others can enter is not used; the private temporary folder is.
    ASSERT_TRUE(QFile::setPermissions(runtime.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
            | QFile::ExeOther));
    // Taken while the variable still names the open folder, then compared with the result for no
    // variable at all: an unsuitable runtime folder counts the same as none.
    const QString fallback = SingleInstance::defaultSocketPath();
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstance::defaultSocketPath(), fallback);
    ASSERT_FALSE(fallback.isEmpty());
    EXPECT_TRUE(fallback.startsWith(QDir::tempPath() + "/app.tolvane.desktop-"));
    const QFileInfo folder(QFileInfo(fallback).path());
    EXPECT_EQ(folder.ownerId(), ::getuid());
    EXPECT_EQ(folder.permissions()
            & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther | QFile::ReadGroup
                | QFile::WriteGroup | QFile::ExeGroup),
        QFile::Permissions());

    if (wasSet)
        qputenv("XDG_RUNTIME_DIR", saved);
    else
        qunsetenv("XDG_RUNTIME_DIR");
}

// Mode bits of a path itself, a link not followed.
mode_t modeOf(const QString &path)
{
    // The struct keyword is required because a function named stat exists too.
    struct stat status { };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    // Keeps the permission, set-id and sticky bits and drops the file type: a folder's 040755
    // becomes 0755. A path that cannot be examined gives 0.
    return status.st_mode & 07777;
}

TEST(SingleInstanceTest, WhatOthersLeftInTheTemporaryFolderIsNeitherChangedNorUsed)
{
    const QString name = QStringLiteral("app.tolvane.desktop");
    // Adds up to 0755. The case that others can write to adds 0022 and so gets 0777.
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
        | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    struct Case {
        const char *name;
        // Prepares what is found at the temporary folder's place; `victim` is a folder of this
        // user's elsewhere, 0755.
        std::function<bool(const QString &place, const QString &victim)> prepare;
        bool usesTemporary;
    };
    const QList<Case> cases{
        {"nothing yet", [](const QString &, const QString &) { return true; }, true},
        {"a folder of ours, private",
            [](const QString &place, const QString &) {
                // The umask affects the mode mkdir gives, so the permissions are set explicitly
                // afterwards.
                return QDir().mkdir(place)
                    && QFile::setPermissions(
                        place, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            },
            true},
        {"a link to a folder of ours",
            [](const QString &place, const QString &victim) { return QFile::link(victim, place); },
            false},
        {"a link to nothing",
            [](const QString &place, const QString &victim) {
                // The target comes first, the link second. Code that followed this link when
                // making its folder would create "missing" inside the victim, which is checked for
                // below.
                return QFile::link(victim + "/missing", place);
            },
            false},
        {"a folder of ours others can enter",
            [open](const QString &place, const QString &) {
                return QDir().mkdir(place) && QFile::setPermissions(place, open);
            },
            false},
        {"a folder of ours others can write to",
            [open](const QString &place, const QString &) {
                return QDir().mkdir(place)
                    && QFile::setPermissions(place, open | QFile::WriteGroup | QFile::WriteOther);
            },
            false},
        {"a file",
            [](const QString &place, const QString &) {
                QFile file(place);
                return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
            },
            false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempHome home; // the user's cache folder
        QTemporaryDir shared;
        const test::ScopedEnv temporary("TMPDIR", shared.path().toUtf8());
        const test::ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
        // Must match the name the code under test builds: for user id 1000 it ends in
        // "app.tolvane.desktop-1000".
        const QString place = shared.path() + u'/' + name + u'-' + QString::number(::getuid());
        const QString victim = home.root() + "/victim";
        ASSERT_TRUE(QDir().mkdir(victim) && QFile::setPermissions(victim, open));
        ASSERT_TRUE(c.prepare(place, victim));
        // Recorded after the preparation and before the call below, which may create folders. For
        // a link this is the link's own mode, and for "nothing yet" it is 0.
        const mode_t placeBefore = modeOf(place);
        const QByteArray linkBefore = QFile::encodeName(QFile::symLinkTarget(place));

        const QString socket = SingleInstance::defaultSocketPath();
        ASSERT_FALSE(socket.isEmpty());
        const QString folder = QFileInfo(socket).path();
        if (c.usesTemporary) {
            EXPECT_EQ(folder, place);
        } else {
            EXPECT_EQ(folder, home.cacheHome() + u'/' + name + "-instance");
            // Found as it was: no mode changed, through a link or not, and nothing made behind it.
            EXPECT_EQ(modeOf(place), placeBefore);
            EXPECT_EQ(QFile::encodeName(QFile::symLinkTarget(place)), linkBefore);
            EXPECT_FALSE(QFileInfo::exists(victim + "/missing"));
        }
        // Changing permissions through a link would show up here, as it would alter the victim and
        // not the link.
        EXPECT_EQ(modeOf(victim), 0755u);
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_EQ(QFileInfo(folder).ownerId(), ::getuid());
        EXPECT_FALSE(QFileInfo(folder).isSymLink());

        // The socket works where it was put.
        SingleInstance primary(socket);
        EXPECT_EQ(primary.claim(), Role::primary);
    }
}

TEST(SingleInstanceTest, AFolderOfAnotherUserIsNeitherChangedNorUsed)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    test::TempHome home;
    QTemporaryDir shared;
    const test::ScopedEnv temporary("TMPDIR", shared.path().toUtf8());
    const test::ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    // The suffix is 0 because only root gets past the skip above.
    const QString place = shared.path() + "/app.tolvane.desktop-0";
    ASSERT_TRUE(QDir().mkdir(place));
    // An explicit mode makes the later comparison with 0755 independent of the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(place).constData(), 0755), 0);
    ASSERT_EQ(::chown(QFile::encodeName(place).constData(), 65534, 65534), 0);

    const QString socket = SingleInstance::defaultSocketPath();
    EXPECT_EQ(QFileInfo(socket).path(), home.cacheHome() + "/app.tolvane.desktop-instance");
    EXPECT_EQ(modeOf(place), 0755u);
    EXPECT_EQ(QFileInfo(place).ownerId(), 65534u);
}

// When the cache folder is no safer, the program runs without a socket.
TEST(SingleInstanceTest, NoPrivatePlaceMeansNoSocket)
{
    test::TempHome home;
    QTemporaryDir shared;
    const test::ScopedEnv temporary("TMPDIR", shared.path().toUtf8());
    const test::ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    const QString elsewhere = home.root() + "/elsewhere";
    ASSERT_TRUE(QDir().mkdir(elsewhere));
    ASSERT_TRUE(QFile::link(
        elsewhere, shared.path() + "/app.tolvane.desktop-" + QString::number(::getuid())));
    // The cache folder has to exist before a link can be placed in it. With both candidate places
    // now links, no folder is left to choose.
    ASSERT_TRUE(QDir().mkpath(home.cacheHome()));
    ASSERT_TRUE(QFile::link(elsewhere, home.cacheHome() + "/app.tolvane.desktop-instance"));
    // An empty path is what makes claim() answer Role::alone, as the test without a socket shows.
    EXPECT_TRUE(SingleInstance::defaultSocketPath().isEmpty());
}

} // namespace single_instance_test
} // namespace tolvane
