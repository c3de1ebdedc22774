/*
 * Decides whether a satellite file has the structure its kind calls for, answering with an empty
 * string or a short reason. Check reads the whole file and rejects one holding a zero byte;
 * LoaderLines then cuts the text into numbered lines, which go to CheckCsv for both CSV kinds or
 * to CheckTle for two-line sets. The numbers travel with the lines so that a reason can point into
 * the file. The first failure ends the check, and nothing is kept between calls.
 */
#include "satellites/SatFileCheck.h"

#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace {

// This table and kCatalogColumns must stay equally long, now 17 names each: CheckCsv picks one
// with a conditional expression and loops over it, which compiles only while both arrays have the
// same type.
constexpr const char* kElementColumns[] = {
    "OBJECT_NAME", "OBJECT_ID", "EPOCH", "MEAN_MOTION", "ECCENTRICITY", "INCLINATION", "RA_OF_ASC_NODE",
    "ARG_OF_PERICENTER", "MEAN_ANOMALY", "EPHEMERIS_TYPE", "CLASSIFICATION_TYPE", "NORAD_CAT_ID",
    "ELEMENT_SET_NO", "REV_AT_EPOCH", "BSTAR", "MEAN_MOTION_DOT", "MEAN_MOTION_DDOT"};
constexpr const char* kCatalogColumns[] = {
    "NORAD_CAT_ID", "OBJECT_TYPE", "OPS_STATUS_CODE", "OWNER", "LAUNCH_DATE", "LAUNCH_SITE",
    "PERIOD", "INCLINATION", "APOGEE", "PERIGEE", "RCS", "DATA_STATUS_CODE", "ORBIT_CENTER",
    "ORBIT_TYPE", "FUNCTION", "GROUP", "NOTES"};
// The element columns the loader converts, with the characters each may hold.
constexpr const char* kDigits = "0123456789";
constexpr const char* kNumber = "-+0123456789.Ee";
const std::pair<const char*, const char*> kElementValues[] = {
    {"NORAD_CAT_ID", kDigits}, {"MEAN_MOTION", kNumber}, {"ECCENTRICITY", kNumber},
    {"INCLINATION", kNumber}, {"RA_OF_ASC_NODE", kNumber}, {"ARG_OF_PERICENTER", kNumber},
    {"MEAN_ANOMALY", kNumber}, {"MEAN_MOTION_DOT", kNumber}, {"MEAN_MOTION_DDOT", kNumber},
    {"ELEMENT_SET_NO", kDigits}, {"REV_AT_EPOCH", kDigits}, {"BSTAR", kNumber}};

// The lines the loader would see: split at CR LF, leading blanks removed, ";" comments
// skipped, up to the first empty line. Each comes with its line number.
std::vector<std::pair<int, std::string>> LoaderLines(const std::string& text)
{
    std::vector<std::pair<int, std::string>> lines;
    size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        const size_t next = end == std::string::npos ? text.size() : end + 2;
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = next;
        // Counted before comments are skipped, so it is the line's number in the file: the lines
        // "; note", "A,B", an empty one and "C" give the single entry 2, "A,B".
        ++number;
        // A line of blanks alone is erased whole and so ends the reading like an empty one.
        const size_t first = line.find_first_not_of(" \t\v\f\r\n");
        line.erase(0, first == std::string::npos ? line.size() : first);
        if (!line.empty() && line[0] == ';')
            continue;
        if (line.empty())
            break;
        lines.emplace_back(number, std::move(line));
    }
    return lines;
}

// Every comma separates, even between quotes: "a,,b" gives three fields, the middle one empty, and
// a trailing comma adds an empty last field.
std::vector<std::string> SplitCsv(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

std::string CheckCsv(const std::vector<std::pair<int, std::string>>& lines, bool elements)
{
    if (lines.empty())
        return "it holds no data";
    const std::vector<std::string> header = SplitCsv(lines[0].second);
    std::map<std::string, size_t> columns;
    for (size_t i = 0; i < header.size(); ++i)
        columns[header[i]] = i;
    const auto& required = elements ? kElementColumns : kCatalogColumns;
    for (const char* name : required)
        if (!columns.count(name))
            return std::string("the header lacks the column ") + name;
    if (lines.size() < 2)
        return "it holds no records";
    for (size_t i = 1; i < lines.size(); ++i) {
        const auto& [number, line] = lines[i];
        const std::vector<std::string> fields = SplitCsv(line);
        // An element row must have exactly as many fields as the header; a catalogue row needs
        // only two.
        if (fields.size() < 2 || (elements && fields.size() != header.size()))
            return "line " + std::to_string(number) + " has " + std::to_string(fields.size()) + " fields, the header " +
                   std::to_string(header.size());
        for (const auto& [name, allowed] : kElementValues) {
            if (!elements && std::string(name) != "NORAD_CAT_ID")
                continue;
            // The header check has already made sure of this name, so the lookup does not insert a
            // false position 0. The bound below is for catalogue rows that end before the column.
            const size_t at = columns[name];
            if (at < fields.size() && fields[at].find_first_not_of(allowed) != std::string::npos)
                return std::string("the ") + name + " field on line " + std::to_string(number) + " is not a number";
        }
    }
    return {};
}

// Adds up the first 68 columns, a digit by its value, a minus sign as 1 and anything else as 0;
// the sum's last digit must equal column 69. Digits totalling 42 and three minus signs make 45, so
// that column must hold 5. Shorter lines fail.
bool TleChecksumOk(const std::string& line)
{
    if (line.size() < 69 || line[68] < '0' || line[68] > '9')
        return false;
    int sum = 0;
    for (size_t i = 0; i < 68; ++i) {
        if (line[i] >= '0' && line[i] <= '9')
            sum += line[i] - '0';
        else if (line[i] == '-')
            sum += 1;
    }
    return sum % 10 == line[68] - '0';
}

std::string CheckTle(const std::vector<std::pair<int, std::string>>& lines)
{
    int sets = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& [number, line] = lines[i];
        if (line.rfind("1 ", 0) != 0)
            continue;
        if (i + 1 >= lines.size() || lines[i + 1].second.rfind("2 ", 0) != 0)
            return "the element set on line " + std::to_string(number) + " has no line 2";
        if (!TleChecksumOk(line) || !TleChecksumOk(lines[i + 1].second))
            return "the element set on line " + std::to_string(number) + " fails its check digit";
        ++sets;
        ++i;
    }
    return sets > 0 ? std::string() : "it holds no element sets";
}

}  // namespace

std::string CSatFileFormatCheck::Check(SatFileKind kind, const std::filesystem::path& path) const
{
    // Binary mode keeps each CR LF as written; text mode on Windows would turn it into LF, and
    // LoaderLines would find no line ends.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "it could not be read";
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.find('\0') != std::string::npos)
        return "it is not a text file";
    const auto lines = LoaderLines(text);
    switch (kind) {
    case SatFileKind::ElementsCsv: return CheckCsv(lines, true);
    case SatFileKind::Catalog: return CheckCsv(lines, false);
    case SatFileKind::ElementsTle: return CheckTle(lines);
    }
    return "unknown kind";
}
