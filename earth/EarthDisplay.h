#pragma once

// The two Earth views: the flat map (display mode 5, equirectangular) and the globe
// (mode 6, orthographic). Navigation, layout and start-up run on the user-interface
// thread and write the live parameter block; drawing runs on the render thread and reads
// the render block that the frame snapshot copied from it.

#include "astro/Moon.h"
#include "astro/StarDotTable.h"
#include "astro/Transforms.h"
#include "earth/EarthReferenceLines.h"
#include "earth/ShapePolygonSet.h"
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/OwnedWidget.h"
#include "earth/SatelliteDialogHost.h"
#include "satellites/SatelliteManager.h"
#include "earth/SatelliteSelectionRules.h"
#include "earth/SatelliteStartupDialogs.h"
#include "state/PlanetViewParams.h"

#include <QRegion>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

class CDeviceContext;
class CWorkerPool;
struct DcPolygonPlan;
class DcRegion;
class QWidget;

// The Moon's orbit on the globe: a ring of positions from half a sidereal month before
// the render time to 0.6 of a month after it, and their screen points for the frame.
struct MoonTrackRing {
    static constexpr int kCapacity = 550;
    static constexpr int kFullCount = 395;
    static constexpr double kMonth = 27.322;         // days
    static constexpr double kStep = kMonth / 359.0;  // days between points
    int count = 0;
    double start = 0.0;  // Julian Day of the oldest point
    double end = 0.0;    // and of the newest
    int head = 0;        // ring index of the oldest point
    double times[kCapacity] = {};
    std::unique_ptr<MoonTrackArrays> positions;
    PixelPoint screen[kCapacity];
    float depths[kCapacity] = {};
    PixelPoint moonScreen;  // the Moon now
    float moonDepth = 0.0f;
};

// The terminator and the night side.
struct NightSideRecord {
    static constexpr int kPointCount = 360;
    static constexpr int kMaxPolygon = 3614;
    int count = 0;
    AnglePair points[kPointCount];  // {longitude, latitude}
    double bearings[kPointCount] = {};
    double separations[kPointCount] = {};
    bool sunFlag = false;      // map: the Sun stands south; globe: it is on the near side
    bool sunEastFlag = false;  // globe: the sub-solar point lies east of the centre
    int firstVisible = -1;
    int lastVisible = -1;
    int beforeFirstVisible = 0;
    int afterLastVisible = 0;
    std::vector<PixelPoint> polygon;
};

// The runs of a large ring that lie on the near side of the globe, while it is being
// closed along the limb.
struct LimbRun {
    int start = 0;
    int end = 0;
    int length = 0;
    bool used = false;
    double entryBearing = 0.0;
    double exitBearing = 0.0;
};

// The work of closing one large ring along the limb; one a thread.
struct LimbWork {
    std::vector<LimbRun> runs;
    int currentRun = -1;
    double lastBearing = 0.0;
};

class CEarthDisplay : public CStarDotTable {
public:
    static constexpr double kEarthRadiusKm = astro::kEarthRadiusKm;
    static constexpr double kMinMapScale = 0.00002;  // radians per pixel
    static constexpr double kMaxMapScale = 0.02;
    static constexpr double kMinGlobeScale = 0.15;  // km per pixel
    static constexpr double kMaxGlobeScale = 950.0;
    static constexpr int kMaxLimbRuns = 1000;

    // Outline sets, in the order they are loaded.
    enum OutlineSet { kLand = 0, kLandHD = 1, kLakes = 2, kLakesHD = 3 };

    CEarthDisplay();
    ~CEarthDisplay();
    CEarthDisplay(const CEarthDisplay&) = delete;
    CEarthDisplay& operator=(const CEarthDisplay&) = delete;

    // Start-up (user-interface thread): the blocks it works on and the Earth's radius;
    // then the satellites, then the outlines.
    int Setup(PlanetViewParams* live, PlanetViewParams* render, double earthRadiusKm = kEarthRadiusKm);
    // The satellites of the Earth views: makes sure the satellite folder exists, creates
    // the satellite manager, offers the check for newer data and reads the satellite
    // files behind the loading dialog. The dialogs need the program's window: until
    // EnableSatelliteDialogs gave one (a document without a window, as in tests), the
    // manager stays empty.
    void StartSatellites();
    void EnableSatelliteDialogs(QWidget* parent);
    // Reads the satellite files behind the loading dialog; capacity receives the
    // records allocated. True when the load succeeded.
    bool RunSatelliteLoadingDialog(int& capacity);
    // After an update of the satellite files, with the drawing lock held by the caller.
    void ReloadSatelliteData();
    // The Earth menu's other satellite commands, the pick and the panel's button go to
    // the manager itself (SatelliteManager()).
    // "Choose Satellites to Show/Hide...": the selection window, modal; its changes
    // show from the next frame.
    void ChooseSatellites();
    // The selection window's filters and chosen set; they outlive the window and are
    // reset by every satellite load.
    CSatelliteSelectionRules& SatelliteSelection() { return satelliteSelection_; }
    CSatelliteManager* SatelliteManager() const { return satelliteManager_.get(); }
    // Loads base + ".shp", "_HD.shp", "Lakes.shp" and "Lakes_HD.shp", each on its own;
    // true when all four loaded.
    bool LoadOutlineSet(const std::filesystem::path& base);
    bool LoadShapeFile(const std::filesystem::path& path, CShapePolygonSet& set, int kind0, int kind1);
    // The message of the last file that failed, for tests.
    const std::string& LastOutlineError() const { return lastOutlineError_; }

