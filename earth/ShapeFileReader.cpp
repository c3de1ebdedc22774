// The shapefile reader of the Earth outlines: two passes over the file, a scan that
// checks and counts every record and a load that fills the set. Every count of the file
// is checked against the record's length and the bytes the file really holds before it
// is used, so a broken file fails cleanly instead of asking for huge arrays.

#include "earth/ShapePolygonSet.h"

#include "astro/Transforms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

namespace {

constexpr char kBadRequest[] = "Bad Read Request to the Planet Shape File";
constexpr char kReadPastEnd[] = "Error: Read past end of planet surface data";
constexpr char kMisread[] = "Error: Planet surface data misread.";
constexpr char kScanMismatch[] = "Error: Planet surface data load did not match file scan.";
constexpr char kNotClosed[] = "Error: Polygon is not closed.";

constexpr int kPolygonType = 5;
constexpr int kHeaderBytes = 100;
// Type, box, part and point counts of a polygon record.
constexpr long long kPolygonFixedBytes = 44;
// Rings whose box diagonal exceeds this many degrees may reach over the globe's limb.
constexpr double kLargeRingDegrees = 90.0;
// A ring that crosses the antimeridian starts this many points later, and keeps three
// spare slots in which the map closes it.
constexpr int kAntimeridianRotation = 20;
// LoadShapeRecords reserves this many slots for every ring, crossing or not, so its reserve is an
// upper bound.
constexpr int kAntimeridianSpareSlots = 3;
constexpr double kAntimeridianLongitude = 175.0;
constexpr double kPolarNorth = 67.0;
constexpr double kPolarSouth = -70.0;

}  // namespace

// The arrays are emptied together because they share indexes: bearings, separations, units and
// screen go by point slot, and a part's largeIndex points into large.
void CShapePolygonSet::Clear()
{
    records.clear();
    parts.clear();
    points.clear();
    bearings.clear();
    separations.clear();
    units.clear();
    screen.clear();
    large.clear();
    loaded = false;
    screenRowsValid = false;
    bySize.clear();
}

const std::vector<int>& CShapePolygonSet::BySize()
{
    // A differing size is the only sign that the order is out of date. Clear empties bySize, so a
    // newly read set with the same number of rings is sorted afresh too.
    if (bySize.size() != parts.size()) {
        bySize.resize(parts.size());
        for (size_t i = 0; i < parts.size(); ++i)
            bySize[i] = static_cast<int>(i);
        // Stable, so rings with equal counts keep their file order: counts 5, 9, 5 give the order
        // 1, 0, 2.
        std::stable_sort(bySize.begin(), bySize.end(), [&](int a, int b) {
            return parts[static_cast<size_t>(a)].pointCount > parts[static_cast<size_t>(b)].pointCount;
        });
    }
    return bySize;
}

// Reads the file twice through the same helpers, first to count and then to store. The set is
// emptied at the start, so even a file that cannot be opened leaves no earlier outlines in it. The
// exceptions of the helpers stop here and become lastError_ and false.
bool CShapeFileReader::LoadShapeFile(const std::filesystem::path& path, CShapePolygonSet& set, int kind0, int kind1)
{
    set.Clear();
    lastError_.clear();
    std::error_code error;
    fileSize_ = static_cast<long long>(std::filesystem::file_size(path, error));
    if (error) {
        lastError_ = "Could not open " + path.string();
        return false;
    }
    file_ = std::ifstream(path, std::ios::binary);
    if (!file_) {
        lastError_ = "Could not open " + path.string();
        return false;
    }
    try {
        ReadShapeHeader();
        const ScanCounts scan = ScanShapeRecords();
        // The scan may have read up to the end of the file, which sets the stream's fail state;
        // seekg would then do nothing. Reading the header again also resets the buffer and the
        // counters for the second pass.
        file_.clear();
        file_.seekg(0);
        ReadShapeHeader();
        LoadShapeRecords(set, scan, kind0, kind1);
        set.loaded = true;
    } catch (const std::exception& e) {
        lastError_ = e.what();
        // Rings stored before the error go too, so the set is either complete or empty.
        set.Clear();
    }
    file_.close();
    buffer_.clear();
    buffer_.shrink_to_fit();
    return set.loaded;
}

