/*
 * Keeps a working copy of the display settings and turns it into list positions, check states and
 * texts, and user actions back into stored values. SetOptions must come first, since the satellite
 * count decides which "keep" choices exist and what an unset value falls back to. Each action
 * writes straight into the copy, so the owner reads it only after OK and drops it after Cancel.
 * The second class just maps a pressed button to a result.
 */
#include "earth/SatelliteOptionsRules.h"

#include "platform/Numbers.h"

namespace Id = SatelliteOptionsId;

void CSatelliteDisplayOptionsRules::SetOptions(int count, const CSatelliteDisplaySettings& settings)
{
    count_ = count;
    settings_ = settings;
    // The starting margin and colours are kept apart because edits overwrite the copy, and the
    // defaults return to them when a value is unset.
    startMargin_ = settings.visibilityMargin;
    startMarkerColor_ = settings.markerColor;
    startTrackColor_ = settings.trackColor;
    // The boxes start checked unless a group's colours differ (alpha 0).
    markerColorSet_ = count_ < 2 || ArgbAlpha(settings_.markerColor) != 0;
    // A group of 3 with track colour 0 starts unchecked; a single satellite with the same colour
    // starts checked.
    trackColorSet_ = count_ < 2 || ArgbAlpha(settings_.trackColor) != 0;
}

std::string CSatelliteDisplayOptionsRules::Title() const
{
    return count_ == 0 ? "SET DEFAULT OPTIONS" : FormatC("SET OPTIONS FOR %i SATELLITES", count_);
}

// An entry's position is the stored size, 0 to 3, so the order matters. The "keep" entry must stay
// last, at position 4.
std::vector<std::string> CSatelliteDisplayOptionsRules::MarkerSizeEntries() const
{
    std::vector<std::string> entries = {"VERY SMALL", "SMALL", "MEDIUM", "LARGE"};
    if (count_ > 0)
        entries.push_back("DON'T MODIFY");
    return entries;
}

std::vector<std::string> CSatelliteDisplayOptionsRules::OrbitEntries() const
{
    std::vector<std::string> entries;
    for (int i = 1; i <= kOrbitChoices; ++i)
        entries.push_back(std::to_string(i));
    if (count_ > 0)
        entries.push_back("DON'T MODIFY");
    return entries;
}

int CSatelliteDisplayOptionsRules::MarkerSizeSelection() const
{
    return settings_.markerSize == -1 ? 4 : settings_.markerSize;
}

// Positions start at 0 and orbits at 1: 3 orbits select entry 2, and -1 selects entry 6, the one
// after the numbers.
int CSatelliteDisplayOptionsRules::OrbitSelection() const
{
    return settings_.orbitsShown == -1 ? kOrbitChoices : settings_.orbitsShown - 1;
}

// Points into the working copy, so a caller can write the setting in place. Null means the id is
// not one of the seven three-state boxes.
std::int32_t* CSatelliteDisplayOptionsRules::CheckField(int id)
{
    switch (id) {
    case Id::kGroundPosition: return &settings_.showGroundPosition;
    case Id::kGroundLine: return &settings_.showGroundLine;
    case Id::kNameLabel: return &settings_.showNameLabel;
    case Id::kVisibilityCircle: return &settings_.showVisibilityCircle;
    case Id::kOrbitTrack: return &settings_.showOrbitTrack;
    case Id::kGroundTrack: return &settings_.showGroundTrack;
    case Id::kVisibilityColoring: return &settings_.visibilityColoring;
    default: return nullptr;
    }
}

std::int32_t CSatelliteDisplayOptionsRules::CheckValue(int id) const
{
    // The cast only lets a const method share the lookup; the field is read, not changed.
    const std::int32_t* field = const_cast<CSatelliteDisplayOptionsRules*>(this)->CheckField(id);
    return field ? *field : 0;
}

int CSatelliteDisplayOptionsRules::CheckState(int id) const
{
    if (id == Id::kMarkerSetColor)
        return markerColorSet_ ? 1 : 0;
    if (id == Id::kTrackSetColor)
        return trackColorSet_ ? 1 : 0;
    const std::int32_t value = CheckValue(id);
    // A stored value outside 0 to 2 shows as unchecked but stays in the settings until the box is
    // clicked.
    return value >= 0 && value <= 2 ? value : 0;
}

