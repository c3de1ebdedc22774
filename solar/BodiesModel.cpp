/*
 * Places the Sun, the Moon, the planets and the Earth's shadow for a frame and keeps the parameter
 * blocks of the Earth views. The Earth comes first in each update: its position brings the Sun's
 * with it, and the other bodies and the Moon are worked out from it. Results pass from step to
 * step through shared globals (g_sunPosition, g_moonPosition, g_viewPosition, g_bodies) and the
 * shadow member, not through return values, so the order of the calls matters. Without a usable
 * Earth record the updates return early and those globals keep their last values.
 */
#include "solar/BodiesModel.h"

#include "astro/Eclipse.h"
#include "astro/Moon.h"
#include "astro/Projections.h"
#include "platform/Folders.h"
#include "state/State.h"

#include <cmath>

BodiesGlobals g_bodies;
// constinit makes the compiler reject an initialiser that would have to run at start-up, so the
// holder cannot suffer from initialisation order between source files. The shadow object inside
// must be in place before the first Update call below.
constinit ProcessObject<CEclipseShadow> g_eclipseShadowObject;
CEclipseShadow& g_eclipseShadow = g_eclipseShadowObject.Object();

namespace {

constexpr double kMoonMass = 7.34767309e22;  // kg
// The Earth's shadow-casting radius (m), and the Sun's radius minus and plus it.
constexpr double kShadowCastingRadius = 6.438e6;
// Both sums contain kShadowCastingRadius and must change with it: for a Sun radius of 6.957e8 m,
// 6.957e8 - 6.438e6 = 6.89262e8 and 6.957e8 + 6.438e6 = 7.02138e8.
constexpr double kSunRadiusLessShadow = 6.89262e8;
constexpr double kSunRadiusPlusShadow = 7.02138e8;

// Screen point of a direction in the current sky view.
void SkyScreenPoint(double declination, double rightAscension, double skyCoords[2], double& x, double& y)
{
    const SkyProjection view = RenderSkyProjection(g_renderViewState, g_renderClockState);
    SkyCoordsForViewMode(declination, rightAscension, &skyCoords[0], &skyCoords[1], view);
    SkyViewToScreen(skyCoords[0], skyCoords[1], view.displayMode == 1, view.projectionRect, &x, &y);
}

}  // namespace

CBodiesModel::CBodiesModel() : CBodiesModel(DefaultPlanetsPath(), DefaultUserPlanetsPath()) {}

// Delegated to by the default constructor, so both ways of building the model read the files first
// and then set the Moon's start values.
CBodiesModel::CBodiesModel(const std::filesystem::path& planetsFile, const std::filesystem::path& userPlanetsFile)
{
    ReadFiles(planetsFile, userPlanetsFile);
    InitMoonTables();
    InitModelConstants();
}

std::filesystem::path CBodiesModel::DefaultPlanetsPath() { return Folders::DataFolder() / "AllPlanets.txt"; }

std::filesystem::path CBodiesModel::DefaultUserPlanetsPath()
{
    const std::filesystem::path folder = Folders::UserFolder();
    // Joining an empty folder with the file name would give a relative path, and the user's bodies
    // would then be sought in the working directory. The empty path instead tells ReadFiles to
    // skip them.
    return folder.empty() ? std::filesystem::path() : folder / kUserPlanetsFileName;
}

void CBodiesModel::ReadFiles(const std::filesystem::path& planetsFile, const std::filesystem::path& userPlanetsFile)
{
    userPlanetsPath_ = userPlanetsFile;
    ReadPlanetsFile(planetsFile);
    // Cleared here because an empty path skips the read below, and no user body may then count as
    // loaded.
    userPlanetCount = 0;
    if (!userPlanetsFile.empty())
        ReadUserPlanetsFile(userPlanetsFile);
}

