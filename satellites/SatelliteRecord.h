#pragma once

// One Earth satellite as the satellite manager holds it: the mean elements read from
// the element file (degrees and revolutions per day as read), what the catalogue adds,
// the position of the last update and how the satellite is drawn.
//
// The record is kept small (well under a kilobyte) because a full load holds 60,000 of
// them: the visibility circle, which needs 361 points, lives in a block of its own that
// is made only for a satellite whose circle is drawn.

#include "platform/Geometry.h"
#include "platform/LabelHandle.h"
#include "satellites/SatelliteDisplaySettings.h"
#include "satellites/SatelliteElementSet.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The visibility circle of one satellite on the ground and on screen.
struct CSatelliteFootprint {
    static constexpr int kPoints = 361;
    std::array<double, kPoints> longitude{};  // radians
    std::array<double, kPoints> latitude{};
    std::array<PixelPoint, kPoints> screen{};  // flat-map or globe pixels
    std::array<float, kPoints> depth{};        // globe depth of each point
};

// Track-slot values of a record (slot indexes are 0 and up).
namespace SatelliteSlot {
constexpr int kReleased = -1;          // a slot's owner: free again
constexpr int kNone = -2;              // nothing lent since the files were loaded
constexpr int kImplausible = -3;       // released because the position was implausible
constexpr int kSettingsReleased = -4;  // released when settings hid it or turned both tracks off
constexpr int kNoFreeSlot = -5;        // wanted a track, no slot was free
constexpr int kHidden = -6;            // released by a hide command
}  // namespace SatelliteSlot

// Whether a record is shown. Anyone reads it as a bool; only the manager sets it, since
// it keeps the list of the shown satellites together with the flags.
class SatelliteShownFlag {
public:
    operator bool() const noexcept { return value_; }

private:
    friend class CSatelliteManager;
    friend class CSatelliteFileLoad;
    SatelliteShownFlag& operator=(bool value) noexcept
    {
        value_ = value;
        return *this;
    }
    bool value_ = false;
};

// The record is its element set (one copy of the elements, as read) and what the
// loader derives from it, the catalogue adds, the position update leaves and the display
// needs.
//
// The fields that the position update reads or writes every frame follow the elements,
// and the record starts on a cache line: with 60,000 satellites shown, a frame then
// touches the first six lines of each record, not all nine. The names, the catalogue's
// texts and numbers come after them.
struct alignas(64) CSatelliteRecord : SatelliteElementSet {
    // Validity window of a freshly read record (1957 January 1, 0h UT, to far ahead).
    static constexpr double kValidFromDefault = 2435839.5;
    static constexpr double kValidUntilDefault = 1.0e7;

    // Position of the last update (render thread), with what it reads of the other parts.
    bool positionValid = false;
    bool inShadow = false;
    bool implausible = false;
    bool behindGlobe = false;  // display: the satellite is behind the globe
    // Display: set through the manager (SetSatelliteShown, ApplyDisplaySettings...).
    SatelliteShownFlag shown;
    bool customSettings = false;           // display: settings were applied through ApplyDisplaySettings
    int trackSlot = SatelliteSlot::kNone;  // display
    CSatelliteDisplaySettings settings;    // display
    double launchTime = 0.0;               // catalogue: Julian Day of the launch date at 12:00
    double apogeeRadius = 0.0;             // elements: km from the Earth's centre
    double perigeeRadius = 0.0;
    double validFrom = 0.0;  // Julian Days
    double validUntil = 0.0;
    double position[3] = {0.0, 0.0, 0.0};  // TEME, km
    double previousPosition[3] = {0.0, 0.0, 0.0};
    double velocity[3] = {0.0, 0.0, 0.0};  // TEME, km/s
    double rightAscension = 0.0;           // radians
    double declination = 0.0;
    double longitude = 0.0;  // sub-satellite point, radians, (-pi, pi]
    double latitude = 0.0;
    double distance = 0.0;   // Earth radii from the centre
    PixelPoint markerPoint;  // display: flat map, or the sub-satellite point on the globe
    PixelPoint globePoint;   // display: the satellite at its altitude on the globe
    float globeDepth = 0.0f;
    // Made on demand by the position update when the circle is drawn.
    std::unique_ptr<CSatelliteFootprint> footprint;
    mutable DcLabelHandle nameLabel;  // display: the name's picture in the manager's label store

    // Element part: the set is the base; its names and what it gives.
    std::string objectName;
    std::string objectId;  // international designator
    double period = 0.0;   // minutes

    // Catalogue part; the indexes point into the manager's catalogue lists (-1: none).
    bool catalogEntry = false;
    std::int16_t objectType = -1;
    std::int16_t opsStatus = -1;
    std::int16_t owner = -1;
    std::int16_t launchSite = -1;
    std::int16_t group = -1;
    std::int16_t function = -1;
    std::int16_t orbitType = -1;
    std::string launchDateText;
    double catalogPeriod = 0.0;   // minutes
    double catalogApogee = 0.0;   // km
    double catalogPerigee = 0.0;  // km
    double radarCrossSection = 0.0;
    std::string notes;

    // Period, apogee and perigee radii from the mean motion and eccentricity.
    void ComputeDerivedElements();

    // The footprint block, made when missing.
    CSatelliteFootprint& Footprint();
};

// A text of the form year-month-dayThour:minute:seconds (decimal seconds) as a Julian
// Day (UT). Missing or non-numeric parts count as 0; it never fails.
double ParseIsoDateTimeToJulianDay(std::string_view text);
