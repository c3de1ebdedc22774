#pragma once

// The sky's reference lines and labels (the equatorial grid with the ecliptic, the
// galactic grid and the horizon grid), the twilight bands, and the first layer of every
// Full Sky and Sky Dome frame that draws them over the sky's colour.
//
// The lines and labels are built once, in sky coordinates, by the constructor and never
// change; each frame converts them to screen points. The object holds everything in
// fixed arrays (a few megabytes), so it lives on the heap or inside an object that does.
//
// SkyReference.cpp builds the tables, SkyDrawing.cpp draws the sky and its twilight,
// SkyOverlays.cpp projects and draws the reference lines and labels, SkyLayerCache.cpp
// keeps what one frame drew for the next frames of the same view.

#include "astro/Projections.h"
#include "astro/StarDotTable.h"
#include "platform/Color.h"
#include "platform/DeviceContext.h"
#include "platform/Geometry.h"

#include <memory>
#include <string>

// A point in view pixels, not yet rounded.
struct SkyScreenPoint {
    double x = 0.0;
    double y = 0.0;
};

// One polyline. First/second coordinates are declination/right ascension (equatorial
// and galactic tables) or elevation/azimuth (horizon table).
struct SkyLine {
    static constexpr int kCapacity = 200;
    int kind = 0;
    int pointCount = 0;
    double first[kCapacity] = {};
    double second[kCapacity] = {};
    double viewSecond[kCapacity] = {};  // per frame
    double viewFirst[kCapacity] = {};   // per frame; in the dome the distance from the zenith
    SkyScreenPoint screen[kCapacity];   // per frame
};

// One text of an overlay.
struct SkyLabel {
    // What is shown: the stored text, the right ascension or the declination formatted
    // with the display state's formats when the label is drawn.
    static constexpr int kStoredText = 0;
    static constexpr int kRightAscension = 1;
    static constexpr int kDeclination = 2;

    std::string text;
    int kind = kStoredText;
    COLORREF colour = 0;  // horizon labels only
    double first = 0.0;
    double second = 0.0;
    double viewSecond = 0.0;  // per frame, equatorial and galactic labels
    double viewFirst = 0.0;
    SkyScreenPoint screen;  // per frame
};

struct SkyLineTable {
    static constexpr int kCapacity = 100;
    int count = 0;
    SkyLine lines[kCapacity];
};

struct SkyLabelTable {
    static constexpr int kCapacity = 110;
    SkyLabel labels[kCapacity];
    int count = 0;
};

// The outline of one twilight band: the horizon, laid on the sky, at the two moments when
// the Sun stands at the band's zenith distance.
struct TwilightBand {
    static constexpr int kCapacity = 200;
    // Hour angles that say the band has no outline.
    static constexpr double kNeverThatHigh = -1.0;  // the Sun never climbs to the band
    static constexpr double kNeverThatLow = -2.0;   // the Sun never sinks to the band

    double zenithDistance = 0.0;
    double hourAngle = 0.0;  // 0 to pi, or one of the two values above
    int traceCount = 0;
    double rightAscension[kCapacity] = {};
    double declination[kCapacity] = {};
    double viewSecond[kCapacity] = {};
    double viewFirst[kCapacity] = {};
    SkyScreenPoint polygon[kCapacity];
    int polygonCount = 0;
};

// What one sky frame reads of the state.
struct SkyFrame {
    SkyProjection view;  // display mode, observer, zenith right ascension, projection rectangle
    PixelRect clientRect;
    bool viewLocked = false;
    bool atmosphericLighting = false;
    int equatorialLevel = 0;  // 0 none, 1 lines, 2 lines and labels
    int galacticLevel = 0;
    int compassLevel = 0;
    int rightAscensionFormat = 2;
    int otherAngleFormat = 0;
    // The Sun's place of the date, in the frame of the view's zenith right ascension.
    double sunDeclination = 0.0;
    double sunRightAscension = 0.0;

    bool FullSky() const { return view.displayMode == 1; }
};

// The frame being drawn: the render copies of the state sets and the Sun of g_shared,
// turned to the date.
SkyFrame RenderSkyFrame();

enum class SkyOverlay { Equatorial, Galactic, Horizon };

struct SkyLayerCache;

// Receives the pen moves of the reference lines; the drawing passes them to the device
// context, tests record them.
class SkyPathSink {
public:
    virtual ~SkyPathSink() = default;
    virtual void SelectKind(int kind) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
};

class CSkyReference : public CStarDotTable {
public:
    static constexpr int kBandCount = 40;
    static constexpr int kBrushSlots = 100;
    // Sampling step of every line and trace: 2.5 degrees.
    static constexpr double kStep = 0.04363323129985824;

