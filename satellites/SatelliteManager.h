#pragma once

// The single owner of everything the program knows about Earth satellites: the records
// read from the element file, the catalogue name lists, the default display settings,
// the 250 orbit-track slots and the two locks that guard them.
//
// The user-interface thread changes what is shown (dialogs, predefined displays,
// picking) and loads the files; the render thread computes positions and tracks and
// draws them. Where both locks are held, satDispLock is taken first.

#include "astro/StarDotTable.h"
#include "astro/Transforms.h"
#include "astro/ViewDataText.h"
#include "platform/DeviceContext.h"
#include "platform/WorkerPool.h"
#include "satellites/GlobeVectors.h"
#include "satellites/SatelliteCatalogLists.h"
#include "satellites/SatelliteDisplaySettings.h"
#include "satellites/SatelliteRecord.h"
#include "satellites/SatelliteTrack.h"
#include "satellites/Sgp4.h"
#include "state/PlanetViewParams.h"

#include <array>
#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct PlanetBodyData;
struct AnglePair;
class IOrbitingBody;

// The dialogs the manager opens. The Earth display installs the windowed ones; without
// them the commands that need a dialog do nothing and the start-up check is skipped.
class CSatelliteDialogs {
public:
    virtual ~CSatelliteDialogs() = default;
    // "Satellite Display Options" for count satellites (0: the defaults); settings are
    // the starting values and, when it returns true (OK), the result.
    virtual bool EditDisplayOptions(int count, CSatelliteDisplaySettings& settings) = 0;
    // "Change Satellite Display Status": 0 show with the defaults, 1 show with settings
    // of its own, 2 hide; -1 when cancelled.
    virtual int ChooseDisplayStatus(const std::string& name, bool displayed) = 0;
    // "Check for Newer Satellite Data Online": true when the user asks for the check.
    virtual bool AskStartupFileCheck() = 0;
    // The update dialog, at start-up; its result is not used.
    virtual void RunStartupUpdate() = 0;
};

class CSatelliteManager : public CStarDotTable {
public:
    static constexpr int kTrackSlotCount = 250;
    static constexpr int kMaxRecords = 60000;
    static constexpr int kFieldCount = 25;
    static constexpr int kColumnCount = 33;

    static constexpr const char* kElementsCsvFile = "EarthSatelliteElements_CSV.txt";
    static constexpr const char* kElementsTleFile = "EarthSatelliteElements_TLE.txt";
    static constexpr const char* kCatalogFile = "EarthSatelliteCatelog_CSV.txt";

    CSatelliteManager();
    ~CSatelliteManager();
    CSatelliteManager(const CSatelliteManager&) = delete;
    CSatelliteManager& operator=(const CSatelliteManager&) = delete;

    // Binds the manager to the Earth views, makes the label font and offers the
    // start-up check for newer data (and the update when asked for).
    void Initialize(PlanetViewParams* renderViewParams, PlanetBodyData* earth);
    void SetDialogs(CSatelliteDialogs* dialogs) { dialogs_ = dialogs; }

    // Reads the element file and the catalogue from the satellite folder (or folder);
    // true when both were read to their end. capacity receives the records allocated.
    bool LoadSatelliteFiles(int& capacity);
    bool LoadSatelliteFiles(int& capacity, const std::filesystem::path& folder);

    // Where the load's messages go; the message sink unless replaced (file checks
    // collect them instead).
    void SetReporter(std::function<void(const std::string&)> reporter) { report_ = std::move(reporter); }

    // Accessors (user-interface thread, no lock).
    int GetSatelliteCount() const { return count_; }
    int GetCapacity() const { return capacity_; }
    CSatelliteRecord* GetSatellite(int index);
    const CSatelliteRecord* GetSatellite(int index) const;
    const CSatelliteDisplaySettings& GetDefaultDisplaySettings() const { return defaults_; }
    void SetDefaultDisplaySettings(const CSatelliteDisplaySettings& settings) { defaults_ = settings; }

