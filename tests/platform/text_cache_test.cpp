// Texts kept across frames (shaped texts on each thread, finished labels in a label
// store) draw and measure exactly as texts shaped and drawn afresh.

#include "platform/DeviceContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Within its scope this thread shapes every text afresh: the plain path.
struct PlainTexts {
    PlainTexts() { CDeviceContext::KeepShapedTexts(false); }
    ~PlainTexts() { CDeviceContext::KeepShapedTexts(true); }
};

const DcFont& LabelFont()
{
    static const DcFont font = DcFont::Point(8.0, "Bahnschrift SemiBold");
    return font;
}

// A picture with something behind the texts and, by clip: 0 none, 1 a rectangle, 2 an
// ellipse (a clip of many pieces).
void Prepare(CDeviceContext& dc, int clip)
{
    dc.FillSolidRect(dc.Bounds(), RGB(0, 0, 100));
    dc.FillSolidRect({0, 0, dc.Width() / 3, dc.Height()}, RGB(90, 30, 0));
    if (clip != 0) {
        const DcRegion region = clip == 1 ? DcRegion::Rect(30, 20, dc.Width() - 30, dc.Height() - 15)
                                          : DcRegion::Ellipse(5, 0, dc.Width() - 5, dc.Height() - 5);
        dc.SelectClipRgn(&region);
    }
}

// Names of a generated catalogue.
std::vector<std::string> Names(int count, const char* stem)
{
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        names.push_back(std::string(stem) + "-" + std::to_string(1000 + i));
    return names;
}

// Places spread over and round a picture of the given size.
std::vector<PixelPoint> Places(int count, int width, int height)
{
    std::vector<PixelPoint> places;
    std::uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
    };
    for (int i = 0; i < count; ++i)
        places.push_back({next(width + 120) - 100, next(height + 30) - 15});
    return places;
}

// A frame of labels as the satellite layer writes them: white on an opaque black box.
QImage LabelFrame(const std::vector<std::string>& names, const std::vector<PixelPoint>& at, int width, int height,
                  DcLabelStore* store, std::vector<DcLabelHandle>* handles)
{
    CDeviceContext dc(width, height);
    Prepare(dc, 0);
    dc.SelectFont(LabelFont());
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkColor(RGB(0, 0, 0));
    dc.SetBkMode(BkMode::Opaque);
    if (store)
        store->NewFrame();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (store)
            dc.TextOut(at[i].x, at[i].y, names[i], *store, (*handles)[i]);
        else
            dc.TextOut(at[i].x, at[i].y, names[i]);
    }
    return dc.TakeImage();
}

}  // namespace

// A label drawn from the store gives the pixels of the plain text path, when it is made
// and when it is copied again: aligned, under both kinds of clip, half off the picture,
// after the colours or the font change (the store starts again), non-ASCII, and with a
// font whose glyphs lean out of the box (kept as text, not as a picture).
TEST(LabelStore, LabelsDrawThePlainTextsPixels)
{
    struct Case {
        const char* text;
        int x, y;
        unsigned align;
        int clip;
    };
    const Case cases[] = {
        {"ISS (ZARYA)", 20, 10, TextAlign::Left | TextAlign::Top, 0},
        {"STARLINK-1007", 150, 40, TextAlign::Center | TextAlign::Baseline, 1},
        {"STARLINK-1008", 152, 60, TextAlign::Center | TextAlign::Baseline, 2},
        {"COSMOS 2251 DEB", 10, 2, TextAlign::Left | TextAlign::Top, 2},
        {"GPS BIIR-2  (PRN 13)", -30, 60, TextAlign::Left | TextAlign::Top, 0},
        {"NOAA 19", 180, 70, TextAlign::Right | TextAlign::Bottom, 1},
        {"ŠTEFÁNIK – Ørsted", 190, 85, TextAlign::Left | TextAlign::Baseline, 0},
        {"FENGYUN 1C DEB", 120, -5, TextAlign::Left | TextAlign::Top, 0},
    };
    const DcFont fonts[] = {LabelFont(), DcFont::Point(11.0, "DejaVu Serif", DcFont::kNormal, true)};
    const COLORREF colours[] = {RGB(255, 255, 255), RGB(255, 255, 0)};
    DcLabelStore store;
    std::vector<DcLabelHandle> handles(std::size(cases));
    for (const DcFont& font : fonts) {
        for (const COLORREF colour : colours) {
            for (int round = 0; round < 2; ++round) {  // the second round copies the kept labels
                store.NewFrame();
                for (std::size_t i = 0; i < std::size(cases); ++i) {
                    const Case& c = cases[i];
                    QImage images[2];
                    int advances[2] = {0, 0};
                    for (int stored = 0; stored < 2; ++stored) {
                        PlainTexts plain;
                        CDeviceContext dc(200, 90);
                        Prepare(dc, c.clip);
                        dc.SelectFont(font);
                        dc.SetTextAlign(c.align);
                        dc.SetBkMode(BkMode::Opaque);
                        dc.SetBkColor(RGB(0, 0, 0));
                        dc.SetTextColor(colour);
                        advances[stored] =
                            stored ? dc.TextOut(c.x, c.y, c.text, store, handles[i]) : dc.TextOut(c.x, c.y, c.text);
                        images[stored] = dc.TakeImage();
                    }
                    EXPECT_EQ(advances[1], advances[0]) << c.text;
                    EXPECT_EQ(images[1], images[0]) << c.text << " round " << round;
                }
            }
        }
    }
    // The label font's names are all kept as pictures; the leaning font's are not all.
    EXPECT_LT(store.PictureCount(), std::size(cases));
}

