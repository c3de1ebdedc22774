// The satellite manager's positions: propagation of every shown satellite to the render
// time, the plausibility test, sub-satellite point, shadow, orbit-track ring, visibility
// circle and their screen points. Called on the render thread, which spreads the work on
// single satellites over the worker pool; the user-interface thread changes shown flags
// and settings under satDispLock and slots under satOrbitLock at any time.

#include "satellites/SatelliteManager.h"

#include "astro/Orbits.h"
#include "astro/Projections.h"
#include "astro/TimeScales.h"
#include "astro/Transforms.h"
#include "platform/WorkerPool.h"
#include "satellites/GlobeVectors.h"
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
    slot.firstTime = slot.lastTime = forward ? julianDay - 0.5 / revsPerDay : julianDay + orbits / revsPerDay;
    slot.head = 0;
    slot.count = 0;
}

// A point on the globe of the frame's view: k Earth radii from the centre.
void ProjectOnGlobe(const PlanetViewParams& view, double latitude, double longitude, double k, PixelPoint& point,
                    float& depth)
{
    double d = 0.0, bearing = 0.0;
    AngularSeparationAndBearing(view.earthFixedCentreLatitude, view.earthFixedCentreLongitude, latitude, longitude, &d,
                                &bearing);
    ProjectToGlobe(true, k, d, bearing, view.globeCentreX, view.globeCentreY, kProjectionEarthRadiusKm, view.globeScale,
                   &point, &depth);
}

double Length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The shadow of the Earth as a cylinder of one Earth radius: a point at distance d
// (Earth radii) lies in it when its angle from the sub-solar point exceeds
// 90 deg + acos(1 / d).
bool InShadow(double separation, double distance)
{
    // acos gives at most pi/2 here: a point within 90 deg of the sub-solar point (and
    // NaN) is lit whatever the distance.
    if (!(separation > kHalfPi))
        return false;
    return distance >= 1.0 && separation > kHalfPi + std::acos(1.0 / distance);
}

// InShadow from the cosine of the separation (a dot product of unit vectors): the same
// answer wherever it lies clear of the limits by far more than the rounding of either
// way; false, settling nothing, where it does not.
bool InShadowByCosine(double cosSeparation, double distance, bool* inShadow)
{
    constexpr double kMargin = 1.0e-12;
    if (cosSeparation > kMargin) {
        *inShadow = false;  // within 90 deg of the sub-solar point
        return true;
    }
    if (!(cosSeparation < -kMargin))
        return false;
    if (!(distance >= 1.0)) {
        *inShadow = false;
        return true;
    }
    // cos(90 deg + acos(1 / d)) = -sqrt(1 - 1 / d^2); close to the surface and far out the
    // two ways part further.
    const double x = 1.0 - 1.0 / (distance * distance);
    if (!(x > 1.0e-6 && x < 1.0 - 1.0e-6))
        return false;
    const double gap = cosSeparation + std::sqrt(x);
    if (!(std::fabs(gap) > kMargin))
        return false;
    *inShadow = gap < 0.0;
    return true;
}

// A TEME position (km) as its sub-satellite point on a spherical Earth turned by the
// given sidereal angle, its right ascension and declination, and its distance in Earth
// radii.
void GroundPointOf(const double p[3], double siderealAngle, double earthRadiusKm, AnglePair& lonLat, AnglePair& raDec,
                   double& distance)
{
    raDec.first = std::atan2(p[1], p[0]);
    raDec.second = std::atan2(p[2], std::sqrt(p[0] * p[0] + p[1] * p[1]));
    double longitude = raDec.first - siderealAngle;
    if (longitude > kPi)
        longitude -= kTwoPi;
    if (longitude <= -kPi)
        longitude += kTwoPi;
    lonLat.first = longitude;
    lonLat.second = raDec.second;
    distance = Length(p) / earthRadiusKm;
}

}  // namespace

Sgp4Elements CSatelliteManager::Sgp4ElementsOf(const CSatelliteRecord& r)
{
    return ::Sgp4ElementsOf(static_cast<const SatelliteElementSet&>(r));
}