    int GetGroupCount() const { return lists_.group.Count(); }
    bool GetGroupName(int index, std::string& name) const { return NameAt(lists_.group, index, name); }
    int GetFunctionCount() const { return lists_.function.Count(); }
    bool GetFunctionName(int index, std::string& name) const { return NameAt(lists_.function, index, name); }
    int GetOrbitTypeCount() const { return lists_.orbitType.Count(); }
    bool GetOrbitTypeName(int index, std::string& name) const { return NameAt(lists_.orbitType, index, name); }
    int GetObjectTypeCount() const { return lists_.objectType.Count(); }
    bool GetObjectTypeName(int index, std::string& name) const { return NameAt(lists_.objectType, index, name); }
    int GetLaunchSiteCount() const { return lists_.launchSite.Count(); }
    bool GetLaunchSiteName(int index, std::string& name) const { return NameAt(lists_.launchSite, index, name); }
    int GetOwnerCount() const { return lists_.owner.Count(); }
    bool GetOwnerName(int index, std::string& name) const { return NameAt(lists_.owner, index, name); }
    int GetOpsStatusCount() const { return lists_.opsStatus.Count(); }
    bool GetOpsStatusName(int index, std::string& name) const { return NameAt(lists_.opsStatus, index, name); }
    bool GetOpsStatusCode(int index, std::string& code) const;
    const CSatelliteCatalogLists& CatalogLists() const { return lists_; }

    // Records whose function, orbit type and group all equal the given indexes; a
    // negative argument matches every record.
    int CountMatching(int function, int orbitType, int group) const;

    // Locked setters; false (nothing changed) for an index out of range.
    // Every change of a record's shown flag goes through the manager (this setter, the
    // display settings, the ready-made selections, hiding all, loading), which keeps the
    // list of the shown satellites with it.
    bool SetSatelliteShown(int satellite, bool shown);
    bool SetSatelliteTrackSlot(int satellite, int value);
    bool SetTrackSlotSatellite(int slot, int value);
    // Hides nothing: frees the satellite's slot, if it holds one, and marks the record
    // with code; slot and record change together under satOrbitLock.
    bool ReleaseTrackSlot(int satellite, int code);

    // Copies settings into one satellite (do-not-modify values keep its own, or take
    // the defaults) and shows or hides it. The caller guarantees the index.
    void ApplyDisplaySettings(int satellite, const CSatelliteDisplaySettings& settings, bool shown);

    // The shown satellite nearest to (x, y) on the map or globe of the last frame
    // becomes the selected satellite (none when nothing is near).
    void FindNearestSatellite(int x, int y);

    // Earth menu commands that edit the defaults or show every catalogued satellite.
    void EditDefaultDisplayOptions();
    void ShowAllSatellites();

    // The ready-made selections of the Earth menu: each shows the satellites it matches
    // with settings of its own and hides nothing.
    void ShowIss();
    void ShowTiangong();
    void ShowGps();
    void ShowGlonass();
    void ShowGalileo();
    void ShowBeidou();
    void ShowStarlink();
    void ShowSpaceBee();
    void ShowOneWeb();
    void ShowDebris();
    void ShowChineseAsatDebris();
    void ShowRussianAsatDebris();
    void ShowGoes();
    void ShowDirecTV();
    void ShowTdrs();
    void ShowMeridian();
    void ShowIridium();
    // The same by position in the menu (0: the space station .. 16: the polar
    // constellation); false for any other index.
    static constexpr int kPredefinedDisplayCount = 17;
    bool ShowPredefinedDisplay(int index);
    // Hides every satellite, frees every track slot and clears the selection.
    void HideAllSatellites();

