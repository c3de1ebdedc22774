#pragma once

// An event that releases one waiter and then resets itself. A Set that comes before
// the Wait is kept, so a wake-up is never lost; several Sets before one Wait release
// that Wait once.

#include <chrono>
#include <condition_variable>
#include <mutex>

class AutoResetEvent {
public:
    void Set();
    void Reset();
    // Blocks until the event is set, then clears it.
    void Wait();
    // As Wait, but gives up after the timeout; true when the event was set.
    bool WaitFor(std::chrono::milliseconds timeout);

private:
    std::mutex mutex_;
    std::condition_variable signalled_;
    bool set_ = false;
};
