#include "satellites/SatelliteFileCheck.h"

#include "satellites/SatelliteFileLoad.h"

#include <fstream>
#include <sstream>

namespace {

// Reads in with the load's readers into a manager of its own. The stream is read in the
// loader's blocks, so a file is never held whole in memory.
SatelliteFileCheck Check(SatelliteFileType type, std::istream& in)
{
    SatelliteFileCheck check;
    CSatelliteManager manager;
    manager.SetReporter([&check](const std::string& text) { check.messages.push_back(text); });
    manager.SetCheckUnmatchedCatalogRows(true);
    CSatelliteFileLoad load(manager);

    bool read = false;
    if (type == SatelliteFileType::Catalog) {
        read = load.ReadCatalog(in);
        check.records = load.CatalogRows();
    } else {
        int capacity = 0;
        read = load.ReadElements(in, type == SatelliteFileType::ElementsTle, capacity);
        check.records = manager.GetSatelliteCount();
        // More satellites than the program keeps is no fault of the file: the load keeps
        // as many as fit and says so, as it would with the file in use.
        if (read && load.FirstLineLeftOut() > 0 && !check.messages.empty()) {
            check.notes.push_back(check.messages.back());
            check.messages.pop_back();
        }
    }
    check.ok = read && check.messages.empty() && check.records > 0;
    return check;
}

}  // namespace

SatelliteFileCheck CheckSatelliteFile(SatelliteFileType type, std::string_view bytes)
{
    std::istringstream in{std::string(bytes)};
    return Check(type, in);
}

SatelliteFileCheck CheckSatelliteFileAt(SatelliteFileType type, const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        SatelliteFileCheck check;
        check.messages.push_back("Could not open " + file.string());
        return check;
    }
    return Check(type, in);
}