// A handle whose label now has another name draws the new name; a transparent
// background draws as plain text; a context that draws nothing makes no label.
TEST(LabelStore, RenamedOrTransparentLabelsDrawTheirOwnText)
{
    DcLabelStore store;
    DcLabelHandle handle;
    const char* names[] = {"NOAA 19", "NOAA 18", "NOAA 18"};
    for (BkMode mode : {BkMode::Opaque, BkMode::Transparent}) {
        for (const char* name : names) {
            QImage images[2];
            for (int stored = 0; stored < 2; ++stored) {
                CDeviceContext dc(120, 30);
                Prepare(dc, 0);
                dc.SelectFont(LabelFont());
                dc.SetBkMode(mode);
                dc.SetTextColor(RGB(255, 255, 255));
                dc.SetBkColor(RGB(0, 0, 0));
                if (stored)
                    dc.TextOut(10, 5, name, store, handle);
                else
                    dc.TextOut(10, 5, name);
                images[stored] = dc.TakeImage();
            }
            EXPECT_EQ(images[1], images[0]) << name;
        }
    }
    EXPECT_EQ(store.LabelCount(), 2u);

    // A context without a picture measures the name but makes no label.
    CDeviceContext empty(0, 0);
    empty.SelectFont(LabelFont());
    empty.SetBkMode(BkMode::Opaque);
    DcLabelHandle unused;
    EXPECT_GT(empty.TextOut(0, 0, "NOAA 15", store, unused), 0);
    EXPECT_EQ(store.LabelCount(), 2u);
}

// Today's catalogue: 30,000 names and more, every one kept as a picture, a frame from
// the store the same as the plain frame, the second frame through the same handles
// without making a label again, in well under 2 KB a name.
TEST(LabelStore, HoldsThirtyThousandNamesAsPictures)
{
    constexpr int kNames = 32000;
    constexpr int kWidth = 900, kHeight = 500;
    const std::vector<std::string> names = Names(kNames, "STARLINK");
    const std::vector<PixelPoint> at = Places(kNames, kWidth, kHeight);
    QImage plain;
    {
        PlainTexts plainTexts;
        plain = LabelFrame(names, at, kWidth, kHeight, nullptr, nullptr);
    }
    DcLabelStore store;
    std::vector<DcLabelHandle> handles(names.size());
    EXPECT_EQ(LabelFrame(names, at, kWidth, kHeight, &store, &handles), plain);
    EXPECT_EQ(store.LabelCount(), static_cast<std::size_t>(kNames));
    EXPECT_EQ(store.PictureCount(), static_cast<std::size_t>(kNames));
    const std::vector<DcLabelHandle> first = handles;
    EXPECT_EQ(LabelFrame(names, at, kWidth, kHeight, &store, &handles), plain);
    for (std::size_t i = 0; i < handles.size(); ++i) {
        ASSERT_EQ(handles[i].slot, first[i].slot);
        ASSERT_EQ(handles[i].generation, first[i].generation);
    }
    EXPECT_EQ(store.LabelCount(), static_cast<std::size_t>(kNames));
    EXPECT_LT(store.Bytes(), static_cast<std::size_t>(kNames) * 2048);
}

