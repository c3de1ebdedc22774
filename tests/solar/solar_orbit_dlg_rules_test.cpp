// The rules of the dialog "User Defined Object in Solar Orbit", driven without a window:
// validators, step buttons, the buttons' states and what the owner is asked.

#include "solar/SolarOrbitDlgRules.h"

#include "platform/MessageSink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An owner that records what it is asked and answers a load with one fixed body.
class RecordingOwner : public ISolarOrbitOwner {
public:
    // Set in SetUp, because the owner is constructed before the rules object it has to point back
    // to. LoadUserPlanetIntoDialog goes through this pointer to fill the fields.
    CSolarOrbitDlgRules* rules = nullptr;
    std::vector<std::string> calls;
    // Starts at a value no store in these tests uses: -1 stands for a new object and list indexes
    // begin at 0. Finding -99 afterwards therefore proves that StoreUserPlanet was not reached.
    int storedIndex = -99;
    SolarOrbitDlgData stored;

    // push_back returns void, so the comma operator records the call and then supplies the int
    // that the interface wants.
    int OnSolarOrbitDlgClosed() override { return calls.push_back("closed"), 0; }
    int OnSolarOrbitDlgChanged() override { return calls.push_back("changed"), 1; }
    int DeleteUserPlanet(int index) override { return calls.push_back("delete " + std::to_string(index)), 1; }
    // Fills the fields before it returns, so the rules are re-entered through FillFields while
    // their own selection call is still running.
    int LoadUserPlanetIntoDialog(int index) override
    {
        calls.push_back("load " + std::to_string(index));
        SolarOrbitDlgData d;
        d.name = "Body " + std::to_string(index);
        // Two astronomical units given in metres. FillFields takes metres and the field then shows
        // 2.000, whereas a store hands the value back in display units.
        d.semiMajorAxis = 2.0 * 1.495978707e11;
        d.eccentricity = 0.1;
        rules->FillFields(d);
        return 1;
    }
    int StoreUserPlanet(int index, SolarOrbitDlgData* values) override
    {
        calls.push_back("store " + std::to_string(index));
        storedIndex = index;
        // Copies the values, so a test can still read them once OnSave has returned.
        stored = *values;
        return 1;
    }
};

class SolarOrbitRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.rules = &rules;
        // The index -1 selects the new object, which is list entry 0. Stored bodies follow it, so
        // list entry n is body n - 1: Alpha is entry 1 and body 0.
        rules.SetObjectList(-1, {"Alpha", "Beta"});
        // Drops whatever the set-up made the rules ask, so that a test sees the calls of its own
        // actions.
        owner.calls.clear();
    }

    // Types the text into the field and leaves it; returns the messages shown.
    std::vector<std::string> Enter(OrbitField field, const std::string& text, bool* valid = nullptr)
    {
        // Must exist before the edit, so that messages shown while typing or on leaving the field
        // are both collected.
        MessageSink::Capture capture;
        rules.OnTextEdited(field, text);
        const bool ok = rules.OnKillFocus(field);
        if (valid)
            *valid = ok;
        return capture.Messages();
    }

    // Declared before the rules, which take its address in their initializer. Members are
    // destroyed in reverse order, so the owner also outlives the rules.
    RecordingOwner owner;
    CSolarOrbitDlgRules rules{&owner};
};

}  // namespace

TEST_F(SolarOrbitRules, NewObjectValues)
{
    EXPECT_EQ(rules.Selection(), 0);
    EXPECT_EQ(rules.ListItems(), (std::vector<std::string>{"--- New Object ---", "Alpha", "Beta"}));
    const std::pair<OrbitField, const char*> texts[] = {
        {OrbitField::Name, "New Object"},   {OrbitField::Mass, "5000000"},        {OrbitField::Diameter, "100.000"},
        {OrbitField::Reflectivity, "0.800"}, {OrbitField::Red, "200"},            {OrbitField::Green, "255"},
        {OrbitField::Periapsis, "90.000"},  {OrbitField::SemiMajorAxis, "1.500"}, {OrbitField::Eccentricity, "0.800000"},
        {OrbitField::Inclination, "30.000"}, {OrbitField::Node, "0.000"},         {OrbitField::MeanAnomaly, "45.00000"},
    };
    for (const auto& [field, text] : texts)
        EXPECT_EQ(rules.Text(field), text) << static_cast<int>(field);
    // An untouched new object has nothing to save, cancel or delete, so closing and choosing
    // another entry are what remains enabled.
    const SolarOrbitDlgButtons b = rules.Buttons();
    EXPECT_TRUE(b.close && b.objectList);
    EXPECT_FALSE(b.save || b.cancelUnsaved || b.deleteObject);
}

