// The Milky Way view's frame, drawn on the render thread from the render state.

#include "sky/MilkyWayDisplay.h"

#include "state/State.h"
#include "astro/Formatting.h"
#include "astro/ViewDataText.h"
#include "platform/DeviceContext.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// This colour stays visible only where no pane lies, such as the splitter bar, because each pane
// is filled with kPaneBackground after it.
const COLORREF kClientBackground = RGB(7, 7, 75);
const COLORREF kPaneBackground = RGB(0, 0, 0);
const COLORREF kStarSquare = RGB(255, 0, 0);
const COLORREF kPointer = RGB(120, 10, 10);
const COLORREF kMarkerLabel = RGB(20, 20, 200);
const COLORREF kScaleBar = RGB(150, 150, 150);
const COLORREF kScaleLabel = RGB(255, 255, 140);
const COLORREF kTitle = RGB(193, 255, 193);
const COLORREF kTitleName = RGB(255, 255, 140);

// The squeezed side picture keeps its middle: it starts this share of its full
// size further in.
constexpr double kSqueezeOffset = 0.15;

// A scaled picture larger than this is cut to its visible part before scaling.
constexpr long long kWholeScaleLimit = 16LL * 1024 * 1024;

// Truncates towards zero. NaN is caught first because clamp would pass it through, and converting
// NaN or an out-of-range double to int is undefined. The limit of 1e9 also leaves room for
// arithmetic afterwards: the sum of two such results, 2e9, still fits in an int.
int IntegerPart(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, -1.0e9, 1.0e9));
}

// Picture corners go to the nearest pixel, left of and above the window as well
// as inside it, so the pictures never slip a pixel against the star marks.
int Nearest(double value) { return IntegerPart(std::floor(value + 0.5)); }

int CentreX(const PixelRect& r) { return (r.left + r.right) / 2; }
int CentreY(const PixelRect& r) { return (r.top + r.bottom) / 2; }

// Rectangles that don't meet give an inverted result, not a zero one: {0, 0, 10, 10} with {20, 0,
// 30, 10} has left 20 and right 10. A caller has to test for emptiness before using the width or
// height.
PixelRect Intersect(const PixelRect& a, const PixelRect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Text turned a quarter clockwise (reading downwards), its top-left corner at
// (x, y) in its own frame, on an opaque background.
void TurnedTextOut(CDeviceContext& dc, const DcFont& font, int x, int y, const std::string& text, COLORREF colour,
                   COLORREF background)
{
    // The font is selected into the context only to measure the text and is put back at once; the
    // drawing below goes straight to the painter and sets its own font.
    const PixelSize size = [&] {
        DcFont previous = dc.SelectFont(font);
        PixelSize s = dc.GetTextExtent(text);
        dc.SelectFont(previous);
        return s;
    }();
    QPainter& painter = dc.Painter();
    // After the quarter turn the painter's x axis points down the screen and its y axis points
    // left. The text block therefore covers the screen from x - size.cy to x and from y to y +
    // size.cx, so x is the right edge of the turned strip. Save and restore keep the turn away
    // from later drawing.
    painter.save();
    painter.translate(x, y);
    painter.rotate(90.0);
    painter.fillRect(QRect(0, 0, size.cx, size.cy), QColor(ToQRgb(background)));
    painter.setFont(font.Font());
    painter.setPen(QColor(ToQRgb(colour)));
    // drawText takes the baseline, so the ascent moves the text down until its top meets the edge
    // of the filled background.
    painter.drawText(QPoint(0, QFontMetrics(font.Font()).ascent()), QString::fromStdString(text));
    painter.restore();
}

}  // namespace