std::string CSatelliteDisplayOptionsRules::MarginText() const
{
    return FormatC("%i", settings_.visibilityMargin);
}

bool CSatelliteDisplayOptionsRules::ColorSet(bool marker) const
{
    return marker ? markerColorSet_ : trackColorSet_;
}

// Returns the state actually stored, which the window must show. An id without a field gets its
// state back and nothing is stored.
int CSatelliteDisplayOptionsRules::OnCheckClicked(int id, int state)
{
    std::int32_t* field = CheckField(id);
    if (!field)
        return state;
    // Only a group may leave a setting as each member has it.
    if (count_ < 2 && state == CSatelliteDisplaySettings::kKeep)
        state = CSatelliteDisplaySettings::kOff;
    *field = state;
    return state;
}

void CSatelliteDisplayOptionsRules::OnMarkerSizeSelected(int selection)
{
    settings_.markerSize = selection < 4 ? selection : -1;
}

void CSatelliteDisplayOptionsRules::OnOrbitsSelected(int selection)
{
    // Reverses OrbitSelection: entry 2 stores 3 orbits, entry 6 stores -1.
    settings_.orbitsShown = selection < kOrbitChoices ? selection + 1 : -1;
}

void CSatelliteDisplayOptionsRules::OnSetColorClicked(bool marker, bool checked, int red, int green, int blue)
{
    (marker ? markerColorSet_ : trackColorSet_) = checked;
    ArgbColor& field = marker ? settings_.markerColor : settings_.trackColor;
    if (checked) {
        // Alpha 255 marks a real colour, so even black differs from the "keep" value.
        field = MakeArgb(255, red, green, blue);
    } else if (count_ == 0) {
        // The defaults have no "keep" meaning either: an unset colour leaves the default
        // colour as it was when the dialog opened, never the black of the keep value.
        field = marker ? startMarkerColor_ : startTrackColor_;
    } else {
        // Alpha 0 stands for "keep"; this also applies to a single satellite.
        field = 0;
    }
}

void CSatelliteDisplayOptionsRules::OnColorChosen(bool marker, int red, int green, int blue)
{
    (marker ? settings_.markerColor : settings_.trackColor) = MakeArgb(255, red, green, blue);
}

// Runs on every keystroke, so half-typed numbers are stored too: typing 15 stores 1, then 15. At
// 90 or more it stores 89 and returns that text; otherwise the typed text stays, even where the
// defaults store another value. With a starting margin of 20, typing 0 there stores 20.
std::optional<std::string> CSatelliteDisplayOptionsRules::OnMarginText(const std::string& text)
{
    const int value = ParseInt(text);
    if (value >= 90) {
        settings_.visibilityMargin = 89;
        return std::string("89");
    }
    settings_.visibilityMargin = value;
    // The defaults have no "keep" meaning: a margin below 1 leaves the default margin
    // as it was, so the circle never gets a margin it cannot draw.
    if (count_ == 0 && value < 1)
        settings_.visibilityMargin = startMargin_ >= 1 && startMargin_ <= 89 ? startMargin_ : 10;
    return std::nullopt;
}

// Colour buttons follow their "Set Color" box for any count. The other dependencies hold for one
// satellite only, as a group's members may differ in the setting depended on.
bool CSatelliteDisplayOptionsRules::IsEnabled(int id) const
{
    if (id == Id::kMarkerColor)
        return markerColorSet_;
    if (id == Id::kTrackColor)
        return trackColorSet_;
    if (count_ != 1)
        return true;
    switch (id) {
    case Id::kGroundLine: return settings_.showGroundPosition == 1;
    case Id::kVisibilityColoring: return settings_.showGroundTrack == 1;
    // The orbit count serves both tracks, so either one being on is enough.
    case Id::kOrbits: return settings_.showOrbitTrack == 1 || settings_.showGroundTrack == 1;
    default: return true;
    }
}

bool CSatelliteShowHideRules::OnButton(int id)
{
    switch (id) {
    case SatelliteStatusId::kShowDefault: result_ = kShowDefault; return true;
    case SatelliteStatusId::kShowCustom: result_ = kShowCustom; return true;
    case SatelliteStatusId::kHide: result_ = kHide; return true;
    // Cancel and unknown ids also leave kHide as the result, so the caller must check how the
    // dialog ended before reading it.
    default: result_ = kHide; return false;
    }
}
