/*
 * Models one body: it derives rates from a table of orbital elements, and turns the current
 * elements into positions, a brightness and a closed orbit polyline. Loading runs from header to
 * rows to ComputeElementRates, because a rate needs the neighbouring row. In a frame the Earth's
 * record goes first, since the other bodies' magnitudes read its position. The sky and orrery
 * projections both write screenX_ and screenY_, so the one that ran last decides what these mean.
 */
#include "solar/Planet.h"

#include "state/State.h"
#include "astro/Projections.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The Sun's gravitational parameter as this program uses it, m^3/s^2.
constexpr double kSunGM = 1.3271741784e20;
constexpr double kSecondsPerDay = 86400.0;
// Used for bodies without a usable brightness rule and where the calculation yields no number.
constexpr double kFaintMagnitude = 15.1;

// Into (-pi, pi]: the difference of two angles taken the short way round.
double ShortestTurn(double angle)
{
    // fmod leaves a value strictly within one turn either way, so a single correction is enough.
    // From 359 to 1 degree the difference is -358, which becomes +2; exactly -180 becomes +180.
    angle = std::fmod(angle, astro::kTwoPi);
    if (angle > astro::kPi)
        angle -= astro::kTwoPi;
    if (angle <= -astro::kPi)
        angle += astro::kTwoPi;
    return angle;
}

// The mean anomaly one row predicts for the next, dt days on, with mean motion n.
double PredictMeanAnomaly(double n, double dt, double M)
{
    // Whole turns are taken out before M is added. With n * dt = 13 rad, two turns go and 0.434
    // remains, so M = 1 predicts 1.434. The result can be negative, which is why callers compare
    // it through ShortestTurn.
    const double f = n * dt;
    const double turns = std::round(f / astro::kTwoPi);
    double h = f - astro::kTwoPi * turns + M;
    if (h > astro::kTwoPi)
        h -= astro::kTwoPi;
    return h;
}

// Makes the row hold its elements constant while the mean anomaly runs at the row's own mean
// motion.
void SetStillRates(ElementRow& row)
{
    row.eRate = row.iRate = row.nodeRate = row.wRate = row.aRate = 0.0;
    row.nCorrected = row.n;
    row.residual = 0.0;
}

double Length(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

}  // namespace

CPlanet::CPlanet() = default;

HelioVector CPlanet::GetHelioPosition() const { return {helioPosition_.x, helioPosition_.y, helioPosition_.z}; }

AnglePair CPlanet::GetHelioAngles() const { return {helioPosition_.longitude, helioPosition_.latitude}; }

// The pointer leads into the object's own array, which the next BuildOrbitPoints overwrites.
OrbitPoint* CPlanet::GetOrbitPoints(int& count)
{
    count = orbitPointCount_;
    return orbitPoints_;
}

void CPlanet::SetUserValues(const SolarOrbitDlgData& record)
{
    bodyData_.name = record.name;
    bodyData_.mass = record.mass;
    bodyData_.diameter = record.diameter;
    // Metres of diameter to kilometres of radius: 12,742,000 m gives 6371. The magnitude formula
    // uses this radius.
    bodyData_.radius = record.diameter / 2000.0;
    bodyData_.reflectivity = record.reflectivity;

    currentElements_.w = record.argumentOfPeriapsis;
    currentElements_.a = record.semiMajorAxis;
    currentElements_.e = record.eccentricity;
    currentElements_.i = record.inclination;
    currentElements_.node = record.ascendingNode;
    currentElements_.M = record.meanAnomaly;

    bodyData_.red = record.red;
    bodyData_.green = record.green;
    bodyData_.blue = record.blue;
    // Red sits in the lowest byte, the COLORREF layout that the drawing code passes straight to
    // the device context.
    bodyData_.colour = static_cast<std::uint32_t>(record.red & 0xFF) |
                       static_cast<std::uint32_t>(record.green & 0xFF) << 8 |
                       static_cast<std::uint32_t>(record.blue & 0xFF) << 16;

    currentElements_.epochMeanAnomaly = record.epochMeanAnomaly;
    currentElements_.epochJulianDay = record.epochJulianDay;
    const double a = record.semiMajorAxis;
    // Kepler's third law, in radians per day: an orbit of one astronomical unit gives about
    // 0.0172. It is derived from the axis here, so the record carries no mean motion.
    currentElements_.n = std::sqrt(kSunGM / (a * a * a)) * kSecondsPerDay;
}