void CBodiesModel::InitMoonTables()
{
    // The term tables themselves are constant data of the astronomy core.
    g_bodies.moonMass = kMoonMass;
    moonLocatorShown = true;
    moonNameShown = false;
    moonInfoSelected = false;
    earthDisplay.moonTrack.count = 0;
    earthDisplay.SetMoonDisplay(true);
}

void CBodiesModel::InitModelConstants() { discMagnification = 8.0; }

// Earth() hands out planets[0] unchecked, so callers test this first. The record must come first
// in the file, bear exactly the name "Earth" and have at least one row of elements; the count is
// tested first so that an unfilled record is not taken for the Earth.
bool CBodiesModel::HasEarth() const
{
    return planetCount > 0 && planets[0].BodyData().name == "Earth" && planets[0].ElementRowCount() > 0;
}

void CBodiesModel::UpdateSkyPositions()
{
    if (!HasEarth())
        return;
    CPlanet& earth = Earth();
    // The Earth is its own reference here. This call also renews g_sunPosition, which the Sun's
    // screen point, the phase, the shadow and the eclipse state below all read.
    earth.UpdatePosition(earth);
    ComputeSunScreenPoint();
    // Starts at 1 because the Earth is already placed, and the others need its new position for
    // their geocentric directions.
    for (int k = 1; k < planetCount; ++k)
        planets[k].UpdatePosition(earth);
    for (int k = 0; k < userPlanetCount; ++k)
        userPlanets[k].UpdatePosition(earth);

    const HelioVector home = earth.GetHelioPosition();
    // Fills two results: g_moonPosition feeds the phase, the shadow and the eclipse state, while
    // g_viewPosition, the direction from the observer's place, is used for the Moon's screen
    // point.
    ComputeMoonPositionTopocentric(g_renderClockState.currentTime.julianDay, home.x, home.y, home.z,
                                   RenderObserverFrame(g_renderViewState, g_renderClockState), g_moonPosition,
                                   g_viewPosition);
    ComputeMoonPhase();
    ComputeEarthShadow();
    g_eclipseShadow.Update(g_renderClockState.currentTime.julianDay, g_renderClockState.siderealAngle, g_sunPosition,
                           g_moonPosition, g_eclipseState);
    ComputeMoonScreenPoint();
    // Needs the shadow direction from ComputeEarthShadow as well as the Moon's distance, so it
    // must follow both.
    ComputeShadowScreenPoint();
}

// A shorter UpdateSkyPositions: it leaves out the planets, the phase, the Earth's shadow and the
// screen points, which therefore keep the values of the last frame that computed them.
void CBodiesModel::UpdateEclipseState()
{
    if (!HasEarth())
        return;
    CPlanet& earth = Earth();
    earth.UpdatePosition(earth);
    const HelioVector home = earth.GetHelioPosition();
    ComputeMoonPositionTopocentric(g_renderClockState.currentTime.julianDay, home.x, home.y, home.z,
                                   RenderObserverFrame(g_renderViewState, g_renderClockState), g_moonPosition,
                                   g_viewPosition);
    g_eclipseShadow.Update(g_renderClockState.currentTime.julianDay, g_renderClockState.siderealAngle, g_sunPosition,
                           g_moonPosition, g_eclipseState);
}

void CBodiesModel::UpdateEarthViewPositions()
{
    if (!HasEarth())
        return;
    // The Earth, the Moon, the eclipse state and the shadow's ground track.
    Earth().UpdateEclipseTrack();
}

void CBodiesModel::ComputeSunScreenPoint()
{
    SkyScreenPoint(g_sunPosition.declination, g_sunPosition.rightAscension, g_bodies.sunSkyCoords, g_bodies.sunScreenX,
                   g_bodies.sunScreenY);
}

