#include "app/RenderThread.h"

#include "app/KestrineDoc.h"
#include "state/State.h"

#include <QtGlobal>

#include <atomic>
#include <cstdlib>
#include <memory>

namespace {

// The document's render thread, which exit() must end before the process-wide objects it
// uses are destroyed, and whose document saves the per-user files then.
std::atomic<CRenderThread*> g_threadToEndAtExit{nullptr};

void EndRenderThreadAtExit()
{
    if (CRenderThread* thread = g_threadToEndAtExit.exchange(nullptr))
        thread->EndAtExit();
}

// exit() runs its handlers in the reverse order of their registration, and destroys each
// static object made after a registration before running that handler. The handler is
// registered when the document gets its thread, so that an exit during the start-up
// dialogs saves the files, and again when the loop starts, after what the window and its
// first frames needed was made, so that the loop ends before those objects go. The first
// of the two to run does the work.
void RegisterExitHandler(std::once_flag& once)
{
    std::call_once(once, [] { std::atexit(EndRenderThreadAtExit); });
}
std::once_flag g_registeredAtAttach;
std::once_flag g_registeredAtStart;

}  // namespace

int RenderThreadProc(CKestrineDoc* doc)
{
    return doc ? doc->RenderLoop() : 0;
}

CRenderThread::~CRenderThread()
{
    CRenderThread* self = this;
    g_threadToEndAtExit.compare_exchange_strong(self, nullptr);
    if (!thread_.joinable())
        return;
    // The owner normally ends the loop first; if not, end it here rather than wait
    // for ever on a loop nobody wakes.
    doc_.exitRequested = true;
    g_triggerDrawingEvent.Set();
    if (!Join())
        thread_.detach();  // destroyed by its own thread: it is about to leave anyway
}

void CRenderThread::Start()
{
    if (thread_.joinable())
        return;
    {
        std::scoped_lock lock(finishedMutex_);
        finished_ = false;
    }
    RegisterExitHandler(g_registeredAtStart);
    thread_ = std::thread([this] {
        RenderThreadProc(&doc_);
        {
            std::scoped_lock lock(finishedMutex_);
            finished_ = true;
        }
        finishedSignal_.notify_all();
    });
}

bool CRenderThread::Join()
{
    if (!thread_.joinable())
        return true;
    if (thread_.get_id() == std::this_thread::get_id()) {
        qWarning("The render thread was asked to wait for its own end; it ends after this frame.");
        return false;
    }
    if (joinDeadline_) {
        std::unique_lock lock(finishedMutex_);
        if (!finishedSignal_.wait_until(lock, *joinDeadline_, [this] { return finished_; }))
            return false;
    }
    thread_.join();
    return true;
}

void CRenderThread::EndAtExit()
{
    if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id())
        return;
    joinDeadline_ = std::chrono::steady_clock::now() + kExitWait;
    // On the user-interface thread: what closing the window would have saved is saved,
    // and the loop is told to end and waited for.
    if (std::this_thread::get_id() == owner_)
        doc_.Shutdown();
    if (!thread_.joinable())
        return;
    doc_.exitRequested = true;
    g_triggerDrawingEvent.Set();
    if (!Join())
        std::_Exit(EXIT_FAILURE);
}

void AttachRenderThread(CKestrineDoc& doc)
{
    if (doc.startRenderThread || doc.stopRenderThread)
        return;
    auto thread = std::make_shared<CRenderThread>(doc);
    RegisterExitHandler(g_registeredAtAttach);
    g_threadToEndAtExit = thread.get();
    doc.startRenderThread = [thread] { thread->Start(); };
    doc.stopRenderThread = [thread] { thread->Join(); };
}
