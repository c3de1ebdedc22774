#pragma once

// A full satellite data set (60,000 records, the most a load keeps) of realistic synthetic
// element sets with their catalogue, made by tools/make_satellite_elements.py once per
// run: the CSV and TLE element files with the catalogue in one folder, and the TLE file
// alone (with the catalogue) in another.

#include "satellites/SatelliteManager.h"

#include <cstdlib>
#include <filesystem>
#include <string>

struct GeneratedSatellites {
    static constexpr int kRecords = 60000;
    std::filesystem::path csv, tle;
    bool ok = false;

    GeneratedSatellites()
    {
        const auto base = std::filesystem::temp_directory_path() / "quenlith-satellite-bench";
        csv = base / "csv";
        tle = base / "tle";
        const std::string tool = std::string(QUENLITH_SOURCE_DIR) + "/tools/make_satellite_elements.py";
        const std::string command =
            "/usr/bin/python3 '" + tool + "' '" + csv.string() + "' " + std::to_string(kRecords) + " > /dev/null";
        ok = std::system(command.c_str()) == 0;
        std::filesystem::create_directories(tle);
        std::error_code ec;
        for (const char* f : {CSatelliteManager::kElementsTleFile, CSatelliteManager::kCatalogFile})
            std::filesystem::copy_file(csv / f, tle / f, std::filesystem::copy_options::overwrite_existing, ec);
    }

    static const GeneratedSatellites& Get()
    {
        static const GeneratedSatellites sets;
        return sets;
    }
};
