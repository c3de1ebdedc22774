// Closing a large ring along the globe's limb. A continent that reaches round the back
// of the globe cannot be drawn as one polygon of its projected points: its visible runs
// are joined by arcs just outside the limb (where the clip to the disc hides them), so
// the fill ends at the limb instead of spilling over the ocean.

#include "earth/EarthDisplay.h"

#include "astro/Transforms.h"

#include "astro/Projections.h"

#include <cmath>
#include <limits>

namespace {

using astro::kPi;
using astro::kTwoPi;
constexpr double kArcStep = 0.3490658503988659;        // 20 degrees
constexpr double kArcSeparation = 1.6231562043547263;  // 93 degrees, just beyond the limb
constexpr int kMinRunLength = 5;
// The most points an arc adds: a full turn in 20-degree steps, both ends included.
constexpr int kMaxArcPoints = 19;

double WrapTwoPi(double a)
{
    a = std::fmod(a, kTwoPi);
    return a < 0.0 ? a + kTwoPi : a;
}

// Where the edge from a point beyond the limb (b1, s1) to a visible one (b2, s2) meets
// the limb.
double LimbCrossing(double b1, double s1, double b2, double s2)
{
    return WrapAngle(b1 - (s1 - kPi / 2.0) * WrapAngle(b1 - b2) / (s1 - s2));
}

}  // namespace

void CEarthDisplay::ProjectLargePartToGlobe(CShapePolygonSet& set, ShapePart& part)
{
    ProjectLargePartToGlobe(set, part, limbWork_, nullptr);
}

void CEarthDisplay::ProjectLargePartToGlobe(CShapePolygonSet& set, ShapePart& part, LimbWork& work,
                                            const GlobeRotation* rotation)
{
    LargePolygonEntry& entry = set.large[static_cast<size_t>(part.largeIndex)];
    FindLimbRuns(set, part, work);
    BuildLimbPolygons(part, entry, set, work);
    entry.screen.resize(entry.bearings.size());
    for (size_t i = 0; i < entry.bearings.size(); ++i) {
        const int source = entry.sources[i];
        if (rotation && source >= 0) {
            const size_t p = static_cast<size_t>(part.firstPoint + source);
            if (rotation->ScreenPoint(rotation->Rotate(set.units[p]), &entry.screen[i]))
                continue;
            double separation = 0.0, bearing = 0.0;
            AngularSeparationAndBearing(render->earthFixedCentreLatitude, render->earthFixedCentreLongitude,
                                        set.points[p].latitude * (kPi / 180.0), set.points[p].longitude * (kPi / 180.0),
                                        &separation, &bearing);
            entry.screen[i] = GlobePoint(separation, bearing);
            continue;
        }
        entry.screen[i] = GlobePoint(entry.separations[i], entry.bearings[i]);
    }
}

void CEarthDisplay::FindLimbRuns(const CShapePolygonSet& set, const ShapePart& part, LimbWork& work)
{
    std::vector<LimbRun>& limbRuns = work.runs;
    limbRuns.clear();
    const int n = part.pointCount;
    const double* sep = set.separations.data() + part.firstPoint;
    const double* bear = set.bearings.data() + part.firstPoint;
    auto beyond = [&](int i) { return sep[i] > kPi / 2.0; };

    bool wrapping = false;
    bool open = false;
    int lastBeyond = -1;
    for (int i = 0; i < n; ++i) {
        if (beyond(i)) {
            lastBeyond = i;
            if (open) {
                limbRuns.back().end = i - 1;
                open = false;
            }
            continue;
        }
        if (!open && (i == 0 || beyond(i - 1))) {
            if (static_cast<int>(limbRuns.size()) >= kMaxLimbRuns)
                break;  // the rest of a ring this ragged is left out
            LimbRun run;
            run.start = i;
            limbRuns.push_back(run);
            open = true;
            if (i == 0)
                wrapping = true;
        }
    }
    if (open)
        limbRuns.back().end = n - 1;
    for (LimbRun& run : limbRuns)
        run.length = run.end - run.start + 1;
    // A run through the ring's end and start is one run.
    if (wrapping && !beyond(n - 1) && limbRuns.size() > 1 && lastBeyond >= 0) {
        LimbRun& first = limbRuns.front();
        first.start = lastBeyond + 1;
        first.length = n + first.end - lastBeyond;
        limbRuns.pop_back();
    }

    for (LimbRun& run : limbRuns) {
        const int before = run.start == 0 ? n - 1 : run.start - 1;
        const int after = run.end == n - 1 ? 0 : run.end + 1;
        run.entryBearing = LimbCrossing(bear[before], sep[before], bear[run.start], sep[run.start]);
        run.exitBearing = LimbCrossing(bear[after], sep[after], bear[run.end], sep[run.end]);
        run.used = false;
    }
}

bool CEarthDisplay::AppendLimbPoint(LargePolygonEntry& entry, double bearing, double separation, int source, int k)
{
    if (entry.totalPoints >= entry.capacity)
        return false;
    entry.bearings.push_back(bearing);
    entry.separations.push_back(separation);
    entry.sources.push_back(source);
    ++entry.totalPoints;
    ++entry.subPolygonPoints[k];
    return true;
}

