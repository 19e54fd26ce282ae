#include "app/design/launch.h"

#include "tests/support/design_fixture.h"
#include "tests/support/wait.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <qcoro/qcorotimer.h>

#include <memory>
#include <stdexcept>

namespace tolvane::test {
namespace launch_test {

// Stands for a store operation: finishes after `ms`, or fails with something other than
// APIError when `fail`; `ended` is set as it ends, just before what launched it hears how.
QCoro::Task<> storeWork(int ms, bool fail, std::shared_ptr<bool> ended = {})
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
    if (ended)
        *ended = true;
    if (fail)
        throw std::runtime_error("lost the thread");
}

// A screen written the documented way: touches itself after the await only through a guard.
class CountView : public QLabel {
public:
    void refresh(std::shared_ptr<bool> finished)
    {
        tl::launch(this)(reload(std::move(finished)), "count refresh");
    }

private:
    QCoro::Task<> reload(std::shared_ptr<bool> finished)
    {
        const QPointer<CountView> self(this);
        co_await storeWork(20, false);
        *finished = true;
        if (!self)
            co_return;
        setText(QStringLiteral("42"));
    }
};

TEST(Launch, AnEscapingFailureIsUndoneWhileTheOwnerLives)
{
    QWidget owner;
    bool undone = false;
    tl::launch (&owner)(storeWork(5, true), "failing work", [&] { undone = true; });
    EXPECT_FALSE(undone);
    EXPECT_TRUE(test::waitUntil([&] { return undone; }));
}

TEST(Launch, NoUndoForAnOwnerThatWentAway)
{
    auto owner = std::make_unique<QWidget>();
    auto undone = std::make_shared<bool>(false);
    auto ended = std::make_shared<bool>(false);
    tl::launch(owner.get())(
        storeWork(5, true, ended), "failing work", [undone] { *undone = true; });
    owner.reset();
    ASSERT_TRUE(test::waitUntil([&] { return *ended; }));
    test::runQueued();
    EXPECT_FALSE(*undone);
}

// Ends its owner before its first wait, as a task may: tasks run as soon as they are made.
QCoro::Task<> endOwnerThenFail(QWidget *owner, std::shared_ptr<bool> waited)
{
    delete owner;
    co_await storeWork(5, false);
    *waited = true;
    throw std::runtime_error("after the owner went");
}

// The guard on the owner is taken before the task is made, so an owner the task ended at once is
// seen gone (its memory is never read again) and nothing is undone for it.
TEST(Launch, ATaskThatEndsItsOwnerAtOnce)
{
    auto *owner = new QWidget;
    const QPointer<QWidget> watched(owner);
    auto waited = std::make_shared<bool>(false);
    auto undone = std::make_shared<bool>(false);
    tl::launch(owner)(endOwnerThenFail(owner, waited), "ending work", [undone] { *undone = true; });
    EXPECT_TRUE(watched.isNull());
    ASSERT_TRUE(test::waitUntil([&] { return *waited; }));
    EXPECT_FALSE(*undone);
}

// The same for work a store or any other object leaves running.
TEST(Launch, ADetachedTaskThatEndsItsOwnerAtOnce)
{
    auto *owner = new QWidget;
    const QPointer<QWidget> watched(owner);
    auto waited = std::make_shared<bool>(false);
    auto undone = std::make_shared<bool>(false);
    async::detach(owner)(
        endOwnerThenFail(owner, waited), "ending work", [undone] { *undone = true; });
    EXPECT_TRUE(watched.isNull());
    ASSERT_TRUE(test::waitUntil([&] { return *waited; }));
    EXPECT_FALSE(*undone);

    QObject kept;
    auto failed = std::make_shared<bool>(false);
    async::detach (&kept)(storeWork(5, true), "failing work", [failed] { *failed = true; });
    EXPECT_TRUE(test::waitUntil([&] { return *failed; }));
}

TEST(Launch, NoUndoWhenTheWorkSucceeds)
{
    QWidget owner;
    bool undone = false;
    auto ended = std::make_shared<bool>(false);
    tl::launch (&owner)(storeWork(5, false, ended), "work", [&] { undone = true; });
    ASSERT_TRUE(test::waitUntil([&] { return *ended; }));
    test::runQueued();
    EXPECT_FALSE(undone);
}

TEST(Launch, AGuardedScreenUpdatesItselfOnlyWhileItLives)
{
    CountView kept;
    auto keptFinished = std::make_shared<bool>(false);
    kept.refresh(keptFinished);

    auto closed = std::make_unique<CountView>();
    auto closedFinished = std::make_shared<bool>(false);
    closed->refresh(closedFinished);
    closed.reset();

    ASSERT_TRUE(test::waitUntil([&] { return *keptFinished && *closedFinished; }));
    EXPECT_EQ(kept.text(), QStringLiteral("42"));
}

} // namespace launch_test
} // namespace tolvane::test
