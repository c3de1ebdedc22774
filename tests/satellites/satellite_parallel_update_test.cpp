// The position update on the worker pool against the same update on one thread: a
// generated catalogue of near-Earth and deep-space orbits (low, sun-synchronous,
// navigation, geostationary, transfer and Molniya orbits, and low ones whose perigee
// dips into the Earth, so that some turn implausible and free their track slots), more
// satellites asking for tracks than there are slots, circles on some. Frame after frame
// on the map and the globe, forward, backward and after a jump, every field the update
// writes must be the same to the bit, and so must the satellite layer's frames drawn from
// them. Run under ThreadSanitizer, a race is a failure. And the update that works out the
// globe's points and the shadow by one rotation a frame against the plain way, to the bit.

#include "satellites/SatelliteManager.h"

#include "SatelliteFixtures.h"
#include "platform/DeviceContext.h"
#include "astro/Constants.h"
#include "astro/Projections.h"
#include "astro/Transforms.h"
#include "platform/WorkerPool.h"
#include "satellites/Sgp4.h"
#include "state/PlanetViewParams.h"
#include "state/State.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSatellites = 420;
constexpr int kWithTracks = 300;  // more than the 250 slots

// Element rows of one orbit class by index: mean motion (rev/day), eccentricity,
// inclination and argument of perigee.
std::string GeneratedRow(int i)
{
    const double spread = (i * 37 % 100) / 100.0;
    const std::string name = "GEN " + std::to_string(i);
    const int number = 40000 + i;
    switch (i % 8) {
    case 0: return ElementsRow(name, number, 15.05 + spread * 0.2, 0.0001 + spread * 0.0002, 53.0, spread * 360);
    case 1: return ElementsRow(name, number, 14.2 + spread, 0.001 + spread * 0.01, 97.6, spread * 360);
    case 2: return ElementsRow(name, number, 2.0056, 0.004 + spread * 0.01, 55.0, spread * 360);    // navigation
    case 3: return ElementsRow(name, number, 1.0027, 0.0002 + spread * 0.001, 0.05, spread * 360);  // geostationary
    case 4: return ElementsRow(name, number, 2.25 + spread * 0.2, 0.72, 27.0, 178.0);               // transfer
    case 5: return ElementsRow(name, number, 2.0064, 0.74, 63.4, 270.0);                            // Molniya
    case 6: return ElementsRow(name, number, 16.0 + spread * 0.3, 0.02 + spread * 0.04, 65.0, spread * 360);
    default: return ElementsRow(name, number, 12.0 + spread * 2.0, 0.01, 87.0, spread * 360);
    }
}

std::string GeneratedElements(int count = kSatellites)
{
    std::vector<std::string> rows{kElementsHeader};
    for (int i = 0; i < count; ++i)
        rows.push_back(GeneratedRow(i));
    return CrLf(rows);
}

// One manager of the generated catalogue, every satellite shown, on the given pool
// (null: the calling thread alone).
struct Catalogue {
    LoadedManager m{GeneratedElements(), CrLf({kCatalogHeader})};
    CSatelliteManager& manager = m.manager;

    Catalogue(PlanetViewParams& view, CWorkerPool* pool)
    {
        manager.Initialize(&view, nullptr);
        manager.SetWorkerPool(pool);
        for (int i = 0; i < manager.GetSatelliteCount(); ++i) {
            CSatelliteRecord& r = *manager.GetSatellite(i);
            manager.SetSatelliteShown(i, true);
            r.settings.showNameLabel = 1;
            r.settings.visibilityMargin = 5 + i % 40;
            r.settings.showVisibilityCircle = i % 5 == 0 ? 1 : 0;
            if (i < kWithTracks) {
                r.settings.showGroundTrack = i % 3 != 1;
                r.settings.showOrbitTrack = i % 3 != 2;
                r.settings.orbitsShown = 1 + i % 6;
            }
        }
    }

    void Frame(bool globe, double jd, bool forward)
    {
        g_renderClockState.currentTime.julianDay = jd;  // the time the layer draws for
        manager.UpdateShownSatellites(globe, jd, forward);
        manager.lastSatelliteFrameTime = jd;
    }

