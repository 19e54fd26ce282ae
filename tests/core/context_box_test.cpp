/*
 * Checks that the box returns its base URL and version as constructed, and that token and
 * workspace go from empty to set and back. The second test writes the token on one thread while
 * another reads it, looking for mixed values.
 */
#include "core/session/context_box.h"

#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace tolvane {
namespace context_box_test {

TEST(ContextBox, StartsEmptyAndTakesChanges)
{
    ContextBox box(QUrl(QStringLiteral("https://tolvane.app")), QStringLiteral("2.3"));
    EXPECT_EQ(box.baseURL(), QUrl(QStringLiteral("https://tolvane.app")));
    EXPECT_EQ(box.appVersion(), QStringLiteral("2.3"));
    EXPECT_EQ(box.token(), std::nullopt);
    EXPECT_EQ(box.workspaceId(), std::nullopt);

    box.setToken(QStringLiteral("t"));
    box.setWorkspace(4);
    EXPECT_EQ(box.token(), QStringLiteral("t"));
    EXPECT_EQ(box.workspaceId(), 4);

    box.setToken(std::nullopt);
    box.setWorkspace(std::nullopt);
    EXPECT_EQ(box.token(), std::nullopt);
    EXPECT_EQ(box.workspaceId(), std::nullopt);
}

TEST(ContextBox, ReadersOnOtherThreadsSeeWholeValues)
{
    ContextBox box(QUrl(QStringLiteral("https://tolvane.app")), QStringLiteral("1"));
    // Each string repeats one letter, so a mix of both equals neither. One is stored before the
    // reader starts, so an empty token also counts as torn.
    const QString a(64, u'a');
    const QString b(64, u'b');
    box.setToken(a);
    std::atomic<bool> torn{false};
    std::atomic<bool> stop{false};
    QThread *reader = QThread::create([&] {
        while (!stop) {
            const auto token = box.token();
            if (!token || (*token != a && *token != b))
                torn = true;
        }
    });
    reader->start();
    for (int i = 0; i < 20'000; ++i)
        box.setToken(i % 2 ? a : b);
    // The reader loops until this is set, so without it wait() would block forever. The thread is
    // deleted only after it has finished.
    stop = true;
    reader->wait();
    delete reader;
    EXPECT_FALSE(torn);
}

} // namespace context_box_test
} // namespace tolvane
