/*
 * Checks the editing of satellite display options and the show/hide choice at two levels. The
 * rules objects are driven directly with clicks, list indices and typed text, and their state is
 * read back; the windows are then opened modally through the dialog host, with the user's input
 * queued beforehand. The satellite count selects the behaviour: 0 edits the defaults, 1 a single
 * satellite, 2 or more a group. Edited settings come back through GetOptions or through the
 * reference handed to the host. "Leave as it is" travels inside the settings themselves, as 2 for
 * a box, -1 for a list and alpha 0 for a colour.
 */
#include "earth/SatelliteDialogHost.h"
#include "earth/SatelliteOptionsDialogs.h"
#include "earth/SatelliteOptionsRules.h"
#include "support/DialogInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace Id = SatelliteOptionsId;
using Settings = CSatelliteDisplaySettings;

namespace {

// Many expectations below rest on these values: marker size 1 comes first, the visibility margin
// 10 sixth, then the marker and track colours, both opaque, and one orbit in the tenth place.
// Every check box starts off.
const Settings kDefaults(1, 0, 0, 0, 0, 10, MakeArgb(255, 255, 25, 25), MakeArgb(255, 250, 250, 250), 0, 1, 0, 0);
// A group whose members differ in everything.
const Settings kMixedGroup(-1, 2, 2, 2, 2, -1, 0, 0, 2, -1, 2, 2);

// Runs action once the modal dialog is on the screen.
template <typename Action>
void WhenShown(Action action)
{
    // The timer is queued before the caller opens the dialog, so it fires inside the dialog's own
    // event loop, while the opening call is still blocked. The action must therefore end by
    // pressing a button that closes the dialog, or that call never returns. Locals captured by
    // reference stay alive because the test body is waiting in that call.
    QTimer::singleShot(0, [action] { action(); });
}

}  // namespace

TEST(SatelliteOptionsRules, TitleAndListsByCount)
{
    struct Case {
        int count;
        const char* title;
        std::size_t entries;
    };
    // From one satellite upwards both lists gain a final "DON'T MODIFY" entry: the marker sizes go
    // from 4 entries to 5 and the orbits from 6 to 7. The title keeps its plural even for 1.
    const Case cases[] = {{0, "SET DEFAULT OPTIONS", 4}, {1, "SET OPTIONS FOR 1 SATELLITES", 5},
                          {250, "SET OPTIONS FOR 250 SATELLITES", 5}};
    for (const Case& c : cases) {
        CSatelliteDisplayOptionsRules rules;
        rules.SetOptions(c.count, kDefaults);
        EXPECT_EQ(rules.Title(), c.title);
        EXPECT_EQ(rules.MarkerSizeEntries().size(), c.entries);
        EXPECT_EQ(rules.OrbitEntries().size(), c.entries + 2);
        EXPECT_EQ(rules.MarkerSizeSelection(), 1);
        EXPECT_EQ(rules.OrbitSelection(), 0);
    }
    CSatelliteDisplayOptionsRules group;
    group.SetOptions(3, kMixedGroup);
    EXPECT_EQ(group.MarkerSizeEntries().back(), "DON'T MODIFY");
    // A stored -1 selects the last entry, index 4 of 5 here and index 6 of 7 for the orbits.
    EXPECT_EQ(group.MarkerSizeSelection(), 4);
    EXPECT_EQ(group.OrbitSelection(), 6);
    for (int id : Id::kCheckBoxes)
        EXPECT_EQ(group.CheckState(id), 2) << id;
}

TEST(SatelliteOptionsRules, OnlyGroupsKeepTheIndeterminateState)
{
    for (int count : {0, 1, 2}) {
        CSatelliteDisplayOptionsRules rules;
        rules.SetOptions(count, kDefaults);
        for (int id : Id::kCheckBoxes) {
            // Each box is first checked, then sent the indeterminate state 2. The return value is
            // the state the box must end up showing: below a count of 2 the request for 2 is
            // turned into 0, so a user's click on a checked box unchecks it.
            EXPECT_EQ(rules.OnCheckClicked(id, 1), 1);
            EXPECT_EQ(rules.OnCheckClicked(id, 2), count < 2 ? 0 : 2) << count << " " << id;
            EXPECT_EQ(rules.CheckState(id), count < 2 ? 0 : 2);
        }
        EXPECT_EQ(rules.GetOptions().showGroundTrack, count < 2 ? 0 : 2);
    }
}

