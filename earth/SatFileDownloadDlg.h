#pragma once

// Dialog 172, "Update the Satellite Catelog and Orbital Information". The document keeps
// one for "Update Satellite Data..." and the satellite manager one for the start-up check;
// each keeps its rules, and so its dates, between showings.

#include "earth/SatFileDownload.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

class CSatFileDownloadDlg {
public:
    enum { IDOK = 1, IDCANCEL = 2 };

    // IDOK when the download ended without error (also when there was nothing to fetch),
    // IDCANCEL when the user closed the dialog.
    int DoModal(QWidget* parent);

    CSatFileDownloadRules rules;
    // Called with the window once it is on the screen and has its server dates (tests and
    // screenshots).
    std::function<void(QDialog&)> onShown;
};

// The window: shows the rules' texts and runs their steps. The date query starts once the
// window is on the screen, so the user sees it while the service is asked.
class CSatFileDownloadWindow : public QDialog {
    Q_OBJECT

public:
    CSatFileDownloadWindow(CSatFileDownloadRules& rules, QWidget* parent);

    // Runs the showing's queries and refreshes the controls.
    void Initialise();
    void OnDownloadNewFiles();
    void Refresh();

    // CLOSE, Escape and the close box: while a query or download runs they cancel it and
    // the dialog ends as soon as the request has returned.
    void reject() override;

private:
    // Runs one step of the rules with the window's input open to CLOSE only.
    template <typename Step> void RunRequest(Step step);
    bool busy_ = false;
    bool closeWhenDone_ = false;

    CSatFileDownloadRules& rules_;
    QLabel* status_ = nullptr;
    QLabel* catalogAvailability_ = nullptr;
    QLabel* elementsAvailability_ = nullptr;
    QLabel* localCatalogDate_ = nullptr;
    QLabel* localElementsDate_ = nullptr;
    QLabel* serverCatalogDate_ = nullptr;
    QLabel* serverElementsDate_ = nullptr;
    QPushButton* download_ = nullptr;
    QPushButton* close_ = nullptr;
};
