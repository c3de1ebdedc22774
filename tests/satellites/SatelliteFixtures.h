/*
 * Builds element and catalogue files as text and loads them the way the program does, from a
 * folder. ElementsRow and CatalogRow take the fields a test varies and fill in the rest; CrLf
 * joins a header and its rows into a file's content. LoadedManager writes that content under the
 * manager's own file names and then loads it. AnswerDialogs takes the place of the user and
 * records what the options window was given.
 */
#pragma once

// Small satellite files written into a temporary folder, and a manager loaded from them
// with its messages captured.

#include "satellites/SatelliteManager.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline const std::filesystem::path& SatelliteTestData()
{
    static const std::filesystem::path folder = std::filesystem::path(QUENLITH_TESTS_DIR) / "satellites" / "data";
    return folder;
}

// Binary mode keeps line ends as given; text mode on Windows would turn "\r\n" into "\r\r\n". An
// existing file is replaced.
inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Joins lines with CR LF, each line ended.
inline std::string CrLf(const std::vector<std::string>& lines)
{
    // {"a", "b"} gives "a\r\nb\r\n". No lines give an empty text, which LoadedManager takes as no
    // file.
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Seventeen columns on one line; the format string in ElementsRow must follow any change of their
// order.
inline const std::string kElementsHeader =
    "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,"
    "MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,"
    "MEAN_MOTION_DOT,MEAN_MOTION_DDOT";

// One element record in the column order of kElementsHeader.
inline std::string ElementsRow(const std::string& name, int catalogNumber, double meanMotion = 15.5,
                               double eccentricity = 0.0005, double inclination = 51.6,
                               double argOfPericentre = 90.0)
{
    // Numbers are rounded to the printed places: 15.5 becomes 15.50000000, an eccentricity keeps
    // seven decimals. Text beyond 511 characters is cut off.
    char row[512];
    std::snprintf(row, sizeof row, "%s,1998-067A,2024-03-05T14:07:09.500,%.8f,%.7f,%.4f,120.5,%.4f,30.25,0,U,%d,999,"
                  "12345,.34E-4,.00012,0",
                  name.c_str(), meanMotion, eccentricity, inclination, argOfPericentre, catalogNumber);
    return row;
}

inline const std::string kCatalogHeader =
    "OBJECT_NAME,OBJECT_ID,NORAD_CAT_ID,OBJECT_TYPE,OPS_STATUS_CODE,OWNER,LAUNCH_DATE,LAUNCH_SITE,DECAY_DATE,"
    "PERIOD,INCLINATION,APOGEE,PERIGEE,RCS,DATA_STATUS_CODE,ORBIT_CENTER,ORBIT_TYPE,FUNCTION,GROUP,NOTES";

// The arguments are not in column order: group comes second here but is the last column but one,
// after function. A comma inside an argument would shift the columns behind it. The decay date and
// data status stay empty.
inline std::string CatalogRow(int catalogNumber, const std::string& group, const std::string& function = "Science",
                              const std::string& status = "+", const std::string& owner = "US",
                              const std::string& objectType = "PAY", const std::string& site = "AFETR",
                              const std::string& launch = "11/20/1998")
{
    return "CAT NAME " + std::to_string(catalogNumber) + ",1998-067A," + std::to_string(catalogNumber) + "," +
           objectType + "," + status + "," + owner + "," + launch + "," + site + ",,92.9,51.6,420,410,399.05,,EA,"
           "ORB," + function + "," + group + ",a note";
}

// Dialogs that answer without a window: the options window ends with ok (and then
// gives result), the show/hide question with choice (0: show with the defaults).
struct AnswerDialogs : CSatelliteDialogs {
    bool ok = false;
    // Stays -1 until the options window has been asked for.
    int count = -1;
    int opened = 0;
    int choice = 0;
    CSatelliteDisplaySettings seen;
    CSatelliteDisplaySettings result;
    bool EditDisplayOptions(int n, CSatelliteDisplaySettings& settings) override
    {
        ++opened;
        count = n;
        // Copied before result overwrites settings, so seen holds what the caller passed in.
        // Without ok the settings stay untouched, as after a cancel.
        seen = settings;
        if (ok)
            settings = result;
        return ok;
    }
    int ChooseDisplayStatus(const std::string&, bool) override { return choice; }
    // Declines the check, and the update below does nothing, so neither starts any work in a test.
    bool AskStartupFileCheck() override { return false; }
    void RunStartupUpdate() override {}
};

// A manager loaded from the given files (an empty text writes no file).
struct LoadedManager {
    // Declared before manager and therefore destroyed after it.
    TempFolder folder;
    CSatelliteManager manager;
    std::vector<std::string> messages;
    bool loaded = false;
    int capacity = -1;

    LoadedManager(const std::string& elementsCsv, const std::string& catalog, const std::string& elementsTle = "")
    {
        if (!elementsCsv.empty())
            WriteBytes(folder.Path() / CSatelliteManager::kElementsCsvFile, elementsCsv);
        if (!elementsTle.empty())
            WriteBytes(folder.Path() / CSatelliteManager::kElementsTleFile, elementsTle);
        if (!catalog.empty())
            WriteBytes(folder.Path() / CSatelliteManager::kCatalogFile, catalog);
        // Set before the load so that its messages are caught too. The lambda holds this, so a
        // copy of the object would still report into the original's list.
        manager.SetReporter([this](const std::string& text) { messages.push_back(text); });
        loaded = manager.LoadSatelliteFiles(capacity, folder.Path());
    }
};