const Sgp4State& CSatelliteManager::PropagatorOf(int satellite) { return KeptPropagatorOf(satellite).state; }

CSatelliteManager::KeptPropagator& CSatelliteManager::KeptPropagatorOf(int satellite)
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
        kept->cursor = ResonanceCursor{};
        InitSgp4State(GravityModel::Wgs84, Sgp4Mode::Improved, elements, kept->state);
    }
    return *kept;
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

CSatelliteManager::SatelliteFrame CSatelliteManager::CurrentFrame(bool globe) const
{
    SatelliteFrame frame;
    frame.julianDay = frameJulianDay_;
    frame.forward = frameForward_;
    frame.globe = globe;
    frame.lastFrameTime = lastSatelliteFrameTime;
    frame.siderealAngle = GreenwichMeanSiderealTime(frameJulianDay_);
    frame.earthRadiusKm = EarthRadiusKm();
    frame.groundView = groundViewCount_;
    if (viewParams_) {
        frame.hasView = true;
        frame.view = *viewParams_;
        frame.centreLatitude = LatitudeTerms::Of(frame.view.earthFixedCentreLatitude);
        frame.subSolarLatitude = LatitudeTerms::Of(frame.view.subSolarLatitude);
        frame.byVectors = !plainProjection_;
        if (frame.byVectors) {
            const PlanetViewParams& view = frame.view;
            frame.earthGlobe =
                GlobeVectorProjection(view.earthFixedCentreLatitude, view.earthFixedCentreLongitude, view.globeCentreX,
                                      view.globeCentreY, kProjectionEarthRadiusKm, view.globeScale);
            frame.inertialGlobe = GlobeVectorProjection(
                view.earthFixedCentreLatitude, view.earthFixedCentreLongitude + frame.siderealAngle, view.globeCentreX,
                view.globeCentreY, kProjectionEarthRadiusKm, view.globeScale);
            frame.sunDirection = GlobeVector::Of(view.subSolarLatitude, view.subSolarLongitude + frame.siderealAngle);
        }
    }
    return frame;
}

CSatelliteManager::ShownSettings CSatelliteManager::ShownSettingsOf(const CSatelliteRecord& r) const
{
    ShownSettings s;
    s.orbitTrack = r.settings.showOrbitTrack != 0;
    s.groundTrack = r.settings.showGroundTrack != 0;
    s.circle = r.settings.showVisibilityCircle == 1;
    // A setting outside its range still gives a window the ring can hold, and a circle.
    s.orbits = std::max(0, static_cast<int>(r.settings.orbitsShown));
    s.margin = std::clamp(static_cast<int>(r.settings.visibilityMargin), 1, 89);
    return s;
}