void CBodiesModel::ComputeMoonPhase()
{
    const double sunRa = g_sunPosition.rightAscension;
    const double moonRa = g_moonPosition.rightAscension;
    const double elongation =
        std::fabs(AngularSeparationAtan2(g_sunPosition.declination, sunRa, g_moonPosition.declination, moonRa));
    // Wrapping the difference keeps the sign right across the zero of right ascension. With the
    // Sun at 0.1 and the Moon at 6.2, -6.1 becomes about +0.18, so the Moon is west of the Sun and
    // waning.
    double delta = std::remainder(sunRa - moonRa, astro::kTwoPi);
    if (delta > astro::kPi)
        delta -= astro::kTwoPi;
    if (delta < -astro::kPi)
        delta += astro::kTwoPi;
    g_bodies.moonWaning = delta > 0.0;
    // Equals -cos(elongation): -1 at elongation 0, 0 at a quarter and +1 at pi.
    g_bodies.moonPhaseTerm = std::sin(elongation - astro::kHalfPi);

    constexpr double kTwoThirdsPi = 2.0943951023931953;
    // The phase angle is taken as pi minus the elongation, so it is 0 at full Moon. Two straight
    // lines give the magnitude: -12.7 at 0, -9.0 at two thirds of pi, where they meet, and -2.0 at
    // pi. A quarter Moon (pi/2) gives 0.75 * 3.7 - 12.7, about -9.9.
    const double phase = astro::kPi - elongation;
    g_bodies.moonMagnitude = phase < kTwoThirdsPi ? phase / kTwoThirdsPi * 3.7 - 12.7
                                                  : (phase - kTwoThirdsPi) / (astro::kPi / 3.0) * 7.0 - 9.0;
}

void CBodiesModel::ComputeEarthShadow()
{
    // The antisolar point is half a turn from the Sun with the declination reversed. A Sun at 1.0
    // gives 4.14, which wraps to about -2.14.
    double ra = g_sunPosition.rightAscension + astro::kPi;
    if (ra > astro::kPi)
        ra -= astro::kTwoPi;
    shadow.rightAscension = ra;
    shadow.declination = -g_sunPosition.declination;

    const double earthDistance = planetCount > 0 ? planets[0].HelioPosition().r : 0.0;
    const double moonDistance = g_moonPosition.distance;
    const double ratio = earthDistance > 0.0 ? moonDistance / earthDistance : 0.0;
    // Similar triangles: the umbra narrows and the penumbra widens in proportion to the distance
    // behind the Earth. With the Moon at 3.844e8 m and the Sun at 1.496e11 m the ratio is about
    // 0.00257, giving an umbra of about 4.67e6 m and a penumbra of about 8.24e6 m. A ratio of 0,
    // used when the Earth's distance is not known, leaves both at the casting radius.
    shadow.umbraRadius = kShadowCastingRadius - kSunRadiusLessShadow * ratio;
    shadow.penumbraRadius = kSunRadiusPlusShadow * ratio + kShadowCastingRadius;
    shadow.angularDiameter = moonDistance > 0.0 ? 2.0 * std::atan(shadow.penumbraRadius / moonDistance) : 0.0;
}

// The sky views are seen from the observer's place, so the Moon is placed where it
// stands for them: its topocentric direction, which during a solar eclipse puts it in
// front of the Sun as the observer sees it.
void CBodiesModel::ComputeMoonScreenPoint()
{
    SkyScreenPoint(g_viewPosition.declination, g_viewPosition.rightAscension, g_bodies.moonSkyCoords,
                   g_bodies.moonScreenX, g_bodies.moonScreenY);
}

// The shadow lies at the Moon's distance and is seen from the same place, so it shifts
// with the Moon's parallax and keeps its place on the Moon's face.
void CBodiesModel::ComputeShadowScreenPoint()
{
    const double d = g_moonPosition.distance;
    double x = 0.0, y = 0.0, z = 0.0;
    // The topocentric correction works on a point, not a direction, so the shadow is first set at
    // the Moon's distance. There the observer's offset from the Earth's centre can shift it by
    // nearly a degree.
    SphericalToCartesian(shadow.declination, shadow.rightAscension, d, &x, &y, &z);
    const ViewPosition seen =
        ApplyTopocentricCorrection(x, y, z, RenderObserverFrame(g_renderViewState, g_renderClockState));
    SkyScreenPoint(seen.declination, seen.rightAscension, shadow.skyCoords, shadow.screenX, shadow.screenY);
}

