/*
 * Keeps two copies of a body in display units, saved_ as last filled in and current_ as edited,
 * each with numbers and their texts. Typing changes only a text; Validate() turns text into a
 * number, while OnStep() changes the number and writes the text from it. IsModified() compares the
 * texts of the two copies, and Buttons() derives most button states from that. FillFields() alone
 * writes saved_, so after a save the dialog counts as modified until the fields are filled again.
 * Static tables hold limits, steps and help. List index 0 is the new object, and index k is the
 * owner's body k - 1.
 */
#include "solar/SolarOrbitDlgRules.h"

#include "platform/MessageSink.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>

namespace Id = SolarOrbitDlgId;

namespace {

constexpr double kRadiansToDegrees = 57.29577951308232;
// FillFields() divides the model's semi-major axis by this: 2.2439680605e11 metres are shown as
// 1.500.
constexpr double kAU = 1.495978707e11;
// These sets are tested before the text is parsed. None contains the letter "e", so a mass typed
// as 2e30 is refused for its characters although the number would be in range. A minus sign passes
// only with kSignedDigits.
constexpr const char* kDigits = " .0123456789";
constexpr const char* kSignedDigits = " -.0123456789";
constexpr const char* kWholeDigits = " 0123456789";
constexpr const char* kColourChars = "Color must be specified as RED:GREEN:BLUE - e.g. 255:255:255 (white)";

// The upper limit is always included, the lower one only if lowIncluded is set. With -360 excluded
// and 360 included, a full turn has one accepted spelling at the ends of the range.
struct Range {
    double low;
    bool lowIncluded;
    double high;
};

// One row per numeric field. Exactly one of value and whole is set: whole sends the text through
// ParseInt() to an int member, value through ParseDouble() to a double member.
struct Validator {
    OrbitField field;
    const char* accepted;
    Range range;
    const char* badCharacters;
    const char* outOfRange;
    const char* format;  // nullptr: the text stays as typed
    double SolarOrbitDlgData::*value;
    int SolarOrbitDlgData::*whole;
};

// The row order is free, since ValidatorOf() searches by field. Name has no row because Validate()
// treats it separately. A format here must match the one FillFields() uses for the same field.
const Validator kValidators[] = {
    {OrbitField::Mass, kDigits, {0.0, true, 2e30},
     "Mass must be between 0.0 and 2000000000000000000000000000000 kg  (1 solar mass - 2e30 kg)",
     "Mass must be between 0.0 and 2000000000000000000000000000000 kg  (1 solar mass - 2e30 kg)", "%1.0f",
     &SolarOrbitDlgData::mass, nullptr},
    {OrbitField::Diameter, kDigits, {0.0, true, 1400000.0},
     "Diameter must be between 0.0 and 1400000 km  (1 solar diameter)",
     "Diameter must be between 0.0 and 1400000 km  (1 solar diameter)", "%2.3f", &SolarOrbitDlgData::diameter, nullptr},
    {OrbitField::Reflectivity, kDigits, {0.0, true, 1.0}, "Reflectivity must be between 0.0 and 1.0",
     "Reflectivity must be between 0.00 and 1.00", "%2.3f", &SolarOrbitDlgData::reflectivity, nullptr},
    {OrbitField::Red, kWholeDigits, {0.0, true, 255.0}, kColourChars, "Red value must be 0 to 255 ", nullptr, nullptr,
     &SolarOrbitDlgData::red},
    {OrbitField::Green, kWholeDigits, {0.0, true, 255.0}, kColourChars, "Green value must be 0 to 255 ", nullptr,
     nullptr, &SolarOrbitDlgData::green},
    {OrbitField::Blue, kWholeDigits, {0.0, true, 255.0}, kColourChars, "Blue value must be 0 to 255 ", nullptr,
     nullptr, &SolarOrbitDlgData::blue},
    {OrbitField::Periapsis, kDigits, {-360.0, false, 360.0}, "Argument of Periapsis must be -360.0 to +360.0 degrees",
     "Converting Argument of Periapsis to a standard angle (-360 to +360 degrees)", "%2.3f",
     &SolarOrbitDlgData::argumentOfPeriapsis, nullptr},
    {OrbitField::SemiMajorAxis, kDigits, {0.001, true, 50000.0},
     "Semi-Major Axis distance must be between 0.001 and 50000.0 (astonomical units)",
     "Semi-Major Axis distance must be between 0.001 and 50000.0 (astonomical units)", "%2.3f",
     &SolarOrbitDlgData::semiMajorAxis, nullptr},
    {OrbitField::Eccentricity, kDigits, {0.0, true, 0.999998}, "Eccentricity must be between 0.0 and 1.0",
     "Eccentricity must be between 0.0 and .999998", "%2.6f", &SolarOrbitDlgData::eccentricity, nullptr},
    {OrbitField::Inclination, kSignedDigits, {-180.0, true, 180.0}, "Inclination must be -180.0 to +180.0 degrees",
     "Inclination must be -180.0 to +180.0 degrees", "%2.3f", &SolarOrbitDlgData::inclination, nullptr},
    {OrbitField::Node, kSignedDigits, {-360.0, false, 360.0},
     "The Longitude of the Ascending Node must be -360.0 to +360.0 degrees",
     "The Longitude of the Ascending Node must be -360.0 to +360.0 degrees", "%2.3f",
     &SolarOrbitDlgData::ascendingNode, nullptr},
    {OrbitField::MeanAnomaly, kSignedDigits, {-360.0, false, 360.0}, "The Mean Anomaly must be -360.0 to +360.0 degrees",
     "The Mean Anomaly must be -360.0 to +360.0 degrees", "%2.5f", &SolarOrbitDlgData::meanAnomaly, nullptr},
};

// Gives nullptr for Name. Validate() checks for that; OnStep() does not, so a field with step
// buttons must have a row in kValidators.
const Validator* ValidatorOf(OrbitField field)
{
    for (const Validator& v : kValidators)
        if (v.field == field)
            return &v;
    return nullptr;
}

// How OnStep() brings a number back into range: angles wrap round, while axis and eccentricity
// stop at their limits.
enum class After { WrapTurn, WrapHalfTurn, ClampAxis, ClampEccentricity };

// With multiply set, amount is a factor, otherwise it is added.
struct Step {
    int id;
    OrbitField field;
    double amount;
    bool multiply;
    After after;
};

// The ids must match those in the window's kElementRows. The axis is scaled, not shifted, so one
// step suits small and large orbits alike: 1.5 AU becomes 1.875 with "++". Up and down factors are
// not inverses, so a following "- -" gives 1.40625, not 1.5.
const Step kSteps[] = {
    {1123, OrbitField::Node, 10, false, After::WrapTurn},       {1124, OrbitField::Node, -10, false, After::WrapTurn},
    {1125, OrbitField::Node, 0.5, false, After::WrapTurn},      {1126, OrbitField::Node, -0.5, false, After::WrapTurn},
    {1093, OrbitField::Periapsis, 10, false, After::WrapTurn},  {1094, OrbitField::Periapsis, -10, false, After::WrapTurn},
    {1097, OrbitField::Periapsis, 0.5, false, After::WrapTurn}, {1098, OrbitField::Periapsis, -0.5, false, After::WrapTurn},
    {1117, OrbitField::Inclination, 5, false, After::WrapHalfTurn},
    {1118, OrbitField::Inclination, -5, false, After::WrapHalfTurn},
    {1121, OrbitField::Inclination, 0.25, false, After::WrapHalfTurn},
    {1122, OrbitField::Inclination, -0.25, false, After::WrapHalfTurn},
    {1101, OrbitField::SemiMajorAxis, 1.25, true, After::ClampAxis},
    {1102, OrbitField::SemiMajorAxis, 0.75, true, After::ClampAxis},
    {1105, OrbitField::SemiMajorAxis, 1.025, true, After::ClampAxis},
    {1106, OrbitField::SemiMajorAxis, 0.975, true, After::ClampAxis},
    {1109, OrbitField::Eccentricity, 0.025, false, After::ClampEccentricity},
    {1110, OrbitField::Eccentricity, -0.025, false, After::ClampEccentricity},
    {1113, OrbitField::Eccentricity, 0.00125, false, After::ClampEccentricity},
    {1114, OrbitField::Eccentricity, -0.00125, false, After::ClampEccentricity},
    {1127, OrbitField::MeanAnomaly, 10, false, After::WrapTurn}, {1128, OrbitField::MeanAnomaly, -10, false, After::WrapTurn},
    {1129, OrbitField::MeanAnomaly, 0.5, false, After::WrapTurn}, {1130, OrbitField::MeanAnomaly, -0.5, false, After::WrapTurn},
};

struct Help {
    int id;
    const char* text;
};

// Keyed by the ids of the "?" buttons, which the window passes to HelpText(). A new "?" button
// needs an entry here, or its message is empty.
const Help kHelp[] = {
    {1080, "The Longitude of the Ascending Node is the direction from the Sun to the point where the planet's orbit "
           "passes through the plane of the Earth's orbit (ecliptic plane) as the planet goes from below the ecliptic "
           "plane to above it.  This angle is measured from the direction of the vernal equinox (where the Earth is in "
           "its orbit around March 21st each year) along the ecliptic plane.   Changing this value will rotate the "
           "orbit around the North/South axis of the ecliptic plane."},
    {1064, "The Argument of Periapsis is the direction from the Sun to the point on the planet's orbit where it will "
           "come closest to the Sun. (For a Sun-orbiting object, 'Periapsis' can also be called 'Perihelion'.  If "
           "orbiting the Earth, 'Perigee'.)   This angle is measured from the Longitude of the Ascending Node along "
           "the plane of your  planet's orbit.   Changing this value will rotate the orbit around its own "
           "perpendicular axis."},
    {1076, "Inclination is the angle between the plane of the Earth's orbit (ecliptic plane) and the plane of this "
           "planet's orbit.   The value can be positive or negative.  A value of magnitude greater than 90 deg. "
           "indicates a planet that rotates opposite the Earth's direction of rotation around the Sun (comet Halley, "
           "for example).    Changing this value will tip your planet's orbit up or down relative to the ecliptic "
           "plane."},
    {1112, "Semi-major Axis is half the diameter of the orbit along its longest axis in astronomical units.  It "
           "determines the SIZE of the orbit. One astronomical unit (AU) is the average distance from the Earth to "
           "the Sun.    Changing this value makes the oribit larger or smaller while leaving other parameters "
           "unchanged."},
    {1072, "Eccentricity determines how round the orbit is.  A value of 0 means the orbit is a perfect circle while "
           "values close to 1 are highly elliptical, such as for a repeating comet like Halley."},
    {1116, "Mean Anomaly describes the location of the planet along its orbital path at a specific point in time.  MA "
           "is 0 when the planet is at periapsis (its closes point to the Sun) and 180 deg at it's farthest point.  "
           "But its mathematical definition is complex.  The value will be set for the simulation time at which you "
           "specify the orbit and will be updated thereafter to match the current simulation time.    Changing this "
           "value will reposition the planet along its orbit without changing the orbit's shape, size or "
           "orientation."},
    {1084, "Mass is only informational.  It is NOT used as part of any calculations, such as motion estimates."},
    {1088, "Diameter is used as part of a basic method for determining a magnitude (brightness) for your planet during "
           "simulations."},
    {1092, "Reflectivity determines how much of the light striking the planet is reflected back out into space.  It is "
           "used in a simple method to calculate a magnitude (brightness) for your planet during simulations."},
    {1120, "Color is used when displaying a locator circle for your planet in the Sky Views and for showing the planet "
           "itself in the Kestrine View."},
};

// The values a new object starts from, in model units.
SolarOrbitDlgData NewObjectValues()
{
    // These are radians and metres, which FillFields() converts. The dialog then shows periapsis
    // 90.000, axis 1.500, inclination 30.000, mean anomaly 45.00000 and a diameter of 100.000 km.
    SolarOrbitDlgData d;
    d.name = "New Object";
    d.argumentOfPeriapsis = M_PI / 2.0;
    d.semiMajorAxis = 1.5 * kAU;
    d.eccentricity = 0.8;
    d.inclination = M_PI / 6.0;
    d.ascendingNode = 0.0;
    d.meanAnomaly = M_PI / 4.0;
    d.mass = 5000000.0;
    d.diameter = 100000.0;
    d.reflectivity = 0.8;
    d.red = 200;
    d.green = 255;
    d.blue = 200;
    return d;
}

}  // namespace

