#pragma once

// One sink for every message the program shows the user. Until the window exists
// (and whenever no presenter is installed) messages wait in a queue; the main
// window installs a presenter that shows them as message boxes on the
// user-interface thread. Tests install a capturing presenter.

#include <functional>
#include <string>
#include <vector>

namespace MessageSink {

using Presenter = std::function<void(const std::string& text)>;

// Shows text now if a presenter is installed, otherwise queues it. Safe from any thread;
// the presenter is called on the thread that raised the message, so a presenter that
// touches widgets must post itself to the user-interface thread.
void Show(const std::string& text);

// The same with a caption of its own for the message box. A presenter reads it with
// CurrentCaption() while it is called; a message that waits in the queue loses it.
void Show(const std::string& text, const std::string& caption);
std::string CurrentCaption();

// Installs a presenter and hands it every queued message in order. An empty
// presenter returns the sink to queueing.
void SetPresenter(Presenter presenter);

// Messages raised while no presenter was installed, oldest first.
std::vector<std::string> Pending();
void ClearPending();

// Test helper: collects every message raised during its lifetime.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::vector<std::string>& Messages() const { return messages_; }
    void Clear() { messages_.clear(); }

private:
    std::vector<std::string> messages_;
    Presenter previous_;
};

}  // namespace MessageSink
