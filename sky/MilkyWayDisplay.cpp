/*
 * Shows two pictures of the galaxy, one from above and one from the side, in two panes with a
 * splitter, and places catalogue stars on them. Construction reads just the picture sizes; the
 * pixels are decoded later, on a loader thread or on demand, and installed by PicturesReady. Input
 * handlers change zoom, pans and split ratio in g_milkyWayViewState, while projection, star
 * listing and pane hit tests read g_renderMilkyWayViewState. Both picture mappings, screen to
 * picture and galactic to screen, share the same pan, scale and quarter-turn conventions, so a
 * change to one must be made in the other.
 */
#include "sky/MilkyWayDisplay.h"

#include "state/State.h"
#include "platform/Folders.h"

#include <QColorSpace>
#include <QImageReader>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <mutex>

namespace {

// The integer part of a value, with NaN and values beyond the int range kept
// inside it: a degenerate window must never turn into undefined conversions.
int IntegerPart(double value)
{
    // std::clamp hands NaN back unchanged, because its comparisons are all false, so NaN needs its
    // own test before the cast.
    if (std::isnan(value))
        return 0;
    // The cast cuts towards zero, so -0.7 becomes 0; a caller that wants the next lower integer
    // must apply floor first, as Nearest does.
    return static_cast<int>(std::clamp(value, -1.0e9, 1.0e9));
}

// The integer part of value + 0.5, the rounding the view uses throughout.
int RoundHalfUp(double value) { return IntegerPart(value + 0.5); }

// Pans are solved from real values; round to the nearest picture pixel.
int Nearest(double value) { return IntegerPart(std::floor(value + 0.5)); }

// Integer division drops a half pixel: edges 10 and 21 give 15. The mappings in both directions
// use these same centres, so the dropped half cancels out between them.
int CentreX(const PixelRect& r) { return (r.left + r.right) / 2; }
int CentreY(const PixelRect& r) { return (r.top + r.bottom) / 2; }

// The smallest fit scale kept when a window is too small to hold any picture.
constexpr double kMinFitScale = 1e-4;

// The size a picture file announces, without decoding it; empty when it cannot be read.
QSize PictureSize(const std::filesystem::path& path)
{
    QImageReader reader(QString::fromStdString(path.string()));
    if (!reader.canRead())
        return {};
    const QSize size = reader.size();
    // A default QSize counts as empty, so LoadImages needs a single isEmpty test for an unreadable
    // file and for one whose size is not announced.
    return size.isValid() ? size : QSize();
}

// Decodes a whole picture into sRGB and RGB32, or returns a null image when decoding fails.
QImage LoadPicture(const std::filesystem::path& path)
{
    QImageReader reader(QString::fromStdString(path.string()));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Pictures carry their colour profile; draw them in sRGB like everything else.
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace::SRgb);
    // This comes after the colour conversion so that the returned format is RGB32 whatever the
    // earlier steps produced.
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

}  // namespace

CMilkyWayDisplay::CMilkyWayDisplay() : CMilkyWayDisplay(Folders::ProgramFolder()) {}

CMilkyWayDisplay::CMilkyWayDisplay(const std::filesystem::path& programFolder, CStarCatalog& catalog)
    : catalog_(catalog)
{
    // The Sun is the origin of the galactic coordinates, the same point ComputeLabelQuadrants
    // projects as 0, 0, 0.
    sunRecord_.galacticX = 0.0;
    sunRecord_.galacticY = 0.0;
    sunRecord_.galacticZ = 0.0;
    // On failure the view state is left as it was, and the shared flag marks the view as
    // unavailable.
    if (!LoadImages(programFolder)) {
        g_shared.milkyWayAvailable = false;
        return;
    }
    g_shared.milkyWayAvailable = true;

    MilkyWayViewState& mw = g_milkyWayViewState;
    mw.stacked = true;
    rotated_ = false;
    mw.zoom = 1.0;
    mw.widthRatio = double(topWidth_) / double(sideWidth_);
    // The side picture is drawn widthRatio times larger so that both pictures come out equally
    // wide. With a top picture of 4000 x 4000 and a side picture of 2000 x 500 the ratio is 2, the
    // side picture counts as 1000 high, and the top pane gets 4000 / 5000 = 0.8.
    mw.splitRatio = topHeight_ / (topHeight_ + sideHeight_ * mw.widthRatio);
    mw.panX = topWidth_ / 2;
    mw.panY = topHeight_ / 2;
    mw.panZ = sideHeight_ / 2;
    // A scale that is not positive means "not fitted yet"; FitToWindow computes a new one just in
    // that state.
    mw.fitScale = -1.0;
    mw.starMode = 1;
    dragMode_ = 0;
    sideScaleFactor_ = kSideScaleFactor;
    mw.topLightYearsPerPixel = kLightYearsPerPixel;
    // A side pixel spans as many light years as the side picture is narrower than
    // the top one: the real ratio, not a whole number of it.
    mw.sideLightYearsPerPixel = mw.widthRatio * kLightYearsPerPixel;
    drawnCount_ = 0;
    dragCursor_ = -1;
}