// Each validator's characters, range and message; out-of-range values are refused and
// left as typed.
TEST_F(SolarOrbitRules, Validators)
{
    struct Row {
        OrbitField field;
        const char* text;
        bool valid;
        const char* message;  // nullptr: none
        const char* after;    // the field's text afterwards
    };
    // Refusals come in two kinds with different messages. An eccentricity of 1e-3 lies within the
    // range but fails on its letter, while 0.9999985 has valid characters and fails on its size.
    // Accepted text is rewritten with the field's fixed number of decimals: 0.9999976 becomes
    // 0.999998, the highest eccentricity allowed.
    const Row rows[] = {
        {OrbitField::Periapsis, "400", false,
         "Converting Argument of Periapsis to a standard angle (-360 to +360 degrees)", "400"},
        {OrbitField::Periapsis, "-10", false, "Argument of Periapsis must be -360.0 to +360.0 degrees", "-10"},
        {OrbitField::Periapsis, "360", true, nullptr, "360.000"},
        {OrbitField::Node, "-360", false, "The Longitude of the Ascending Node must be -360.0 to +360.0 degrees", "-360"},
        {OrbitField::Node, "-359.9", true, nullptr, "-359.900"},
        // Checked as typed and as shown: -359.9996 would show as -360.000.
        {OrbitField::Node, "-359.9996", false, "The Longitude of the Ascending Node must be -360.0 to +360.0 degrees",
         "-359.9996"},
        {OrbitField::Eccentricity, "0.9999976", true, nullptr, "0.999998"},
        {OrbitField::Mass, "abc", false,
         "Mass must be between 0.0 and 2000000000000000000000000000000 kg  (1 solar mass - 2e30 kg)", "abc"},
        {OrbitField::Mass, "3e30", false,
         "Mass must be between 0.0 and 2000000000000000000000000000000 kg  (1 solar mass - 2e30 kg)", "3e30"},
        {OrbitField::Mass, "3000000000000000000000000000000", false,
         "Mass must be between 0.0 and 2000000000000000000000000000000 kg  (1 solar mass - 2e30 kg)",
         "3000000000000000000000000000000"},
        {OrbitField::Eccentricity, "0.9999985", false, "Eccentricity must be between 0.0 and .999998", "0.9999985"},
        {OrbitField::Eccentricity, "1e-3", false, "Eccentricity must be between 0.0 and 1.0", "1e-3"},
        {OrbitField::SemiMajorAxis, "0.0005", false,
         "Semi-Major Axis distance must be between 0.001 and 50000.0 (astonomical units)", "0.0005"},
        {OrbitField::Inclination, "-180", true, nullptr, "-180.000"},
        {OrbitField::MeanAnomaly, "12.5", true, nullptr, "12.50000"},
        {OrbitField::Red, "256", false, "Red value must be 0 to 255 ", "256"},
        {OrbitField::Blue, "1.5", false, "Color must be specified as RED:GREEN:BLUE - e.g. 255:255:255 (white)", "1.5"},
        {OrbitField::Reflectivity, "1.2", false, "Reflectivity must be between 0.00 and 1.00", "1.2"},
        {OrbitField::Diameter, "1400001", false, "Diameter must be between 0.0 and 1400000 km  (1 solar diameter)",
         "1400001"},
        {OrbitField::Name, "Ceres, the first", false, "The Name must not contain a comma ( , )", "Ceres, the first"},
        // A line edit takes the CR LF of a pasted line.
        {OrbitField::Name, "Ceres\r\nPallas", false, "The Name must not contain a line break", "Ceres\r\nPallas"},
        {OrbitField::Name, "Ceres\n", false, "The Name must not contain a line break", "Ceres\n"},
        {OrbitField::Name, "Earth", true, nullptr, "Earth"},
        {OrbitField::Name, " \tCeres ", true, nullptr, "Ceres "},  // the file drops leading blanks
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // Starts as the opposite of the expected result, so a row cannot pass unless Enter really
        // writes the flag.
        bool valid = !r.valid;
        const std::vector<std::string> messages = Enter(r.field, r.text, &valid);
        EXPECT_EQ(valid, r.valid);
        EXPECT_EQ(messages, r.message ? std::vector<std::string>{r.message} : std::vector<std::string>{});
        EXPECT_EQ(rules.Text(r.field), r.after);
        if (!r.valid) {
            EXPECT_EQ(rules.FailedField(), r.field);
        } else {
            // Validating the rewritten text must accept it and leave it unchanged. Otherwise a
            // value rounded up to its limit would be refused the next time the field is left or
            // the object saved.
            EXPECT_TRUE(rules.Validate(r.field)) << "the field refuses its own text";
            EXPECT_EQ(rules.Text(r.field), r.after);
        }
        // Puts the fields back, so that a refused text does not stay behind and influence the next
        // row.
        rules.OnCancelUnsaved();
    }
    // A valid field tells the owner so the preview follows.
    owner.calls.clear();
    Enter(OrbitField::MeanAnomaly, "100");
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"changed"}));
    EXPECT_DOUBLE_EQ(rules.Current().meanAnomaly, 100.0);
}

