#pragma once

// Private messages between the parts of the program, posted to a QObject's event queue.
// Each is a QEvent of type QEvent::User + its offset, carrying two integer arguments.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <cstdint>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

// Events cross from the render thread to the user-interface thread through Qt's event
// queue, whose lock the thread sanitizer cannot see (Qt is not built with it). The poster
// releases the event and the receiving side acquires it before it reads it, which tells
// the sanitizer the order that the queue's lock already guarantees: what was done before
// the post is seen by the receiver of that event. Both do nothing in other builds.
namespace EventHandOff {
#if defined(__SANITIZE_THREAD__)
inline void Posted(const void* event) { __tsan_release(const_cast<void*>(event)); }
inline void Received(const void* event) { __tsan_acquire(const_cast<void*>(event)); }
#else
inline void Posted(const void*) {}
inline void Received(const void*) {}
#endif
}  // namespace EventHandOff

enum class PostedMessage : int {
    UserObjectFirst = 0x101,  // 0x101 to 0x105: the user-defined object dialog
    UserObjectLast = 0x105,
    FrameRequest = 0x106,     // the render thread asks the view for the next frame
    SatelliteFilter = 0x107,  // the satellite selection dialog's filter tree
    SatelliteLoad = 0x108,    // the satellite loading dialog, to itself
};

constexpr QEvent::Type PostedEventType(PostedMessage message)
{
    return static_cast<QEvent::Type>(QEvent::User + static_cast<int>(message));
}

class PostedEvent : public QEvent {
public:
    PostedEvent(PostedMessage message, std::intptr_t wParam = 0, std::intptr_t lParam = 0)
        : QEvent(PostedEventType(message)), message_(message), wParam_(wParam), lParam_(lParam)
    {
    }
    // Run by the queue on the receiving thread, also for an event never delivered.
    ~PostedEvent() override { EventHandOff::Received(this); }
    PostedMessage Message() const { return message_; }
    std::intptr_t WParam() const { return wParam_; }
    std::intptr_t LParam() const { return lParam_; }

    // True when event is one of ours carrying message.
    static bool Is(const QEvent* event, PostedMessage message)
    {
        EventHandOff::Received(event);
        return event && event->type() == PostedEventType(message);
    }

private:
    PostedMessage message_;
    std::intptr_t wParam_;
    std::intptr_t lParam_;
};

// Posts a message to receiver's event queue; safe from any thread. The queue owns the event.
inline void PostMessageTo(QObject* receiver, PostedMessage message, std::intptr_t wParam = 0,
                          std::intptr_t lParam = 0)
{
    if (!receiver)
        return;
    auto* event = new PostedEvent(message, wParam, lParam);
    EventHandOff::Posted(event);
    QCoreApplication::postEvent(receiver, event);
}