// Hands out the elements as they stand now. The record's edit texts are left as they were.
void CPlanet::GetUserRecord(SolarOrbitDlgData& out) const
{
    out.name = bodyData_.name;
    out.mass = bodyData_.mass;
    out.diameter = bodyData_.diameter;
    out.reflectivity = bodyData_.reflectivity;
    out.argumentOfPeriapsis = currentElements_.w;
    out.semiMajorAxis = currentElements_.a;
    out.eccentricity = currentElements_.e;
    out.inclination = currentElements_.i;
    out.ascendingNode = currentElements_.node;
    out.meanAnomaly = currentElements_.M;
    out.red = bodyData_.red;
    out.green = bodyData_.green;
    out.blue = bodyData_.blue;
    out.epochMeanAnomaly = currentElements_.epochMeanAnomaly;
    out.epochJulianDay = currentElements_.epochJulianDay;
}

bool CPlanet::InitFromHeader(const SolarOrbitDlgData& record)
{
    // Old rows stay in memory but no longer count; AppendElementRow overwrites them.
    elementRowCount_ = 0;
    SetUserValues(record);
    // The header line carries no reflectivity; the magnitude rule must see none.
    bodyData_.reflectivity = -1.0;
    locatorShown_ = true;
    nameShown_ = false;
    infoSelected_ = false;
    return true;
}

bool CPlanet::AppendElementRow(const double row[9])
{
    if (elementRowCount_ >= kMaxElementRows)
        return false;
    // row[7], the true anomaly, is not stored. Resetting the slot first clears what an earlier
    // load left in it.
    ElementRow& r = elementRows_[elementRowCount_];
    r = ElementRow{};
    r.julianDay = row[0];
    r.e = row[1];
    r.i = row[2];
    r.node = row[3];
    r.w = row[4];
    r.n = row[5];
    r.M = row[6];
    r.a = row[8];
    // Until the rates are computed the row moves at its own mean motion.
    SetStillRates(r);
    ++elementRowCount_;
    return true;
}

// Gives each row the slopes that lead to the next one. It must run after the last row is appended,
// because appending only sets still rates.
void CPlanet::ComputeElementRates()
{
    const int count = elementRowCount_;
    if (count == 1)
        SetStillRates(elementRows_[0]);
    if (count < 2)
        return;

    for (int k = 0; k < count - 1; ++k) {
        ElementRow& row = elementRows_[k];
        const ElementRow& next = elementRows_[k + 1];
        const double dt = next.julianDay - row.julianDay;
        // Two rows at one time (or a broken date) give no slope to follow.
        if (dt == 0.0 || !std::isfinite(dt)) {
            SetStillRates(row);
            continue;
        }
        // Correct the mean motion so that M lands on the next row's value, taking the
        // difference the short way round: tabulated angles wrap at 360 degrees.
        const double predicted = PredictMeanAnomaly(row.n, dt, row.M);
        // With dt = 10 days, a prediction of 6.28 and a next M of 0.02, the raw difference of
        // -6.26 becomes +0.0232, so the mean motion rises by 0.00232 rad per day.
        row.nCorrected = row.n + ShortestTurn(next.M - predicted) / dt;
        const double corrected = PredictMeanAnomaly(row.nCorrected, dt, row.M);
        // What the corrected motion still misses, normally just rounding.
        row.residual = ShortestTurn(corrected - next.M);

        row.eRate = (next.e - row.e) / dt;
        row.iRate = (next.i - row.i) / dt;
        // The node and w wrap at a full turn, so they need the short way round; e, i and a are
        // plain differences.
        row.nodeRate = ShortestTurn(next.node - row.node) / dt;
        row.wRate = ShortestTurn(next.w - row.w) / dt;
        row.aRate = (next.a - row.a) / dt;
    }

    // The last row has no successor and carries on with the slopes of the row before it. This has
    // to follow the loop, which fills that row.
    ElementRow& last = elementRows_[count - 1];
    const ElementRow& before = elementRows_[count - 2];
    last.nCorrected = before.nCorrected;
    last.eRate = before.eRate;
    last.iRate = before.iRate;
    last.nodeRate = before.nodeRate;
    last.wRate = before.wRate;
    last.aRate = before.aRate;
    last.residual = 0.0;
}

