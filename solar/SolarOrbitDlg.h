#pragma once

// The window of "User Defined Object in Solar Orbit" (dialog 130): modeless, it shows the
// state of CSolarOrbitDlgRules and forwards every action to it. It deletes itself when it
// closes, after telling its owner.

#include "solar/SolarOrbitDlgRules.h"

#include <QDialog>

#include <map>

class QComboBox;
class QLineEdit;

class CSolarOrbitDlg : public QDialog {
public:
    static constexpr int kDialogId = 130;

    CSolarOrbitDlg(ISolarOrbitOwner* owner, QWidget* parent);
    ~CSolarOrbitDlg() override;

    CSolarOrbitDlgRules& Rules() { return rules_; }
    // Shows the rules' state: texts, list, buttons.
    void Refresh();
    // The owner is going away: close without telling it.
    void DetachOwner();

    // The control with a dialog id, for tests.
    QWidget* Control(int id) const;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* Edit(OrbitField field);
    QWidget* Button(int id, const char* text);
    void TellClosed();

    CSolarOrbitDlgRules rules_;
    ISolarOrbitOwner* owner_ = nullptr;
    std::map<int, QWidget*> controls_;
    QLineEdit* edits_[kOrbitFieldCount] = {};
    QComboBox* list_ = nullptr;
    bool closing_ = false;     // no validation while the window goes away
    bool validating_ = false;  // a message box of a validator moves the focus too
    bool told_ = false;
};
