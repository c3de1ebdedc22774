#pragma once

// The Milky Way view (display mode 4): a top picture and a side picture of the
// galaxy, each in its own pane with a splitter bar between them, stacked one
// above the other or side by side. This object loads the pictures, lays out the
// panes, fits, zooms and pans them, moves the splitter, chooses the cursor and
// picks stars; all of that runs on the user-interface thread and writes the live
// g_milkyWayViewState. The drawing runs on the render thread from the render copy.

#include "astro/StarDotTable.h"
#include "platform/Geometry.h"
#include "sky/StarCatalog.h"

#include <QImage>

#include <array>
#include <atomic>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CDeviceContext;
class DcRegion;
struct DcPen;
struct CViewDataText;

class CMilkyWayDisplay : public CStarDotTable {
public:
    static constexpr double kLightYearsPerPixel = 25.208333333333332;
    static constexpr double kSideScaleFactor = 0.7;
    static constexpr int kSplitterWidth = 25;
    static constexpr double kMinZoom = 0.25;
    static constexpr double kMaxZoom = 100.0;
    static constexpr double kMinSplitRatio = 0.1;
    static constexpr double kMaxSplitRatio = 0.9;
    static constexpr int kMaxDrawnStars = 14000;
    // Widths of the two pictures further apart than this cannot show one galaxy.
    static constexpr double kMaxWidthRatio = 16.0;

    // Cursor resources the view maps to real cursors; 0 is the arrow.
    static constexpr int kArrowCursor = 0;
    static constexpr int kPickCursor = 162;
    static constexpr int kStackedSplitterCursor = 164;
    static constexpr int kLateralSplitterCursor = 165;

    static constexpr const char* kTopPictureName = "MilkyWayTopView.jpg";
    static constexpr const char* kSidePictureName = "MilkyWaySideView.jpg";
    static constexpr const char* kNotAvailableMessage = "Galaxy View is not available: Files did not load at startup.";

    // Loads the pictures from "Quenlith Data" of the program folder and sets the
    // initial view state; a picture that does not load makes the view unavailable.
    CMilkyWayDisplay();
    // The same with another program folder and star catalogue (tests).
    explicit CMilkyWayDisplay(const std::filesystem::path& programFolder, CStarCatalog& catalog = g_starCatalog);
    ~CMilkyWayDisplay();
    CMilkyWayDisplay(const CMilkyWayDisplay&) = delete;
    CMilkyWayDisplay& operator=(const CMilkyWayDisplay&) = delete;

    // True only when both pictures can be read and make sense together. Only the
    // pictures' sizes are read here: the pixels, tens of megabytes once decoded, are
    // decoded when the view first needs them (see StartLoadingPictures).
    bool LoadImages(const std::filesystem::path& programFolder);

    // Starts decoding the pictures in the background, once; the view's first frames draw
    // the panes without them until they are ready, and whenFinished (called on the
    // decoding thread) asks for the frame that shows them. Without this call the first
    // frame that draws the pictures decodes them itself.
    void StartLoadingPictures(std::function<void()> whenFinished = {});
    // Waits for a background decode to end (tests, benchmarks).
    void WaitForPictures();
    // The pictures' pixels are held (render thread).
    bool PicturesDecoded() const { return picturesInstalled_; }

    void SetStarMode(int mode);
    int GetStarMode() const;
    void SetStackedLayout(bool stacked);

    // The client rectangle of the live view state changed.
    void OnSize();
    // Pane and splitter rectangles of the live state, from the client rectangle.
    void LayoutPanes();
    // Fits the pictures to the view area when the fit scale is not positive.
    void FitToWindow();
    // step -1 zooms out, +1 in, 0 fits anew.
    void Zoom(int step);

    // Mouse: the wheel zooms about the last mouse point; a drag pans the pane it
    // began in or moves the splitter.
    void OnMouseWheel(int wheelDelta);
    void BeginDrag();
    void OnMouseDrag(int dx, int dy);
    int GetDragMode() const { return dragMode_; }
    // The cursor resource for the point (see the constants above).
    int GetCursor(int x, int y, bool shiftHeld);

    // 1 top pane, 2 side pane, 0 neither, by the panes of the last drawn frame.
    int HitTestPane(int x, int y) const;

    // Screen point to picture point of a pane: x along the top picture's width, and
    // y along its height (top pane) or z along the side picture's height (side pane).
    PixelPoint ScreenToImage(bool topPane, int x, int y) const;
    // Pans so that the picture point lies under the screen point.
    void KeepImagePointUnder(bool topPane, int x, int y, int imageX, int imageY);

    // Picks the drawn star nearest to a Shift-click into the live selection.
    void PickStar(int x, int y);

    // --- drawing, on the render thread from the render state ---

    // The whole view into the frame: pictures, chosen stars, the selected star and
    // the Sun with their labels, and the scale bars.
    void Draw(CDeviceContext& dc);
    void DrawImagesStacked(CDeviceContext& dc);
    void DrawImagesSideBySide(CDeviceContext& dc);
    void DrawConstellationStars(CDeviceContext& dc, bool vertexOnly);
    void DrawStarsByMagnitude(CDeviceContext& dc, double limit);
    void DrawSelectedStar(CDeviceContext& dc, int topQuadrant, int sideQuadrant);
    void DrawSun(CDeviceContext& dc, int topQuadrant, int sideQuadrant);
    // A red square (quadrant -1) or a pointer with its label in each pane.
    void DrawStarMarker(CDeviceContext& dc, const DcRegion& topRegion, const DcRegion& sideRegion,
                        const DcPen& pointerPen, const std::string& label, const CStarRecord& star, int topQuadrant,
                        int sideQuadrant);
    void DrawScaleBars(CDeviceContext& dc);
    // The star catalogue's information panel of the selected star, drawn between
    // the Sun and the scale bars; plugged in by whoever owns the catalogue's drawing.
    std::function<void(CDeviceContext&)> drawStarInfoPanel;
    // The view's part of the display line of the text overlay.
    void AddModeTitleLines(CViewDataText& line) const;