TEST_F(SolarOrbitRules, StepButtons)
{
    struct Row {
        OrbitField field;
        const char* start;
        int button;
        const char* after;
    };
    // Eccentricity stops at its limits: 0.98 goes up to 0.999998 and 0.001 down to 0. Angles wrap
    // instead. Inclination -178 less 5 is -183, which becomes 177; node 355 plus 10 is 365, which
    // becomes 5; periapsis 0.2 less 0.5 is -0.3, which becomes 359.7. Apart from eccentricity, a
    // step writes five decimals, even where typing gives three.
    const Row rows[] = {
        {OrbitField::Eccentricity, "0.98", 1109, "0.999998"},
        {OrbitField::Eccentricity, "0.001", 1114, "0.000000"},
        {OrbitField::SemiMajorAxis, "0.03", 1102, "0.02500"},
        {OrbitField::SemiMajorAxis, "2", 1101, "2.50000"},
        {OrbitField::Inclination, "-178", 1118, "177.00000"},
        {OrbitField::Inclination, "178", 1117, "-177.00000"},
        {OrbitField::Node, "355", 1123, "5.00000"},
        {OrbitField::Periapsis, "0.2", 1098, "359.70000"},
        {OrbitField::MeanAnomaly, "10", 1129, "10.50000"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button);
        Enter(r.field, r.start);
        // Entering the start value already reports a change, so the record is emptied to count the
        // report of the step alone.
        owner.calls.clear();
        EXPECT_TRUE(rules.OnStep(r.button));
        EXPECT_EQ(rules.Text(r.field), r.after);
        EXPECT_EQ(owner.calls, (std::vector<std::string>{"changed"}));
    }
    // An id that belongs to no step button is reported as not handled.
    EXPECT_FALSE(rules.OnStep(1138));
}

TEST_F(SolarOrbitRules, ButtonsFollowChangesAndTheLimitOfTen)
{
    Enter(OrbitField::Name, "Vesta");
    SolarOrbitDlgButtons b = rules.Buttons();
    // One accepted edit swaps the two pairs of buttons: until the change is saved or cancelled,
    // the dialog can neither be closed nor moved to another object by its list.
    EXPECT_TRUE(b.save && b.cancelUnsaved);
    EXPECT_FALSE(b.close || b.objectList);
    rules.OnCancelUnsaved();
    EXPECT_EQ(rules.Text(OrbitField::Name), "New Object");
    EXPECT_FALSE(rules.IsModified());

    std::vector<std::string> ten;
    for (int k = 0; k < 10; ++k)
        ten.push_back("Body " + std::to_string(k));
    // Ten stored bodies fill the list while the new object is still selected, so saving now would
    // need an eleventh place.
    rules.SetObjectList(-1, ten);
    Enter(OrbitField::Name, "Eleventh");
    EXPECT_FALSE(rules.Buttons().save);
    owner.calls.clear();
    // Called directly, past the disabled button: OnSave has to hold the limit itself and must not
    // reach the owner.
    rules.OnSave();
    EXPECT_TRUE(owner.calls.empty());
    // An existing body can still be changed and saved.
    rules.OnObjectSelected(3);
    Enter(OrbitField::Name, "Renamed");
    EXPECT_TRUE(rules.Buttons().save);
    EXPECT_TRUE(rules.Buttons().deleteObject);
}

