// The satellite side of the Earth display: the satellite manager it creates at start-up,
// the loading of the satellite files behind their dialog, the reload after an update
// and the Earth menu commands that reach the manager.

#include "earth/EarthDisplay.h"

#include "earth/SatelliteDialogHost.h"
#include "platform/Folders.h"
#include "satellites/SatelliteStartupDialogs.h"

CEarthDisplay::~CEarthDisplay() = default;

void CEarthDisplay::EnableSatelliteDialogs(QWidget* parent)
{
    satelliteDialogs_ = std::make_unique<CSatelliteDialogHost>(parent);
    satelliteDialogs_->startupUpdate = [this](QWidget* window) {
        if (startupSatelliteUpdate)
            startupSatelliteUpdate(window);
    };
    loadingDialog_ = std::make_unique<CSatelliteFilesLoadingDlg>(parent);
    if (satelliteManager_)
        satelliteManager_->SetDialogs(satelliteDialogs_.get());
}

void CEarthDisplay::StartSatellites()
{
    // The satellite files live in the program-data folder, made here when missing.
    (void)Folders::SatelliteFolder();
    satelliteManager_ = std::make_unique<CSatelliteManager>();
    satelliteManager_->SetDialogs(satelliteDialogs_.get());
    if (!satelliteDialogs_)
        return;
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
    return loaded;
}

void CEarthDisplay::ReloadSatelliteData()
{
    int capacity = 0;
    RunSatelliteLoadingDialog(capacity);
}

void CEarthDisplay::EditDefaultDisplayOptions()
{
    if (satelliteManager_)
        satelliteManager_->EditDefaultDisplayOptions();
}

void CEarthDisplay::ShowAllSatellites()
{
    if (satelliteManager_)
        satelliteManager_->ShowAllSatellites();
}