// Each step feeds the next: elements, heliocentric position, geocentric position, then magnitude
// and sky point. The address comparison tells the conversion whether this body is the Earth
// itself.
void CPlanet::UpdatePosition(CPlanet& earth)
{
    GetOrbitalElementsAt(g_renderClockState.currentTime.julianDay, *this, currentElements_);
    // The dynamical time found along with the elements goes back into the shared clock state.
    g_renderClockState.currentTime.dynamicalJulianDay = currentElements_.dynamicalJulianDay;
    HeliocentricFromElements(helioPosition_, currentElements_);
    GeocentricFromHeliocentric(bodyData_, helioPosition_, geoPosition_, this == &earth, g_sunPosition);
    ComputeApparentMagnitude(earth);
    ComputeSkyScreenPoint();
}

void CPlanet::ComputeSkyScreenPoint()
{
    const SkyProjection view = RenderSkyProjection(g_renderViewState, g_renderClockState);
    SkyCoordsForViewMode(geoPosition_.declination, geoPosition_.rightAscension, &skyCoords_[0], &skyCoords_[1], view);
    // depth_ is not written here and keeps its value from the last orrery projection.
    SkyViewToScreen(skyCoords_[0], skyCoords_[1], view.displayMode == 1, view.projectionRect, &screenX_, &screenY_);
}

void CPlanet::PrepareOrreryOrbit()
{
    // Recomputed from the current elements, so this method does not rely on UpdatePosition having
    // just run. The polyline must then be built before it can be projected.
    HeliocentricFromElements(helioPosition_, currentElements_);
    BuildOrbitPoints();
    ProjectOrbitForOrrery();
}

void CPlanet::ProjectOrbitForOrrery()
{
    // One projection serves the body and its whole polyline, so the disc stays on its orbit.
    const OrreryProjection view = RenderOrreryProjection(g_renderSolarViewParams, g_renderViewState);
    ProjectOrreryPoint(helioPosition_.x, helioPosition_.y, helioPosition_.z, &screenX_, &screenY_, &depth_, view);
    for (int k = 0; k < orbitPointCount_; ++k) {
        OrbitPoint& p = orbitPoints_[k];
        ProjectOrreryPoint(p.x, p.y, p.z, &p.screenX, &p.screenY, &p.depth, view);
    }
}

