#pragma once

// The render thread: one std::thread that runs the document's render loop from the
// end of start-up until shutdown.

#include <thread>

class CKestrineDoc;

// The thread's body: the document's render loop; returns its result (0).
int RenderThreadProc(CKestrineDoc* doc);

class CRenderThread {
public:
    explicit CRenderThread(CKestrineDoc& doc) : doc_(doc) {}
    ~CRenderThread();
    CRenderThread(const CRenderThread&) = delete;
    CRenderThread& operator=(const CRenderThread&) = delete;

    void Start();
    // Waits for the loop to end. The caller has set the document's exit flag and the
    // wake event first, so the loop leaves without drawing another frame. Returns
    // false, joining nothing, when called on the render thread itself (a frame's code
    // asking for shutdown): the thread cannot wait for its own end; it leaves the loop
    // after that frame and is joined by the next call from another thread.
    bool Join();
    bool Running() const { return thread_.joinable(); }

private:
    CKestrineDoc& doc_;
    std::thread thread_;
};

// Gives the document a render thread: start-up starts it, shutdown ends it. The thread
// object lives as long as the document's hooks. A document that has its render thread
// keeps it: attaching again changes nothing (replacing a running thread would wait
// forever for its end).
void AttachRenderThread(CKestrineDoc& doc);
