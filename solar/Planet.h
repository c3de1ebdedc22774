#pragma once

// One body of the solar-system model: a built-in body of AllPlanets.txt (the Earth, the
// planets, Pluto, a comet) or a user-defined body. It holds the body's descriptive data,
// its table of osculating elements with the linear rates derived from it, its current
// elements and positions, its apparent magnitude, the closed orbit polyline of the Solar
// System view and three display flags. Loading and editing happen on the user-interface
// thread; every position member is written by the render thread while a frame is drawn.

#include "astro/Orbits.h"
#include "astro/StarDotTable.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// One vertex of the orbit polyline.
struct OrbitPoint {
    bool start = false;  // the ascending node, where the polyline begins
    bool descendingNode = false;
    bool periapsis = false;
    bool zeroTrueLongitude = false;
    double x = 0.0;  // heliocentric ecliptic, m
    double y = 0.0;
    double z = 0.0;
    double r = 0.0;        // m
    double screenX = 0.0;  // orrery projection
    double screenY = 0.0;
    double depth = 0.0;
};

// A body's descriptive data and elements as they travel between the planet files, the
// model and the dialog. In the model angles are radians and lengths metres; the dialog
// shows degrees, astronomical units and kilometres.
struct SolarOrbitDlgData {
    std::string name;
    double argumentOfPeriapsis = 0.0;
    double semiMajorAxis = 0.0;
    double eccentricity = 0.0;
    double inclination = 0.0;
    double ascendingNode = 0.0;
    double meanAnomaly = 0.0;
    double epochMeanAnomaly = 0.0;
    double epochJulianDay = 0.0;
    double mass = 0.0;
    double diameter = 0.0;
    double reflectivity = 0.0;
    int red = 0;
    int green = 0;
    int blue = 0;
    // The dialog's edit texts.
    std::string periapsisText;
    std::string semiMajorAxisText;
    std::string eccentricityText;
    std::string inclinationText;
    std::string ascendingNodeText;
    std::string meanAnomalyText;
    std::string massText;
    std::string diameterText;
    std::string reflectivityText;
    std::string redText;
    std::string greenText;
    std::string blueText;
};

class CDeviceContext;
class COrbitPlaneOverlay;
struct OrreryPoint;

struct HelioVector {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

class CPlanet : public CStarDotTable, public IOrbitingBody {
public:
    static constexpr int kMaxElementRows = 2000;
    static constexpr int kMaxOrbitPoints = 450;

    CPlanet();

    PlanetBodyData* GetBodyData() { return &bodyData_; }
    const PlanetBodyData& BodyData() const override { return bodyData_; }

    HelioVector GetHelioPosition() const;
    AnglePair GetHelioAngles() const;  // {longitude, latitude}
    const HelioPosRecord& HelioPosition() const { return helioPosition_; }
    const GeoPosRecord& GeoPosition() const { return geoPosition_; }
    const EphemerisRecord& CurrentElements() const override { return currentElements_; }
    double ApparentMagnitude() const { return apparentMagnitude_; }
    // The pair from SkyCoordsForViewMode, and the screen point and depth of the last sky
    // or orrery projection.
    AnglePair SkyCoords() const { return {skyCoords_[0], skyCoords_[1]}; }
    double ScreenX() const { return screenX_; }
    double ScreenY() const { return screenY_; }
    double Depth() const { return depth_; }

    const ElementRow* ElementRows() const override { return elementRows_; }
    int ElementRowCount() const override { return elementRowCount_; }

    OrbitPoint* GetOrbitPoints(int& count);

    bool IsLocatorShown() const { return locatorShown_; }
    bool IsNameShown() const { return nameShown_; }
    bool IsInfoSelected() const { return infoSelected_; }
    void SetLocatorShown(bool shown) { locatorShown_ = shown; }
    void SetNameShown(bool shown) { nameShown_ = shown; }
    void SetInfoSelected(bool selected) { infoSelected_ = selected; }