void CPlanet::ComputeApparentMagnitude(CPlanet& earth)
{
    // The Earth has no distance from itself, so its stored magnitude is left alone.
    if (this == &earth)
        return;

    const HelioPosRecord& me = helioPosition_;
    const HelioPosRecord& home = earth.helioPosition_;
    const double au = astro::kAstronomicalUnit;
    const double rE = Length(home.x, home.y, home.z) / au;
    const double r = Length(me.x, me.y, me.z) / au;
    const double delta = Length(me.x - home.x, me.y - home.y, me.z - home.z) / au;

    // The law of cosines in the triangle of Sun, Earth and body gives the angle at the body. With
    // r = 1.5, delta = 0.5 and rE = 1 the cosine is 1.5 / 1.5 = 1, a fully lit disc. The clamp
    // keeps rounding from pushing acos out of its domain.
    const double c = std::clamp((r * r + delta * delta - rE * rE) / (2.0 * r * delta), -1.0, 1.0);
    const double i = std::acos(c) * 57.29577951308232;
    // Five times the decimal logarithm of the two distances: 0 when r * delta is 1, and 5 when it
    // is 10.
    const double D = 5.0 * std::log(r * delta) / std::log(10.0);

    // The rule is chosen by name alone, so renaming a body can change its brightness. Saturn is
    // matched by its beginning, the others by the full name.
    const std::string& name = bodyData_.name;
    double magnitude = kFaintMagnitude;
    if (name == "Mercury") {
        magnitude = 1.16 + D + 0.02838 * (i - 50.0) + 0.0001023 * (i - 50.0) * (i - 50.0);
    } else if (name == "Venus") {
        magnitude = -4.00 + D + 0.01322 * i + 4.247e-07 * i * i * i;
    } else if (name == "Mars") {
        magnitude = -1.30 + D + 0.01486 * i;
    } else if (name == "Jupiter") {
        magnitude = -8.93 + D;
    } else if (name.rfind("Saturn", 0) == 0) {
        magnitude = -8.68 + D;
    } else if (name == "Uranus") {
        magnitude = -6.85 + D;
    } else if (name == "Neptune") {
        magnitude = -7.05 + D;
    } else if (name == "Pluto" || name == "Comet Halley") {
        // Repeats the default on purpose: this branch keeps both names from reaching the
        // reflectivity rule below.
        magnitude = kFaintMagnitude;
    } else if (bodyData_.diameter > 0.0 && bodyData_.reflectivity >= 0.0 && bodyData_.reflectivity <= 1.0) {
        // A reflectivity of 0 gives +infinity: a body that is never drawn as a dot.
        magnitude = -2.5 * std::log10(0.1 * bodyData_.radius * bodyData_.reflectivity) + D + 0.015 * i;
    }
    // Degenerate geometry (a body at the Sun or at the Earth) has no magnitude.
    apparentMagnitude_ = std::isnan(magnitude) ? kFaintMagnitude : magnitude;
}