int CSolarOrbitDlgRules::FieldId(OrbitField field)
{
    // Indexed by the enum's value, so the ids must stand in the order of OrbitField. A field added
    // in the middle of the enum needs its id at the same place here.
    static constexpr int kIds[kOrbitFieldCount] = {Id::kName, Id::kMass, Id::kDiameter, Id::kReflectivity,
                                                   Id::kRed, Id::kGreen, Id::kBlue, Id::kPeriapsis,
                                                   Id::kSemiMajorAxis, Id::kEccentricity, Id::kInclination,
                                                   Id::kNode, Id::kMeanAnomaly};
    return kIds[static_cast<int>(field)];
}

// The one map from field to text. It takes the struct as an argument so that it serves both
// current_ and saved_. For Name the text is the value itself; there is no separate number.
std::string& CSolarOrbitDlgRules::TextRef(SolarOrbitDlgData& d, OrbitField field) const
{
    switch (field) {
    case OrbitField::Name: return d.name;
    case OrbitField::Mass: return d.massText;
    case OrbitField::Diameter: return d.diameterText;
    case OrbitField::Reflectivity: return d.reflectivityText;
    case OrbitField::Red: return d.redText;
    case OrbitField::Green: return d.greenText;
    case OrbitField::Blue: return d.blueText;
    case OrbitField::Periapsis: return d.periapsisText;
    case OrbitField::SemiMajorAxis: return d.semiMajorAxisText;
    case OrbitField::Eccentricity: return d.eccentricityText;
    case OrbitField::Inclination: return d.inclinationText;
    case OrbitField::Node: return d.ascendingNodeText;
    case OrbitField::MeanAnomaly: return d.meanAnomalyText;
    }
    return d.name;
}

