#pragma once

// A value that the user-interface thread and the render thread both touch. It copies
// like a plain field, so it can sit inside the state sets that the frame snapshot copies,
// but every read and write is synchronised: small values through std::atomic, larger
// ones (rectangles) under a tiny lock.

#include <atomic>
#include <mutex>
#include <type_traits>

template <typename T>
class SharedValue {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    SharedValue() = default;
    SharedValue(T value) : storage_(value) {}
    SharedValue(const SharedValue& other) : storage_(other.Load()) {}
    SharedValue& operator=(const SharedValue& other)
    {
        Store(other.Load());
        return *this;
    }
    SharedValue& operator=(T value)
    {
        Store(value);
        return *this;
    }

    operator T() const { return Load(); }
    T Load() const { return storage_.Load(); }
    void Store(T value) { storage_.Store(value); }

private:
    struct Atomic {
        Atomic() = default;
        explicit Atomic(T value) : value(value) {}
        T Load() const { return value.load(); }
        void Store(T v) { value.store(v); }
        std::atomic<T> value{};
    };
    struct Locked {
        Locked() = default;
        explicit Locked(T value) : value(value) {}
        T Load() const
        {
            std::scoped_lock lock(mutex);
            return value;
        }
        void Store(T v)
        {
            std::scoped_lock lock(mutex);
            value = v;
        }
        mutable std::mutex mutex;
        T value{};
    };
    std::conditional_t<std::atomic<T>::is_always_lock_free, Atomic, Locked> storage_;
};
