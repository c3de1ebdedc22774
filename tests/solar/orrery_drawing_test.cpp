// The Solar System view's own drawing: orbit greys, the deferred segment lists, one body's
// orbit and disc, and the reference axes.

#include "solar/OrbitLineList.h"
#include "solar/OrreryDrawing.h"

#include "astro/Formatting.h"
#include "solar/Planet.h"
#include "state/State.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr double kDeg = 0.017453292519943295;
constexpr double kAU = 1.495978707e11;

void SetOrreryView(double tiltDeg, double spinDeg, double pixelsPerAU = 150.0)
{
    g_renderSolarViewParams = SolarViewParams{};
    g_renderSolarViewParams.scale = pixelsPerAU / kAU;
    g_renderSolarViewParams.tilt = tiltDeg * kDeg;
    g_renderSolarViewParams.spin = spinDeg * kDeg;
    g_renderViewState.projectionCentre = {300, 200};
}

std::unique_ptr<CPlanet> Body(double inclinationDeg, double e = 0.2, const char* name = "Probe")
{
    SolarOrbitDlgData d;
    d.name = name;
    d.semiMajorAxis = kAU;
    d.eccentricity = e;
    d.inclination = inclinationDeg * kDeg;
    d.ascendingNode = 50 * kDeg;
    d.argumentOfPeriapsis = 70 * kDeg;
    d.red = 200;
    d.green = 60;
    d.blue = 10;
    auto body = std::make_unique<CPlanet>();
    body->SetUserValues(d);
    body->SetLocatorShown(true);
    body->BuildOrbitPoints();
    body->ProjectOrbitForOrrery();
    return body;
}

// How many pixels of the image are the given colour.
int CountColour(const CDeviceContext& dc, COLORREF colour)
{
    int n = 0;
    for (int y = 0; y < dc.Height(); ++y)
        for (int x = 0; x < dc.Width(); ++x)
            n += dc.GetPixel(x, y) == colour;
    return n;
}

}  // namespace

// Greys stay within 40 to 125 from every view, the nearest point is the brightest, and an
// orbit without depth range is drawn all in the middle grey.
TEST(OrreryDrawing, OrbitGreysFollowDepth)
{
    const double views[][2] = {{30, 10}, {-80, 45}, {89, 170}, {0, -120}};
    for (const auto& v : views) {
        SCOPED_TRACE(testing::Message() << "tilt " << v[0] << " spin " << v[1]);
        SetOrreryView(v[0], v[1]);
        auto body = Body(60.0, 0.5);
        int count = 0;
        const OrbitPoint* points = body->GetOrbitPoints(count);
        std::vector<int> greys(count);
        ComputeOrbitGreys(points, count, greys.data());
        for (int g : greys) {
            EXPECT_GE(g, kOrbitGreyFar);
            EXPECT_LE(g, kOrbitGreyNear);
        }
        const auto nearest = std::max_element(points, points + count,
                                              [](const OrbitPoint& a, const OrbitPoint& b) { return a.depth < b.depth; });
        const auto farthest = std::min_element(points, points + count,
                                               [](const OrbitPoint& a, const OrbitPoint& b) { return a.depth < b.depth; });
        EXPECT_EQ(greys[nearest - points], *std::max_element(greys.begin(), greys.end()));
        EXPECT_EQ(greys[farthest - points], *std::min_element(greys.begin(), greys.end()));
    }

    std::vector<OrbitPoint> flat(20);
    for (int k = 0; k < 20; ++k) {
        flat[k].screenX = 10 * k;
        flat[k].screenY = 5 * k;
        flat[k].depth = 7.0;
    }
    std::vector<int> greys(20, -1);
    ComputeOrbitGreys(flat.data(), 20, greys.data());
    EXPECT_EQ(std::set<int>(greys.begin(), greys.end()), std::set<int>{kOrbitGreyMiddle});
}

// Segments go to the list of the plates they lie behind; a full list drops the rest.
TEST(OrreryDrawing, OrbitLineListRoutesAndCaps)
{
    COrbitLineList list;
    list.Reset(nullptr, nullptr);
    const OrreryPoint a{1, 2, 3}, b{4, 5, 6};
    list.AddSegment(a, b, true, false, 50);
    list.AddSegment(a, b, false, true, 60);
    list.AddSegment(a, b, true, true, 70);
    list.AddSegment(a, b, false, false, 80);
    EXPECT_EQ(list.BehindA().count, 1);
    EXPECT_EQ(list.BehindB().count, 1);
    EXPECT_EQ(list.BehindBoth().count, 1);
    EXPECT_EQ(list.BehindB().segments[0].grey, 60);

    for (int k = 0; k < COrbitLineList::kCapacity + 50; ++k)
        list.AddSegment(a, b, true, false, k);
    EXPECT_EQ(list.BehindA().count, COrbitLineList::kCapacity);
    EXPECT_EQ(list.BehindA().segments[COrbitLineList::kCapacity - 1].grey, COrbitLineList::kCapacity - 2);
    list.Clear();
    EXPECT_EQ(list.BehindA().count + list.BehindB().count + list.BehindBoth().count, 0);
}