TEST(SatelliteOptionsRules, ListsAndColours)
{
    CSatelliteDisplayOptionsRules rules;
    rules.SetOptions(5, kDefaults);
    rules.OnMarkerSizeSelected(3);
    EXPECT_EQ(rules.GetOptions().markerSize, 3);
    rules.OnMarkerSizeSelected(4);
    // Index 4 is "DON'T MODIFY", stored as -1. Marker sizes equal their list index, while orbits
    // are counted from one: index 5 below means 6 orbits.
    EXPECT_EQ(rules.GetOptions().markerSize, -1);
    rules.OnOrbitsSelected(5);
    EXPECT_EQ(rules.GetOptions().orbitsShown, 6);
    rules.OnOrbitsSelected(6);
    EXPECT_EQ(rules.GetOptions().orbitsShown, -1);

    // Unchecking "Set Color" leaves each member's colour (alpha 0); checking it again
    // takes the button's colour, opaque.
    rules.OnSetColorClicked(true, false, 1, 2, 3);
    // The first argument picks the colour, true for the marker and false for the track; the second
    // is the new state of the box, and the last three are the red, green and blue of the button.
    EXPECT_EQ(ArgbAlpha(rules.GetOptions().markerColor), 0);
    EXPECT_FALSE(rules.IsEnabled(Id::kMarkerColor));
    rules.OnSetColorClicked(true, true, 10, 20, 30);
    EXPECT_EQ(rules.GetOptions().markerColor, MakeArgb(255, 10, 20, 30));
    EXPECT_TRUE(rules.IsEnabled(Id::kMarkerColor));
    rules.OnColorChosen(false, 7, 8, 9);
    EXPECT_EQ(rules.GetOptions().trackColor, MakeArgb(255, 7, 8, 9));

    // A group whose colours differ opens with the buttons off and the boxes unchecked.
    CSatelliteDisplayOptionsRules group;
    group.SetOptions(3, kMixedGroup);
    EXPECT_FALSE(group.ColorSet(true));
    EXPECT_FALSE(group.IsEnabled(Id::kTrackColor));
    // One satellite never does.
    CSatelliteDisplayOptionsRules one;
    one.SetOptions(1, kMixedGroup);
    EXPECT_TRUE(one.ColorSet(true));
}

TEST(SatelliteOptionsRules, Margin)
{
    struct Case {
        int count;
        const char* text;
        // The text that must replace what was typed, or nullopt when the field is left alone.
        std::optional<std::string> shown;
        int stored;
    };
    // Only the upper limit rewrites the field: 95 becomes 89, and a number too large for a 32-bit
    // int must also end at 89 instead of wrapping. For satellites a low value is stored as typed,
    // and text without a number counts as 0.
    const Case cases[] = {
        {1, "95", "89", 89},    {1, "89", std::nullopt, 89}, {1, "0", std::nullopt, 0},
        {1, "-5", std::nullopt, -5}, {3, "abc", std::nullopt, 0}, {1, "99999999999", "89", 89},
        {0, "95", "89", 89},    {0, "1", std::nullopt, 1},
        // The defaults cannot keep anything: a margin below 1 leaves theirs.
        {0, "0", std::nullopt, 10}, {0, "-3", std::nullopt, 10}, {0, "", std::nullopt, 10},
    };
    for (const Case& c : cases) {
        CSatelliteDisplayOptionsRules rules;
        rules.SetOptions(c.count, kDefaults);
        EXPECT_EQ(rules.OnMarginText(c.text), c.shown) << c.count << " " << c.text;
        EXPECT_EQ(rules.GetOptions().visibilityMargin, c.stored) << c.count << " " << c.text;
    }
}

