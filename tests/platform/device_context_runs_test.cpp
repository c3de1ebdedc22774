// Pixel runs of the device context: several polygons filled in one pass, and lines
// caught as runs and set again later, each held to the pixels of the plain calls.
#include "platform/DeviceContext.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

enum class Clip { None, Rect, Ellipse, TwoRects };

struct ClipCase {
    Clip clip;
    const char* name;
};

const ClipCase kClips[] = {
    {Clip::None, "none"}, {Clip::Rect, "rect"}, {Clip::Ellipse, "ellipse"}, {Clip::TwoRects, "two rects"}};

// Clip::None returns before SelectClipRgn, so the context keeps the state it was made with. The
// other cases build a region here and share the one selection at the end.
void SelectClip(CDeviceContext& dc, Clip clip)
{
    DcRegion region;
    switch (clip) {
    case Clip::None: return;
    case Clip::Rect: region = DcRegion::Rect(15, 10, 140, 95); break;
    case Clip::Ellipse: region = DcRegion::Ellipse(5, 3, 150, 110); break;
    case Clip::TwoRects: {
        region = DcRegion::Rect(0, 0, 70, 60);
        // The two rectangles overlap from (50, 40) to (70, 60), and their union is not itself a
        // rectangle, so a row such as y = 50 spans both pieces. The region is both an operand and
        // the result.
        region.Combine(region, DcRegion::Rect(50, 40, 160, 120), RegionOp::Or);
        break;
    }
    }
    dc.SelectClipRgn(&region);
}

// A picture that is not one colour, so pixels left alone show.
CDeviceContext& Checkered(CDeviceContext& dc)
{
    // x and y step by 8, so (x + y) / 8 is the cell's column plus its row: (0, 0) gives 0 and the
    // red, (8, 0) gives 1 and the blue. Both comparison tests call this before choosing a clip, so
    // the pattern covers the whole picture.
    for (int y = 0; y < dc.Height(); y += 8)
        for (int x = 0; x < dc.Width(); x += 8)
            dc.FillSolidRect({x, y, x + 8, y + 8}, ((x + y) / 8) % 2 ? RGB(30, 60, 90) : RGB(200, 10, 10));
    return dc;
}

// Corners fall up to reach pixels outside a 160 by 120 picture on each side. The braces in
// push_back fix the order of the draws, x before y, which keeps the sequence tied to the seed.
std::vector<PixelPoint> RandomPolygon(std::mt19937& random, int points, int reach)
{
    std::uniform_int_distribution<int> x(-reach, 160 + reach), y(-reach, 120 + reach);
    std::vector<PixelPoint> polygon;
    for (int i = 0; i < points; ++i)
        polygon.push_back({x(random), y(random)});
    return polygon;
}

// Nested bands around a centre, as the twilight is drawn: darkest and largest first,
// plus a few polygons that cross them, run off the picture or have no area.
std::vector<std::vector<PixelPoint>> BandsAndStrays(std::mt19937& random)
{
    std::vector<std::vector<PixelPoint>> polygons;
    for (int band = 0; band < 12; ++band) {
        // The radius falls from 90 in band 0 to 13 in band 11, so the last band still has an area.
        const int r = 90 - 7 * band;
        polygons.push_back(
            {{80 - r, 60 - r / 2}, {80, 60 - r}, {80 + r + 3, 60 - r / 3}, {80 + r, 60 + r}, {80 - r / 2, 60 + r + 1}});
    }
    polygons.push_back(RandomPolygon(random, 7, 40));
    polygons.push_back(RandomPolygon(random, 4, 5000));
    polygons.push_back({{10, 10}, {100, 10}, {50, 10}});                   // flat
    polygons.push_back({{-3000000, -20}, {3000000, 50}, {2000000, 140}});  // far ends
    polygons.push_back({{20, 20}, {140, 100}, {140, 20}, {20, 100}});      // crossed
    return polygons;
}

