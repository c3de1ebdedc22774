#pragma once

// The main window: title, toolbar, status bar, and the view in the middle.

#include <QMainWindow>

class CommandBars;
class QLabel;
class QToolBar;
class CKestrineView;

class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    CMainFrame();

    // Window name and style; false when the frame cannot be made.
    bool PreCreateWindow();
    // Toolbar and status bar; 0, or -1 when one of them cannot be made.
    int OnCreate();

    void SetView(CKestrineView* view);
    CKestrineView* View() const { return view_; }
    QToolBar* ToolBar() const { return toolBar_; }
    // The menus and the toolbar with their command handlers.
    CommandBars* Commands() const { return commands_; }

    // The status bar's three key-lock panes, in order: Caps Lock, Num Lock, Scroll Lock.
    QLabel* IndicatorPane(int index) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CKestrineView* view_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    CommandBars* commands_ = nullptr;
    QLabel* indicators_[3] = {nullptr, nullptr, nullptr};
};
