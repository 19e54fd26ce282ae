#include "core/session/token_store.h"
#include "tests/support/await.h"
#include "tests/support/wait.h"

#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStandardPaths>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>

#include <gtest/gtest.h>

namespace tolvane {
namespace token_store_test {

// Why the real store cannot be reached here, or nothing when it can.
std::optional<QString> secretServiceMissing()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return QStringLiteral("no session bus (run the tests through scripts/test, which starts "
                              "dbus-run-session with gnome-keyring)");
    const QString name = QStringLiteral("org.freedesktop.secrets");
    QDBusConnectionInterface *busInterface = bus.interface();
    if (!busInterface->isServiceRegistered(name).value()
        && !busInterface->activatableServiceNames().value().contains(name))
        return QStringLiteral("no Secret Service on the session bus");
    return std::nullopt;
}

class KeychainStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const auto missing = secretServiceMissing())
            GTEST_SKIP() << missing->toStdString();
    }
    void TearDown() override
    {
        if (!IsSkipped())
            test::await(store.clear());
    }

    // An item of its own per run, so parallel runs and a real sign-in never meet.
    KeychainTokenStore store{QStringLiteral("app.tolvane.desktop.tests"),
        QStringLiteral("device-session-%1").arg(QRandomGenerator::global()->generate()),
        std::nullopt, QStringLiteral("Tolvane sign-in for tolvane.test")};

    // The labels of the items found by the attributes the store's items carry.
    QStringList labels() const
    {
        QProcess tool;
        tool.start(QStringLiteral("secret-tool"),
            {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("server"),
                store.service(), QStringLiteral("user"), store.account()});
        if (!tool.waitForFinished(10000))
            return {QStringLiteral("secret-tool did not finish")};
        // A search that failed (a busy keyring answering late) says so instead of finding none.
        if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
            return {QStringLiteral("secret-tool failed: ")
                + QString::fromUtf8(tool.readAllStandardError()).trimmed()};
        QStringList found;
        const QString said = QString::fromUtf8(tool.readAllStandardOutput());
        for (const QString &line : said.split(u'\n')) {
            if (line.startsWith(QLatin1String("label = ")))
                found.append(line.mid(8));
        }
        return found;
    }
};

TEST_F(KeychainStore, WritesReadsOverwritesAndClears)
{
    const auto empty = test::await(store.read());
    ASSERT_TRUE(empty.ok()) << empty.unexpected.toStdString();
    EXPECT_EQ(*empty.value, std::nullopt);

    const auto first = test::await(store.write(QStringLiteral("first-credential")));
    ASSERT_TRUE(first.ok()) << first.unexpected.toStdString();
    EXPECT_EQ(*test::await(store.read()).value, QStringLiteral("first-credential"));
    // One item, named for a person reading the keyring, found by the attributes it always had.
    if (!QStandardPaths::findExecutable(QStringLiteral("secret-tool")).isEmpty()) {
        // Another process asks the keyring: it may answer before the item shows in its search.
        QStringList found;
        EXPECT_TRUE(test::waitUntil([&] {
            found = labels();
            return !found.isEmpty() && !found.first().startsWith(QLatin1String("secret-tool"));
        })) << found.join(u'|').toStdString();
        EXPECT_EQ(found, QStringList{"Tolvane sign-in for tolvane.test"});
    }

    // Non-ASCII survives the way there and back.
    const QString second = QStringLiteral("zweites-Kennwort-äöü-✓");
    ASSERT_TRUE(test::await(store.write(second)).ok());
    EXPECT_EQ(*test::await(store.read()).value, second);

    // Another store value on the same item sees the same credential, as one labelled before
    // (under the bare service name) still does.
    KeychainTokenStore again(store.service(), store.account(), std::nullopt);
    EXPECT_EQ(*test::await(again.read()).value, second);
    ASSERT_TRUE(test::await(again.write(second)).ok());
    EXPECT_EQ(*test::await(store.read()).value, second);

    ASSERT_TRUE(test::await(store.clear()).ok());
    EXPECT_EQ(*test::await(store.read()).value, std::nullopt);
    // Clearing what is not there is no failure.
    EXPECT_TRUE(test::await(store.clear()).ok());
}

// An item written before the program named it (or by a writer that names it only by its
// service) is renamed the first time the program reads it, and read as before.
TEST_F(KeychainStore, AnItemNamedOtherwiseIsRenamedWhenRead)
{
    if (QStandardPaths::findExecutable(QStringLiteral("secret-tool")).isEmpty())
        GTEST_SKIP() << "secret-tool is not installed (scripts/setup installs it)";
    KeychainTokenStore bare(store.service(), store.account(), std::nullopt);
    ASSERT_TRUE(test::await(bare.write(QStringLiteral("earlier"))).ok());
    QStringList found;
    ASSERT_TRUE(test::waitUntil([&] {
        found = labels();
        return found.size() == 1 && !found.first().startsWith(QLatin1String("secret-tool"));
    })) << found.join(u'|').toStdString();
    ASSERT_NE(found.first(), store.label());

    EXPECT_EQ(*test::await(store.read()).value, QStringLiteral("earlier"));
    EXPECT_TRUE(test::waitUntil([&] {
        found = labels();
        return found == QStringList{store.label()};
    })) << found.join(u'|').toStdString();
    EXPECT_EQ(*test::await(bare.read()).value, QStringLiteral("earlier"));
}

TEST(InMemoryTokenStore, HoldsClearsAndReplaces)
{
    InMemoryTokenStore store(QStringLiteral("given"));
    EXPECT_EQ(*test::await(store.read()).value, QStringLiteral("given"));
    test::await(store.write(QStringLiteral("next")));
    EXPECT_EQ(store.value(), QStringLiteral("next"));
    test::await(store.clear());
    EXPECT_EQ(*test::await(store.read()).value, std::nullopt);
    EXPECT_TRUE(test::await(store.clear()).ok());
}

} // namespace token_store_test
} // namespace tolvane