    // The satellite layer of the last update, as the Earth view draws it.
    QImage Drawn(bool globe)
    {
        CDeviceContext dc(960, 540);
        if (globe) {
            manager.DrawSatellitesOnGlobe(dc, false);
            manager.DrawSatellitesOnGlobe(dc, true);
        } else {
            manager.DrawSatellitesOnMap(dc);
        }
        return dc.Image().copy();
    }
};

template <typename T>
bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Every field the update writes, record by record and ring by ring; the first
// difference found, or empty.
std::string FirstDifference(CSatelliteManager& a, CSatelliteManager& b)
{
    for (int i = 0; i < a.GetSatelliteCount(); ++i) {
        const CSatelliteRecord& x = *a.GetSatellite(i);
        const CSatelliteRecord& y = *b.GetSatellite(i);
        const std::string where = "satellite " + std::to_string(i) + ": ";
        if (x.positionValid != y.positionValid || x.implausible != y.implausible || x.inShadow != y.inShadow ||
            x.behindGlobe != y.behindGlobe)
            return where + "flags";
        if (x.trackSlot != y.trackSlot)
            return where + "track slot " + std::to_string(x.trackSlot) + " against " + std::to_string(y.trackSlot);
        if (!SameBits(x.position, y.position) || !SameBits(x.previousPosition, y.previousPosition) ||
            !SameBits(x.velocity, y.velocity))
            return where + "state vector";
        if (!SameBits(x.longitude, y.longitude) || !SameBits(x.latitude, y.latitude) ||
            !SameBits(x.rightAscension, y.rightAscension) || !SameBits(x.declination, y.declination) ||
            !SameBits(x.distance, y.distance) || !SameBits(x.validFrom, y.validFrom) ||
            !SameBits(x.validUntil, y.validUntil))
            return where + "position";
        if (!SameBits(x.markerPoint, y.markerPoint) || !SameBits(x.globePoint, y.globePoint) ||
            !SameBits(x.globeDepth, y.globeDepth))
            return where + "screen points";
        if (!x.footprint != !y.footprint)
            return where + "circle made on one side only";
        if (x.footprint && !SameBits(*x.footprint, *y.footprint))
            return where + "circle";
    }
    for (int s = 0; s < CSatelliteManager::kTrackSlotCount; ++s) {
        CSatelliteTrack& x = a.TrackSlot(s);
        CSatelliteTrack& y = b.TrackSlot(s);
        const std::string where = "slot " + std::to_string(s) + ": ";
        if (x.owner != y.owner || x.count != y.count || x.head != y.head || !SameBits(x.firstTime, y.firstTime) ||
            !SameBits(x.lastTime, y.lastTime) || !SameBits(x.step, y.step))
            return where + "window";
        for (int k = 0; k < x.count; ++k) {
            const CSatelliteTrackPoint& p = x.Points()[x.RingIndex(k)];
            const CSatelliteTrackPoint& q = y.Points()[y.RingIndex(k)];
            if (!SameBits(p, q))
                return where + "point " + std::to_string(k);
        }
    }
    return {};
}

PlanetViewParams TestView()
{
    PlanetViewParams view;
    view.screenRect = PixelRect{0, 0, 960, 480};
    view.globeCentreX = 480;
    view.globeCentreY = 270;
    view.globeScale = 28.0;
    view.earthFixedCentreLatitude = 0.5;
    view.earthFixedCentreLongitude = 0.2;
    view.mapCentralLongitude = 0.1;
    view.subSolarLongitude = 0.3;
    view.subSolarLatitude = -0.35;
    return view;
}