// With no plate every segment of a shown orbit is drawn in its grey and nothing is
// deferred; the disc is in the body's colour with its name beside it.
TEST(OrreryDrawing, BodyWithoutPlatesDrawsItsWholeOrbit)
{
    SetOrreryView(40, 10);
    auto body = Body(30.0);
    body->SetNameShown(true);
    CDeviceContext dc(600, 400);
    std::vector<DcTextRecord> texts;
    dc.RecordTexts(&texts);
    g_orbitLineList.Reset(nullptr, nullptr);
    body->DrawInOrrery(dc, *body, nullptr, nullptr, false);
    EXPECT_EQ(g_orbitLineList.BehindA().count + g_orbitLineList.BehindB().count + g_orbitLineList.BehindBoth().count, 0);

    // Every start point of a segment carries an orbit grey (the disc covers a few).
    int count = 0;
    const OrbitPoint* points = body->GetOrbitPoints(count);
    int grey = 0;
    for (int k = 0; k + 1 < count; ++k) {
        const COLORREF c = dc.GetPixel(RoundToInt(points[k].screenX), RoundToInt(points[k].screenY));
        grey += GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c) && GetRValue(c) >= kOrbitGreyFar &&
                GetRValue(c) <= kOrbitGreyNear;
    }
    EXPECT_GE(grey, count - 1 - 5);

    const int bx = RoundToInt(body->ScreenX()), by = RoundToInt(body->ScreenY());
    EXPECT_EQ(dc.GetPixel(bx, by), RGB(200, 60, 10));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Probe");
    EXPECT_EQ(texts[0].x, bx + 3);
    EXPECT_EQ(texts[0].y, by - 14);
    EXPECT_EQ(texts[0].colour, RGB(220, 220, 220));
    dc.Image().save("artifacts/orrery_body.png");

    // Locator off: only the disc, no orbit.
    CDeviceContext bare(600, 400);
    body->SetLocatorShown(false);
    body->SetNameShown(false);
    body->DrawInOrrery(bare, *body, nullptr, nullptr, false);
    EXPECT_EQ(CountColour(bare, RGB(0, 0, 0)), 600 * 400 - CountColour(bare, RGB(200, 60, 10)));
}

// A body whose position lies behind a plate, inside its area, shows neither disc nor
// name, and its orbit segments under the plate are deferred or hidden.
TEST(OrreryDrawing, PlateHidesTheBodyBehindIt)
{
    SetOrreryView(40, 10);
    auto body = Body(30.0);
    body->SetNameShown(true);
    // A plate at a depth in front of everything, covering the whole view.
    std::vector<OrbitPoint> cover(5);
    const double corners[5][2] = {{-10, -10}, {700, -10}, {700, 500}, {-10, 500}, {-10, -10}};
    for (int k = 0; k < 5; ++k) {
        cover[k].screenX = corners[k][0];
        cover[k].screenY = corners[k][1] + 0.01 * k * k;  // not quite a flat rectangle
        cover[k].depth = 1.0e6;
    }
    COrbitPlaneOverlay plate;
    plate.Build(0.2, cover.data(), 5, 300, 200, 0.0, RGB(0, 0, 90));
    ASSERT_FALSE(plate.IsEdgeOn());

    CDeviceContext dc(600, 400);
    std::vector<DcTextRecord> texts;
    dc.RecordTexts(&texts);
    g_orbitLineList.Reset(nullptr, &plate);
    body->DrawInOrrery(dc, *body, nullptr, &plate, false);
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(CountColour(dc, RGB(0, 0, 0)), 600 * 400);  // wholly under the plate
    g_orbitLineList.Clear();
}

// The axes appear at levels 1 and 2, their labels only at 2, and the south axis never
// has one.
TEST(OrreryDrawing, AxesAndLabelsByLevel)
{
    const OrreryPoint axes[kOrreryAxisCount] = {
        {300, 200, 0}, {300, 100, 0}, {300, 300, 0}, {400, 220, 50}, {200, 180, -50}, {330, 230, -80}, {270, 170, 80}};
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        CDeviceContext dc(600, 400);
        std::vector<DcTextRecord> texts;
        dc.RecordTexts(&texts);
        DrawOrreryAxisLines(dc, axes, level, nullptr, nullptr);
        EXPECT_EQ(dc.GetPixel(300, 150) != RGB(0, 0, 0), level > 0);
        std::vector<std::string> labels;
        for (const DcTextRecord& t : texts)
            labels.push_back(t.text);
        if (level == 2)
            EXPECT_EQ(labels, (std::vector<std::string>{"North", "Vernal Equinox", "Autumnal Equinox",
                                                        "Summer Solstice", "Winter Solstice"}));
        else
            EXPECT_TRUE(labels.empty());
        EXPECT_FALSE(dc.HasClip());
    }
    // The vernal-equinox axis brightens toward the viewer from 0.6 of its colour at the Sun.
    CDeviceContext dc(600, 400);
    DrawOrreryAxisLines(dc, axes, 1, nullptr, nullptr);
    const COLORREF nearSun = dc.GetPixel(302, 200);
    const COLORREF farOut = dc.GetPixel(395, 219);
    EXPECT_NEAR(GetRValue(nearSun), 0.6 * 255, 12);
    EXPECT_GT(GetRValue(farOut), GetRValue(nearSun));
}
