#pragma once

// The coastline and lake outlines of the Earth views, read from polygon shapefiles
// (main file only): records, their rings with a winding class and a surface kind, and
// the points in degrees. The map and globe drawing keep their per-ring and per-point
// projection results here too.

#include "earth/GlobeRotation.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct ShapeRecord {
    double xMin = 0.0, yMin = 0.0, xMax = 0.0, yMax = 0.0;  // degrees, as in the file
    int numParts = 0;
    int numPoints = 0;
};

// What a ring's surface is.
enum ShapeKind { kShapeLand = 0, kShapeWater = 1, kShapePolarLand = 2, kShapeOutline = 3 };

struct ShapePart {
    int record = 0;
    std::uint8_t windingClass = 0;  // 0 clockwise (outer rings), 1 otherwise
    int firstPoint = 0;             // index into the set's points
    int pointCount = 0;             // stored points, consecutive repeats dropped
    double midLatitude = 0.0;       // degrees
    int kind = kShapeLand;
    bool crossesAntimeridian = false;
    bool large = false;  // the ring's box diagonal exceeds 90 degrees
    int largeIndex = -1;

    // Written by the projection of each frame.
    bool visibleOnGlobe = false;
    bool limbClosed = false;
    bool mapCopyRight = false;
    bool mapCopyLeft = false;
    // The rows its screen points span (those of its limb polygons when closed along the
    // limb), top <= bottom; valid while the set's screenRowsValid holds.
    int screenTop = 0;
    int screenBottom = 0;
};

struct ShapePoint {
    double longitude = 0.0;  // degrees
    double latitude = 0.0;
};

// A ring that can reach far round the globe: where it runs over the limb, its visible
// runs are joined along the limb into sub-polygons, kept here.
struct LargePolygonEntry {
    static constexpr int kMaxSubPolygons = 50;
    int capacity = 0;  // the most points the rebuilt polygon may hold
    int subPolygonCount = 0;
    int totalPoints = 0;
    int subPolygonPoints[kMaxSubPolygons] = {};
    std::vector<double> bearings;  // the rebuilt polygon, from the globe centre
    std::vector<double> separations;
    std::vector<int> sources;        // the ring's point (index in the ring) each corner is, -1 on the limb
    std::vector<PixelPoint> screen;  // and on screen
};

class CShapePolygonSet {
public:
    std::vector<ShapeRecord> records;
    std::vector<ShapePart> parts;
    // Points of every ring one after the other; a ring that crosses the antimeridian has
    // three spare slots after its points, where the map closes it along its bottom edge.
    std::vector<ShapePoint> points;
    std::vector<double> bearings;  // per point, from the globe centre
    std::vector<double> separations;
    std::vector<GlobeVector> units;  // per point, made once when the set is read
    std::vector<PixelPoint> screen;  // per point slot
    std::vector<LargePolygonEntry> large;

    // Every ring read completely; a set whose file failed draws nothing.
    bool loaded = false;
    // Whether the rings' screen rows were found with their screen points.
    bool screenRowsValid = false;
    // The rings by their number of points, most first (BySize makes it when the rings
    // changed): work spread over threads ring by ring starts with the longest.
    std::vector<int> bySize;
    const std::vector<int>& BySize();

    void Clear();
};

// Reads one shapefile into a set. Errors end the file with an exception inside and false
// outside; LastError() then holds the message.
class CShapeFileReader {
public:
    static constexpr int kBufferSize = 8192;

    // kind0 is the kind of clockwise rings (and of every single-ring record), kind1 that
    // of the others.
    bool LoadShapeFile(const std::filesystem::path& path, CShapePolygonSet& set, int kind0, int kind1);
    const std::string& LastError() const { return lastError_; }

private:
    struct ScanCounts {
        long long records = 0;
        long long parts = 0;
        long long points = 0;
    };

    void ReadShapeBytes(void* destination, long long count, bool bigEndian);
    std::int32_t ReadInt(bool bigEndian);
    double ReadDouble();
    void ReadShapeHeader();
    ScanCounts ScanShapeRecords();
    void LoadShapeRecords(CShapePolygonSet& set, const ScanCounts& scan, int kind0, int kind1);
    int ReadShapePart(CShapePolygonSet& set, ShapePart& part, bool singlePart, int kind0, int kind1);
    // The record's header; false for a null shape (already skipped).
    bool BeginRecord(long long* contentBytes, int* numParts, int* numPoints, double box[4]);
    void Refill();
    long long Remaining() const;

    std::ifstream file_;
    std::vector<char> buffer_;
    int bufferStart_ = 0;
    int buffered_ = 0;
    bool exhausted_ = false;
    bool endReached_ = false;
    long long consumed_ = 0;
    long long fileLength_ = 0;  // from the header, in bytes
    long long fileSize_ = 0;    // on disk
    int shapeType_ = 0;
    std::string lastError_;
};
