// The satellite manager's positions: propagation of every shown satellite to the render
// time, the plausibility test, sub-satellite point, shadow, orbit-track ring, visibility
// circle and their screen points. Render thread only; the user-interface thread changes
// shown flags and settings under satDispLock and slots under satOrbitLock at any time.

#include "satellites/SatelliteManager.h"

#include "astro/Orbits.h"
#include "astro/Projections.h"
#include "astro/TimeScales.h"
#include "astro/Transforms.h"
#include "satellites/Sgp4.h"
#include "state/PlanetViewParams.h"
#include "state/State.h"

#include <algorithm>
#include <cmath>

namespace {

using astro::kHalfPi;
using astro::kPi;
using astro::kTwoPi;

constexpr double kGravitationalParameter = 3.986e14;  // m^3/s^2
constexpr double kDegree = 0.017453292519943295;
// The elevation of the visibility circle that decides the illumination class: the
// angle at the satellite's ground point between zenith and a line 10 deg above the
// horizon, 100 deg.
constexpr double kIlluminationAngle = 1.7453292519943295;
constexpr double kTwilightStep1 = 0.10472;
constexpr double kTwilightStep2 = 0.20944;
constexpr double kTwilightStep3 = 0.31416;
constexpr double kProjectionEarthRadiusKm = astro::kEarthRadiusKm;
constexpr double kFallbackEarthRadiusKm = astro::kEarthRadiusKm;

// The display settings that the position update reads, copied in one satDispLock
// section.
struct TrackSettings {
    bool anyTrack = false;
    bool orbitTrack = false;
    bool groundTrack = false;
    bool circle = false;
    int orbits = 1;
};

TrackSettings ReadTrackSettings(std::mutex& lock, const CSatelliteRecord& r)
{
    std::scoped_lock guard(lock);
    TrackSettings t;
    t.orbitTrack = r.settings.showOrbitTrack != 0;
    t.groundTrack = r.settings.showGroundTrack != 0;
    t.anyTrack = t.orbitTrack || t.groundTrack;
    t.circle = r.settings.showVisibilityCircle == 1;
    // A setting outside its range still gives a window the ring can hold.
    t.orbits = std::max(0, static_cast<int>(r.settings.orbitsShown));
    return t;
}

// Points of the ring for a window of the given orbits: half a revolution behind and
// orbits ahead at 359 points a revolution, never more than the ring holds.
int TrackTarget(int orbits)
{
    const double target = std::floor((orbits + 0.5) * CSatelliteTrack::kPointsPerRevolution + 0.5);
    return static_cast<int>(std::min<double>(target, CSatelliteTrack::kCapacity));
}

int Wrap(int index)
{
    const int n = CSatelliteTrack::kCapacity;
    return ((index % n) + n) % n;
}

// Back to an empty ring whose window starts at the end the clock runs away from.
void ResetWindow(CSatelliteTrack& slot, double julianDay, bool forward, double revsPerDay, int orbits)
{
    slot.firstTime = slot.lastTime =
        forward ? julianDay - 0.5 / revsPerDay : julianDay + orbits / revsPerDay;
    slot.head = 0;
    slot.count = 0;
}

// A point on the globe of the frame's view: k Earth radii from the centre.
void ProjectOnGlobe(const PlanetViewParams& view, double latitude, double longitude, double k, PixelPoint& point,
                    float& depth)
{
    double d = 0.0, bearing = 0.0;
    AngularSeparationAndBearing(view.earthFixedCentreLatitude, view.earthFixedCentreLongitude, latitude, longitude,
                                &d, &bearing);
    ProjectToGlobe(true, k, d, bearing, view.globeCentreX, view.globeCentreY, kProjectionEarthRadiusKm,
                   view.globeScale, &point, &depth);
}

double Length(const double v[3])
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The shadow of the Earth as a cylinder of one Earth radius: a point at distance d
// (Earth radii) lies in it when its angle from the sub-solar point exceeds
// 90 deg + acos(1 / d).
bool InShadow(double separation, double distance)
{
    return distance >= 1.0 && separation > kHalfPi + std::acos(1.0 / distance);
}

}  // namespace

