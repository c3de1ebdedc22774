// The two planet files: AllPlanets.txt, the shipped tables of osculating elements of the
// built-in bodies (8-bit text, one header line per body followed by its element rows),
// and UserDefinedPlanets.txt, the user's own bodies (UTF-16LE, one body per line).

#include "solar/BodiesModel.h"

#include "astro/Formatting.h"
#include "platform/MessageSink.h"
#include "platform/Numbers.h"
#include "platform/ReplaceFile.h"
#include "platform/Utf16Text.h"
#include "state/State.h"

#include <algorithm>
#include <charconv>
#include <mutex>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kMetresPerAU = 1.495978707e11;
constexpr int kMaxFields = 50;

constexpr std::string_view kNumber = "+-0123456789.E";
constexpr std::string_view kNumberAnyExponent = "+-0123456789.eE";
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kUnsigned = "0123456789.";
constexpr std::string_view kSigned = "-0123456789.";

constexpr const char* kUserFileError = "Error in the User-Defined Planet file.";

void DropLeadingBlanks(std::string& text)
{
    const std::size_t p = text.find_first_not_of(" \t");
    text.erase(0, p == std::string::npos ? text.size() : p);
}

// Splits at "," until nothing is left: a trailing comma adds no field. Every field loses
// its leading blanks.
std::vector<std::string> SplitFields(std::string text)
{
    DropLeadingBlanks(text);
    std::vector<std::string> fields;
    std::string head;
    while (!text.empty()) {
        SplitFirst(",", text, head);
        if (static_cast<int>(fields.size()) < kMaxFields) {
            DropLeadingBlanks(head);
            fields.push_back(head);
        }
    }
    return fields;
}

// Each run of CR and LF becomes one blank, and none after a blank.
std::string LineBreaksAsBlanks(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            if (out.empty() || out.back() != ' ')
                out += ' ';
            continue;
        }
        out += c;
    }
    return out;
}

bool Accepts(const std::string& field, std::string_view allowed)
{
    return field.find_first_not_of(allowed) == std::string::npos;
}

// Reads an 8-bit file line by line: a line ends at CR LF, an empty line ends the file,
// and text without a line end is one last line. A bare LF also ends a line, so a copy
// that went through a Unix tool still reads.
class AnsiLineReader {
public:
    static constexpr std::size_t kChunk = 8191;
    static constexpr std::size_t kLongestLine = 1 << 20;

    bool Open(const std::filesystem::path& path)
    {
        file_.open(path, std::ios::binary);
        return file_.is_open();
    }

    bool ReadNextLine(std::string& line)
    {
        for (;;) {
            const std::size_t p = pending_.find('\n', scanFrom_);
            if (p != std::string::npos) {
                line.assign(pending_, start_, p - start_);
                start_ = scanFrom_ = p + 1;
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                break;
            }
            scanFrom_ = pending_.size();
            // A file without line ends (not a planet file) is cut into long lines rather
            // than read into memory whole; such a line fails the parser.
            if (scanFrom_ - start_ >= kLongestLine) {
                line.assign(pending_, start_, std::string::npos);
                pending_.clear();
                start_ = scanFrom_ = 0;
                break;
            }
            if (!Refill()) {
                line.assign(pending_, start_, std::string::npos);
                pending_.clear();
                start_ = scanFrom_ = 0;
                break;
            }
        }
        ++lineNumber_;
        return !line.empty();
    }

    int LineNumber() const { return lineNumber_; }

private:
    bool Refill()
    {
        if (!file_)
            return false;
        char buffer[kChunk];
        file_.read(buffer, kChunk);
        const std::streamsize got = file_.gcount();
        if (got <= 0)
            return false;
        // Drop the lines already handed out before the buffer grows.
        pending_.erase(0, start_);
        scanFrom_ -= start_;
        start_ = 0;
        pending_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    std::ifstream file_;
    std::string pending_;
    std::size_t start_ = 0;     // where the next line begins
    std::size_t scanFrom_ = 0;  // where the search for its end goes on
    int lineNumber_ = 0;
};

struct ElementField {
    int index;            // field position, from 0
    const char* message;  // after the line number
};

// The element-row fields that are checked, in the order they are checked.
constexpr ElementField kElementFields[] = {
    {0, ": Non-number in Julian Data field "},
    {2, ": Non-number in Eccentricity field "},
    {3, ": Non-number in Periapsis Distance field "},
    {4, ": Non-number in Inclination field "},
    {5, ": Non-number in Longitude of the assending node field "},
    {6, ": Non-number in Argument of the perifocus field "},
    {7, ": Non-number in Time of periapsis field "},
    {8, ": Non-number in Mean motion field "},
    {9, ": Non-number in Mean anomaly field "},
    {10, ": Non-number in True anomaly field "},
    {11, ": Non-number in Semi-major axis field "},
    {12, ": Non-number in Apoapsis distance field "},
    {13, ": Non-number in Sidereal orbit period field "},
};

// A number of the user file: eight decimals, unless they would round it onto 0 or 1,
// where the reader's limits lie (a semi-major axis above 0, an eccentricity below 1):
// such a value is written with every digit it needs, in the same plain form.
std::string UserFileNumber(double value)
{
    std::string text = FormatC("%01.8f", value);
    const double reread = ParseDouble(text);
    if ((reread == 0.0 || reread == 1.0) && reread != value && std::isfinite(value)) {
        char digits[400];
        const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
        if (result.ec == std::errc())
            text.assign(digits, result.ptr);
    }
    return text;
}

}  // namespace

