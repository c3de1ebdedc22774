// A picture drawn in horizontal bands, one context a band (one after the other, or side
// by side on worker threads), holds the pixels of the same drawing done whole: lines of
// every width, polylines, markers, large shapes, fills, texts in every alignment and
// labels from a store, under clips of one rectangle and of many pieces.

#include "platform/DeviceContext.h"
#include "platform/WorkerPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

const char* const kNames[] = {"ISS (ZARYA)", "STARLINK-1007", "ŠTEFÁNIK – Ørsted", "COSMOS 2251 DEB", "NOAA 19"};

// Something to draw over, on the picture's own context.
void Background(CDeviceContext& dc)
{
    dc.FillSolidRect(dc.Bounds(), RGB(0, 0, 90));
    dc.FillSolidRect({0, 0, kWidth / 3, kHeight}, RGB(90, 30, 0));
}

// Labels as the satellite layer writes them.
void LabelColours(CDeviceContext& dc)
{
    dc.SelectFont(DcFont::Point(8.0, "Bahnschrift SemiBold"));
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkColor(RGB(0, 0, 0));
    dc.SetBkMode(BkMode::Opaque);
}

// The drawing, the same call by call on every context it is given.
void Scene(CDeviceContext& dc, DcLabelStore& store, std::vector<DcLabelHandle>& handles)
{
    const DcRegion rect = DcRegion::Rect(12, 9, kWidth - 20, kHeight - 11);
    const DcRegion ellipse = DcRegion::Ellipse(-40, 5, kWidth - 30, kHeight + 30);
    for (int width = 1; width <= 3; ++width) {
        dc.SelectPen(DcPen::Solid(width, RGB(50 * width, 200, 120)));
        dc.MoveTo(-10, 3 + 31 * width);
        dc.LineTo(kWidth + 5, kHeight - 40 * width);
        dc.LineTo(kWidth / 2, -7);
        const PixelPoint track[] = {{5, 190}, {60, 120}, {61, 119}, {140, 150}, {200, 20}, {310, 60}, {330, 210}};
        dc.Polyline(track, 7);
    }
    dc.SelectClipRgn(&rect);
    for (int i = 0; i < 40; ++i) {
        const int x = (i * 53) % (kWidth + 20) - 10, y = (i * 37) % (kHeight + 16) - 8, r = i % 7;
        dc.SelectPen(DcPen::Solid(1, RGB(255, 25 * (i % 10), 25)));
        dc.SelectBrush(DcBrush::Solid(RGB(255, 25 * (i % 10), 25)));
        dc.Ellipse(x - r, y - r, x + 1 + r, y + 1 + r);
        dc.MoveTo(x - 6, y - 6);
        dc.LineTo(x + 6, y + 6);
    }
    dc.SelectClipRgn(&ellipse);
    dc.SelectBrush(DcBrush::Solid(RGB(10, 120, 10)));
    dc.SelectPen(DcPen::Solid(2, RGB(200, 200, 200)));
    dc.Ellipse(40, 30, 250, 170);
    dc.Rectangle(150, 100, 300, 190);
    const PixelPoint shape[] = {{20, 150}, {90, 40}, {160, 170}, {230, 60}, {300, 180}};
    dc.FillPolygon(shape, 5, FillMode::Winding, DcBrush::Solid(RGB(70, 0, 70)));
    dc.ExtSelectClipRgn(DcRegion::Rect(0, 0, kWidth / 2, kHeight), RegionOp::Diff);
    dc.Polygon(shape, 5);
    dc.SelectClipRgn(nullptr);
    LabelColours(dc);
    const unsigned aligns[] = {TextAlign::Left | TextAlign::Top, TextAlign::Center | TextAlign::Baseline,
                               TextAlign::Right | TextAlign::Bottom};
    for (int i = 0; i < 30; ++i) {
        dc.SetTextAlign(aligns[i % 3]);
        if (i == 10)
            dc.SelectClipRgn(&ellipse);
        const int x = (i * 71) % (kWidth + 40) - 20, y = (i * 29) % (kHeight + 20) - 10;
        const std::string name = kNames[i % 5];
        if (i % 2 == 0)
            dc.TextOut(x, y, name, store, handles[static_cast<std::size_t>(i)]);
        else
            dc.TextOut(x, y, name);
    }
    dc.SetTextAlign(TextAlign::Left | TextAlign::Top);
    dc.SetBkMode(BkMode::Transparent);
    dc.TextOut(100, kHeight / 2 - 6, "transparent text across a band's edge");
}

