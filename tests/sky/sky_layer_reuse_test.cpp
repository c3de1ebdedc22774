// The sky layer that reuses what earlier frames drew leaves, frame after frame, the
// pixels that the plain step-by-step drawing leaves, through changes of view, time,
// place, window and overlays that must each redraw what they move.
#include "sky/SkyReference.h"

#include "app/ViewLayout.h"
#include "astro/TimeScales.h"
#include "astro/Transforms.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;
constexpr double kSecond = 1.0 / 86400.0;

struct Step {
    const char* what;
    int mode = 1;
    int width = 1920, height = 1080;
    double latitudeDeg = 48.0;
    double longitudeDeg = 0.0;
    double julianDay = 2460018.5;
    bool locked = false;
    bool lighting = true;
    int levels = 2;  // every overlay at this level
    double sunDecDeg = -2.3;
    double sunRaDeg = 354.0;
};

// The view as the document lays it out: the sidereal angle of the date, the zenith
// following the sky (or, locked, held where it was put).
SkyFrame FrameOf(const Step& s, double lockedZenithRaDeg)
{
    SkyFrame f;
    f.view.displayMode = s.mode;
    f.view.observer.latitude = s.latitudeDeg * kDeg;
    f.view.observer.longitude = s.longitudeDeg * kDeg;
    f.view.observer.siderealAngle = GreenwichMeanSiderealTime(s.julianDay);
    f.view.observer.toDate = FrameOfDate(s.julianDay);
    f.view.zenithRightAscension =
        s.locked ? lockedZenithRaDeg * kDeg : WrapAngle(f.view.observer.siderealAngle + f.view.observer.longitude);
    f.clientRect = {0, 0, s.width, s.height};
    f.view.projectionRect = ComputeViewLayout(s.mode, f.clientRect).projection;
    f.viewLocked = s.locked;
    f.atmosphericLighting = s.lighting;
    f.equatorialLevel = f.galacticLevel = f.compassLevel = s.levels;
    // The Sun creeps along with the clock, as the bodies' update moves it.
    const double days = s.julianDay - 2460018.5;
    f.sunDeclination = (s.sunDecDeg + days * 0.4) * kDeg;
    f.sunRightAscension = (s.sunRaDeg + days * 0.9856) * kDeg;
    return f;
}

// The picture and what of the context the next layer finds.
struct Drawn {
    QImage image;
    PixelPoint position;
    COLORREF dcPen = 0, dcBrush = 0;
    bool clipped = false;
    bool operator==(const Drawn& o) const
    {
        return image == o.image && position.x == o.position.x && position.y == o.position.y && dcPen == o.dcPen &&
               dcBrush == o.dcBrush && clipped == o.clipped;
    }
};

Drawn Draw(CSkyReference& sky, const SkyFrame& frame, int width, int height)
{
    CDeviceContext dc(width, height);
    // Not what DrawSky sets, so what it leaves shows.
    dc.SetDCPenColor(RGB(1, 1, 1));
    dc.SetDCBrushColor(RGB(2, 2, 2));
    sky.DrawSky(dc, frame);
    Drawn out;
    out.position = dc.CurrentPosition();
    out.dcPen = dc.DCPenColor();
    out.dcBrush = dc.SetDCBrushColor(0);
    out.clipped = dc.HasClip();
    out.image = dc.TakeImage();
    return out;
}