TEST(ParallelPositionUpdate, SameAsOneThreadFrameAfterFrame)
{
    PlanetViewParams view = TestView();

    g_renderViewState.projectionRect = PixelRect{0, 0, 960, 540};

    CWorkerPool pool(4);
    Catalogue serial(view, nullptr);
    Catalogue parallel(view, &pool);
    ASSERT_TRUE(serial.m.loaded && parallel.m.loaded);
    ASSERT_EQ(serial.manager.GetSatelliteCount(), kSatellites);

    // Near the epoch (2024 March 5, 14:07 UTC), a frame a minute on each view; then
    // backward; then a jump of a week, where the dipping orbits have decayed.
    const double epoch = 2460375.088;
    struct Step {
        bool globe;
        double jd;
        bool forward;
    };
    std::vector<Step> steps;
    for (int k = 0; k < 12; ++k)
        steps.push_back({k % 4 >= 2, epoch + 0.01 + k / 1440.0, true});
    for (int k = 0; k < 6; ++k)
        steps.push_back({k % 2 == 1, epoch + 0.01 - k / 1440.0, false});
    for (int k = 0; k < 6; ++k)
        steps.push_back({k % 2 == 0, epoch + 7.0 + k / 720.0, true});

    bool wantedSlot = false, freedByImplausible = false, drewSatellites = false;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        serial.Frame(steps[k].globe, steps[k].jd, steps[k].forward);
        parallel.Frame(steps[k].globe, steps[k].jd, steps[k].forward);
        const std::string difference = FirstDifference(serial.manager, parallel.manager);
        ASSERT_TRUE(difference.empty()) << "frame " << k << ", " << difference;
        if (k % 5 == 0) {
            const QImage a = serial.Drawn(steps[k].globe);
            ASSERT_TRUE(a == parallel.Drawn(steps[k].globe)) << "frame " << k;
            drewSatellites |= a != CDeviceContext(960, 540).Image();
        }
        for (int i = 0; i < kSatellites; ++i) {
            wantedSlot |= serial.manager.GetSatellite(i)->trackSlot == SatelliteSlot::kNoFreeSlot;
            freedByImplausible |= serial.manager.GetSatellite(i)->trackSlot == SatelliteSlot::kImplausible;
        }
    }
    // What makes the order of the slots matter happened.
    EXPECT_TRUE(wantedSlot);
    EXPECT_TRUE(freedByImplausible);
    EXPECT_TRUE(drewSatellites);
}

// The update keeps each resonant orbit's integration from frame to frame, tests the
// shadow by the separation alone and projects a satellite and the point below it from
// one set of sines and cosines. Each satellite's state vector must be the one a fresh
// propagation from the epoch gives, and its shadow and globe points those of the plain
// calls, to the bit: across frames forward, backward, a jump of days either way and a
// crossing of the epoch.
TEST(ParallelPositionUpdate, PlacedAsThePlainCallsPlaceThem)
{
    PlanetViewParams view = TestView();
    CWorkerPool pool(3);
    Catalogue pooled(view, &pool);
    ASSERT_TRUE(pooled.m.loaded);
    CSatelliteManager& manager = pooled.manager;

    const double epoch = 2460375.088;
    const double steps[] = {0.01, 0.011, 0.3, 2.6, 2.2, 9.0, 9.001, 0.02, -0.2, -0.19, -1.5, 0.05};
    int resonantPlaced = 0, beforeEpoch = 0, shadowed = 0, behind = 0;
    for (bool globe : {true, false}) {
        for (double step : steps) {
            const double jd = epoch + step;
            pooled.Frame(globe, jd, step >= 0.0);
            for (int i = 0; i < manager.GetSatelliteCount(); ++i) {
                const CSatelliteRecord& r = *manager.GetSatellite(i);
                if (!r.positionValid || r.implausible)
                    continue;
                const std::string where = "satellite " + std::to_string(i) + " at " + std::to_string(step);
                Sgp4State state;
                InitSgp4State(GravityModel::Wgs84, Sgp4Mode::Improved, static_cast<const SatelliteElementSet&>(r),
                              state);
                const Sgp4Result fresh = state.Propagate((jd - r.epoch) * 1440.0);
                ASSERT_EQ(fresh.error, kSgp4Ok) << where;
                const double position[3] = {fresh.position.x, fresh.position.y, fresh.position.z};
                const double velocity[3] = {fresh.velocity.x, fresh.velocity.y, fresh.velocity.z};
                ASSERT_TRUE(SameBits(position, r.position) && SameBits(velocity, r.velocity)) << where;
                resonantPlaced += state.deepSpace.resonance.irez != 0;
                beforeEpoch += jd < r.epoch && state.deepSpace.resonance.irez != 0;

                ASSERT_EQ(r.inShadow, manager.IsInEarthShadow(i)) << where;
                shadowed += r.inShadow;
                if (!globe)
                    continue;
                double d = 0.0, bearing = 0.0;
                AngularSeparationAndBearing(view.earthFixedCentreLatitude, view.earthFixedCentreLongitude, r.latitude,
                                            r.longitude, &d, &bearing);
                PixelPoint satellitePoint, groundPoint;
                float satelliteDepth = 0.0f, groundDepth = 0.0f;
                bool obstructed = false;
                ProjectToGlobeObstructed(true, r.distance, d, bearing, view.globeCentreX, view.globeCentreY,
                                         astro::kEarthRadiusKm, view.globeScale, &satellitePoint, &satelliteDepth,
                                         &obstructed);
                ProjectToGlobe(true, 1.0, d, bearing, view.globeCentreX, view.globeCentreY, astro::kEarthRadiusKm,
                               view.globeScale, &groundPoint, &groundDepth);
                ASSERT_TRUE(SameBits(satellitePoint, r.globePoint) && SameBits(satelliteDepth, r.globeDepth) &&
                            obstructed == r.behindGlobe && SameBits(groundPoint, r.markerPoint))
                    << where;
                behind += r.behindGlobe;
            }
        }
    }
    // The cases that matter were met: resonant orbits on both sides of the epoch,
    // satellites in the shadow and behind the globe.
    EXPECT_GT(resonantPlaced, 0);
    EXPECT_GT(beforeEpoch, 0);
    EXPECT_GT(shadowed, 0);
    EXPECT_GT(behind, 0);
}

