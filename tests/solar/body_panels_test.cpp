// The information panels of the Earth, Mars and the Moon, captured as the frame draws
// them, at dates whose distances are known from published ephemerides.

#include "BodiesFixture.h"

#include "platform/DeviceContext.h"
#include "platform/Numbers.h"
#include "solar/BodyInfoPanels.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kAUkm = 149597870.7;

using BodyPanels = BodiesFixture;

// The panel's texts as lines: runs drawn at one (column, y) joined in drawing order.
struct CapturedPanel {
    std::map<std::pair<int, int>, std::string> lines;  // (y, x of the line's first run)
    std::vector<DcTextRecord> runs;

    explicit CapturedPanel(const std::vector<DcTextRecord>& records) : runs(records)
    {
        std::map<int, int> lineStart;  // y -> x of the current line's first run
        int lastX = -1, lastY = -1;
        for (const DcTextRecord& r : records) {
            const bool continues = r.y == lastY && r.x > lastX;
            const int start = continues ? lineStart[r.y] : r.x;
            lineStart[r.y] = start;
            lines[{r.y, start}] += r.text;
            lastX = r.x;
            lastY = r.y;
        }
    }

    // The line that begins with the label in the column that starts at x.
    std::string Find(int x, const std::string& label) const
    {
        for (const auto& [key, text] : lines)
            if (key.second == x && text.rfind(label, 0) == 0)
                return text.substr(label.size());
        return "<missing " + label + ">";
    }

    const DcTextRecord* Run(const std::string& text) const
    {
        for (const DcTextRecord& r : runs)
            if (r.text == text)
                return &r;
        return nullptr;
    }
};

CapturedPanel DrawPanels(CBodiesModel& model)
{
    CDeviceContext dc(1200, 700);
    std::vector<DcTextRecord> records;
    dc.RecordTexts(&records);
    model.DrawInfoPanels(dc);
    return CapturedPanel(records);
}

// The three column positions in the panel font.
struct Columns {
    int x1, x2, x3, h;
};
Columns PanelColumns(const char* third)
{
    CDeviceContext dc(10, 10);
    dc.SelectFont(DcFont::Point(10.0, "Segoe UI"));
    const int x1 = dc.GetTextExtent(kPanelFirstColumnText).cx;
    const int x2 = x1 + dc.GetTextExtent(kPanelSecondColumnText).cx;
    return {x1, x2, x2 + dc.GetTextExtent(third).cx, dc.GetTextExtent(kPanelFirstColumnText).cy};
}

}  // namespace

TEST(BodyPanelText, MassInMetricTons)
{
    EXPECT_EQ(MassText(5.972e24, true), "5,972,000,000 trillion tons   ");
    EXPECT_EQ(MassText(7.34767309e22, false), "73,476,730 trillion tons");
    EXPECT_EQ(MassText(2.2e14, true), "220,000 million tons    ");  // 0.22 trillion tons
    EXPECT_EQ(MassText(9.9e15, false), "9,900,000 million tons");
    EXPECT_EQ(MassText(1.0e16, false), "10 trillion tons");
}

// The Earth's panel near perihelion (2024-01-03): the Sun as seen from the Earth first, the
// Earth's orbit second, no third column; every title on one line.
TEST_F(BodyPanels, EarthPanel)
{
    MakeModel(2460312.5);
    model->UpdateSkyPositions();
    model->planets[0].SetInfoSelected(true);
    const CapturedPanel panel = DrawPanels(*model);
    const Columns c = PanelColumns(kPanelThirdColumnText);

    const double sunKm = ParseDouble(panel.Find(c.x1, "Distance: "));
    EXPECT_NEAR(sunKm / kAUkm, 0.98331, 0.0003);
    EXPECT_EQ(panel.Find(c.x2, "Mass: "), "5,972,000,000 trillion tons   ");
    EXPECT_EQ(panel.Find(c.x2, "Diameter: "), "12742 km");
    EXPECT_NEAR(ParseDouble(panel.Find(c.x2, "Perihelion (Closest to Sun):     ")) / kAUkm, 0.98329, 0.0003);
    EXPECT_NEAR(ParseDouble(panel.Find(c.x2, "Orbital Speed:  ")), 30.29 * 3600, 0.01 * 30.29 * 3600);

    const DcTextRecord* sunTitle = panel.Run("Sun from Earth");
    const DcTextRecord* orbitTitle = panel.Run("Earth Orbit and Data");
    ASSERT_TRUE(sunTitle && orbitTitle);
    EXPECT_EQ(sunTitle->x, c.x1);
    EXPECT_EQ(orbitTitle->x, c.x2);
    EXPECT_EQ(sunTitle->y, 700 - 7 * c.h - 6);
    EXPECT_EQ(orbitTitle->y, sunTitle->y);
    EXPECT_EQ(sunTitle->colour, kPanelTitleSky);
    for (const DcTextRecord& r : panel.runs)
        EXPECT_LT(r.x, c.x3) << r.text;
}