const std::string& CSolarOrbitDlgRules::Text(OrbitField field) const
{
    // The cast only lets the shared map be used from a const method; the text is not changed. The
    // reference points into current_, so its content follows later edits.
    return TextRef(const_cast<SolarOrbitDlgData&>(current_), field);
}

bool CSolarOrbitDlgRules::SetObjectList(int index, const std::vector<std::string>& names)
{
    names_ = names;
    objectCount_ = static_cast<int>(names.size());
    // The owner's index -1 becomes list index 0, the new object. An index past the end is pulled
    // to the last body: 7 with three names gives 8, then 3. objectCount_ must be set first,
    // because it is the upper limit here and in OnObjectSelected().
    selection_ = std::clamp(index + 1, 0, objectCount_);
    // Loads the selected body through the owner, or the new object's start values, which discards
    // any edits without a question.
    OnObjectSelected(selection_);
    return true;
}

std::vector<std::string> CSolarOrbitDlgRules::ListItems() const
{
    // The extra first entry is why list indexes are one higher than the owner's.
    std::vector<std::string> items{kNewObject};
    items.insert(items.end(), names_.begin(), names_.end());
    return items;
}

// Converts model units to display units: radians to degrees, metres to AU and the diameter to
// kilometres. The result goes to both copies, so IsModified() is false afterwards.
void CSolarOrbitDlgRules::FillFields(const SolarOrbitDlgData& v)
{
    SolarOrbitDlgData& s = saved_;
    s = SolarOrbitDlgData{};
    s.name = v.name;
    s.argumentOfPeriapsis = v.argumentOfPeriapsis * kRadiansToDegrees;
    s.semiMajorAxis = v.semiMajorAxis / kAU;
    s.eccentricity = v.eccentricity;
    s.inclination = v.inclination * kRadiansToDegrees;
    s.ascendingNode = v.ascendingNode * kRadiansToDegrees;
    s.meanAnomaly = v.meanAnomaly * kRadiansToDegrees;
    s.mass = v.mass;
    s.diameter = v.diameter / 1000.0;
    s.reflectivity = v.reflectivity;
    s.red = v.red;
    s.green = v.green;
    s.blue = v.blue;
    // These formats are the same as in kValidators. If one differed, merely leaving an untouched
    // field would rewrite its text, and the dialog would count as modified.
    s.massText = FormatC("%1.0f", s.mass);
    s.diameterText = FormatC("%2.3f", s.diameter);
    s.reflectivityText = FormatC("%2.3f", s.reflectivity);
    s.redText = FormatC("%01i", s.red);
    s.greenText = FormatC("%01i", s.green);
    s.blueText = FormatC("%01i", s.blue);
    s.periapsisText = FormatC("%2.3f", s.argumentOfPeriapsis);
    s.semiMajorAxisText = FormatC("%2.3f", s.semiMajorAxis);
    s.eccentricityText = FormatC("%2.6f", s.eccentricity);
    s.inclinationText = FormatC("%2.3f", s.inclination);
    s.ascendingNodeText = FormatC("%2.3f", s.ascendingNode);
    s.meanAnomalyText = FormatC("%2.5f", s.meanAnomaly);
    // Must stay last: the copy has to include the texts made above.
    current_ = saved_;
}

