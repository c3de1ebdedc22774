#pragma once

// A small pool of worker threads for work inside one frame that splits into independent
// items (the positions of the shown satellites, say). The threads are started with the
// pool, wait idle between jobs and are joined when the pool is destroyed; the owner keeps
// one pool for its lifetime.
//
// ParallelFor hands out the index range in chunks; the calling thread works on chunks
// too and returns when every item is done. The body reads only what it is given and
// writes only the results of its own items. A call made while another thread's job is
// running does not wait for it: it runs its items on the calling thread.
//
// Waking a sleeping worker takes the system tens of microseconds, at every job. A
// caller that runs many short jobs in a row (a frame) holds a Burst meanwhile: between
// its jobs the workers watch for the next one instead of sleeping, for up to two
// milliseconds; once no Burst is held they sleep as soon as a job ends.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CWorkerPool {
public:
    // threads counts the calling thread: a pool of n starts n - 1 workers. 0 takes the
    // machine's hardware threads.
    explicit CWorkerPool(unsigned threads = 0);
    ~CWorkerPool();
    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;

    // The threads that take part in a job, the caller included.
    unsigned Size() const { return static_cast<unsigned>(workers_.size()) + 1; }

    // Calls body(begin, end) for consecutive ranges that cover [0, count) once, each at
    // most grain items long (grain 0 counts as 1), and returns when all have returned.
    // An exception thrown by the body is passed on to the caller after the job ends.
    void ParallelFor(std::size_t count, std::size_t grain,
                     const std::function<void(std::size_t begin, std::size_t end)>& body);

    // The hardware threads of the machine, at least 1.
    static unsigned HardwareThreads();

    // Keeps the workers awake between jobs while it lives (see above); a null pool
    // keeps nothing.
    class Burst {
    public:
        explicit Burst(CWorkerPool* pool) : pool_(pool)
        {
            if (pool_)
                pool_->bursts_.fetch_add(1);
        }
        ~Burst()
        {
            if (pool_)
                pool_->bursts_.fetch_sub(1);
        }
        Burst(const Burst&) = delete;
        Burst& operator=(const Burst&) = delete;

    private:
        CWorkerPool* pool_;
    };

private:
    struct Job {
        const std::function<void(std::size_t, std::size_t)>* body = nullptr;
        std::size_t count = 0;
        std::size_t grain = 1;
        std::atomic<std::size_t> next{0};
        std::atomic<std::size_t> done{0};  // items whose body has returned
        std::exception_ptr error;
        std::mutex errorLock;
        std::mutex* poolLock = nullptr;  // the pool's lock_ and finished_
        std::condition_variable* finished = nullptr;
    };

    void WorkerLoop();
    // Returns when a job newer than seen is posted, the pool stops, no Burst is held, or
    // the watch has lasted its time.
    void WatchForJob(unsigned long long seen) const;
    static void RunChunks(Job& job);

    std::vector<std::thread> workers_;
    std::mutex runLock_;  // one job at a time

    std::mutex lock_;  // guards the fields below
    std::condition_variable wake_;
    std::condition_variable finished_;
    Job* job_ = nullptr;
    std::atomic<unsigned long long> generation_{0};  // written under lock_, watched without it
    unsigned busy_ = 0;  // workers inside the current job
    bool stop_ = false;
    std::atomic<bool> stopping_{false};  // stop_, for the watch
    std::atomic<int> bursts_{0};
};
