// A start that only hands its link to the running program ends the launcher's start-up feedback
// itself and hands its Wayland token on.

#include "app/shell/launch_feedback.h"

#include "app/shell/single_instance.h"
#include "tests/support/await.h"
#include "tests/support/wait.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvane {
namespace launch_feedback_test {

using StartupNotice::Chunk;

// What an X root window receives, put back together: each message from its BEGIN chunk up to its
// NUL byte.
QList<QByteArray> messagesOf(const QList<Chunk> &chunks)
{
    QList<QByteArray> messages;
    QByteArray current;
    bool open = false;
    for (const Chunk &chunk : chunks) {
        EXPECT_EQ(chunk.bytes.size(), 20);
        if (chunk.first) {
            current.clear();
            open = true;
        }
        if (!open)
            continue;
        const qsizetype end = chunk.bytes.indexOf('\0');
        current += chunk.bytes.left(end < 0 ? chunk.bytes.size() : end);
        if (end >= 0) {
            messages.append(current);
            open = false;
        }
    }
    return messages;
}

TEST(StartupNotice, TheRemoveMessageIsQuotedAndCutIntoClientMessages)
{
    struct Case {
        const char *name;
        QByteArray id;
        QByteArray message;
        qsizetype chunks;
    };
    const Case cases[] = {
        {"a plain id", "tolvane-1234-host-xdg_TIME42", "remove: ID=tolvane-1234-host-xdg_TIME42",
            2},
        {"19 bytes and the NUL: one message", "12345678", "remove: ID=12345678", 1},
        {"20 bytes: the NUL in a second", "123456789", "remove: ID=123456789", 2},
        {"a space", "a b", "remove: ID=\"a b\"", 1},
        {"a quote and a backslash", "a\"b\\c", "remove: ID=\"a\\\"b\\\\c\"", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StartupNotice::removeMessage(c.id), c.message);
        const QList<Chunk> chunks = StartupNotice::chunks(c.message);
        EXPECT_EQ(chunks.size(), c.chunks);
        ASSERT_FALSE(chunks.isEmpty());
        EXPECT_TRUE(chunks.first().first);
        for (qsizetype i = 1; i < chunks.size(); ++i)
            EXPECT_FALSE(chunks.at(i).first);
        EXPECT_EQ(messagesOf(chunks), QList<QByteArray>{c.message});
    }
}

// The launcher's environment for one start, put back after.
class LaunchEnvironment : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv(LaunchToken::startupIdVariable, "tolvane-4242-host-xdg_TIME1234567");
        qputenv(LaunchToken::activationVariable, "wl-token_77");
    }
    void TearDown() override
    {
        qunsetenv(LaunchToken::startupIdVariable);
        qunsetenv(LaunchToken::activationVariable);
    }

    QTemporaryDir dir;
    QString path = dir.path() + "/instance.socket";
    QList<Chunk> sentToRoot;
    StartupNotice::Sender root = [this](const QList<Chunk> &chunks) { sentToRoot += chunks; };
};

TEST_F(LaunchEnvironment, ALinkHandingStartEndsItsStartUpAndHandsItsTokenOn)
{
    SingleInstance running(path);
    ASSERT_EQ(running.claim(), SingleInstance::Role::primary);
    QStringList links;
    QList<QByteArray> tokens;
    QObject::connect(&running, &SingleInstance::launchTokenReceived,
        [&](const QByteArray &token) { tokens.append(token); });
    QObject::connect(
        &running, &SingleInstance::linkReceived, [&](const QString &link) { links.append(link); });

    const LaunchToken launch = LaunchToken::fromEnvironment();
    SingleInstance second(path);
    ASSERT_EQ(second.claim(), SingleInstance::Role::secondary);
    const auto taken
        = test::await(handOverStart(second, QStringLiteral("tolvane://ticket/119"), launch, root));
    ASSERT_TRUE(taken.ok());
    EXPECT_TRUE(*taken.value);

    // The launcher hears that the start is over, for the id it gave.
    EXPECT_EQ(
        messagesOf(sentToRoot), QList<QByteArray>{"remove: ID=tolvane-4242-host-xdg_TIME1234567"});
    // Nothing started later inherits the tokens.
    EXPECT_FALSE(qEnvironmentVariableIsSet(LaunchToken::startupIdVariable));
    EXPECT_FALSE(qEnvironmentVariableIsSet(LaunchToken::activationVariable));
    // The running program has the link, its token first.
    ASSERT_TRUE(test::waitUntil([&] { return !links.isEmpty(); }));
    EXPECT_EQ(links, QStringList{"tolvane://ticket/119"});
    EXPECT_EQ(tokens, QList<QByteArray>{"wl-token_77"});

    // Where the running program's window comes forward, the token is there for its activation.
    StartupNotice::handOn(tokens.value(0));
    EXPECT_EQ(qgetenv(LaunchToken::activationVariable), "wl-token_77");
    qunsetenv(LaunchToken::activationVariable);
    StartupNotice::handOn("two words");
    EXPECT_FALSE(qEnvironmentVariableIsSet(LaunchToken::activationVariable));
}

// The start is over also when nobody took the link; a start without an X11 id sends nothing.
TEST_F(LaunchEnvironment, AStartThatCouldNotHandOverStillEndsItsStartUp)
{
    SingleInstance second(QString{});
    const auto taken = test::await(handOverStart(
        second, QStringLiteral("tolvane://inbox"), LaunchToken::fromEnvironment(), root));
    ASSERT_TRUE(taken.ok());
    EXPECT_FALSE(*taken.value);
    EXPECT_EQ(
        messagesOf(sentToRoot), QList<QByteArray>{"remove: ID=tolvane-4242-host-xdg_TIME1234567"});
    EXPECT_FALSE(qEnvironmentVariableIsSet(LaunchToken::startupIdVariable));

    sentToRoot.clear();
    qunsetenv(LaunchToken::startupIdVariable);
    test::await(handOverStart(
        second, QStringLiteral("tolvane://inbox"), LaunchToken::fromEnvironment(), root));
    EXPECT_TRUE(sentToRoot.isEmpty());
}

TEST(LaunchToken, OnlyPrintableBoundedTokensArePassedOn)
{
    EXPECT_TRUE(LaunchToken::isPassable("abc-DEF_123:xyz"));
    EXPECT_TRUE(LaunchToken::isPassable(QByteArray(LaunchToken::maxBytes, 'a')));
    EXPECT_FALSE(LaunchToken::isPassable(QByteArray(LaunchToken::maxBytes + 1, 'a')));
    EXPECT_FALSE(LaunchToken::isPassable(""));
    EXPECT_FALSE(LaunchToken::isPassable("a b"));
    EXPECT_FALSE(LaunchToken::isPassable("a\tb"));
    EXPECT_FALSE(LaunchToken::isPassable("a\nb"));
    EXPECT_FALSE(LaunchToken::isPassable("caf\xc3\xa9"));
}

} // namespace launch_feedback_test
} // namespace tolvane