// The order is the stacking order: pictures, star squares, selected star, Sun, information panel,
// scale bars. Turning the pictures has to come before the panes are drawn, because
// DrawImagesSideBySide measures the turned pictures.
void CMilkyWayDisplay::Draw(CDeviceContext& dc)
{
    const MilkyWayViewState& mw = g_renderMilkyWayViewState;
    // Until the pictures are decoded the panes stay black; the rest of the view is
    // drawn as usual.
    if (PicturesReady())
        TurnPicturesForLayout();
    dc.FillSolidRect(g_renderViewState.clientRect, kClientBackground);
    if (mw.stacked)
        DrawImagesStacked(dc);
    else
        DrawImagesSideBySide(dc);

    // Modes 4 and 5 share one path and differ only in the magnitude limit. AddModeTitleLines
    // switches on the same numbers, so a new mode needs a case in both places.
    switch (mw.starMode) {
    case 2: DrawConstellationStars(dc, false); break;
    case 3: DrawConstellationStars(dc, true); break;
    case 4: DrawStarsByMagnitude(dc, 6.0); break;
    case 5: DrawStarsByMagnitude(dc, 1000.0); break;
    default: UpdateDrawnStars(); break;  // clears the list of an earlier mode
    }

    // The result can be ignored here, since DrawSelectedStar makes its own test for a selected
    // star with a distance.
    int starTop, starSide, sunTop, sunSide;
    ComputeLabelQuadrants(starTop, starSide, sunTop, sunSide);
    DrawSelectedStar(dc, starTop, starSide);
    DrawSun(dc, sunTop, sunSide);
    if (drawStarInfoPanel)
        drawStarInfoPanel(dc);
    DrawScaleBars(dc);
}

// Side by side shows the pictures turned a quarter clockwise, stacked as loaded. Only
// the pictures of the current layout are held: a layout switch turns them in place
// (turning back is exact, so the pictures are the loaded ones again) and their scaled
// copies are made anew.
void CMilkyWayDisplay::TurnPicturesForLayout()
{
    // rotated_ records how the held pictures lie now, not what the layout asks for. When a picture
    // is still null the function leaves it alone, so the turn is made in a later frame, once there
    // is something to turn.
    const bool turned = !g_renderMilkyWayViewState.stacked;
    if (turned == rotated_ || pictures_.top.isNull() || pictures_.side.isNull())
        return;
    QTransform quarter;
    // 270 degrees clockwise undoes the 90 of the side by side layout.
    quarter.rotate(turned ? 90.0 : 270.0);
    // The scaled copies share the pictures' pixels: they go first, so that each
    // picture's old orientation is freed as soon as its turned one is made.
    pictures_.topPyramid = Pyramid{};
    // A fresh Pyramid or ScaledPiece has generation -1, which never equals pictureGeneration_, as
    // that starts at 0 and grows. This makes DrawPicture build new copies although the pictures
    // were turned and not reloaded.
    pictures_.sidePyramid = Pyramid{};
    pictures_.topPiece = ScaledPiece{};
    pictures_.sidePiece = ScaledPiece{};
    pictures_.top = pictures_.top.transformed(quarter);
    pictures_.side = pictures_.side.transformed(quarter);
    rotated_ = turned;
}

