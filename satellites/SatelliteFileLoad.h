#pragma once

// Reading the satellite files into the satellite manager: the element file (CSV with a
// header, or two- and three-line element sets) in two passes that size the record array
// once, then the catalogue, whose rows are merged into the satellites by catalogue
// number. Runs on the user-interface thread.

#include "satellites/SatelliteManager.h"

#include <array>
#include <istream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CSatelliteFileLoad {
public:
    // Column names, in the order of the column map.
    enum Column {
        OBJECT_NAME, OBJECT_ID, EPOCH, MEAN_MOTION, ECCENTRICITY, INCLINATION, RA_OF_ASC_NODE,
        ARG_OF_PERICENTER, MEAN_ANOMALY, EPHEMERIS_TYPE, CLASSIFICATION_TYPE, NORAD_CAT_ID,
        ELEMENT_SET_NO, REV_AT_EPOCH, BSTAR, MEAN_MOTION_DOT, MEAN_MOTION_DDOT, OBJECT_TYPE,
        OPS_STATUS_CODE, OWNER, LAUNCH_DATE, LAUNCH_SITE, DECAY_DATE, PERIOD, APOGEE, PERIGEE, RCS,
        DATA_STATUS_CODE, ORBIT_CENTER, ORBIT_TYPE, FUNCTION, GROUP, NOTES,
    };
    static const char* ColumnName(int column);

    enum class HeaderType { Elements = 1, Catalog = 2 };

    explicit CSatelliteFileLoad(CSatelliteManager& manager) : m_(manager) {}

    // The whole load from folder.
    bool Run(const std::filesystem::path& folder, int& capacity);

    // The element file (both passes) and the catalogue, from open streams. The element
    // stream must be seekable.
    bool ReadElements(std::istream& in, bool tleForm, int& capacity);
    bool ReadCatalog(std::istream& in);

    // After ReadElements: the line of the first element set left out because the array
    // was full (the record limit, or less memory than the file needed), 0 when none was.
    int FirstLineLeftOut() const { return firstLineLeftOut_; }
    // After ReadCatalog: the rows read after the header.
    int CatalogRows() const { return catalogRows_; }

private:
    // Line reader.
    void ResetReader(std::istream& in);
    bool ReadNextLine();

    // CSV.
    void SplitCsvLine();
    // One CSV line of either file: the header first, then records or rows.
    bool ParseCsvLine(HeaderType type);
    bool ParseElementsCsvLine();
    bool ParseCsvHeader(HeaderType type);
    bool ParseElementsRecord();
    bool ParseCatalogCsvLine();
    bool ParseCatalogRecord();
    void ClassifyOrbit(CSatelliteRecord& r);
    void FillCodeNamesAndSort();

    // Two- and three-line element sets.
    bool CountTleSatelliteLine(int& counted);
    bool ParseTleRecordLine();
    void SetTleFieldMap();
    void ParseTleNameLine();
    bool ParseTleLine1();
    bool ParseTleLine2();
    bool ReadableTleEpoch(std::string_view yearDigits, std::string_view dayText) const;
    // Adds text to list and returns its index; a full list is reported once per load.
    int AddToList(CSatelliteNameList& list, const std::string& text);

    const std::string& Field(int column) const;
    void ClearFields();
    void Report(const std::string& text) const;
    std::string LineNumberText(int column = -1) const;
    bool BadInteger(int column, const std::string& text) const;
    bool BadNumber(int column, const std::string& text, bool wideGap) const;

    CSatelliteManager& m_;

    std::istream* in_ = nullptr;
    std::string pending_;
    std::size_t pendingStart_ = 0;
    bool endOfData_ = false;
    int lineNumber_ = 0;
    std::string line_;
    std::string raw_;  // the same line as the file holds it, for the fixed columns

    std::array<std::string, CSatelliteManager::kFieldCount> fields_;
    int fieldCount_ = 0;
    int catalogFieldCount_ = 0;
    bool headerSeen_ = false;
    std::array<int, CSatelliteManager::kColumnCount> columns_{};
    bool tleForm_ = false;
    bool tleEpochUnreadable_ = false;
    double tleEpoch_ = 0.0;  // Julian Day of line 1's epoch
    int tleState_ = 0;
    int tleLine1Number_ = 0;  // fields of line 1 are reported with its line number
    std::string tleCatalogNumber_;
    bool tleNamed_ = false;
    int firstLineLeftOut_ = 0;
    int catalogRows_ = 0;
    std::vector<const CSatelliteNameList*> fullListsReported_;

    std::unordered_map<int, int> byCatalogNumber_;  // first record of each number
    CSatelliteRecord scratch_;                      // unmatched rows, when they are checked
};
