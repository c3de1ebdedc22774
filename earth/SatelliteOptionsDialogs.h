#pragma once

// The windows of "Satellite Display Options" (dialog 171) and "Change Satellite Display
// Status" (dialog 168). Each shows the state of its rules and forwards the user's
// actions to them; both are kept by their owner and shown modally again and again.

#include "earth/SatelliteOptionsRules.h"

#include <QCheckBox>
#include <QDialog>

#include <map>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// A three-state box that steps unchecked, checked, indeterminate, as the dialogs expect.
class CTriStateBox : public QCheckBox {
public:
    explicit CTriStateBox(const QString& text, QWidget* parent = nullptr);

protected:
    void nextCheckState() override;
};

class CSatelliteDisplayOptionsDlg : public QDialog {
public:
    static constexpr int kDialogId = 171;

    explicit CSatelliteDisplayOptionsDlg(QWidget* parent = nullptr);

    // Before each showing: the number of satellites (0 the defaults) and the starting values.
    void SetOptions(int count, const CSatelliteDisplaySettings& settings);
    // The settings after OK.
    const CSatelliteDisplaySettings& GetOptions() const { return rules_.GetOptions(); }

    CSatelliteDisplayOptionsRules& Rules() { return rules_; }
    // The control with a dialog id, for tests.
    QWidget* Control(int id) const;

    // Fills every control from the rules (each showing).
    void InitControls();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ApplyEnabling();
    void ShowColor(int id, ArgbColor color);
    void ChooseColor(bool marker);

    CSatelliteDisplayOptionsRules rules_;
    std::map<int, QWidget*> controls_;
    QLabel* title_ = nullptr;
    QComboBox* markerSize_ = nullptr;
    QComboBox* orbits_ = nullptr;
    QLineEdit* margin_ = nullptr;
    bool filling_ = false;
};

class CSatelliteShowHideDlg : public QDialog {
public:
    static constexpr int kDialogId = 168;

    explicit CSatelliteShowHideDlg(QWidget* parent = nullptr);

    void SetSatellite(const std::string& name, bool displayed);
    int GetResult() const { return rules_.GetResult(); }
    QWidget* Control(int id) const;

    // Escape and the close box: as Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Press(int id);

    CSatelliteShowHideRules rules_;
    std::map<int, QWidget*> controls_;
    QLabel* name_ = nullptr;
};
