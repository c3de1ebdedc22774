#pragma once

// The star and constellation catalogue that the sky views and the Milky Way view
// show. One process-wide instance, g_starCatalog, reads "Quenlith Data/AllStars.txt"
// while it is constructed; the start-up builds it (app/ProcessObjects). Besides the file's own columns every star keeps what the
// views derive once from them: its galactic position, its dot, the indices of the
// constellation lines it starts, and its place in the dim-to-bright drawing order.
//
// AllStars.txt is UTF-8 text, one record a line, fields separated by commas (no
// quoting). Lines starting with ";" are comments; an empty line or the end of the
// file ends the reading. A line of three fields is a constellation label
// (name, declination, right ascension in degrees); the first other line is the
// header naming the columns; every later line is a star.

#include "astro/StarDotTable.h"
#include "astro/Transforms.h"
#include "platform/ProcessObject.h"

class CDeviceContext;
struct SkyProjection;

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

// One constellation label.
struct CConstellationRecord {
    std::string name;                  // the stars' "Const" texts refer to it by equality
    double labelDeclination = 0.0;     // radians
    double labelRightAscension = 0.0;  // radians
    double viewX = 0.0;                // label position in the current sky view's coordinates
    double viewY = 0.0;
    double screenX = 0.0;  // label point in the view, pixels
    double screenY = 0.0;
};

// One star.
struct CStarRecord {
    std::string constellation;      // "Const"
    std::string bayerName;          // "Bayer Name": the key that "Next 1"/"Next 2" of the same constellation use
    std::string b;                  // "B"
    std::string properName;         // "Proper Name"
    std::string hd;                 // "HD"
    std::string hip;                // "HIP"
    std::string stellarClass;       // "Stellar Class."
    std::string absoluteMagnitude;  // "Abs Mag", as text
    std::string distanceText;       // "Dist", as text
    std::string luminosityClass;    // "Luminocity Class"
    std::string colour;             // "Color"
    std::string notes;              // "Notes"; empty when the file has no such column

    double visualMagnitude = 0.0;  // "Vis Mag"; kNoMagnitude when the field is empty
    double declination = 0.0;      // radians
    double rightAscension = 0.0;   // radians

    std::string next1;    // Bayer name of the star the first line goes to
    int next1Index = -1;  // -1 none, -2 marks the end of a line
    int lineWidth1 = 0;   // chooses the colour of the first line
    std::string next2;    // Bayer name of a second line's target
    int next2Index = -1;  // -1 none
    int lineWidth2 = 0;

    double viewX = 0.0;  // position in the current sky view's coordinates
    double viewY = 0.0;
    double screenX = 0.0;  // sky views, and the top pane of the Milky Way view
    double screenY = 0.0;
    double sideScreenX = 0.0;  // side pane of the Milky Way view
    double sideScreenY = 0.0;

    int dotRow = 0;      // row of the star-dot table, 0-16
    int greyLevel = 0;   // 0-255
    int brightness = 0;  // brightness value that chose the row

    double distance = -1.0;          // light years; -1 when the star has no distance
    double galacticLongitude = 0.0;  // radians; computed only for stars with a distance
    double galacticLatitude = 0.0;
    double galacticX = 0.0;  // light years, the Sun at the origin, x towards the galactic centre
    double galacticY = 0.0;
    double galacticZ = 0.0;
};

// The star-dot table it derives from gives each star its dot when the file is read,
// and draws the dots.
class CStarCatalog : public CStarDotTable {
public:
    static constexpr int kMaxConstellations = 200;
    static constexpr int kMaxStars = 14000;
    static constexpr int kMaxFields = 75;
    static constexpr double kNoMagnitude = 9999999.0;

    // Reads "AllStars.txt" of the data folder; the caller clears the live constellation
    // selection.
    CStarCatalog();
    // Reads the given file instead (tests, tools).
    explicit CStarCatalog(const std::filesystem::path& path);
    ~CStarCatalog();
    CStarCatalog(const CStarCatalog&) = delete;
    CStarCatalog& operator=(const CStarCatalog&) = delete;

    // Reads a star file over the current contents. False, with a message, when the file
    // cannot be opened (the catalogue keeps what it had) or when a row stopped the
    // reading (the rows before it stay, with their derived values).
    bool LoadStarFile(const std::filesystem::path& path);

    // Reader steps of LoadStarFile.
    bool ReadLine();
    bool ParseLine();
    bool ParseConstellationRow();
    bool MapColumns();
    bool ParseStarRow();
    void ComputeStarPositions();
    void ComputeDisplaySizes();
    void SortDisplayOrder();
    void LinkConstellationLines();

    int GetStarCount() const { return starCount_; }
    CStarRecord* GetStar(int index);
    const CStarRecord* GetStar(int index) const;
    int GetConstellationCount() const { return constellationCount_; }
    CConstellationRecord* GetConstellation(int index);
    const CConstellationRecord* GetConstellation(int index) const;
    // Star index at the given place of the drawing order (dim first); -1 outside it.
    int GetDisplayOrderStar(int position) const;