CSatelliteManager::ShownSettings CSatelliteManager::LockedSettingsOf(int satellite)
{
    std::scoped_lock lock(satDispLock);
    return ShownSettingsOf(records_[satellite]);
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
        const GroundView now{globe,
                             view->mapCentralLongitude,
                             view->screenRect,
                             view->earthFixedCentreLatitude,
                             view->earthFixedCentreLongitude,
                             view->globeCentreX,
                             view->globeCentreY,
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

    if (useOwnPool_ && !ownPool_)
        ownPool_ = std::make_unique<CWorkerPool>();
    CWorkerPool* pool = useOwnPool_ ? ownPool_.get() : pool_;
    const auto run = [pool](std::size_t count, std::size_t grain,
                            const std::function<void(std::size_t, std::size_t)>& body) {
        if (pool)
            pool->ParallelFor(count, grain, body);
        else if (count > 0)
            body(0, count);
    };
    const std::size_t threads = pool ? pool->Size() : 1;
    // Sized here, so that the workers only ever touch their own satellites' entries.
    if (propagators_.size() < static_cast<std::size_t>(count_))
        propagators_.resize(static_cast<std::size_t>(count_));

    // Which satellites are shown, with the settings the update reads, in one section so
    // that a dialog that shows, hides or changes many at once is seen before or after,
    // never half done. Only the shown satellites are read, from the list the manager
    // keeps with the flags; those hidden since the last update leave it here, their
    // position and propagator dropped and their track slot freed. A hide command frees
    // the slots, but a frame that read the satellite as shown just before may have lent
    // it one since; a hidden satellite holds a slot otherwise only when it was given one
    // directly, which the slots' owners show. The same pass sets apart the shown
    // satellites the slots concern: those with a track and those holding a slot. Only
    // this thread lends slots, so no other shown satellite holds one by the time they are
    // lent below.
    std::size_t parts = 1;
    {
        std::scoped_lock display(satDispLock);
        std::scoped_lock orbit(satOrbitLock);
        TakeShownList();
        for (int i : hiddenThisFrame_) {
            CSatelliteRecord& r = records_[i];
            r.positionValid = false;
            propagators_[static_cast<std::size_t>(i)].reset();
            ReleaseSlotOf(r, SatelliteSlot::kHidden);
        }
        for (const CSatelliteTrack& slot : slots_) {
            if (slot.owner < 0 || slot.owner >= count_)
                continue;
            CSatelliteRecord& r = records_[slot.owner];
            if (!r.shown && r.trackSlot >= 0)
                ReleaseSlotOf(r, SatelliteSlot::kHidden);
        }

        // In parts, each part's findings kept in index order; a short list on this thread.
        const std::size_t shown = shownKept_.size();
        parts = shown < 512 ? 1 : std::min<std::size_t>(threads * 4, shown);
        if (restParts_.size() < parts)
            restParts_.resize(parts);
        if (slottedParts_.size() < parts)
            slottedParts_.resize(parts);
        const auto scan = [this, parts, shown](std::size_t first, std::size_t last) {
            for (std::size_t part = first; part < last; ++part) {
                std::vector<ShownSatellite>& rest = restParts_[part];
                std::vector<ShownSatellite>& slotted = slottedParts_[part];
                rest.clear();
                slotted.clear();
                for (std::size_t k = shown * part / parts, end = shown * (part + 1) / parts; k < end; ++k) {
                    const int i = shownKept_[k];
                    const CSatelliteRecord& r = records_[i];
                    const ShownSatellite entry{i, ShownSettingsOf(r), 0};
                    (entry.settings.AnyTrack() || r.trackSlot >= 0 ? slotted : rest).push_back(entry);
                }
            }
        };
        if (parts > 1)
            run(parts, 1, scan);
        else
            scan(0, 1);
    }
    slottedThisFrame_.clear();
    restEnds_.resize(parts);
    std::size_t restCount = 0;
    for (std::size_t part = 0; part < parts; ++part) {
        slottedThisFrame_.insert(slottedThisFrame_.end(), slottedParts_[part].begin(), slottedParts_[part].end());
        restCount += restParts_[part].size();
        restEnds_[part] = restCount;
    }

    const SatelliteFrame frame = CurrentFrame(globe);

    // The satellites the slots concern are placed first: few as a rule, so on this
    // thread alone unless there are many.
    const std::size_t slotted = slottedThisFrame_.size();
    run(slotted, slotted <= 256 ? slotted : 16, [this, frame](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k)
            PlaceShown(slottedThisFrame_[k], frame);
    });

    // The track slots in index order, as one satellite after the other would take and
    // free them: a slot freed by an implausible satellite goes to the next one asking.
    trackedThisFrame_.clear();
    std::scoped_lock lock(satOrbitLock);
    for (std::size_t k = 0; k < slotted; ++k) {
        const ShownSatellite& s = slottedThisFrame_[k];
        if (s.outcome == 0)
            continue;
        PrepareTrackSlotLocked(s.index, s.settings, frame);
        if (s.outcome == 2)
            ReleaseSlotOf(records_[s.index], SatelliteSlot::kImplausible);
        else if (s.settings.AnyTrack() && HeldSlot(records_[s.index]))
            trackedThisFrame_.push_back(static_cast<int>(k));
    }

    // In one job: the rings, each extended and projected by one worker while the lock
    // stays held, and then every other satellite on its own (position, plausibility,
    // marker and visibility circle). The rings come first, as the longest items; the
    // satellites follow in small chunks, about 32 a thread, so that the threads finish
    // within a fraction of a millisecond of each other while taking a chunk costs next
    // to nothing.
    const std::size_t rings = trackedThisFrame_.size();
    const std::size_t grain = std::max<std::size_t>(16, restCount / (threads * 32) + 1);
    const std::size_t chunks = (restCount + grain - 1) / grain;
    run(rings + chunks, 1, [this, frame, rings, grain, restCount](std::size_t begin, std::size_t end) {
        for (std::size_t item = begin; item < end; ++item) {
            if (item < rings) {
                const ShownSatellite& s = slottedThisFrame_[static_cast<std::size_t>(trackedThisFrame_[item])];
                ExtendTrackLocked(s.index, s.settings, frame);
                ProjectTrackLocked(s.index, s.settings, frame);
                continue;
            }
            // The chunk's satellites, from the part that holds its first on.
            std::size_t k = (item - rings) * grain;
            const std::size_t stop = std::min(restCount, k + grain);
            auto part =
                static_cast<std::size_t>(std::upper_bound(restEnds_.begin(), restEnds_.end(), k) - restEnds_.begin());
            for (; k < stop; ++k) {
                while (k >= restEnds_[part])
                    ++part;
                const std::size_t partStart = part == 0 ? 0 : restEnds_[part - 1];
                PlaceShown(restParts_[part][k - partStart], frame);
            }
        }
    });
}

