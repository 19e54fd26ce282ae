#pragma once

// While alive, ends the test process, saying what it was doing, where one step it guards takes
// longer than its limit: a call that never returns fails its test then, rather than holding the
// whole suite until the test command gives up on it.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace tolvane::test {

class HangGuard {
public:
    explicit HangGuard(std::chrono::seconds limit) : limit_(limit)
    {
        watcher_ = std::thread([this] { watch(); });
    }
    ~HangGuard()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        watcher_.join();
    }
    HangGuard(const HangGuard &) = delete;
    HangGuard &operator=(const HangGuard &) = delete;

    // The step that starts now, said if it never ends; its limit counts from now.
    void step(std::string what)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        what_ = std::move(what);
        since_ = std::chrono::steady_clock::now();
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!done_) {
            const auto deadline = since_ + limit_;
            if (changed_.wait_until(
                    lock, deadline, [&] { return done_ || since_ + limit_ != deadline; }))
                continue;
            std::fprintf(stderr, "Never returned within %llds: %s\n",
                static_cast<long long>(limit_.count()), what_.c_str());
            std::fflush(stderr);
            std::_Exit(EXIT_FAILURE);
        }
    }

    const std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string what_ = "starting";
    std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
    bool done_ = false;
    std::thread watcher_;
};

} // namespace tolvane::test