    // The star of the render selection, or null when none (or out of range) is selected.
    CStarRecord* GetSelectedStar();
    // The name of the render constellation selection, or "NONE SELECTED".
    std::string GetSelectedConstellationName() const;

    // The stars of the selected constellation (render selection) in catalogue order;
    // with vertexOnly only those that start a line or end one. Null with index -1 when
    // no constellation is selected, when the selection changed since the first call,
    // or after the last star.
    CStarRecord* FirstStarOfConstellation(bool vertexOnly, int& index);
    CStarRecord* NextStarOfConstellation(bool vertexOnly, int& index);

    // Every star in catalogue order; null with index -1 after the last.
    CStarRecord* FirstStar(int& index);
    CStarRecord* NextStar(int& index);

    // The line number of the last line read (comment lines count).
    int GetLineNumber() const { return lineNumber_; }

    // The star layer of the sky views (render thread): the constellation lines, the
    // star dots, the constellation names and the selected star's cross-hair, clipped
    // to the chart or the dome.
    void DrawConstellations(CDeviceContext& dc);
    // The star layer projects its stars in compact arrays, one rotation per frame, and
    // draws the pixels the plain projection of every star would; with `plain` set it takes
    // the plain projection itself (tests compare the two).
    void SetPlainProjection(bool plain) { plainProjection_ = plain; }
    // View coordinates and screen points of every star and constellation label for
    // the frame being drawn, written under the star lock.
    void ProjectToScreen();
    void DrawConstellationLines(CDeviceContext& dc);
    void DrawStars(CDeviceContext& dc);
    void DrawConstellationNames(CDeviceContext& dc);
    void DrawSelectedStarMarker(CDeviceContext& dc);
    // A line between two screen points; in the Full Sky a line that crosses the
    // chart's left and right edges is drawn as its two pieces.
    void DrawWrappedSegment(CDeviceContext& dc, int x1, int y1, int x2, int y2);
    // The information panel of the render selection, at the client's bottom right.
    void DrawStarInfoPanel(CDeviceContext& dc);

    // Picks (user-interface thread), from the screen points of the last drawn frame:
    // the nearest star sets the live selected star, the nearest label the live
    // selected constellation. Nothing changes when nothing lies within the bound.
    void FindNearestStar(int x, int y);
    void FindNearestConstellationLabel(int x, int y);

private:
    enum Column {
        kConst,
        kBayerName,
        kB,
        kProperName,
        kHd,
        kHip,
        kVisMag,
        kRightAscension,
        kDeclination,
        kNext1,
        kLineWidth1,
        kNext2,
        kLineWidth2,
        kAbsMag,
        kDist,
        kStellarClass,
        kLuminosityClass,
        kColor,
        kNotes,
        kColumnCount
    };

    struct DisplayOrderEntry {
        int greyLevel;
        int starIndex;
    };

    // The stars as the star layer projects them, one array per coordinate: each star's
    // J2000 unit vector, kept with the place it was made from (a star whose place changes
    // gets a new one in the next projection), its place of the date for the chart, and
    // the results of the last projection.
    struct StarPoints {
        double rightAscension[kMaxStars];  // the record's place the vector was made from
        double declination[kMaxStars];
        double x[kMaxStars], y[kMaxStars], z[kMaxStars];
        double rightAscensionOfDate[kMaxStars], declinationOfDate[kMaxStars];
        double poleFactor[kMaxStars];  // 1 / cos(declination of the date)
        double first[kMaxStars], second[kMaxStars], screenX[kMaxStars], screenY[kMaxStars];
        std::uint8_t unsure[kMaxStars];
        int count = 0;  // stars with a vector
    };

    void ProjectStarsPlain(const SkyProjection& view, int first, int last);
    void ProjectStarsFast(const SkyProjection& view);

    void SplitFields();
    const std::string& Field(Column column) const;
    void ReportStarField(const char* column, const char* separator);

    int constellationCount_ = 0;
    CConstellationRecord constellations_[kMaxConstellations];
    int starCount_ = 0;
    CStarRecord stars_[kMaxStars];
    DisplayOrderEntry displayOrder_[kMaxStars] = {};
    std::unique_ptr<StarPoints> points_;
    // The rotation that the stars' places of the date were made with; they are made again
    // when the date has moved it by more than a thousandth of an arcsecond.
    FrameRotation dateFrame_;
    bool datePlacesValid_ = false;
    bool plainProjection_ = false;

    // Reader state of the file being loaded.
    std::FILE* file_ = nullptr;
    std::string pending_;
    std::string line_;
    bool endOfFile_ = false;
    bool atFileStart_ = true;
    int lineNumber_ = 0;
    bool loadFailed_ = false;

    std::string fields_[kMaxFields];
    int fieldCount_ = 0;
    bool headerSeen_ = false;

    int constellationCursor_ = -1;
    int constellationCursorFor_ = -1;
    int starCursor_ = -1;

    int columns_[kColumnCount];
};

// The process-wide catalogue and its place, filled by the start-up.
extern ProcessObject<CStarCatalog> g_starCatalogObject;
extern CStarCatalog& g_starCatalog;
