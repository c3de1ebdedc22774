/*
 * Checks that an event remembers one set until a wait consumes it, and that two events can pass
 * control back and forth between threads.
 */
#include "platform/AutoResetEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

TEST(AutoResetEvent, ASetBeforeTheWaitIsKeptAndReleasesOneWait)
{
    AutoResetEvent event;
    EXPECT_FALSE(event.WaitFor(0ms));
    event.Set();
    event.Set();  // two sets before a wait still release it once
    EXPECT_TRUE(event.WaitFor(0ms));
    EXPECT_FALSE(event.WaitFor(0ms));  // reset by the release

    event.Set();
    event.Reset();
    EXPECT_FALSE(event.WaitFor(0ms));
}

TEST(AutoResetEvent, WakesAWaitingThreadForEachSet)
{
    AutoResetEvent wake;
    AutoResetEvent done;
    std::atomic<int> frames{0};
    std::atomic<bool> exit{false};
    std::thread worker([&] {
        for (;;) {
            wake.Wait();
            if (exit)
                break;
            ++frames;
            done.Set();
        }
    });
    for (int i = 1; i <= 50; ++i) {
        wake.Set();
        // Waiting for the worker keeps each set separate; two sets before its wait would merge
        // into one frame.
        ASSERT_TRUE(done.WaitFor(5s));
        EXPECT_EQ(frames, i);
    }
    // Set before the wake, so the released worker leaves without counting a 51st frame.
    exit = true;
    wake.Set();
    worker.join();
    EXPECT_EQ(frames, 50);
}