// Tops up the buffer so that afterwards it holds at least half of kBufferSize, or else the file
// has no more to give. ReadShapeBytes relies on this for its chunk size.
void CShapeFileReader::Refill()
{
    if (buffered_ >= kBufferSize / 2 || exhausted_)
        return;
    // The unread bytes move to the front to make room behind them: with bufferStart_ 5000 and
    // buffered_ 3192, those 3192 bytes move to 0 and 5000 more are asked for. The ranges may
    // overlap, hence memmove.
    if (bufferStart_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + bufferStart_, static_cast<size_t>(buffered_));
        bufferStart_ = 0;
    }
    const int wanted = kBufferSize - buffered_;
    file_.read(buffer_.data() + buffered_, wanted);
    const auto got = static_cast<int>(file_.gcount());
    buffered_ += got;
    if (got < wanted)
        exhausted_ = true;
}

// Copies count bytes to the destination, or skips them when it is null. Big-endian bytes are
// stored in reverse, so the callers always assemble from the low byte up. A count of zero is
// allowed even at the end of the data.
void CShapeFileReader::ReadShapeBytes(void* destination, long long count, bool bigEndian)
{
    if (count < 0)
        throw std::invalid_argument(kBadRequest);
    if (endReached_ && count > 0)
        throw std::runtime_error(kReadPastEnd);
    auto* out = static_cast<unsigned char*>(destination);
    // Served in pieces no larger than what a refill guarantees, so a long read or skip
    // never fails while the file still holds the bytes.
    long long left = count;
    long long done = 0;
    while (left > 0) {
        Refill();
        const int chunk = static_cast<int>(std::min<long long>(left, kBufferSize / 2));
        // After a refill, fewer bytes than the chunk can only mean that the file is used up.
        if (buffered_ < chunk) {
            endReached_ = true;
            buffered_ = 0;
            throw std::runtime_error(kReadPastEnd);
        }
        if (out) {
            const auto* in = reinterpret_cast<const unsigned char*>(buffer_.data() + bufferStart_);
            if (bigEndian) {
                // The index runs over the whole count, not the chunk, so the reversal holds across
                // several chunks.
                for (int i = 0; i < chunk; ++i)
                    out[count - 1 - (done + i)] = in[i];
            } else {
                std::memcpy(out + done, in, static_cast<size_t>(chunk));
            }
        }
        bufferStart_ += chunk;
        buffered_ -= chunk;
        consumed_ += chunk;
        done += chunk;
        left -= chunk;
    }
    // The data ends where the file runs out or where the header's length is reached, whichever
    // comes first; bytes after the stated length are not read as records.
    if ((exhausted_ && buffered_ == 0) || consumed_ == fileLength_)
        endReached_ = true;
}

std::int32_t CShapeFileReader::ReadInt(bool bigEndian)
{
    unsigned char bytes[4];
    ReadShapeBytes(bytes, 4, bigEndian);
    // Assembled by shifts, so the result does not depend on the machine's byte order. Big-endian
    // 00 00 00 32 (hex) arrives here as 32 00 00 00 and gives 50.
    std::uint32_t value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                          static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return static_cast<std::int32_t>(value);
}

