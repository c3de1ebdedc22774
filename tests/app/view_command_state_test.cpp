/*
 * Exercises the rules for the state of menu items and toolbar buttons without a window or a
 * document. A ViewCommandState is given a mode or run commands, and Query then tells whether a
 * command is checked and enabled, in that order in CommandUi. Its second argument is the index of
 * the current location, with -1 for none. The functions for levels, star modes and globe fits are
 * plain steps from one value to the next and are checked from small tables.
 */
#include "app/CommandIds.h"
#include "app/ViewCommandState.h"

#include <gtest/gtest.h>

TEST(LevelCommands, LinesLabelsAndCyclesStepAsUsersExpect)
{
    struct Case { int level, lines, labels, cycle; };
    // The lines command toggles between 0 and 1 but steps from 2 back to 1, so it takes off the
    // labels before the lines. The labels command goes to 2 from either lower level and from 2 to
    // 0. Cycling runs 0, 1, 2, 0.
    const Case cases[] = {
        {0, 1, 2, 1},
        {1, 0, 2, 2},
        {2, 1, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LinesLevel(c.level), c.lines) << c.level;
        EXPECT_EQ(LabelsLevel(c.level), c.labels) << c.level;
        EXPECT_EQ(CycleLevel(c.level), c.cycle) << c.level;
    }
    // Mode 5 wraps to 1, and the values 0 and 9 lead to 1 as well, so the cycle recovers from a
    // number that is not a mode.
    const int starModes[][2] = {{1, 2}, {2, 3}, {4, 5}, {5, 1}, {0, 1}, {9, 1}};
    for (const auto& m : starModes)
        EXPECT_EQ(NextStarMode(m[0]), m[1]) << m[0];
    const int fits[][2] = {{1, 2}, {2, 3}, {3, 1}};
    for (const auto& f : fits)
        EXPECT_EQ(NextGlobeFit(f[0]), f[1]) << f[0];
}

TEST(RunCommands, FlagsAfterEachCommand)
{
    // Starting from a fresh view: the speed commands wait for the clock to start.
    ViewCommandState fresh;
    EXPECT_EQ(fresh.Query(Cmd::SpeedUp, -1), (CommandUi{false, false}));
    EXPECT_EQ(fresh.Query(Cmd::InnerPlanetSpeed, -1), (CommandUi{false, false}));
    EXPECT_EQ(fresh.Query(Cmd::Pause, -1), (CommandUi{false, false}));

    struct Step { int command; CommandUi forward, reverse, pause, faster; };
    // The steps build on each other. Pause is a toggle that leaves the direction check alone:
    // after RunReverse, the first Pause checks it and the second clears it, with reverse checked
    // throughout. Choosing a direction while paused also clears the pause check, as the third step
    // shows. The speed commands stay enabled during a pause.
    const Step steps[] = {
        {Cmd::RunForward, {true, true}, {false, true}, {false, true}, {false, true}},
        {Cmd::Pause, {true, true}, {false, true}, {true, true}, {false, true}},
        {Cmd::RunReverse, {false, true}, {true, true}, {false, true}, {false, true}},
        {Cmd::Pause, {false, true}, {true, true}, {true, true}, {false, true}},
        {Cmd::Pause, {false, true}, {true, true}, {false, true}, {false, true}},
        {Cmd::RealTime, {true, true}, {false, true}, {false, true}, {false, true}},
    };
    ViewCommandState v;
    v.SelectMode(3);
    v.lightingChecked = true;
    for (const auto& s : steps) {
        switch (s.command) {
        case Cmd::RunForward: v.OnRunForward(); break;
        case Cmd::RunReverse: v.OnRunReverse(); break;
        case Cmd::Pause: v.OnPause(); break;
        // Real time is a forward run followed by a call of its own. The lock is set beforehand so
        // that the check after the loop can show it being cleared.
        case Cmd::RealTime: v.skyLockChecked = true; v.OnRunForward(); v.AfterSetToRealTime(); break;
        }
        EXPECT_EQ(v.Query(Cmd::RunForward, -1), s.forward) << s.command;
        EXPECT_EQ(v.Query(Cmd::RunReverse, -1), s.reverse) << s.command;
        EXPECT_EQ(v.Query(Cmd::Pause, -1), s.pause) << s.command;
        EXPECT_EQ(v.Query(Cmd::SpeedUpALot, -1), s.faster) << s.command;
        EXPECT_EQ(v.Query(Cmd::OuterPlanetSpeed, -1), s.faster) << s.command;
        // Run commands leave the mode and lighting checks alone.
        EXPECT_TRUE(v.modeChecked[3]);
        EXPECT_TRUE(v.lightingChecked);
    }
    EXPECT_FALSE(v.skyLockChecked);  // real time unlocks the view
}