bool CBodiesModel::ReadPlanetsFile(const std::filesystem::path& path)
{
    AnsiLineReader reader;
    if (!reader.Open(path)) {
        MessageSink::Show("Could not open Planets Data file: " + path.string() + "\r\n");
        planetCount = 0;
        return false;
    }
    planetCount = 0;
    bool complete = true;
    std::string line;
    while (reader.ReadNextLine(line)) {
        if (!ParsePlanetsLine(line, reader.LineNumber())) {
            complete = false;
            break;
        }
    }
    // The rows read before a bad line are good rows: give them their rates.
    for (int k = 0; k < planetCount; ++k)
        planets[k].ComputeElementRates();
    // Every position is worked out from the Earth's: a file that read without an error
    // but gives no usable Earth first would leave every view without its Sun, Moon and
    // planets, with nothing said.
    if (complete && !HasEarth()) {
        MessageSink::Show(
            "1: The first planet of the Planets Data file should be the Earth, named \"Earth\", "
            "followed by its element rows: " +
            path.string() + "\r\nThe Sun, the Moon and the planets cannot be shown.");
        return false;
    }
    return complete;
}

bool CBodiesModel::ParsePlanetsLine(const std::string& line, int lineNumber)
{
    const std::vector<std::string> fields = SplitFields(line);
    const int count = static_cast<int>(fields.size());
    const std::string number = std::to_string(lineNumber);

    if (lineNumber > 1 && count < 5)
        return true;
    if (lineNumber == 1 && count != 6) {
        MessageSink::Show(
            ": The first line of the file should have six fields.  Should be a planet name, "
            "diameter, color RGB, and mass. ");
        return false;
    }

    if (count == 6) {
        SolarOrbitDlgData record;
        record.name = Cp1252ToUtf8(fields[0]);
        if (!Accepts(fields[1], kNumber)) {
            MessageSink::Show(": Misformed diameter value for planet on line " + number);
            return false;
        }
        record.diameter = ParseDouble(fields[1]);
        const char* colourNames[3] = {"(R)", "(G)", "(B)"};
        int* colours[3] = {&record.red, &record.green, &record.blue};
        for (int c = 0; c < 3; ++c) {
            const std::string& field = fields[2 + c];
            if (field.empty() || field.size() > 3 || !Accepts(field, kDigits)) {
                MessageSink::Show(std::string(": Misformed RGB") + colourNames[c] + " value for planet on line " +
                                  number);
                return false;
            }
            *colours[c] = ParseInt(field);
        }
        if (!Accepts(fields[5], kNumberAnyExponent)) {
            MessageSink::Show(": Misformed mass value for planet on line " + number);
            return false;
        }
        record.mass = ParseDouble(fields[5]);
        if (planetCount >= kMaxBuiltIn) {
            MessageSink::Show(number + ": Too many planets in the Planets Data file; at most " +
                              std::to_string(kMaxBuiltIn) + " are read.");
            return false;
        }
        planets[planetCount].InitFromHeader(record);
        ++planetCount;
        return true;
    }

    double values[14] = {};
    for (const ElementField& f : kElementFields) {
        const std::string empty;
        const std::string& field = f.index < count ? fields[f.index] : empty;
        if (!Accepts(field, kNumber)) {
            MessageSink::Show(number + f.message);
            return false;
        }
        values[f.index] = ParseDouble(field);
    }
    const double row[9] = {values[0],
                           values[2],
                           values[4] * kDegToRad,
                           values[5] * kDegToRad,
                           values[6] * kDegToRad,
                           values[8] * kDegToRad,
                           values[9] * kDegToRad,
                           values[10] * kDegToRad,
                           values[11] * kMetresPerAU};
    CPlanet& planet = planets[planetCount - 1];
    if (!planet.AppendElementRow(row)) {
        MessageSink::Show(number + ": Too many element rows for " + planet.BodyData().name + "; at most " +
                          std::to_string(CPlanet::kMaxElementRows) + " are read.");
        return false;
    }
    return true;
}

bool CBodiesModel::ReadUserPlanetsFile(const std::filesystem::path& path)
{
    userPlanetCount = 0;
    userFileReadOk_ = true;
    Utf16LineReader reader;
    if (!reader.Open(path))
        return false;  // a first start has no file
    std::string line;
    while (reader.ReadNextLine(line)) {
        if (userPlanetCount >= kMaxUser)
            return true;
        if (!userPlanets[userPlanetCount].ParseUserPlanetLine(line)) {
            userFileReadOk_ = false;
            return false;
        }
        ++userPlanetCount;
    }
    return true;
}

