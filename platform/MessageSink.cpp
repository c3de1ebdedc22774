/*
 * Routes messages to the installed presenter or, without one, into a queue. One shared state holds
 * both under a lock, and SetPresenter empties the queue through Show. The caption travels beside
 * the text in a thread-local variable, which works because the presenter runs on the raising
 * thread.
 */
#include "platform/MessageSink.h"

#include <mutex>

namespace MessageSink {
namespace {

// Built on first use, so that objects made during static initialisation can already
// raise messages, and never destroyed, so that static destructors still can.
struct SinkState {
    std::recursive_mutex lock;
    Presenter presenter;
    std::vector<std::string> pending;
};

SinkState& Sink()
{
    static SinkState* state = new SinkState;
    return *state;
}

}  // namespace

void Show(const std::string& text)
{
    SinkState& sink = Sink();
    Presenter presenter;
    {
        std::scoped_lock lock(sink.lock);
        if (!sink.presenter) {
            sink.pending.push_back(text);
            return;
        }
        presenter = sink.presenter;
    }
    // Called on a copy with the lock released, so a slow presenter does not hold up other threads
    // that raise messages.
    presenter(text);
}

namespace {
thread_local std::string t_caption;
}  // namespace

void Show(const std::string& text, const std::string& caption)
{
    t_caption = caption;
    Show(text);
    t_caption.clear();
}

std::string CurrentCaption()
{
    return t_caption;
}

void SetPresenter(Presenter presenter)
{
    SinkState& sink = Sink();
    std::vector<std::string> queued;
    {
        std::scoped_lock lock(sink.lock);
        sink.presenter = std::move(presenter);
        if (!sink.presenter)
            return;
        // Taken out under the lock and shown after it, as Show locks for itself.
        queued.swap(sink.pending);
    }
    for (const auto& text : queued)
        Show(text);
}

std::vector<std::string> Pending()
{
    SinkState& sink = Sink();
    std::scoped_lock lock(sink.lock);
    return sink.pending;
}

void ClearPending()
{
    SinkState& sink = Sink();
    std::scoped_lock lock(sink.lock);
    sink.pending.clear();
}

Capture::Capture()
{
    SinkState& sink = Sink();
    std::scoped_lock lock(sink.lock);
    previous_ = sink.presenter;
    // Set directly, not through SetPresenter, so messages already queued stay there. The lambda
    // holds this, so nested captures must end in reverse order.
    sink.presenter = [this](const std::string& text) { messages_.push_back(text); };
}

Capture::~Capture()
{
    SinkState& sink = Sink();
    std::scoped_lock lock(sink.lock);
    sink.presenter = previous_;
}

}  // namespace MessageSink