Sgp4Elements CSatelliteManager::Sgp4ElementsOf(const CSatelliteRecord& r)
{
    return ::Sgp4ElementsOf(static_cast<const SatelliteElementSet&>(r));
}

const Sgp4State& CSatelliteManager::PropagatorOf(int satellite)
{
    const SatelliteElementSet& elements = records_[satellite];
    if (propagators_.size() < static_cast<std::size_t>(count_))
        propagators_.resize(static_cast<std::size_t>(count_));
    std::unique_ptr<KeptPropagator>& kept = propagators_[static_cast<std::size_t>(satellite)];
    // A set holding a NaN equals no set: it is initialised afresh every frame.
    if (!kept || !kept->elements.SameElements(elements)) {
        if (!kept)
            kept = std::make_unique<KeptPropagator>();
        kept->elements = elements;
        kept->state = Sgp4State{};
        InitSgp4State(GravityModel::Wgs84, Sgp4Mode::Improved, elements, kept->state);
    }
    return kept->state;
}

CSatelliteTrack* CSatelliteManager::HeldSlot(const CSatelliteRecord& r, int minPoints)
{
    if (r.trackSlot < 0 || r.trackSlot >= kTrackSlotCount)
        return nullptr;
    CSatelliteTrack& slot = slots_[r.trackSlot];
    return slot.count >= minPoints ? &slot : nullptr;
}

double CSatelliteManager::EarthRadiusKm() const
{
    if (earthPlanet_ && earthPlanet_->BodyData().radius > 0.0)
        return earthPlanet_->BodyData().radius;
    if (earth_ && earth_->radius > 0.0)
        return earth_->radius;
    return kFallbackEarthRadiusKm;
}

void CSatelliteManager::UpdateShownSatellites(bool globe)
{
    UpdateShownSatellites(globe, g_renderClockState.currentTime.julianDay, g_renderClockState.forward);
}

void CSatelliteManager::UpdateShownSatellites(bool globe, double julianDay, bool forward)
{
    frameJulianDay_ = julianDay;
    frameForward_ = forward;
    if (const PlanetViewParams* view = viewParams_) {
        const GroundView now{globe, view->mapCentralLongitude, view->screenRect, view->earthFixedCentreLatitude,
                             view->earthFixedCentreLongitude, view->globeCentreX, view->globeCentreY,
                             view->globeScale};
        // NaN never equals itself, so a view holding one is projected afresh every frame.
        if (groundViewCount_ == 0 || !(now == groundView_)) {
            groundView_ = now;
            if (++groundViewCount_ == 0)
                ++groundViewCount_;  // 0 stays "never projected"
            // After wrapping round, a point left from long ago could claim the new count.
            if (groundViewCount_ == 1)
                for (CSatelliteTrack& slot : slots_)
                    if (slot.HasPoints())
                        for (int i = 0; i < CSatelliteTrack::kCapacity; ++i)
                            slot.Points()[i].groundView = 0;
        }
    }

    // Which satellites are shown, read in one section so a dialog that shows or hides
    // many at once is seen before or after, never half done.
    shownThisFrame_.clear();
    {
        std::scoped_lock lock(satDispLock);
        for (int i = 0; i < count_; ++i)
            if (records_[i].shown) {
                shownThisFrame_.push_back(i);
            } else {
                records_[i].positionValid = false;
                if (static_cast<std::size_t>(i) < propagators_.size())
                    propagators_[static_cast<std::size_t>(i)].reset();
            }
    }
    // A hidden satellite holds no track slot. A hide command frees the slots, but a
    // frame that read the satellite as shown just before may have lent it one since.
    {
        std::scoped_lock lock(satOrbitLock);
        std::size_t next = 0;
        for (int i = 0; i < count_; ++i) {
            if (next < shownThisFrame_.size() && shownThisFrame_[next] == i) {
                ++next;
                continue;
            }
            ReleaseSlotOf(records_[i], SatelliteSlot::kHidden);
        }
    }

    for (int i : shownThisFrame_) {
        CSatelliteRecord& r = records_[i];
        if (!(r.launchTime < julianDay) || !(r.validFrom < julianDay && julianDay < r.validUntil)) {
            r.positionValid = false;
            continue;
        }
        PrepareTrackSlot(i);
        UpdateSatellitePosition(i);
        if (!r.implausible) {
            if (globe)
                UpdateGlobeFootprint(i);
            else
                UpdateMapFootprint(i);
        }
    }
}

