#include "sky/StarCatalog.h"

#include "state/State.h"
#include "astro/Transforms.h"
#include "platform/Folders.h"
#include "platform/MessageSink.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

constinit ProcessObject<CStarCatalog> g_starCatalogObject;
CStarCatalog& g_starCatalog = g_starCatalogObject.Object();

namespace {

using astro::kPi;
constexpr double kDegreesToRadians = kPi / 180.0;
constexpr std::size_t kReadChunk = 8192;

// Column names as the header spells them, in the order of CStarCatalog::Column.
constexpr const char* kColumnNames[] = {
    "Const", "Bayer Name", "B", "Proper Name", "HD", "HIP", "Vis Mag", "RA (Deg)", "Dec (Deg)",
    "Next 1", "Line Width 1", "Next 2", "Line Width 2", "Abs Mag", "Dist", "Stellar Class.",
    "Luminocity Class", "Color", "Notes",
};

constexpr const char* kSignedDecimal = "-0123456789.";
constexpr const char* kUnsignedDecimal = "0123456789.";
constexpr const char* kDigits = "0123456789";

bool OnlyCharactersOf(const std::string& text, const char* allowed)
{
    return text.find_first_not_of(allowed) == std::string::npos;
}

// The value of the longest leading part of text that reads as a decimal number; 0 when
// no leading part does. False when the number does not fit a double.
bool LeadingDecimal(const std::string& text, double& value)
{
    value = 0.0;
    const char* first = text.data();
    const char* last = first + text.size();
    auto result = std::from_chars(first, last, value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range)
        return false;
    if (result.ec != std::errc())
        value = 0.0;
    return std::isfinite(value);
}

bool LeadingInteger(const std::string& text, int& value)
{
    value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return false;
    if (result.ec != std::errc())
        value = 0;
    return true;
}

}  // namespace

CStarCatalog::CStarCatalog()
{
    std::fill(std::begin(m_columns), std::end(m_columns), -1);
    LoadStarFile(Folders::DataFolder() / "AllStars.txt");
}

CStarCatalog::CStarCatalog(const std::filesystem::path& path)
{
    std::fill(std::begin(m_columns), std::end(m_columns), -1);
    LoadStarFile(path);
}

CStarCatalog::~CStarCatalog()
{
    if (m_file)
        std::fclose(m_file);
}

bool CStarCatalog::LoadStarFile(const std::filesystem::path& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        MessageSink::Show("Could not open Star Data file: " + path.string() + "\r\n");
        return false;
    }
    m_file = file;
    m_endOfFile = false;
    m_atFileStart = true;
    m_pending.clear();
    m_line.clear();
    m_lineNumber = 0;
    m_starCount = 0;
    m_constellationCount = 0;
    m_headerSeen = false;
    m_loadFailed = false;
    m_constellationCursor = -1;
    m_constellationCursorFor = -1;
    m_starCursor = -1;

    while (ReadLine() && ParseLine()) {
    }

    ComputeStarPositions();
    ComputeDisplaySizes();
    LinkConstellationLines();

    std::fclose(m_file);
    m_file = nullptr;
    m_pending.clear();
    m_pending.shrink_to_fit();
    return !m_loadFailed;
}

bool CStarCatalog::ReadLine()
{
    for (;;) {
        // Gather text until a whole line is pending or the file is at its end. Only the
        // text just read is searched for the line feed, so a long line costs its length
        // once, not once per chunk.
        std::size_t feed = m_pending.find('\n');
        while (!m_endOfFile && feed == std::string::npos) {
            char chunk[kReadChunk];
            std::size_t got = m_file ? std::fread(chunk, 1, sizeof chunk, m_file) : 0;
            if (got == 0) {
                m_endOfFile = true;
                break;
            }
            std::size_t searchFrom = m_pending.size();
            m_pending.append(chunk, got);
            if (m_atFileStart && m_pending.size() >= 3) {
                if (m_pending.compare(0, 3, "\xEF\xBB\xBF") == 0) {
                    m_pending.erase(0, 3);
                    searchFrom = 0;
                }
                m_atFileStart = false;
            }
            feed = m_pending.find('\n', searchFrom);
        }
        if (m_atFileStart) {
            // A file shorter than a byte-order mark.
            if (m_pending.compare(0, std::string::npos, "\xEF\xBB\xBF", m_pending.size()) == 0)
                m_pending.clear();
            m_atFileStart = false;
        }

        if (feed == std::string::npos) {
            m_line.swap(m_pending);
            m_pending.clear();
        } else {
            m_line.assign(m_pending, 0, feed);
            m_pending.erase(0, feed + 1);
        }
        if (!m_line.empty() && m_line.back() == '\r')
            m_line.pop_back();
        ++m_lineNumber;

        if (m_line.empty() || m_line[0] != ';')
            return !m_line.empty();
    }
}