    // Galactic position (light years, the Sun at the origin) to screen points of
    // the top and side panes.
    void GalacticToPanes(double x, double y, double z, double& topX, double& topY, double& sideX, double& sideY) const;
    void ProjectStar(CStarRecord& star) const;
    void ProjectStarByIndex(int index);
    // Where the labels of the selected star and the Sun go in each pane
    // (quadrants 1 to 4, -1 no label); false when no star with a distance is selected.
    bool ComputeLabelQuadrants(int& starTop, int& starSide, int& sunTop, int& sunSide);
    static void MakeStarLabel(const CStarRecord& star, std::string& text);
    // Light years along a scale bar of the given length in screen pixels.
    static unsigned ScaleBarLightYears(int lengthPixels, double scale);
    // The label of a scale bar: "N lightyears" for the first bar, "N  ly" for the others.
    static std::string ScaleBarLabel(int lengthPixels, double scale, bool first);

    // The stars listed for the current star mode, and their count.
    const int* DrawnStars() const { return drawnStars_; }
    int DrawnCount() const { return drawnCount_; }
    // The star step of a frame without the drawing: rebuilds the list when the mode
    // changed, projects the listed stars when anything changed (both under the star
    // lock); mode 1 lists nothing.
    void UpdateDrawnStars();

    const CStarRecord& SunRecord() const { return sunRecord_; }

    // Picture sizes as loaded.
    int TopWidth() const { return topWidth_; }
    int TopHeight() const { return topHeight_; }
    int SideWidth() const { return sideWidth_; }
    int SideHeight() const { return sideHeight_; }

private:
    static PixelRect ViewArea(const PixelRect& client);
    void ListStarsByMagnitude(double limit);
    void ListConstellationStars(bool vertexOnly);
    // Rebuilds the list with the given step when the star mode changed, then
    // projects the listed stars when anything changed; under the star lock.
    void PrepareListedStars(const std::function<void()>& listStep);
    void DrawListedStars(CDeviceContext& dc);
    void TurnPicturesForLayout();

    // A picture scaled for the screen, kept while the scale and the visible part
    // stay the same, so steady frames only copy pixels.
    struct ScaledPiece {
        QImage image;
        int x = 0, y = 0;  // where the piece goes on the screen
        // What it was made for.
        int generation = -1;
        int destX = 0, destY = 0, destW = 0, destH = 0;
        PixelRect visible;
        bool cropped = false;
    };
    // Halved copies of a picture, so that small scales start from a near size.
    struct Pyramid {
        std::vector<QImage> levels;
        int generation = -1;
    };
    void DrawPicture(CDeviceContext& dc, const QImage& picture, Pyramid& pyramid, ScaledPiece& piece, int x, int y,
                     int width, int height, const PixelRect& pane);

    // The two pictures decoded, in sRGB, as loaded (not turned); null when either
    // could not be read or does not match the sizes its file announced.
    struct DecodedPictures {
        QImage top, side;
    };
    static DecodedPictures DecodePictures(const std::filesystem::path& dataFolder, QSize topSize, QSize sideSize);
    // Makes the decoded pictures the ones drawn, or the view unavailable when they did
    // not decode (render thread).
    void InstallPictures(DecodedPictures pictures);
    // Before a frame draws the pictures: takes a finished background decode, or decodes
    // here when none was started. False while a background decode still runs.
    bool PicturesReady();

    // The pictures in the orientation of the current layout, with their scaled copies.
    // Only one orientation is held: a layout switch turns the pictures in place.
    struct Orientation {
        QImage top, side;
        Pyramid topPyramid, sidePyramid;
        ScaledPiece topPiece, sidePiece;
    };
    Orientation& Pictures() { return pictures_; }

    std::filesystem::path dataFolder_;
    // The background decode started by StartLoadingPictures; guarded by loadLock_, which
    // the user-interface thread takes to start it and the render thread to collect it.
    std::mutex loadLock_;
    std::future<DecodedPictures> pendingPictures_;
    std::thread loader_;
    std::function<void()> picturesDecoded_;
    // Written by the render thread, read by the user-interface thread when it starts
    // a decode.
    std::atomic<bool> picturesInstalled_{false};
    std::atomic<bool> picturesFailed_{false};

    CStarCatalog& catalog_;
    CStarRecord sunRecord_;

    double sideScaleFactor_ = kSideScaleFactor;
    // As loaded (stacked layout), or turned a quarter clockwise (side by side).
    Orientation pictures_;
    bool rotated_ = false;
    int topWidth_ = 0;
    int topHeight_ = 0;
    int sideWidth_ = 0;
    int sideHeight_ = 0;
    int dragCursor_ = -1;  // -1: none kept
    int dragMode_ = 0;     // 0 none, 1 top pane, 2 side pane, 3 splitter
    int dragStartPanX_ = 0;
    int dragStartPanY_ = 0;
    int dragStartPanZ_ = 0;
    double dragStartSplitRatio_ = 0.5;
    int drawnStars_[kMaxDrawnStars] = {};
    int drawnCount_ = 0;

    int pictureGeneration_ = 0;  // grows whenever pictures are loaded
};