// Copies the numbers, not the texts, so an edit that has not passed Validate() is missing from the
// result, apart from the name, whose text is its value. The other members of out keep what they
// held.
void CSolarOrbitDlgRules::GetDialogValues(SolarOrbitDlgData& out) const
{
    out.name = current_.name;
    out.argumentOfPeriapsis = current_.argumentOfPeriapsis;
    out.semiMajorAxis = current_.semiMajorAxis;
    out.eccentricity = current_.eccentricity;
    out.inclination = current_.inclination;
    out.ascendingNode = current_.ascendingNode;
    out.meanAnomaly = current_.meanAnomaly;
    out.mass = current_.mass;
    out.diameter = current_.diameter;
    out.reflectivity = current_.reflectivity;
    out.red = current_.red;
    out.green = current_.green;
    out.blue = current_.blue;
}

void CSolarOrbitDlgRules::OnTextEdited(OrbitField field, const std::string& text)
{
    // Only the text changes here. The number keeps its last valid value until Validate() accepts
    // the new text.
    TextRef(current_, field) = text;
}

// Comparing texts makes an edit count at once, before it is validated. It also means that "007"
// differs from "7" although both give the same colour value, and that typing the old text back
// clears the modified state.
bool CSolarOrbitDlgRules::IsModified() const
{
    for (int k = 0; k < kOrbitFieldCount; ++k) {
        const auto field = static_cast<OrbitField>(k);
        if (TextRef(const_cast<SolarOrbitDlgData&>(current_), field) !=
            TextRef(const_cast<SolarOrbitDlgData&>(saved_), field))
            return true;
    }
    return false;
}