    // Positions (render thread, every Earth frame): for every shown satellite whose
    // validity window holds the render time, propagate it, test the result, place its
    // sub-satellite point, shadow, visibility circle and track ring, and project them
    // for the map or the globe. The first form takes the time and direction of the
    // render clock.
    // The satellites are independent of each other: their propagation and projection run
    // on the worker pool, which gives the same results as one thread.
    void UpdateShownSatellites(bool globe);
    void UpdateShownSatellites(bool globe, double julianDay, bool forward);
    // The satellites that the last UpdateShownSatellites found shown, in index order
    // (render thread, read without a lock). Every satellite with a position of that frame
    // is among them; one hidden since may be too, so a reader checks the shown flag
    // (under satDispLock) as well. A satellite shown since has no position yet.
    const std::vector<int>& ShownIndices() const { return shownThisFrame_; }
    // The pool the position update spreads over: unless set, a pool of the manager's own,
    // one thread a core, started by the first update and joined with the manager; null
    // runs the update on the calling thread alone.
    void SetWorkerPool(CWorkerPool* pool)
    {
        pool_ = pool;
        useOwnPool_ = false;
    }
    // That pool (null before the first update when it is the manager's own, or when
    // none is used), for the other layers of the same frame to share.
    CWorkerPool* FramePool() const { return useOwnPool_ ? ownPool_.get() : pool_; }
    // The globe's points and the shadow are worked out from each direction's unit vector
    // by one rotation a frame (GlobeVectors.h), and only the points too close to a
    // rounding edge the plain way, and the tracks' segments wholly off the picture are
    // left out of the lines drawn; plain: every point the plain way and every segment
    // drawn, for the tests that compare the two (set before an update, on the thread that
    // runs it).
    void SetPlainProjection(bool plain) { plainProjection_ = plain; }
    // The steps of one satellite, for the frame time of the last UpdateShownSatellites.
    bool PrepareTrackSlot(int satellite);
    bool UpdateSatellitePosition(int satellite);
    bool IsInEarthShadow(int satellite) const;
    void ComputeFootprint(int satellite, bool globe);
    void UpdateMapFootprint(int satellite);
    void UpdateGlobeFootprint(int satellite);
    void UpdateFootprint(int satellite, bool globe);
    // A TEME position (km) at a Julian Day as sub-satellite {longitude, latitude} on a
    // spherical Earth, {right ascension, declination} and distance in Earth radii.
    void TemeToLonLat(const double position[3], double julianDay, AnglePair& lonLat, AnglePair& raDec,
                      double& distance) const;
    // 0: in the Earth's shadow, or the whole circle from which the satellite stands 10 deg
    // or more above the horizon is in daylight; 1 to 4: the Sun lies that many steps of
    // 6 deg below the horizon at the circle's far edge (4: more).
    static int GetIlluminationClass(double longitude, double latitude, double sunLongitude, double sunLatitude,
                                    double distance);
    // Whether a state lies between 6401 and 380400 km from the centre with a speed
    // between half and twice the vis-viva speed of its orbit (perigee and apogee radii
    // widened to take it in); false for anything not finite. expectedSpeed (km/s) is the
    // vis-viva speed.
    // The propagator's elements of a record.
    static Sgp4Elements Sgp4ElementsOf(const CSatelliteRecord& r);
    static bool IsPlausibleState(const double position[3], const double velocity[3], double perigeeRadius,
                                 double apogeeRadius, double& expectedSpeed);
    static constexpr double kMinPlausibleRadius = 6401.0;    // km
    static constexpr double kMaxPlausibleRadius = 380400.0;  // km
    // The Earth whose orbit places the Sun for the illumination of track points; without
    // it the sub-solar point of the frame serves every point.
    void SetEarthPlanet(const IOrbitingBody* earth) { earthPlanet_ = earth; }
    // The Earth's radius for distances in Earth radii: the Earth body's, else 6371 km.
    double EarthRadiusKm() const;