    CSkyReference();
    ~CSkyReference();
    CSkyReference(const CSkyReference&) = delete;
    CSkyReference& operator=(const CSkyReference&) = delete;

    // The whole sky layer of a Full Sky or Sky Dome frame; writes the band count and the
    // sky brightness factor into g_shared.
    void DrawSky(CDeviceContext& dc);
    void DrawSky(CDeviceContext& dc, const SkyFrame& sky);
    // The twilight bands' points are projected in batches that keep the plain projection's
    // pixels; with `plain` set each point takes the plain projection itself (tests compare).
    void SetPlainProjection(bool plain) { plainProjection_ = plain; }

    // Whether DrawSky reuses what it drew for an earlier frame whose inputs were the same
    // (the background, the clip, the twilight bands, each overlay's lines, down to the
    // single line) and fills the bands in one pass (on by default). Off, every frame is
    // drawn step by step from the tables. Both leave the same pixels.
    void SetFrameReuse(bool on) { reuse_ = on; }
    bool FrameReuse() const { return reuse_; }

    // The steps of DrawSky; each reads `frame`.
    void DrawBackground(CDeviceContext& dc);
    void FillSkyColour(CDeviceContext& dc);
    void ComputeTwilightBands();
    void TraceTwilightBands();
    void TraceBandAtEquator(int band);
    void TraceBandByDeclination(int band);
    void TraceBandByRightAscension(int band);
    void ProjectTwilightBands();
    void BuildChartBandPolygons();
    void BuildDomeBandPolygons();
    // The bands' outlines for the frame: computed, traced, projected and closed.
    void PrepareTwilightBands();
    void FillTwilightBands(CDeviceContext& dc);

    void ProjectEquatorialOverlay();
    void ProjectGalacticOverlay();
    void ProjectHorizonOverlay();
    void DrawEquatorialLines(CDeviceContext& dc);
    void DrawEquatorialLabels(CDeviceContext& dc);
    void DrawGalacticLines(CDeviceContext& dc);
    void DrawGalacticLabels(CDeviceContext& dc);
    void DrawHorizonLines(CDeviceContext& dc);
    void DrawHorizonLabels(CDeviceContext& dc);

    // The pen moves of one overlay's lines, from the screen points of its last projection.
    void TraceOverlayLines(SkyOverlay overlay, SkyPathSink& sink) const;
    // The text a label shows.
    std::string LabelText(SkyOverlay overlay, const SkyLabel& label) const;

    const SkyLineTable& Lines(SkyOverlay overlay) const;
    const SkyLabelTable& Labels(SkyOverlay overlay) const;

    // The sky colour and brightness factor for the sine of the Sun's altitude.
    struct SkyColour {
        COLORREF colour = 0;
        double brightness = 0.0;
    };
    static SkyColour SkyColourForSunAltitude(double sinAltitude);

    // The colour of band brush i (0 darkest, 39 brightest).
    COLORREF BandColour(int band) const { return brushes[band].colour; }

    SkyFrame frame;
    TwilightBand bands[kBandCount];
    SkyLineTable equatorialLines;
    SkyLineTable galacticLines;
    SkyLineTable horizonLines;
    SkyLabelTable equatorialLabels;
    SkyLabelTable galacticLabels;
    SkyLabelTable horizonLabels;
    DcBrush brushes[kBrushSlots];

private:
    bool plainProjection_ = false;

    void BuildEquatorialTables();
    void BuildGalacticTables();
    void BuildHorizonTables();
    void CreateBandBrushes();

    // ofDate: the table holds places of the date (the equatorial grid); else J2000.
    void ProjectSkyTable(SkyLineTable& lines, SkyLabelTable& labels, bool ofDate);
    void DrawOverlayLines(CDeviceContext& dc, SkyOverlay overlay);
    void DrawOverlayLabels(CDeviceContext& dc, SkyOverlay overlay);

    // The single sky colour of FillSkyColour, with the brightness factor written; false
    // with the lighting off.
    bool LitSkyColour(SkyColour& sky);

    // DrawSky with the reuse on (SkyLayerCache.cpp).
    void DrawSkyReusing(CDeviceContext& dc);
    // The runs of the background (false: drawn as it comes, under a clip it does not
    // know) and of the twilight bands.
    bool BackgroundRuns(CDeviceContext& dc);
    void TwilightRuns(CDeviceContext& dc);
    void DrawOverlayLinesReusing(CDeviceContext& dc, SkyOverlay overlay);
    // The tables' screen points (or the bands) no longer match what the reuse recorded.
    void ForgetProjection(SkyOverlay overlay);
    void ForgetBands();

    bool reuse_ = true;
    std::unique_ptr<SkyLayerCache> layers_;
};
