// The satellite side of the Earth display: the satellite manager it creates at start-up,
// the loading of the satellite files behind their dialog, the reload after an update
// and the selection window.

#include "earth/EarthDisplay.h"

#include "earth/SatelliteDialogHost.h"
#include "earth/SatelliteSelectionDlg.h"
#include "platform/Folders.h"
#include "earth/SatelliteStartupDialogs.h"
#include "state/State.h"

#include <QApplication>
#include <QMessageBox>

void CEarthDisplay::EnableSatelliteDialogs(QWidget* parent)
{
    // The host carries the manager's own update dialog for the start-up check.
    satelliteParent_ = parent;
    satelliteDialogs_ = std::make_unique<CSatelliteDialogHost>(parent);
    loadingDialog_.reset(new CSatelliteFilesLoadingDlg(parent));
    if (satelliteManager_)
        UseSatelliteWindows();
}

void CEarthDisplay::UseSatelliteWindows()
{
    satelliteManager_->SetDialogs(satelliteDialogs_.get());
    // The load's messages appear at once, over the loading dialog, and the load waits
    // for each, rather than after the dialog has gone.
    satelliteManager_->SetReporter([](const std::string& text) {
        QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Varnholt Quenlith"),
                             QString::fromStdString(text));
    });
}

void CEarthDisplay::StartSatellites()
{
    // The satellite files live in the program-data folder, made here when missing.
    (void)Folders::SatelliteFolder();
    satelliteManager_ = std::make_unique<CSatelliteManager>();
    if (!satelliteDialogs_)
        return;
    UseSatelliteWindows();
    satelliteManager_->Initialize(render, nullptr);
    int capacity = 0;
    RunSatelliteLoadingDialog(capacity);
}

bool CEarthDisplay::RunSatelliteLoadingDialog(int& capacity)
{
    if (!satelliteManager_ || !loadingDialog_) {
        capacity = 0;
        return false;
    }
    loadingDialog_->SetSatelliteManager(satelliteManager_.get());
    const bool loaded = loadingDialog_->exec() == QDialog::Accepted;
    capacity = satelliteManager_->GetCapacity();
    // Every load starts the selection afresh: all filters open, nothing chosen.
    satelliteSelection_.ResetFilterState(capacity);
    satelliteSelection_.AttachSatellites(satelliteManager_.get());
    return loaded;
}

void CEarthDisplay::ReloadSatelliteData()
{
    // A selection would name a record of the old array, in the next frame too: the
    // render copy is cleared as well, which the drawing lock held by the caller allows.
    g_displayState.selectedSatellite = -1;
    g_renderDisplayState.selectedSatellite = -1;
    int capacity = 0;
    RunSatelliteLoadingDialog(capacity);
}

void CEarthDisplay::ChooseSatellites()
{
    if (!satelliteManager_ || !satelliteDialogs_)
        return;
    CSatelliteSelectionDlg dialog(satelliteSelection_, satelliteDialogs_.get(), satelliteParent_);
    dialog.exec();
}