    // The satellite layer (render thread), from what UpdateShownSatellites placed: the
    // map in one call; the globe in two, before the globe is drawn (front false: what
    // lies behind it) and after (front true). coveredAfter: pixels the frame draws over
    // after this call (the globe's disc after the back pass), or null.
    void DrawSatellitesOnMap(CDeviceContext& dc);
    void DrawSatellitesOnGlobe(CDeviceContext& dc, bool front, const DcRegion* coveredAfter = nullptr);
    // Tracks and circles: satOrbitLock held by the caller.
    void DrawGroundTrackOnMap(CDeviceContext& dc, const CSatelliteRecord& r, const CSatelliteDisplaySettings& s);
    void DrawFootprintOnMap(CDeviceContext& dc, const CSatelliteRecord& r, const CSatelliteDisplaySettings& s);
    void DrawMarkerOnMap(CDeviceContext& dc, const CSatelliteRecord& r, const CSatelliteDisplaySettings& s);
    void DrawGroundTrackOnGlobe(CDeviceContext& dc, const CSatelliteRecord& r, const CSatelliteDisplaySettings& s);
    void DrawFootprintOnGlobe(CDeviceContext& dc, const CSatelliteRecord& r, const CSatelliteDisplaySettings& s);
    void DrawOrbitTrackOnGlobe(CDeviceContext& dc, const CSatelliteRecord& r, const CSatelliteDisplaySettings& s,
                               bool front);
    void DrawMarkerOnGlobe(CDeviceContext& dc, const CSatelliteRecord& r, const CSatelliteDisplaySettings& s,
                           bool front);
    void DrawSelectionHighlight(CDeviceContext& dc, bool front);

    // The selected satellite's description at the bottom right of the Earth views, with
    // its "Display Options" button (render thread, at the end of every Earth frame). It
    // sets the live panel-shown flag and the button's rectangle for the mouse handlers,
    // and clears both when nothing is selected or the selected satellite is not drawn.
    // documentFont lays the panel out.
    void DrawSelectedSatelliteDescription(CDeviceContext& dc, const DcFont& documentFont);
    void DrawDisplayOptionsButton(int x, int y, CDeviceContext& dc);
    // The panel's lines for one satellite: distances in unit (0 km, 1 miles), angles in
    // the given format, decimal numbers with decimalPoint. Returns the line count: 8, 9
    // with notes, 0 for an index out of range.
    static constexpr int kDescriptionMaxLines = 9;
    int BuildSatelliteDescription(int satellite, int distanceUnit, int angleFormat, std::string_view decimalPoint,
                                  CViewDataText (&lines)[kDescriptionMaxLines]) const;
    // An orbital period given in minutes: "100.0 min" up to two hours, "10.00 hrs" up to
    // three days, "6.94 days" beyond.
    static std::string FormatOrbitalPeriod(double minutes);
    // The panel's button: the options window for the live selected satellite alone; on
    // OK its settings are applied and it stays shown. False when cancelled or when
    // nothing valid is selected.
    bool EditSelectedSatelliteOptions();
    // The decimal separator of the panel's numbers: the user's, read when the manager
    // is made.
    void SetDecimalPoint(std::string point) { decimalPoint_ = std::move(point); }

    CSatelliteTrack& TrackSlot(int slot) { return slots_[slot]; }
    const DcFont& LabelFont() const { return labelFont_; }
    PlanetViewParams* ViewParams() const { return viewParams_; }
    PlanetBodyData* EarthBody() const { return earth_; }

    // Markers (with their names) that the bands of the last Earth frame passed over,
    // wholly covered by names drawn after them.
    int HiddenMarkers() const { return hiddenMarkers_; }

    // Julian Day of the previous satellite frame; written by the satellite layer.
    double lastSatelliteFrameTime = 0.0;

    std::mutex satDispLock;   // shown flags, settings, custom-settings flags
    std::mutex satOrbitLock;  // track slots and the records' track-slot fields