bool CSatelliteManager::PrepareTrackSlot(int satellite)
{
    CSatelliteRecord& r = records_[satellite];
    const TrackSettings settings = ReadTrackSettings(satDispLock, r);
    if (!settings.anyTrack)
        return true;
    const double n = r.meanMotion;
    if (!(n > 0.0) || !std::isfinite(n))
        return true;
    const double jd = frameJulianDay_;
    const bool forward = frameForward_;
    const int orbits = settings.orbits;

    std::scoped_lock lock(satOrbitLock);
    if (r.trackSlot < 0 || r.trackSlot >= kTrackSlotCount) {
        r.trackSlot = SatelliteSlot::kNoFreeSlot;
        for (int s = 0; s < kTrackSlotCount; ++s) {
            CSatelliteTrack& slot = slots_[s];
            if (slot.owner >= 0)
                continue;
            slot.owner = satellite;
            r.trackSlot = s;
            slot.step = 1.0 / (n * CSatelliteTrack::kPointsPerRevolution);
            ResetWindow(slot, jd, forward, n, orbits);
            break;
        }
        return true;
    }

    CSatelliteTrack& slot = slots_[r.trackSlot];
    if (slot.count < 1 || jd < slot.firstTime || jd > slot.lastTime) {
        ResetWindow(slot, jd, forward, n, orbits);
        return true;
    }
    CSatelliteTrackPoint* points = slot.Points();
    if (forward) {
        const double cut = jd - 0.5 / n;
        while (slot.count > 0 && points[slot.head].time < cut) {
            --slot.count;
            slot.head = Wrap(slot.head + 1);
            slot.firstTime = points[slot.head].time;
        }
    } else {
        const double cut = jd + orbits / n;
        while (slot.count > 0 && points[slot.RingIndex(slot.count - 1)].time > cut) {
            --slot.count;
            if (slot.count > 0)
                slot.lastTime = points[slot.RingIndex(slot.count - 1)].time;
        }
    }
    if (slot.count == 0)
        ResetWindow(slot, jd, forward, n, orbits);
    return true;
}

bool CSatelliteManager::IsPlausibleState(const double position[3], const double velocity[3],
                                         double perigeeRadius, double apogeeRadius, double& expectedSpeed)
{
    expectedSpeed = 0.0;
    const double r = Length(position);
    const double v = Length(velocity);
    // Written as ranges that hold, so that NaN fails them.
    if (!(r >= kMinPlausibleRadius && r <= kMaxPlausibleRadius) || !std::isfinite(v))
        return false;
    const double a = (std::min(perigeeRadius, r) + std::max(apogeeRadius, r)) / 2.0;
    expectedSpeed = std::sqrt((0.002 / r - 0.001 / a) * kGravitationalParameter) / 1000.0;
    return v >= 0.5 * expectedSpeed && v <= 2.0 * expectedSpeed;
}