// Walks one turn in eccentric anomaly from the ascending node, storing a vertex about every degree
// and one exactly at each marker.
void CPlanet::BuildOrbitPoints()
{
    const EphemerisRecord& el = currentElements_;
    const double e = el.e;
    const double a = el.a;
    // Emptied before the checks, so rejected elements leave no polyline rather than the previous
    // one.
    orbitPointCount_ = 0;
    orbitPoints_[0] = OrbitPoint{};
    // Only an ellipse closes; other elements have no polyline.
    if (!(e >= 0.0 && e < 1.0) || !std::isfinite(a) || !std::isfinite(el.w) || !std::isfinite(el.node) ||
        !std::isfinite(el.i))
        return;

    const double s = std::sqrt((1.0 + e) / (1.0 - e));
    const double b = a * std::sqrt(1.0 - e * e);
    // The two conversions are inverses. For e = 0.5, E = 90 degrees gives nu = 120 degrees, and s
    // = 1.732 leads back from 120 to 90.
    auto eccentricOf = [s](double nu) { return 2.0 * std::atan2(std::tan(nu / 2.0), s); };
    auto trueOf = [a, b, e](double E) { return std::atan2(b * std::sin(E), a * (std::cos(E) - e)); };

    // At the ascending node the angle nu + w is zero, hence nu = -w.
    const double E0 = eccentricOf(-el.w);
    const double end = E0 + astro::kTwoPi;

    struct Marker {
        double E;
        bool OrbitPoint::*flag;
    };
    Marker markers[3] = {{eccentricOf(-el.w - el.node), &OrbitPoint::zeroTrueLongitude},
                         {eccentricOf(astro::kPi - el.w), &OrbitPoint::descendingNode},
                         {0.0, &OrbitPoint::periapsis}};
    // Brings each marker into the turn that starts at E0. All these angles lie between -pi and pi,
    // so one added turn is enough: with E0 = 1, the periapsis at 0 moves to 2 pi.
    for (Marker& m : markers)
        if (E0 > m.E)
            m.E += astro::kTwoPi;
    std::stable_sort(std::begin(markers), std::end(markers),
                     [](const Marker& l, const Marker& r) { return l.E < r.E; });

    constexpr double kStep = 0.017453292519943295;  // 1 degree
    constexpr double kLargestTurn = 0.15;           // rad of true anomaly between points
    constexpr int kMaxIterations = 100000;

    double E = E0;
    int nextMarker = 0;
    int count = 0;
    double previousE = -1.0;
    double previousNu = 0.0;
    orbitPoints_[0].start = true;

    const double cosN = std::cos(el.node);
    const double sinN = std::sin(el.node);
    const double cosI = std::cos(el.i);
    const double sinI = std::sin(el.i);

    for (int iteration = 0; iteration < kMaxIterations && end > previousE; ++iteration) {
        double Ec = E;
        double nu = trueOf(Ec);
        // Measured the short way, since nu jumps from pi to -pi at apoapsis.
        double turn = std::fabs(nu - previousNu);
        if (turn > astro::kPi)
            turn = std::fabs(turn - astro::kTwoPi);
        // At periapsis nu turns about s times as fast as E, so 1 degree steps exceed the limit
        // once s passes roughly 8.6, near e = 0.973.
        if (count > 0 && turn > kLargestTurn) {
            const double half = 0.5 * (previousE + Ec);
            // Halve the step near periapsis, unless the step can no longer shrink.
            if (half > previousE && half < Ec) {
                E = half;
                continue;
            }
        }
        // A step that reaches a marker stores the marker first and keeps E for the next pass. With
        // a marker at 30.4 degrees, the steps 30 and 31 give vertices at 30, 30.4 and 31. Only
        // when both coincide does E move on.
        if (nextMarker < 3 && Ec >= markers[nextMarker].E) {
            const Marker& m = markers[nextMarker];
            Ec = m.E;
            nu = trueOf(Ec);
            orbitPoints_[count].*(m.flag) = true;
            if (m.E == E)
                E += kStep;
            ++nextMarker;
        } else {
            E += kStep;
        }
        // Happens when markers share a place. With w and node both 0, the start, the zero
        // longitude and the periapsis all end up as flags of vertex 0.
        if (Ec == previousE) {
            // A marker on the point just stored belongs to that point, not the next.
            if (count > 0) {
                OrbitPoint& pending = orbitPoints_[count];
                OrbitPoint& stored = orbitPoints_[count - 1];
                stored.descendingNode |= pending.descendingNode;
                stored.periapsis |= pending.periapsis;
                stored.zeroTrueLongitude |= pending.zeroTrueLongitude;
                pending = OrbitPoint{};
            }
            continue;
        }

        // Close the ring when the next point would be past one turn, or when only the
        // closing slot is left.
        if (Ec > end || count == kMaxOrbitPoints - 1) {
            OrbitPoint& p = orbitPoints_[count];
            p.x = orbitPoints_[0].x;
            p.y = orbitPoints_[0].y;
            p.z = orbitPoints_[0].z;
            p.r = orbitPoints_[0].r;
            ++count;
            if (count < kMaxOrbitPoints)
                orbitPoints_[count] = OrbitPoint{};
            break;
        }

        // The conic equation gives the distance; u is the angle from the ascending node, then
        // tilted by i and turned by the node. At u = 0 the point has z = 0 and lies in the
        // direction of the node.
        const double r = a * (1.0 - e * e) / (1.0 + e * std::cos(nu));
        const double u = nu + el.w;
        OrbitPoint& p = orbitPoints_[count];
        p.x = r * (cosN * std::cos(u) - sinN * std::sin(u) * cosI);
        p.y = r * (sinN * std::cos(u) + cosN * std::sin(u) * cosI);
        p.z = r * std::sin(u) * sinI;
        p.r = r;
        ++count;
        // Clears the next slot, since a marker sets its flag there before the vertex is filled.
        // The closing test keeps count within the array here.
        orbitPoints_[count] = OrbitPoint{};
        previousE = Ec;
        previousNu = nu;
    }
    orbitPointCount_ = count;
}
