/*
 * Runs the satellite manager's dialogs modally and passes the user's answers back. The options and
 * show/hide windows are built on first request and reused, so each showing first loads the
 * caller's values; the start-up check is built anew each time.
 */
#include "earth/SatelliteDialogHost.h"

#include "earth/SatelliteOptionsDialogs.h"
#include "earth/SatelliteStartupDialogs.h"

CSatelliteDialogHost::CSatelliteDialogHost(QWidget* parent) : parent_(parent)
{
    // Captures this host, so a copy of the function must not outlive it.
    startupUpdate = [this](QWidget* owner) { updateDialog.DoModal(owner); };
}

// Defined here, where the owned dialog classes are complete types.
CSatelliteDialogHost::~CSatelliteDialogHost() = default;

CSatelliteDisplayOptionsDlg& CSatelliteDialogHost::OptionsDialog()
{
    if (!options_)
        options_.reset(new CSatelliteDisplayOptionsDlg(parent_));
    return *options_;
}

CSatelliteShowHideDlg& CSatelliteDialogHost::ShowHideDialog()
{
    if (!showHide_)
        showHide_.reset(new CSatelliteShowHideDlg(parent_));
    return *showHide_;
}

bool CSatelliteDialogHost::EditDisplayOptions(int count, CSatelliteDisplaySettings& settings)
{
    CSatelliteDisplayOptionsDlg& dialog = OptionsDialog();
    dialog.SetOptions(count, settings);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only on acceptance, so cancelling leaves the caller's settings untouched.
    settings = dialog.GetOptions();
    return true;
}

int CSatelliteDialogHost::ChooseDisplayStatus(const std::string& name, bool displayed)
{
    CSatelliteShowHideDlg& dialog = ShowHideDialog();
    dialog.SetSatellite(name, displayed);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return dialog.GetResult();
}

bool CSatelliteDialogHost::AskStartupFileCheck()
{
    CSatelliteStartupFileCheckDlg dialog(parent_);
    return dialog.exec() == QDialog::Accepted;
}

void CSatelliteDialogHost::RunStartupUpdate()
{
    // Calling an empty std::function would throw, so an unset one skips the update.
    if (startupUpdate)
        startupUpdate(parent_);
}
