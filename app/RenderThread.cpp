#include "app/RenderThread.h"

#include "app/KestrineDoc.h"

#include <QtGlobal>

#include <memory>

int RenderThreadProc(CKestrineDoc* doc)
{
    return doc ? doc->RenderLoop() : 0;
}

CRenderThread::~CRenderThread()
{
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
    thread_ = std::thread([this] { RenderThreadProc(&doc_); });
}

bool CRenderThread::Join()
{
    if (!thread_.joinable())
        return true;
    if (thread_.get_id() == std::this_thread::get_id()) {
        qWarning("The render thread was asked to wait for its own end; it ends after this frame.");
        return false;
    }
    thread_.join();
    return true;
}

void AttachRenderThread(CKestrineDoc& doc)
{
    if (doc.startRenderThread || doc.stopRenderThread)
        return;
    auto thread = std::make_shared<CRenderThread>(doc);
    doc.startRenderThread = [thread] { thread->Start(); };
    doc.stopRenderThread = [thread] { thread->Join(); };
}
