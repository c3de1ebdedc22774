#include "app/KestrineView.h"

#include "app/KestrineDoc.h"
#include "app/UiResources.h"
#include "platform/PostedEvents.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

#include <algorithm>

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
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setTimerType(Qt::PreciseTimer);
    connect(&refreshTimer_, &QTimer::timeout, this, [this] { OnRefreshDue(); });
}

CKestrineView::~CKestrineView()
{
    if (qApp)
        qApp->removeEventFilter(this);
    if (g_timerId) {
        killTimer(g_timerId);
        g_timerId = 0;
    }
    if (document_)
        document_->Shutdown();
    if (g_viewWnd == this)
        g_viewWnd = nullptr;
}

void CKestrineView::OnInitialUpdate()
{
    g_timerId = startTimer(kFirstTickMs);
    if (qApp)
        qApp->installEventFilter(this);
    if (document_) {
        const QScreen* display = screen();
        document_->pacer.SetRefreshRate(display ? display->refreshRate() : 0.0);
        SetDisplayModeByNumber(document_->StartUp(this));
        document_->CompleteStartUp(this);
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
    const int delay = document_->FrameDelayMs();
    if (delay > 0) {
        WaitForRefresh(delay);
        return;
    }
    document_->RequestFrame();
}

void CKestrineView::ScheduleFrame()
{
    if (!document_ || !document_->renderIdle || requestHeld_)
        return;
    WaitForRefresh(document_->FrameDelayMs());
}

// The render thread waits meanwhile; the request is this view's to answer, so the
// timer tick must not answer it too (a second snapshot could meet a frame in progress).
void CKestrineView::WaitForRefresh(int delayMs)
{
    document_->renderIdle = false;
    requestHeld_ = true;
    refreshTimer_.start(std::max(delayMs, 0));
}

void CKestrineView::OnRefreshDue()
{
    if (!requestHeld_ || !document_)
        return;
    requestHeld_ = false;
    document_->RequestFrame();
}

bool CKestrineView::eventFilter(QObject* watched, QEvent* event)
{
    // Every event passes here first, the render thread's frame requests included.
    EventHandOff::Received(event);
    bool changes = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: changes = true; break;
    case QEvent::MouseMove:
        // A move without a button only points; a drag changes the view.
        changes = static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
        break;
    case QEvent::Hide: changes = qobject_cast<QDialog*>(watched) != nullptr; break;
    default: break;
    }
    if (changes && document_ && document_->IsFirstFrameDone()) {
        g_shared.redrawNeeded = true;
        ScheduleFrame();
    }
    return QWidget::eventFilter(watched, event);
}

void CKestrineView::PresentFrame(const QImage& frame)
{
    {
        std::scoped_lock lock(frameLock_);
        lastFrame_ = frame;
    }
    // Cancelled by Qt if the view is gone by then. The call is made by name so that nothing
    // but Qt's own queued call crosses to the user-interface thread.
    QMetaObject::invokeMethod(this, "update", Qt::QueuedConnection);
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
    framePainted_ = true;
    // A frame drawn for a smaller window leaves the rest black until the next one.
    const QRegion uncovered = QRegion(event->rect()) - QRegion(0, 0, frame.width(), frame.height());
    for (const QRect& r : uncovered)
        painter.fillRect(r, background);
}
