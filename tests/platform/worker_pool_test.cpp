// The worker pool: every index of a job handed out exactly once whatever the split, jobs
// from two threads at once, a failing item, and pools started and joined again.

#include "platform/WorkerPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Runs count items split by grain and returns how often each index was visited.
std::vector<int> Visits(CWorkerPool& pool, std::size_t count, std::size_t grain)
{
    std::vector<int> visits(count, 0);
    pool.ParallelFor(count, grain, [&](std::size_t begin, std::size_t end) {
        EXPECT_LT(begin, end);
        EXPECT_LE(end - begin, std::max<std::size_t>(grain, 1));
        for (std::size_t i = begin; i < end; ++i)
            ++visits[i];  // each index belongs to one range, so no two threads share it
    });
    return visits;
}

TEST(WorkerPool, EveryIndexOnceForAnySplit)
{
    struct Case {
        unsigned threads;
        std::size_t count, grain;
    };
    const Case cases[] = {
        {4, 0, 1},       {4, 1, 1},       {4, 7, 0},   {4, 1000, 1},   {4, 1000, 33},
        {4, 1000, 1000}, {4, 1000, 5000}, {1, 500, 7}, {8, 60001, 97}, {3, 64, 64},
    };
    for (const Case& c : cases) {
        CWorkerPool pool(c.threads);
        EXPECT_EQ(pool.Size(), c.threads);
        const std::vector<int> visits = Visits(pool, c.count, c.grain);
        for (std::size_t i = 0; i < c.count; ++i)
            ASSERT_EQ(visits[i], 1) << "threads " << c.threads << " count " << c.count << " grain " << c.grain
                                    << " index " << i;
    }
}

TEST(WorkerPool, SpreadsOverItsThreadsAndRunsManyJobs)
{
    CWorkerPool pool(4);
    // Items that wait for each other: only threads running side by side finish them.
    std::atomic<int> arrived{0};
    pool.ParallelFor(4, 1, [&](std::size_t, std::size_t) {
        arrived.fetch_add(1);
        while (arrived.load() < 4)
            std::this_thread::yield();
    });
    EXPECT_EQ(arrived.load(), 4);
    // Job after job on the same threads, as frame after frame.
    for (int job = 0; job < 200; ++job) {
        std::atomic<long> sum{0};
        pool.ParallelFor(100, 3, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i)
                sum.fetch_add(static_cast<long>(i));
        });
        ASSERT_EQ(sum.load(), 4950);
    }
}

TEST(WorkerPool, JobsRunDuringABurstAndAfterIt)
{
    CWorkerPool pool(4);
    const auto together = [&] {
        // Items that wait for each other: every worker took the job.
        std::atomic<int> arrived{0};
        pool.ParallelFor(4, 1, [&](std::size_t, std::size_t) {
            arrived.fetch_add(1);
            while (arrived.load() < 4)
                std::this_thread::yield();
        });
        return arrived.load();
    };
    for (int round = 0; round < 3; ++round) {
        {
            const CWorkerPool::Burst burst(&pool);
            const CWorkerPool::Burst nested(&pool);
            for (int job = 0; job < 300; ++job) {
                const std::vector<int> visits = Visits(pool, 257, 1 + job % 5);
                ASSERT_EQ(std::count(visits.begin(), visits.end(), 1), 257) << "job " << job;
            }
            EXPECT_EQ(together(), 4);
        }
        // Asleep again: the next job wakes them.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        EXPECT_EQ(together(), 4);
    }
    const CWorkerPool::Burst none(nullptr);
    EXPECT_EQ(together(), 4);
}

TEST(WorkerPool, TwoCallersAtOnceBothFinish)
{
    CWorkerPool pool(3);
    std::vector<int> a, b;
    std::thread other([&] {
        for (int i = 0; i < 50; ++i)
            b = Visits(pool, 2000, 10);
    });
    for (int i = 0; i < 50; ++i)
        a = Visits(pool, 2000, 10);
    other.join();
    EXPECT_EQ(a, std::vector<int>(2000, 1));
    EXPECT_EQ(b, std::vector<int>(2000, 1));
}

TEST(WorkerPool, FailingItemReachesTheCallerAndThePoolGoesOn)
{
    CWorkerPool pool(4);
    std::atomic<int> done{0};
    EXPECT_THROW(pool.ParallelFor(100, 1,
                                  [&](std::size_t begin, std::size_t) {
                                      if (begin == 37)
                                          throw std::runtime_error("item 37");
                                      done.fetch_add(1);
                                  }),
                 std::runtime_error);
    EXPECT_EQ(done.load(), 99);  // the other items still ran
    EXPECT_EQ(Visits(pool, 100, 1), std::vector<int>(100, 1));
}

TEST(WorkerPool, StartsAndJoinsCleanly)
{
    for (int i = 0; i < 20; ++i) {
        CWorkerPool pool(4);
        if (i % 2 == 0) {
            EXPECT_EQ(Visits(pool, 10, 1), std::vector<int>(10, 1));
        }
    }
    EXPECT_EQ(CWorkerPool().Size(), CWorkerPool::HardwareThreads());
}

}  // namespace
