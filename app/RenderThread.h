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
    ~CRenderThread() { Join(); }
    CRenderThread(const CRenderThread&) = delete;
    CRenderThread& operator=(const CRenderThread&) = delete;

    void Start();
    // Waits for the loop to end. The caller has set the document's exit flag and the
    // wake event first, so the loop leaves after at most one more frame.
    void Join();
    bool Running() const { return thread_.joinable(); }

private:
    CKestrineDoc& doc_;
    std::thread thread_;
};

// Gives the document a render thread: start-up starts it, shutdown ends it. The thread
// object lives as long as the document's hooks.
void AttachRenderThread(CKestrineDoc& doc);
