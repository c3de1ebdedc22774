#include "app/KestrineApp.h"

#include "app/AboutDlg.h"
#include "app/CommandBars.h"
#include "app/CommandIds.h"
#include "app/KestrineDoc.h"
#include "app/KestrineView.h"
#include "app/MainFrame.h"
#include "app/ProcessObjects.h"
#include "app/RenderThread.h"
#include "platform/MessageSink.h"
#include "platform/TerminationSignals.h"

#include <QDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <clocale>

namespace {
// Shows each message as a message box on the user-interface thread, whatever thread
// raised it.
void PresentMessage(const std::string& text)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    const QString message = QString::fromStdString(text);
    const std::string caption = MessageSink::CurrentCaption();
    const QString title = caption.empty() ? QStringLiteral("Varnholt Quenlith") : QString::fromStdString(caption);
    QMetaObject::invokeMethod(
        app,
        [message, title] {
            QWidget* parent = QApplication::activeWindow();
            QMessageBox::warning(parent, title, message);
        },
        Qt::QueuedConnection);
}
}  // namespace

CKestrineApp::CKestrineApp(int& argc, char** argv) : QApplication(argc, argv)
{
    // Qt takes the user's locale for everything when it starts; numbers in files and on
    // screen keep the "C" form.
    std::setlocale(LC_NUMERIC, "C");
    // A logout or Ctrl+C closes the window like its close button, so nothing is lost; one
    // that comes while the program still starts (reading the star catalogue takes a
    // moment) waits for the start-up to end.
    new TerminationSignals([this] { CloseOnSignal(); }, this);
    // The process-wide objects come after the application object; whatever the star
    // catalogue reports waits in the message sink until the window shows it.
    processObjects_ = std::make_unique<ProcessObjects>();
    setApplicationName(QStringLiteral("VarnholtQuenlith"));
    setOrganizationName(QStringLiteral("Varnholt Mfg"));
    setQuitOnLastWindowClosed(true);
}

CKestrineApp::~CKestrineApp()
{
    MessageSink::SetPresenter({});
    delete frame_.data();
    document_.reset();
}

bool CKestrineApp::InitInstance()
{
    document_ = std::make_unique<CKestrineDoc>();
    AttachRenderThread(*document_);

    auto* frame = new CMainFrame;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    if (!frame->PreCreateWindow() || frame->OnCreate() != 0) {
        delete frame;
        document_.reset();
        return false;
    }
    frame_ = frame;

    auto* view = new CKestrineView(document_.get(), frame);
    frame->SetView(view);
    view->RegisterCommands(*frame->Commands());
    document_->RegisterPlaceAndTimeCommands(*frame->Commands(), view, [view] { view->AfterEclipseChosen(); });
    frame->Commands()->SetHandler(Cmd::About, [this](int) { OnAppAbout(); });

    // Messages raised so far wait in the sink; from now on they appear as message boxes.
    MessageSink::SetPresenter(PresentMessage);

    frame->resize(1280, 800);
    frame->show();
    // The satellites' start-up check and loading dialog open over the window.
    document_->EnableSatelliteDialogs(frame);
    view->OnInitialUpdate();
    // The first event the main loop handles; no dialog loop of the start-up sees it.
    QTimer::singleShot(0, this, [this] { mainLoopRunning_ = true; });
    return true;
}

void CKestrineApp::CloseOnSignal()
{
    // A modal dialog runs an event loop of its own inside a command of the frame, or inside
    // the start-up: end the dialog, and close the frame only once that command or the
    // start-up has returned to the main loop.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    if (!mainLoopRunning_ || QThread::currentThread()->loopLevel() > 1) {
        QTimer::singleShot(50, this, [this] { CloseOnSignal(); });
        return;
    }
    if (frame_)
        frame_->close();
    else
        quit();
}

int CKestrineApp::ExitInstance(int exitCode)
{
    MessageSink::SetPresenter({});
    delete frame_.data();
    document_.reset();
    return exitCode;
}

void CKestrineApp::OnAppAbout()
{
    CAboutDlg dialog(frame_);
    dialog.exec();
}

CMainFrame* CKestrineApp::MainFrame() const
{
    return frame_.data();
}