bool CSatelliteManager::UpdateSatellitePosition(int satellite)
{
    CSatelliteRecord& r = records_[satellite];
    const double jd = frameJulianDay_;

    const Sgp4State& propagator = PropagatorOf(satellite);

    std::copy(r.position, r.position + 3, r.previousPosition);
    const Sgp4Result now = propagator.Propagate((jd - r.epoch) * 1440.0);
    bool plausible = now.error == kSgp4Ok;
    double expectedSpeed = 0.0;
    if (plausible) {
        const double position[3] = {now.position.x, now.position.y, now.position.z};
        const double velocity[3] = {now.velocity.x, now.velocity.y, now.velocity.z};
        plausible = IsPlausibleState(position, velocity, r.perigeeRadius, r.apogeeRadius, expectedSpeed);
        if (plausible && r.positionValid) {
            // How far it moved since the last frame, against twice the orbital speed.
            const double delta[3] = {position[0] - r.previousPosition[0], position[1] - r.previousPosition[1],
                                     position[2] - r.previousPosition[2]};
            const double moved = Length(delta);
            const double dt = std::fabs(jd - lastSatelliteFrameTime) * 86400.0;
            plausible = dt > 0.0 ? moved / dt <= 2.0 * expectedSpeed : moved == 0.0;
        }
        if (plausible) {
            std::copy(position, position + 3, r.position);
            std::copy(velocity, velocity + 3, r.velocity);
        }
    }

    if (!plausible) {
        // Hidden from now on, on the side of the epoch where it failed.
        if (r.epoch < jd)
            r.validUntil = jd;
        else
            r.validFrom = jd;
        ReleaseTrackSlot(satellite, SatelliteSlot::kImplausible);
        r.implausible = true;
        return false;
    }

    r.implausible = false;
    r.positionValid = true;
    AnglePair lonLat, raDec;
    TemeToLonLat(r.position, jd, lonLat, raDec, r.distance);
    r.longitude = lonLat.first;
    r.latitude = lonLat.second;
    r.rightAscension = raDec.first;
    r.declination = raDec.second;
    r.inShadow = IsInEarthShadow(satellite);

    const TrackSettings settings = ReadTrackSettings(satDispLock, r);
    if (!settings.anyTrack)
        return true;

    std::scoped_lock lock(satOrbitLock);
    CSatelliteTrack* held = HeldSlot(r);
    if (!held)
        return true;
    CSatelliteTrack& slot = *held;
    CSatelliteTrackPoint* points = slot.Points();
    const int target = TrackTarget(settings.orbits);
    if (target <= slot.count) {
        // Cut to the nearer window; the end time follows the last point kept.
        slot.count = target;
        if (target > 0)
            slot.lastTime = points[slot.RingIndex(target - 1)].time;
        return true;
    }

    const double n = r.meanMotion;
    const PlanetViewParams* view = viewParams_;
    // Stores one point; false, storing nothing, when its propagation fails or is not
    // plausible, which ends the extension at the last good point. The points come in
    // time order, so a resonant orbit's integration goes on from the point before.
    ResonanceCursor cursor;
    auto store = [&](int k, double t) {
        const Sgp4Result s = propagator.Propagate((t - r.epoch) * 1440.0, &cursor);
        const double position[3] = {s.position.x, s.position.y, s.position.z};
        const double velocity[3] = {s.velocity.x, s.velocity.y, s.velocity.z};
        double ignored = 0.0;
        if (s.error != kSgp4Ok || !IsPlausibleState(position, velocity, r.perigeeRadius, r.apogeeRadius, ignored))
            return false;
        CSatelliteTrackPoint& p = points[k];
        p.time = t;
        p.groundView = 0;
        std::copy(position, position + 3, p.position);
        std::copy(velocity, velocity + 3, p.velocity);
        AnglePair pointLonLat, pointRaDec;
        TemeToLonLat(p.position, t, pointLonLat, pointRaDec, p.distance);
        p.longitude = pointLonLat.first;
        p.latitude = pointLonLat.second;
        p.rightAscension = pointRaDec.first;
        p.declination = pointRaDec.second;
        const LatitudeTerms declination = LatitudeTerms::Of(p.declination);
        p.sinDeclination = declination.sine;
        p.cosDeclination = declination.cosine;
        AnglePair sun{view ? view->subSolarLongitude : 0.0, view ? view->subSolarLatitude : 0.0};
        if (earthPlanet_)
            ComputeSubsolarPoint(*earthPlanet_, t, sun);
        p.illumination = GetIlluminationClass(p.longitude, p.latitude, sun.first, sun.second, p.distance);
        return true;
    };

    if (frameForward_) {
        int k = Wrap(slot.head + slot.count);
        double t = slot.lastTime + slot.step;
        const double end = jd + settings.orbits / n;
        while (t < end + slot.step && slot.count < target) {
            if (!store(k, t))
                break;
            slot.lastTime = t;
            t += slot.step;
            k = Wrap(k + 1);
            ++slot.count;
        }
    } else {
        int k = Wrap(slot.head - 1);
        double t = slot.firstTime - slot.step;
        const double start = jd - 0.5 / n;
        while (t > start - slot.step && slot.count < target) {
            if (!store(k, t))
                break;
            slot.firstTime = t;
            slot.head = k;
            t -= slot.step;
            k = Wrap(k - 1);
            ++slot.count;
        }
    }
    return true;
}