// The globe's points (the satellites, the points below them, the circles, the rings'
// orbit and ground points) and the shadow worked out from unit vectors by one rotation a
// frame, against the plain way: every field the update writes must be the same to the bit,
// frame after frame, as the clock runs and the view stays, turns, zooms, pans off the
// centre, looks down on a pole and goes to the deepest zoom, and on the map.
TEST(ParallelPositionUpdate, ProjectedByRotationAsThePlainWayProjects)
{
    PlanetViewParams view = TestView();
    CWorkerPool pool(3);
    Catalogue fast(view, &pool);
    Catalogue plain(view, &pool);
    ASSERT_TRUE(fast.m.loaded && plain.m.loaded);
    plain.manager.SetPlainProjection(true);

    const double epoch = 2460375.088;
    struct Step {
        bool globe;
        double minutes;  // after the epoch
        double latitude, longitude, kmPerPixel, centreX;
    };
    std::vector<Step> steps;
    for (int k = 0; k < 8; ++k)  // the view stays while the orbits turn under it
        steps.push_back({true, 15.0 + k * 0.5, 0.5, 0.2, 28.0, 480.0});
    for (int k = 0; k < 8; ++k)  // turning and zooming
        steps.push_back({true, 20.0 + k, 0.5 - 0.1 * k, 0.2 + 0.45 * k, 28.0 - 3.0 * k, 480.0});
    steps.push_back({true, 30.0, 0.3, -3.0, 9.0, -700.5});                // panned far off the picture
    steps.push_back({true, 31.0, 1.5707963267948966, 0.0, 20.0, 480.0});  // over the north pole
    steps.push_back({true, 32.0, -1.5707963267948966, 2.0, 20.0, 480.0});
    steps.push_back({true, 33.0, 0.2, 3.14159, 0.15, 480.0});  // the deepest zoom, on the date line
    steps.push_back({false, 34.0, 0.2, 3.14159, 0.15, 480.0});
    steps.push_back({false, 240.0, 0.2, 1.0, 28.0, 480.0});
    steps.push_back({true, 241.0, 0.2, 1.0, 28.0, 480.0});
    int behind = 0, shadowed = 0, circles = 0;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const Step& s = steps[k];
        view.earthFixedCentreLatitude = s.latitude;
        view.earthFixedCentreLongitude = s.longitude;
        view.globeScale = s.kmPerPixel;
        view.globeCentreX = s.centreX;
        const double jd = epoch + s.minutes / 1440.0;
        fast.Frame(s.globe, jd, true);
        plain.Frame(s.globe, jd, true);
        const std::string difference = FirstDifference(plain.manager, fast.manager);
        ASSERT_TRUE(difference.empty()) << "frame " << k << ", " << difference;
        for (int i = 0; i < kSatellites; ++i) {
            const CSatelliteRecord& r = *fast.manager.GetSatellite(i);
            behind += s.globe && r.positionValid && r.behindGlobe;
            shadowed += r.positionValid && r.inShadow;
            circles += r.positionValid && r.footprint != nullptr;
        }
    }
    EXPECT_GT(behind, 0);
    EXPECT_GT(shadowed, 0);
    EXPECT_GT(circles, 0);
}