SolarOrbitDlgButtons CSolarOrbitDlgRules::Buttons() const
{
    const bool modified = IsModified();
    SolarOrbitDlgButtons b;
    b.close = !modified;
    b.objectList = !modified;
    // With ten bodies stored, a modified new object cannot be saved, but a change to one of the
    // ten still can.
    b.save = modified && !(objectCount_ >= kMaxObjects && selection_ == 0);
    b.cancelUnsaved = modified;
    // The new object is not a stored body, so there is nothing to delete.
    b.deleteObject = selection_ != 0;
    return b;
}

void CSolarOrbitDlgRules::NotifyChanged()
{
    if (owner_)
        owner_->OnSolarOrbitDlgChanged();
}

// Returns false so that a check can report and leave in one statement. failedField_ is not cleared
// by a later success; it is meaningful only after a failure.
bool CSolarOrbitDlgRules::Fail(OrbitField field, const std::string& message)
{
    failedField_ = field;
    MessageSink::Show(message);
    return false;
}

// Checks the characters, then the range, then the range again after rounding, and writes to
// current_ only when all have passed. A failed field therefore keeps its typed text beside its
// last valid number.
bool CSolarOrbitDlgRules::Validate(OrbitField field)
{
    std::string& text = TextRef(current_, field);
    if (field == OrbitField::Name) {
        // The file separates its fields by commas: a comma in a name would break it.
        if (text.find(',') != std::string::npos)
            return Fail(field, "The Name must not contain a comma ( , )");
        // Each body is one line of the file: a pasted line break would split it.
        if (text.find_first_of("\r\n") != std::string::npos)
            return Fail(field, "The Name must not contain a line break");
        // Its reader drops the blanks that start a field, so the name does too.
        text.erase(0, std::min(text.find_first_not_of(" \t"), text.size()));
        return true;
    }
    const Validator* v = ValidatorOf(field);
    if (!v)
        return true;
    // This comes before parsing, so the parsers see only blanks, digits and the signs the field
    // allows.
    if (text.find_first_not_of(v->accepted) != std::string::npos)
        return Fail(field, v->badCharacters);
    // Both kinds are held as double so that one range test serves them. Values up to 255 convert
    // back to int exactly.
    double value = v->whole ? static_cast<double>(ParseInt(text)) : ParseDouble(text);
    const auto inRange = [&](double x) {
        const bool aboveLow = v->range.lowIncluded ? x >= v->range.low : x > v->range.low;
        return aboveLow && x <= v->range.high;
    };
    if (!inRange(value))
        return Fail(field, v->outOfRange);
    // The field then shows the value to its format's decimals, and that is the value it
    // holds; it must be in range as well, or the field would refuse its own text.
    if (v->format) {
        // Rounding can cross a limit. A node of -359.9998 passes the first test, becomes -360.000
        // with three decimals, and fails the second because -360 is excluded.
        value = ParseDouble(FormatC(v->format, value));
        if (!inRange(value))
            return Fail(field, v->outOfRange);
    }
    if (v->format)
        text = FormatC(v->format, value);
    // For the colours the number is stored but the text stays as typed, since their rows have no
    // format.
    if (v->whole)
        current_.*(v->whole) = static_cast<int>(value);
    else
        current_.*(v->value) = value;
    return true;
}

