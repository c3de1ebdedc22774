#include "platform/MessageSink.h"

#include <mutex>

namespace MessageSink {
namespace {
std::recursive_mutex g_lock;
Presenter g_presenter;
std::vector<std::string> g_pending;
}  // namespace

void Show(const std::string& text)
{
    Presenter presenter;
    {
        std::scoped_lock lock(g_lock);
        if (!g_presenter) {
            g_pending.push_back(text);
            return;
        }
        presenter = g_presenter;
    }
    presenter(text);
}

void SetPresenter(Presenter presenter)
{
    std::vector<std::string> queued;
    {
        std::scoped_lock lock(g_lock);
        g_presenter = std::move(presenter);
        if (!g_presenter)
            return;
        queued.swap(g_pending);
    }
    for (const auto& text : queued)
        Show(text);
}

std::vector<std::string> Pending()
{
    std::scoped_lock lock(g_lock);
    return g_pending;
}

void ClearPending()
{
    std::scoped_lock lock(g_lock);
    g_pending.clear();
}

Capture::Capture()
{
    std::scoped_lock lock(g_lock);
    previous_ = g_presenter;
    g_presenter = [this](const std::string& text) { messages_.push_back(text); };
}

Capture::~Capture()
{
    std::scoped_lock lock(g_lock);
    g_presenter = previous_;
}

}  // namespace MessageSink