// A catalogue that puts some of the generated satellites where the ready-made selections
// look: in the swarm's group, or among the debris.
std::string GroupedCatalog()
{
    std::vector<std::string> rows{kCatalogHeader};
    for (int i = 0; i < kSatellites; i += 3)
        rows.push_back(CatalogRow(40000 + i, i % 2 == 0 ? "Starlink" : "Other", i % 9 == 0 ? "Debris" : "Science"));
    return CrLf(rows);
}

// What the manager's list of shown satellites and the update of jd left must agree with:
// a walk of every record. The first disagreement, or empty.
std::string ShownListFault(CSatelliteManager& m, double jd)
{
    std::vector<int> walked;
    for (int i = 0; i < m.GetSatelliteCount(); ++i)
        if (m.GetSatellite(i)->shown)
            walked.push_back(i);
    if (m.ShownIndices() != walked)
        return "the list holds " + std::to_string(m.ShownIndices().size()) + ", the records " +
               std::to_string(walked.size());
    for (int i = 0; i < m.GetSatelliteCount(); ++i) {
        const CSatelliteRecord& r = *m.GetSatellite(i);
        const std::string where = "satellite " + std::to_string(i) + ": ";
        if (!r.shown && r.positionValid)
            return where + "hidden with a position";
        if (!r.shown && r.trackSlot >= 0)
            return where + "hidden holding slot " + std::to_string(r.trackSlot);
        if (r.shown && r.launchTime < jd && r.validFrom < jd && jd < r.validUntil && !r.positionValid)
            return where + "shown and not placed";
    }
    for (int s = 0; s < CSatelliteManager::kTrackSlotCount; ++s) {
        const int owner = m.TrackSlot(s).owner;
        if (owner < 0)
            continue;
        if (owner >= m.GetSatelliteCount())
            return "slot " + std::to_string(s) + " lent to a satellite no longer loaded";
        const CSatelliteRecord& r = *m.GetSatellite(owner);
        if (!r.shown || r.trackSlot != s)
            return "slot " + std::to_string(s) + " lent to satellite " + std::to_string(owner) +
                   ", which does not hold it";
    }
    return {};
}