double CShapeFileReader::ReadDouble()
{
    unsigned char bytes[8];
    ReadShapeBytes(bytes, 8, false);
    std::uint64_t bits = 0;
    // From the highest byte down, so bytes[0] ends in the lowest eight bits.
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | bytes[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Starts a pass: the stream must stand at the file's first byte, since all counters restart from
// zero here. Afterwards consumed_ is 100 and the next byte belongs to the first record.
void CShapeFileReader::ReadShapeHeader()
{
    buffer_.assign(kBufferSize, 0);
    bufferStart_ = 0;
    buffered_ = 0;
    consumed_ = 0;
    fileLength_ = 0;
    exhausted_ = false;
    endReached_ = false;

    ReadShapeBytes(nullptr, 24, true);  // file code and five unused words
    // The length is stored in 16-bit words: 50 words are 100 bytes, a file with a header and no
    // records.
    fileLength_ = 2LL * ReadInt(true);
    ReadInt(false);  // version
    shapeType_ = ReadInt(false);
    ReadShapeBytes(nullptr, 64, false);  // the file's box
    if (consumed_ == fileLength_)
        endReached_ = true;
}

// Takes the smaller of the stated and the real size, so a header that promises more than the disk
// holds cannot let a record through.
long long CShapeFileReader::Remaining() const { return std::min(fileLength_, fileSize_) - consumed_; }

// Reads as far as the point count and leaves the ring starts as the next bytes. Both passes use
// it, so they apply the same checks and leave out the same null shapes.
bool CShapeFileReader::BeginRecord(long long* contentBytes, int* numParts, int* numPoints, double box[4])
{
    ReadInt(true);  // record number
    const long long words = ReadInt(true);
    if (words < 2)
        throw std::runtime_error(kMisread);
    *contentBytes = 2 * words;
    // The content length leaves out the record's own eight header bytes, which are already
    // consumed here, so the two sides compare like with like.
    if (*contentBytes > Remaining())
        throw std::runtime_error(kReadPastEnd);
    const int type = ReadInt(false);
    if (type == 0) {
        // The four bytes of the type are already read.
        ReadShapeBytes(nullptr, *contentBytes - 4, false);
        return false;
    }
    // Only polygons are read; another type would have a different layout.
    if (type != kPolygonType || type != shapeType_)
        throw std::runtime_error(kMisread);
    if (*contentBytes < kPolygonFixedBytes)
        throw std::runtime_error(kMisread);
    for (int i = 0; i < 4; ++i)
        box[i] = ReadDouble();
    *numParts = ReadInt(false);
    *numPoints = ReadInt(false);
    // One ring of five points needs 44 + 4 + 80 = 128 bytes. The sum is made in 64 bits, where no
    // pair of 32-bit counts can overflow it. A longer record is accepted, and its extra bytes are
    // skipped by the callers.
    const long long needed = kPolygonFixedBytes + 4LL * *numParts + 16LL * *numPoints;
    if (*numParts < 1 || *numPoints < 1 || needed > *contentBytes)
        throw std::runtime_error(kMisread);
    return true;
}

CShapeFileReader::ScanCounts CShapeFileReader::ScanShapeRecords()
{
    ScanCounts scan;
    while (consumed_ < fileLength_) {
        long long contentBytes = 0;
        int numParts = 0;
        int numPoints = 0;
        double box[4];
        if (!BeginRecord(&contentBytes, &numParts, &numPoints, box))
            continue;
        ReadShapeBytes(nullptr, contentBytes - kPolygonFixedBytes, false);
        ++scan.records;
        scan.parts += numParts;
        scan.points += numPoints;
    }
    // Reached, for example, when the header states a length below its own 100 bytes while the file
    // goes on: the loop is then never entered and consumed_ is already past fileLength_.
    if (!endReached_)
        throw std::runtime_error(kMisread);
    return scan;
}

void CShapeFileReader::LoadShapeRecords(CShapePolygonSet& set, const ScanCounts& scan, int kind0, int kind1)
{
    // The scan checked every count against the bytes of its record, so these sizes are
    // bounded by the file's size.
    set.records.reserve(static_cast<size_t>(scan.records));
    set.parts.reserve(static_cast<size_t>(scan.parts));
    set.points.reserve(static_cast<size_t>(scan.points + kAntimeridianSpareSlots * scan.parts));

    long long pointsRead = 0;
    std::vector<std::int32_t> starts;
    while (consumed_ < fileLength_) {
        long long contentBytes = 0;
        ShapeRecord record;
        double box[4];
        if (!BeginRecord(&contentBytes, &record.numParts, &record.numPoints, box))
            continue;
        record.xMin = box[0];
        record.yMin = box[1];
        record.xMax = box[2];
        record.yMax = box[3];
        // Tested before anything is added, so the second pass cannot outgrow what the scan
        // counted.
        if (static_cast<long long>(set.records.size()) >= scan.records ||
            static_cast<long long>(set.parts.size()) + record.numParts > scan.parts)
            throw std::runtime_error(kScanMismatch);

        starts.resize(static_cast<size_t>(record.numParts));
        for (auto& start : starts)
            start = ReadInt(false);
        // Rings in order, each with at least one point, all within the record.
        if (starts[0] != 0)
            throw std::runtime_error(kMisread);
        for (size_t k = 1; k < starts.size(); ++k) {
            if (starts[k] <= starts[k - 1] || starts[k] >= record.numPoints)
                throw std::runtime_error(kMisread);
        }

        const int recordIndex = static_cast<int>(set.records.size());
        set.records.push_back(record);
        for (size_t k = 0; k < starts.size(); ++k) {
            ShapePart part;
            part.record = recordIndex;
            // A ring ends where the next begins, the last one at the record's end: starts 0 and 5
            // with 12 points give rings of 5 and 7.
            const int end = k + 1 < starts.size() ? starts[k + 1] : record.numPoints;
            part.pointCount = end - starts[k];
            pointsRead += ReadShapePart(set, part, record.numParts == 1, kind0, kind1);
            set.parts.push_back(part);
        }
        // Skips what the record holds beyond its points, so the next read begins at a record
        // header.
        ReadShapeBytes(nullptr, contentBytes - kPolygonFixedBytes - 4LL * record.numParts - 16LL * record.numPoints,
                       false);
    }
    // pointsRead includes the repeated points that were not stored, as the scan's count does; the
    // size of set.points would not match it.
    if (static_cast<long long>(set.records.size()) != scan.records ||
        static_cast<long long>(set.parts.size()) != scan.parts || pointsRead != scan.points)
        throw std::runtime_error(kScanMismatch);
    if (!endReached_)
        throw std::runtime_error(kMisread);

    // Sized after all rings are in, spare slots included, so one index serves every per-point
    // array.
    set.bearings.assign(set.points.size(), 0.0);
    set.separations.assign(set.points.size(), 0.0);
    set.screen.assign(set.points.size(), PixelPoint{});
    set.units.resize(set.points.size());
    for (size_t i = 0; i < set.points.size(); ++i)
        set.units[i] = GlobeVector::Of(set.points[i].latitude * (std::numbers::pi / 180.0),
                                       set.points[i].longitude * (std::numbers::pi / 180.0));
}

// Reads one ring, appends its points to the set and fills in the part. On entry part.pointCount is
// the count in the file; on return it is the number of points stored, without the spare slots.
// Returns the number read, for the check against the scan.
int CShapeFileReader::ReadShapePart(CShapePolygonSet& set, ShapePart& part, bool singlePart, int kind0, int kind1)
{
    // A coordinate that is not a number would reach the projections as one.
    auto readPoint = [this] {
        ShapePoint p;
        p.longitude = ReadDouble();
        p.latitude = ReadDouble();
        if (!std::isfinite(p.longitude) || !std::isfinite(p.latitude))
            throw std::runtime_error(kMisread);
        return p;
    };

    const int first = static_cast<int>(set.points.size());
    const ShapePoint p0 = readPoint();
    set.points.push_back(p0);
    part.firstPoint = first;
    double minX = p0.longitude, maxX = p0.longitude, minY = p0.latitude, maxY = p0.latitude;
    int read = 1;
    int distinct = 1;
    bool closed = false;
    int direction = 0;
    double initAngle = 0.0;
    double prevAngle = 0.0;

    for (int k = 1; k < part.pointCount; ++k) {
        const ShapePoint p = readPoint();
        ++read;
        minX = std::min(minX, p.longitude);
        maxX = std::max(maxX, p.longitude);
        minY = std::min(minY, p.latitude);
        maxY = std::max(maxY, p.latitude);
        const ShapePoint& previous = set.points.back();
        // Compared with the last stored point, before closed is touched, so a repeated closing
        // point leaves the ring closed.
        if (p.longitude == previous.longitude && p.latitude == previous.latitude)
            continue;  // a repeat takes no slot
        set.points.push_back(p);
        // Only the last distinct point decides: a ring that touches its first point midway and
        // goes on is not closed by that.
        closed = false;
        ++distinct;
        if (p.longitude == p0.longitude && p.latitude == p0.latitude) {
            closed = true;
        } else if (singlePart) {
            // A lone ring counts as clockwise whichever way it runs, so it gets kind0.
            direction = -1;
        } else {
            // The winding from how the bearing seen from the first point sweeps round:
            // each pass across the first step's bearing counts towards its sense.
            const double a = std::atan2(p.latitude - p0.latitude, p.longitude - p0.longitude);
            // The first step only sets the bearing that later ones are measured against.
            if (distinct == 2) {
                initAngle = a;
                direction = 0;
            } else {
                const double dInit = WrapAngle(initAngle - a);
                const double dPrev = WrapAngle(prevAngle - a);
                // True when the first bearing lies between the previous one and this one. For the
                // square (0,0), (0,1), (1,1), (1,0) the bearings are 90, 45 and 0 degrees: at 45
                // both differences are +45, so direction becomes -1, clockwise; at 0 they are 90
                // and 45, and nothing is counted. The steps of 2 pass over zero, so a direction
                // once found never returns to undecided.
                if (dInit * dPrev >= 0.0 && std::fabs(dInit) <= std::fabs(dPrev)) {
                    if (dInit < 0.0)
                        direction += direction == -1 ? 2 : 1;
                    else if (dInit > 0.0)
                        direction -= direction == 1 ? 2 : 1;
                }
            }
            prevAngle = a;
        }
    }
    if (!closed)
        throw std::runtime_error(kNotClosed);

    part.midLatitude = (minY + maxY) / 2.0;
    // Points close to both ends of the longitude range are taken as a crossing; the edges
    // themselves are not examined.
    part.crossesAntimeridian = minX < -kAntimeridianLongitude && maxX > kAntimeridianLongitude;
    if (part.crossesAntimeridian) {
        // Too short a ring to start 20 points on is left as it is.
        if (distinct > kAntimeridianRotation)
            std::rotate(set.points.begin() + first, set.points.begin() + first + kAntimeridianRotation,
                        set.points.begin() + first + distinct);
        // Added after the rotation, which must move the ring's own points only. With 100 points,
        // old points 20 to 99 come first and 0 to 19 follow, so the equal first and closing points
        // lie side by side at 79 and 80.
        for (int k = 0; k < kAntimeridianSpareSlots; ++k)
            set.points.push_back(ShapePoint{});
    }

    part.large = GreatCircleDistanceDeg(minY, minX, maxY, maxX) > kLargeRingDegrees;
    if (part.large) {
        // Taken before the push, so it is the index of the entry added below.
        part.largeIndex = static_cast<int>(set.large.size());
        LargePolygonEntry entry;
        entry.capacity = distinct;
        set.large.push_back(std::move(entry));
    }
    part.pointCount = distinct;

    // A direction still at zero, where no pass was counted, falls to the second class with kind1.
    if (direction < 0) {
        part.windingClass = 0;
        part.kind = kind0;
    } else {
        part.windingClass = 1;
        part.kind = kind1;
    }
    // Only land changes, and the limits themselves count: a ring from 60 to 75 degrees has its
    // middle at 67.5 and becomes polar land.
    if (part.kind == kShapeLand && (part.midLatitude >= kPolarNorth || part.midLatitude <= kPolarSouth))
        part.kind = kShapePolarLand;
    return read;
}