CMilkyWayDisplay::~CMilkyWayDisplay()
{
    // Destroying a std::thread that is still joinable ends the program, so the destructor waits
    // for the decode and its callback to finish.
    if (loader_.joinable())
        loader_.join();
}

// Checks both pictures before it changes any member, so a failed call leaves an earlier load
// intact. On success it resets the load state, and the new pictures still have to be decoded.
bool CMilkyWayDisplay::LoadImages(const std::filesystem::path& programFolder)
{
    const std::filesystem::path data = programFolder / "Quenlith Data";
    const QSize top = PictureSize(data / kTopPictureName);
    if (top.isEmpty())
        return false;
    const QSize side = PictureSize(data / kSidePictureName);
    if (side.isEmpty())
        return false;
    double ratio = double(top.width()) / double(side.width());
    if (!(ratio <= kMaxWidthRatio && ratio >= 1.0 / kMaxWidthRatio))
        return false;

    {
        // Pictures of an earlier load go; a decode still running for them is waited for.
        std::scoped_lock lock(loadLock_);
        // The join happens with loadLock_ held. The decode itself never takes that lock, and the
        // whenFinished callback, which runs on the same thread, must not wait for it either.
        if (loader_.joinable())
            loader_.join();
        // Dropped after the join, so a result decoded for the earlier folder cannot be installed
        // under the new sizes.
        pendingPictures_ = {};
    }
    dataFolder_ = data;
    topWidth_ = top.width();
    topHeight_ = top.height();
    sideWidth_ = side.width();
    sideHeight_ = side.height();
    pictures_ = Orientation{};
    picturesInstalled_ = false;
    picturesFailed_ = false;
    rotated_ = false;
    ++pictureGeneration_;
    return true;
}

// Starts at most one background decode per LoadImages. Calls are ignored without known sizes,
// while a load is pending, and after the pictures were installed or failed.
void CMilkyWayDisplay::StartLoadingPictures(std::function<void()> whenFinished)
{
    std::scoped_lock lock(loadLock_);
    // A finished thread stays joinable until it is joined, so this test also blocks a second start
    // after the first decode has ended.
    if (topWidth_ <= 0 || pendingPictures_.valid() || loader_.joinable() || picturesInstalled_ || picturesFailed_)
        return;
    std::promise<DecodedPictures> decoded;
    // The future must be taken before the promise is moved into the thread. The lambda gets its
    // own copies of the folder and sizes and does not capture this, so it reads no members while
    // LoadImages may be changing them.
    pendingPictures_ = decoded.get_future();
    // The pictures are ready before the frame that whenFinished asks for looks for them.
    loader_ = std::thread([decoded = std::move(decoded), data = dataFolder_, top = QSize(topWidth_, topHeight_),
                           side = QSize(sideWidth_, sideHeight_), whenFinished = std::move(whenFinished)]() mutable {
        decoded.set_value(DecodePictures(data, top, side));
        if (whenFinished)
            whenFinished();
    });
}

// Blocks until a started decode has its result and returns at once if none is pending. It does not
// install the pictures; the next PicturesReady does that.
void CMilkyWayDisplay::WaitForPictures()
{
    std::scoped_lock lock(loadLock_);
    if (pendingPictures_.valid())
        pendingPictures_.wait();
}

