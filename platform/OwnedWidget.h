#pragma once

#include <QPointer>

// A widget that this object owns while it also has a Qt parent (so that it is placed over
// the parent window): whichever goes first deletes it, and never both. A plain unique_ptr
// would delete it a second time when the parent window has already ended.
template <class T>
class OwnedWidget {
public:
    OwnedWidget() = default;
    OwnedWidget(const OwnedWidget&) = delete;
    OwnedWidget& operator=(const OwnedWidget&) = delete;
    ~OwnedWidget() { reset(); }

    void reset(T* widget = nullptr)
    {
        T* old = widget_.data();
        widget_ = widget;
        delete old;
    }
    T* get() const { return widget_.data(); }
    T* operator->() const { return widget_.data(); }
    T& operator*() const { return *widget_.data(); }
    explicit operator bool() const { return !widget_.isNull(); }

private:
    QPointer<T> widget_;
};
