#include "platform/WorkerPool.h"

#include <algorithm>
#include <chrono>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// A short wait that lets the other hardware thread of the core run.
inline void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

unsigned CWorkerPool::HardwareThreads() { return std::max(1u, std::thread::hardware_concurrency()); }

CWorkerPool::CWorkerPool(unsigned threads)
{
    if (threads == 0)
        threads = HardwareThreads();
    workers_.reserve(threads - 1);
    for (unsigned i = 1; i < threads; ++i)
        workers_.emplace_back([this] { WorkerLoop(); });
}

CWorkerPool::~CWorkerPool()
{
    {
        std::scoped_lock guard(lock_);
        stop_ = true;
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

void CWorkerPool::RunChunks(Job& job)
{
    for (;;) {
        const std::size_t begin = job.next.fetch_add(job.grain);
        if (begin >= job.count)
            return;
        const std::size_t end = std::min(job.count, begin + job.grain);
        try {
            (*job.body)(begin, end);
        } catch (...) {
            std::scoped_lock guard(job.errorLock);
            if (!job.error)
                job.error = std::current_exception();
        }
        if (job.done.fetch_add(end - begin) + (end - begin) == job.count) {
            // The last items: the caller may go on.
            std::scoped_lock guard(*job.poolLock);
            job.finished->notify_all();
        }
    }
}

void CWorkerPool::WatchForJob(unsigned long long seen) const
{
    constexpr auto kLongest = std::chrono::milliseconds(2);
    const auto start = std::chrono::steady_clock::now();
    for (unsigned turn = 1;; ++turn) {
        if (generation_.load(std::memory_order_acquire) != seen || stopping_.load(std::memory_order_relaxed) ||
            bursts_.load(std::memory_order_relaxed) == 0)
            return;
        Pause();
        if (turn % 256 == 0 && std::chrono::steady_clock::now() - start > kLongest)
            return;
    }
}

void CWorkerPool::WorkerLoop()
{
    unsigned long long seen = 0;
    for (;;) {
        Job* job = nullptr;
        WatchForJob(seen);
        {
            std::unique_lock guard(lock_);
            wake_.wait(guard, [&] { return stop_ || generation_ != seen; });
            if (stop_)
                return;
            seen = generation_;
            job = job_;
            if (!job)  // woken too late: the job is over
                continue;
            ++busy_;
        }
        RunChunks(*job);
        {
            std::scoped_lock guard(lock_);
            if (--busy_ == 0)
                finished_.notify_all();
        }
    }
}

void CWorkerPool::ParallelFor(std::size_t count, std::size_t grain,
                              const std::function<void(std::size_t, std::size_t)>& body)
{
    if (count == 0)
        return;
    grain = std::max<std::size_t>(grain, 1);
    std::unique_lock run(runLock_, std::try_to_lock);
    // Alone, busy with another caller's job, or one chunk in all: on this thread.
    if (workers_.empty() || !run.owns_lock() || count <= grain) {
        for (std::size_t begin = 0; begin < count; begin += grain)
            body(begin, std::min(count, begin + grain));
        return;
    }

    Job job;
    job.body = &body;
    job.count = count;
    job.grain = grain;
    job.poolLock = &lock_;
    job.finished = &finished_;
    {
        std::scoped_lock guard(lock_);
        job_ = &job;
        ++generation_;
    }
    wake_.notify_all();
    RunChunks(job);
    {
        // Once every item is done the job is closed to workers not yet woken, and those
        // inside it leave it before it may end: it lives on this stack. A worker the
        // system has not yet run costs the job nothing.
        std::unique_lock guard(lock_);
        finished_.wait(guard, [&] { return job.done.load() == job.count; });
        job_ = nullptr;
        finished_.wait(guard, [&] { return busy_ == 0; });
    }
    if (job.error)
        std::rethrow_exception(job.error);
}