// Returns both pictures or neither, so the installer never sees a half-filled pair from here.
CMilkyWayDisplay::DecodedPictures CMilkyWayDisplay::DecodePictures(const std::filesystem::path& dataFolder,
                                                                   QSize topSize, QSize sideSize)
{
    DecodedPictures pictures;
    // The files may have changed since their sizes were read: pictures of other sizes
    // would not fit the view's state.
    pictures.top = LoadPicture(dataFolder / kTopPictureName);
    // A null image has size 0 x 0 and can't match the non-empty expected size, so this catches a
    // failed decode too.
    if (pictures.top.size() != topSize)
        return {};
    pictures.side = LoadPicture(dataFolder / kSidePictureName);
    if (pictures.side.size() != sideSize)
        return {};
    return pictures;
}

// Takes over a decoded pair, or records the failure so that PicturesReady does not try again until
// the next LoadImages.
void CMilkyWayDisplay::InstallPictures(DecodedPictures pictures)
{
    if (pictures.top.isNull() || pictures.side.isNull()) {
        // A picture that could not be decoded leaves the view unavailable, as one that
        // could not be opened does.
        picturesFailed_ = true;
        g_shared.milkyWayAvailable = false;
        return;
    }
    pictures_ = Orientation{};
    pictures_.top = std::move(pictures.top);
    pictures_.side = std::move(pictures.side);
    rotated_ = false;
    picturesInstalled_ = true;
    // Counted up here as well as in LoadImages, so the number changes both when the old pictures
    // go and when the new ones arrive.
    ++pictureGeneration_;
}