    // Test seam: allocations of more records than this fail as if memory ran out
    // (0: no limit).
    void SetRecordAllocationLimit(int limit) { allocationLimit_ = limit; }
    // File checks: catalogue rows that match no satellite are checked all the same.
    void SetCheckUnmatchedCatalogRows(bool check) { checkUnmatchedRows_ = check; }

    // One catalogue row's orbit class, as stored in the Orbit Type list.
    static const char* OrbitClassName(double periodMinutes, double inclinationDeg, double apogeeRadiusKm,
                                      double perigeeRadiusKm, double argOfPericentreDeg);

private:
    friend class CSatelliteFileLoad;

    static bool NameAt(const CSatelliteNameList& list, int index, std::string& name);
    // The slot the record holds with at least minPoints points, or null; the caller
    // holds satOrbitLock.
    CSatelliteTrack* HeldSlot(const CSatelliteRecord& r, int minPoints = 0);
    // How the layer draws one satellite in one pass (0: its tracks and circle, 1: its
    // marker and name) into the picture or a band of it; the pass's clip, selected
    // before the pass; where the second pass draws it: a rectangle holding every pixel
    // it may write (empty when it draws none), and the box of its name's picture, which
    // it writes whole (empty when the name is not drawn as a picture).
    using SatelliteDraw =
        std::function<void(CDeviceContext&, CSatelliteRecord&, const CSatelliteDisplaySettings&, int)>;
    using PassClip = std::function<void(CDeviceContext&, int)>;
    struct MarkerExtent {
        PixelRect reach;
        PixelRect box;
    };
    using MarkerReach =
        std::function<MarkerExtent(const CDeviceContext&, const CSatelliteRecord&, const CSatelliteDisplaySettings&)>;
    // The layer's two passes over the satellites it draws, with the label font and
    // colours selected. With a worker pool the picture is drawn in horizontal bands side
    // by side, each band taking the passes in the same order over the satellites that
    // can reach it, which leaves the pixels of one thread; a band passes over a marker
    // that the names' boxes drawn after it, or the frame after the passes (coveredAfter,
    // may be null), would cover wholly there. A frame's first call finds the satellites
    // drawn and makes their names; a second (the globe's front, after its back) draws
    // the same satellites.
    void DrawPasses(CDeviceContext& dc, const PassClip& clip, const MarkerReach& reach, const SatelliteDraw& draw,
                    bool firstOfFrame, const DcRegion* coveredAfter = nullptr);
    // The satellites of the frame whose markers, ground crosses, lines and names may
    // reach dc's picture, into nearPicture_; the bands draw no other.
    void FindNearPicture(const CDeviceContext& dc, CWorkerPool& pool);
    // The reach of a name drawn at (x, y) by a band of dc added to the extent; anchor
    // is the row of the marker it hangs on.
    void AddNameExtent(const CDeviceContext& dc, const CSatelliteRecord& r, int x, int y, int anchor,
                       MarkerExtent& extent) const;
    // Whether the layer draws the satellite in the current frame: shown, launched
    // before the render time, with a plausible position of this frame. The selection's
    // highlight and panel follow it. Render thread; the first form takes satDispLock.
    bool IsDrawnThisFrame(int satellite);
    static bool HasDrawnPosition(const CSatelliteRecord& r, double julianDay);
    // Frees the record's slot, if it holds one, and marks it with code; satOrbitLock held.
    void ReleaseSlotOf(CSatelliteRecord& r, int code);
    bool AllocateRecords(int capacity);
    // Ready-made selections: show and copy settings into matching records (satDispLock
    // held).
    void ShowMatching(const std::function<bool(const CSatelliteRecord&)>& match,
                      const CSatelliteDisplaySettings& settings, bool firstOnly);
    void FreeRecords();
    // Shows or hides one satellite and keeps the list of the shown ones (satDispLock held).
    void SetShownLocked(int satellite, bool shown);
    // The list as the frame sees it: sorted, the hidden dropped into hiddenThisFrame_, and
    // copied into shownThisFrame_ when it changed (satDispLock held, render thread).
    void TakeShownList();
    void ForgetShownList();

