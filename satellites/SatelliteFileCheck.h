#pragma once

// Checks a satellite file with the readers the load uses, without touching the
// program's satellites and without showing a message: the update checks a downloaded
// file this way before it replaces the one on disk.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

enum class SatelliteFileType {
    ElementsCsv,  // EarthSatelliteElements_CSV.txt
    ElementsTle,  // EarthSatelliteElements_TLE.txt
    Catalog,      // EarthSatelliteCatelog_CSV.txt
};

struct SatelliteFileCheck {
    bool ok = false;                    // read to its end, no message, at least one record or row
    int records = 0;                    // element records stored, or catalogue rows read
    std::vector<std::string> messages;  // what the load would have shown
    std::vector<std::string> notes;     // what it would show of a file it still takes (more
                                        // satellites than the program keeps)
};

SatelliteFileCheck CheckSatelliteFile(SatelliteFileType type, std::string_view bytes);
// The same from a file, read block by block as the load reads it.
SatelliteFileCheck CheckSatelliteFileAt(SatelliteFileType type, const std::filesystem::path& file);