bool CBodiesModel::WriteUserPlanetsFile(const std::filesystem::path& path)
{
    if (!userFileReadOk_) {
        // The bodies after the bad line are still in the file; writing now would lose them.
        MessageSink::Show("The User-Defined Planet file has an error, so it is not rewritten: " + path.string() +
                          "\r\nCorrect or remove the file, then start the program again.");
        return false;
    }
    // The lines are made under the drawing lock, since frames rewrite the records' current
    // elements; the file is written after it is released. Replaced whole or not at all,
    // so a failed write never loses the bodies stored before.
    std::ostringstream text;
    {
        std::scoped_lock lock(g_shared.drawingLock);
        const int count = std::clamp(userPlanetCount, 0, kMaxUser);
        for (int k = 0; k < count; ++k)
            userPlanets[k].WriteUserPlanetLine(text);
    }
    switch (ReplaceFileContents(path, text.str())) {
    case ReplaceOutcome::Replaced: return true;
    case ReplaceOutcome::NotCreated:
        MessageSink::Show("Could not open User-Defined Planet Data file for write: " + path.string() + "\r\n");
        return false;
    case ReplaceOutcome::NotWritten: break;
    }
    MessageSink::Show("Could not write User-Defined Planet Data file: " + path.string() + "\r\n");
    return false;
}

bool CPlanet::ParseUserPlanetLine(const std::string& line)
{
    const std::vector<std::string> fields = SplitFields(line);
    if (fields.size() != 14) {
        MessageSink::Show(kUserFileError);
        return false;
    }
    struct Check {
        std::string_view allowed;
        bool colour;
    };
    static constexpr Check kChecks[14] = {{{}, false},        {kDigits, true},    {kDigits, true},    {kDigits, true},
                                          {kUnsigned, false}, {kUnsigned, false}, {kUnsigned, false}, {kSigned, false},
                                          {kUnsigned, false}, {kUnsigned, false}, {kUnsigned, false}, {kSigned, false},
                                          {kSigned, false},   {kUnsigned, false}};
    double values[14] = {};
    for (int k = 1; k < 14; ++k) {
        if (!Accepts(fields[k], kChecks[k].allowed)) {
            MessageSink::Show(kUserFileError);
            return false;
        }
        values[k] = kChecks[k].colour ? ParseInt(fields[k]) : ParseDouble(fields[k]);
    }

    SolarOrbitDlgData record;
    // A lone CR or LF inside a line is not a line end: the name takes it as a blank, as
    // the writer does, so that what is read is written back the same.
    record.name = LineBreaksAsBlanks(fields[0]);
    DropLeadingBlanks(record.name);
    record.red = static_cast<int>(values[1]);
    record.green = static_cast<int>(values[2]);
    record.blue = static_cast<int>(values[3]);
    record.diameter = values[4];
    record.reflectivity = values[5];
    record.mass = values[6];
    record.ascendingNode = values[7];
    record.argumentOfPeriapsis = values[8];
    record.semiMajorAxis = values[9];
    record.eccentricity = values[10];
    record.inclination = values[11];
    record.epochMeanAnomaly = values[12];
    record.epochJulianDay = values[13];
    // Only an ellipse has a position to propagate: an open or empty orbit would leave the
    // position chain without an answer.
    if (!(record.eccentricity < 1.0) || !(record.semiMajorAxis > 0.0) || !std::isfinite(record.semiMajorAxis)) {
        MessageSink::Show(kUserFileError);
        return false;
    }
    SetUserValues(record);
    locatorShown_ = true;
    nameShown_ = false;
    infoSelected_ = false;
    return true;
}

void CPlanet::WriteUserPlanetLine(std::ostream& file) const
{
    // A comma would split the name into two fields, a line break the line into two
    // lines: either makes the file unreadable. A line break becomes a blank.
    std::string name = bodyData_.name;
    std::erase(name, ',');
    name = LineBreaksAsBlanks(name);
    const EphemerisRecord& el = currentElements_;
    std::string text = name;
    text += ", " + FormatC("%01u", static_cast<unsigned>(bodyData_.red));
    text += ", " + FormatC("%01u", static_cast<unsigned>(bodyData_.green));
    text += ", " + FormatC("%01u", static_cast<unsigned>(bodyData_.blue));
    const double numbers[] = {
        bodyData_.diameter,  bodyData_.reflectivity, bodyData_.mass, el.node, el.w, el.a, el.e, el.i,
        el.epochMeanAnomaly, el.epochJulianDay};
    for (double value : numbers)
        text += ", " + UserFileNumber(value);
    text += "\r\n";
    const std::string bytes = EncodeUtf16Le(text);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