QImage Whole()
{
    CDeviceContext dc(kWidth, kHeight);
    Background(dc);
    DcLabelStore store;
    std::vector<DcLabelHandle> handles(30);
    Scene(dc, store, handles);
    return dc.TakeImage();
}

// How the labels are made before the bands draw: not at all (the bands write them as
// plain text), one by one on the picture's context, or as a batch on a pool, some of
// them made one by one before.
enum class Prepare { None, OneByOne, Batch };

// The scene in bands of the given height, the labels made as prepare says; the bands on
// a pool of four threads when pool is given.
QImage Banded(int bandHeight, Prepare prepare, CWorkerPool* pool)
{
    CDeviceContext dc(kWidth, kHeight);
    Background(dc);
    DcLabelStore store;
    std::vector<DcLabelHandle> handles(30);
    if (prepare != Prepare::None) {
        LabelColours(dc);
        for (int i = 0; i < 30; i += prepare == Prepare::Batch ? 8 : 2)
            dc.PrepareLabel(kNames[i % 5], store, handles[static_cast<std::size_t>(i)]);
    }
    if (prepare == Prepare::Batch) {
        CWorkerPool labelPool(3);
        std::vector<std::string> texts(kNames, kNames + 5);
        // Each text is handed on once, its label ready by then: its box is known.
        std::vector<std::atomic<int>> handedOn(30);
        dc.PrepareLabels(
            30,
            [&](std::size_t i) {
                if (i % 2 != 0)  // written as plain text
                    return CDeviceContext::LabelText{};
                return CDeviceContext::LabelText{&texts[i % 5], &handles[i]};
            },
            store, labelPool,
            [&](std::size_t i) {
                handedOn[i].fetch_add(1);
                PixelRect box;
                if (i % 2 == 0)
                    EXPECT_EQ(dc.LabelBox(10, 10, texts[i % 5], store, handles[i], box),
                              CDeviceContext::LabelDrawing::Box)
                        << i;
            });
        EXPECT_EQ(store.LabelCount(), 15u);  // every even text's label, each once
        for (std::size_t i = 0; i < 30; ++i)
            EXPECT_EQ(handedOn[i].load(), 1) << i;
    }
    const int bands = (kHeight + bandHeight - 1) / bandHeight;
    const auto drawBands = [&](std::size_t first, std::size_t end) {
        for (std::size_t b = first; b < end; ++b) {
            const int top = static_cast<int>(b) * bandHeight;
            CDeviceContext band(dc, top, std::min(kHeight, top + bandHeight));
            std::vector<DcLabelHandle> own = handles;  // the bands only read them
            Scene(band, store, own);
        }
    };
    if (pool)
        pool->ParallelFor(static_cast<std::size_t>(bands), 1, drawBands);
    else
        drawBands(0, static_cast<std::size_t>(bands));
    return dc.TakeImage();
}

}  // namespace

TEST(DeviceContextBands, BandsLeaveThePixelsOfTheWholeDrawing)
{
    const QImage whole = Whole();
    ASSERT_FALSE(whole.isNull());
    CWorkerPool pool(4);
    struct Case {
        int bandHeight;
        Prepare prepare;
        bool threads;
    };
    const Case cases[] = {
        {1, Prepare::OneByOne, false},       {7, Prepare::OneByOne, false}, {64, Prepare::None, false},
        {kHeight, Prepare::OneByOne, false}, {13, Prepare::OneByOne, true}, {25, Prepare::None, true},
        {50, Prepare::OneByOne, true},       {9, Prepare::Batch, true},     {kHeight, Prepare::Batch, false}};
    for (const Case& c : cases) {
        const QImage banded = Banded(c.bandHeight, c.prepare, c.threads ? &pool : nullptr);
        EXPECT_TRUE(banded == whole) << "bands of " << c.bandHeight << " rows"
                                     << (c.prepare == Prepare::OneByOne ? ", labels made first"
                                         : c.prepare == Prepare::Batch  ? ", labels made as a batch"
                                                                        : "")
                                     << (c.threads ? ", on four threads" : "");
    }
}

