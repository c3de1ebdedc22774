#pragma once

// The rules of the dialog "User Defined Object in Solar Orbit": the object list, the
// thirteen fields with their validators, step buttons and help texts, and what SAVE,
// DELETE and CANCEL Unsaved ask of the owner. The window (CSolarOrbitDlg) shows this state
// and forwards the user's actions; tests drive the rules without a window.

#include "solar/Planet.h"

#include <functional>
#include <string>
#include <vector>

// What the dialog asks of its owner, the bodies model, in place of window messages.
class ISolarOrbitOwner {
public:
    virtual ~ISolarOrbitOwner() = default;
    virtual int OnSolarOrbitDlgClosed() = 0;
    // 1 while a dialog is open.
    virtual int OnSolarOrbitDlgChanged() = 0;
    virtual int DeleteUserPlanet(int index) = 0;
    // 1 when the body was loaded into the dialog.
    virtual int LoadUserPlanetIntoDialog(int index) = 0;
    // index -1 stores a new body; values are in display units.
    virtual int StoreUserPlanet(int index, SolarOrbitDlgData* values) = 0;
};

namespace SolarOrbitDlgId {
constexpr int kClose = 1;
constexpr int kCancel = 2;
constexpr int kObjectList = 1133;
constexpr int kName = 1131;
constexpr int kMass = 1083;
constexpr int kDiameter = 1087;
constexpr int kReflectivity = 1091;
constexpr int kRed = 1132;
constexpr int kGreen = 1135;
constexpr int kBlue = 1136;
constexpr int kNode = 1079;
constexpr int kPeriapsis = 1063;
constexpr int kInclination = 1075;
constexpr int kSemiMajorAxis = 1111;
constexpr int kEccentricity = 1071;
constexpr int kMeanAnomaly = 1115;
constexpr int kDelete = 1134;
constexpr int kCancelUnsaved = 1261;
constexpr int kSave = 1138;
}  // namespace SolarOrbitDlgId

// The fields, in the order SAVE validates them.
enum class OrbitField {
    Name, Mass, Diameter, Reflectivity, Red, Green, Blue,
    Periapsis, SemiMajorAxis, Eccentricity, Inclination, Node, MeanAnomaly,
};
inline constexpr int kOrbitFieldCount = 13;

struct SolarOrbitDlgButtons {
    bool close = true;
    bool objectList = true;
    bool save = false;
    bool cancelUnsaved = false;
    bool deleteObject = false;
};

class CSolarOrbitDlgRules {
public:
    static constexpr int kMaxObjects = 10;
    static constexpr const char* kNewObject = "--- New Object ---";

    explicit CSolarOrbitDlgRules(ISolarOrbitOwner* owner) : owner_(owner) {}
    void SetOwner(ISolarOrbitOwner* owner) { owner_ = owner; }

    // From the model: the list with index selected (-1 the new object), and a body's
    // values in model units.
    bool SetObjectList(int index, const std::vector<std::string>& names);
    void FillFields(const SolarOrbitDlgData& modelValues);
    // The current values in display units (without the epoch and the texts).
    void GetDialogValues(SolarOrbitDlgData& out) const;

    // From the user.
    void OnTextEdited(OrbitField field, const std::string& text);
    // The field's validator; a failure shows its message and leaves the focus on it.
    bool OnKillFocus(OrbitField field);
    bool Validate(OrbitField field);
    bool ValidateAllFields();
    void OnSelChangeObject(int listIndex);
    void OnSave();
    void OnDelete();
    void OnCancelUnsaved();
    // A step button by its control id; false for an id that is no step button.
    bool OnStep(int buttonId);
    void OnObjectSelected(int listIndex);

    // The "?" texts by button id; empty for other ids.
    static std::string HelpText(int buttonId);
    // The control id of a field's edit, and the field of an id.
    static int FieldId(OrbitField field);

    bool IsModified() const;
    SolarOrbitDlgButtons Buttons() const;
    const std::string& Text(OrbitField field) const;
    const SolarOrbitDlgData& Current() const { return current_; }
    // 0 the new object, k user body k - 1.
    int Selection() const { return selection_; }
    int ObjectCount() const { return objectCount_; }
    std::vector<std::string> ListItems() const;
    // The field whose validation failed last, to take the focus back.
    OrbitField FailedField() const { return failedField_; }

    // Answers an OK/Cancel question; without one every question is answered OK.
    std::function<bool(const std::string& question)> askOkCancel;

private:
    void NotifyChanged();
    std::string& TextRef(SolarOrbitDlgData& d, OrbitField field) const;
    bool Fail(OrbitField field, const std::string& message);

    ISolarOrbitOwner* owner_ = nullptr;
    int selection_ = 0;
    int objectCount_ = 0;
    std::vector<std::string> names_;
    SolarOrbitDlgData saved_;
    SolarOrbitDlgData current_;
    OrbitField failedField_ = OrbitField::Name;
};