// The owner is told after each successful check, even if the value is the same as before. After a
// failure it hears nothing, and the window returns the focus to the field.
bool CSolarOrbitDlgRules::OnKillFocus(OrbitField field)
{
    if (!Validate(field))
        return false;
    NotifyChanged();
    return true;
}

// Stops at the first failure, so the user gets one message at a time. Fields ahead of the failing
// one have already been reformatted and stored.
bool CSolarOrbitDlgRules::ValidateAllFields()
{
    for (int k = 0; k < kOrbitFieldCount; ++k)
        if (!Validate(static_cast<OrbitField>(k)))
            return false;
    return true;
}

void CSolarOrbitDlgRules::OnObjectSelected(int listIndex)
{
    // The selection is set before the owner is called, so it is already the new one if the owner
    // asks for Selection() while loading.
    selection_ = std::clamp(listIndex, 0, objectCount_);
    if (selection_ >= 1) {
        if (owner_)
            owner_->LoadUserPlanetIntoDialog(selection_ - 1);
    } else {
        FillFields(NewObjectValues());
    }
    NotifyChanged();
}

// The question comes up only for modified fields. Buttons() disables the list in that state, so in
// a refreshed window the user normally has to save or cancel first; direct callers of the rules
// still meet the question.
void CSolarOrbitDlgRules::OnSelChangeObject(int listIndex)
{
    if (IsModified() && askOkCancel &&
        !askOkCancel("The current selection values have been modified.  Do you want to change selections and lose "
                     "those changes?"))
        return;  // the list shows the previous selection again
    OnObjectSelected(listIndex);
}

