#pragma once

// The place of an object that lives until the process ends but is built at a chosen
// moment of the start-up rather than during static initialisation, whose order C++ does
// not fix between source files. The place exists from the start, so a global reference
// can be bound to it (Object()); the object itself exists between Create and Destroy.

#include <memory>
#include <utility>

template <class T>
class ProcessObject {
public:
    constexpr ProcessObject() noexcept : empty_() {}
    // The object is destroyed by whoever created it, in the reverse order of creation;
    // one still here when the process ends is left alone.
    ~ProcessObject() {}
    ProcessObject(const ProcessObject&) = delete;
    ProcessObject& operator=(const ProcessObject&) = delete;

    template <class... Args>
    T& Create(Args&&... args)
    {
        Destroy();
        std::construct_at(&object_, std::forward<Args>(args)...);
        created_ = true;
        return object_;
    }

    void Destroy() noexcept
    {
        if (created_) {
            created_ = false;
            std::destroy_at(&object_);
        }
    }

    bool Exists() const noexcept { return created_; }
    T& Object() noexcept { return object_; }

private:
    union {
        char empty_;
        T object_;
    };
    bool created_ = false;
};