    // Values (user-interface thread).
    void SetUserValues(const SolarOrbitDlgData& record);
    void GetUserRecord(SolarOrbitDlgData& out) const;
    bool InitFromHeader(const SolarOrbitDlgData& record);
    // Row in file order [Julian Day, e, i, node, w, n, M, true anomaly, a], radians and
    // metres. False when the table is full.
    bool AppendElementRow(const double row[9]);
    void ComputeElementRates();
    // One line of UserDefinedPlanets.txt: fourteen fields separated by ", ". Parsing shows
    // the file's error message and returns false for a line it cannot take.
    bool ParseUserPlanetLine(const std::string& line);
    void WriteUserPlanetLine(std::ostream& file) const;

    // Render thread. Callers update the Earth's record first, passing it as its own
    // argument.
    void UpdatePosition(CPlanet& earth);
    // On the Earth's record: the Sun, the Moon and the eclipse state at the render time,
    // and the ground track of the Moon's shadow, rebuilt round the render time when the
    // time has left the stored track. The frame's state is the render time's afterwards.
    void UpdateEclipseTrack();
    void ComputeApparentMagnitude(CPlanet& earth);
    void ComputeSkyScreenPoint();
    // The body's dot, locator ring and name in the sky views; with update set its position
    // is brought to the render time first.
    void DrawSkyMarker(CDeviceContext& dc, CPlanet& earth, bool update);
    // The orbit polyline of the Solar System view: the body's position from its current
    // elements, the polyline, and both projected into the orrery.
    void BuildOrbitPoints();
    void PrepareOrreryOrbit();
    void ProjectOrbitForOrrery();

    // The Solar System view (render thread): the orbit in depth greys, then the body's
    // disc and name unless a plate hides them. Segments behind a plate are hidden or
    // deferred to the frame's orbit line list. With update set, the position and the
    // polyline are computed for the frame first. Given the boxes of the names drawn so far
    // in the frame, the name moves below any it would cover, and its own box joins them.
    void DrawInOrrery(CDeviceContext& dc, CPlanet& earth, const COrbitPlaneOverlay* a, const COrbitPlaneOverlay* b,
                      bool update, std::vector<PixelRect>* placedNames = nullptr);
    // One orbit segment against both plates; the pen stands at p1 and ends at p2.
    void DrawOrbitSegment(CDeviceContext& dc, const OrreryPoint& p1, const OrreryPoint& p2, const COrbitPlaneOverlay* a,
                          const COrbitPlaneOverlay* b, int grey);

    // The body's row of buttons: the "i" button and the name button, whose rectangles are
    // returned for the click test.
    void DrawInfoButtons(CDeviceContext& dc, int x, int y, int height, PixelRect& nameRect, PixelRect& infoRect) const;

    // The information panel along the bottom of the view when the body is selected, and
    // its columns, each with its lowest line's top at y. The Earth record's panel shows the
    // Sun as seen from the Earth instead of the body in the sky.
    void DrawInfoPanel(CDeviceContext& dc, bool earthRecord) const;
    void DrawSkyDataColumn(CDeviceContext& dc, int x, int y, int lineHeight) const;
    void DrawOrbitDataColumn(CDeviceContext& dc, int x, int y, int lineHeight) const;
    void DrawSunFromEarthColumn(CDeviceContext& dc, int x, int y, int lineHeight) const;
    void DrawSunFromBodyColumn(CDeviceContext& dc, int x, int y, int lineHeight) const;

private:
    PlanetBodyData bodyData_;
    double skyCoords_[2] = {0.0, 0.0};
    double screenX_ = 0.0;
    double screenY_ = 0.0;
    double depth_ = 0.0;
    double apparentMagnitude_ = 0.0;
    HelioPosRecord helioPosition_;
    GeoPosRecord geoPosition_;
    EphemerisRecord currentElements_;
    OrbitPoint orbitPoints_[kMaxOrbitPoints];
    int orbitPointCount_ = 0;
    ElementRow elementRows_[kMaxElementRows];
    int elementRowCount_ = 0;
    bool locatorShown_ = false;
    bool nameShown_ = false;
    bool infoSelected_ = false;
};
