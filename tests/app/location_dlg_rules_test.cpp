/*
 * Exercises the rules behind the location dialog with no window on screen. One group of tests
 * sends typed latitudes and longitudes straight to the two parser functions and compares the angle
 * or the message. The other loads a small locations file, opens the rules on it and plays a user:
 * focus moves into a field, text is edited, and the move out of the field checks it. Refusals are
 * read from the fixture's message list, results from the edited record, the stored positions and
 * the global view and clock states. The order load, open, edit, leave the field, save therefore
 * matters.
 */
#include "app/LocationDlgRules.h"
#include "support/SavedFilesFixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

namespace Id = LocationDlgId;

// One typed text, the parser it goes to and the outcome to expect. South and west are negative, so
// 23:15:07S means -(23 + 15/60 + 7/3600) = -23.251944.
struct AngleCase {
    const char* text;
    bool latitude;
    double degrees;       // when accepted
    const char* message;  // nullptr: accepted
};

// Leaves the fixture's folders without a locations file: the parser table needs none, and the
// Greenwich test at the end relies on there being none.
class AngleFormsTest : public SavedFilesFixture {};

TEST_F(AngleFormsTest, FourFormsAndTheirMessages)
{
    // The rows pin which check speaks first. 90:00:01 has valid degrees, minutes and seconds and
    // fails only as a total, while 91:00:00 already fails on its degrees. A direction letter
    // changes the limits: 200 and 200.000 E are accepted, 200 W is not, and 361W fails the 0 to
    // 360 degree check before the limit for west is reached. In -0:30:00 the minus has to be taken
    // from the text, because a whole number of degrees cannot hold -0.
    const AngleCase cases[] = {
        {"39:13:48", true, 39.23, nullptr},
        {"39.24 N", true, 39.24, nullptr},
        {"39.24n", true, 39.24, nullptr},
        {"23:15:07S", true, -23.251944, nullptr},
        {"23 : 15 : 07 s", true, -23.251944, nullptr},
        {"-23.251944", true, -23.251944, nullptr},
        {"-23:15:7", true, -23.251944, nullptr},
        {"-0:30:00", true, -0.5, nullptr},
        {"+45", true, 45.0, nullptr},
        {"90:00:00N", true, 90.0, nullptr},
        {"91", true, 0, "Latitude value must be -90 to 90"},
        {"45:61:00", true, 0, "Minutes value must be 0 to 59 "},
        {"45:00:60", true, 0, "Seconds value must be 0 to 59 "},
        {"91:00:00", true, 0, "Degree value must be -90 to +90"},
        {"90:00:01", true, 0, "Latitude value must be -89:59:59 to +90:00:00"},
        {"90:00:01N", true, 0, "Latitude value must be 89:59:59 S to +90:00:00 N"},
        {"91N", true, 0, "Degree value must be 0 to 90"},
        {"45E", true, 0, "Latitude does not specify a direction:  N or S"},
        {"45:00:00", true, 45.0, nullptr},
        {"45:00:00NS", true, 0, "Latitude does not specify a direction:  N or S"},
        {"39:13:48.5", true, 0,
         "Latitude must take one of the standard forms: (-23:15:7, -23.251944, 23:15:07S, 23.251944 S)"},
        {"99999999999999999999", true, 0, "Latitude value must be -90 to 90"},
        {"200 W", false, 0, "Longitude value must be -179:59:59 W to +180:00:00 E"},
        {"200", false, 200.0, nullptr},
        {"200.000 E", false, 200.0, nullptr},  // how the field shows 200
        {"359:59:59E", false, 359.999722, nullptr},
        {"360.001 E", false, 0, "Degree value must be 0 to 360"},
        {"180.001 W", false, 0, "Longitude value must be -179:59:59 W to +180:00:00 E"},
        {"-20:28:03", false, -20.4675, nullptr},
        {"20:28:03 W", false, -20.4675, nullptr},
        {"20.468 W", false, -20.468, nullptr},
        {"359:59:59", false, 359.999722, nullptr},
        {"20.5 S", false, 0, "Longitude does not specify a direction:  E or W"},
        {"-181", false, 0, "Longitude value must be -180 to 360"},
        {"-181:00:00", false, 0, "Degree value must be -180 to +360"},
        {"-179:60:00", false, 0, "Minutes value must be 0 to 59 "},
        {"361W", false, 0, "Degree value must be 0 to 360"},
        {"20;28", false, 0, "Longitude must take one of the standard forms: (-20:28:3, -20.4675, 20:28:03W, 20.4675 W)"},
    };
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Both branches below compare the complete message list, so a message left from the
        // previous row would fail this one.
        messages.Clear();
        const std::optional<double> v = c.latitude ? ParseLatitudeText(c.text) : ParseLongitudeText(c.text);
        if (c.message) {
            EXPECT_FALSE(v.has_value());
            EXPECT_THAT(messages.Messages(), ElementsAre(c.message));
        } else {
            // Has to stop here on failure, since reading an empty optional in the next check is
            // undefined. The remaining rows are then not run.
            ASSERT_TRUE(v.has_value());
            // The table gives six decimals: 23:15:07 is 23.2519444..., about 0.0000004 away from
            // the value listed.
            EXPECT_NEAR(*v, c.degrees, 1e-6);
            EXPECT_TRUE(messages.Messages().empty());
        }
    }
}

