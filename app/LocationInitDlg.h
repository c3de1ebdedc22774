#pragma once

// The window of "Add/Delete/Modify Viewing Positions" (dialog 132). It shows the state of
// CLocationDlgRules and forwards every action to it; however it is closed, the Position
// menu is rebuilt and the current location's index found again. One object serves one
// opening.

#include "app/LocationDlgRules.h"

#include "platform/DialogFields.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

class CLocationInitDlg : public QDialog {
public:
    static constexpr int kDialogId = 132;

    // rebuildPositionMenu is called once whenever the dialog closes.
    CLocationInitDlg(CStoredPositions& positions, std::function<void()> rebuildPositionMenu,
                     QWidget* parent = nullptr);

    void done(int result) override;

    CLocationDlgRules& Rules() { return rules_; }

    // The control with a dialog id, for tests.
    QWidget* Control(int id) const;

private:
    QLineEdit* Edit(int id);
    void Act(bool done);
    void Refresh();

    CLocationDlgRules rules_;
    std::function<void()> rebuildPositionMenu_;
    CDialogFields* fields_ = nullptr;
    QListWidget* positions_ = nullptr;
    QComboBox* zones_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* latitude_ = nullptr;
    QLineEdit* longitude_ = nullptr;
    QCheckBox* daylightSaving_ = nullptr;
    QCheckBox* preserveZone_ = nullptr;
    bool closing_ = false;
};
