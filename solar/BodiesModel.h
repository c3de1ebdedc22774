#pragma once

// The document's model of the solar system: the Sun, the Moon, up to 15 built-in bodies
// (AllPlanets.txt) and up to 10 user-defined bodies (UserDefinedPlanets.txt). It reads
// both files while it is built (user-interface thread) and, on the render thread, works
// out each frame's positions, the Moon's phase, the Earth's shadow and the eclipse state,
// and draws the Sun, the Moon and the planets into the sky views. It also keeps the live
// and render copies of the Earth views' parameter block and the body buttons' rectangles.

#include "astro/Eclipse.h"
#include "astro/StarDotTable.h"
#include "earth/EarthDisplay.h"
#include "platform/Geometry.h"
#include "platform/ProcessObject.h"
#include "solar/Planet.h"
#include "state/PlanetViewParams.h"
#include "solar/SolarOrbitDlgRules.h"
#include "solar/UserPlanetEditor.h"

#include <filesystem>
#include <string>
#include <vector>

class QWidget;
class CDeviceContext;
class QWidget;
class COrbitPlaneOverlay;
struct BodyButtonTargets;

// The Moon's and the Sun's values that the bodies model adds to the astronomy core's
// globals each frame, and the Moon's mass for its panel.
struct BodiesGlobals {
    double moonMass = 0.0;  // kg

    // Sun: view coordinates (the pair of SkyCoordsForViewMode) and screen point.
    double sunSkyCoords[2] = {0.0, 0.0};
    double sunScreenX = 0.0;
    double sunScreenY = 0.0;

    // Moon: west of the Sun (the left half is lit), the cosine of the phase angle (-1 new,
    // +1 full), view coordinates, apparent magnitude and screen point.
    bool moonWaning = false;
    double moonPhaseTerm = 0.0;
    double moonSkyCoords[2] = {0.0, 0.0};
    double moonMagnitude = 0.0;
    double moonScreenX = 0.0;
    double moonScreenY = 0.0;
};

extern BodiesGlobals g_bodies;

// The process-wide eclipse-shadow object that the bodies model computes the frame's
// eclipse state and track with, and its place, filled by the start-up.
extern ProcessObject<CEclipseShadow> g_eclipseShadowObject;
extern CEclipseShadow& g_eclipseShadow;

// The Earth's shadow at the Moon's distance.
struct EarthShadow {
    double penumbraRadius = 0.0;  // m
    double umbraRadius = 0.0;     // m
    double rightAscension = 0.0;  // the antisolar direction
    double declination = 0.0;
    double angularDiameter = 0.0;  // of the penumbra, rad
    double skyCoords[2] = {0.0, 0.0};
    double screenX = 0.0;
    double screenY = 0.0;
};

// One labelled end of the orrery's axes.
struct OrreryAxisPoint {
    double screenX = 0.0;
    double screenY = 0.0;
    double depth = 0.0;
};

class CBodiesModel : public CStarDotTable, public ISolarOrbitOwner {
public:
    static constexpr int kMaxBuiltIn = 15;
    static constexpr int kMaxUser = 10;
    static constexpr const char* kUserPlanetsFileName = "UserDefinedPlanets.txt";
    static constexpr int kButtonCount = kMaxBuiltIn + 1 + kMaxUser;
    static constexpr int kMaxUserNames = 100;

    // Reads the shipped AllPlanets.txt and the user's UserDefinedPlanets.txt.
    CBodiesModel();
    // Reads the given files; an empty user path reads no user bodies (no per-user folder).
    CBodiesModel(const std::filesystem::path& planetsFile, const std::filesystem::path& userPlanetsFile);
    CBodiesModel(const CBodiesModel&) = delete;
    CBodiesModel& operator=(const CBodiesModel&) = delete;

    // Where the user bodies are stored: the per-user folder's UserDefinedPlanets.txt, or
    // empty when there is no per-user folder.
    static std::filesystem::path DefaultUserPlanetsPath();
    static std::filesystem::path DefaultPlanetsPath();

    void InitMoonTables();
    void InitModelConstants();

    // The planet files (user-interface thread). ReadPlanetsFile replaces the built-in
    // bodies; callers that run while frames are drawn hold the drawing lock.
    bool ReadPlanetsFile(const std::filesystem::path& path);
    bool ParsePlanetsLine(const std::string& line, int lineNumber);
    bool ReadUserPlanetsFile(const std::filesystem::path& path);
    // Writes the user bodies as they are under the drawing lock, which it takes itself
    // (the render thread rewrites their current elements every frame): the caller must
    // not hold it.
    bool WriteUserPlanetsFile(const std::filesystem::path& path);
    // Rewrites the user's file after a store or delete, or says why it cannot.
    bool SaveUserPlanets();
    // Whether the user bodies may be written back: false after a read that stopped at a
    // bad line, so a store never drops the bodies that the bad line hid.
    bool UserPlanetsWritable() const { return userFileReadOk_; }