// Selecting asks the owner for the body; with unsaved changes the user is asked first.
TEST_F(SolarOrbitRules, SelectionLoadsAndAsksBeforeDroppingChanges)
{
    rules.OnSelChangeObject(2);
    // The order matters: the body is loaded first and the change reported after, so the owner
    // reacts to the new values. List entry 2 is body 1.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"load 1", "changed"}));
    EXPECT_EQ(rules.Text(OrbitField::Name), "Body 1");
    EXPECT_EQ(rules.Text(OrbitField::SemiMajorAxis), "2.000");

    Enter(OrbitField::Name, "Changed");
    std::string asked;
    // Keeps the question and answers no. The selection must then stay at entry 2 and the owner
    // must not be asked for a load.
    rules.askOkCancel = [&](const std::string& q) { return asked = q, false; };
    owner.calls.clear();
    rules.OnSelChangeObject(1);
    EXPECT_EQ(asked, "The current selection values have been modified.  Do you want to change selections and lose "
                     "those changes?");
    EXPECT_EQ(rules.Selection(), 2);
    EXPECT_TRUE(owner.calls.empty());
    // The same request answered with yes drops the edit and loads body 0 for entry 1.
    rules.askOkCancel = [](const std::string&) { return true; };
    rules.OnSelChangeObject(1);
    EXPECT_EQ(rules.Selection(), 1);
    EXPECT_EQ(rules.Text(OrbitField::Name), "Body 0");
}

// SAVE validates every field first and stores with the list index of the body.
TEST_F(SolarOrbitRules, SaveValidatesThenStores)
{
    // Both fields are edited but never left, so neither has been validated when OnSave runs. The
    // name is acceptable and the mass is not, which gives exactly one message and no store.
    rules.OnTextEdited(OrbitField::Mass, "lots");
    rules.OnTextEdited(OrbitField::Name, "Pallas");
    {
        MessageSink::Capture capture;
        rules.OnSave();
        EXPECT_EQ(capture.Messages().size(), 1u);
    }
    EXPECT_EQ(owner.storedIndex, -99);
    bool valid = true;
    Enter(OrbitField::Mass, "2.1e20", &valid);  // no letters, so no exponent
    EXPECT_FALSE(valid);
    // The same mass written out as 21 digits passes, and the Pallas typed earlier is still in its
    // field for the save that follows.
    Enter(OrbitField::Mass, "210000000000000000000");
    rules.OnSave();
    // The new object is stored under -1, not under its list entry 0, which would mean the first
    // body.
    EXPECT_EQ(owner.storedIndex, -1);
    EXPECT_EQ(owner.stored.name, "Pallas");
    EXPECT_DOUBLE_EQ(owner.stored.mass, 2.1e20);
    EXPECT_DOUBLE_EQ(owner.stored.semiMajorAxis, 1.5);  // display units

    rules.OnObjectSelected(1);
    owner.calls.clear();
    rules.OnDelete();
    // Entry 1 is deleted as body 0. The rules make no other call of their own here; this owner
    // merely records the request and leaves the list as it was.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"delete 0"}));
}

TEST(SolarOrbitHelp, TextsByButton)
{
    EXPECT_EQ(CSolarOrbitDlgRules::HelpText(1084),
              "Mass is only informational.  It is NOT used as part of any calculations, such as motion estimates.");
    // Compares the first 40 characters, so the rest of this text can be reworded without touching
    // the test.
    EXPECT_EQ(CSolarOrbitDlgRules::HelpText(1072).substr(0, 40), "Eccentricity determines how round the or");
    // An id without a help text gives an empty string.
    EXPECT_TRUE(CSolarOrbitDlgRules::HelpText(1138).empty());
}