TEST(ModeCommands, ChecksAndOverlayEnablesFollowTheMode)
{
    struct Case { int command, mode; bool lighting, planets, constellations, galactic, compass; };
    // Modes 1 and 2 enable all five overlay commands, mode 3 just the planets, and modes 4 to 6
    // none of them. Menu and toolbar ids are mixed on purpose of coverage, since both kinds have
    // to lead to the same mode numbers.
    const Case cases[] = {
        {Cmd::MenuFullSky, 1, true, true, true, true, true},
        {Cmd::ToolbarSkyDome, 2, true, true, true, true, true},
        {Cmd::MenuSolarSystem, 3, false, true, false, false, false},
        {Cmd::ToolbarMilkyWay, 4, false, false, false, false, false},
        {Cmd::MenuEarthSurface, 5, false, false, false, false, false},
        {Cmd::ToolbarEarthGlobe, 6, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        ViewCommandState v;
        v.SelectMode(4);  // start from a mode without overlays
        v.SelectMode(ModeOfCommand(c.command));
        EXPECT_EQ(v.viewModeCopy, c.mode);
        for (int m = 1; m <= 6; ++m)
            EXPECT_EQ(v.modeChecked[m], m == c.mode) << c.mode << " " << m;
        EXPECT_EQ(v.Query(Cmd::AtmosphericLighting, -1).enabled, c.lighting) << c.mode;
        EXPECT_EQ(v.Query(Cmd::CyclePlanets, -1).enabled, c.planets) << c.mode;
        EXPECT_EQ(v.Query(Cmd::ConstellationLines, -1).enabled, c.constellations) << c.mode;
        EXPECT_EQ(v.Query(Cmd::GalacticLabels, -1).enabled, c.galactic) << c.mode;
        EXPECT_EQ(v.Query(Cmd::CycleCompass, -1).enabled, c.compass) << c.mode;
    }
}

TEST(ModeCommands, FullSkyAgainKeepsFlagsAndUnknownModeMeansFullSky)
{
    ViewCommandState v;
    v.SelectMode(1);
    v.lightingEnabled = false;  // something changed it since
    // Selecting the mode that is already current must not set the enable flags again, or the
    // change made above would be lost.
    v.SelectMode(1);
    EXPECT_FALSE(v.lightingEnabled);
    ViewCommandState w;
    w.SelectMode(9);
    EXPECT_EQ(w.viewModeCopy, 1);
    EXPECT_TRUE(w.modeChecked[1]);
}

TEST(UpdateRules, CheckAndEnableInSeveralModes)
{
    struct Case { int mode; int command; CommandUi expected; };
    // The check shows the stored setting and the enable flag shows whether the mode can use it, so
    // an item can be checked and disabled at once: SolarReferenceLines in mode 2 is one,
    // MoonDisplay in mode 5 another. The expected checks rest on the initial levels, where sky and
    // solar lines are on and the Earth's are off. That is why CycleReference is checked in mode 3
    // but not in mode 6.
    const Case cases[] = {
        // Menu mode items are disabled while checked; toolbar buttons never are.
        {2, Cmd::MenuSkyDome, {true, false}},
        {2, Cmd::ToolbarSkyDome, {true, true}},
        {2, Cmd::MenuFullSky, {false, true}},
        // Reference lines follow the mode's own level.
        {2, Cmd::SkyReferenceLines, {true, true}},
        {2, Cmd::SolarReferenceLines, {true, false}},
        {3, Cmd::SolarReferenceLabels, {false, true}},
        {5, Cmd::EarthReferenceLines, {false, true}},
        {4, Cmd::CycleReference, {false, false}},
        {3, Cmd::CycleReference, {true, true}},
        {6, Cmd::CycleReference, {false, true}},
        // Locks.
        {1, Cmd::SkyLock, {false, true}},
        {5, Cmd::GlobeLock, {false, false}},
        {6, Cmd::GlobeLock, {false, true}},
        {5, Cmd::ToolbarLock, {false, false}},
        {3, Cmd::ToolbarLock, {false, false}},
        // Milky Way items.
        {4, Cmd::StackedLayout, {true, true}},
        {1, Cmd::StackedLayout, {true, false}},
        {4, Cmd::StarModeSelected, {true, true}},
        {4, Cmd::CycleStarMode, {false, true}},
        // Satellites only in the Earth views, the Moon only on the globe.
        {2, Cmd::ShowIss, {false, false}},
        {5, Cmd::ShowIridium, {false, true}},
        {5, Cmd::HideAllSatellites, {false, true}},
        {5, Cmd::MoonDisplay, {true, false}},
        {6, Cmd::MoonDisplay, {true, true}},
        // Zoom in modes 3 to 6, user planets only in 3.
        {2, Cmd::ZoomIn, {false, false}},
        {4, Cmd::ZoomFull, {false, true}},
        {3, Cmd::UserPlanets, {false, true}},
        {6, Cmd::UserPlanets, {false, false}},
        // Always available.
        {4, Cmd::Support, {false, true}},
        {4, Cmd::EclipseFirst + 3, {false, true}},
        {4, Cmd::SavedTimeFirst, {false, true}},
        {4, Cmd::ToolbarUnused, {false, false}},
    };
    for (const auto& c : cases) {
        ViewCommandState v;
        v.SelectMode(c.mode);
        EXPECT_EQ(v.Query(c.command, -1), c.expected) << "mode " << c.mode << " command " << c.command;
    }
}

TEST(UpdateRules, PositionItemsCheckTheCurrentLocation)
{
    ViewCommandState v;
    // An item is checked when its distance from PositionFirst equals the current index: 3 against
    // 3 matches, 2 against 3 does not, and -1 matches no item.
    EXPECT_EQ(v.Query(Cmd::PositionFirst + 3, 3), (CommandUi{true, true}));
    EXPECT_EQ(v.Query(Cmd::PositionFirst + 2, 3), (CommandUi{false, true}));
    EXPECT_EQ(v.Query(Cmd::PositionFirst, -1), (CommandUi{false, true}));
    // Disabling the items does not take the check off the current location.
    v.positionItemsEnabled = false;
    EXPECT_EQ(v.Query(Cmd::PositionFirst + 3, 3), (CommandUi{true, false}));
}

TEST(ReferenceLevel, EachModeEditsItsOwnLevel)
{
    ViewCommandState v;
    v.SelectMode(2);
    // The result points at the level itself, so a caller can change it in place. Mode 4 has no
    // reference level and gives null, which a caller must test for.
    EXPECT_EQ(v.ReferenceLevelOfMode(), &v.skyReferenceLevel);
    v.SelectMode(3);
    EXPECT_EQ(v.ReferenceLevelOfMode(), &v.solarReferenceLevel);
    v.SelectMode(4);
    EXPECT_EQ(v.ReferenceLevelOfMode(), nullptr);
    v.SelectMode(6);
    EXPECT_EQ(v.ReferenceLevelOfMode(), &v.earthReferenceLevel);
}
