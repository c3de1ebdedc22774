/*
 * Set raises a flag under the mutex and wakes one waiter, which clears the flag before it lets the
 * mutex go.
 */
#include "platform/AutoResetEvent.h"

void AutoResetEvent::Set()
{
    {
        std::scoped_lock lock(mutex_);
        set_ = true;
    }
    signalled_.notify_one();
}

void AutoResetEvent::Reset()
{
    std::scoped_lock lock(mutex_);
    set_ = false;
}

void AutoResetEvent::Wait()
{
    std::unique_lock lock(mutex_);
    // Testing the flag keeps a spurious wake-up from returning.
    signalled_.wait(lock, [this] { return set_; });
    set_ = false;
}

bool AutoResetEvent::WaitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    if (!signalled_.wait_for(lock, timeout, [this] { return set_; }))
        return false;
    set_ = false;
    return true;
}