// Starts each test with the dialog open on four positions. Index 0 is the current location, which
// the list shows as the new location entry; Here, Tokyo and Kitt Peak follow at 1 to 3.
class LocationDlgRulesTest : public SavedFilesFixture {
protected:
    void SetUp() override
    {
        SavedFilesFixture::SetUp();
        // The first line becomes index 0 and the second repeats the same place as a stored
        // position. The fifth field is the UTC offset that the zone test gets back for Tokyo, 9.0.
        // Only Kitt Peak ends in 1, and only its choice is expected to leave the clock's zone
        // alone.
        WriteLines(dataFolder / "Locations_V2.txt",
                   {"Here~ 51.4683~ 0.0~ 0~ 0.0~ 0", "Here~ 51.4683~ 0.0~ 0~ 0.0~ 0",
                    "Tokyo~ 35.6831~ 139.7331~ 0~ 9.0~ 0", "Kitt Peak~ 31.7014~ -111.5956~ 0~ -7.0~ 1"});
        // Loading comes first, because opening the dialog fills the edited record from the
        // positions. Messages are cleared last so that a test sees only those it causes.
        positions.Load(dataFolder, userFolder);
        rules.OnInitDialog();
        messages.Clear();
    }

    // Plays one visit to a field and returns whether the focus was allowed to leave it. Pass the
    // following field as next to chain entries; by default the focus goes to the Close button.
    bool Enter(int id, const std::string& text, int next = Id::kClose)
    {
        // In a chain the previous call has already moved the focus here, and moving it again would
        // only repeat a check.
        if (rules.LastFocusId() != id)
            rules.ValidateOnFocusChange(id);
        rules.OnTextEdited(id, text);
        return rules.ValidateOnFocusChange(next);
    }

    CStoredPositions positions;
    // Works on the positions above rather than on a copy, as SetUp loads them after this is built.
    // It must stay declared after them, since members are built in order.
    CLocationDlgRules rules{positions};
};