// "Set Color" unchecked leaves a group's colours as each member has them (alpha 0); the
// defaults keep nothing, so there it leaves the default colour as it was, like the margin.
TEST(SatelliteOptionsRules, UnsetColourOfTheDefaultsStaysTheDefaultColour)
{
    const struct {
        int count;
        ArgbColor marker, track;
    } cases[] = {
        {0, kDefaults.markerColor, kDefaults.trackColor},
        {1, 0, 0},
        {5, 0, 0},
    };
    for (const auto& c : cases) {
        CSatelliteDisplayOptionsRules rules;
        rules.SetOptions(c.count, kDefaults);
        // Picking 1, 2, 3 first makes the defaults case meaningful: unsetting must bring back the
        // colour given to SetOptions, not keep the one just picked.
        rules.OnColorChosen(true, 1, 2, 3);  // a colour picked, then unset after all
        rules.OnSetColorClicked(true, false, 1, 2, 3);
        rules.OnSetColorClicked(false, false, 250, 250, 250);
        EXPECT_EQ(rules.GetOptions().markerColor, c.marker) << c.count;
        EXPECT_EQ(rules.GetOptions().trackColor, c.track) << c.count;
        // For the defaults the stored colour is opaque again at this point, yet the box counts as
        // unchecked. Whether a colour is set therefore cannot be read from its alpha alone.
        EXPECT_FALSE(rules.ColorSet(true)) << c.count;
        EXPECT_FALSE(rules.IsEnabled(Id::kMarkerColor)) << c.count;
        // Checked again: the button's colour, opaque.
        rules.OnSetColorClicked(true, true, 1, 2, 3);
        EXPECT_EQ(rules.GetOptions().markerColor, MakeArgb(255, 1, 2, 3)) << c.count;
    }
}

TEST(SatelliteOptionsRules, DependentControlsForOneSatellite)
{
    CSatelliteDisplayOptionsRules one;
    // Ground position, ground track and orbit track all start on. The orbit count serves both
    // tracks, so it stays enabled when the ground track goes off and is disabled only once the
    // orbit track is off too.
    one.SetOptions(1, Settings(1, 1, 0, 0, 0, 10, 0xFF000000, 0xFF000000, 1, 1, 1, 0));
    EXPECT_TRUE(one.IsEnabled(Id::kGroundLine));
    EXPECT_TRUE(one.IsEnabled(Id::kVisibilityColoring));
    one.OnCheckClicked(Id::kGroundTrack, 0);
    EXPECT_FALSE(one.IsEnabled(Id::kVisibilityColoring));
    EXPECT_TRUE(one.IsEnabled(Id::kOrbits));
    one.OnCheckClicked(Id::kOrbitTrack, 0);
    EXPECT_FALSE(one.IsEnabled(Id::kOrbits));
    one.OnCheckClicked(Id::kGroundPosition, 0);
    EXPECT_FALSE(one.IsEnabled(Id::kGroundLine));

    // The defaults and groups keep them all enabled.
    for (int count : {0, 4}) {
        // All boxes are off in kDefaults, which would disable these three controls for a single
        // satellite; here the count alone keeps them enabled.
        CSatelliteDisplayOptionsRules rules;
        rules.SetOptions(count, kDefaults);
        for (int id : {Id::kGroundLine, Id::kVisibilityColoring, Id::kOrbits})
            EXPECT_TRUE(rules.IsEnabled(id)) << count << " " << id;
    }
}