void CBodiesModel::ComputeOrreryAxisPoints()
{
    const OrreryProjection view = RenderOrreryProjection(g_renderSolarViewParams, g_renderViewState);
    const PixelRect rect = g_renderViewState.projectionRect;
    // Written as a negated test so that a NaN scale is refused too. The axis points then keep
    // their previous values.
    if (!(view.scale > 0.0))
        return;
    // Dividing by the scale turns a share of the view's size into model units: a height of 800 at
    // scale 2 gives 0.45 * 800 / 2 = 180.
    const double h = 0.45 * rect.Height() / view.scale;
    const double w = 0.45 * rect.Width() / view.scale;
    // The order is the origin, then plus and minus z, x and y. DrawOrreryAxes passes the points on
    // by index, so it must stay fixed.
    const double ends[7][3] = {{0, 0, 0}, {0, 0, h}, {0, 0, -h}, {w, 0, 0}, {-w, 0, 0}, {0, w, 0}, {0, -w, 0}};
    for (int k = 0; k < 7; ++k)
        ProjectOrreryPoint(ends[k][0], ends[k][1], ends[k][2], &axisPoints[k].screenX, &axisPoints[k].screenY,
                           &axisPoints[k].depth, view);
}

// Getters below read the render copy, so a change to the live block shows only after this call.
// The Earth display is told last, when the copy is complete.
void CBodiesModel::CopyViewStateForRender()
{
    renderEarthView = liveEarthView;
    earthDisplay.OnViewStateCopied();
}

void CBodiesModel::SetEarthReferenceLevel(int level)
{
    liveEarthView.referenceLevel = level;
    g_earthViewState.referenceLevelChanged = true;
}

namespace {

// The overlay's pair of the Earth views: the map's values in mode 5, the globe's in mode 6;
// other modes leave the output as it is.
void EarthViewPair(double mapFirst, double mapSecond, double globeFirst, double globeSecond, double& first,
                   double& second)
{
    // Loaded once so that both values come from the same mode. In other modes the caller's own
    // starting values stand.
    const int mode = g_renderViewState.displayMode.Load();
    if (mode == 5) {
        first = mapFirst;
        second = mapSecond;
    } else if (mode == 6) {
        first = globeFirst;
        second = globeSecond;
    }
}

}  // namespace

void CBodiesModel::GetEarthSkyCentre(double& first, double& second) const
{
    const PlanetViewParams& v = renderEarthView;
    EarthViewPair(0.0, 0.0, v.skyFixedCentreLongitude, v.skyFixedCentreLatitude, first, second);
}

void CBodiesModel::GetEarthViewCentre(double& first, double& second) const
{
    const PlanetViewParams& v = renderEarthView;
    EarthViewPair(v.mapCentralLongitude, v.mapCentralLatitude, v.earthFixedCentreLongitude, v.earthFixedCentreLatitude,
                  first, second);
}

void CBodiesModel::GetEarthViewOffset(double& first, double& second) const
{
    const PlanetViewParams& v = renderEarthView;
    EarthViewPair(v.mapOffsetX, v.mapOffsetY, v.globeOffsetX, v.globeOffsetY, first, second);
}

void CBodiesModel::ShowAllPlanetLocators(bool shown)
{
    for (int k = 0; k < planetCount; ++k)
        planets[k].SetLocatorShown(shown);
    for (int k = 0; k < userPlanetCount; ++k)
        userPlanets[k].SetLocatorShown(shown);
}

void CBodiesModel::ShowAllPlanetNames(bool shown)
{
    for (int k = 0; k < planetCount; ++k)
        planets[k].SetNameShown(shown);
    for (int k = 0; k < userPlanetCount; ++k)
        userPlanets[k].SetNameShown(shown);
}