void CSatelliteManager::PlaceShown(ShownSatellite& s, const SatelliteFrame& frame)
{
    CSatelliteRecord& r = records_[s.index];
    if (!(r.launchTime < frame.julianDay) || !(r.validFrom < frame.julianDay && frame.julianDay < r.validUntil)) {
        r.positionValid = false;
        s.outcome = 0;
        return;
    }
    if (PlaceSatellite(s.index, frame)) {
        s.outcome = 1;
        ProjectSatellite(s.index, s.settings, frame);
    } else {
        s.outcome = 2;
    }
}

bool CSatelliteManager::PrepareTrackSlot(int satellite)
{
    const SatelliteFrame frame = CurrentFrame(groundView_.globe);
    const ShownSettings settings = LockedSettingsOf(satellite);
    if (!settings.AnyTrack())
        return true;
    std::scoped_lock lock(satOrbitLock);
    PrepareTrackSlotLocked(satellite, settings, frame);
    return true;
}

void CSatelliteManager::PrepareTrackSlotLocked(int satellite, const ShownSettings& settings,
                                               const SatelliteFrame& frame)
{
    CSatelliteRecord& r = records_[satellite];
    if (!settings.AnyTrack())
        return;
    const double n = r.meanMotion;
    if (!(n > 0.0) || !std::isfinite(n))
        return;
    const double jd = frame.julianDay;
    const bool forward = frame.forward;
    const int orbits = settings.orbits;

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
        return;
    }

    CSatelliteTrack& slot = slots_[r.trackSlot];
    if (slot.count < 1 || jd < slot.firstTime || jd > slot.lastTime) {
        ResetWindow(slot, jd, forward, n, orbits);
        return;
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
}

bool CSatelliteManager::IsPlausibleState(const double position[3], const double velocity[3], double perigeeRadius,
                                         double apogeeRadius, double& expectedSpeed)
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
    const SatelliteFrame frame = CurrentFrame(groundView_.globe);
    if (!PlaceSatellite(satellite, frame)) {
        ReleaseTrackSlot(satellite, SatelliteSlot::kImplausible);
        return false;
    }
    const ShownSettings settings = LockedSettingsOf(satellite);
    if (!settings.AnyTrack())
        return true;
    std::scoped_lock lock(satOrbitLock);
    ExtendTrackLocked(satellite, settings, frame);
    return true;
}