// The list of the shown satellites that the manager keeps along with the flags, against
// a walk of the records, frame after frame, while satellites are shown and hidden every
// way there is: one at a time, through their settings, in runs against the index order,
// hidden and shown again (and the reverse) between two frames, by the ready-made
// selections, all at once, given a track slot while hidden, and with the files loaded
// again, smaller and larger. The update on the pool stays that of one thread throughout.
TEST(ShownList, FollowsEveryWayOfShowingAndHiding)
{
    PlanetViewParams view = TestView();
    g_renderViewState.projectionRect = PixelRect{0, 0, 960, 540};
    CWorkerPool pool(3);
    LoadedManager serial{GeneratedElements(), GroupedCatalog()};
    LoadedManager parallel{GeneratedElements(), GroupedCatalog()};
    ASSERT_TRUE(serial.loaded && parallel.loaded);
    serial.manager.Initialize(&view, nullptr);
    serial.manager.SetWorkerPool(nullptr);
    parallel.manager.Initialize(&view, nullptr);
    parallel.manager.SetWorkerPool(&pool);
    const auto both = [&](const auto& change) {
        change(serial.manager);
        change(parallel.manager);
    };

    const CSatelliteDisplaySettings named(1, 0, 0, 1, 0, 10, MakeArgb(255, 255, 25, 25), MakeArgb(255, 250, 250, 250),
                                          0, 1, 0, 0);
    CSatelliteDisplaySettings tracked = named;
    tracked.showOrbitTrack = 1;
    tracked.showGroundTrack = 1;
    tracked.orbitsShown = 2;

    std::mt19937 random(20240305);
    const auto pick = [&random](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    const double epoch = 2460375.088;
    int hiddenHoldingSlot = 0, reloads = 0, mostShown = 0;
    for (int frame = 0; frame < 40; ++frame) {
        const int count = serial.manager.GetSatelliteCount();
        for (int change = pick(12); change >= 0; --change) {
            const int i = pick(count);
            switch (pick(10)) {
            case 0:
            case 1: {
                const bool shown = pick(3) != 0;
                both([&](CSatelliteManager& m) { m.SetSatelliteShown(i, shown); });
                break;
            }
            case 2:
            case 3: {
                const bool shown = pick(4) != 0;
                const CSatelliteDisplaySettings& settings = pick(3) == 0 ? tracked : named;
                both([&](CSatelliteManager& m) { m.ApplyDisplaySettings(i, settings, shown); });
                break;
            }
            case 4: {  // a run from high indexes down
                const int length = 1 + pick(40);
                both([&](CSatelliteManager& m) {
                    for (int k = std::min(count - 1, i + length); k >= i; --k)
                        m.ApplyDisplaySettings(k, k % 4 == 0 ? tracked : named, true);
                });
                break;
            }
            case 5:  // hidden and shown again, and shown and hidden again, before a frame
                both([&](CSatelliteManager& m) {
                    m.SetSatelliteShown(i, false);
                    m.SetSatelliteShown(i, true);
                    m.SetSatelliteShown(count - 1 - i, true);
                    m.SetSatelliteShown(count - 1 - i, false);
                });
                break;
            case 6: {
                const int display = pick(2) == 0 ? 6 : 9;  // the swarm, the debris
                both([&](CSatelliteManager& m) { m.ShowPredefinedDisplay(display); });
                break;
            }
            case 7:
                if (pick(6) == 0)
                    both([](CSatelliteManager& m) { m.HideAllSatellites(); });
                break;
            case 8: {  // a free slot given to a hidden satellite directly
                const CSatelliteRecord& r = *serial.manager.GetSatellite(i);
                int slot = 0;
                while (slot < CSatelliteManager::kTrackSlotCount && serial.manager.TrackSlot(slot).owner >= 0)
                    ++slot;
                if (r.shown || r.trackSlot >= 0 || slot == CSatelliteManager::kTrackSlotCount)
                    break;
                both([&](CSatelliteManager& m) {
                    m.SetTrackSlotSatellite(slot, i);
                    m.SetSatelliteTrackSlot(i, slot);
                });
                ++hiddenHoldingSlot;
                break;
            }
            default:
                if (pick(8) != 0)
                    break;
                // Loaded again, from a file of fewer or more satellites: every one hidden.
                const int records = reloads % 2 == 0 ? kSatellites / 3 : kSatellites;
                ++reloads;
                for (LoadedManager* loaded : {&serial, &parallel}) {
                    WriteBytes(loaded->folder.Path() / CSatelliteManager::kElementsCsvFile, GeneratedElements(records));
                    int capacity = 0;
                    ASSERT_TRUE(loaded->manager.LoadSatelliteFiles(capacity, loaded->folder.Path()));
                    ASSERT_EQ(loaded->manager.GetSatelliteCount(), records);
                    ASSERT_TRUE(loaded->manager.ShownIndices().empty());
                }
                change = 0;  // the indexes drawn for this frame may be gone
                break;
            }
        }
        const double jd = epoch + 0.01 + frame / 1440.0;
        const bool globe = frame % 3 == 1;
        for (CSatelliteManager* m : {&serial.manager, &parallel.manager}) {
            g_renderClockState.currentTime.julianDay = jd;
            m->UpdateShownSatellites(globe, jd, true);
            m->lastSatelliteFrameTime = jd;
            const std::string fault = ShownListFault(*m, jd);
            ASSERT_TRUE(fault.empty()) << "frame " << frame << (m == &serial.manager ? ", one thread: " : ", pool: ")
                                       << fault;
        }
        const std::string difference = FirstDifference(serial.manager, parallel.manager);
        ASSERT_TRUE(difference.empty()) << "frame " << frame << ", " << difference;
        mostShown = std::max(mostShown, static_cast<int>(serial.manager.ShownIndices().size()));
    }
    // The cases that could go wrong were met.
    EXPECT_GT(hiddenHoldingSlot, 0);
    EXPECT_GT(reloads, 1);
    EXPECT_GT(mostShown, 100);
}

}  // namespace