void CStarCatalog::SplitFields()
{
    // Every line starts from empty fields, so a row with fewer fields than the header
    // never shows the texts of the row before it.
    for (int i = 0; i < m_fieldCount; ++i)
        m_fields[i].clear();
    m_fieldCount = 0;

    std::size_t start = 0;
    while (start < m_line.size()) {
        std::size_t comma = m_line.find(',', start);
        std::size_t end = comma == std::string::npos ? m_line.size() : comma;
        if (m_fieldCount < kMaxFields)
            m_fields[m_fieldCount++].assign(m_line, start, end - start);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
}

bool CStarCatalog::ParseLine()
{
    SplitFields();
    if (m_fieldCount < 2)
        return false;

    if (m_fieldCount == 3) {
        if (m_constellationCount >= kMaxConstellations) {
            MessageSink::Show("More than " + std::to_string(kMaxConstellations)
                              + " constellations in Star file; reading stopped on line "
                              + std::to_string(m_lineNumber));
            m_loadFailed = true;
            return false;
        }
        ParseConstellationRow();
        return true;
    }

    if (!m_headerSeen) {
        if (!MapColumns()) {
            m_loadFailed = true;
            return false;
        }
        m_headerSeen = true;
        return true;
    }

    if (!ParseStarRow()) {
        m_loadFailed = true;
        return false;
    }
    return true;
}

bool CStarCatalog::ParseConstellationRow()
{
    if (m_constellationCount >= kMaxConstellations)
        return false;
    CConstellationRecord& record = m_constellations[m_constellationCount];
    record.name = m_fields[0];

    double declination = 0.0;
    if (!OnlyCharactersOf(m_fields[1], kSignedDecimal) || !LeadingDecimal(m_fields[1], declination)) {
        MessageSink::Show("Non-number in Constellation DEC field on line" + std::to_string(m_lineNumber));
        return false;
    }
    double rightAscension = 0.0;
    if (!OnlyCharactersOf(m_fields[2], kUnsignedDecimal) || !LeadingDecimal(m_fields[2], rightAscension)) {
        MessageSink::Show("Non-number in Constellation RA field on line" + std::to_string(m_lineNumber));
        return false;
    }
    record.labelDeclination = declination * kDegreesToRadians;
    record.labelRightAscension = rightAscension * kDegreesToRadians;
    ++m_constellationCount;
    return true;
}

bool CStarCatalog::MapColumns()
{
    std::fill(std::begin(m_columns), std::end(m_columns), -1);
    for (int field = 0; field < m_fieldCount; ++field) {
        for (int column = 0; column < kColumnCount; ++column) {
            if (m_fields[field] == kColumnNames[column])
                m_columns[column] = field;
        }
    }

    static constexpr Column kRequired[] = {
        kConst, kBayerName, kB, kVisMag, kRightAscension, kDeclination, kNext1, kLineWidth1,
        kNext2, kLineWidth2, kProperName, kAbsMag, kDist, kStellarClass, kLuminosityClass, kColor,
    };
    const char* missing = nullptr;
    for (Column column : kRequired) {
        if (m_columns[column] < 0)
            missing = kColumnNames[column];
    }
    if (missing) {
        MessageSink::Show(std::string("Required field name not found in Star file: ") + missing + "\r\n");
        return false;
    }
    return true;
}

const std::string& CStarCatalog::Field(Column column) const
{
    static const std::string kEmpty;
    int index = m_columns[column];
    return index >= 0 && index < kMaxFields ? m_fields[index] : kEmpty;
}

void CStarCatalog::ReportStarField(const char* column, const char* separator)
{
    MessageSink::Show(std::string("Non-number in ") + column + " field on line" + separator
                      + std::to_string(m_lineNumber));
}

bool CStarCatalog::ParseStarRow()
{
    if (m_starCount >= kMaxStars) {
        MessageSink::Show("More than " + std::to_string(kMaxStars)
                          + " stars in Star file; reading stopped on line " + std::to_string(m_lineNumber));
        return false;
    }
    CStarRecord& star = m_stars[m_starCount];
    star = CStarRecord{};

    star.constellation = Field(kConst);
    star.bayerName = Field(kBayerName);
    star.b = Field(kB);
    star.properName = Field(kProperName);
    star.hd = Field(kHd);
    star.hip = Field(kHip);
    star.stellarClass = Field(kStellarClass);
    star.absoluteMagnitude = Field(kAbsMag);
    star.distanceText = Field(kDist);
    star.colour = Field(kColor);
    star.luminosityClass = Field(kLuminosityClass);
    star.notes = Field(kNotes);

    double distance = 0.0;
    if (!star.distanceText.empty() && OnlyCharactersOf(star.distanceText, kSignedDecimal)
        && LeadingDecimal(star.distanceText, distance))
        star.distance = distance;
    else
        star.distance = -1.0;

    const std::string& magnitude = Field(kVisMag);
    if (!OnlyCharactersOf(magnitude, kSignedDecimal) || !LeadingDecimal(magnitude, star.visualMagnitude)) {
        ReportStarField("Vis Mag", "  ");
        return false;
    }
    if (magnitude.empty())
        star.visualMagnitude = kNoMagnitude;

    double degrees = 0.0;
    const std::string& declination = Field(kDeclination);
    if (!OnlyCharactersOf(declination, kSignedDecimal) || !LeadingDecimal(declination, degrees)) {
        ReportStarField("Dec (Deg)", "");
        return false;
    }
    star.declination = degrees * kDegreesToRadians;

    const std::string& rightAscension = Field(kRightAscension);
    if (!OnlyCharactersOf(rightAscension, kSignedDecimal) || !LeadingDecimal(rightAscension, degrees)) {
        ReportStarField("RA (Deg)", "");
        return false;
    }
    star.rightAscension = degrees * kDegreesToRadians;

    star.next1 = Field(kNext1);
    const std::string& width1 = Field(kLineWidth1);
    if (!OnlyCharactersOf(width1, kDigits) || !LeadingInteger(width1, star.lineWidth1)) {
        ReportStarField("Line Width 1", "");
        return false;
    }
    star.next2 = Field(kNext2);
    const std::string& width2 = Field(kLineWidth2);
    if (!OnlyCharactersOf(width2, kDigits) || !LeadingInteger(width2, star.lineWidth2)) {
        ReportStarField("Line Width 2", "");
        return false;
    }

    ++m_starCount;
    return true;
}

void CStarCatalog::ComputeStarPositions()
{
    for (int i = 0; i < m_starCount; ++i) {
        CStarRecord& star = m_stars[i];
        if (star.distance == -1.0)
            continue;
        EquatorialToGalactic(star.rightAscension, star.declination, &star.galacticLongitude,
                             &star.galacticLatitude);
        SphericalToCartesian(star.galacticLatitude, star.galacticLongitude, star.distance, &star.galacticX,
                             &star.galacticY, &star.galacticZ);
    }
}

void CStarCatalog::ComputeDisplaySizes()
{
    for (int i = 0; i < m_starCount; ++i) {
        CStarRecord& star = m_stars[i];
        MagnitudeToDot(star.visualMagnitude, star.dotRow, star.greyLevel, star.brightness);
    }
    SortDisplayOrder();
}

void CStarCatalog::SortDisplayOrder()
{
    for (int i = 0; i < m_starCount; ++i)
        m_displayOrder[i] = {m_stars[i].greyLevel, i};
    std::sort(m_displayOrder, m_displayOrder + m_starCount,
              [](const DisplayOrderEntry& a, const DisplayOrderEntry& b) {
                  return a.greyLevel != b.greyLevel ? a.greyLevel < b.greyLevel : a.starIndex < b.starIndex;
              });
}

void CStarCatalog::LinkConstellationLines()
{
    // First star of each (constellation, Bayer name) pair; the lowest index wins.
    std::unordered_map<std::string, int> firstOfKey;
    firstOfKey.reserve(static_cast<std::size_t>(m_starCount));
    auto key = [](const std::string& constellation, const std::string& bayerName) {
        std::string k;
        k.reserve(constellation.size() + bayerName.size() + 1);
        k.append(constellation).push_back('\0');
        k.append(bayerName);
        return k;
    };
    for (int i = 0; i < m_starCount; ++i) {
        m_stars[i].next1Index = -1;
        m_stars[i].next2Index = -1;
        firstOfKey.emplace(key(m_stars[i].constellation, m_stars[i].bayerName), i);
    }
    auto find = [&](const CStarRecord& star, const std::string& target) {
        auto it = firstOfKey.find(key(star.constellation, target));
        return it == firstOfKey.end() ? -1 : it->second;
    };

    for (int i = 0; i < m_starCount; ++i) {
        CStarRecord& star = m_stars[i];
        if (star.next1.empty())
            continue;
        int j = find(star, star.next1);
        if (j < 0)
            continue;
        star.next1Index = j;
        if (m_stars[j].next1.empty())
            m_stars[j].next1Index = -2;
    }
    for (int i = 0; i < m_starCount; ++i) {
        CStarRecord& star = m_stars[i];
        if (!star.next2.empty())
            star.next2Index = find(star, star.next2);
    }
}

CStarRecord* CStarCatalog::GetStar(int index)
{
    return index >= 0 && index < m_starCount ? &m_stars[index] : nullptr;
}

const CStarRecord* CStarCatalog::GetStar(int index) const
{
    return index >= 0 && index < m_starCount ? &m_stars[index] : nullptr;
}

CConstellationRecord* CStarCatalog::GetConstellation(int index)
{
    return index >= 0 && index < m_constellationCount ? &m_constellations[index] : nullptr;
}

const CConstellationRecord* CStarCatalog::GetConstellation(int index) const
{
    return index >= 0 && index < m_constellationCount ? &m_constellations[index] : nullptr;
}

int CStarCatalog::GetDisplayOrderStar(int position) const
{
    return position >= 0 && position < m_starCount ? m_displayOrder[position].starIndex : -1;
}

CStarRecord* CStarCatalog::GetSelectedStar()
{
    return GetStar(g_renderDisplayState.selectedStar);
}

std::string CStarCatalog::GetSelectedConstellationName() const
{
    const CConstellationRecord* record = GetConstellation(g_renderSkyViewState.selectedConstellation);
    return record ? record->name : std::string("NONE SELECTED");
}

CStarRecord* CStarCatalog::FirstStarOfConstellation(bool vertexOnly, int& index)
{
    m_constellationCursorFor = g_renderSkyViewState.selectedConstellation;
    m_constellationCursor = -1;
    return NextStarOfConstellation(vertexOnly, index);
}

CStarRecord* CStarCatalog::NextStarOfConstellation(bool vertexOnly, int& index)
{
    index = -1;
    const int selected = g_renderSkyViewState.selectedConstellation;
    const CConstellationRecord* constellation = GetConstellation(selected);
    if (!constellation || selected != m_constellationCursorFor)
        return nullptr;
    for (int i = m_constellationCursor + 1; i < m_starCount; ++i) {
        CStarRecord& star = m_stars[i];
        if (star.constellation != constellation->name)
            continue;
        if (vertexOnly && star.next1Index == -1)
            continue;
        m_constellationCursor = i;
        index = i;
        return &star;
    }
    m_constellationCursor = m_starCount;
    return nullptr;
}

CStarRecord* CStarCatalog::FirstStar(int& index)
{
    m_starCursor = -1;
    return NextStar(index);
}

CStarRecord* CStarCatalog::NextStar(int& index)
{
    if (m_starCursor + 1 < m_starCount) {
        ++m_starCursor;
        index = m_starCursor;
        return &m_stars[m_starCursor];
    }
    m_starCursor = m_starCount;
    index = -1;
    return nullptr;
}