void CSolarOrbitDlgRules::OnSave()
{
    // Needed even though fields are checked when left: the field being edited may still have the
    // focus, and its number would be the old one.
    if (!ValidateAllFields())
        return;
    if (objectCount_ >= kMaxObjects && selection_ == 0)
        return;  // ten bodies are all there is room for
    if (owner_)
        owner_->StoreUserPlanet(selection_ - 1, &current_);
}

// The list and selection are not touched here; they change when SetObjectList() is called with the
// new names.
void CSolarOrbitDlgRules::OnDelete()
{
    if (selection_ != 0 && owner_)
        owner_->DeleteUserPlanet(selection_ - 1);
}

void CSolarOrbitDlgRules::OnCancelUnsaved()
{
    // Restores texts and numbers together and keeps the selection. For the new object this brings
    // back its start values.
    current_ = saved_;
    NotifyChanged();
}

bool CSolarOrbitDlgRules::OnStep(int buttonId)
{
    const Step* step = nullptr;
    for (const Step& s : kSteps)
        if (s.id == buttonId)
            step = &s;
    if (!step)
        return false;
    const Validator* v = ValidatorOf(step->field);
    // The step starts from the number, not the text, so a typed text that was never accepted is
    // replaced. The pointer is set because the fields in kSteps are all of type double.
    double& value = current_.*(v->value);
    value = step->multiply ? value * step->amount : value + step->amount;
    const char* format = "%1.5f";
    switch (step->after) {
    // One turn is enough, as the largest step is 10: 355 plus 10 gives 365, then 5, and 5 minus 10
    // gives -5, then 355. A negative angle typed by the user also becomes positive: -90 plus 10 is
    // -80, then 280.
    case After::WrapTurn:
        if (value >= 360.0)
            value -= 360.0;
        else if (value < 0.0)
            value += 360.0;
        break;
    // Keeps the inclination above -180 and up to 180: 178 plus 5 gives 183, then -177. A result of
    // exactly -180 is turned into 180.
    case After::WrapHalfTurn:
        if (value > 180.0)
            value -= 360.0;
        else if (value <= -180.0)
            value += 360.0;
        break;
    case After::ClampAxis:
        // Stops at the limits: 45000 times 1.25 is 56250, which becomes 50000.
        value = std::clamp(value, 0.025, 50000.0);
        break;
    case After::ClampEccentricity:
        value = std::clamp(value, 0.0, 0.999998);
        // Six decimals are needed at the upper limit. With five, 0.999998 would be shown as
        // 1.00000, which Validate() refuses.
        format = "%1.6f";
        break;
    }
    // The text gets more decimals than most validators keep, so a node of 10.50000 turns into
    // 10.500 when the field is next validated.
    TextRef(current_, step->field) = FormatC(format, value);
    NotifyChanged();
    return true;
}

std::string CSolarOrbitDlgRules::HelpText(int buttonId)
{
    for (const Help& h : kHelp)
        if (h.id == buttonId)
            return h.text;
    return {};
}
