/*
 * Reads a comma-separated star file into fixed tables of constellations and stars, then derives
 * what drawing and picking need from them. Loading pulls one line at a time through ReadLine and
 * ParseLine until a line ends the data or a row fails; three passes over the accepted stars then
 * add galactic positions, dot sizes with the drawing order, and the constellation links. Rows take
 * their meaning from their field count and from a header that maps column names to field
 * positions, so the header must come before the first star row. The lookups and the two cursor
 * walks at the end read the finished tables; each walk keeps its place in the catalog itself, so
 * two walks of the same kind cannot be interleaved.
 */
#include "sky/StarCatalog.h"

#include "state/State.h"
#include "astro/Transforms.h"
#include "platform/Folders.h"
#include "platform/MessageSink.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

// constinit makes the compiler refuse run-time initialization of the holder, so the holder is
// already set up when the reference below is bound to the object inside it.
constinit ProcessObject<CStarCatalog> g_starCatalogObject;
CStarCatalog& g_starCatalog = g_starCatalogObject.Object();

namespace {

using astro::kPi;
constexpr double kDegreesToRadians = kPi / 180.0;
constexpr std::size_t kReadChunk = 8192;

// Column names as the header spells them, in the order of CStarCatalog::Column.
constexpr const char* kColumnNames[] = {
    "Const",
    "Bayer Name",
    "B",
    "Proper Name",
    "HD",
    "HIP",
    "Vis Mag",
    "RA (Deg)",
    "Dec (Deg)",
    "Next 1",
    "Line Width 1",
    "Next 2",
    "Line Width 2",
    "Abs Mag",
    "Dist",
    "Stellar Class.",
    "Luminocity Class",
    "Color",
    "Notes",
};

// None of the sets contains a plus sign, an exponent letter or a space, so "1e3" and " 12" are
// rejected before any conversion is tried.
constexpr const char* kSignedDecimal = "-0123456789.";
constexpr const char* kUnsignedDecimal = "0123456789.";
constexpr const char* kDigits = "0123456789";

// Empty text passes, since it has no character outside the set. Callers for which an empty field
// means something else must test for it themselves.
bool OnlyCharactersOf(const std::string& text, const char* allowed)
{
    return text.find_first_not_of(allowed) == std::string::npos;
}

// The value of the longest leading part of text that reads as a decimal number; 0 when
// no leading part does. False when the number does not fit a double.
bool LeadingDecimal(const std::string& text, double& value)
{
    // from_chars leaves the value untouched when it finds no number, so it is set here. "1.2.3"
    // passes the character test and yields 1.2; "-" and empty text yield 0 and still count as
    // success.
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

// Follows the rules of LeadingDecimal for whole numbers: empty text gives 0 and success, and only
// a number too large for an int gives false.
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

// The result of the load is not kept: after a failure the catalog simply holds the rows accepted
// up to that point, possibly none.
CStarCatalog::CStarCatalog() : points_(std::make_unique<StarPoints>())
{
    std::fill(std::begin(columns_), std::end(columns_), -1);
    LoadStarFile(Folders::DataFolder() / "AllStars.txt");
}

CStarCatalog::CStarCatalog(const std::filesystem::path& path) : points_(std::make_unique<StarPoints>())
{
    std::fill(std::begin(columns_), std::end(columns_), -1);
    LoadStarFile(path);
}

CStarCatalog::~CStarCatalog()
{
    if (file_)
        std::fclose(file_);
}

// Returns false when the file cannot be opened or a row stops the reading with an error. If the
// file does not open, the tables are left untouched, because the counters are reset only after
// that test. After a failed row the stars and constellations already accepted stay usable.
bool CStarCatalog::LoadStarFile(const std::filesystem::path& path)
{
    // Binary mode hands the bytes over unchanged, so ReadLine deals with carriage returns and the
    // byte-order mark itself.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        MessageSink::Show("Could not open Star Data file: " + path.string() + "\r\n");
        return false;
    }
    file_ = file;
    endOfFile_ = false;
    atFileStart_ = true;
    pending_.clear();
    line_.clear();
    lineNumber_ = 0;
    starCount_ = 0;
    constellationCount_ = 0;
    headerSeen_ = false;
    loadFailed_ = false;
    constellationCursor_ = -1;
    constellationCursorFor_ = -1;
    starCursor_ = -1;

    while (ReadLine() && ParseLine()) {}

    // These passes also run after a failed row, over the stars accepted before it. Linking has to
    // wait for the whole table because a line may lead to a star further down the file.
    ComputeStarPositions();
    ComputeDisplaySizes();
    LinkConstellationLines();

    std::fclose(file_);
    file_ = nullptr;
    pending_.clear();
    pending_.shrink_to_fit();
    return !loadFailed_;
}

// Puts the next line that is not a comment into line_, without its line ending. False means the
// end of the data, which is either the end of the file or the first empty line, so nothing after a
// blank line is read. Lines starting with a semicolon are skipped but still counted, which keeps
// the line numbers in messages equal to those of the file.
bool CStarCatalog::ReadLine()
{
    for (;;) {
        // Gather text until a whole line is pending or the file is at its end. Only the
        // text just read is searched for the line feed, so a long line costs its length
        // once, not once per chunk.
        std::size_t feed = pending_.find('\n');
        while (!endOfFile_ && feed == std::string::npos) {
            char chunk[kReadChunk];
            std::size_t got = file_ ? std::fread(chunk, 1, sizeof chunk, file_) : 0;
            if (got == 0) {
                endOfFile_ = true;
                break;
            }
            // The search resumes where the old text ended, because that part is known to hold no
            // line feed. If the mark is removed below, the positions shift by three and the search
            // starts again from 0.
            std::size_t searchFrom = pending_.size();
            pending_.append(chunk, got);
            // fread may deliver fewer than three bytes, so the test for the mark waits until three
            // are pending.
            if (atFileStart_ && pending_.size() >= 3) {
                if (pending_.compare(0, 3, "\xEF\xBB\xBF") == 0) {
                    pending_.erase(0, 3);
                    searchFrom = 0;
                }
                atFileStart_ = false;
            }
            feed = pending_.find('\n', searchFrom);
        }
        if (atFileStart_) {
            // A file shorter than a byte-order mark.
            if (pending_.compare(0, std::string::npos, "\xEF\xBB\xBF", pending_.size()) == 0)
                pending_.clear();
            atFileStart_ = false;
        }

        if (feed == std::string::npos) {
            // The last line may lack a line feed; it is taken whole. The call after that finds
            // nothing pending, leaves line_ empty and so ends the reading.
            line_.swap(pending_);
            pending_.clear();
        } else {
            line_.assign(pending_, 0, feed);
            pending_.erase(0, feed + 1);
        }
        if (!line_.empty() && line_.back() == '\r')
            line_.pop_back();
        ++lineNumber_;

        if (line_.empty() || line_[0] != ';')
            return !line_.empty();
    }
}

// Empty fields between commas count, but a comma at the very end opens no further field: "a,,b"
// gives three fields and "a,b," gives two. ParseLine tells row types apart by this count. Fields
// beyond kMaxFields are dropped.
void CStarCatalog::SplitFields()
{
    // Every line starts from empty fields, so a row with fewer fields than the header
    // never shows the texts of the row before it.
    for (int i = 0; i < fieldCount_; ++i)
        fields_[i].clear();
    fieldCount_ = 0;

    std::size_t start = 0;
    while (start < line_.size()) {
        std::size_t comma = line_.find(',', start);
        std::size_t end = comma == std::string::npos ? line_.size() : comma;
        if (fieldCount_ < kMaxFields)
            fields_[fieldCount_++].assign(line_, start, end - start);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
}

// Decides by the number of fields. Fewer than two ends the reading without an error; exactly three
// is a constellation row, before or after the header; the first other row is the header and those
// after it are stars. False stops the loop in LoadStarFile, and loadFailed_ tells an error from a
// normal end.
bool CStarCatalog::ParseLine()
{
    SplitFields();
    if (fieldCount_ < 2)
        return false;

    if (fieldCount_ == 3) {
        if (constellationCount_ >= kMaxConstellations) {
            MessageSink::Show("More than " + std::to_string(kMaxConstellations) +
                              " constellations in Star file; reading stopped on line " + std::to_string(lineNumber_));
            loadFailed_ = true;
            return false;
        }
        // The result is ignored on purpose of continuing: a malformed constellation row is
        // reported and passed over, whereas a malformed star row stops the reading.
        ParseConstellationRow();
        return true;
    }

    if (!headerSeen_) {
        if (!MapColumns()) {
            loadFailed_ = true;
            return false;
        }
        headerSeen_ = true;
        return true;
    }

    if (!ParseStarRow()) {
        loadFailed_ = true;
        return false;
    }
    return true;
}

bool CStarCatalog::ParseConstellationRow()
{
    if (constellationCount_ >= kMaxConstellations)
        return false;
    CConstellationRecord& record = constellations_[constellationCount_];
    record.name = fields_[0];

    double declination = 0.0;
    if (!OnlyCharactersOf(fields_[1], kSignedDecimal) || !LeadingDecimal(fields_[1], declination)) {
        MessageSink::Show("Non-number in Constellation DEC field on line" + std::to_string(lineNumber_));
        return false;
    }
    double rightAscension = 0.0;
    // A minus sign is refused in this field, although ParseStarRow accepts one in a star's right
    // ascension.
    if (!OnlyCharactersOf(fields_[2], kUnsignedDecimal) || !LeadingDecimal(fields_[2], rightAscension)) {
        MessageSink::Show("Non-number in Constellation RA field on line" + std::to_string(lineNumber_));
        return false;
    }
    record.labelDeclination = declination * kDegreesToRadians;
    record.labelRightAscension = rightAscension * kDegreesToRadians;
    // Only this step makes the record count. A row rejected above leaves its name in the slot, and
    // the next constellation row overwrites it.
    ++constellationCount_;
    return true;
}

// Fills columns_ with the field position of each known name. Unknown names are ignored, and if a
// name occurs twice the later field wins. HD, HIP and Notes may be absent; their texts are then
// empty for every star.
bool CStarCatalog::MapColumns()
{
    std::fill(std::begin(columns_), std::end(columns_), -1);
    for (int field = 0; field < fieldCount_; ++field) {
        for (int column = 0; column < kColumnCount; ++column) {
            if (fields_[field] == kColumnNames[column])
                columns_[column] = field;
        }
    }

    static constexpr Column kRequired[] = {
        kConst, kBayerName,  kB,          kVisMag, kRightAscension, kDeclination,  kNext1,           kLineWidth1,
        kNext2, kLineWidth2, kProperName, kAbsMag, kDist,           kStellarClass, kLuminosityClass, kColor,
    };
    // One name is reported even if several are missing: the last one in the order of kRequired.
    const char* missing = nullptr;
    for (Column column : kRequired) {
        if (columns_[column] < 0)
            missing = kColumnNames[column];
    }
    if (missing) {
        MessageSink::Show(std::string("Required field name not found in Star file: ") + missing + "\r\n");
        return false;
    }
    return true;
}

// Gives an empty text for a column the header lacks or a row is too short to reach. The reference
// points into fields_, so it holds only until SplitFields runs for the next line.
const std::string& CStarCatalog::Field(Column column) const
{
    static const std::string kEmpty;
    int index = columns_[column];
    return index >= 0 && index < kMaxFields ? fields_[index] : kEmpty;
}

void CStarCatalog::ReportStarField(const char* column, const char* separator)
{
    MessageSink::Show(std::string("Non-number in ") + column + " field on line" + separator +
                      std::to_string(lineNumber_));
}

// Fills the slot at starCount_ and counts it only when every numeric field has been accepted, so a
// rejected row never becomes a visible star.
bool CStarCatalog::ParseStarRow()
{
    if (starCount_ >= kMaxStars) {
        MessageSink::Show("More than " + std::to_string(kMaxStars) + " stars in Star file; reading stopped on line " +
                          std::to_string(lineNumber_));
        return false;
    }
    CStarRecord& star = stars_[starCount_];
    // The slot may still hold a star from an earlier load, and some members, such as the galactic
    // ones, are not set for every star.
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

    // A distance that is empty or unreadable is no error; -1 marks it as unknown. The test for
    // empty text is needed because LeadingDecimal would turn it into a distance of 0.
    double distance = 0.0;
    if (!star.distanceText.empty() && OnlyCharactersOf(star.distanceText, kSignedDecimal) &&
        LeadingDecimal(star.distanceText, distance))
        star.distance = distance;
    else
        star.distance = -1.0;

    const std::string& magnitude = Field(kVisMag);
    if (!OnlyCharactersOf(magnitude, kSignedDecimal) || !LeadingDecimal(magnitude, star.visualMagnitude)) {
        ReportStarField("Vis Mag", "  ");
        return false;
    }
    // An empty magnitude has passed the checks as 0, which would make the star a bright one, so it
    // is replaced by the marker value.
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
    // An empty width becomes 0. Drawing compares the width with 1 to choose the thin line's
    // colour, so 0 gets the same colour as the wider lines.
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

    ++starCount_;
    return true;
}

void CStarCatalog::ComputeStarPositions()
{
    for (int i = 0; i < starCount_; ++i) {
        CStarRecord& star = stars_[i];
        // The exact comparison works because -1.0 is stored as a literal, not calculated. Stars
        // without a distance keep the default galactic values of a new record.
        if (star.distance == -1.0)
            continue;
        EquatorialToGalactic(star.rightAscension, star.declination, &star.galacticLongitude, &star.galacticLatitude);
        SphericalToCartesian(star.galacticLatitude, star.galacticLongitude, star.distance, &star.galacticX,
                             &star.galacticY, &star.galacticZ);
    }
}

void CStarCatalog::ComputeDisplaySizes()
{
    for (int i = 0; i < starCount_; ++i) {
        CStarRecord& star = stars_[i];
        MagnitudeToDot(star.visualMagnitude, star.dotRow, star.greyLevel, star.brightness);
    }
    // Sorting needs the grey levels just computed, so it must follow the loop.
    SortDisplayOrder();
}

// Orders the stars by rising grey level. DrawStars follows this order, so where dots overlap, the
// star with the higher level is painted last and stays on top.
void CStarCatalog::SortDisplayOrder()
{
    for (int i = 0; i < starCount_; ++i)
        displayOrder_[i] = {stars_[i].greyLevel, i};
    std::sort(displayOrder_, displayOrder_ + starCount_, [](const DisplayOrderEntry& a, const DisplayOrderEntry& b) {
        // std::sort does not keep equal elements in order, so the index breaks ties and the same
        // file always gives the same order.
        return a.greyLevel != b.greyLevel ? a.greyLevel < b.greyLevel : a.starIndex < b.starIndex;
    });
}

// Turns the names in next1 and next2 into star indices, searching only within the star's own
// constellation. An index of -1 means no link or a target that was not found. In next1Index, -2
// marks a star that has no next1 of its own but ends another star's next1 line. Drawing skips both
// values, while the vertex walk skips only -1.
void CStarCatalog::LinkConstellationLines()
{
    // First star of each (constellation, Bayer name) pair; the lowest index wins.
    std::unordered_map<std::string, int> firstOfKey;
    firstOfKey.reserve(static_cast<std::size_t>(starCount_));
    auto key = [](const std::string& constellation, const std::string& bayerName) {
        std::string k;
        k.reserve(constellation.size() + bayerName.size() + 1);
        // The zero byte keeps the two parts apart; without it "ab" with "c" and "a" with "bc"
        // would share one key.
        k.append(constellation).push_back('\0');
        k.append(bayerName);
        return k;
    };
    for (int i = 0; i < starCount_; ++i) {
        stars_[i].next1Index = -1;
        stars_[i].next2Index = -1;
        // emplace does nothing when the key is already present, which is what lets the lowest
        // index win.
        firstOfKey.emplace(key(stars_[i].constellation, stars_[i].bayerName), i);
    }
    auto find = [&](const CStarRecord& star, const std::string& target) {
        auto it = firstOfKey.find(key(star.constellation, target));
        return it == firstOfKey.end() ? -1 : it->second;
    };

    for (int i = 0; i < starCount_; ++i) {
        CStarRecord& star = stars_[i];
        if (star.next1.empty())
            continue;
        int j = find(star, star.next1);
        if (j < 0)
            continue;
        star.next1Index = j;
        // If star 0 names star 1 and star 1 has an empty next1, star 0 gets 1 and star 1 gets -2.
        // The mark cannot be overwritten later in this loop, since stars with an empty next1 are
        // skipped at its top.
        if (stars_[j].next1.empty())
            stars_[j].next1Index = -2;
    }
    for (int i = 0; i < starCount_; ++i) {
        CStarRecord& star = stars_[i];
        if (!star.next2.empty())
            star.next2Index = find(star, star.next2);
    }
}

CStarRecord* CStarCatalog::GetStar(int index) { return index >= 0 && index < starCount_ ? &stars_[index] : nullptr; }

const CStarRecord* CStarCatalog::GetStar(int index) const
{
    return index >= 0 && index < starCount_ ? &stars_[index] : nullptr;
}

CConstellationRecord* CStarCatalog::GetConstellation(int index)
{
    return index >= 0 && index < constellationCount_ ? &constellations_[index] : nullptr;
}

const CConstellationRecord* CStarCatalog::GetConstellation(int index) const
{
    return index >= 0 && index < constellationCount_ ? &constellations_[index] : nullptr;
}

// Maps a place in the drawing order to a star index, or -1 when the place is out of range.
int CStarCatalog::GetDisplayOrderStar(int position) const
{
    return position >= 0 && position < starCount_ ? displayOrder_[position].starIndex : -1;
}

// Reads the render copy of the selection, whereas FindNearestStar writes its pick to
// g_displayState. Null when no valid star is selected.
CStarRecord* CStarCatalog::GetSelectedStar() { return GetStar(g_renderDisplayState.selectedStar); }

std::string CStarCatalog::GetSelectedConstellationName() const
{
    const CConstellationRecord* record = GetConstellation(g_renderSkyViewState.selectedConstellation);
    return record ? record->name : std::string("NONE SELECTED");
}

// Starts a walk over the selected constellation's stars in file order and remembers which
// constellation it is for. With vertexOnly, the walk returns just the stars whose next1Index is
// not -1, so the end of a next1 line is included through its -2.
CStarRecord* CStarCatalog::FirstStarOfConstellation(bool vertexOnly, int& index)
{
    constellationCursorFor_ = g_renderSkyViewState.selectedConstellation;
    constellationCursor_ = -1;
    return NextStarOfConstellation(vertexOnly, index);
}

CStarRecord* CStarCatalog::NextStarOfConstellation(bool vertexOnly, int& index)
{
    index = -1;
    const int selected = g_renderSkyViewState.selectedConstellation;
    const CConstellationRecord* constellation = GetConstellation(selected);
    // A selection changed in mid-walk ends the walk here, so the cursor of one constellation is
    // never applied to another. FirstStarOfConstellation has to be called to begin again.
    if (!constellation || selected != constellationCursorFor_)
        return nullptr;
    for (int i = constellationCursor_ + 1; i < starCount_; ++i) {
        CStarRecord& star = stars_[i];
        if (star.constellation != constellation->name)
            continue;
        if (vertexOnly && star.next1Index == -1)
            continue;
        constellationCursor_ = i;
        index = i;
        return &star;
    }
    // Parking the cursor at the end makes further calls return null without another search.
    constellationCursor_ = starCount_;
    return nullptr;
}

CStarRecord* CStarCatalog::FirstStar(int& index)
{
    starCursor_ = -1;
    return NextStar(index);
}

// Steps through all stars in file order. At the end it returns null with index -1, and goes on
// doing so until FirstStar resets the cursor.
CStarRecord* CStarCatalog::NextStar(int& index)
{
    if (starCursor_ + 1 < starCount_) {
        ++starCursor_;
        index = starCursor_;
        return &stars_[starCursor_];
    }
    starCursor_ = starCount_;
    index = -1;
    return nullptr;
}
