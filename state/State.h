#pragma once

// The state that the whole program shares. The user-interface thread writes the live
// set; CKestrineDoc::SnapshotForRender copies it into the render set just before the
// render thread is woken, so a frame always sees one consistent moment.

#include "platform/AutoResetEvent.h"
#include "platform/Geometry.h"
#include "platform/SharedValue.h"
#include "state/FrameBodies.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

// Text fields hold UTF-8; files are converted at their edges.

// One row of the time-zone list.
struct TimeZoneEntry {
    double utcOffset = 0.0;  // hours, east of Greenwich positive
    std::string label;       // shown in the time-zone lists
    std::string shortName;   // stored with positions and times, shown beside clock times
};

struct TimeZoneTable {
    static constexpr int kCapacity = 50;
    TimeZoneEntry rows[kCapacity];
    int count = 0;         // rows in use (32 once filled)
    int greenwichRow = 0;  // 14 once filled
};

// One viewing position: the current location and every stored position.
struct CLocationRecord {
    std::string name;
    std::string latitudeText;
    std::string longitudeText;
    double latitudeRad = 0.0;
    double longitudeRad = 0.0;
    double latitudeDeg = 0.0;
    double longitudeDeg = 0.0;
    int timeZoneRow = 0;
    bool daylightSaving = false;
    bool keepTimeZone = false;
    double utcOffset = 0.0;  // hours, daylight-saving hour included
    std::string zoneShortName;
};

// A named moment: the current time and every saved time.
struct CTimeRecord {
    std::string name;
    double julianDay = 0.0;           // universal time
    double dynamicalJulianDay = 0.0;  // written only by the ephemeris code, into the render copy
    int timeZoneRow = 0;
    std::string zoneShortName;
    bool daylightSaving = false;
    double utcOffset = 0.0;  // hours, daylight-saving hour included
    bool keepTimeZone = false;
    std::string julianDayText;
    std::string dateText;
    std::string timeText;
};

struct ClockState {
    CTimeRecord currentTime;
    double siderealAngle = 0.0;  // Greenwich mean sidereal angle, radians
    bool running = false;
    bool forward = true;
    bool paused = false;
    bool held = false;
    double speedFactor = 1.0;  // simulated ms per real ms, 1 to 5e7
};

// Fields of the live sets that the render thread also reads or writes are SharedValue:
// read them with Load() or by converting, write them by assigning.
struct ViewState {
    SharedValue<PixelRect> clientRect;  // the render thread sizes its frame by the live value
    PixelRect projectionRect;
    PixelPoint projectionCentre;
    bool layoutChanged = false;
    CLocationRecord currentLocation;
    double zenithRightAscension = 0.0;  // radians in [-pi, pi]
    CLocationRecord savedLocation;
    bool savedLocationValid = false;
    bool viewLocked = false;
    int locationIndex = -1;
    SharedValue<int> displayMode =
        1;  // 1 Full Sky, 2 Sky Dome, 3 Solar System, 4 Milky Way, 5 Earth map, 6 Earth globe
};

struct DisplayState {
    int compassLevel = 0;                                 // 0 none, 1 lines, 2 lines and labels
    int selectedStar = -1;                                // index into the star catalogue
    int selectedSatellite = -1;                           // index into the satellite array
    SharedValue<bool> satelliteDescriptionShown = false;  // written by the render thread
    bool viewDataOn = false;
    int distanceUnit = 0;          // 0 kilometres, 1 miles
    int otherAngleFormat = 0;      // 0 decimal degrees, 1 degrees-minutes-seconds
    int rightAscensionFormat = 2;  // 0 decimal degrees, 1 DMS, 2 hours-minutes-seconds
};

struct SkyViewState {
    bool atmosphericLighting = false;
    int constellationLevel = 0;  // 0 none, 1 lines, 2 lines and names
    int equatorialLevel = 0;     // 0 none, 1 lines, 2 lines and labels
    int galacticLevel = 0;       // 0 none, 1 lines, 2 lines and labels
    int selectedConstellation = -1;
};

struct SolarViewParams {
    double scale = 0.0;      // pixels per metre; 0 = not yet chosen
    double tilt = 0.0;       // radians
    int directionLevel = 0;  // 0 to 2
    double spin = 0.0;       // radians
    double centreX = 0.0;    // metres; nothing sets them, the Sun stays centred
    double centreY = 0.0;
    double centreZ = 0.0;
};

struct EarthViewState {
    bool panChanged = false;
    bool rotationChanged = false;
    bool referenceLevelChanged = false;
    bool globeLocked = false;
};

struct MilkyWayViewState {
    bool changeFlags[5] = {false, false, false, false, false};
    int starMode = 1;         // 1 to 5
    double fitScale = -1.0;   // -1 while a fit is pending
    double widthRatio = 1.0;  // width of the top picture over the side picture
    PixelRect topPane;
    PixelRect sidePane;
    PixelRect splitter;
    bool stacked = true;
    double zoom = 1.0;
    double splitRatio = 0.5;
    int panX = 0;
    int panY = 0;
    int panZ = 0;
    double topLightYearsPerPixel = 0.0;
    double sideLightYearsPerPixel = 0.0;
};

// Live set (user-interface thread) and render set (render thread).
extern ClockState g_clockState, g_renderClockState;
extern ViewState g_viewState, g_renderViewState;
extern DisplayState g_displayState, g_renderDisplayState;
extern SkyViewState g_skyViewState, g_renderSkyViewState;
extern SolarViewParams g_solarViewParams, g_renderSolarViewParams;
extern EarthViewState g_earthViewState, g_renderEarthViewState;
extern MilkyWayViewState g_milkyWayViewState, g_renderMilkyWayViewState;

// Wakes the render thread for the next frame; not signalled at first.
// Never destroyed: the render thread may still wait on it while the process exits.
extern AutoResetEvent& g_triggerDrawingEvent;

// The Sun, the Moon and the eclipse of the frame being drawn (render thread only). The
// frame's composition computes them through the astronomy core for the render clock's
// instant before anything is drawn with them (the bodies model: UpdateSkyPositions,
// UpdateEclipseState, DrawOrrery, CPlanet::UpdateEclipseTrack), and the drawing of the
// same frame reads them. The eclipse track is kept from frame to frame until the shadow
// leaves the Earth or the time leaves the track's span.
extern SunPosition g_sunPosition;
extern MoonPosition g_moonPosition;
extern ViewPosition g_viewPosition;  // the Moon seen from the render observer
extern EclipseState g_eclipseState;
extern EclipseTrack g_eclipseTrack;

// The block of process-wide values that several subsystems share.
struct SharedGlobals {
    TimeZoneTable timeZones;
    PixelPoint mousePoint;

    // Sky drawing values of the current frame.
    double skyBrightness = 0.0;  // 0 to 1

    // Pick flags.
    bool mouseButtonDown = false;
    bool milkyWayAvailable = false;
    bool constellationPickPending = false;
    bool starPickPending = false;
    bool satellitePickPending = false;
    SharedValue<bool> satellitePanelClickPending = false;  // read by the render thread

    SharedValue<PixelRect> satellitePanelRect;  // written by the render thread

    std::atomic<bool> redrawNeeded{false};
    std::uint32_t lastClockTick = 0;

    std::mutex starLock;
    std::mutex drawingLock;
};

extern SharedGlobals g_shared;
