// The selected satellite's description panel: its texts, the formats of its numbers,
// where it and its button stand, and that it never touches the process's locale.

#include "satellites/SatelliteManager.h"

#include "SatelliteFixtures.h"
#include "platform/DeviceContext.h"
#include "platform/Numbers.h"
#include "state/State.h"
#include "support/GermanLocale.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <memory>
#include <stdexcept>

namespace {

// A catalogued satellite with notes, one with a catalogue entry without notes or
// cross-section, and one the catalogue does not know.
const std::string kPanelCatalog =
    CrLf({kCatalogHeader, CatalogRow(25544, "Space Stations", "Space Station", "+", "ISS", "PAY", "TYMSC"),
          "CAT NAME 40000,2014-001A,40000,PAY,-,US,2/10/2014,AFETR,,1436.1,0.05,35800,35780,0,,EA,GEO,"
          "Communications,Geostationary,"});

// Supplies three loaded satellites whose index picks the catalogue case: 0 has full data, 1 lacks
// notes and cross-section, 2 has no entry. The globals that drawing uses are copied when the
// fixture is built and put back in TearDown, so tests may change them freely.
struct Panel : ::testing::Test {
    LoadedManager m{CrLf({kElementsHeader, ElementsRow("ISS (ZARYA)", 25544), ElementsRow("GEO SAT", 40000, 1.0027),
                          ElementsRow("UNKNOWN", 50000)}),
                    kPanelCatalog};
    CSatelliteManager& manager = m.manager;
    // Julian days begin at noon, so the half makes this midnight, at the start of 25 February.
    static constexpr double kFrameTime = 2460000.5;  // 2023
    ViewState savedView = g_renderViewState;
    // Drawing reads the selection from this render state but reports whether the panel is shown
    // through the live g_displayState, so both need saving.
    DisplayState savedDisplay = g_renderDisplayState;
    DisplayState savedLiveDisplay = g_displayState;
    ClockState savedClock = g_renderClockState;

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test goes on to use records
        // that were not loaded.
        ASSERT_TRUE(m.loaded) << (m.messages.empty() ? "" : m.messages[0]);
        // The ISS at 420 km going 7.66 km/s.
        CSatelliteRecord& iss = *manager.GetSatellite(0);
        // The other components are left alone. 7.66 km/s times 3600 gives the 27576 km/hr expected
        // below.
        iss.velocity[0] = 7.66;
        // Distance is in Earth radii, about 1.066 here. The perigee and apogee radii below are in
        // kilometres from the Earth's centre, so 6371 has to come off before they read as
        // altitudes.
        iss.distance = (6371.0 + 420.0) / 6371.0;
        iss.period = 92.9;
        iss.perigeeRadius = 6371.0 + 410.0;
        iss.apogeeRadius = 6371.0 + 421.4;
        iss.inclination = 51.6416;
        iss.argOfPericentre = -10.5;  // shown in [0, 360)
        iss.ascendingNode = 120.5;
        // The same size as the device context in DrawPanel, so that the panel's place within the
        // client area matches the pixels of the image.
        g_renderViewState.clientRect = PixelRect{0, 0, 1280, 720};
        // Every satellite as the frame drew it: shown, launched, with a position.
        g_renderClockState.currentTime.julianDay = kFrameTime;
        for (int i = 0; i < manager.GetSatelliteCount(); ++i) {
            CSatelliteRecord& r = *manager.GetSatellite(i);
            manager.SetSatelliteShown(i, true);
            r.positionValid = true;
            r.implausible = false;
            // A satellite not yet launched at the frame's time gets no panel, which would make the
            // drawing tests fail for the wrong reason.
            ASSERT_LT(r.launchTime, kFrameTime);
        }
    }
    void TearDown() override
    {
        g_renderViewState = savedView;
        g_renderDisplayState = savedDisplay;
        g_displayState = savedLiveDisplay;
        g_renderClockState = savedClock;
        // This flag is not saved but simply cleared, because one test leaves the button held down.
        g_shared.satellitePanelClickPending = false;
    }

