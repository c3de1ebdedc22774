#include "satellites/SatelliteFileCheck.h"

#include "satellites/SatelliteFileLoad.h"

#include <fstream>
#include <iterator>
#include <sstream>

SatelliteFileCheck CheckSatelliteFile(SatelliteFileType type, std::string_view bytes)
{
    SatelliteFileCheck check;
    CSatelliteManager manager;
    manager.SetReporter([&check](const std::string& text) { check.messages.push_back(text); });
    manager.SetCheckUnmatchedCatalogRows(true);
    CSatelliteFileLoad load(manager);
    std::istringstream in{std::string(bytes)};

    bool read = false;
    if (type == SatelliteFileType::Catalog) {
        read = load.ReadCatalog(in);
        // Rows are every line after the header, comment lines aside.
        std::istringstream lines{std::string(bytes)};
        std::string line;
        int rows = -1;
        while (std::getline(lines, line)) {
            const std::size_t first = line.find_first_not_of(" \t\r");
            if (first == std::string::npos)
                break;
            if (line[first] != ';')
                ++rows;
        }
        check.records = std::max(rows, 0);
    } else {
        int capacity = 0;
        read = load.ReadElements(in, type == SatelliteFileType::ElementsTle, capacity);
        check.records = manager.GetSatelliteCount();
    }
    check.ok = read && check.messages.empty() && check.records > 0;
    return check;
}

SatelliteFileCheck CheckSatelliteFileAt(SatelliteFileType type, const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        SatelliteFileCheck check;
        check.messages.push_back("Could not open " + file.string());
        return check;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return CheckSatelliteFile(type, bytes);
}