TEST(SatelliteShowHideRules, ButtonsGiveTheirResults)
{
    namespace S = SatelliteStatusId;
    CSatelliteShowHideRules rules;
    rules.SetSatellite("ISS", true);
    EXPECT_TRUE(rules.HideEnabled());
    // OnButton returns true for the three choices and false for Cancel. The results are 0 for
    // default options, 1 for custom ones and 2 for hiding; Cancel leaves the previous result in
    // place, hence the 2 after it.
    EXPECT_TRUE(rules.OnButton(S::kShowCustom));
    EXPECT_EQ(rules.GetResult(), 1);
    EXPECT_TRUE(rules.OnButton(S::kShowDefault));
    EXPECT_EQ(rules.GetResult(), 0);
    EXPECT_TRUE(rules.OnButton(S::kHide));
    EXPECT_EQ(rules.GetResult(), 2);
    EXPECT_FALSE(rules.OnButton(S::kCancel));
    EXPECT_EQ(rules.GetResult(), 2);
    rules.SetSatellite("All Satellites/Objects", false);
    EXPECT_FALSE(rules.HideEnabled());
}

TEST(SatelliteOptionsWindows, OptionsDialogEditsOneSatellite)
{
    CSatelliteDialogHost host;
    CSatelliteDisplayOptionsDlg& dialog = host.OptionsDialog();
    Settings settings = kDefaults;
    // With the ground track as the only track shown, one click on its box has to disable both the
    // colouring and the orbit list.
    settings.showGroundTrack = 1;
    WhenShown([&dialog] {
        EXPECT_EQ(static_cast<QLabel*>(dialog.Control(Id::kTitle))->text(), "SET OPTIONS FOR 1 SATELLITES");
        EXPECT_EQ(static_cast<QComboBox*>(dialog.Control(Id::kMarkerSize))->count(), 5);
        EXPECT_TRUE(dialog.Control(Id::kVisibilityColoring)->isEnabled());

        // Ground Track: checked -> (indeterminate refused) unchecked; the colouring goes off.
        auto* groundTrack = static_cast<QCheckBox*>(dialog.Control(Id::kGroundTrack));
        groundTrack->click();
        EXPECT_EQ(groundTrack->checkState(), Qt::Unchecked);
        EXPECT_FALSE(dialog.Control(Id::kVisibilityColoring)->isEnabled());
        EXPECT_FALSE(dialog.Control(Id::kOrbits)->isEnabled());

        // Unchecked -> checked.
        auto* label = static_cast<QCheckBox*>(dialog.Control(Id::kNameLabel));
        label->click();
        EXPECT_EQ(label->checkState(), Qt::Checked);

        TypeInto(dialog.Control(Id::kMargin), "95");
        EXPECT_EQ(static_cast<QLineEdit*>(dialog.Control(Id::kMargin))->text(), "89");

        static_cast<QCheckBox*>(dialog.Control(Id::kTrackSetColor))->click();
        EXPECT_FALSE(dialog.Control(Id::kTrackColor)->isEnabled());
        ClickButton(dialog.Control(Id::kOk));
    });
    // The queued action runs during this call. OK makes it return true with the edits written into
    // settings.
    ASSERT_TRUE(host.EditDisplayOptions(1, settings));
    EXPECT_EQ(settings.showGroundTrack, 0);
    EXPECT_EQ(settings.showNameLabel, 1);
    EXPECT_EQ(settings.visibilityMargin, 89);
    EXPECT_EQ(ArgbAlpha(settings.trackColor), 0);
    EXPECT_EQ(settings.markerColor, kDefaults.markerColor);

    // Cancel leaves the caller's settings alone.
    Settings untouched = kDefaults;
    // A box is changed before Cancel, so an edit that leaked into the caller's settings would show
    // up in the comparison.
    WhenShown([&dialog] {
        static_cast<QCheckBox*>(dialog.Control(Id::kGroundPosition))->click();
        ClickButton(dialog.Control(Id::kCancel));
    });
    EXPECT_FALSE(host.EditDisplayOptions(0, untouched));
    EXPECT_EQ(untouched, kDefaults);
}