    // Turns each line into one string with "|" between its runs of text, so that the expected
    // values show where a label ends and its value begins.
    std::vector<std::string> Lines(int satellite, int unit, int angleFormat, const char* point)
    {
        CViewDataText lines[CSatelliteManager::kDescriptionMaxLines];
        // The return value says how many entries of the array were filled. Those beyond it must
        // not be read.
        const int count = manager.BuildSatelliteDescription(satellite, unit, angleFormat, point, lines);
        std::vector<std::string> texts;
        for (int i = 0; i < count; ++i) {
            std::string text;
            // The separator goes before every run but the first, so an empty value stays visible:
            // "Function: ||  Group: " has an empty run between the two bars.
            for (int r = 0; r < lines[i].count; ++r)
                text += (r ? "|" : "") + lines[i].text[r];
            texts.push_back(text);
        }
        return texts;
    }

    QImage DrawPanel(const std::string& name)
    {
        CDeviceContext dc(1280, 720);
        // A plain background in a colour that no check looks for, so a hit on the title or outline
        // colour must come from the panel.
        dc.FillSolidRect(dc.Bounds(), RGB(0, 26, 100));
        manager.DrawSelectedSatelliteDescription(dc, DcFont::Point(10, "Bahnschrift SemiBold"));
        QImage image = dc.TakeImage();
        // Saving an image does not create its folder. The pictures are for looking at, and a
        // failed save does not fail the test.
        QDir().mkpath("artifacts");
        image.save(QString::fromStdString("artifacts/satellite_panel_" + name + ".png"));
        return image;
    }
};

// The topmost row holding the colour, or -1.
int TopRowOf(const QImage& image, COLORREF colour)
{
    // Rows are scanned from the top, so the first hit is the topmost. The match is exact, which
    // leaves out edge pixels blended with the background.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (FromQRgb(image.pixel(x, y)) == colour)
                return y;
    return -1;
}

}  // namespace