// Draws one picture scaled to width by height with its corner at (x, y), limited to the pane. It
// works in three steps: choose a halved copy near the wanted size, scale it into the piece, and
// copy the visible pixels to the frame. The pyramid and piece belong to that one picture and must
// not be shared between the two.
void CMilkyWayDisplay::DrawPicture(CDeviceContext& dc, const QImage& picture, Pyramid& pyramid, ScaledPiece& piece,
                                   int x, int y, int width, int height, const PixelRect& pane)
{
    if (picture.isNull() || width <= 0 || height <= 0)
        return;
    // Nothing is scaled for a picture that lies wholly outside its pane or the frame.
    const PixelRect visible = Intersect(Intersect({x, y, x + width, y + height}, pane), dc.Bounds());
    if (visible.IsEmpty())
        return;

    // Level 0 is the picture itself; QImage shares the pixels, so this costs no second copy. The
    // smaller levels are added below only when a scale first needs them.
    if (pyramid.generation != pictureGeneration_) {
        pyramid.levels.clear();
        pyramid.levels.push_back(picture);
        pyramid.generation = pictureGeneration_;
    }
    // The product is formed in 64 bits because two int sizes can exceed 32 bits at high zoom. A
    // result of 4096 by 4096 is exactly at the limit and is scaled whole; 5000 by 4000, 20 million
    // pixels, is cut.
    const bool cropped = (long long)width * height > kWholeScaleLimit;
    const bool current = piece.generation == pictureGeneration_ && piece.destW == width && piece.destH == height &&
                         piece.cropped == cropped &&
                         (!cropped || (piece.destX == x && piece.destY == y && piece.visible == visible));
    if (!current) {
        // Start from the smallest halved copy that is still at least as large as the
        // result: scaling down by large factors stays cheap and smooth.
        size_t level = 0;
        // Stops when another halving would fall below the wanted size in either direction. From a
        // picture 8000 wide and a wanted width of 1500, with the height in proportion, it passes
        // 8000 and 4000 and stops at 2000, since 1000 would be too small. An enlarged picture
        // stays at level 0.
        while (true) {
            // This reference is fetched anew in each round because push_back may move the levels;
            // it must not be used after the push.
            const QImage& l = pyramid.levels[level];
            if (l.width() / 2 < width || l.height() / 2 < height || l.width() < 4 || l.height() < 4)
                break;
            if (level + 1 == pyramid.levels.size())
                pyramid.levels.push_back(
                    l.scaled(l.width() / 2, l.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            ++level;
        }
        const QImage& source = pyramid.levels[level];
        if (!cropped) {
            piece.image = source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            piece.x = x;
            piece.y = y;
        } else {
            // Only the source pixels under the visible part, with a spare pixel
            // around so smoothing has neighbours, scaled into the visible part.
            const double fx = double(source.width()) / width, fy = double(source.height()) / height;
            // fx and fy are source pixels per screen pixel. The left and top edges round down and
            // the right and bottom edges round up, so the cut never falls short of the visible
            // part, and the limits keep it inside the source.
            const int sx0 = std::max(0, int(std::floor((visible.left - x) * fx)) - 1);
            const int sy0 = std::max(0, int(std::floor((visible.top - y) * fy)) - 1);
            const int sx1 = std::min(source.width(), int(std::ceil((visible.right - x) * fx)) + 1);
            const int sy1 = std::min(source.height(), int(std::ceil((visible.bottom - y) * fy)) + 1);
            // Leaves before the piece's key is updated, so a later frame with the same placement
            // tries again.
            if (sx1 <= sx0 || sy1 <= sy0)
                return;
            const QImage cut = source.copy(sx0, sy0, sx1 - sx0, sy1 - sy0);
            // A new QImage has undefined pixels, hence the black fill before painting.
            piece.image = QImage(visible.Width(), visible.Height(), QImage::Format_RGB32);
            piece.image.fill(Qt::black);
            QPainter painter(&piece.image);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // The cut is placed by its exact, fractional position, so rounding it outwards doesn't
            // shift the picture. With x = -1000, visible.left = 0 and fx = 0.5, sx0 is 499 and the
            // cut starts at -1000 + 998 = -2, two pixels outside the piece, where it is clipped.
            painter.drawImage(
                QRectF(x + sx0 / fx - visible.left, y + sy0 / fy - visible.top, (sx1 - sx0) / fx, (sy1 - sy0) / fy),
                cut);
            painter.end();
            piece.x = visible.left;
            piece.y = visible.top;
        }
        // From here on the piece is described by what it was made for; these fields are compared
        // with the next request.
        piece.generation = pictureGeneration_;
        piece.destX = x;
        piece.destY = y;
        piece.destW = width;
        piece.destH = height;
        piece.visible = visible;
        piece.cropped = cropped;
    }
    // Copy only the visible part; the pane was filled black underneath.
    const QRect target(visible.left, visible.top, visible.Width(), visible.Height());
    const QRect from = target.translated(-piece.x, -piece.y).intersected(piece.image.rect());
    if (!from.isEmpty())
        dc.Painter().drawImage(from.topLeft() + QPoint(piece.x, piece.y), piece.image, from);
}

// The pan values name the picture point shown at the pane's centre. Both pictures use the same x,
// so a place in the galaxy stands in the same column in both panes.
void CMilkyWayDisplay::DrawImagesStacked(CDeviceContext& dc)
{
    const MilkyWayViewState& mw = g_renderMilkyWayViewState;
    // s is screen pixels per pixel of the top picture, and r brings the side picture's pixels to
    // that same scale. That is why everything measured in side picture pixels, panZ included, is
    // multiplied by both.
    const double s = mw.fitScale * mw.zoom;
    const double r = mw.widthRatio;
    const int tcx = CentreX(mw.topPane), tcy = CentreY(mw.topPane), scy = CentreY(mw.sidePane);

    // With a centre of 400, panX 1000 and s 0.5 the picture starts at -100, and its pixel 1000
    // falls at -100 + 500 = 400.
    const int x = Nearest(tcx - mw.panX * s);
    const int y = Nearest(tcy - mw.panY * s);
    dc.FillSolidRect(mw.topPane, kPaneBackground);
    Orientation& pictures = Pictures();
    DrawPicture(dc, pictures.top, pictures.topPyramid, pictures.topPiece, x, y, IntegerPart(topWidth_ * s + 0.5),
                IntegerPart(topHeight_ * s + 0.5), mw.topPane);

    // The side picture is squeezed to 70 percent of its height about its middle.
    const int full = IntegerPart(sideHeight_ * r * s + 0.5);
    const int sideY = Nearest(scy - mw.panZ * r * s) + IntegerPart(kSqueezeOffset * full);
    dc.FillSolidRect(mw.sidePane, kPaneBackground);
    DrawPicture(dc, pictures.side, pictures.sidePyramid, pictures.sidePiece, x, sideY,
                IntegerPart(sideWidth_ * r * s + 0.5), IntegerPart(sideScaleFactor_ * full + 0.5), mw.sidePane);
}

void CMilkyWayDisplay::DrawImagesSideBySide(CDeviceContext& dc)
{
    const MilkyWayViewState& mw = g_renderMilkyWayViewState;
    const double s = mw.fitScale * mw.zoom;
    const double r = mw.widthRatio;
    const int tcx = CentreX(mw.topPane), tcy = CentreY(mw.topPane), scx = CentreX(mw.sidePane);
    // The turned pictures: the top one is th wide and tw high, the side one sh wide.
    Orientation& pictures = Pictures();
    // The width of a turned picture is its height as loaded. While the pictures are not decoded
    // this is 0, which does no harm because DrawPicture returns at once for a null picture.
    const int turnedTopWidth = pictures.top.width();
    const int turnedSideWidth = pictures.side.width();

    // A clockwise quarter turn takes picture point (px, py) to (height - py, px). So panX now runs
    // down the screen and panY is counted from the right edge: with a height of 1000 and panY 300,
    // the point 700 from the left is centred. Both pictures share this y.
    const int y = Nearest(tcy - mw.panX * s);
    const int x = Nearest(tcx - (turnedTopWidth - mw.panY) * s);
    dc.FillSolidRect(mw.topPane, kPaneBackground);
    // Width and height change places because the picture is turned.
    DrawPicture(dc, pictures.top, pictures.topPyramid, pictures.topPiece, x, y, IntegerPart(topHeight_ * s + 0.5),
                IntegerPart(topWidth_ * s + 0.5), mw.topPane);

    // Here the squeeze acts on the width. Its offset is the same at both ends, so the turn doesn't
    // alter it.
    const int full = IntegerPart(sideHeight_ * r * s + 0.5);
    const int sideX = Nearest(scx - (turnedSideWidth - mw.panZ) * r * s) + IntegerPart(kSqueezeOffset * full);
    dc.FillSolidRect(mw.sidePane, kPaneBackground);
    DrawPicture(dc, pictures.side, pictures.sidePyramid, pictures.sidePiece, sideX, y,
                IntegerPart(sideScaleFactor_ * full + 0.5), IntegerPart(sideWidth_ * r * s + 0.5), mw.sidePane);
}

// The prepared list holds catalogue indices, and the projection leaves the screen positions in the
// star records, where DrawListedStars reads them. Preparing must therefore come first.
void CMilkyWayDisplay::DrawConstellationStars(CDeviceContext& dc, bool vertexOnly)
{
    PrepareListedStars([this, vertexOnly] { ListConstellationStars(vertexOnly); });
    DrawListedStars(dc);
}

void CMilkyWayDisplay::DrawStarsByMagnitude(CDeviceContext& dc, double limit)
{
    PrepareListedStars([this, limit] { ListStarsByMagnitude(limit); });
    DrawListedStars(dc);
}

// The red squares of the listed stars, pane by pane: one clip per pane rather
// than one per star.
void CMilkyWayDisplay::DrawListedStars(CDeviceContext& dc)
{
    const MilkyWayViewState& mw = g_renderMilkyWayViewState;
    for (bool top : {true, false}) {
        // The clip keeps a square at a pane's edge from spilling over the splitter or into the
        // other pane.
        const DcRegion region = DcRegion::Rect(top ? mw.topPane : mw.sidePane);
        dc.SelectClipRgn(&region);
        for (int i = 0; i < drawnCount_; ++i) {
            const CStarRecord* star = catalog_.GetStar(drawnStars_[i]);
            if (!star)
                continue;
            const int x = IntegerPart(top ? star->screenX : star->sideScreenX);
            const int y = IntegerPart(top ? star->screenY : star->sideScreenY);
            // Right and bottom are exclusive, so this is a 3 by 3 square centred on the star: x =
            // 100 covers 99 to 101.
            dc.FillSolidRect({x - 1, y - 1, x + 2, y + 2}, kStarSquare);
        }
    }
    // Without this the rest of the frame would stay clipped to the side pane.
    dc.SelectClipRgn(nullptr);
}

// The clip of the side pane is still set on return; the callers remove it.
void CMilkyWayDisplay::DrawStarMarker(CDeviceContext& dc, const DcRegion& topRegion, const DcRegion& sideRegion,
                                      const DcPen& pointerPen, const std::string& label, const CStarRecord& star,
                                      int topQuadrant, int sideQuadrant)
{
    for (bool top : {true, false}) {
        dc.SelectClipRgn(top ? &topRegion : &sideRegion);
        const int x = IntegerPart(top ? star.screenX : star.sideScreenX);
        const int y = IntegerPart(top ? star.screenY : star.sideScreenY);
        int quadrant = top ? topQuadrant : sideQuadrant;
        if (quadrant == -1) {
            dc.FillSolidRect({x - 1, y - 1, x + 2, y + 2}, kStarSquare);
            continue;
        }
        // An unexpected quadrant falls back to 4, which also keeps the table index below within
        // range.
        if (quadrant < 1 || quadrant > 4)
            quadrant = 4;
        struct Arms {
            int ax, ay, bx, by, lx, ly;
            unsigned align;
        };
        // Quadrants run from upper right through upper left and lower left to lower right. a and b
        // are the ends of the arrowhead, whose tip is the star, and l is the far end of the
        // pointer, where the label sits. For a star at (200, 100) in quadrant 1 the head runs
        // (205, 100), (200, 100), (200, 95) and the pointer ends at (212, 88). The alignment makes
        // the text grow away from the star.
        static const Arms kArms[4] = {
            {5, 0, 0, -5, 12, -12, TextAlign::Left | TextAlign::Bottom},
            {0, -5, -5, 0, -12, -12, TextAlign::Right | TextAlign::Bottom},
            {-5, 0, 0, 5, -12, 12, TextAlign::Right | TextAlign::Top},
            {0, 5, 5, 0, 12, 12, TextAlign::Left | TextAlign::Top},
        };
        const Arms& a = kArms[quadrant - 1];
        const DcPen previousPen = dc.SelectPen(pointerPen);
        dc.MoveTo(x + a.ax, y + a.ay);
        dc.LineTo(x, y);
        dc.LineTo(x + a.bx, y + a.by);
        dc.MoveTo(x, y);
        dc.LineTo(x + a.lx, y + a.ly);
        const unsigned previousAlign = dc.SetTextAlign(a.align);
        dc.TextOut(x + a.lx, y + a.ly, label);
        dc.SetTextAlign(previousAlign);
        dc.SelectPen(previousPen);
    }
}

void CMilkyWayDisplay::DrawSelectedStar(CDeviceContext& dc, int topQuadrant, int sideQuadrant)
{
    CStarRecord* star = catalog_.GetSelectedStar();
    // A distance of -1 means there is none, so the star has no place in the galaxy to mark.
    // Returning here precedes any change to the context, so nothing needs restoring.
    if (!star || star->distance == -1.0)
        return;
    const DcFont previousFont = dc.SelectFont(DcFont::Point(13.5, "Segoe UI"));
    const COLORREF previousColour = dc.SetTextColor(kMarkerLabel);
    dc.SetBkMode(BkMode::Transparent);
    {
        // ProjectStar writes screen positions into the catalogue's own record, so it runs under
        // the star lock.
        std::scoped_lock lock(g_shared.starLock);
        ProjectStar(*star);
    }
    std::string label;
    MakeStarLabel(*star, label);
    const MilkyWayViewState& mw = g_renderMilkyWayViewState;
    DrawStarMarker(dc, DcRegion::Rect(mw.topPane), DcRegion::Rect(mw.sidePane), DcPen::Solid(1, kPointer), label, *star,
                   topQuadrant, sideQuadrant);
    dc.SelectClipRgn(nullptr);
    dc.SetTextColor(previousColour);
    dc.SelectFont(previousFont);
}

void CMilkyWayDisplay::DrawSun(CDeviceContext& dc, int topQuadrant, int sideQuadrant)
{
    const DcFont previousFont = dc.SelectFont(DcFont::Point(13.5, "Segoe UI"));
    const COLORREF previousColour = dc.SetTextColor(kMarkerLabel);
    dc.SetBkMode(BkMode::Transparent);
    // The Sun's record belongs to this object and not to the catalogue, so no star lock is taken.
    ProjectStar(sunRecord_);
    const MilkyWayViewState& mw = g_renderMilkyWayViewState;
    DrawStarMarker(dc, DcRegion::Rect(mw.topPane), DcRegion::Rect(mw.sidePane), DcPen::Solid(1, kPointer), "Sun",
                   sunRecord_, topQuadrant, sideQuadrant);
    dc.SelectClipRgn(nullptr);
    dc.SetTextColor(previousColour);
    dc.SelectFont(previousFont);
}

void CMilkyWayDisplay::DrawScaleBars(CDeviceContext& dc)
{
    const MilkyWayViewState& mw = g_renderMilkyWayViewState;
    const PixelRect& top = mw.topPane;
    const PixelRect& side = mw.sidePane;
    const double s = mw.fitScale * mw.zoom;

    // This pen takes its colour from SetDCPenColor, so the pen and the colour are both saved and
    // restored.
    const DcPen previousPen = dc.SelectPen(DcPen::DcColour());
    const COLORREF previousPenColour = dc.SetDCPenColor(kScaleBar);
    auto line = [&dc](int x0, int y0, int x1, int y1) {
        dc.MoveTo(x0, y0);
        dc.LineTo(x1, y1);
    };
    int l1, l2, l3;
    if (mw.stacked) {
        // Two ticks cross the splitter and mark the ends of the bar shared by both panes. That bar
        // lies 12 pixels below the top pane, in the middle of the 25 pixel splitter.
        line(top.left + 5, top.bottom - 5, top.left + 5, side.top + 5);
        line(top.right - 5, top.bottom - 5, top.right - 5, side.top + 5);
        line(top.left + 5, top.bottom + 12, top.right - 5, top.bottom + 12);
        // An upright bar at the left edge of each pane, with a cap at either end that reaches 5
        // pixels outside the pane.
        for (const PixelRect* p : {&top, &side}) {
            line(p->left + 2, p->top + 5, p->left + 2, p->bottom - 5);
            line(p->left - 5, p->top + 5, p->left + 12, p->top + 5);
            line(p->left - 5, p->bottom - 5, p->left + 12, p->bottom - 5);
        }
        // The bars stop 5 pixels short of each pane edge, hence the 10.
        l1 = top.Width() - 10;
        l2 = top.Height() - 10;
        l3 = side.Height() - 10;
    } else {
        // In this layout the side pane is on the left, so the shared bar runs down the splitter to
        // its right.
        line(side.right + 12, top.top + 5, side.right + 12, top.bottom - 5);
        line(side.right - 5, top.top + 5, top.left + 5, top.top + 5);
        line(side.right - 5, top.bottom - 5, top.left + 5, top.bottom - 5);
        for (const PixelRect* p : {&top, &side}) {
            line(p->left + 5, p->bottom - 2, p->right - 5, p->bottom - 2);
            line(p->left + 5, p->bottom - 12, p->left + 5, p->bottom + 5);
            line(p->right - 5, p->bottom - 12, p->right - 5, p->bottom + 5);
        }
        // The shared axis now runs down the screen, so l1 comes from the height and l2 from the
        // width.
        l1 = top.Height() - 10;
        l2 = top.Width() - 10;
        l3 = side.Width() - 10;
    }
    const std::string t1 = ScaleBarLabel(l1, s, true), t2 = ScaleBarLabel(l2, s, false),
                      t3 = ScaleBarLabel(l3, s, false);

    const DcFont font = DcFont::Point(13, "Segoe UI", DcFont::kNormal);
    const DcFont previousFont = dc.SelectFont(font);
    const COLORREF previousText = dc.SetTextColor(kScaleLabel);
    const COLORREF previousBk = dc.SetBkColor(kPaneBackground);
    const BkMode previousMode = dc.SetBkMode(BkMode::Opaque);
    // All three labels are placed by this one sample size instead of their own widths, so their
    // starting points stay put while the numbers change with the zoom.
    const PixelSize sample = dc.GetTextExtent(" 100,000 ly ");
    const int a = sample.cx, b = sample.cy;
    // The opaque background of each label breaks the bar behind it. For the turned ones x is the
    // right edge: with b = 20 the strip covers left - 5 to left + 15, across the bar at left + 2.
    if (mw.stacked) {
        dc.TextOut(CentreX(top) - a / 2, top.bottom + b / 2 - 6, t1);
        TurnedTextOut(dc, font, top.left + b / 2 + 5, CentreY(top) - a / 2, t2, kScaleLabel, kPaneBackground);
        TurnedTextOut(dc, font, side.left + b / 2 + 5, CentreY(side) - a / 2, t3, kScaleLabel, kPaneBackground);
    } else {
        TurnedTextOut(dc, font, top.left + b / 2 - 8, CentreY(top) - a / 2, t1, kScaleLabel, kPaneBackground);
        dc.TextOut(CentreX(top) - a / 2, top.bottom + b / 2 - 26, t2);
        dc.TextOut(CentreX(side) - a / 2, side.bottom + b / 2 - 26, t3);
    }
    dc.SetBkMode(previousMode);
    dc.SetBkColor(previousBk);
    dc.SetTextColor(previousText);
    dc.SelectFont(previousFont);
    dc.SetDCPenColor(previousPenColour);
    dc.SelectPen(previousPen);
}

// The number gets its commas from FormatUIntWithCommas; only the unit's wording depends on which
// bar it is.
std::string CMilkyWayDisplay::ScaleBarLabel(int lengthPixels, double scale, bool first)
{
    std::string n;
    FormatUIntWithCommas(ScaleBarLightYears(lengthPixels, scale), n);
    return n + (first ? " lightyears" : "  ly");
}

// Reads the render copy of the star mode, as Draw does, so the title agrees with the stars of the
// frame. Modes 2 and 3 add two pieces so that the constellation name has its own colour. A mode
// outside 1 to 5 is drawn like mode 1 but gets its own title.
void CMilkyWayDisplay::AddModeTitleLines(CViewDataText& line) const
{
    switch (g_renderMilkyWayViewState.starMode) {
    case 1: line.Add(kTitle, "Milky Way - Selected Star Only"); break;
    case 2:
        line.Add(kTitle, "Milky Way - All Stars in Const: ");
        line.Add(kTitleName, catalog_.GetSelectedConstellationName());
        break;
    case 3:
        line.Add(kTitle, "Milky Way - Vertex Stars in Const: ");
        line.Add(kTitleName, catalog_.GetSelectedConstellationName());
        break;
    case 4: line.Add(kTitle, "Milky Way - Naked Eye Stars"); break;
    case 5: line.Add(kTitle, "Milky Way - All Stars in the Data File"); break;
    default: line.Add(kTitle, "Milky Way - No Valid Mode"); break;
    }
}
