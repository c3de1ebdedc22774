#pragma once

// The render thread: one std::thread that runs the document's render loop from the
// end of start-up until shutdown.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

class CKestrineDoc;

// The thread's body: the document's render loop; returns its result (0).
int RenderThreadProc(CKestrineDoc* doc);

class CRenderThread {
public:
    // Made on the user-interface thread, which is the one that saves the per-user files
    // if the process ends without closing the window.
    explicit CRenderThread(CKestrineDoc& doc) : doc_(doc), owner_(std::this_thread::get_id()) {}
    ~CRenderThread();
    CRenderThread(const CRenderThread&) = delete;
    CRenderThread& operator=(const CRenderThread&) = delete;

    void Start();
    // Waits for the loop to end. The caller has set the document's exit flag and the
    // wake event first, so the loop leaves without drawing another frame. Returns
    // false, joining nothing, when called on the render thread itself (a frame's code
    // asking for shutdown): the thread cannot wait for its own end; it leaves the loop
    // after that frame and is joined by the next call from another thread. While the
    // process exits the wait is bounded, and false means the loop did not end in time.
    bool Join();
    bool Running() const { return thread_.joinable(); }

    // Run by exit(), before the process-wide objects are destroyed, whatever called it
    // (Qt does when the connection to the display breaks, also inside a start-up dialog
    // before the loop runs): saves the per-user files as a close would, when called on the
    // user-interface thread, and ends the loop. A
    // loop that cannot end (its frame waits for a lock that the exiting thread holds)
    // would leave the process hanging while those objects go: the process then ends at
    // once, its files written.
    void EndAtExit();

    // How long the exit waits for the loop to end.
    static constexpr std::chrono::seconds kExitWait{4};

private:

    CKestrineDoc& doc_;
    std::thread thread_;
    std::thread::id owner_;
    std::mutex finishedMutex_;
    std::condition_variable finishedSignal_;
    bool finished_ = false;
    // Set while the process exits: no wait for the loop goes past it.
    std::optional<std::chrono::steady_clock::time_point> joinDeadline_;
};

// Gives the document a render thread: start-up starts it, shutdown ends it. The thread
// object lives as long as the document's hooks. A document that has its render thread
// keeps it: attaching again changes nothing (replacing a running thread would wait
// forever for its end).
void AttachRenderThread(CKestrineDoc& doc);