void CSatelliteManager::TemeToLonLat(const double p[3], double julianDay, AnglePair& lonLat, AnglePair& raDec,
                                     double& distance) const
{
    raDec.first = std::atan2(p[1], p[0]);
    raDec.second = std::atan2(p[2], std::sqrt(p[0] * p[0] + p[1] * p[1]));
    double longitude = raDec.first - GreenwichMeanSiderealTime(julianDay);
    if (longitude > kPi)
        longitude -= kTwoPi;
    if (longitude <= -kPi)
        longitude += kTwoPi;
    lonLat.first = longitude;
    lonLat.second = raDec.second;
    distance = Length(p) / EarthRadiusKm();
}

bool CSatelliteManager::IsInEarthShadow(int satellite) const
{
    const CSatelliteRecord& r = records_[satellite];
    if (!viewParams_)
        return false;
    double separation = 0.0, bearing = 0.0;
    AngularSeparationAndBearing(r.latitude, r.longitude, viewParams_->subSolarLatitude,
                                viewParams_->subSolarLongitude, &separation, &bearing);
    return InShadow(separation, r.distance);
}

int CSatelliteManager::GetIlluminationClass(double longitude, double latitude, double sunLongitude,
                                            double sunLatitude, double distance)
{
    double separation = 0.0, bearing = 0.0;
    AngularSeparationAndBearing(latitude, longitude, sunLatitude, sunLongitude, &separation, &bearing);
    if (InShadow(separation, distance))
        return 0;
    // The ground radius of the circle from which the satellite stands 10 deg or more
    // above the horizon, and how far beyond the terminator its far edge reaches.
    const double x = kPi - kIlluminationAngle - std::asin(std::sin(kIlluminationAngle) / distance);
    const double b = kHalfPi - x;
    if (separation > b + kTwilightStep3)
        return 4;
    if (separation > b + kTwilightStep2)
        return 3;
    if (separation > b + kTwilightStep1)
        return 2;
    if (separation > b)
        return 1;
    return 0;
}

void CSatelliteManager::ComputeFootprint(int satellite, bool globe)
{
    CSatelliteRecord& r = records_[satellite];
    const PlanetViewParams* view = viewParams_;
    if (!view)
        return;
    // The margin is a display setting, which the user-interface thread writes under
    // satDispLock at any time. The dialogs keep it within 1 to 89 deg; a stored value
    // outside still gives a circle.
    int margin = 0;
    {
        std::scoped_lock lock(satDispLock);
        margin = r.settings.visibilityMargin;
    }
    margin = std::clamp(margin, 1, 89);
    const double e = (margin + 90) * kDegree;
    const double eta = std::asin(std::sin(e) / std::max(r.distance, 1.0));
    const double c = kPi - e - eta;
    CSatelliteFootprint& f = r.Footprint();
    const AnglePair mapCentre{view->mapCentralLongitude, 0.0};
    for (int j = 0; j < CSatelliteFootprint::kPoints; ++j) {
        const AnglePair p = GreatCircleDestination(r.latitude, r.longitude, c, j * kDegree);
        f.longitude[j] = p.first;
        f.latitude[j] = p.second;
        if (globe) {
            ProjectOnGlobe(*view, p.second, p.first, 1.0, f.screen[j], f.depth[j]);
        } else {
            f.screen[j] = ProjectToFlatMap(p.second, p.first, mapCentre, view->screenRect);
        }
    }
}

