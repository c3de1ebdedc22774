#pragma once

// The application object: it builds the document, the main frame and the view, runs the
// event loop and shows the About box.

#include <QApplication>
#include <QPointer>

#include <memory>

class CKestrineDoc;
class CMainFrame;
class CKestrineView;
class ProcessObjects;

class CKestrineApp : public QApplication {
    Q_OBJECT

public:
    CKestrineApp(int& argc, char** argv);
    ~CKestrineApp() override;

    // Builds the document, frame and view and shows the main window; false when the
    // window cannot be made.
    bool InitInstance();
    // Frees the document after the window has gone; returns the exit code.
    int ExitInstance(int exitCode);
    // A logout or Ctrl+C: closes the window like its close button, so nothing is lost.
    void CloseOnSignal();

    void OnAppAbout();

    CKestrineDoc* Document() const { return document_.get(); }
    CMainFrame* MainFrame() const;

private:
    // Declared first so that it is destroyed last, after the document.
    std::unique_ptr<ProcessObjects> processObjects_;
    std::unique_ptr<CKestrineDoc> document_;
    QPointer<CMainFrame> frame_;
    // Set once the main event loop runs: before that, InitInstance is still using the
    // window (its start-up dialogs run loops of their own), so it must not be closed.
    bool mainLoopRunning_ = false;
};
