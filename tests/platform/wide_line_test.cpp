// Wide pens and polygon fills are rasterised by the device context itself; these
// tests hold them to the pictures the painter and the region code make of the same
// shapes.
#include "platform/DeviceContext.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

enum class Clip { None, Rect, Ellipse };

DcRegion ClipRegion(Clip clip)
{
    switch (clip) {
    case Clip::Rect: return DcRegion::Rect(12, 9, 71, 66);
    case Clip::Ellipse: return DcRegion::Ellipse(8, 6, 74, 70);
    case Clip::None: break;
    }
    return DcRegion::Rect(0, 0, 80, 80);
}

// The painter's wide line: round caps and joins, no antialiasing.
QImage PainterLine(int width, PixelPoint a, PixelPoint b, Clip clip)
{
    QImage image(80, 80, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (clip != Clip::None)
        painter.setClipRegion(ClipRegion(clip).Region());
    painter.setPen(QPen(QColor(255, 0, 0), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(a.x, a.y, b.x, b.y);
    return image;
}

QImage ContextLine(int width, PixelPoint a, PixelPoint b, Clip clip)
{
    CDeviceContext dc(80, 80);
    if (clip != Clip::None) {
        const DcRegion region = ClipRegion(clip);
        dc.SelectClipRgn(&region);
    }
    dc.SelectPen(DcPen::Solid(width, kRed));
    dc.MoveTo(a.x, a.y);
    dc.LineTo(b.x, b.y);
    return dc.TakeImage();
}

// Distance of a pixel centre from the nearer end, and whether it lies beyond that end
// along the line (where the round cap is).
double EndDistance(int x, int y, PixelPoint a, PixelPoint b)
{
    const double cx = x + 0.5, cy = y + 0.5;
    return std::min(std::hypot(cx - a.x, cy - a.y), std::hypot(cx - b.x, cy - b.y));
}

// How far a pixel centre lies from the side of the band, in pixels.
double SideDistance(int x, int y, PixelPoint a, PixelPoint b, double radius)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double across = std::fabs((x + 0.5 - a.x) * dy - (y + 0.5 - a.y) * dx) / std::hypot(dx, dy);
    return std::fabs(across - radius);
}

struct Segment {
    PixelPoint a, b;
};

// Every octant, both ways along each, the axes, long and short segments, and segments
// that run out of the clip on either side.
std::vector<Segment> Segments()
{
    std::vector<Segment> out;
    const PixelPoint centre{40, 38};
    const PixelPoint offsets[] = {{30, 7},    {21, 17},  {7, 30},  {-6, 29},  {-19, 22}, {-31, 5}, {-28, -9},
                                  {-17, -23}, {-4, -31}, {9, -27}, {23, -18}, {32, -3},  {33, 0},  {0, 34},
                                  {-35, 0},   {0, -36},  {3, 1},   {-2, 5},   {45, 40},  {-44, 13}};
    for (const PixelPoint& o : offsets) {
        out.push_back({centre, {centre.x + o.x, centre.y + o.y}});
        out.push_back({{centre.x + o.x / 2, centre.y + o.y / 2}, {centre.x - o.x, centre.y - o.y}});
    }
    return out;
}

TEST(WideLine, MatchesThePainterExceptOnTheRimOfTheRoundEnds)
{
    for (int width : {2, 4}) {
        const double radius = width / 2.0;
        for (Clip clip : {Clip::None, Clip::Rect, Clip::Ellipse}) {
            for (const Segment& s : Segments()) {
                const QImage expected = PainterLine(width, s.a, s.b, clip);
                const QImage actual = ContextLine(width, s.a, s.b, clip);
                const std::string where = "width " + std::to_string(width) + " clip " +
                                          std::to_string(static_cast<int>(clip)) + " from " + std::to_string(s.a.x) +
                                          "," + std::to_string(s.a.y) + " to " + std::to_string(s.b.x) + "," +
                                          std::to_string(s.b.y);
                int lit = 0;
                for (int y = 0; y < 80; ++y) {
                    for (int x = 0; x < 80; ++x) {
                        lit += actual.pixel(x, y) != qRgb(0, 0, 0);
                        if (expected.pixel(x, y) == actual.pixel(x, y))
                            continue;
                        const bool rimOfEnd = std::fabs(EndDistance(x, y, s.a, s.b) - radius) <= 1.0;
                        // A centre that lies on the side itself, to the painter's
                        // fixed-point precision, may fall either way.
                        const bool onTheSide = SideDistance(x, y, s.a, s.b, radius) < 1.0 / 32.0;
                        EXPECT_TRUE(rimOfEnd || onTheSide) << where << " pixel " << x << "," << y;
                    }
                }
                EXPECT_GT(lit, 0) << where;
            }
        }
    }
}

// The band-and-caps rasteriser written out with the library's rounding functions: the
// context's wide lines must set exactly these pixels.
void DrawReferenceWideLine(QImage& image, int width, PixelPoint a, PixelPoint b, const QRegion& clip)
{
    const double r = width / 2.0;
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    const double length = std::hypot(bx - ax, by - ay);
    const double nx = -(by - ay) / length * r;
    const double ny = (bx - ax) / length * r;
    auto grid = [](double v) { return std::round(v * 64.0) / 64.0; };
    const double cx[4] = {grid(ax + nx), grid(bx + nx), grid(bx - nx), grid(ax - nx)};
    const double cy[4] = {grid(ay + ny), grid(by + ny), grid(by - ny), grid(ay - ny)};
    const auto first = static_cast<long long>(std::floor(std::min(ay, by) - r));
    const auto last = static_cast<long long>(std::ceil(std::max(ay, by) + r));
    for (long long y = first; y <= last; ++y) {
        const double sy = double(y) + 0.5;
        long long from = LLONG_MAX, to = LLONG_MIN;
        double left = 0.0, right = 0.0;
        int crossings = 0;
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            if (cy[i] == cy[j] || sy < std::min(cy[i], cy[j]) || sy >= std::max(cy[i], cy[j]))
                continue;
            const double x = cx[i] + (sy - cy[i]) * (cx[j] - cx[i]) / (cy[j] - cy[i]);
            left = crossings == 0 ? x : std::min(left, x);
            right = crossings == 0 ? x : std::max(right, x);
            ++crossings;
        }
        if (crossings >= 2) {
            from = static_cast<long long>(std::ceil(left - 0.5));
            to = static_cast<long long>(std::ceil(right - 0.5)) - 1;
        }
        for (const auto& [ex, ey] : {std::pair{ax, ay}, std::pair{bx, by}}) {
            const double d = sy - ey;
            if (d * d > r * r)
                continue;
            const double half = std::sqrt(r * r - d * d);
            const auto capFrom = static_cast<long long>(std::ceil(ex - half - 0.5));
            const auto capTo = static_cast<long long>(std::floor(ex + half - 0.5));
            if (capFrom <= capTo) {
                from = std::min(from, capFrom);
                to = std::max(to, capTo);
            }
        }
        for (long long x = from; x <= to; ++x)
            if (clip.contains(QPoint(int(x), int(y))) && image.rect().contains(int(x), int(y)))
                image.setPixel(int(x), int(y), qRgb(255, 0, 0));
    }
}

QImage ReferenceWideLine(int width, PixelPoint a, PixelPoint b, const QRegion& clip, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    DrawReferenceWideLine(image, width, a, b, clip);
    return image;
}

// Short segments of every direction and width, at half pixels of the grid, across the
// image's and the clip's edges: pixel for pixel what the reference sets.
TEST(WideLine, SetsExactlyTheBandAndCapPixels)
{
    std::mt19937 random(23);
    std::uniform_int_distribution<int> start(-12, 92);
    std::uniform_int_distribution<int> step(-9, 9);
    std::uniform_int_distribution<int> longStep(-70, 70);
    for (int round = 0; round < 3000; ++round) {
        const int width = 2 + round % 7;
        const Clip clip = static_cast<Clip>(round % 3);
        const PixelPoint a{start(random), start(random)};
        PixelPoint b = a;
        while (b.x == a.x && b.y == a.y) {
            const bool isLong = round % 10 == 0;
            b = {std::clamp(a.x + (isLong ? longStep(random) : step(random)), -60, 140),
                 std::clamp(a.y + (isLong ? longStep(random) : step(random)), -60, 140)};
        }
        const QImage expected = ReferenceWideLine(width, a, b, ClipRegion(clip).Region(), QSize(80, 80));
        const QImage actual = ContextLine(width, a, b, clip);
        ASSERT_EQ(expected, actual) << "width " << width << " clip " << static_cast<int>(clip) << " from " << a.x << ","
                                    << a.y << " to " << b.x << "," << b.y;
    }
}

// Two-pixel lines' short segments, which the context keeps by their ends' offset: every
// offset of up to ten pixels either way, at starts spread along rows and columns of
// thousands of pixels, on and off the picture's edges, set exactly the reference's pixels.
TEST(WideLine, ShortTwoPixelSegmentsSetTheReferencePixelsAnywhere)
{
    std::mt19937 random(5);
    constexpr int kReach = 10;
    constexpr int kSpacing = 2 * kReach + 5;  // apart enough for no two to meet
    constexpr int kOffsets = (2 * kReach + 1) * (2 * kReach + 1);
    const int length = kOffsets * kSpacing + 60;
    for (int round = 0; round < 3; ++round) {
        for (const bool alongRows : {true, false}) {
            const QSize size = alongRows ? QSize(length, 2 * kSpacing) : QSize(2 * kSpacing, length);
            CDeviceContext dc(size.width(), size.height());
            dc.SelectPen(DcPen::Solid(2, kRed));
            QImage expected(size, QImage::Format_RGB32);
            expected.fill(Qt::black);
            std::uniform_int_distribution<int> across(-3, 2 * kSpacing + 2);
            std::uniform_int_distribution<int> along(0, kSpacing - 2 * kReach - 1);
            int k = 0;
            for (int dy = -kReach; dy <= kReach; ++dy) {
                for (int dx = -kReach; dx <= kReach; ++dx, ++k) {
                    if (dx == 0 && dy == 0)
                        continue;
                    const int s = -30 + k * kSpacing + kReach + along(random);
                    const int t = across(random);
                    const PixelPoint a = alongRows ? PixelPoint{s, t} : PixelPoint{t, s};
                    const PixelPoint b{a.x + dx, a.y + dy};
                    dc.MoveTo(a.x, a.y);
                    dc.LineTo(b.x, b.y);
                    DrawReferenceWideLine(expected, 2, a, b, QRegion(expected.rect()));
                }
            }
            EXPECT_TRUE(dc.TakeImage() == expected) << "round " << round << (alongRows ? " along rows" : " along columns");
        }
    }
}

TEST(WideLine, EndsFarOutsideAndAlongTheEdgeAreCut)
{
    CDeviceContext dc(50, 40);
    dc.SelectPen(DcPen::Solid(4, kRed));
    dc.MoveTo(-2000000000, 20);
    dc.LineTo(2000000000, 20);  // across the whole image
    dc.MoveTo(25, -1000000);
    dc.LineTo(25, 1000000);
    for (int x = 0; x < 50; ++x)
        for (int y : {18, 19, 20, 21})
            EXPECT_EQ(dc.GetPixel(x, y), kRed) << x << "," << y;
    EXPECT_EQ(dc.GetPixel(3, 17), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(3, 22), RGB(0, 0, 0));
    for (int y = 0; y < 40; ++y)
        for (int x : {23, 24, 25, 26})
            EXPECT_EQ(dc.GetPixel(x, y), kRed) << x << "," << y;
    EXPECT_EQ(dc.GetPixel(22, 5), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(27, 5), RGB(0, 0, 0));
}

// A polyline (one call, each joint's cap filled once) sets the pixels of the same
// points drawn segment by segment with LineTo: dense tracks of short steps, repeated
// points, long jumps, runs out past the cut margin and back, under every clip and in
// thin, dotted and wide pens; the position stays where it was.
TEST(Polyline, SetsThePixelsOfItsSegmentsDrawnOneByOne)
{
    std::mt19937 random(41);
    std::uniform_int_distribution<int> start(-20, 100);
    std::uniform_int_distribution<int> step(-3, 3);
    std::uniform_int_distribution<int> jump(-400, 400);
    const DcPen pens[] = {DcPen::Solid(2, kRed), DcPen::Solid(3, kRed), DcPen::Solid(6, kRed), DcPen::Solid(1, kRed),
                          DcPen::Dotted(1, kRed)};
    for (int round = 0; round < 600; ++round) {
        const DcPen& pen = pens[round % std::size(pens)];
        const Clip clip = static_cast<Clip>(round % 3);
        std::vector<PixelPoint> points{{start(random), start(random)}};
        const int count = 2 + round % 90;
        for (int i = 1; i < count; ++i) {
            const PixelPoint& p = points.back();
            if (i % 23 == 0)
                points.push_back({p.x + jump(random), p.y + jump(random)});
            else
                points.push_back({p.x + step(random), p.y + step(random)});
        }
        QImage images[2];
        for (int one = 0; one < 2; ++one) {
            CDeviceContext dc(80, 80);
            const DcRegion region = ClipRegion(clip);
            dc.SelectClipRgn(&region);
            dc.SelectPen(pen);
            dc.MoveTo(7, 3);
            if (one) {
                dc.Polyline(points.data(), static_cast<int>(points.size()));
                EXPECT_EQ(dc.CurrentPosition().x, 7);
            } else {
                for (std::size_t i = 1; i < points.size(); ++i) {
                    dc.MoveTo(points[i - 1].x, points[i - 1].y);
                    dc.LineTo(points[i].x, points[i].y);
                }
            }
            images[one] = dc.TakeImage();
        }
        ASSERT_EQ(images[1], images[0]) << "round " << round << " width " << pen.width;
    }
}

// The polygon fill must cover exactly what a polygon region covers, under either
// rule, for polygons that cross themselves, run off the image and touch the clip.
TEST(PolygonFill, CoversTheSamePixelsAsThePolygonRegion)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> coordinate(-30, 110);
    std::uniform_int_distribution<int> corners(3, 40);
    for (int round = 0; round < 120; ++round) {
        std::vector<PixelPoint> points(static_cast<size_t>(corners(random)));
        for (PixelPoint& p : points)
            p = {coordinate(random), coordinate(random)};
        const FillMode mode = round % 2 ? FillMode::Winding : FillMode::Alternate;
        const Clip clip = static_cast<Clip>(round % 3);
        const int n = static_cast<int>(points.size());

        CDeviceContext regionFill(80, 80), directFill(80, 80);
        for (CDeviceContext* dc : {&regionFill, &directFill}) {
            if (clip != Clip::None) {
                const DcRegion region = ClipRegion(clip);
                dc->SelectClipRgn(&region);
            }
        }
        regionFill.FillRegion(DcRegion::Polygon(points.data(), n, mode), DcBrush::Solid(kRed));
        directFill.FillPolygon(points.data(), n, mode, DcBrush::Solid(kRed));
        int differ = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x)
                differ += regionFill.GetPixel(x, y) != directFill.GetPixel(x, y);
        EXPECT_EQ(differ, 0) << "polygon " << round;
    }
}

}  // namespace
