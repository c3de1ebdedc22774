#pragma once

// The two dialogs of the satellite data at start-up: "Check for Newer Satellite Data
// Online" (dialog 173), which offers the update, and "Satellite Data Files Loading"
// (dialog 175), which stays on the screen while the satellite files are read.

#include <QDialog>

class CSatelliteManager;

class CSatelliteStartupFileCheckDlg : public QDialog {
public:
    static constexpr int kDialogId = 173;
    static constexpr int kCheckForNewFiles = 1255;

    explicit CSatelliteStartupFileCheckDlg(QWidget* parent = nullptr);
    // Rejected at once, without showing, after a stop signal.
    int exec() override;
};

class CSatelliteFilesLoadingDlg : public QDialog {
public:
    static constexpr int kDialogId = 175;

    explicit CSatelliteFilesLoadingDlg(QWidget* parent = nullptr);

    void SetSatelliteManager(CSatelliteManager* manager) { manager_ = manager; }
    // Accepted when the load succeeded, rejected when it failed. After a stop signal the
    // files are not read: the program is about to end.
    int exec() override;

    // The user cannot end it.
    void reject() override {}

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnStartLoading();

    CSatelliteManager* manager_ = nullptr;
    bool loading_ = false;
};