TEST(SatellitePanelFormats, PeriodsInMinutesHoursAndDays)
{
    struct Case {
        double minutes;
        const char* text;
    };
    // Both limits belong to the smaller unit: 120.0 is still in minutes and 4320 is still 72
    // hours. Just above them, 120.6 / 60 gives 2.01 hrs and 4380 / 1440 gives 3.04 days. Minutes
    // have one decimal, the others two.
    const Case cases[] = {
        {92.68, "92.7 min"},  {100.0, "100.0 min"},  {120.0, "120.0 min"},  {120.6, "2.01 hrs"},
        {600.0, "10.00 hrs"}, {4320.0, "72.00 hrs"}, {4380.0, "3.04 days"}, {10000.0, "6.94 days"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSatelliteManager::FormatOrbitalPeriod(c.minutes), c.text) << c.minutes;
}

TEST(SatellitePanelFormats, DecimalPointOfNumbersOnly)
{
    struct Case {
        const char* text;
        const char* point;
        const char* shown;
    };
    // A full stop is replaced only where it stands between digits. In "Alt.: 410" a colon follows
    // it, and in "1998-067A." a letter comes before it. The separator may be longer than one byte,
    // so the text can grow.
    const Case cases[] = {
        {"100.0 min", ",", "100,0 min"},
        {"6.94 days", ",", "6,94 days"},
        {"51.64 deg", "\xD9\xAB",
         "51\xD9\xAB"
         "64 deg"},  // Arabic decimal separator, two bytes
        {"12deg 34m 56.7s", ",", "12deg 34m 56,7s"},
        {"Alt.: 410", ",", "Alt.: 410"},  // a full stop in a text stays
        {"1998-067A.", ",", "1998-067A."},
        {"7.5", ".", "7.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithDecimalPoint(c.text, c.point), c.shown) << c.text;
    EXPECT_EQ(DecimalPointOf(std::locale::classic()), ".");
}

TEST_F(Panel, TextsOfACataloguedSatellite)
{
    // The values follow from SetUp: an apogee of 421.4 km is shown as 421, and an argument of
    // -10.5 becomes 349.50 once 360 is added.
    const std::vector<std::string> expected = {
        "Selected Satellite Description:",
        "Name/ID:|CAT NAME 25544/1998-067A|  Owner/Origin: |International Space Stn",
        "NORAD ID: |25544|  Launched: |11/20/1998|  From: |Tyuratam/Baikanur, Kazakhstan",
        "Function: |Space Station|  Group: |Space Stations|  Status: |Operational",
        "Speed: |27576 km/hr|  Altitude: |420 km",
        "Orbit Type: |Low Earth Orbit (LEO) | Perigee/Apogee Alt.: |410/421 km",
        "Period: |92.9 min|  Inclination: |51.64 deg|  Radar X-Sect.: |399.1 m2",
        "Arg. of Periapsis: |349.50 deg|  Long. of Ascend. Node: |120.50 deg",
        "Notes: |a note",
    };
    EXPECT_EQ(Lines(0, 0, 0, "."), expected);

    // Miles, degrees-minutes-seconds and a decimal comma: only the numbers change.
    const std::vector<std::string> miles = Lines(0, 1, 1, ",");
    // Fatal on a mismatch, because the lines are indexed next.
    ASSERT_EQ(miles.size(), 9u);
    // A mile is 1.609344 km: 27576 becomes 17134.9 and 420 becomes 260.97, and both are rounded to
    // the nearest whole number.
    EXPECT_EQ(miles[4], "Speed: |17135 miles/hr|  Altitude: |261 miles");
    // The stop in "Alt.:" survives the decimal comma. The apogee is converted before rounding:
    // 421.4 km is 261.85 miles, shown as 262.
    EXPECT_EQ(miles[5], "Orbit Type: |Low Earth Orbit (LEO) | Perigee/Apogee Alt.: |255/262 miles");
    // 0.6416 of a degree is 38.5 minutes, shown as 38m without seconds. The cross-section stays in
    // square metres whatever the unit.
    EXPECT_EQ(miles[6], "Period: |92,9 min|  Inclination: |51deg 38m|  Radar X-Sect.: |399,1 m2");
}

TEST_F(Panel, TextsWithoutNotesCrossSectionOrCatalogue)
{
    const std::vector<std::string> geo = Lines(1, 0, 0, ".");
    ASSERT_EQ(geo.size(), 8u);  // no notes line
    // The text after the last bar is the final value on the line, here the radar cross-section.
    EXPECT_EQ(geo[6].substr(geo[6].rfind('|') + 1), "No Data");

    // Unknown to the catalogue: every catalogue name is empty, nothing is read at -1.
    const std::vector<std::string> unknown = Lines(2, 0, 0, ".");
    ASSERT_EQ(unknown.size(), 8u);
    // Without a catalogue entry the name comes from the element row, where a catalogued satellite
    // shows its catalogue name.
    EXPECT_EQ(unknown[1], "Name/ID:|UNKNOWN/1998-067A|  Owner/Origin: |");
    EXPECT_EQ(unknown[3], "Function: ||  Group: ||  Status: |");
    EXPECT_EQ(unknown[6].substr(unknown[6].rfind('|') + 1), "No Data");

    CViewDataText lines[CSatelliteManager::kDescriptionMaxLines];
    // An index outside the records gives zero lines, so a caller that loops over the count draws
    // nothing.
    EXPECT_EQ(manager.BuildSatelliteDescription(-1, 0, 0, ".", lines), 0);
    EXPECT_EQ(manager.BuildSatelliteDescription(3, 0, 0, ".", lines), 0);
}

TEST_F(Panel, DrawnAtTheBottomRightWithItsButtonOnlyWhileSomethingIsSelected)
{
    constexpr COLORREF kTitle = RGB(193, 255, 193);
    constexpr COLORREF kButtonOutline = RGB(100, 100, 100);

    g_renderDisplayState.selectedSatellite = 1;  // no notes: eight lines
    const QImage eight = DrawPanel("eight_lines");
    // A drawn panel leaves two results for the rest of the program: this flag and the button's
    // rectangle.
    EXPECT_TRUE(g_displayState.satelliteDescriptionShown.Load());
    const PixelRect button = g_shared.satellitePanelRect.Load();
    ASSERT_FALSE(button.IsEmpty());
    EXPECT_GT(button.left, 1280 / 2);
    EXPECT_LE(button.right, 1280);
    EXPECT_GT(button.top, 720 - 200);
    // Sampled halfway along the top edge, away from the corners.
    EXPECT_EQ(FromQRgb(eight.pixel((button.left + button.right) / 2, button.top)), kButtonOutline);
    const int titleTop = TopRowOf(eight, kTitle);
    ASSERT_GE(titleTop, 0);

    // Notes add a line and lift the panel and its button by one line.
    g_renderDisplayState.selectedSatellite = 0;
    const QImage nine = DrawPanel("nine_lines");
    const PixelRect lifted = g_shared.satellitePanelRect.Load();
    // y grows downwards, so the lifted button has the smaller top and the difference is the height
    // of one line. The title must move by exactly the same amount.
    const int lineHeight = button.top - lifted.top;
    EXPECT_GT(lineHeight, 10);
    EXPECT_LT(lineHeight, 30);
    EXPECT_EQ(TopRowOf(nine, kTitle), titleTop - lineHeight);

    // Held down, the button is outlined brighter.
    g_shared.satellitePanelClickPending = true;
    const QImage held = DrawPanel("button_held");
    // The outline rises from 100 to 220 in each channel. Selection and rectangle are unchanged, so
    // the nine-line position still holds.
    EXPECT_EQ(FromQRgb(held.pixel((lifted.left + lifted.right) / 2, lifted.top)), RGB(220, 220, 220));

    // No selection, or one beyond the records: no panel, no button to click.
    for (int selected : {-1, 3}) {
        g_renderDisplayState.selectedSatellite = selected;
        // The draws before this left the flag and the rectangle set, so the panel has to clear
        // them when it is not drawn.
        const QImage none = DrawPanel("none");
        EXPECT_FALSE(g_displayState.satelliteDescriptionShown.Load()) << selected;
        EXPECT_TRUE(g_shared.satellitePanelRect.Load().IsEmpty()) << selected;
        EXPECT_EQ(TopRowOf(none, kTitle), -1) << selected;
    }
}

TEST_F(Panel, SelectionThatTheFrameDoesNotDrawHasNoPanelWhileItStaysSo)
{
    constexpr COLORREF kTitle = RGB(193, 255, 193);
    g_renderDisplayState.selectedSatellite = 0;
    CSatelliteRecord& iss = *manager.GetSatellite(0);
    // What each case changes, put back before the next.
    const auto restore = [this, &iss] {
        // Launched 9000 days before the frame, well clear of the limit the first cases test.
        iss.launchTime = kFrameTime - 9000.0;
        iss.implausible = false;
        iss.positionValid = true;
        manager.SetSatelliteShown(0, true);
    };
    const struct {
        const char* why;
        // A plain function pointer accepts only lambdas without captures, so the manager and the
        // record are passed as arguments.
        void (*make)(CSatelliteManager&, CSatelliteRecord&);
    } notDrawn[] = {
        {"launched at the clock's time", [](CSatelliteManager&, CSatelliteRecord& r) { r.launchTime = kFrameTime; }},
        {"launched later", [](CSatelliteManager&, CSatelliteRecord& r) { r.launchTime = kFrameTime + 30.0; }},
        {"implausible", [](CSatelliteManager&, CSatelliteRecord& r) { r.implausible = true; }},
        {"no position this frame", [](CSatelliteManager&, CSatelliteRecord& r) { r.positionValid = false; }},
        {"hidden", [](CSatelliteManager& m, CSatelliteRecord&) { m.SetSatelliteShown(0, false); }},
    };
    for (const auto& c : notDrawn) {
        restore();
        c.make(manager, iss);
        // Both results are set to stale values before each draw. They can end up false and empty
        // only if the draw itself clears them.
        g_displayState.satelliteDescriptionShown = true;
        g_shared.satellitePanelRect = PixelRect{1000, 600, 1100, 620};
        const QImage none = DrawPanel("not_drawn");
        EXPECT_FALSE(g_displayState.satelliteDescriptionShown.Load()) << c.why;
        EXPECT_TRUE(g_shared.satellitePanelRect.Load().IsEmpty()) << c.why;
        EXPECT_EQ(TopRowOf(none, kTitle), -1) << c.why;
        // The selection stays: the panel comes back with the satellite.
        EXPECT_EQ(g_renderDisplayState.selectedSatellite, 0) << c.why;
    }
    restore();
    // Nothing is selected again here. Making the satellite drawable is enough to bring the panel
    // back.
    const QImage back = DrawPanel("drawn_again");
    EXPECT_TRUE(g_displayState.satelliteDescriptionShown.Load());
    EXPECT_FALSE(g_shared.satellitePanelRect.Load().IsEmpty());
    EXPECT_GE(TopRowOf(back, kTitle), 0);
}

// A user whose locale writes a decimal comma (German), for as long as it lives.
class CommaUser {
public:
    CommaUser()
    {
        // The callback decides whether a candidate name is usable by constructing that locale,
        // which throws runtime_error when the system lacks its data.
        const std::string name = FindGermanLocale([](const char* candidate) {
            try {
                (void)std::locale(candidate);
                return true;
            } catch (const std::runtime_error&) {
                return false;
            }
        });
        // Setting LC_ALL changes only the environment. The running locale stays as it is until
        // some code asks for the user's locale by an empty name.
        active_ = !name.empty();
        if (active_)
            setenv("LC_ALL", name.c_str(), 1);
    }
    ~CommaUser()
    {
        unsetenv("LC_ALL");
        unsetenv("LOCPATH");
    }
    bool Active() const { return active_; }

private:
    bool active_ = false;
};

// The panel shows the user's decimal separator without switching the process to the
// user's locale: numbers written to files afterwards keep their ".".
TEST(SatellitePanelLocale, UsersSeparatorWithoutChangingTheProcessLocale)
{
    // Passing null only queries the locale. The answer is copied because a later setlocale call
    // may overwrite the buffer it points to.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const std::string globalBefore = std::locale().name();
    // Held by pointer so that the manager can be built inside the block below and still be alive
    // after it.
    std::unique_ptr<LoadedManager> m;
    {
        const LocaleLoadLeaks glibcKeepsLocalePaths;
        CommaUser user;
        if (!user.Active())
            GTEST_SKIP() << "no German locale data and no localedef";
        // Built while LC_ALL names the German locale. The draw comes after the variable is gone,
        // so the comma it shows must have been picked up by now.
        m = std::make_unique<LoadedManager>(CrLf({kElementsHeader, ElementsRow("ISS (ZARYA)", 25544)}),
                                            CrLf({kCatalogHeader, CatalogRow(25544, "Space Stations")}));
    }
    ASSERT_TRUE(m->loaded);
    CSatelliteRecord& iss = *m->manager.GetSatellite(0);
    iss.period = 92.9;
    m->manager.SetSatelliteShown(0, true);
    iss.positionValid = true;  // drawn by the frame, so it is described
    const ClockState savedClock = g_renderClockState;
    // Puts the clock 9000 days after launch, since a satellite not yet launched would not be
    // described.
    g_renderClockState.currentTime.julianDay = iss.launchTime + 9000.0;
    const ViewState savedView = g_renderViewState;
    const DisplayState savedDisplay = g_renderDisplayState;
    g_renderViewState.clientRect = PixelRect{0, 0, 1280, 720};
    g_renderDisplayState.selectedSatellite = 0;
    std::vector<DcTextRecord> texts;
    CDeviceContext dc(1280, 720);
    // Records the strings as they are drawn, so the test can look for an exact text instead of
    // judging pixels.
    dc.RecordTexts(&texts);
    m->manager.DrawSelectedSatelliteDescription(dc, DcFont::Point(10, "Bahnschrift SemiBold"));
    // Put back by hand straight after the draw, as this test has no fixture to do it.
    g_renderViewState = savedView;
    g_renderDisplayState = savedDisplay;
    g_renderClockState = savedClock;

    bool periodShown = false;
    for (const DcTextRecord& t : texts)
        periodShown = periodShown || t.text == "92,9 min";
    EXPECT_TRUE(periodShown);
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), before);
    EXPECT_EQ(std::locale().name(), globalBefore);
    char written[16];
    // snprintf takes its decimal point from the process's LC_NUMERIC and would write "2,5" if
    // drawing had switched it.
    std::snprintf(written, sizeof written, "%.1f", 2.5);
    EXPECT_STREQ(written, "2.5");
}
