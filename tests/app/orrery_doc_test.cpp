// The Solar System view through the document: its frame, and a click on a body button.

#include "astro/Formatting.h"
#include "platform/Color.h"
#include "platform/DeviceContext.h"
#include "solar/BodiesModel.h"
#include "solar/SolarOrbitDlg.h"
#include "support/DocFixture.h"
#include "support/PlanetElements.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <cmath>

namespace {

constexpr double kAU = 1.495978707e11;
constexpr double kDeg = 0.017453292519943295;
constexpr double kJulianDay = 2460400.5;  // 2024-04-04

class OrreryDoc : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        CBodiesModel& bodies = *doc->bodies;
        bodies.planetCount = 0;
        for (int k : {0, 1, 2, 3, 4}) {
            auto planet = testsupport::MakePlanet(testsupport::kPlanets[k], kJulianDay - 400, kJulianDay + 400);
            bodies.planets[bodies.planetCount] = *planet;
            bodies.planets[bodies.planetCount].GetBodyData()->colour = RGB(40, 120, 255);
            ++bodies.planetCount;
        }
        doc->OnSize(1000, 700);
        doc->ShowSolarView();
        g_clockState.currentTime.julianDay = kJulianDay;
    }

    QImage DrawFrame()
    {
        doc->SnapshotForRender();
        QImage shot;
        doc->DrawOrreryFrame([&](QImage frame) { shot = std::move(frame); });
        return shot;
    }
};

bool IsOrbitGrey(QRgb c)
{
    return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) >= 40 && qRed(c) <= 125;
}

}  // namespace

// Seen from above the ecliptic, the Sun sits at the centre and the Earth's orbit at the
// distance the scale gives in every direction.
TEST_F(OrreryDoc, FrameShowsTheSunAndTheEarthsOrbitToScale)
{
    const double pixelsPerAU = 300.0;
    g_solarViewParams.scale = pixelsPerAU / kAU;
    g_solarViewParams.tilt = 90 * kDeg;
    g_solarViewParams.spin = 0.0;
    const QImage shot = DrawFrame();
    ASSERT_EQ(shot.size(), QSize(1000, 700));
    shot.save("artifacts/orrery_frame_top.png");

    EXPECT_EQ(shot.pixel(500, 350), qRgb(252, 231, 74));

    // The Earth's orbit (the Earth-Moon barycentre's elements of the test planets).
    const double a = 1.00000261, e = 0.01671123, perihelion = 102.93768193;
    for (double longitude : {20.0, 45.0, 65.0, 200.0, 225.0, 250.0, 290.0, 315.0, 335.0}) {
        SCOPED_TRACE(longitude);
        const double r = a * (1 - e * e) / (1 + e * std::cos((longitude - perihelion) * kDeg)) * pixelsPerAU;
        bool found = false;
        for (double d = r - 1.5; d <= r + 1.5 && !found; d += 0.25) {
            const int x = static_cast<int>(std::lround(500 + d * std::cos(longitude * kDeg)));
            const int y = static_cast<int>(std::lround(350 - d * std::sin(longitude * kDeg)));
            // A diagonal line steps past a diagonal ray: look at the neighbours too.
            found = IsOrbitGrey(shot.pixel(x, y)) || IsOrbitGrey(shot.pixel(x + 1, y)) ||
                    IsOrbitGrey(shot.pixel(x, y + 1));
        }
        EXPECT_TRUE(found);
    }
}

// The default view (tilted 30 degrees, turned 10) with the direction labels.
TEST_F(OrreryDoc, DefaultViewWithLabels)
{
    g_solarViewParams.scale = 0.0;
    doc->ApplySolarDefaults();
    g_solarViewParams.scale *= 8;  // the inner planets
    doc->SetReferenceLevel(2);
    doc->bodies->ShowAllPlanetNames(true);
    const QImage shot = DrawFrame();
    shot.save("artifacts/orrery_frame_default.png");
    EXPECT_EQ(shot.pixel(500, 350), qRgb(252, 231, 74));
    // The Earth's disc in its colour, where the orrery projects the Earth.
    const CPlanet& earth = doc->bodies->planets[0];
    EXPECT_EQ(shot.pixel(RoundToInt(earth.ScreenX()), RoundToInt(earth.ScreenY())), qRgb(40, 120, 255));
}

