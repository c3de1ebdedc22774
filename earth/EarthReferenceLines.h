#pragma once

// The latitude and longitude grid of the Earth views with the equator, the prime
// meridian, the tropics and the polar circles, their labels, the ground track of a solar
// eclipse's shadow and the markers of the sub-solar and sub-lunar points, the viewing
// position and the shadow centre. Lines and labels keep their screen points until the
// view changes; the track and the markers are projected in every frame (render thread).

#include "astro/Constants.h"
#include "astro/Eclipse.h"
#include "astro/StarDotTable.h"
#include "platform/DeviceContext.h"
#include "platform/Geometry.h"

#include <string>
#include <vector>

struct PlanetViewParams;
struct PlanetBodyData;

struct EarthReferenceLine {
    static constexpr int kMaxPoints = 200;
    int kind = 0;  // 1 grid line, 2 equator or prime meridian, 4 tropic or polar circle
    int pointCount = 0;
    double latitudes[kMaxPoints] = {};
    double longitudes[kMaxPoints] = {};
    double distances[kMaxPoints] = {};  // from the globe centre
    double bearings[kMaxPoints] = {};
    PixelPoint screen[kMaxPoints];
};

struct EarthReferenceLabel {
    std::string text;
    double latitude = 0.0;
    double longitude = 0.0;
    double distance = 0.0;
    double bearing = 0.0;
    PixelPoint screen;
};

class CEarthReferenceLines : public CStarDotTable {
public:
    static constexpr int kLineCapacity = 100;
    static constexpr int kLabelCapacity = 110;
    // Smallest map or globe widths, in pixels, for the grid, for the markers and the
    // eclipse path, and for the labels.
    static constexpr int kMinLinesWidth = 80;
    static constexpr int kMinMarkersWidth = 50;
    static constexpr int kMinLabelsWidth = 320;
    static constexpr int kMarkerRadius = 6;

    CEarthReferenceLines();
    void Init(PlanetViewParams* renderBlock, PlanetBodyData* earthRecord, double radiusKm = astro::kEarthRadiusKm);
    void Draw(CDeviceContext& dc);

    void ProjectLines();
    void PrepareLinesForGlobe();
    void DrawLines(CDeviceContext& dc);
    void ProjectLabels();
    void PrepareLabelsForGlobe();
    void DrawLabels(CDeviceContext& dc);
    void ProjectEclipseTrack();
    void DrawEclipsePath(CDeviceContext& dc);
    void DrawMarkers(CDeviceContext& dc);
    void DrawPositionLabels(CDeviceContext& dc);

    // The screen point of a place (and on the globe its distance from the centre).
    PixelPoint Project(double latitude, double longitude, double* distance = nullptr) const;

    PlanetViewParams* render = nullptr;
    PlanetBodyData* earth = nullptr;
    DcFont labelFont;
    int lineCount = 0;
    EarthReferenceLine lines[kLineCapacity];
    EarthReferenceLabel labels[kLabelCapacity];
    int labelCount = 0;

    // Where the frame writes its own texts over the view afterwards (the text overlay),
    // set for each frame: a map label that would lie under them is left out, as its twin
    // elsewhere on the map is not.
    std::vector<PixelRect> keepClear;

    PixelPoint trackScreen[EclipseTrack::kCapacity];
    double trackDistances[EclipseTrack::kCapacity] = {};

private:
    void AddCircle(double latitudeDeg, int kind);
    void AddMeridian(double longitudeDeg, int kind);
    void AddLabel(const std::string& text, double latitudeDeg, double longitudeDeg);
    // One segment from the previous to the current point; on the map a segment that
    // jumps across the map is drawn as two pieces running off the two edges.
    void SegmentTo(CDeviceContext& dc, PixelPoint previous, PixelPoint current) const;
    bool Globe() const;
    // Where a label of that size is written: centred just above its point, and on the
    // map moved in from an edge that would cut it.
    PixelRect LabelBox(const EarthReferenceLabel& label, PixelSize size) const;
    double earthRadiusKm_ = astro::kEarthRadiusKm;
    int projectedMode_ = 0;        // the view the cached screen points belong to
    int labelsProjectedMode_ = 0;
};