TEST_F(LocationDlgRulesTest, OpensOnTheCurrentLocationWithNothingToSave)
{
    const CLocationRecord& r = rules.EditedRecord();
    EXPECT_EQ(r.name, "New - Current Location");
    // The file's 51.4683 is shown with three decimals and a letter; zero longitude counts as east.
    EXPECT_EQ(r.latitudeText, "51.468 N");
    EXPECT_EQ(r.longitudeText, "0.000 E");
    EXPECT_THAT(rules.PositionNames(), ElementsAre(" -- New Location -- ", "Here", "Tokyo", "Kitt Peak"));
    const LocationDlgButtons& b = rules.Buttons();
    EXPECT_TRUE(b.close && b.positionsList);
    EXPECT_FALSE(b.save || b.cancelUnsaved || b.setView || b.deletePosition);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(LocationDlgRulesTest, NewPositionIsStoredAfterTheCurrentLocation)
{
    // The tilde separates the fields in the locations file, so it is dropped from the name, which
    // is stored as AB.
    ASSERT_TRUE(Enter(Id::kName, "A~B", Id::kLatitude));
    ASSERT_TRUE(Enter(Id::kLatitude, "23:15:07S", Id::kLongitude));
    EXPECT_EQ(rules.EditedRecord().latitudeText, "23.252 S");
    ASSERT_TRUE(Enter(Id::kLongitude, "20.5 W", Id::kSave));
    // Unsaved changes turn Save on and Close off.
    EXPECT_TRUE(rules.Buttons().save);
    EXPECT_FALSE(rules.Buttons().close);
    ASSERT_TRUE(rules.OnSave());
    ASSERT_EQ(positions.PositionCount(), 5);
    const CLocationRecord& stored = positions.Position(4);
    EXPECT_EQ(stored.name, "AB");
    // The stored angle comes from the typed text, not from the rounded 23.252 S the field shows.
    EXPECT_NEAR(stored.latitudeDeg, -23.251944, 1e-6);
    EXPECT_NEAR(stored.longitudeRad, -20.5 * 0.017453292519943295, 1e-12);
    EXPECT_EQ(rules.SelectedIndex(), 4);
    EXPECT_TRUE(rules.Buttons().setView);
    EXPECT_TRUE(rules.Buttons().deletePosition);
}

TEST_F(LocationDlgRulesTest, BadEntryKeepsTheFocusAndTheNumbers)
{
    rules.OnPositionSelected(2);
    // 200 lies within 0 to 360 but is too far for west, so the focus stays in the field.
    EXPECT_FALSE(Enter(Id::kLongitude, "200 W", Id::kSave));
    EXPECT_THAT(messages.Messages(), ElementsAre("Longitude value must be -179:59:59 W to +180:00:00 E"));
    EXPECT_EQ(rules.LastFocusId(), Id::kLongitude);
    // The refused text stays visible for correction while the number behind it is still Tokyo's.
    EXPECT_EQ(rules.EditedRecord().longitudeText, "200 W");
    EXPECT_NEAR(rules.EditedRecord().longitudeDeg, 139.7331, 1e-9);
    // As long as a refused entry stands, saving, daylight saving and setting the view are all
    // turned down.
    EXPECT_FALSE(rules.OnSave());
    EXPECT_FALSE(rules.OnDaylightSaving(true));
    EXPECT_FALSE(rules.OnSetView());
    // Edits go to a separate record, so the stored position is untouched until a save.
    EXPECT_EQ(positions.Position(2).longitudeText, "139.733 E");
}

// The text a field shows after it took an entry ("200.000 E") is taken again when the
// user passes through the field, and means the same angle to its three decimals.
TEST_F(LocationDlgRulesTest, ShownTextIsTakenBack)
{
    // Values whose three-decimal form lands on the edge of the range: 359:59:59 rounds to 360.000
    // and 89.9999 to 90.000, and both must still be accepted.
    const struct {
        int id;
        const char* typed;
    } cases[] = {
        {Id::kLongitude, "200"}, {Id::kLongitude, "359:59:59"}, {Id::kLongitude, "-179.9996"},
        {Id::kLongitude, "20:28:03 W"}, {Id::kLatitude, "-90"}, {Id::kLatitude, "89.9999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.Clear();
        ASSERT_TRUE(Enter(c.id, c.typed));
        const CLocationRecord first = rules.EditedRecord();
        const std::string shown = c.id == Id::kLatitude ? first.latitudeText : first.longitudeText;
        ASSERT_TRUE(Enter(c.id, shown)) << shown << ": " << ::testing::PrintToString(messages.Messages());
        const double before = c.id == Id::kLatitude ? first.latitudeDeg : first.longitudeDeg;
        const double after = c.id == Id::kLatitude ? rules.EditedRecord().latitudeDeg : rules.EditedRecord().longitudeDeg;
        // Half of the last decimal shown, the most that rounding can move the angle.
        EXPECT_NEAR(after, before, 0.0005);
    }
}

TEST_F(LocationDlgRulesTest, ZoneAndDaylightSavingSetTheOffset)
{
    rules.OnPositionSelected(2);
    ASSERT_TRUE(rules.OnZoneSelected(30));
    EXPECT_DOUBLE_EQ(rules.EditedRecord().utcOffset, 12.0);
    ASSERT_TRUE(rules.OnDaylightSaving(true));
    // Daylight saving adds one hour to the zone's own offset, 12 + 1 = 13.
    EXPECT_DOUBLE_EQ(rules.EditedRecord().utcOffset, 13.0);
    EXPECT_EQ(rules.EditedRecord().zoneShortName, "New Zealand/Fiji");
    EXPECT_TRUE(rules.Buttons().save);
    EXPECT_FALSE(rules.Buttons().setView);
    // Brings back the stored Tokyo record, and with it the offset 9.0.
    rules.OnCancelUnsaved();
    EXPECT_DOUBLE_EQ(rules.EditedRecord().utcOffset, 9.0);
    EXPECT_FALSE(rules.Buttons().save);
}

TEST_F(LocationDlgRulesTest, SetViewMovesTheCurrentLocationAndTheClocksZone)
{
    rules.OnPositionSelected(2);
    ASSERT_TRUE(rules.Buttons().setView);
    ASSERT_TRUE(rules.OnSetView());
    EXPECT_EQ(g_viewState.currentLocation.name, "Tokyo");
    EXPECT_EQ(g_viewState.locationIndex, 2);
    EXPECT_EQ(g_clockState.currentTime.zoneShortName, "Japan");
    EXPECT_FALSE(rules.Buttons().setView);  // already the current location

    rules.OnPositionSelected(3);
    ASSERT_TRUE(rules.OnSetView());
    EXPECT_EQ(g_viewState.currentLocation.name, "Kitt Peak");
    EXPECT_EQ(g_clockState.currentTime.zoneShortName, "Japan");  // Kitt Peak keeps the zone
}

TEST_F(LocationDlgRulesTest, DeleteStepsBackAtTheEnd)
{
    rules.OnPositionSelected(3);
    rules.OnDelete();
    EXPECT_EQ(positions.PositionCount(), 3);
    // Removing the last of the indexes 0 to 3 leaves 0 to 2, so the selection moves back by one.
    EXPECT_EQ(rules.SelectedIndex(), 2);
    EXPECT_EQ(rules.EditedRecord().name, "Tokyo");
    rules.OnPositionSelected(1);
    rules.OnDelete();
    // Removing from the middle keeps the index, and Tokyo has moved down from 2 to 1.
    EXPECT_EQ(rules.SelectedIndex(), 1);
    EXPECT_EQ(rules.EditedRecord().name, "Tokyo");
    rules.OnClose();
    EXPECT_EQ(g_viewState.locationIndex, -1);
}

TEST_F(LocationDlgRulesTest, NewPositionCannotBeSavedOnceSeventyFiveExist)
{
    CLocationRecord filler;
    filler.name = "filler";
    // Append returns false once the list is full, which ends the loop. The 75 include the current
    // location at index 0.
    while (positions.Append(filler)) {
    }
    ASSERT_EQ(positions.PositionCount(), 75);
    rules.OnPositionSelected(0);
    ASSERT_TRUE(Enter(Id::kName, "One too many"));
    EXPECT_FALSE(rules.Buttons().save);
    EXPECT_TRUE(rules.Buttons().cancelUnsaved);
    // A true result does not prove that anything was stored; the unchanged count does.
    ASSERT_TRUE(rules.OnSave());
    EXPECT_EQ(positions.PositionCount(), 75);
}

}  // namespace

namespace {


// What the dialog saves must come back from Locations_V2.txt: each entry goes through the
// dialog's rules, SAVE, the writer and a fresh reader.
TEST_F(LocationDlgRulesTest, WhatTheDialogSavesReadsBackFromTheLocationsFile)
{
    namespace Id = LocationDlgId;
    const struct {
        std::string name;
        const char* latitude;
        const char* longitude;
        const char* message;  // nullptr: saved
    } cases[] = {
        {LongName(100, "Observatory one"), "39:13:48", "20:28:03 W", nullptr},
        {LongName(100, "Observatory two"), "-33.5", "151.25", nullptr},
        {LongName(100, "Observatory three"), "23.251944 S", "200", nullptr},
        {LongName(100, "Observatory four"), "0", "0", nullptr},
        {" ~ Leading blanks", "0", "0", nullptr},  // the file drops them
        {"Line\nbreak", "10", "10", kSingleLine},
        {"Carriage\rreturn", "10", "10", kSingleLine},
        {LongName(101, "Too long"), "10", "10", kTooLong},
    };
    int saved = 0;
    for (const auto& c : cases) {
        messages.Clear();
        rules.OnPositionSelected(0);
        // A refused name stops the chain, so no later field is typed and exactly one message is
        // expected.
        const bool ok = Enter(Id::kName, c.name, Id::kLatitude) && Enter(Id::kLatitude, c.latitude, Id::kLongitude) &&
                        Enter(Id::kLongitude, c.longitude, Id::kSave);
        if (c.message) {
            EXPECT_FALSE(ok) << c.name;
            EXPECT_THAT(messages.Messages(), ::testing::ElementsAre(c.message)) << c.name;
            EXPECT_FALSE(rules.OnSave()) << c.name;
            // Drops the refused text, which would otherwise still be pending when the next case
            // starts.
            rules.OnCancelUnsaved();
            continue;
        }
        ASSERT_TRUE(ok) << c.name << ": " << ::testing::PrintToString(messages.Messages());
        ASSERT_TRUE(rules.OnSave()) << c.name;
        ++saved;
    }
    ASSERT_EQ(positions.PositionCount(), 4 + saved);  // the file's four, then the new ones

    ASSERT_TRUE(positions.WriteLocationsFile(userFolder));
    CStoredPositions again;
    messages.Clear();
    // The data folder still holds the four-line file, so the count below also proves that the
    // user's copy is the one read: 4 + 5 = 9.
    again.Load(dataFolder, userFolder);
    EXPECT_THAT(messages.Messages(), ::testing::IsEmpty());
    ASSERT_EQ(again.PositionCount(), positions.PositionCount());
    for (int i = 1; i < positions.PositionCount(); ++i) {
        EXPECT_EQ(again.Position(i).name, positions.Position(i).name);
        // Looser than the parser's tolerance, because the angle has been through decimal text in
        // the file.
        EXPECT_NEAR(again.Position(i).latitudeDeg, positions.Position(i).latitudeDeg, 1e-4);
        EXPECT_NEAR(again.Position(i).longitudeDeg, positions.Position(i).longitudeDeg, 1e-4);
    }
}

TEST_F(AngleFormsTest, WithoutALocationsFileTheDialogOpensInGreenwich)
{
    CStoredPositions positions;
    positions.Load(dataFolder, userFolder);  // neither folder holds a Locations file
    // The missing file is reported exactly once, and loading still leaves a usable current
    // location.
    ASSERT_EQ(messages.Messages().size(), 1u);
    CLocationDlgRules rules{positions};
    rules.OnInitDialog();
    const CLocationRecord& shown = rules.EditedRecord();
    EXPECT_EQ(shown.timeZoneRow, 14);
    EXPECT_EQ(shown.zoneShortName, "Greenwich Mean");
    EXPECT_EQ(shown.utcOffset, 0.0);
    EXPECT_EQ(shown.latitudeText, "40.000 N");
    EXPECT_EQ(shown.longitudeText, "75.000 E");
    EXPECT_EQ(g_viewState.currentLocation.timeZoneRow, 14);
}

}  // namespace