// Mars at its 2025 opposition: 0.642 AU from the Earth; the panel in miles.
TEST_F(BodyPanels, MarsPanelInBothUnits)
{
    MakeModel(2460690.5);  // 2025-01-16
    model->UpdateSkyPositions();
    model->planets[1].SetInfoSelected(true);
    const Columns c = PanelColumns(kPanelThirdColumnText);

    CapturedPanel panel = DrawPanels(*model);
    EXPECT_NEAR(ParseDouble(panel.Find(c.x1, "Distance: ")) / kAUkm, 0.642, 0.004);
    EXPECT_NE(panel.Run("Mars from Earth"), nullptr);
    EXPECT_NE(panel.Run("Mars Orbit and Data"), nullptr);
    EXPECT_NE(panel.Run("Sun from Mars"), nullptr);
    // The Sun from Mars, near its aphelion: about 1.625 AU away, magnitude -25.7.
    EXPECT_NEAR(ParseDouble(panel.Find(c.x3, "Distance: ")) / kAUkm, 1.625, 0.005);
    EXPECT_NEAR(ParseDouble(panel.Find(c.x3, "App. Magnitude: ")), -25.69, 0.02);
    EXPECT_EQ(panel.Find(c.x1, "App. Mag (Brightness): ").substr(0, 2), " -");
    const std::string declination = panel.Find(c.x1, "RA: ");
    EXPECT_NE(declination.find("  DEC: 2"), std::string::npos) << declination;  // about +25 degrees
    EXPECT_EQ(declination.back(), 'N');

    g_renderDisplayState.distanceUnit = 1;
    const CapturedPanel miles = DrawPanels(*model);
    const std::string distance = miles.Find(c.x1, "Distance: ");
    EXPECT_EQ(distance.substr(distance.size() - 6), " miles");
    EXPECT_NEAR(ParseDouble(distance), 0.6213712 * ParseDouble(panel.Find(c.x1, "Distance: ")), 1.0);
    const std::string speed = miles.Find(c.x2, "Orbital Speed:  ");
    EXPECT_EQ(speed.substr(speed.size() - 9), " miles/hr");
}

// The Moon's panel at the book's example moment (1992-04-12 0h TD, 368,409.7 km), and no
// body panel while it is selected.
TEST_F(BodyPanels, MoonPanel)
{
    const double ut = 2448724.5 - (UniversalToDynamicalTime(2448724.5) - 2448724.5);
    MakeModel(ut);
    model->UpdateSkyPositions();
    model->planets[1].SetInfoSelected(true);
    model->moonInfoSelected = true;
    const CapturedPanel panel = DrawPanels(*model);
    const Columns c = PanelColumns(kMoonPanelThirdColumnText);

    EXPECT_EQ(panel.Run("Mars from Earth"), nullptr);
    EXPECT_NEAR(ParseDouble(panel.Find(c.x1, "Distance: ")), 368409.7, 5.0);
    EXPECT_EQ(panel.Find(c.x3, "Mass: "), "73,476,730 trillion tons");
    EXPECT_EQ(panel.Find(c.x3, "Apogee (Farthest from Earth):  "), "~406000 km");
    EXPECT_EQ(panel.Find(c.x3, "Diameter: "), "3476 km");
    // Seen from Greenwich the Moon is nearer or farther by at most an Earth radius.
    EXPECT_NEAR(ParseDouble(panel.Find(c.x2, "Distance: ")), 368409.7, 6400.0);
    const DcTextRecord* title1 = panel.Run("The Moon From Earth");
    const DcTextRecord* title2 = panel.Run("Moon From Current View Position");
    const DcTextRecord* title3 = panel.Run(" Moon Orbit and Data");
    ASSERT_TRUE(title1 && title2 && title3);
    EXPECT_EQ(title1->y, 700 - 7 * c.h - 6);
    EXPECT_EQ(title2->y, title1->y);
    EXPECT_EQ(title3->y, title1->y);
    EXPECT_EQ(title3->x, c.x3);
}