// A band outside the picture, or of no rows, draws nothing; a picture that is a band or
// catches its runs is not split again.
TEST(DeviceContextBands, BandsOffThePictureDrawNothing)
{
    CDeviceContext dc(kWidth, kHeight);
    Background(dc);
    const QImage before = dc.Image().copy();
    DcLabelStore store;
    std::vector<DcLabelHandle> handles(30);
    for (const auto& [top, bottom] : {std::pair{-50, 0}, std::pair{kHeight, kHeight + 40}, std::pair{80, 80}}) {
        CDeviceContext band(dc, top, bottom);
        EXPECT_FALSE(band.CanDrawInBands());
        Scene(band, store, handles);
    }
    EXPECT_TRUE(dc.Image() == before);
    EXPECT_TRUE(dc.CanDrawInBands());
    std::vector<DcRun> runs;
    dc.CaptureRuns(&runs);
    EXPECT_FALSE(dc.CanDrawInBands());
}

// Lines caught while they are drawn, then drawn from the list, whole or in bands, leave
// the pixels of the calls themselves: segments and polylines of every width, dotted,
// running off the picture, under a clip of many pieces.
TEST(DeviceContextBands, CaughtLinesDrawAsTheCallsWould)
{
    const DcRegion clip = DcRegion::Ellipse(-30, 10, kWidth - 10, kHeight + 40);
    const auto lines = [&](CDeviceContext& dc) {
        dc.SelectClipRgn(&clip);
        for (int i = 0; i < 240; ++i) {  // lines enough for several runs of the list
            const int width = i % 4;
            dc.SelectPen(i % 5 == 4 ? DcPen::Dotted(1, RGB(255, 0, 255))
                                    : DcPen::Solid(width, RGB(40 * width, 250, 60)));
            const int x = (i * 61) % (kWidth + 200) - 100, y = (i * 43) % (kHeight + 120) - 60;
            if (i % 2 == 0) {
                dc.MoveTo(x, y);
                dc.LineTo(x + 150 - i * 9, y + 90 - i * 5);
                dc.LineTo(x + 30, y + 170);
            } else {
                const PixelPoint track[] = {{x, y},           {x + 40, y + 3},    {x + 41, y + 60},
                                            {x + 41, y + 60}, {x - 90, y + 2000}, {x + 5, y + 20}};
                dc.Polyline(track, 6);
            }
        }
    };
    CDeviceContext direct(kWidth, kHeight);
    Background(direct);
    lines(direct);
    const QImage expected = direct.TakeImage();

    CDeviceContext catcher(kWidth, kHeight);
    Background(catcher);
    const QImage background = catcher.Image().copy();
    DcLineList caught;
    catcher.CatchLines(&caught);
    EXPECT_FALSE(catcher.CanDrawInBands());
    lines(catcher);
    catcher.CatchLines(nullptr);
    EXPECT_TRUE(catcher.Image() == background);  // nothing drawn while caught
    EXPECT_EQ(caught.lines.size(), 360u);

    catcher.DrawLines(caught);
    EXPECT_TRUE(catcher.Image() == expected);

    CDeviceContext banded(kWidth, kHeight);
    Background(banded);
    banded.SelectClipRgn(&clip);
    for (int top = 0; top < kHeight; top += 9) {
        CDeviceContext band(banded, top, top + 9);
        band.DrawLines(caught);
    }
    EXPECT_TRUE(banded.TakeImage() == expected);
}
