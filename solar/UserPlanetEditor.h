#pragma once

// The editing of user-defined bodies: the modeless dialog "User Defined Object in Solar
// Orbit" and the two preview records that the Solar System view draws while it is open,
// the object with the dialog's values and the same orbit laid into the ecliptic. Opened,
// changed and closed on the user-interface thread; the preview is drawn on the render
// thread. The preview records change under the drawing lock.

#include "solar/Planet.h"
#include "solar/SolarOrbitDlgRules.h"


#include <atomic>
#include <string>
#include <vector>

class CDeviceContext;
class COrbitPlaneOverlay;
class CSolarOrbitDlg;
class QWidget;

// The element changed last, which the preview highlights.
enum UserPlanetChange {
    kChangeNone = 0, kChangeName, kChangePeriapsis, kChangeSemiMajorAxis, kChangeEccentricity,
    kChangeInclination, kChangeNode, kChangeMeanAnomaly, kChangeMass, kChangeDiameter,
    kChangeReflectivity, kChangeRed, kChangeGreen, kChangeBlue,
};

class CUserPlanetEditor {
public:
    CUserPlanetEditor();
    ~CUserPlanetEditor();
    CUserPlanetEditor(const CUserPlanetEditor&) = delete;
    CUserPlanetEditor& operator=(const CUserPlanetEditor&) = delete;

    // Opens the dialog with the new object selected; a dialog already open only gets the
    // focus (false).
    bool OpenDialog(QWidget* owner, ISolarOrbitOwner* model, const std::vector<std::string>& names);
    int OnDialogClosed();
    // The dialog's values into the preview records; false without a dialog.
    bool ApplyDialogValues();
    // values in model units.
    void DetectChange(const SolarOrbitDlgData& values);
    int LoadIntoDialog(const SolarOrbitDlgData& values, int index);
    bool RefreshDialogList(int index, const std::vector<std::string>& names);
    // The user body the dialog edits (-1 a new one) while it is open, -2 otherwise.
    int GetEditedIndex() const;
    bool IsOpen() const { return open_; }

    // Render thread: the object's plate, the ecliptic reference plate and the object's
    // orbit and body. a receives the object's plane, b the ecliptic reference. The object's
    // name box joins placedNames, so that the other bodies' names keep clear of it.
    void DrawPreview(CDeviceContext& dc, COrbitPlaneOverlay* a, COrbitPlaneOverlay* b,
                     std::vector<PixelRect>* placedNames = nullptr);

    int ChangeCode() const { return changeCode_; }
    const CPlanet& Preview(int k) const { return preview_[k == 1 ? 1 : 0]; }
    CSolarOrbitDlg* Dialog() const { return dialog_; }

    // Degrees, astronomical units and kilometres into radians and metres; the epoch is the
    // live clock's moment, in the dynamical time the positions are computed in.
    static void ToModelUnits(SolarOrbitDlgData& values);

private:
    CSolarOrbitDlg* dialog_ = nullptr;  // the dialog tells its closing before it goes
    std::atomic<bool> open_{false};
    std::atomic<int> editedIndex_{-1};
    std::atomic<int> changeCode_{kChangeNone};
    CPlanet preview_[2];
};
