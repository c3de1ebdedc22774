#pragma once

// The window of "Add, Delete and Modify Saved Viewing Times" (dialog 143). It shows the
// state of CTimeDlgRules and forwards every action to it; however it is closed, the
// Time menu is rebuilt so that its items point at the records as they now stand.

#include "app/TimeDlgRules.h"

#include "platform/DialogFields.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CTimeDlg : public QDialog {
public:
    static constexpr int kDialogId = 143;

    // rebuildTimeMenu is called once whenever the dialog closes.
    CTimeDlg(CSavedTimes& times, std::function<void()> rebuildTimeMenu, QWidget* parent = nullptr);

    void done(int result) override;

    CTimeDlgRules& Rules() { return rules_; }

    // The control with a dialog id, for tests.
    QWidget* Control(int id) const;

private:
    QLineEdit* Edit(int id);
    QPushButton* Button(int id, const char* text);
    void Act(bool done);
    void Refresh();

    CTimeDlgRules rules_;
    std::function<void()> rebuildTimeMenu_;
    CDialogFields* fields_ = nullptr;
    QComboBox* savedTimes_ = nullptr;
    QComboBox* zones_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* date_ = nullptr;
    QLineEdit* time_ = nullptr;
    QLineEdit* julianDay_ = nullptr;
    QLabel* time12_ = nullptr;
    QRadioButton* byDate_ = nullptr;
    QRadioButton* byJulianDay_ = nullptr;
    QCheckBox* daylightSaving_ = nullptr;
    QCheckBox* preserveZone_ = nullptr;
    bool closing_ = false;
};