// Zoomed out to the whole system, the inner planets lie within a few pixels of the Sun.
// Their names stand one below another instead of over each other or under the Sun's
// disc, each at its own disc's column; Jupiter, with nothing near, keeps its place.
TEST_F(OrreryDoc, CrowdedNamesDoNotCoverEachOtherOrTheSun)
{
    g_solarViewParams.scale = 0.0;
    doc->ApplySolarDefaults();
    doc->bodies->ShowAllPlanetNames(true);
    doc->SnapshotForRender();
    CDeviceContext dc(1000, 700);
    dc.SelectFont(DcFont::FromQFont(doc->documentFont));
    std::vector<DcTextRecord> texts;
    dc.RecordTexts(&texts);
    doc->frameLayers.drawOrrery(dc);
    DrawFrame().save("artifacts/orrery_frame_zoomed_out.png");

    CBodiesModel& bodies = *doc->bodies;
    std::vector<PixelRect> boxes{{495, 345, 505, 355}};  // the Sun's disc
    std::vector<std::string> names{"the Sun"};
    for (int k = 0; k < bodies.planetCount; ++k) {
        CPlanet& body = bodies.planets[k];
        const std::string& name = body.GetBodyData()->name;
        const auto drawn = std::find_if(texts.begin(), texts.end(), [&](const DcTextRecord& r) { return r.text == name; });
        ASSERT_NE(drawn, texts.end()) << name;
        const int x = RoundToInt(body.ScreenX());
        const int y = RoundToInt(body.ScreenY());
        EXPECT_EQ(drawn->x, x + 3) << name;
        EXPECT_GE(drawn->y, y - 14) << name;
        if (name == "Jupiter") {
            EXPECT_EQ(drawn->y, y - 14);
        }
        const PixelSize size = dc.GetTextExtent(name);
        boxes.push_back({drawn->x, drawn->y, drawn->x + size.cx, drawn->y + size.cy});
        names.push_back(name);
    }
    // The Earth, Mercury, Venus and Mars within 26 pixels of the Sun: crowded indeed.
    for (int k = 0; k < 4; ++k)
        ASSERT_LT(std::hypot(bodies.planets[k].ScreenX() - 500, bodies.planets[k].ScreenY() - 350), 26.0);
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(Intersects(boxes[i], boxes[j])) << names[i] << " / " << names[j];
}

// A press on a body button changes the body and starts no drag, even with the clock
// running.
TEST_F(OrreryDoc, ButtonPressTakesTheClickBeforeADrag)
{
    StartClock(1.0);
    g_solarViewParams.scale = 100.0 / kAU;
    DrawFrame();
    CBodiesModel& bodies = *doc->bodies;
    const PixelRect moonName = bodies.nameBoxes[bodies.planetCount];
    ASSERT_FALSE(moonName.IsEmpty());
    ASSERT_FALSE(bodies.moonNameShown);

    doc->OnButtonDown(CKestrineDoc::kMouseLeft, moonName.left + 2, moonName.top + 2, 0);
    EXPECT_TRUE(bodies.moonNameShown);
    EXPECT_FALSE(doc->dragging);
    EXPECT_FALSE(g_clockState.held);
    EXPECT_TRUE(g_shared.redrawNeeded);
    doc->OnButtonUp(CKestrineDoc::kMouseLeft, moonName.left + 2, moonName.top + 2, 0);

    // Elsewhere a press starts the drag that turns the view.
    doc->OnButtonDown(CKestrineDoc::kMouseLeft, 500, 300, 0);
    EXPECT_TRUE(doc->dragging);
    doc->OnButtonUp(CKestrineDoc::kMouseLeft, 500, 300, 0);
}

// An object saved through the dialog is in the file, in the Solar System frame and, after
// a restart of the document, in the model again.
TEST_F(OrreryDoc, ObjectSavedThroughTheDialogSurvivesARestart)
{
    g_solarViewParams.scale = 150.0 / kAU;
    doc->OpenUserPlanetDialog(nullptr);
    CSolarOrbitDlg* dialog = doc->bodies->editor.Dialog();
    ASSERT_NE(dialog, nullptr);

    // The user types a name and a colour and saves.
    auto type = [&](int id, const char* text) {
        auto* edit = static_cast<QLineEdit*>(dialog->Control(id));
        edit->setText(text);
        emit edit->textEdited(text);
    };
    type(SolarOrbitDlgId::kName, "Earth");  // a user body may be called "Earth"
    type(SolarOrbitDlgId::kRed, "250");
    type(SolarOrbitDlgId::kGreen, "20");
    type(SolarOrbitDlgId::kBlue, "200");
    static_cast<QPushButton*>(dialog->Control(SolarOrbitDlgId::kSave))->click();
    ASSERT_EQ(doc->bodies->userPlanetCount, 1);

    const std::filesystem::path file = home.UserFolder() / "UserDefinedPlanets.txt";
    ASSERT_TRUE(std::filesystem::exists(file));

    // While the dialog is open the preview draws the object; closed, the body loop does.
    QImage preview = DrawFrame();
    preview.save("artifacts/orrery_preview.png");
    static_cast<QPushButton*>(dialog->Control(SolarOrbitDlgId::kClose))->click();
    const QImage shot = DrawFrame();
    const CPlanet& body = doc->bodies->userPlanets[0];
    EXPECT_EQ(shot.pixel(RoundToInt(body.ScreenX()), RoundToInt(body.ScreenY())), qRgb(250, 20, 200));
    // The real Earth is still the reference of every position.
    EXPECT_LT(std::fabs(doc->bodies->Earth().HelioPosition().r / kAU - 1.0), 0.02);

    doc.reset();
    doc = std::make_unique<CKestrineDoc>();
    ASSERT_EQ(doc->bodies->userPlanetCount, 1);
    EXPECT_EQ(doc->bodies->userPlanets[0].BodyData().name, "Earth");
    EXPECT_EQ(doc->bodies->userPlanets[0].BodyData().red, 250);
}
