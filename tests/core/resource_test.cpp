#include "core/async/resource.h"
#include "tests/support/wait.h"

#include <coroutine>
#include <stdexcept>

#include <gtest/gtest.h>

namespace tolvane {
namespace resource_test {

// A load that answers when the test opens it, so loads can overlap in any order.
class Latch {
public:
    // What a load awaits; it refers to the latch, as the coroutine machinery copies awaitables.
    struct Opened {
        Latch *latch;
        bool await_ready() const noexcept { return latch->open_; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { latch->waiter_ = waiter; }
        void await_resume() const noexcept { }
    };
    Opened opened() { return Opened{this}; }

    // Answers, and lets what the answer sets off run.
    void open()
    {
        open_ = true;
        if (const auto waiter = std::exchange(waiter_, nullptr))
            waiter.resume();
        test::runQueued();
    }

private:
    bool open_ = false;
    std::coroutine_handle<> waiter_;
};

QCoro::Task<int> answer(Latch &latch, int value)
{
    co_await latch.opened();
    co_return value;
}

QCoro::Task<int> failure(Latch &latch, APIError error)
{
    co_await latch.opened();
    throw error;
}

QCoro::Task<int> fault(Latch &latch)
{
    co_await latch.opened();
    throw std::runtime_error("not a service error");
}

TEST(ResourceTest, TheNewestLoadPublishesAndAFailureKeepsTheValue)
{
    async::Resource<int> resource;
    int loadedCount = 0;
    QObject::connect(&resource, &async::ResourceBase::loaded, [&] { ++loadedCount; });

    Latch older, newer;
    const QCoro::Task<> first = resource.load(answer(older, 1));
    const QCoro::Task<> second = resource.load(answer(newer, 2));
    EXPECT_TRUE(resource.isLoading());
    newer.open();
    EXPECT_EQ(resource.value(), 2);
    EXPECT_FALSE(resource.isLoading());
    // The older answer comes last: it is stale, publishes nothing and raises nothing again.
    older.open();
    EXPECT_EQ(resource.value(), 2);
    EXPECT_FALSE(resource.isLoading());
    EXPECT_EQ(loadedCount, 1);

    Latch failing;
    const QCoro::Task<> third = resource.load(failure(failing, APIError::server(500, "down")));
    failing.open();
    EXPECT_EQ(resource.value(), 2);
    ASSERT_TRUE(resource.error().has_value());
    EXPECT_EQ(*resource.error(), APIError::server(500, "down"));
    EXPECT_FALSE(resource.isLoading());

    Latch recovering;
    const QCoro::Task<> fourth = resource.load(answer(recovering, 3));
    recovering.open();
    EXPECT_EQ(resource.value(), 3);
    EXPECT_EQ(resource.error(), std::nullopt);
    EXPECT_EQ(loadedCount, 3);
}

// A fault that is no service error goes to whoever awaits the load, and the resource does not
// stay loading forever behind it.
TEST(ResourceTest, AFaultThatIsNoServiceErrorStillEndsTheLoad)
{
    async::Resource<int> resource;
    int loadingChanges = 0;
    QObject::connect(&resource, &async::ResourceBase::isLoadingChanged, [&] { ++loadingChanges; });
    Latch latch;
    const QCoro::Task<> load = resource.load(fault(latch));
    EXPECT_TRUE(resource.isLoading());
    latch.open();
    EXPECT_FALSE(resource.isLoading());
    EXPECT_EQ(loadingChanges, 2);
    EXPECT_FALSE(resource.hasValue());
}

} // namespace resource_test
} // namespace tolvane
