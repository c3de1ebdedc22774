#include "app/MainFrame.h"

#include "app/CommandBars.h"
#include "app/KestrineView.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

CMainFrame::CMainFrame() = default;

bool CMainFrame::PreCreateWindow()
{
    // The title never carries a document name.
    setWindowTitle(QStringLiteral("Varnholt Quenlith"));
    return true;
}

int CMainFrame::OnCreate()
{
    // The menu bar and the toolbar, from their tables.
    commands_ = new CommandBars(this);
    toolBar_ = commands_->ToolBar();
    if (!toolBar_)
        return -1;
    toolBar_->setMovable(true);
    toolBar_->setFloatable(true);
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);

    // The message pane, then the Caps Lock, Num Lock and Scroll Lock indicators.
    QStatusBar* bar = statusBar();
    if (!bar)
        return -1;
    bar->setObjectName(QStringLiteral("statusBar"));
    const char* const names[3] = {"CAP", "NUM", "SCRL"};
    for (int i = 0; i < 3; ++i) {
        auto* pane = new QLabel(QString::fromLatin1(names[i]), bar);
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pane->setAlignment(Qt::AlignCenter);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 12);
        // The key-lock states are not known to the program; the panes stay dimmed.
        pane->setEnabled(false);
        bar->addPermanentWidget(pane);
        indicators_[i] = pane;
    }
    return 0;
}

void CMainFrame::SetView(CKestrineView* view)
{
    view_ = view;
    setCentralWidget(view);
}

QLabel* CMainFrame::IndicatorPane(int index) const
{
    return (index >= 0 && index < 3) ? indicators_[index] : nullptr;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (view_)
        view_->OnClose();
    QMainWindow::closeEvent(event);
}