void CSatelliteManager::UpdateMapFootprint(int satellite)
{
    CSatelliteRecord& r = records_[satellite];
    const PlanetViewParams* view = viewParams_;
    if (!view)
        return;
    const AnglePair mapCentre{view->mapCentralLongitude, 0.0};
    r.markerPoint = ProjectToFlatMap(r.latitude, r.longitude, mapCentre, view->screenRect);
    const TrackSettings settings = ReadTrackSettings(satDispLock, r);
    if (settings.circle)
        ComputeFootprint(satellite, false);
    if (!settings.groundTrack)
        return;
    // Only the ground track is drawn on the map.
    std::scoped_lock lock(satOrbitLock);
    if (CSatelliteTrack* slot = HeldSlot(r)) {
        CSatelliteTrackPoint* points = slot->Points();
        for (int i = 0; i < slot->count; ++i) {
            CSatelliteTrackPoint& p = points[slot->RingIndex(i)];
            if (p.groundView == groundViewCount_)
                continue;
            p.groundPoint = ProjectToFlatMap(p.latitude, p.longitude, mapCentre, view->screenRect);
            p.groundView = groundViewCount_;
        }
    }
}

void CSatelliteManager::UpdateGlobeFootprint(int satellite)
{
    CSatelliteRecord& r = records_[satellite];
    const PlanetViewParams* view = viewParams_;
    if (!view)
        return;
    const double theta = GreenwichMeanSiderealTime(frameJulianDay_);
    double angle = 0.0, bearing = 0.0;
    AngularSeparationAndBearing(view->earthFixedCentreLatitude, view->earthFixedCentreLongitude, r.latitude,
                                r.longitude, &angle, &bearing);
    ProjectToGlobeObstructed(true, r.distance, angle, bearing, view->globeCentreX, view->globeCentreY,
                             kProjectionEarthRadiusKm, view->globeScale, &r.globePoint, &r.globeDepth,
                             &r.behindGlobe);
    float groundDepth = 0.0f;
    ProjectOnGlobe(*view, r.latitude, r.longitude, 1.0, r.markerPoint, groundDepth);

    const TrackSettings settings = ReadTrackSettings(satDispLock, r);
    if (settings.circle)
        ComputeFootprint(satellite, true);
    if (!settings.anyTrack)
        return;
    std::scoped_lock lock(satOrbitLock);
    CSatelliteTrack* slot = HeldSlot(r);
    if (!slot)
        return;
    CSatelliteTrackPoint* points = slot->Points();
    const LatitudeTerms centre = LatitudeTerms::Of(view->earthFixedCentreLatitude);
    for (int i = 0; i < slot->count; ++i) {
        CSatelliteTrackPoint& p = points[slot->RingIndex(i)];
        if (p.groundView != groundViewCount_) {
            ProjectOnGlobe(*view, p.latitude, p.longitude, 1.0, p.groundPoint, p.groundDepth);
            p.groundView = groundViewCount_;
        }
        // The orbit as it stands in space now: each point's direction turned with the
        // Earth by the sidereal angle of this frame, not of its own time.
        double d = 0.0, bearing = 0.0;
        AngularSeparationAndBearing(centre, view->earthFixedCentreLongitude,
                                    {p.declination, p.sinDeclination, p.cosDeclination}, p.rightAscension - theta, &d,
                                    &bearing);
        ProjectToGlobe(true, p.distance, d, bearing, view->globeCentreX, view->globeCentreY, kProjectionEarthRadiusKm,
                       view->globeScale, &p.orbitPoint, &p.orbitDepth);
    }
}