bool CSatelliteManager::PlaceSatellite(int satellite, const SatelliteFrame& frame)
{
    CSatelliteRecord& r = records_[satellite];
    const double jd = frame.julianDay;

    KeptPropagator& propagator = KeptPropagatorOf(satellite);

    std::copy(r.position, r.position + 3, r.previousPosition);
    const Sgp4Result now = propagator.state.Propagate((jd - r.epoch) * 1440.0, &propagator.cursor);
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
            const double dt = std::fabs(jd - frame.lastFrameTime) * 86400.0;
            plausible = dt > 0.0 ? moved / dt <= 2.0 * expectedSpeed : moved == 0.0;
        }
        if (plausible) {
            std::copy(position, position + 3, r.position);
            std::copy(velocity, velocity + 3, r.velocity);
        }
    }

    if (!plausible) {
        // Hidden from now on, on the side of the epoch where it failed; the caller frees
        // its track slot.
        if (r.epoch < jd)
            r.validUntil = jd;
        else
            r.validFrom = jd;
        r.implausible = true;
        return false;
    }

    r.implausible = false;
    r.positionValid = true;
    AnglePair lonLat, raDec;
    GroundPointOf(r.position, frame.siderealAngle, frame.earthRadiusKm, lonLat, raDec, r.distance);
    r.longitude = lonLat.first;
    r.latitude = lonLat.second;
    r.rightAscension = raDec.first;
    r.declination = raDec.second;
    if (!frame.hasView) {
        r.inShadow = false;
    } else if (!frame.byVectors ||
               !InShadowByCosine(GlobeVector::Direction(r.position).Dot(frame.sunDirection), r.distance, &r.inShadow)) {
        r.inShadow = InShadow(AngularSeparation(LatitudeTerms::Of(r.latitude), r.longitude, frame.subSolarLatitude,
                                                frame.view.subSolarLongitude),
                              r.distance);
    }
    return true;
}

void CSatelliteManager::ExtendTrackLocked(int satellite, const ShownSettings& settings, const SatelliteFrame& frame)
{
    CSatelliteRecord& r = records_[satellite];
    if (!settings.AnyTrack())
        return;
    CSatelliteTrack* held = HeldSlot(r);
    if (!held)
        return;
    CSatelliteTrack& slot = *held;
    CSatelliteTrackPoint* points = slot.Points();
    const int target = TrackTarget(settings.orbits);
    if (target <= slot.count) {
        // Cut to the nearer window; the end time follows the last point kept.
        slot.count = target;
        if (target > 0)
            slot.lastTime = points[slot.RingIndex(target - 1)].time;
        return;
    }

    const double jd = frame.julianDay;
    const double n = r.meanMotion;
    const Sgp4State& propagator = PropagatorOf(satellite);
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
        const double theta = GreenwichMeanSiderealTime(t);
        GroundPointOf(p.position, theta, frame.earthRadiusKm, pointLonLat, pointRaDec, p.distance);
        p.longitude = pointLonLat.first;
        p.latitude = pointLonLat.second;
        p.rightAscension = pointRaDec.first;
        p.declination = pointRaDec.second;
        p.direction = GlobeVector::Direction(p.position);
        p.groundDirection = p.direction.TurnedBack(std::sin(theta), std::cos(theta));
        AnglePair sun{frame.hasView ? frame.view.subSolarLongitude : 0.0,
                      frame.hasView ? frame.view.subSolarLatitude : 0.0};
        if (earthPlanet_)
            ComputeSubsolarPoint(*earthPlanet_, t, sun);
        p.illumination = GetIlluminationClass(p.longitude, p.latitude, sun.first, sun.second, p.distance);
        return true;
    };

    if (frame.forward) {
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
}

void CSatelliteManager::TemeToLonLat(const double p[3], double julianDay, AnglePair& lonLat, AnglePair& raDec,
                                     double& distance) const
{
    GroundPointOf(p, GreenwichMeanSiderealTime(julianDay), EarthRadiusKm(), lonLat, raDec, distance);
}