void CEarthDisplay::BuildLimbPolygons(const ShapePart& part, LargePolygonEntry& entry, const CShapePolygonSet& set,
                                      LimbWork& work)
{
    std::vector<LimbRun>& limbRuns = work.runs;
    entry.subPolygonCount = 0;
    entry.totalPoints = 0;
    entry.bearings.clear();
    entry.separations.clear();
    entry.sources.clear();
    // Enough for every run with its two limb points and for every arc that can join
    // them, so nothing is ever cut off, and no more.
    const int runs = static_cast<int>(limbRuns.size());
    entry.capacity = part.pointCount + 2 * runs + kMaxArcPoints * (runs + LargePolygonEntry::kMaxSubPolygons);

    for (LimbRun& run : limbRuns) {
        if (run.length < kMinRunLength)
            run.used = true;
    }
    work.currentRun = -1;
    for (int k = 0; k < LargePolygonEntry::kMaxSubPolygons; ++k) {
        bool anyUnused = false;
        for (const LimbRun& run : limbRuns)
            anyUnused |= !run.used;
        if (!anyUnused)
            break;
        entry.subPolygonPoints[k] = 0;
        entry.subPolygonCount = k + 1;
        // Each step appends a run, or closes the sub-polygon; a run is used only once,
        // so this ends.
        for (int guard = 0; guard <= runs + 1; ++guard) {
            if (AppendRunOrArc(part, entry, set, k, work))
                break;
        }
    }
}

bool CEarthDisplay::AppendRunOrArc(const ShapePart& part, LargePolygonEntry& entry, const CShapePolygonSet& set, int k,
                                   LimbWork& work)
{
    std::vector<LimbRun>& limbRuns = work.runs;
    if (entry.subPolygonPoints[k] == 0) {
        for (int r = 0; r < static_cast<int>(limbRuns.size()); ++r) {
            if (!limbRuns[static_cast<size_t>(r)].used) {
                work.currentRun = r;
                AppendRun(entry, set, part, r, k, work);
                return false;
            }
        }
        return true;
    }
    const double last = work.lastBearing;
    const double c = WrapTwoPi(limbRuns[static_cast<size_t>(work.currentRun)].entryBearing - last);
    int best = -1;
    double bestD = part.windingClass == 1 ? std::numeric_limits<double>::max() : -1.0;
    for (int r = 0; r < static_cast<int>(limbRuns.size()); ++r) {
        const LimbRun& run = limbRuns[static_cast<size_t>(r)];
        if (run.used)
            continue;
        const double d = WrapTwoPi(run.entryBearing - last);
        if (part.windingClass == 1 ? d < bestD : d > bestD) {
            best = r;
            bestD = d;
        }
    }
    if (part.windingClass == 1) {
        if (best >= 0 && c > bestD) {
            AppendLimbArc(entry, bestD, k, work);
            AppendRun(entry, set, part, best, k, work);
            return false;
        }
        AppendLimbArc(entry, c, k, work);
        return true;
    }
    if (best >= 0 && bestD > c) {
        AppendLimbArc(entry, bestD - kTwoPi, k, work);
        AppendRun(entry, set, part, best, k, work);
        return false;
    }
    AppendLimbArc(entry, c - kTwoPi, k, work);
    return true;
}

void CEarthDisplay::AppendRun(LargePolygonEntry& entry, const CShapePolygonSet& set, const ShapePart& part, int r,
                              int k, LimbWork& work)
{
    LimbRun& run = work.runs[static_cast<size_t>(r)];
    AppendLimbPoint(entry, run.entryBearing, kPi / 2.0, -1, k);
    const int n = part.pointCount;
    int i = run.start;
    for (int step = 0; step < run.length; ++step) {
        const size_t p = static_cast<size_t>(part.firstPoint + i);
        AppendLimbPoint(entry, set.bearings[p], set.separations[p], i, k);
        i = i + 1 == n ? 0 : i + 1;
    }
    AppendLimbPoint(entry, run.exitBearing, kPi / 2.0, -1, k);
    work.lastBearing = run.exitBearing;
    run.used = true;
}

void CEarthDisplay::AppendLimbArc(LargePolygonEntry& entry, double sweep, int k, LimbWork& work)
{
    // A broken outline (a corner without a place on the sphere) leaves no sweep to follow.
    if (!std::isfinite(sweep) || std::fabs(sweep) > 2.0 * kTwoPi)
        return;
    const double e = sweep > 0.0 ? kArcStep : -kArcStep;
    const int n = static_cast<int>(sweep / e);
    const double r = sweep - n * e;
    const double start = work.lastBearing;
    double bearing = start;
    for (int j = 0; j <= n; ++j) {
        bearing = start + r / 2.0 + e * j;
        AppendLimbPoint(entry, bearing, kArcSeparation, -1, k);
    }
    work.lastBearing = bearing;
}