TEST(DeviceContextRuns, ManyPolygonsInOnePassMatchOneAfterAnother)
{
    std::mt19937 random(11);
    for (int round = 0; round < 6; ++round) {
        // The list must outlive fills, which is given pointers to the corners of each polygon, and
        // it must not change before FillPolygons has run.
        const auto polygons = BandsAndStrays(random);
        for (const FillMode mode : {FillMode::Alternate, FillMode::Winding}) {
            for (const ClipCase& clip : kClips) {
                CDeviceContext one(160, 120), all(160, 120);
                Checkered(one);
                Checkered(all);
                SelectClip(one, clip.clip);
                SelectClip(all, clip.clip);
                std::vector<DcPolygonFill> fills;
                for (size_t i = 0; i < polygons.size(); ++i) {
                    // Colours differ from one polygon to the next, so a wrong order shows where
                    // they overlap. Polygon 3, a band with radius 69, gets a null brush and must
                    // leave what lies beneath it.
                    const DcBrush brush = i == 3 ? DcBrush::Null() : DcBrush::Solid(RGB(i * 17, 255 - i * 9, i * 5));
                    one.FillPolygon(polygons[i].data(), int(polygons[i].size()), mode, brush);
                    fills.push_back({polygons[i].data(), int(polygons[i].size()), brush});
                }
                all.FillPolygons(fills.data(), int(fills.size()), mode);
                EXPECT_TRUE(one.Image() == all.Image())
                    << "round " << round << ", clip " << clip.name << ", mode " << int(mode);
            }
        }
    }
}

TEST(DeviceContextRuns, CaughtLinesSetAgainMatchTheLinesDrawn)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int> x(-30, 190), y(-30, 150), far(-2000000, 2000000);
    for (const int width : {0, 1, 2, 3, 4, 7}) {
        for (const ClipCase& clip : kClips) {
            std::vector<PixelPoint> path;
            for (int i = 0; i < 40; ++i)
                path.push_back({x(random), y(random)});
            // Each of the last two points has one coordinate drawn from a range of two million
            // either way. Their indices, 40 and 41, are not multiples of 7, so both are reached by
            // LineTo.
            path.push_back({far(random), y(random)});
            path.push_back({x(random), far(random)});
            CDeviceContext drawn(160, 120), replayed(160, 120);
            Checkered(drawn);
            Checkered(replayed);
            SelectClip(drawn, clip.clip);
            SelectClip(replayed, clip.clip);
            std::vector<DcRun> runs;
            // Capture starts after the checkering, which has to be in the picture already. The
            // vector is handed over by address and must stay alive until capture ends.
            replayed.CaptureRuns(&runs);
            for (CDeviceContext* dc : {&drawn, &replayed}) {
                for (size_t i = 0; i < path.size(); ++i) {
                    // Two colours, so the order of the runs matters where they cross.
                    dc->SelectPen(i % 10 < 5 ? DcPen::Solid(width, RGB(255, 255, 0))
                                             : DcPen::Solid(width, RGB(0, 200, 255)));
                    // Points 0, 7, 14 and so on start a new stroke, which leaves the path in
                    // separate chains of six joined lines.
                    if (i % 7 == 0)
                        dc->MoveTo(path[i].x, path[i].y);
                    else
                        dc->LineTo(path[i].x, path[i].y);
                }
            }
            replayed.CaptureRuns(nullptr);
            // Caught, nothing was drawn yet.
            CDeviceContext untouched(160, 120);
            EXPECT_TRUE(replayed.Image() == Checkered(untouched).Image())
                << "width " << width << ", clip " << clip.name;
            // The clip chosen before the capture is still selected while the runs are set.
            replayed.FillRuns(runs.data(), runs.size());
            EXPECT_TRUE(drawn.Image() == replayed.Image()) << "width " << width << ", clip " << clip.name;
        }
    }
}

TEST(DeviceContextRuns, RunsOffThePictureAreCut)
{
    CDeviceContext dc(20, 10);
    // A run is a row, its first and last pixel, both included, and a colour. Rows -1 and 10 lie
    // just outside the ten rows, {3, -50, 2} keeps pixels 0 to 2, {4, 17, 4000} keeps 17 to 19,
    // and {5, 9, 8} ends before it starts and sets nothing.
    const DcRun runs[] = {{-1, 0, 19, 0xffffffffu},
                          {10, 0, 19, 0xffffffffu},
                          {3, -50, 2, 0xffff0000u},
                          {4, 17, 4000, 0xff00ff00u},
                          {5, 9, 8, 0xff0000ffu}};
    dc.FillRuns(runs, std::size(runs));
    QImage expected(20, 10, QImage::Format_RGB32);
    // A new context is expected to be black, so pixels that no run reaches compare equal.
    expected.fill(Qt::black);
    for (int x = 0; x <= 2; ++x)
        expected.setPixel(x, 3, 0xffff0000u);
    for (int x = 17; x < 20; ++x)
        expected.setPixel(x, 4, 0xff00ff00u);
    EXPECT_TRUE(dc.Image() == expected);
}

}  // namespace