bool CSatelliteManager::IsInEarthShadow(int satellite) const
{
    const CSatelliteRecord& r = records_[satellite];
    if (!viewParams_)
        return false;
    double separation = 0.0, bearing = 0.0;
    AngularSeparationAndBearing(r.latitude, r.longitude, viewParams_->subSolarLatitude, viewParams_->subSolarLongitude,
                                &separation, &bearing);
    return InShadow(separation, r.distance);
}

int CSatelliteManager::GetIlluminationClass(double longitude, double latitude, double sunLongitude, double sunLatitude,
                                            double distance)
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
    if (!viewParams_)
        return;
    // The margin is a display setting, which the user-interface thread writes under
    // satDispLock at any time. The dialogs keep it within 1 to 89 deg; a stored value
    // outside still gives a circle.
    ComputeFootprint(records_[satellite], LockedSettingsOf(satellite).margin, CurrentFrame(globe));
}

void CSatelliteManager::ComputeFootprint(CSatelliteRecord& r, int margin, const SatelliteFrame& frame)
{
    if (!frame.hasView)
        return;
    const PlanetViewParams& view = frame.view;
    const double e = (margin + 90) * kDegree;
    const double eta = std::asin(std::sin(e) / std::max(r.distance, 1.0));
    const double c = kPi - e - eta;
    CSatelliteFootprint& f = r.Footprint();
    const AnglePair mapCentre{view.mapCentralLongitude, 0.0};
    for (int j = 0; j < CSatelliteFootprint::kPoints; ++j) {
        const AnglePair p = GreatCircleDestination(r.latitude, r.longitude, c, j * kDegree);
        f.longitude[j] = p.first;
        f.latitude[j] = p.second;
        GlobeProjection onGlobe;
        if (frame.globe && frame.byVectors &&
            frame.earthGlobe.Project(GlobeVector::Of(p.second, p.first), 1.0, &onGlobe, false)) {
            f.screen[j] = onGlobe.point;
            f.depth[j] = onGlobe.depth;
        } else if (frame.globe) {
            ProjectOnGlobe(view, p.second, p.first, 1.0, f.screen[j], f.depth[j]);
        } else {
            f.screen[j] = ProjectToFlatMap(p.second, p.first, mapCentre, view.screenRect);
        }
    }
}

void CSatelliteManager::ProjectSatellite(int satellite, const ShownSettings& settings, const SatelliteFrame& frame)
{
    CSatelliteRecord& r = records_[satellite];
    if (!frame.hasView)
        return;
    const PlanetViewParams& view = frame.view;
    GlobeProjection satellitePoint, groundPoint;
    if (frame.globe && frame.byVectors) {
        // The satellite's direction as it stands in space, turned with the frame's globe.
        const GlobeVector direction = GlobeVector::Direction(r.position);
        if (frame.inertialGlobe.Project(direction, r.distance, &satellitePoint) &&
            frame.inertialGlobe.Project(direction, 1.0, &groundPoint, false)) {
            r.globePoint = satellitePoint.point;
            r.globeDepth = satellitePoint.depth;
            r.behindGlobe = satellitePoint.obstructed;
            r.markerPoint = groundPoint.point;
        } else {
            ProjectSatelliteOnGlobe(r, frame);
        }
    } else if (frame.globe) {
        ProjectSatelliteOnGlobe(r, frame);
    } else {
        const AnglePair mapCentre{view.mapCentralLongitude, 0.0};
        r.markerPoint = ProjectToFlatMap(r.latitude, r.longitude, mapCentre, view.screenRect);
    }
    if (settings.circle)
        ComputeFootprint(r, settings.margin, frame);
}