    // Layout and navigation (user-interface thread), acting on the live display mode.
    // Sub-points: the Sun's and the Moon's right ascension and declination with the
    // Greenwich sidereal angle of the last frame.
    void SetSubPoints(double sunRightAscension, double sunDeclination, double moonRightAscension,
                      double moonDeclination, double siderealAngle);
    void Layout();
    void NormalizeGlobeOrientation();
    void ResetView();
    void Zoom(int step, int preset);
    void ApplyZoomLimits();
    void OnSize();
    bool BeginDrag(unsigned flags);
    void OnMouseMove(int dx, int dy, int button);
    void OnMouseWheel(int delta);
    void OnViewStateCopied() {}

    // The Moon on the globe. The flag is written on the user-interface thread and read on
    // the render thread, each under the lock; the ring belongs to the render thread.
    void SetMoonDisplay(bool on);
    bool MoonDisplayOn() const;
    void UpdateMoonTrack();
    void TrimMoonTrack();
    void ExtendMoonTrack();
    void ProjectMoonTrack();
    void DrawMoonOnGlobe(CDeviceContext& dc, bool front, const DcRegion& restoreClip);
    void DrawMoonOrbit(CDeviceContext& dc, bool front);
    void DrawMoonDisc(CDeviceContext& dc, bool front, const DcRegion& restoreClip);
    void BuildMoonPhasePolygon();
    MoonTrackRing moonTrack;
    std::vector<PixelPoint> moonPhasePolygon;

    // The frame (render thread).
    void Draw(CDeviceContext& dc);
    void ComputeTerminator();
    AnglePair TerminatorPoint(double azimuth) const;
    void BuildTerminatorPolygon();
    void BuildTerminatorEdge();
    void DrawFlatMap(CDeviceContext& dc);
    // The globe's disc as the frame covers it: the planet cut to the projection area.
    DcRegion GlobeRegion() const;
    void DrawGlobe(CDeviceContext& dc, const DcRegion& planet);
    void DrawPolygonSet(CDeviceContext& dc, CShapePolygonSet& set, int pass);
    void ProjectSetToMap(CShapePolygonSet& set);
    void ProjectSetToGlobe(CShapePolygonSet& set);
    void ProjectLargePartToGlobe(CShapePolygonSet& set, ShapePart& part);

    // The pool that the land layers (drawn in horizontal bands) and the outlines'
    // projection (ring by ring) spread over, with the same pixels as one thread: unless
    // set, the satellite manager's, or one of the display's own, started by the first
    // frame that needs it. Null draws on the render thread alone.
    void SetWorkerPool(CWorkerPool* pool)
    {
        pool_ = pool;
        useOwnPool_ = false;
    }
    CWorkerPool* FramePool();

    CShapePolygonSet outlines[4];
    // Draws by the plain paths (whole clip regions, the spherical formulas point by point,
    // new layers every time they change): the pixels the faster paths are held to.
    void SetPlainDrawing(bool plain) { plainDrawing_ = plain; }
    bool PlainDrawing() const { return plainDrawing_; }
    NightSideRecord nightSide;
    CEarthReferenceLines referenceLines;

    // Colours by kind: ocean, land, water, polar land, outline; lit and dark.
    struct KindColours {
        COLORREF ocean, land, water, polar, outline;
        bool operator==(const KindColours&) const = default;
    };
    KindColours lit;
    KindColours dark;

    PlanetViewParams* live = nullptr;
    PlanetViewParams* render = nullptr;
    double earthRadiusKm = kEarthRadiusKm;

    // The drag in progress.
    double dragOriginLongitude = 0.0;
    double dragOriginLatitude = 0.0;
    double dragOriginOffsetX = 0.0;
    double dragOriginOffsetY = 0.0;
    bool dragStarted = false;
    bool panDrag = false;

private:
    void UseSatelliteWindows();

    std::unique_ptr<CSatelliteManager> satelliteManager_;
    std::unique_ptr<CSatelliteDialogHost> satelliteDialogs_;
    OwnedWidget<CSatelliteFilesLoadingDlg> loadingDialog_;
    CSatelliteSelectionRules satelliteSelection_;
    QWidget* satelliteParent_ = nullptr;