// Names no longer drawn are dropped once they take more room than the ones drawn; their
// handles then make the label again, with the same pixels.
TEST(LabelStore, DropsNamesNoLongerDrawn)
{
    constexpr int kWidth = 400, kHeight = 300;
    const std::vector<std::string> many = Names(9000, "COSMOS 2251 DEB");
    const std::vector<std::string> few = Names(500, "IRIDIUM 33 DEB");
    const std::vector<PixelPoint> atMany = Places(9000, kWidth, kHeight);
    const std::vector<PixelPoint> atFew = Places(500, kWidth, kHeight);
    DcLabelStore store;
    std::vector<DcLabelHandle> manyHandles(many.size()), fewHandles(few.size());
    LabelFrame(many, atMany, kWidth, kHeight, &store, &manyHandles);
    const std::size_t full = store.Bytes();
    for (int frame = 0; frame < 4; ++frame)
        LabelFrame(few, atFew, kWidth, kHeight, &store, &fewHandles);
    EXPECT_EQ(store.LabelCount(), few.size());
    EXPECT_LT(store.Bytes(), full / 2);

    QImage plain;
    {
        PlainTexts plainTexts;
        plain = LabelFrame(many, atMany, kWidth, kHeight, nullptr, nullptr);
    }
    EXPECT_EQ(LabelFrame(many, atMany, kWidth, kHeight, &store, &manyHandles), plain);
}

// Shaped texts kept across frames draw and measure as texts shaped afresh, in several
// fonts, opaque and transparent, measured before they are drawn, drawn again in another
// colour, in the next frame (a new context), non-ASCII, with trailing blanks, and texts
// that are not kept (a tab, a long text) alike.
TEST(ShapedTexts, DrawAndMeasureAsThePlainPath)
{
    const DcFont fonts[] = {
        DcFont::Point(8.0, "Segoe UI"),
        DcFont::Point(10.0, "Segoe UI", DcFont::kBold),
        DcFont::Point(9.0, "Microsoft Sans Serif", DcFont::kNormal, true),
        DcFont(),
        LabelFont(),
        DcFont::Pixel(-20, "DejaVu Serif"),
    };
    const std::string texts[] = {
        "Orion",           "Betelgeuse  ",          "α Centauri", "Ängelholm – 5° 12′",  "Москва",
        "M31 (Andromeda)", "Sim Time: 12:34:56.78", "a\tb",       std::string(260, 'W'), "",
    };
    auto frame = [&](const DcFont& font, BkMode mode, std::vector<int>& widths) {
        CDeviceContext dc(420, 60);
        Prepare(dc, 2);
        dc.SelectFont(font);
        dc.SetBkMode(mode);
        dc.SetBkColor(RGB(20, 40, 60));
        int y = 0;
        for (const std::string& text : texts) {
            widths.push_back(dc.GetTextExtent(text).cx);
            dc.SetTextColor(RGB(255, 255, 190));
            widths.push_back(dc.TextOut(-40 + y, y % 50, text));
            dc.SetTextColor(RGB(205, 231, 255));
            dc.SetTextAlign(TextAlign::Right | TextAlign::Baseline);
            widths.push_back(dc.TextOut(400, 30 + y % 30, text));
            dc.SetTextAlign(TextAlign::Left | TextAlign::Top);
            y += 7;
        }
        return dc.TakeImage();
    };
    for (const DcFont& font : fonts) {
        for (BkMode mode : {BkMode::Opaque, BkMode::Transparent}) {
            std::vector<int> plainWidths;
            QImage plain;
            {
                PlainTexts plainTexts;
                plain = frame(font, mode, plainWidths);
            }
            for (int round = 0; round < 2; ++round) {  // shaped in the first, kept in the second
                std::vector<int> widths;
                EXPECT_EQ(frame(font, mode, widths), plain) << font.Font().family().toStdString() << " round " << round;
                EXPECT_EQ(widths, plainWidths);
            }
        }
    }
    EXPECT_GT(CDeviceContext::KeptShapedTexts(), 0u);
}

// However many different texts go by, the thread keeps a bounded number of them.
TEST(ShapedTexts, KeepABoundedNumber)
{
    CDeviceContext dc(100, 20);
    for (int i = 0; i < 20000; ++i)
        dc.GetTextExtent("Sim Time: " + std::to_string(i));
    EXPECT_LE(CDeviceContext::KeptShapedTexts(), 4096u);
    EXPECT_GT(CDeviceContext::KeptShapedTexts(), 1000u);
}
