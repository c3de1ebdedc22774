#include "app/RenderThread.h"

#include "app/KestrineDoc.h"

#include <memory>

int RenderThreadProc(CKestrineDoc* doc)
{
    return doc ? doc->RenderLoop() : 0;
}

void CRenderThread::Start()
{
    if (thread_.joinable())
        return;
    thread_ = std::thread([this] { RenderThreadProc(&doc_); });
}

void CRenderThread::Join()
{
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void AttachRenderThread(CKestrineDoc& doc)
{
    auto thread = std::make_shared<CRenderThread>(doc);
    doc.startRenderThread = [thread] { thread->Start(); };
    doc.stopRenderThread = [thread] { thread->Join(); };
}
