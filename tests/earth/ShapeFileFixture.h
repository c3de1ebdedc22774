/*
 * Turns lists of rings into the bytes of a polygon shapefile and puts them on disk. Build encodes
 * each record and its big-endian record header, then prefixes the 100-byte file header, whose
 * length field needs the finished body. Counts, offsets and lengths follow from the rings unless a
 * record's override or a Build argument replaces them, so a test can falsify one field and leave
 * the rest consistent.
 */
#pragma once

// Writes small polygon shapefiles for the reader's tests, with hooks to break them.

#include "support/TempFolder.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace shapefixture {

using Ring = std::vector<std::pair<double, double>>;  // (longitude, latitude) degrees

struct Record {
    // Not explicit, so a plain list of rings converts to a record.
    Record(std::vector<Ring> r = {}) : rings(std::move(r)) {}
    std::vector<Ring> rings;
    int type = 5;  // 0 writes a null shape
    // Overrides that break the record.
    std::optional<int> numParts;
    std::optional<int> numPoints;
    // Written whole, whatever numParts says, so a list of another length also shifts the points
    // after it.
    std::optional<std::vector<int>> starts;
    // Counted in 16-bit words; only the record header's number changes, not the bytes that follow.
    std::optional<int> contentWords;
};

inline void PutBE(std::string& out, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((u >> shift) & 0xFF));
}

inline void PutLE(std::string& out, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int shift = 0; shift <= 24; shift += 8)
        out.push_back(static_cast<char>((u >> shift) & 0xFF));
}

inline void PutDouble(std::string& out, double d)
{
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    for (int shift = 0; shift <= 56; shift += 8)
        out.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

// A closed ring (the first point repeated at the end).
inline Ring Closed(Ring ring)
{
    // The ring needs at least one point, as front() of an empty vector is undefined.
    ring.push_back(ring.front());
    return ring;
}

// A square, clockwise (outer) or counter-clockwise (a hole), in degrees.
inline Ring Square(double lon, double lat, double size, bool clockwise)
{
    Ring r = clockwise ? Ring{{lon, lat}, {lon, lat + size}, {lon + size, lat + size}, {lon + size, lat}}
                       : Ring{{lon, lat}, {lon + size, lat}, {lon + size, lat + size}, {lon, lat + size}};
    return Closed(r);
}

// headerWordsDelta is added to the true file length in the header.
inline std::string Build(const std::vector<Record>& records, int headerType = 5, int headerWordsDelta = 0)
{
    std::string body;
    int number = 1;
    for (const Record& rec : records) {
        std::string content;
        PutLE(content, rec.type);
        if (rec.type != 0) {
            // Closing points count too: a Square adds 5.
            int points = 0;
            for (const Ring& r : rec.rings)
                points += static_cast<int>(r.size());
            for (int i = 0; i < 4; ++i)
                PutDouble(content, 0.0);
            PutLE(content, rec.numParts.value_or(static_cast<int>(rec.rings.size())));
            PutLE(content, rec.numPoints.value_or(points));
            // Index of each ring's first point among all the points: two squares give 0 and 5.
            std::vector<int> starts;
            int k = 0;
            for (const Ring& r : rec.rings) {
                starts.push_back(k);
                k += static_cast<int>(r.size());
            }
            for (int s : rec.starts ? *rec.starts : starts)
                PutLE(content, s);
            for (const Ring& r : rec.rings) {
                for (const auto& [x, y] : r) {
                    PutDouble(content, x);
                    PutDouble(content, y);
                }
            }
        }
        PutBE(body, number++);
        // Excludes the 8-byte record header. One square takes 4 + 32 + 4 + 4 + 4 + 80 = 128 bytes,
        // so 64 words.
        PutBE(body, rec.contentWords.value_or(static_cast<int>(content.size() / 2)));
        body += content;
    }
    std::string file;
    PutBE(file, 9994);
    for (int i = 0; i < 5; ++i)
        PutBE(file, 0);
    // In words, header included: with that one square (100 + 136) / 2 = 118.
    PutBE(file, static_cast<std::int32_t>((100 + body.size()) / 2) + headerWordsDelta);
    PutLE(file, 1000);
    PutLE(file, headerType);
    // These 64 bytes follow 36 already written and complete the 100.
    for (int i = 0; i < 8; ++i)
        PutDouble(file, 0.0);
    return file + body;
}

inline std::filesystem::path Write(const TempFolder& folder, const std::string& name, const std::string& bytes)
{
    const std::filesystem::path path = folder.Path() / name;
    // The temporary stream closes at the end of this statement, so the file is flushed before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

}  // namespace shapefixture
