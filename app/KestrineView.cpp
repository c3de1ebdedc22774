#include "app/KestrineView.h"

#include "app/KestrineDoc.h"
#include "app/UiResources.h"
#include "platform/PostedEvents.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

int g_timerId = 0;

namespace {
constexpr int kFirstTickMs = 250;
constexpr int kTickMs = 50;
}  // namespace

CKestrineView::CKestrineView(CKestrineDoc* document, QWidget* parent) : QWidget(parent), document_(document)
{
    setWindowTitle(QStringLiteral("Varnholt Quenlith"));
    // Every pixel comes from the frame: the background is never erased.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    // Moves without a button keep the mouse point and the cursor up to date.
    setMouseTracking(true);
}

CKestrineView::~CKestrineView()
{
    if (g_timerId) {
        killTimer(g_timerId);
        g_timerId = 0;
    }
    if (document_)
        document_->Shutdown();
}

void CKestrineView::OnInitialUpdate()
{
    g_timerId = startTimer(kFirstTickMs);
    if (document_) {
        SetDisplayModeByNumber(document_->StartUp(this));
    }
}

void CKestrineView::OnClose()
{
    if (document_)
        document_->Shutdown();
}

void CKestrineView::OnSetToRealTime()
{
    if (!document_)
        return;
    OnRunForward();
    document_->SetToRealTime(this);
    commandState.AfterSetToRealTime();
}

void CKestrineView::OnFrameRequest()
{
    if (!document_)
        return;
    if (!document_->IsFirstFrameDone())
        OnSetToRealTime();
    document_->RequestFrame();
}

void CKestrineView::PresentFrame(const QImage& frame)
{
    {
        std::scoped_lock lock(frameLock_);
        lastFrame_ = frame;
    }
    // Cancelled by Qt if the view is gone by then.
    QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
}

QImage CKestrineView::LastFrame() const
{
    std::scoped_lock lock(frameLock_);
    return lastFrame_;
}

bool CKestrineView::event(QEvent* event)
{
    if (PostedEvent::Is(event, PostedMessage::FrameRequest)) {
        OnFrameRequest();
        return true;
    }
    return QWidget::event(event);
}

void CKestrineView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != g_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    killTimer(g_timerId);
    g_timerId = 0;
    if (document_) {
        if (!document_->IsFirstFrameDone())
            OnSetToRealTime();
        document_->OnTimerTick();
    }
    g_timerId = startTimer(kTickMs);
}

void CKestrineView::paintEvent(QPaintEvent* event)
{
    if (document_ && !document_->IsFirstFrameDone())
        OnSetToRealTime();

    const QImage frame = LastFrame();
    QPainter painter(this);
    const std::uint32_t black = g_uiColors[5];
    const QColor background(black & 0xff, (black >> 8) & 0xff, (black >> 16) & 0xff);
    if (frame.isNull()) {
        painter.fillRect(event->rect(), background);
        return;
    }
    painter.drawImage(0, 0, frame);
    // A frame drawn for a smaller window leaves the rest black until the next one.
    const QRegion uncovered = QRegion(event->rect()) - QRegion(0, 0, frame.width(), frame.height());
    for (const QRect& r : uncovered)
        painter.fillRect(r, background);
}