// Polls the background decode and installs its result when it is there. If no decode was ever
// started it decodes in the calling thread, which then waits for both files.
bool CMilkyWayDisplay::PicturesReady()
{
    if (picturesInstalled_)
        return true;
    if (picturesFailed_ || topWidth_ <= 0)
        return false;
    std::unique_lock lock(loadLock_);
    if (pendingPictures_.valid()) {
        // A zero timeout asks for the state without waiting, so a caller that finds the decode
        // unfinished gets false immediately.
        if (pendingPictures_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return false;
        // get() empties the future and works once; the installed and failed flags tested above
        // keep later calls away from it.
        DecodedPictures pictures = pendingPictures_.get();
        // The lock covers just the future. Installing touches the picture members and needs no
        // lock against the loader, which works on its own copies.
        lock.unlock();
        InstallPictures(std::move(pictures));
    } else {
        lock.unlock();
        InstallPictures(DecodePictures(dataFolder_, QSize(topWidth_, topHeight_), QSize(sideWidth_, sideHeight_)));
    }
    return picturesInstalled_;
}

void CMilkyWayDisplay::SetStarMode(int mode)
{
    g_milkyWayViewState.starMode = mode;
    // Flag 1 asks for a new star list; PrepareListedStars runs its listing step when this flag is
    // set.
    g_milkyWayViewState.changeFlags[1] = true;
}

int CMilkyWayDisplay::GetStarMode() const { return g_milkyWayViewState.starMode; }

void CMilkyWayDisplay::SetStackedLayout(bool stacked)
{
    g_milkyWayViewState.stacked = stacked;
    g_milkyWayViewState.changeFlags[2] = true;
}

// Leaves a margin of 10 pixels at the sides and 5 at top and bottom. A tiny window gives a
// negative width or height, which callers must allow for.
PixelRect CMilkyWayDisplay::ViewArea(const PixelRect& client)
{
    return {client.left + 10, client.top + 5, client.right - 10, client.bottom - 5};
}

void CMilkyWayDisplay::OnSize()
{
    g_milkyWayViewState.changeFlags[4] = true;
    g_viewState.projectionRect = ViewArea(g_viewState.clientRect);
}

// Splits the view area into two panes and the splitter between them: top picture above the side
// picture when stacked, side picture to the left of the top one otherwise.
void CMilkyWayDisplay::LayoutPanes()
{
    MilkyWayViewState& mw = g_milkyWayViewState;
    const PixelRect a = ViewArea(g_viewState.clientRect);
    g_viewState.projectionRect = a;
    if (mw.stacked) {
        mw.topPane = a;
        mw.topPane.bottom = IntegerPart((a.bottom - kSplitterWidth) * mw.splitRatio);
        mw.sidePane = a;
        mw.sidePane.top = mw.topPane.bottom + kSplitterWidth;
        mw.splitter = a;
        mw.splitter.top = mw.topPane.bottom;
        mw.splitter.bottom = mw.sidePane.top;
    } else {
        mw.topPane = a;
        // The top pane is on the right here, so its left edge moves with 1 - splitRatio: at 0.8 it
        // starts about a fifth of the way across and keeps four fifths of the width.
        mw.topPane.left = IntegerPart((a.Width() - kSplitterWidth) * (1.0 - mw.splitRatio) + a.left);
        mw.sidePane = a;
        mw.sidePane.right = mw.topPane.left - kSplitterWidth;
        mw.splitter = a;
        mw.splitter.left = mw.sidePane.right;
        mw.splitter.right = mw.topPane.left;
    }
}

// Finds the scale at which both pictures fit the view area, then resets split, pans and zoom. It
// does nothing while a positive fit scale exists, so a caller that wants a new fit must first set
// it negative, as Zoom(0) does.
void CMilkyWayDisplay::FitToWindow()
{
    MilkyWayViewState& mw = g_milkyWayViewState;
    if (mw.fitScale > 0.0 || topWidth_ <= 0)
        return;
    const PixelRect a = ViewArea(g_viewState.clientRect);
    const double wa = a.Width(), ha = a.Height();
    const double tw = topWidth_, th = topHeight_, sw = sideWidth_, sh = sideHeight_;
    (void)sw;
    const double r = mw.widthRatio;
    double fit;
    if (mw.stacked) {
        // Height decides first, then width if the result is too wide. With pictures 4000 wide,
        // 5000 high together and 1000 pixels of height, fit is 0.2 and needs 800 pixels across; if
        // there are just 600, it drops to 600 / 4000 = 0.15.
        fit = (ha - kSplitterWidth) / (th + sh * r);
        if (wa < tw * fit)
            fit = wa / tw;
    } else {
        // The pictures are turned a quarter: the top picture is th wide and tw high.
        fit = ha / tw;
        if (wa < (th + sh * r) * fit)
            fit = wa / (th + sh * r + kSplitterWidth);
    }
    // A window smaller than its margins gives a negative fit. Raising it to the minimum keeps the
    // scale positive, so it counts as fitted and can be divided by.
    mw.fitScale = std::isfinite(fit) ? std::max(fit, kMinFitScale) : kMinFitScale;
    mw.splitRatio = th / (th + sh * r);
    // Centred in both layouts: pan x runs along the top picture's width and pan y
    // along its height whichever way the pictures are turned.
    mw.panX = topWidth_ / 2;
    mw.panY = topHeight_ / 2;
    mw.panZ = sideHeight_ / 2;
    mw.zoom = 1.0;
}

// A negative step zooms out, a positive one zooms in, and zero fits the pictures to the window
// again. The factors 0.8 and 1.25 are reciprocals, so one step each way returns to the same zoom
// unless a limit cut in.
void CMilkyWayDisplay::Zoom(int step)
{
    MilkyWayViewState& mw = g_milkyWayViewState;
    if (step < 0) {
        mw.zoom *= 0.8;
    } else if (step == 0) {
        mw.fitScale = -1.0;
        FitToWindow();
    } else {
        mw.zoom *= 1.25;
    }
    mw.zoom = std::clamp(mw.zoom, kMinZoom, kMaxZoom);
    g_shared.redrawNeeded = true;
    mw.changeFlags[3] = true;
    mw.changeFlags[4] = true;
}

// Turns a window position into a picture pixel, undoing the placement done by GalacticToPanes. At
// a total scale of 0.5 and panX 2000, a point 100 pixels right of the stacked top pane's centre is
// column 2000 + 100 / 0.5 = 2200.
PixelPoint CMilkyWayDisplay::ScreenToImage(bool topPane, int x, int y) const
{
    const MilkyWayViewState& mw = g_milkyWayViewState;
    const double s = mw.fitScale * mw.zoom;
    const double sr = s * mw.widthRatio;
    const int tcx = CentreX(mw.topPane), tcy = CentreY(mw.topPane);
    const int scx = CentreX(mw.sidePane), scy = CentreY(mw.sidePane);
    PixelPoint p;
    if (topPane) {
        if (mw.stacked) {
            p.x = RoundHalfUp(mw.panX + (x - tcx) / s);
            p.y = RoundHalfUp(mw.panY + (y - tcy) / s);
        } else {
            // In the turned layout picture columns run down the screen and picture rows run from
            // right to left, hence the swapped axes and the minus sign.
            p.x = RoundHalfUp(mw.panX + (y - tcy) / s);
            p.y = RoundHalfUp(mw.panY - (x - tcx) / s);
        }
    } else {
        if (mw.stacked) {
            // Both panes show the same picture columns, so the top pane's centre and scale serve
            // here; just the side picture's rows use its own centre and the larger scale sr.
            p.x = RoundHalfUp(mw.panX + (x - tcx) / s);
            p.y = RoundHalfUp(mw.panZ + (y - scy) / sr);
        } else {
            p.x = RoundHalfUp(mw.panX + (y - tcy) / s);
            p.y = RoundHalfUp(mw.panZ - (x - scx) / sr);
        }
    }
    return p;
}

// Solves the ScreenToImage equations for the pan, so the given picture pixel lands under the given
// window point. The new zoom must already be set. Continuing that example, zooming from 0.5 to
// 0.55 with column 2200 held gives panX = 2200 - 100 / 0.55, rounded to 2018. The pan of the other
// pane's rows stays as it is.
void CMilkyWayDisplay::KeepImagePointUnder(bool topPane, int x, int y, int imageX, int imageY)
{
    MilkyWayViewState& mw = g_milkyWayViewState;
    const double s = mw.fitScale * mw.zoom;
    const double sr = s * mw.widthRatio;
    const int tcx = CentreX(mw.topPane), tcy = CentreY(mw.topPane);
    const int scx = CentreX(mw.sidePane), scy = CentreY(mw.sidePane);
    if (topPane) {
        if (mw.stacked) {
            mw.panX = Nearest(imageX - (x - tcx) / s);
            mw.panY = Nearest(imageY - (y - tcy) / s);
        } else {
            mw.panX = Nearest(imageX - (y - tcy) / s);
            mw.panY = Nearest(imageY + (x - tcx) / s);
        }
    } else {
        if (mw.stacked) {
            mw.panX = Nearest(imageX - (x - tcx) / s);
            mw.panZ = Nearest(imageY - (y - scy) / sr);
        } else {
            mw.panX = Nearest(imageX - (y - tcy) / s);
            mw.panZ = Nearest(imageY + (x - scx) / sr);
        }
    }
}

void CMilkyWayDisplay::OnMouseWheel(int wheelDelta)
{
    MilkyWayViewState& mw = g_milkyWayViewState;
    const PixelPoint m = g_shared.mousePoint;
    bool top;
    if (mw.topPane.Contains(m.x, m.y))
        top = true;
    else if (mw.sidePane.Contains(m.x, m.y))
        top = false;
    else
        return;
    // Must be read before the zoom changes, since it uses the current scale.
    const PixelPoint p = ScreenToImage(top, m.x, m.y);
    const double before = mw.zoom;
    // One wheel notch is 120 units and scales by 1.1, so a delta of 240 gives 1.21; finer wheels
    // give fractions of a notch.
    mw.zoom = std::clamp(mw.zoom * std::pow(1.1, wheelDelta / 120.0), kMinZoom, kMaxZoom);
    // At a zoom limit nothing changes, and skipping the solve keeps its rounding from nudging the
    // picture.
    if (mw.zoom != before)
        KeepImagePointUnder(top, m.x, m.y, p.x, p.y);
    g_shared.redrawNeeded = true;
    mw.changeFlags[3] = true;
    mw.changeFlags[4] = true;
}

// Picks what the drag moves: 1 the top picture, 2 the side picture, 3 the splitter, 0 nothing. The
// starting pans and ratio are saved because OnMouseDrag works from them.
void CMilkyWayDisplay::BeginDrag()
{
    const MilkyWayViewState& mw = g_milkyWayViewState;
    const PixelPoint m = g_shared.mousePoint;
    if (mw.topPane.Contains(m.x, m.y))
        dragMode_ = 1;
    else if (mw.sidePane.Contains(m.x, m.y))
        dragMode_ = 2;
    else if (mw.splitter.Contains(m.x, m.y))
        dragMode_ = 3;
    else {
        dragMode_ = 0;
        return;
    }
    dragStartPanX_ = mw.panX;
    dragStartPanY_ = mw.panY;
    dragStartPanZ_ = mw.panZ;
    dragStartSplitRatio_ = mw.splitRatio;
}

// Each call sets the pans from the drag's start plus the whole offset, so rounding doesn't add up
// over many moves. A positive dx raises panX and shifts the stacked picture left; for the picture
// to follow the pointer, dx and dy must therefore be start position minus current position.
void CMilkyWayDisplay::OnMouseDrag(int dx, int dy)
{
    if (dragMode_ == 0)
        return;
    MilkyWayViewState& mw = g_milkyWayViewState;
    mw.changeFlags[4] = true;
    const double s = mw.fitScale * mw.zoom;
    const double sr = s * mw.widthRatio;
    auto v = [](double a, double k) { return RoundHalfUp(a / k); };
    switch (dragMode_) {
    case 1:
        if (mw.stacked) {
            mw.panX = dragStartPanX_ + v(dx, s);
            mw.panY = dragStartPanY_ + v(dy, s);
        } else {
            mw.panX = dragStartPanX_ + v(dy, s);
            mw.panY = dragStartPanY_ + v(-dx, s);
        }
        mw.panZ = dragStartPanZ_;
        break;
    case 2:
        if (mw.stacked) {
            mw.panX = dragStartPanX_ + v(dx, s);
            mw.panZ = dragStartPanZ_ + v(dy, sr);
        } else {
            mw.panX = dragStartPanX_ + v(dy, s);
            mw.panZ = dragStartPanZ_ + v(-dx, sr);
        }
        mw.panY = dragStartPanY_;
        break;
    case 3: {
        const PixelRect a = ViewArea(g_viewState.clientRect);
        double ratio = dragStartSplitRatio_;
        // The tests for a positive size avoid dividing by zero in a collapsed window; the ratio
        // then stays at its starting value.
        if (mw.stacked && a.Height() > 0)
            ratio -= double(dy) / a.Height();
        else if (!mw.stacked && a.Width() > 0)
            ratio += double(dx) / a.Width();
        mw.splitRatio = std::clamp(ratio, kMinSplitRatio, kMaxSplitRatio);
        break;
    }
    default: break;
    }
}

int CMilkyWayDisplay::GetCursor(int x, int y, bool shiftHeld)
{
    // While a button is held the last hover cursor is kept, so the splitter cursor survives when
    // the pointer runs ahead of the splitter. A negative value means no hover has been seen yet.
    if (g_shared.mouseButtonDown)
        return dragCursor_ >= 0 ? dragCursor_ : kArrowCursor;
    const MilkyWayViewState& mw = g_milkyWayViewState;
    int cursor;
    if (mw.splitter.Contains(x, y))
        cursor = mw.stacked ? kStackedSplitterCursor : kLateralSplitterCursor;
    else if (shiftHeld)
        cursor = kPickCursor;
    else
        cursor = kArrowCursor;
    dragCursor_ = cursor;
    return cursor;
}

// Uses the render state's panes because the stars' stored screen positions were projected with
// that state.
int CMilkyWayDisplay::HitTestPane(int x, int y) const
{
    if (g_renderMilkyWayViewState.topPane.Contains(x, y))
        return 1;
    if (g_renderMilkyWayViewState.sidePane.Contains(x, y))
        return 2;
    return 0;
}

void CMilkyWayDisplay::PickStar(int x, int y)
{
    const int pane = HitTestPane(x, y);
    if (pane == 0)
        return;
    // Guards the list and the stars' screen positions, which PrepareListedStars rewrites under the
    // same lock.
    std::scoped_lock lock(g_shared.starLock);
    // Distances are squared, so this limit is about 22360 pixels: in practice the nearest listed
    // star wins however far it is from the pointer. On equal distances the earlier one in the list
    // stays.
    double best = 5e8;
    for (int i = 0; i < drawnCount_; ++i) {
        const CStarRecord* star = catalog_.GetStar(drawnStars_[i]);
        if (!star)
            continue;
        const double sx = pane == 1 ? star->screenX : star->sideScreenX;
        const double sy = pane == 1 ? star->screenY : star->sideScreenY;
        const double d = (sx - x) * (sx - x) + (sy - y) * (sy - y);
        if (d < best) {
            g_displayState.selectedStar = drawnStars_[i];
            best = d;
        }
    }
}

// --- drawing geometry -------------------------------------------------------------

namespace {

// Where the Sun sits in the pictures: top-picture column and row, side-picture row.
constexpr double kSunColumn = 2460.0;
constexpr double kSunRow = 3310.0;
constexpr double kSunSideRow = 409.0;

}  // namespace

// Places a galactic position in light years, with the Sun at the origin, in both panes. Larger x
// goes up the top picture, larger y goes left in it, and larger z goes up the side picture. u, v
// and w are offsets in picture pixels from the panned centre.
void CMilkyWayDisplay::GalacticToPanes(double x, double y, double z, double& topX, double& topY, double& sideX,
                                       double& sideY) const
{
    const MilkyWayViewState& mw = g_renderMilkyWayViewState;
    const double s = mw.fitScale * mw.zoom;
    const double r = mw.widthRatio;
    const double k = kLightYearsPerPixel;
    // Falls back to the top picture's scale while the render state has no side scale, which would
    // otherwise divide by zero.
    const double k2 = mw.sideLightYearsPerPixel > 0.0 ? mw.sideLightYearsPerPixel : k;
    const double u = kSunColumn - y / k - mw.panX;
    const double v = kSunRow - x / k - mw.panY;
    const double w = kSunSideRow - z / k2 - mw.panZ;
    const int tcx = CentreX(mw.topPane), tcy = CentreY(mw.topPane);
    const int scx = CentreX(mw.sidePane), scy = CentreY(mw.sidePane);
    if (mw.stacked) {
        topX = tcx + u * s;
        topY = tcy + v * s;
        sideX = topX;
        // The factor r cancels the one inside the side scale, so a light year covers the same
        // number of screen pixels in both panes.
        sideY = scy + w * s * r;
    } else {
        // A quarter turn clockwise: picture right becomes screen down, and picture down becomes
        // screen left.
        topX = tcx - v * s;
        topY = tcy + u * s;
        sideX = scx - w * s * r;
        sideY = topY;
    }
}

void CMilkyWayDisplay::ProjectStar(CStarRecord& star) const
{
    GalacticToPanes(star.galacticX, star.galacticY, star.galacticZ, star.screenX, star.screenY, star.sideScreenX,
                    star.sideScreenY);
}

void CMilkyWayDisplay::ProjectStarByIndex(int index)
{
    if (CStarRecord* star = catalog_.GetStar(index))
        ProjectStar(*star);
}

// Lists stars in catalogue order until the list is full, so with too many matches the later ones
// are left out.
void CMilkyWayDisplay::ListStarsByMagnitude(double limit)
{
    drawnCount_ = 0;
    const int count = catalog_.GetStarCount();
    for (int i = 0; i < count && drawnCount_ < kMaxDrawnStars; ++i) {
        const CStarRecord* star = catalog_.GetStar(i);
        // A distance of -1 marks one that is not known. The negated comparison also drops NaN
        // along with distances of 60000 or more.
        if (star->distance == -1.0 || star->distance == 0.0 || !(star->distance < 60000.0))
            continue;
        // A limit of 1000 or more turns the magnitude test off, so even a star with a NaN
        // magnitude is listed.
        if (limit < 1000.0 && !(star->visualMagnitude <= limit))
            continue;
        drawnStars_[drawnCount_++] = i;
    }
}

void CMilkyWayDisplay::ListConstellationStars(bool vertexOnly)
{
    drawnCount_ = 0;
    int index = -1;
    // The catalogue calls keep their place in index, which is also the number stored for the star,
    // so it must not be changed inside the loop.
    for (CStarRecord* star = catalog_.FirstStarOfConstellation(vertexOnly, index); star && drawnCount_ < kMaxDrawnStars;
         star = catalog_.NextStarOfConstellation(vertexOnly, index)) {
        if (star->distance != -1.0)
            drawnStars_[drawnCount_++] = index;
    }
}

// Rebuilds the list if flag 1 is set, then projects it if any flag is set. The order matters:
// newly listed stars need positions for this view. listStep runs with starLock held, so a pick
// cannot see a half-built list.
void CMilkyWayDisplay::PrepareListedStars(const std::function<void()>& listStep)
{
    const MilkyWayViewState& mw = g_renderMilkyWayViewState;
    const bool anyChange = std::any_of(std::begin(mw.changeFlags), std::end(mw.changeFlags), [](bool f) { return f; });
    std::scoped_lock lock(g_shared.starLock);
    if (mw.changeFlags[1])
        listStep();
    if (anyChange)
        for (int i = 0; i < drawnCount_; ++i)
            ProjectStarByIndex(drawnStars_[i]);
}

void CMilkyWayDisplay::UpdateDrawnStars()
{
    switch (g_renderMilkyWayViewState.starMode) {
    case 2: PrepareListedStars([this] { ListConstellationStars(false); }); break;
    case 3: PrepareListedStars([this] { ListConstellationStars(true); }); break;
    case 4: PrepareListedStars([this] { ListStarsByMagnitude(6.0); }); break;
    case 5: PrepareListedStars([this] { ListStarsByMagnitude(1000.0); }); break;
    // Only the selected star: nothing is listed, so no pick can find the stars of
    // an earlier mode at their old places.
    default: PrepareListedStars([this] { drawnCount_ = 0; }); break;
    }
}

// Chooses a label quadrant for the star and the Sun in each pane, numbered anticlockwise from 1 at
// upper right. With the Sun at (100, 100) and the star at (150, 80), the star gets 1 and the Sun
// 3. Without a selected star of known distance it returns false, with -1 for the star and 0 for
// the Sun.
bool CMilkyWayDisplay::ComputeLabelQuadrants(int& starTop, int& starSide, int& sunTop, int& sunSide)
{
    starTop = starSide = -1;
    sunTop = sunSide = 0;
    const CStarRecord* star = catalog_.GetSelectedStar();
    if (!star || star->distance == -1.0)
        return false;
    double ptx, pty, psx, psy, stx, sty, ssx, ssy;
    GalacticToPanes(star->galacticX, star->galacticY, star->galacticZ, ptx, pty, psx, psy);
    GalacticToPanes(0.0, 0.0, 0.0, stx, sty, ssx, ssy);
    // Each label points away from the other body.
    auto quadrants = [](double sx, double sy, double px, double py, int& forStar, int& forSun) {
        if (sx < px && sy < py) {
            forStar = 4;
            forSun = 2;
        } else if (sx < px) {
            forStar = 1;
            forSun = 3;
        } else if (sy < py) {
            forStar = 3;
            forSun = 1;
        } else {
            // Equal coordinates count as the star being left of or above the Sun, so two bodies at
            // the same point still get opposite quadrants, 2 and 4.
            forStar = 2;
            forSun = 4;
        }
    };
    quadrants(stx, sty, ptx, pty, starTop, sunTop);
    quadrants(ssx, ssy, psx, psy, starSide, sunSide);
    return true;
}

void CMilkyWayDisplay::MakeStarLabel(const CStarRecord& star, std::string& text)
{
    if (star.bayerName.empty() && star.b.empty()) {
        // With neither name present, hd is preferred to hip, and the fixed text is the last
        // resort.
        if (!star.hd.empty())
            text = star.hd;
        else if (!star.hip.empty())
            text = star.hip;
        else
            text = "No Catelogue Name";
    } else if (star.bayerName == star.b) {
        text = star.constellation + ":" + star.bayerName;
    } else {
        text = star.constellation + ":" + star.b;
    }
}

unsigned CMilkyWayDisplay::ScaleBarLightYears(int lengthPixels, double scale)
{
    // Dividing by the scale turns screen pixels into picture pixels: 100 pixels at scale 0.5 span
    // 200 of them.
    const double ly = lengthPixels / scale * kLightYearsPerPixel;
    // Written as a negation so that NaN, as from 0 / 0, also gives 0.
    if (!(ly > 0.0))
        return 0;
    // Casting a double beyond the unsigned range is undefined, so large values, and the infinity
    // from a zero scale, stop at UINT_MAX.
    return ly >= double(UINT_MAX) ? UINT_MAX : static_cast<unsigned>(ly);
}
