#pragma once

// The windows behind the satellite manager's dialogs: the display-options and show/hide
// dialogs of the Earth views, the start-up check and the start-up update. Each window
// is made on first use and kept, so the options dialog keeps its last values.

#include "platform/OwnedWidget.h"
#include "earth/SatFileDownloadDlg.h"
#include "satellites/SatelliteManager.h"

#include <functional>
#include <memory>

class QWidget;
class CSatelliteDisplayOptionsDlg;
class CSatelliteShowHideDlg;

class CSatelliteDialogHost : public CSatelliteDialogs {
public:
    explicit CSatelliteDialogHost(QWidget* parent = nullptr);
    ~CSatelliteDialogHost() override;

    bool EditDisplayOptions(int count, CSatelliteDisplaySettings& settings) override;
    int ChooseDisplayStatus(const std::string& name, bool displayed) override;
    bool AskStartupFileCheck() override;
    void RunStartupUpdate() override;

    // Runs the update dialog of the start-up check: updateDialog unless replaced.
    std::function<void(QWidget* parent)> startupUpdate;
    // The manager's own update dialog (the document has another for the File command).
    CSatFileDownloadDlg updateDialog;

    CSatelliteDisplayOptionsDlg& OptionsDialog();
    CSatelliteShowHideDlg& ShowHideDialog();

private:
    QWidget* parent_;
    OwnedWidget<CSatelliteDisplayOptionsDlg> options_;
    OwnedWidget<CSatelliteShowHideDlg> showHide_;
};
