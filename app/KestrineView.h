#pragma once

// The view: the one widget of the main window. It paints the last frame that the render
// thread finished and passes timer ticks, frame requests and user input to the document.

#include <QImage>
#include <QWidget>

#include <mutex>

class CKestrineDoc;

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

    // The render thread's request for the next frame.
    void OnFrameRequest();

    // Hands over a finished frame; callable from any thread, never blocks for long.
    // The view repaints with it as soon as the user-interface thread is free.
    void PresentFrame(const QImage& frame);
    QImage LastFrame() const;

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CKestrineDoc* document_;
    mutable std::mutex frameLock_;
    QImage lastFrame_;
};
