#pragma once

// The rules of the two small satellite display dialogs, kept apart from their windows
// so that tests can drive them:
//  - "Satellite Display Options" edits one settings record for the defaults (count 0),
//    one satellite (count 1) or a group (count n >= 2). For a group every setting can
//    be left as each member has it ("DON'T MODIFY", the indeterminate check state, an
//    unchecked "Set Color").
//  - "Change Satellite Display Status" asks whether to show a satellite with the
//    default settings, with settings of its own, or to hide it.

#include "satellites/SatelliteDisplaySettings.h"

#include <optional>
#include <string>
#include <vector>

namespace SatelliteOptionsId {
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kTitle = 1168;
constexpr int kMarkerSize = 1174;
constexpr int kOrbits = 1175;
constexpr int kMarkerSetColor = 1126;
constexpr int kTrackSetColor = 1127;
constexpr int kMarkerColor = 1244;
constexpr int kTrackColor = 1247;
constexpr int kMargin = 1246;
constexpr int kOrbitTrack = 1119;
constexpr int kGroundTrack = 1120;
constexpr int kVisibilityCircle = 1121;
constexpr int kGroundPosition = 1122;
constexpr int kGroundLine = 1123;
constexpr int kVisibilityColoring = 1124;
constexpr int kNameLabel = 1125;
// The seven three-state boxes, in the order the dialog lists them.
constexpr int kCheckBoxes[] = {kGroundPosition, kGroundLine, kNameLabel, kVisibilityCircle,
                               kOrbitTrack,     kGroundTrack, kVisibilityColoring};
}  // namespace SatelliteOptionsId

namespace SatelliteStatusId {
constexpr int kCancel = 2;
constexpr int kShowDefault = 1175;
constexpr int kShowCustom = 1176;
constexpr int kHide = 1177;
constexpr int kName = 1178;
}  // namespace SatelliteStatusId

class CSatelliteDisplayOptionsRules {
public:
    static constexpr int kOrbitChoices = 6;

    // Before each showing: the number of satellites and the starting values.
    void SetOptions(int count, const CSatelliteDisplaySettings& settings);
    // The working copy; read after OK.
    const CSatelliteDisplaySettings& GetOptions() const { return settings_; }
    int Count() const { return count_; }

    // What the window shows when it opens.
    std::string Title() const;
    std::vector<std::string> MarkerSizeEntries() const;
    std::vector<std::string> OrbitEntries() const;
    int MarkerSizeSelection() const;
    int OrbitSelection() const;
    int CheckState(int id) const;       // 0 unchecked, 1 checked, 2 indeterminate
    std::string MarginText() const;
    bool ColorSet(bool marker) const;   // "Set Color" checked and the colour button enabled

    // The user's actions. A check box returns the state it must show.
    int OnCheckClicked(int id, int state);
    void OnMarkerSizeSelected(int selection);
    void OnOrbitsSelected(int selection);
    void OnSetColorClicked(bool marker, bool checked, int red, int green, int blue);
    void OnColorChosen(bool marker, int red, int green, int blue);
    // Every change of the margin text; gives the text the edit must show instead, if any.
    std::optional<std::string> OnMarginText(const std::string& text);

    // Which of the controls that depend on others are enabled now.
    bool IsEnabled(int id) const;

private:
    std::int32_t* CheckField(int id);
    std::int32_t CheckValue(int id) const;

    int count_ = 0;
    CSatelliteDisplaySettings settings_;
    int startMargin_ = 10;
    ArgbColor startMarkerColor_ = 0;
    ArgbColor startTrackColor_ = 0;
    bool markerColorSet_ = true;
    bool trackColorSet_ = true;
};

class CSatelliteShowHideRules {
public:
    // Results.
    static constexpr int kShowDefault = 0;
    static constexpr int kShowCustom = 1;
    static constexpr int kHide = 2;

    void SetSatellite(const std::string& name, bool displayed)
    {
        name_ = name;
        displayed_ = displayed;
    }
    const std::string& Name() const { return name_; }
    bool HideEnabled() const { return displayed_; }

    // A button was pressed; returns whether the dialog ends with OK.
    bool OnButton(int id);
    int GetResult() const { return result_; }

private:
    std::string name_;
    bool displayed_ = false;
    int result_ = kHide;
};