    // The Earth record is what every geocentric position refers to; without it (a missing
    // or broken AllPlanets.txt) no body is placed or drawn.
    bool HasEarth() const;
    CPlanet& Earth() { return planets[0]; }

    // Render thread, once per sky frame and before the sky is drawn: the Earth (and with it
    // the Sun), every body, the Moon, its phase, the Earth's shadow and the eclipse state
    // for the render clock's time.
    void UpdateSkyPositions();
    // The Earth, the Sun and the Moon for the render time and the eclipse state they
    // give, for a frame that draws none of them but shows the state in its overlay.
    void UpdateEclipseState();
    void ComputeSunScreenPoint();
    void ComputeMoonPhase();
    void ComputeEarthShadow();
    void ComputeMoonScreenPoint();
    void ComputeShadowScreenPoint();
    void ComputeOrreryAxisPoints();

    // The sky views' body layer and its parts.
    void DrawSkyBodies(CDeviceContext& dc);
    void DrawSunDisc(CDeviceContext& dc);
    void DrawMoon(CDeviceContext& dc);

    // The Solar System view (render thread): the orbits in depth greys, the bodies, the
    // deferred segments behind the orbit plates, the axes and the Sun.
    void DrawOrrery(CDeviceContext& dc);
    void DrawOrreryAxes(CDeviceContext& dc, const COrbitPlaneOverlay* a, const COrbitPlaneOverlay* b);

    // The body buttons and the selected body's information panel (render thread, sky and
    // Solar System views), and the click test of the buttons (user-interface thread,
    // against the rectangles of the last frame; true when a button took the click).
    void DrawInfoButtons(CDeviceContext& dc);
    bool HitTestBodyButtons(int x, int y);
    void DrawInfoPanels(CDeviceContext& dc);
    void DrawMoonInfoPanel(CDeviceContext& dc);

    // User-defined bodies (user-interface thread): the dialog that adds, edits and deletes
    // them, and what it asks of the model. Each change rewrites UserDefinedPlanets.txt.
    bool ShowUserPlanetsDialog(QWidget* owner);
    std::vector<std::string> BuildUserPlanetNameList();
    int StoreUserPlanet(int index, SolarOrbitDlgData* values) override;
    int DeleteUserPlanet(int index) override;
    int LoadUserPlanetIntoDialog(int index) override;
    int OnSolarOrbitDlgChanged() override;
    int OnSolarOrbitDlgClosed() override;
    const std::filesystem::path& UserPlanetsPath() const { return userPlanetsPath_; }

    // The Earth views' frame: the Earth and the Moon for the render time. The Earth display
    // draws after it.
    void UpdateEarthViewPositions();

    // The Earth views (user-interface thread): start-up, then the layout before each
    // snapshot. Their commands, navigation and satellites are the Earth display's own:
    // the document calls it directly.
    void InitEarthDisplay();
    // InitEarthDisplay without the outlines, which LoadEarthOutlines then reads.
    void SetUpEarthDisplay();
    // Starts the satellites again with the Earth display's dialogs: the start-up check
    // and the loading dialog (after InitEarthDisplay ran before the dialogs were given).
    void StartSatellites();
    void LoadEarthOutlines();
    void LayoutEarthDisplay();
    // The frame of the Earth views (render thread): the Earth and the Moon for the render
    // time, then the Earth display.
    void DrawEarthDisplay(CDeviceContext& dc);

    // The Earth views' parameter blocks.
    void CopyViewStateForRender();
    void SetEarthReferenceLevel(int level);
    void GetEarthSkyCentre(double& first, double& second) const;
    void GetEarthViewCentre(double& first, double& second) const;
    void GetEarthViewOffset(double& first, double& second) const;

    // Planet locator and name commands (user-interface thread, under the drawing lock).
    void ShowAllPlanetLocators(bool shown);
    void ShowAllPlanetNames(bool shown);

    CEarthDisplay earthDisplay;
    PlanetViewParams liveEarthView;
    PlanetViewParams renderEarthView;
    OrreryAxisPoint axisPoints[7];
    // Body buttons: built-in body k at k, the Moon at the built-in count, user body j at
    // built-in count + 1 + j.
    PixelRect nameBoxes[kButtonCount];
    PixelRect infoBoxes[kButtonCount];
    double discMagnification = 8.0;

    CPlanet planets[kMaxBuiltIn];
    int planetCount = 0;

    EarthShadow shadow;

    bool moonLocatorShown = true;
    bool moonNameShown = false;
    bool moonInfoSelected = false;

    CPlanet userPlanets[kMaxUser];
    int userPlanetCount = 0;

    int userPlanetNameCount = 0;
    std::string userPlanetNames[kMaxUserNames];

    CUserPlanetEditor editor;

private:
    BodyButtonTargets ButtonTargets();
    void UseEarthForSatellites();
    void ReadFiles(const std::filesystem::path& planetsFile, const std::filesystem::path& userPlanetsFile);

    bool userFileReadOk_ = true;
    std::filesystem::path userPlanetsPath_;
};