TEST(SatelliteOptionsWindows, DefaultsWithoutSetColorKeepTheirColoursAndSwatches)
{
    CSatelliteDialogHost host;
    CSatelliteDisplayOptionsDlg& dialog = host.OptionsDialog();
    Settings defaults = kDefaults;
    WhenShown([&dialog] {
        static_cast<QCheckBox*>(dialog.Control(Id::kMarkerSetColor))->click();
        static_cast<QCheckBox*>(dialog.Control(Id::kTrackSetColor))->click();
        EXPECT_FALSE(dialog.Control(Id::kMarkerColor)->isEnabled());
        ClickButton(dialog.Control(Id::kOk));
    });
    ASSERT_TRUE(host.EditDisplayOptions(0, defaults));
    // Both colours were unset, but the defaults have nothing to defer to, so the whole value must
    // come back unchanged.
    EXPECT_EQ(defaults, kDefaults);

    // Opened again, the swatches show the default colours, not black.
    QColor marker, track;
    // The same dialog object is opened a second time, so this also shows that the unchecked colour
    // boxes of the first round leave nothing behind in the swatches.
    WhenShown([&] {
        marker = dialog.Control(Id::kMarkerColor)->property("color").value<QColor>();
        track = dialog.Control(Id::kTrackColor)->property("color").value<QColor>();
        ClickButton(dialog.Control(Id::kCancel));
    });
    EXPECT_FALSE(host.EditDisplayOptions(0, defaults));
    EXPECT_EQ(marker, QColor(255, 25, 25));
    EXPECT_EQ(track, QColor(250, 250, 250));
}

TEST(SatelliteOptionsWindows, GroupDialogKeepsIndeterminateBoxes)
{
    CSatelliteDialogHost host;
    CSatelliteDisplayOptionsDlg& dialog = host.OptionsDialog();
    Settings settings = kMixedGroup;
    WhenShown([&dialog] {
        auto* circle = static_cast<QCheckBox*>(dialog.Control(Id::kVisibilityCircle));
        // The numbering differs between the two sides: the settings use 1 for checked and 2 for
        // indeterminate, while Qt has PartiallyChecked as 1 and Checked as 2. A plain cast between
        // them would swap the two states.
        EXPECT_EQ(circle->checkState(), Qt::PartiallyChecked);
        EXPECT_FALSE(dialog.Control(Id::kMarkerColor)->isEnabled());
        EXPECT_FALSE(static_cast<QCheckBox*>(dialog.Control(Id::kMarkerSetColor))->isChecked());
        circle->click();  // indeterminate -> unchecked
        circle->click();  // -> checked
        ClickButton(dialog.Control(Id::kOk));
    });
    ASSERT_TRUE(host.EditDisplayOptions(12, settings));
    EXPECT_EQ(settings.showVisibilityCircle, 1);
    // Whatever was not touched returns with the value it went in with, so OK on a mixed group
    // changes only the circle.
    EXPECT_EQ(settings.showGroundPosition, 2);
    EXPECT_EQ(settings.markerSize, -1);
    EXPECT_EQ(ArgbAlpha(settings.markerColor), 0);
}

TEST(SatelliteOptionsWindows, ShowHideDialog)
{
    namespace S = SatelliteStatusId;
    CSatelliteDialogHost host;
    CSatelliteShowHideDlg& dialog = host.ShowHideDialog();
    WhenShown([&dialog] {
        EXPECT_EQ(static_cast<QLabel*>(dialog.Control(S::kName))->text(), "All Satellites/Objects");
        EXPECT_FALSE(dialog.Control(S::kHide)->isEnabled());
        ClickButton(dialog.Control(S::kShowCustom));
    });
    EXPECT_EQ(host.ChooseDisplayStatus("All Satellites/Objects", false), 1);

    WhenShown([&dialog] {
        EXPECT_TRUE(dialog.Control(S::kHide)->isEnabled());
        ClickButton(dialog.Control(S::kHide));
    });
    EXPECT_EQ(host.ChooseDisplayStatus("ISS (ZARYA)", true), 2);

    WhenShown([&dialog] { ClickButton(dialog.Control(S::kCancel)); });
    EXPECT_EQ(host.ChooseDisplayStatus("ISS (ZARYA)", true), -1);
    // Cancel is reported by the host as -1, while the dialog still holds the 2 from the Hide press
    // in the opening before. This check depends on the order of the three openings.
    EXPECT_EQ(dialog.GetResult(), 2);
}