    CSatelliteDialogs* dialogs_ = nullptr;
    DcFont labelFont_;
    PlanetViewParams* viewParams_ = nullptr;
    PlanetBodyData* earth_ = nullptr;
    CSatelliteDisplaySettings defaults_;
    std::unique_ptr<CSatelliteRecord[]> records_;
    int count_ = 0;
    int capacity_ = 0;
    std::array<CSatelliteTrack, kTrackSlotCount> slots_;
    CSatelliteCatalogLists lists_;
    std::function<void(const std::string&)> report_;
    int allocationLimit_ = 0;
    bool checkUnmatchedRows_ = false;

    // The satellites that may be shown (satDispLock): every shown one once, in index order
    // unless keptUnsorted_, and those hidden since the last update until it drops them.
    std::vector<int> shownKept_;
    std::vector<unsigned char> kept_;  // by record index: in shownKept_
    bool keptUnsorted_ = false;
    bool keptHidden_ = false;
    unsigned keptVersion_ = 0;  // counts the changes of shownKept_
    // The last update's copy (render thread): the shown satellites, and those it found
    // hidden since the update before.
    std::vector<int> shownThisFrame_;
    std::vector<int> hiddenThisFrame_;
    unsigned frameVersion_ = ~0u;

    // The frame that UpdateShownSatellites works on.
    const IOrbitingBody* earthPlanet_ = nullptr;
    double frameJulianDay_ = 0.0;
    bool frameForward_ = true;
    CWorkerPool* pool_ = nullptr;
    bool useOwnPool_ = true;
    std::unique_ptr<CWorkerPool> ownPool_;
    // The inputs of one frame's position update, copied once and passed by value to the
    // work on each satellite, so that no worker reads what another thread may change.
    struct SatelliteFrame {
        double julianDay = 0.0;
        bool forward = true;
        bool globe = false;
        double lastFrameTime = 0.0;  // of the displacement test
        double siderealAngle = 0.0;  // at julianDay
        double earthRadiusKm = 0.0;
        unsigned groundView = 0;  // the count of the view the ground points are for
        bool hasView = false;
        PlanetViewParams view;
        LatitudeTerms centreLatitude;  // of the globe's centre
        LatitudeTerms subSolarLatitude;
        // The projections by rotation (none in the plain way): the globe's centre in the
        // Earth's frame and in the inertial frame of the time, and the direction of the
        // sub-solar point in the inertial frame.
        bool byVectors = false;
        GlobeVectorProjection earthGlobe;
        GlobeVectorProjection inertialGlobe;
        GlobeVector sunDirection;
    };
    // The display settings the position update reads, copied for each shown satellite in
    // the frame's one satDispLock section.
    struct ShownSettings {
        bool orbitTrack = false;
        bool groundTrack = false;
        bool circle = false;
        int orbits = 1;
        int margin = 10;
        bool AnyTrack() const { return orbitTrack || groundTrack; }
    };
    struct ShownSatellite {
        int index = 0;
        ShownSettings settings;
        // Left by the position step: 0 outside its window, 1 placed, 2 implausible.
        unsigned char outcome = 0;
    };
    // The scan of the shown satellites in parts: each part's satellites that have a track
    // or hold a slot, and its others.
    std::vector<std::vector<ShownSatellite>> slottedParts_;
    std::vector<std::vector<ShownSatellite>> restParts_;
    std::vector<std::size_t> restEnds_;             // the count of restParts_ entries up to each part's end
    std::vector<ShownSatellite> slottedThisFrame_;  // slottedParts_ in index order
    std::vector<int> trackedThisFrame_;             // entries of slottedThisFrame_ that hold a ring
    // Places one shown satellite and projects it, or finds it outside its window.
    void PlaceShown(ShownSatellite& s, const SatelliteFrame& frame);
    SatelliteFrame CurrentFrame(bool globe) const;
    ShownSettings ShownSettingsOf(const CSatelliteRecord& r) const;  // satDispLock held
    ShownSettings LockedSettingsOf(int satellite);                   // takes satDispLock
    // The steps of one satellite. Place: propagation, plausibility, geographic position
    // and shadow (false when implausible, the window narrowed). Project: marker points and
    // visibility circle. Both touch only the satellite's own record and propagator. The
    // ring steps need satOrbitLock held by the caller and touch only the satellite's ring.
    bool PlaceSatellite(int satellite, const SatelliteFrame& frame);
    void ProjectSatellite(int satellite, const ShownSettings& settings, const SatelliteFrame& frame);
    // The satellite and the point below it on the globe, the plain way.
    void ProjectSatelliteOnGlobe(CSatelliteRecord& r, const SatelliteFrame& frame);
    void ComputeFootprint(CSatelliteRecord& r, int margin, const SatelliteFrame& frame);
    void PrepareTrackSlotLocked(int satellite, const ShownSettings& settings, const SatelliteFrame& frame);
    void ExtendTrackLocked(int satellite, const ShownSettings& settings, const SatelliteFrame& frame);
    void ProjectTrackLocked(int satellite, const ShownSettings& settings, const SatelliteFrame& frame);
    // The view the track points' ground points are projected for: a track point keeps
    // its ground point while the view stays, since its latitude and longitude never change.
    struct GroundView {
        bool globe = false;
        double mapCentralLongitude = 0.0;
        PixelRect screenRect;
        double centreLatitude = 0.0, centreLongitude = 0.0;
        double globeCentreX = 0.0, globeCentreY = 0.0, globeScale = 0.0;
        bool operator==(const GroundView&) const = default;
    };
    GroundView groundView_;
    unsigned groundViewCount_ = 0;
    // Each shown satellite's propagator, initialised once from its elements and used
    // again every frame while they stay the same (about 1 KB a shown satellite); by
    // record index, dropped when the satellite is hidden or the records are made anew.
    // The cursor carries a resonant orbit's integration from frame to frame, so that a
    // frame steps on from the last one instead of from the epoch (to the same bits).
    struct KeptPropagator {
        SatelliteElementSet elements;
        Sgp4State state;
        ResonanceCursor cursor;
    };
    std::vector<std::unique_ptr<KeptPropagator>> propagators_;
    bool plainProjection_ = false;
    KeptPropagator& KeptPropagatorOf(int satellite);
    const Sgp4State& PropagatorOf(int satellite);
    // The layer's satellites of this frame with their settings, and the laid-out names.
    struct DrawnSatellite {
        int index;
        CSatelliteDisplaySettings settings;
    };
    std::vector<DrawnSatellite> drawnThisFrame_;
    // Found by each part of the records, and where each part starts in drawnThisFrame_
    // (one more: the end).
    std::vector<std::vector<DrawnSatellite>> drawnParts_;
    std::vector<std::size_t> partStarts_;
    std::vector<std::vector<int>> nearParts_;  // nearPicture_ of each part
    // The tracks' and circles' lines of each satellite of withTracks_, for the bands.
    std::vector<DcLineList> trackParts_;
    std::vector<int> withTracks_;                // of drawnThisFrame_: those with a track or circle
    std::vector<std::vector<int>> bandMarkers_;  // of drawnThisFrame_: those each band's markers reach
    std::vector<MarkerExtent> markerExtents_;    // of drawnThisFrame_
    std::vector<int> nearPicture_;               // of drawnThisFrame_: those whose markers may reach the picture
    std::vector<int> bandHidden_;                // markers each band passed over, hidden by later names
    int hiddenMarkers_ = 0;                      // in bands, since the frame began
    DcLabelStore labelStore_;                    // the names' pictures
    std::string decimalPoint_;
};