    COLORREF KindColour(int kind, int pass) const;
    // shapes false: only the pen, brush and fill mode of the ring are selected; plans:
    // its polygons' plans, in the order they are drawn.
    void DrawPartOnMap(CDeviceContext& dc, CShapePolygonSet& set, const ShapePart& part, int pass, bool shapes = true,
                       const DcPolygonPlan* plans = nullptr);
    void DrawPartOnGlobe(CDeviceContext& dc, CShapePolygonSet& set, const ShapePart& part, int pass, bool shapes = true,
                         const DcPolygonPlan* plans = nullptr);
    // The polygons of the land and the lakes made ready for the bands of a picture of
    // this size (kept while the screen points and the size stay); with projection, the
    // outlines projected anew first, each ring projected and planned on one thread.
    void PlanLandPolygons(int width, int height, CWorkerPool& pool, bool projection = false);
    void PlanPart(CShapePolygonSet& set, std::size_t part, int width, int height);
    void ProjectPartToMap(CShapePolygonSet& set, ShapePart& part);
    struct SetPlans {
        std::vector<std::vector<DcPolygonPlan>> parts;  // per ring, in the order it draws them
    };
    SetPlans landPlans_[2];  // land, lakes
    std::optional<unsigned long long> plansGeneration_;
    int plansWidth_ = -1;
    int plansHeight_ = -1;
    // The set's rings that reach rows top to bottom - 1 (all of them when the rows of
    // the rings are not known), drawn into a band of those rows.
    void DrawPolygonSetInBand(CDeviceContext& band, CShapePolygonSet& set, const SetPlans& plans, int pass, int top,
                              int bottom);
    // A land layer drawn as DrawLitAndDark draws it on one thread: the ocean, then the
    // land and the lakes, under the planet's clip; in bands on the pool when there is one.
    void DrawLandLayer(CDeviceContext& layer, const DcRegion& planet, const PixelRect& oceanRect, int pass);
    // The rows each ring's screen points span.
    static void FindScreenRows(CShapePolygonSet& set, ShapePart& part);
    void DrawLitAndDark(CDeviceContext& dc, const DcRegion& planet, const PixelRect& oceanRect);
    struct LandLayerKey;
    void DrawLitAndDarkInBands(CDeviceContext& dc, const DcRegion& planet, const PixelRect& oceanRect,
                               const LandLayerKey& key, const DcRegion& litRegion, const DcRegion& darkRegion,
                               CWorkerPool& pool);
    PixelPoint GlobePoint(double separation, double bearing) const;
    void ProjectSetToGlobeByRotation(CShapePolygonSet& set);
    bool NightColourTable(std::vector<std::pair<COLORREF, COLORREF>>& table) const;
    void SetNightLayerState(const std::vector<std::pair<COLORREF, COLORREF>>& table);
    bool RecolourNightLayer(const DcRegion& dark);
    // One ring by the frame's rotation; near is scratch space.
    void ProjectPartByRotation(CShapePolygonSet& set, ShapePart& part, const GlobeRotation& rotation,
                               std::vector<std::uint8_t>& near, LimbWork& work);
    bool plainDrawing_ = false;
    CWorkerPool* pool_ = nullptr;
    bool useOwnPool_ = true;
    std::unique_ptr<CWorkerPool> ownPool_;
    // Limb closing of one large ring. With a rotation, the ring's own corners are placed
    // by it (the spherical formulas where it cannot be sure), and only the separations
    // and bearings of the points next to the limb need to be known.
    void ProjectLargePartToGlobe(CShapePolygonSet& set, ShapePart& part, LimbWork& work, const GlobeRotation* rotation);
    static void FindLimbRuns(const CShapePolygonSet& set, const ShapePart& part, LimbWork& work);
    static void BuildLimbPolygons(const ShapePart& part, LargePolygonEntry& entry, const CShapePolygonSet& set,
                                  LimbWork& work);
    static bool AppendRunOrArc(const ShapePart& part, LargePolygonEntry& entry, const CShapePolygonSet& set, int k,
                               LimbWork& work);
    static void AppendRun(LargePolygonEntry& entry, const CShapePolygonSet& set, const ShapePart& part, int run, int k,
                          LimbWork& work);
    static void AppendLimbArc(LargePolygonEntry& entry, double sweep, int k, LimbWork& work);
    static bool AppendLimbPoint(LargePolygonEntry& entry, double bearing, double separation, int source, int k);

    // The planet in day and in night colours (ocean, land and lakes), drawn on layers of
    // their own and copied in through the day and the night region: polygon fills under
    // a clip of that many pieces are many times slower. Neither picture depends on the
    // time, so both are kept from frame to frame until what they show changes (render
    // thread).
    struct LandLayerKey {
        QRegion planet;
        PixelRect oceanRect;
        KindColours lit{}, dark{};
        int mode = 0;
        int width = 0, height = 0;
        unsigned long long outlineGeneration = 0;
        bool operator==(const LandLayerKey&) const = default;
    };
    std::unique_ptr<CDeviceContext> dayLayer_;
    std::unique_ptr<CDeviceContext> darkLayer_;
    std::optional<LandLayerKey> landLayerKey_;
    // While the night layer is the day layer recoloured, it is made only where a frame
    // shows the night: this much of it is made so far.
    bool nightRecoloured_ = false;
    DcRegion nightMade_;
    // Counts the changes of the outlines' screen points (projections and loads).
    unsigned long long outlineGeneration_ = 0;

    LimbWork limbWork_;  // the render thread's

    std::string lastOutlineError_;

    mutable std::mutex moonDisplayLock_;
    bool moonDisplayOn_ = true;
};