void CSatelliteManager::ProjectSatelliteOnGlobe(CSatelliteRecord& r, const SatelliteFrame& frame)
{
    const PlanetViewParams& view = frame.view;
    // One angle and bearing from the globe's centre, and their sines and cosines, serve
    // the satellite and the point below it.
    double angle = 0.0, bearing = 0.0;
    AngularSeparationAndBearing(frame.centreLatitude, view.earthFixedCentreLongitude, LatitudeTerms::Of(r.latitude),
                                r.longitude, &angle, &bearing);
    const GlobeDirection direction = GlobeDirection::Of(angle, bearing);
    const GlobeProjection satellitePoint = ProjectToGlobeCore(
        true, r.distance, direction, view.globeCentreX, view.globeCentreY, kProjectionEarthRadiusKm, view.globeScale);
    r.globePoint = satellitePoint.point;
    r.globeDepth = satellitePoint.depth;
    r.behindGlobe = satellitePoint.obstructed;
    r.markerPoint = ProjectToGlobeCore(true, 1.0, direction, view.globeCentreX, view.globeCentreY,
                                       kProjectionEarthRadiusKm, view.globeScale)
                        .point;
}

void CSatelliteManager::ProjectTrackLocked(int satellite, const ShownSettings& settings, const SatelliteFrame& frame)
{
    const CSatelliteRecord& r = records_[satellite];
    if (!frame.hasView)
        return;
    const PlanetViewParams& view = frame.view;
    // Only the ground track is drawn on the map.
    if (frame.globe ? !settings.AnyTrack() : !settings.groundTrack)
        return;
    CSatelliteTrack* slot = HeldSlot(r);
    if (!slot)
        return;
    CSatelliteTrackPoint* points = slot->Points();
    if (!frame.globe) {
        const AnglePair mapCentre{view.mapCentralLongitude, 0.0};
        for (int i = 0; i < slot->count; ++i) {
            CSatelliteTrackPoint& p = points[slot->RingIndex(i)];
            if (p.groundView == frame.groundView)
                continue;
            p.groundPoint = ProjectToFlatMap(p.latitude, p.longitude, mapCentre, view.screenRect);
            p.groundView = frame.groundView;
        }
        return;
    }
    const double theta = frame.siderealAngle;
    const LatitudeTerms& centre = frame.centreLatitude;
    const bool byVectors = frame.byVectors;
    for (int i = 0; i < slot->count; ++i) {
        CSatelliteTrackPoint& p = points[slot->RingIndex(i)];
        GlobeProjection projected;
        if (p.groundView != frame.groundView) {
            if (byVectors && frame.earthGlobe.Project(p.groundDirection, 1.0, &projected, false)) {
                p.groundPoint = projected.point;
                p.groundDepth = projected.depth;
            } else {
                ProjectOnGlobe(view, p.latitude, p.longitude, 1.0, p.groundPoint, p.groundDepth);
            }
            p.groundView = frame.groundView;
        }
        // The orbit as it stands in space now: each point's direction turned with the
        // Earth by the sidereal angle of this frame, not of its own time.
        if (byVectors && frame.inertialGlobe.Project(p.direction, p.distance, &projected, false)) {
            p.orbitPoint = projected.point;
            p.orbitDepth = projected.depth;
            continue;
        }
        double d = 0.0, bearing = 0.0;
        AngularSeparationAndBearing(centre, view.earthFixedCentreLongitude, LatitudeTerms::Of(p.declination),
                                    p.rightAscension - theta, &d, &bearing);
        ProjectToGlobe(true, p.distance, d, bearing, view.globeCentreX, view.globeCentreY, kProjectionEarthRadiusKm,
                       view.globeScale, &p.orbitPoint, &p.orbitDepth);
    }
}

void CSatelliteManager::UpdateMapFootprint(int satellite) { UpdateFootprint(satellite, false); }

void CSatelliteManager::UpdateGlobeFootprint(int satellite) { UpdateFootprint(satellite, true); }

void CSatelliteManager::UpdateFootprint(int satellite, bool globe)
{
    const SatelliteFrame frame = CurrentFrame(globe);
    const ShownSettings settings = LockedSettingsOf(satellite);
    ProjectSatellite(satellite, settings, frame);
    std::scoped_lock lock(satOrbitLock);
    ProjectTrackLocked(satellite, settings, frame);
}
