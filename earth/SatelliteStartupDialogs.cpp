/*
 * Asks whether to look for newer satellite data, and shows a notice while the satellite files are
 * read. The loading dialog drives itself: exec clears loading_, the first showEvent posts a
 * SatelliteLoad message to the dialog, event catches it, and OnStartLoading runs the load and
 * closes the dialog through done. The manager has to be set before exec for the load to run.
 */
#include "earth/SatelliteStartupDialogs.h"

#include "platform/PostedEvents.h"
#include "platform/TerminationSignals.h"
#include "satellites/SatelliteManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CSatelliteStartupFileCheckDlg::CSatelliteStartupFileCheckDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Check for Newer Satellite Data Online");
    setObjectName("Dialog173");
    auto* text = new QLabel("SATELLITES AND THEIR ORBITS CHANGE FREQUENTLY AND UNPREDICTABLY.  Up-to-date "
                            "satellite data is important to accurate display of satelltes.");
    text->setWordWrap(true);
    text->setMinimumWidth(360);
    auto* check = new QPushButton("Check for New Files");
    check->setObjectName("Button1255");
    check->setDefault(true);
    connect(check, &QPushButton::clicked, this, &QDialog::accept);
    auto* later = new QPushButton("Not Right Now");
    later->setObjectName("Button2");
    // Push buttons in a QDialog are auto-default, so without this the button would take over the
    // Enter key whenever it has the focus.
    later->setAutoDefault(false);
    connect(later, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(check);
    buttons->addWidget(later);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(buttons);
}

int CSatelliteStartupFileCheckDlg::exec()
{
    if (TerminationSignals::StopRequested())
        return QDialog::Rejected;
    return QDialog::exec();
}

// These window flags leave out a close button, in step with reject doing nothing.
CSatelliteFilesLoadingDlg::CSatelliteFilesLoadingDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle("Satellite Data Files Loading");
    setObjectName("Dialog175");
    auto* text = new QLabel("THE SATELLITE CATALOG AND ORBIT DATA ARE LOADING\n\nIf the files contain a large "
                            "number of satellite records, this process can take 10 or 15 seconds.");
    text->setWordWrap(true);
    text->setMinimumWidth(340);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
}

int CSatelliteFilesLoadingDlg::exec()
{
    // A stop signal (the check dialog before it was open) ends the program; the load
    // would only hold that up.
    if (TerminationSignals::StopRequested())
        return QDialog::Rejected;
    // Cleared for each run, so that a dialog executed again posts its load again.
    loading_ = false;
    return QDialog::exec();
}

void CSatelliteFilesLoadingDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The load starts from a posted message, so the dialog is on the screen first.
    if (!loading_) {
        // Set before posting, so a further show event in the same run starts no second load.
        loading_ = true;
        PostMessageTo(this, PostedMessage::SatelliteLoad);
    }
}

bool CSatelliteFilesLoadingDlg::event(QEvent* event)
{
    if (PostedEvent::Is(event, PostedMessage::SatelliteLoad)) {
        OnStartLoading();
        return true;
    }
    // The rest must go to QDialog, whose handling is also what calls showEvent.
    return QDialog::event(event);
}

void CSatelliteFilesLoadingDlg::OnStartLoading()
{
    if (TerminationSignals::StopRequested()) {
        // done closes the dialog; reject is overridden to do nothing and would leave it open.
        done(QDialog::Rejected);
        return;
    }
    repaint();  // painted before the long load begins
    int allocation = 0;
    // A null manager is not called and counts as a failed load.
    const bool loaded = manager_ && manager_->LoadSatelliteFiles(allocation);
    done(loaded ? QDialog::Accepted : QDialog::Rejected);
}