TEST(SkyLayerReuse, EveryFrameMatchesThePlainDrawing)
{
    constexpr double t0 = 2460018.5;
    std::vector<Step> steps;
    auto add = [&](const char* what, auto change) {
        Step s = steps.empty() ? Step{} : steps.back();
        s.what = what;
        change(s);
        steps.push_back(s);
    };
    add("full sky", [](Step&) {});
    add("full sky, same frame again", [](Step&) {});
    add("one frame later", [](Step& s) { s.julianDay += kSecond / 60.0; });
    add("a minute later", [](Step& s) { s.julianDay += 60 * kSecond; });
    add("an hour later", [](Step& s) { s.julianDay += 3600 * kSecond; });
    add("locked, a minute on", [](Step& s) {
        s.locked = true;
        s.julianDay += 60 * kSecond;
    });
    add("locked, observer moved", [](Step& s) { s.longitudeDeg = 30.0; });
    add("southern observer", [](Step& s) { s.latitudeDeg = -35.0; });
    add("polar day", [](Step& s) {
        s.latitudeDeg = 75.0;
        s.sunDecDeg = 20.0;
    });
    add("equator", [](Step& s) {
        s.latitudeDeg = 0.0;
        s.sunDecDeg = -2.3;
    });
    add("smaller window", [](Step& s) {
        s.latitudeDeg = 48.0;
        s.width = 1280;
        s.height = 720;
    });
    add("lines without labels", [](Step& s) { s.levels = 1; });
    add("overlays off", [](Step& s) { s.levels = 0; });
    add("overlays back, lighting off", [](Step& s) {
        s.levels = 2;
        s.lighting = false;
    });
    add("dome locked", [](Step& s) {
        s.mode = 2;
        s.lighting = true;
        s.width = 1920;
        s.height = 1080;
    });
    add("dome locked, again", [](Step&) {});
    add("dome locked, a frame later", [](Step& s) { s.julianDay += kSecond / 60.0; });
    add("dome locked, a day later", [](Step& s) { s.julianDay += 1.0; });
    add("dome unlocked", [](Step& s) { s.locked = false; });
    add("dome unlocked, a frame later", [](Step& s) { s.julianDay += kSecond / 60.0; });
    add("dome unlocked, ten minutes later", [](Step& s) { s.julianDay += 600 * kSecond; });
    add("dome, other latitude", [](Step& s) { s.latitudeDeg = 10.0; });
    add("dome locked again", [](Step& s) { s.locked = true; });
    add("back to the full sky", [](Step& s) {
        s.mode = 1;
        s.julianDay = t0;
        s.latitudeDeg = 48.0;
        s.locked = false;
    });

    auto fast = std::make_unique<CSkyReference>();
    auto plain = std::make_unique<CSkyReference>();
    plain->SetFrameReuse(false);
    ASSERT_TRUE(fast->FrameReuse());
    double lockedZenithDeg = 95.0;
    for (const Step& step : steps) {
        const SkyFrame frame = FrameOf(step, lockedZenithDeg);
        const Drawn expected = Draw(*plain, frame, step.width, step.height);
        const Drawn actual = Draw(*fast, frame, step.width, step.height);
        ASSERT_EQ(actual.image.size(), expected.image.size()) << step.what;
        if (actual.image != expected.image) {
            QDir().mkpath("artifacts");
            expected.image.save(QString("artifacts/sky_reuse_plain.png"));
            actual.image.save(QString("artifacts/sky_reuse_fast.png"));
        }
        EXPECT_TRUE(actual == expected) << step.what;
        // The band records and the overlays' screen points are those of this frame.
        EXPECT_EQ(fast->bands[7].hourAngle, plain->bands[7].hourAngle) << step.what;
        EXPECT_EQ(fast->equatorialLabels.labels[3].screen.x, plain->equatorialLabels.labels[3].screen.x) << step.what;
        if (!step.locked)
            lockedZenithDeg = frame.view.zenithRightAscension / kDeg;
    }
}

// Stepping a frame's inputs by hand between two drawings leaves no stale lines.
TEST(SkyLayerReuse, ProjectingByHandBetweenFramesIsNoticed)
{
    Step step;
    const SkyFrame frame = FrameOf(step, 95.0);
    auto fast = std::make_unique<CSkyReference>();
    auto plain = std::make_unique<CSkyReference>();
    plain->SetFrameReuse(false);
    const Drawn first = Draw(*fast, frame, step.width, step.height);

    SkyFrame other = frame;
    other.view.zenithRightAscension += 0.7;
    fast->frame = other;
    fast->ProjectEquatorialOverlay();
    fast->ComputeTwilightBands();

    EXPECT_TRUE(Draw(*fast, frame, step.width, step.height) == Draw(*plain, frame, step.width, step.height));
    EXPECT_TRUE(Draw(*fast, frame, step.width, step.height) == first);
}

}  // namespace

// A context that comes with a clip of its own (the background is then cut to it) and
// with a picture already drawn.
TEST(SkyLayerReuse, DrawsOverAClippedPictureAsThePlainDrawingDoes)
{
    for (const int mode : {1, 2}) {
        Step step;
        step.mode = mode;
        step.locked = true;
        const SkyFrame frame = FrameOf(step, 95.0);
        auto fast = std::make_unique<CSkyReference>();
        auto plain = std::make_unique<CSkyReference>();
        plain->SetFrameReuse(false);
        std::vector<QImage> pictures;
        for (CSkyReference* sky : {plain.get(), fast.get(), fast.get()}) {
            CDeviceContext dc(step.width, step.height);
            dc.FillSolidRect({0, 0, step.width, step.height / 2}, RGB(90, 0, 90));
            const DcRegion clip = DcRegion::Ellipse(100, 50, 1500, 1000);
            dc.SelectClipRgn(&clip);
            sky->DrawSky(dc, frame);
            pictures.push_back(dc.TakeImage());
        }
        EXPECT_TRUE(pictures[1] == pictures[0]) << "mode " << mode;
        EXPECT_TRUE(pictures[2] == pictures[0]) << "mode " << mode << ", again";
    }
}
