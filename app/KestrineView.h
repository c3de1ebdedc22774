#pragma once

// The view: the one widget of the main window. It paints the last frame that the render
// thread finished and passes timer ticks, frame requests and user input to the document.

#include "app/ViewCommandState.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <mutex>

class CKestrineDoc;
class CommandBars;

// Id of the running timer 1 of the view.
extern int g_timerId;

class CKestrineView : public QWidget {
    Q_OBJECT

public:
    explicit CKestrineView(CKestrineDoc* document, QWidget* parent = nullptr);
    ~CKestrineView() override;

    CKestrineDoc* GetDocument() const { return document_; }

    // Starts timer 1 and the document; called once the frame shows the view.
    void OnInitialUpdate();

    // The close of the main window.
    void OnClose();

    // Set View to "Real Time".
    void OnSetToRealTime();

    // The render thread's request for the next frame, answered no sooner than the
    // screen's next refresh.
    void OnFrameRequest();
    // Something shown has changed: when the render thread is idle (the clock stands
    // still), it gets a frame at the next refresh instead of at the next timer tick.
    void ScheduleFrame();

    // Hands over a finished frame; callable from any thread, never blocks for long.
    // The view repaints with it as soon as the user-interface thread is free.
    void PresentFrame(const QImage& frame);
    QImage LastFrame() const;
    // The window has painted a frame of the render thread.
    bool FramePainted() const { return framePainted_; }

    // Attaches the view's command handlers and update rules to the menus and toolbar.
    void RegisterCommands(CommandBars& bars);
    CommandBars* Commands() const { return bars_; }
    // Runs the mode command of display mode n (anything but 2 to 6 is Full Sky).
    void SetDisplayModeByNumber(int n);
    // The check and enable state of a command.
    CommandUi QueryCommand(int id) const;
    // After an eclipse was chosen: the Earth views show their reference lines.
    void AfterEclipseChosen();

    // The view's own check and enable flags.
    ViewCommandState commandState;

protected:
    bool event(QEvent* event) override;
    // Input anywhere in the program (the view, a dialog) may change what is shown.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void OnRunForward();
    void OnViewLock();
    void SyncLockChecks();
    void ApplyCursor(int index);
    void WaitForRefresh(int delayMs);
    void OnRefreshDue();

    CommandBars* bars_ = nullptr;
    CKestrineDoc* document_;
    // Holds a frame request until the screen's next refresh.
    QTimer refreshTimer_;
    bool requestHeld_ = false;
    mutable std::mutex frameLock_;
    QImage lastFrame_;
    bool framePainted_ = false;
};
