#include "Platform/ThreadsEnded.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <unistd.h>

using namespace std::chrono_literals;

namespace {

bool stillThere(long id)
{
    const std::vector<long> now = ThreadsEnded::threads();
    return std::binary_search(now.begin(), now.end(), id);
}

} // namespace

TEST(ThreadsEnded, WaitsForADetachedThreadStillOnItsWayOut)
{
    const std::vector<long> before = ThreadsEnded::threads();
    ASSERT_FALSE(before.empty());
    std::atomic<long> started{0};
    // Detached, as Qt starts its threads: nothing can join it, and it is
    // still running when the wait begins.
    std::thread([&started] {
        started = ::gettid();
        const auto end = std::chrono::steady_clock::now() + 60ms;
        while (std::chrono::steady_clock::now() < end) { }
    }).detach();
    while (!started)
        std::this_thread::yield();

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(ThreadsEnded::waitForOthers(before, 5000));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms) << "the wait did not wait for the running thread";
    // That thread alone: a sanitizer's runtime starts a sleeping thread of
    // its own beside the first one a program starts.
    EXPECT_FALSE(stillThere(started));
}

TEST(ThreadsEnded, AThreadAsleepInAWaitOfItsOwnDoesNotHoldTheExit)
{
    const std::vector<long> before = ThreadsEnded::threads();
    std::mutex lock;
    std::condition_variable wake;
    bool released = false;
    std::atomic<long> started{0};
    std::thread sleeper([&] {
        started = ::gettid();
        std::unique_lock held(lock);
        wake.wait(held, [&] { return released; });
    });
    while (!started)
        std::this_thread::yield();

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(ThreadsEnded::waitForOthers(before, 5000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_TRUE(stillThere(started)) << "the sleeping thread should still be there";

    {
        std::lock_guard held(lock);
        released = true;
    }
    wake.notify_one();
    sleeper.join();
}
