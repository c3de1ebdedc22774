#pragma once

// The drawing surface of every frame: a stateful device context over a QImage.
//
// It keeps the rules the drawing code was written against:
//  - antialiasing off for lines and shapes;
//  - LineTo leaves out its end pixel, so runs laid end to end never overlap;
//  - Rectangle, Ellipse and RoundRect cover left..right-1 and top..bottom-1 with
//    their outline; without one (a null pen) the inside alone covers
//    left..right-2 and top..bottom-2;
//  - lines of a pen two or more pixels wide have round ends; they are rasterised
//    here, span by span, clipped to the clip region;
//  - pen, brush, font, text colour, background colour and mode, text alignment and
//    polygon fill mode stay as set until changed, for the life of the context;
//  - anything drawn far outside the image (coordinates of a million pixels) is
//    clipped before it reaches QPainter, so it costs nothing and never overflows.
//
// Callers filter NaN before converting to int; the context then only sees ints.

#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/LabelHandle.h"
#include "platform/WorkerPool.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QStaticText>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct PixelSize {
    int cx = 0;
    int cy = 0;
    bool operator==(const PixelSize&) const = default;
};

enum class PenStyle { Solid, Dot, Null };

// A pen is a plain value: select it, draw, select the previous one back.
struct DcPen {
    PenStyle style = PenStyle::Solid;
    int width = 0;  // 0 and 1 are both one pixel wide
    COLORREF colour = 0;
    bool dcPen = false;  // the context's own pen, whose colour SetDCPenColor changes

    static DcPen Solid(int width, COLORREF colour) { return {PenStyle::Solid, width, colour, false}; }
    // Dotted pens are one pixel wide (3 on, 3 off); wider ones draw solid.
    static DcPen Dotted(int width, COLORREF colour) { return {PenStyle::Dot, width, colour, false}; }
    static DcPen Null() { return {PenStyle::Null, 0, 0, false}; }
    static DcPen DcColour() { return {PenStyle::Solid, 0, 0, true}; }
    bool operator==(const DcPen&) const = default;
};

struct DcBrush {
    enum class Kind { Solid, Null, DcColour };
    Kind kind = Kind::Solid;
    COLORREF colour = RGB(255, 255, 255);

    static DcBrush Solid(COLORREF colour) { return {Kind::Solid, colour}; }
    static DcBrush Null() { return {Kind::Null, 0}; }
    static DcBrush DcColour() { return {Kind::DcColour, 0}; }
    bool operator==(const DcBrush&) const = default;
};

// Fonts are sized in points at 96 dots per inch, or in pixels. Face names the
// program uses that Linux lacks are mapped onto Debian fonts of about the same widths,
// since the layouts place texts at fixed columns.
class DcFont {
public:
    DcFont();  // the dialog font: "MS Shell Dlg", 8 points

    static constexpr int kNormal = 400;
    static constexpr int kBold = 700;

    static DcFont Point(double points, const std::string& face, int weight = kNormal, bool italic = false);
    // height < 0: the character height in pixels; height > 0: the cell height
    // (ascent + descent); 0: a default size.
    static DcFont Pixel(int height, const std::string& face, int weight = kNormal, bool italic = false);

    // The same face and size from a Qt font description (point sizes at 96 dpi).
    static DcFont FromQFont(const QFont& font);

    const QFont& Font() const { return font_; }
    // The same number for fonts that draw alike, for caches of laid-out texts.
    std::uint32_t Id() const { return id_; }

    // The family the face becomes here, and whether it asks for a bold weight.
    static QString SubstituteFace(const std::string& face, bool* forceBold = nullptr);

private:
    explicit DcFont(QFont font);
    static QFont Make(const std::string& face, int weight, bool italic);
    QFont font_;
    std::uint32_t id_ = 0;
};

// Finished label pictures kept from frame to frame, for a layer that writes the same
// many short texts in one font and one pair of colours on an opaque background every
// frame (the satellites' names). A label is shaped and drawn once; later frames copy
// its box from the store, reached through the caller's handle, without looking the
// text up. The pictures are kept compactly, one byte a pixel into the store's palette
// (the colours that the text's edges blend to), and a label that does not fit that form
// (more colours than the palette holds, glyphs reaching out of the box, a very long
// text) is drawn as plain text instead, with the same pixels.
//
// The store holds every label drawn in the last frame however many there are. Labels
// not drawn lately are dropped once they take more room than the ones in use; a change
// of font or colours forgets them all.
class DcLabelStore {
public:
    DcLabelStore() = default;

    // Marks the start of a frame, for the store's housekeeping.
    void NewFrame();
    std::size_t LabelCount() const { return labelCount_; }
    // How many of them are kept as pictures (the others are drawn as text).
    std::size_t PictureCount() const;
    // Bytes of the pictures and the labels' records.
    std::size_t Bytes() const;

private:
    friend class CDeviceContext;
    static constexpr std::uint32_t kNoPicture = UINT32_MAX;
    struct Label {
        std::string text;
        std::uint32_t generation = 0;  // of the slot: a freed slot makes its handles stale
        std::uint32_t lastFrame = 0;
        // Where its picture lies: page and offset of a block of, for each row, the first
        // and last inked columns (16 bits each), then each row's inked palette indexes.
        std::uint32_t block = kNoPicture;
        std::uint32_t blockBytes = 0;
        int advance = 0;
        std::uint16_t width = 0;
        std::uint16_t height = 0;
        bool live = false;
    };
    // Serves this font and these colours from now on, forgetting every label when
    // they differ from the ones served so far.
    void Bind(const DcFont& font, COLORREF text, COLORREF background);
    Label* Find(const DcLabelHandle& handle, const std::string& utf8);
    // The label Find would give when the store serves this font and these colours, null
    // otherwise; changes nothing.
    const Label* Peek(const DcFont& font, COLORREF text, COLORREF background, const DcLabelHandle& handle,
                      const std::string& utf8) const;
    Label& Add(const std::string& utf8, DcLabelHandle& handle);
    void Clear();
    void Compact();

    DcFont font_;
    bool bound_ = false;
    COLORREF text_ = 0;
    COLORREF background_ = 0;
    std::uint32_t frame_ = 1;
    std::uint32_t generation_ = 1;  // the next slot generation
    std::vector<Label> labels_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t labelCount_ = 0;
    static constexpr int kPageShift = 20;  // pages of 1 MB
    std::uint32_t Allocate(std::size_t bytes);
    std::uint8_t* Block(std::uint32_t at) const
    {
        return pages_[at >> kPageShift].get() + (at & ((1u << kPageShift) - 1));
    }
    std::vector<std::unique_ptr<std::uint8_t[]>> pages_;
    std::size_t pageUsed_ = 0;  // bytes of the last page in use
    std::vector<std::uint8_t> scratch_;
    std::vector<char> missing_;                // of a batch being prepared: the texts not made yet
    std::size_t usedBytes_ = 0;                // pixel bytes of the labels drawn in the current frame
    std::size_t lastFramesBytes_[2] = {0, 0};  // and in the two before
    std::vector<QRgb> palette_;                // entry 0: the background
    std::unordered_map<QRgb, std::uint8_t> paletteIndex_;
};

enum class FillMode { Alternate, Winding };
enum class BkMode { Transparent, Opaque };
enum class RegionOp { And, Or, Xor, Diff, Copy };

// Text alignment flags: one horizontal and one vertical flag or-ed together.
namespace TextAlign {
constexpr unsigned Left = 0;
constexpr unsigned Right = 2;
constexpr unsigned Center = 6;
constexpr unsigned Top = 0;
constexpr unsigned Bottom = 8;
constexpr unsigned Baseline = 24;
}  // namespace TextAlign

// A clip region. Rectangles follow the same right/bottom rule as the shapes.
class DcRegion {
public:
    DcRegion() = default;
    static DcRegion Rect(int left, int top, int right, int bottom);
    static DcRegion Rect(const PixelRect& r) { return Rect(r.left, r.top, r.right, r.bottom); }
    static DcRegion Ellipse(int left, int top, int right, int bottom);
    static DcRegion Polygon(const PixelPoint* points, int count, FillMode mode);
    // The same regions cut to a rectangle: exactly Ellipse(...) or Polygon(...) AND
    // Rect(bound), made only for the rows and columns of bound. A planet zoomed in or a
    // terminator far outside the window costs the window's rows, not its own.
    static DcRegion Ellipse(int left, int top, int right, int bottom, const PixelRect& bound);
    static DcRegion Polygon(const PixelPoint* points, int count, FillMode mode, const PixelRect& bound);

    // this = a op b; returns false when the result is empty.
    bool Combine(const DcRegion& a, const DcRegion& b, RegionOp op);
    bool Contains(int x, int y) const { return region_.contains(QPoint(x, y)); }
    bool IsEmpty() const { return region_.isEmpty(); }
    const QRegion& Region() const { return region_; }
    // The smallest rectangle holding the region (empty when it is).
    PixelRect Bounds() const;

private:
    explicit DcRegion(QRegion r) : region_(std::move(r)) {}
    friend class CDeviceContext;
    QRegion region_;
};

// A run of pixels of one colour on one row, x0..x1 inclusive.
struct DcRun {
    int y = 0;
    int x0 = 0;
    int x1 = 0;
    QRgb colour = 0;
    bool operator==(const DcRun&) const = default;
};

// Calls visit(y, x0, x1, pixel) for each run of equal pixels along the rows of a
// 32-bit picture, top to bottom, left to right.
template <class Visit>
void ForEachPixelRun(const QImage& picture, Visit&& visit)
{
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width();) {
            const QRgb p = line[x];
            int end = x;
            while (end + 1 < picture.width() && line[end + 1] == p)
                ++end;
            visit(y, x, end, p);
            x = end + 1;
        }
    }
}

// Where the walk round a polygon's one-pixel outline stands between two edges.
struct DcOutlineState {
    int fromX = 0, fromY = 0;
    int lastX = 0, lastY = 0;
    int direction = 0;
    bool axisAligned = false;
};

// A polygon made ready once (CDeviceContext::PlanPolygon) for the bands of one picture to
// draw (CDeviceContext::Polygon of the plan): each band goes through only the parts of it
// that reach its rows, and sets the pixels Polygon of the points sets there.
struct DcPolygonPlan {
    static constexpr int kBlock = 32;  // corners, or outline edges, to a block
    struct Rows {
        int top = 0;
        int bottom = 0;
    };
    struct OutlineBlock {
        Rows rows;
        DcOutlineState state;  // before its first edge
    };
    int width = -1;  // of the picture it was made for
    int height = -1;
    bool near = false;  // lies near the picture; when not, drawn from points
    QPolygon corners;   // the points without the repeats
    QPolygon fill;      // the corners the fill needs, when fewer (else empty)
    std::vector<Rows> fillRows;
    std::vector<OutlineBlock> outline;
    std::vector<PixelPoint> points;
};

// One polygon of CDeviceContext::FillPolygons.
struct DcPolygonFill {
    const PixelPoint* points = nullptr;
    int count = 0;
    DcBrush brush;
};

// Lines caught by CDeviceContext::CatchLines, to be drawn later by DrawLines: each
// LineTo as a segment, each Polyline whole, with the pen it was given.
struct DcLineList {
    struct Line {
        DcPen pen;
        std::uint32_t first = 0;  // of points
        std::uint32_t count = 0;
        bool polyline = false;  // otherwise a segment of two points
    };
    struct Rows {  // the rows a line may draw on, its caps included, kept apart for a quick pass
        long long top = 0;
        long long bottom = 0;
    };
    static constexpr std::size_t kRun = 64;  // lines a run of rows holds
    std::vector<Line> lines;
    std::vector<Rows> rows;     // one for each line
    std::vector<Rows> runRows;  // one for each kRun lines: the rows they reach together
    std::vector<PixelPoint> points;
    void Add(const Line& line, const Rows& reach)
    {
        if (lines.size() % kRun == 0)
            runRows.push_back(reach);
        Rows& run = runRows.back();
        run.top = std::min(run.top, reach.top);
        run.bottom = std::max(run.bottom, reach.bottom);
        lines.push_back(line);
        rows.push_back(reach);
    }
    void Clear()
    {
        lines.clear();
        rows.clear();
        runRows.clear();
        points.clear();
    }
};

// What TextOut was asked to draw, for tests that read a frame's texts.
struct DcTextRecord {
    int x = 0;
    int y = 0;
    std::string text;
    COLORREF colour = 0;
    unsigned align = 0;
};

class CDeviceContext {
public:
    // A new black image of the given size (negative sizes give an empty one).
    CDeviceContext(int width, int height);
    // Draws into the given image, converted to the context's pixel format.
    explicit CDeviceContext(QImage image);
    // A band of another context's picture: draws into the same pixels, but only on rows
    // top to bottom - 1, whatever clip is selected, and starts with the other's pen,
    // brush, font, colours, modes, position and clip. Bands of one picture may draw at
    // the same time on different threads while the picture's own context waits: a shape
    // drawn band by band leaves the pixels it leaves drawn whole. A band reads labels
    // from their store and never adds to it (PrepareLabel them on the picture's context
    // first); one not prepared is drawn as plain text, with the same pixels.
    CDeviceContext(CDeviceContext& picture, int top, int bottom);
    ~CDeviceContext();
    CDeviceContext(const CDeviceContext&) = delete;
    CDeviceContext& operator=(const CDeviceContext&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    PixelRect Bounds() const { return {0, 0, Width(), Height()}; }

    // The picture so far. TakeImage ends drawing and hands the image over; the
    // context draws nothing afterwards.
    const QImage& Image() const { return image_; }
    QImage TakeImage();

    // For picture drawing (scaled images, paths). Whoever changes the painter's
    // state puts it back (save/restore) before drawing through the context again.
    QPainter& Painter();

    // Pens, brushes and fonts: each Select returns what it replaced.
    DcPen SelectPen(const DcPen& pen);
    const DcPen& Pen() const { return pen_; }
    COLORREF SetDCPenColor(COLORREF colour);
    COLORREF DCPenColor() const { return dcPenColour_; }
    DcBrush SelectBrush(const DcBrush& brush);
    const DcBrush& Brush() const { return brush_; }
    COLORREF SetDCBrushColor(COLORREF colour);
    DcFont SelectFont(const DcFont& font);
    const DcFont& Font() const { return font_; }

    COLORREF SetTextColor(COLORREF colour);
    COLORREF TextColor() const { return textColour_; }
    COLORREF SetBkColor(COLORREF colour);
    COLORREF BkColor() const { return bkColour_; }
    BkMode SetBkMode(BkMode mode);
    BkMode GetBkMode() const { return bkMode_; }
    unsigned SetTextAlign(unsigned align);
    unsigned GetTextAlign() const { return textAlign_; }
    FillMode SetPolyFillMode(FillMode mode);
    FillMode GetPolyFillMode() const { return fillMode_; }

    // Lines with the current pen.
    PixelPoint MoveTo(int x, int y);  // returns the previous position
    void LineTo(int x, int y);
    PixelPoint CurrentPosition() const { return position_; }
    // Segments from point to point, as LineTo draws them (leaving out the last point);
    // the position does not move.
    void Polyline(const PixelPoint* points, int count);

    COLORREF SetPixel(int x, int y, COLORREF colour);
    COLORREF GetPixel(int x, int y) const;  // black outside the image

    // Shapes: outline with the pen, inside with the brush.
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const PixelRect& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
    void Ellipse(int left, int top, int right, int bottom);
    void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    void Polygon(const PixelPoint* points, int count);
    // Makes the plan of a polygon for pictures of this size; it may be made on any
    // thread. Polygon(plan) then draws what Polygon(points, count) draws, a band only
    // what reaches its rows.
    void PlanPolygon(const PixelPoint* points, int count, DcPolygonPlan& plan) const
    {
        PlanPolygon(width_, height_, points, count, plan);
    }
    static void PlanPolygon(int width, int height, const PixelPoint* points, int count, DcPolygonPlan& plan);
    void Polygon(const DcPolygonPlan& plan);

    // Fills a polygon under the clip, with no outline, covering exactly the pixels of
    // DcRegion::Polygon of the same points: a pixel is inside when its top-left
    // corner is (left edges and top rows included, right edges and bottom rows not).
    void FillPolygon(const PixelPoint* points, int count, FillMode mode, const DcBrush& brush);

    // Fills the polygons in order, leaving the pixels FillPolygon would leave called on
    // each in turn, but setting every pixel once: to the brush of the last polygon that
    // covers it. Nested fills (bands of a sky painted darkest first) cost one layer.
    void FillPolygons(const DcPolygonFill* polygons, int count, FillMode mode);

    // While runs is set, the pixels that the context sets itself (lines, polygon fills,
    // rectangles and small ellipses, row by row under the clip) are appended to runs
    // instead of being drawn; nullptr draws again. What the painter draws (text, large
    // ellipses, outlined polygons, FillSolidRect) is not caught.
    void CaptureRuns(std::vector<DcRun>* runs) { capture_ = runs; }
    // While lines is set, LineTo and Polyline append what they are asked to draw, with
    // the pen, to lines instead of drawing it (LineTo still moves the position); nullptr
    // draws again. DrawLines draws them in order as those calls would have, under the
    // clip of the moment, taking a pen of the context's colour (DcPen's DcColour) in the
    // colour of the moment.
    void CatchLines(DcLineList* lines) { lineCatch_ = lines; }
    void DrawLines(const DcLineList& lines);
    // Sets the pixels of runs, cut to the image but not to the clip: runs caught under a
    // clip were cut to it then.
    void FillRuns(const DcRun* runs, std::size_t count);

    // Fills without touching pen, brush or background colour.
    void FillSolidRect(const PixelRect& r, COLORREF colour);
    void FillRegion(const DcRegion& region, const DcBrush& brush);

    // Clipping. SelectClipRgn copies the region (nullptr removes the clip);
    // ExtSelectClipRgn combines it with the current clip, the whole image when none.
    void SelectClipRgn(const DcRegion* region);
    void ExtSelectClipRgn(const DcRegion& region, RegionOp op);
    bool HasClip() const { return hasClip_; }

    // Text with the current font, colours, background mode and alignment. Returns
    // the text's width, as GetTextExtent measures it, so runs laid side by side
    // need no second measurement.
    int TextOut(int x, int y, const std::string& utf8);
    // The same, drawn from a label store through the caller's handle (the same
    // pixels); the handle is set when the label is made.
    int TextOut(int x, int y, const std::string& utf8, DcLabelStore& store, DcLabelHandle& handle);
    // Finds or makes the label that TextOut(x, y, utf8, store, handle) draws with the
    // current font and colours and counts it as used this frame, without drawing it.
    void PrepareLabel(const std::string& utf8, DcLabelStore& store, DcLabelHandle& handle);
    // PrepareLabel for texts 0 to count - 1 (a null text is passed over): those already
    // made are counted on the pool's threads, the others made on this one, in order.
    // then, when given, is called once for each text as soon as its label is ready (or
    // it has none): on the pool's threads, and on this one for the labels made here.
    struct LabelText {
        const std::string* utf8 = nullptr;
        DcLabelHandle* handle = nullptr;
    };
    void PrepareLabels(std::size_t count, const std::function<LabelText(std::size_t)>& text, DcLabelStore& store,
                       CWorkerPool& pool, const std::function<void(std::size_t)>& then = {});
    // What a band of this context draws for TextOut(x, y, utf8, store, handle): nothing,
    // the label's picture (box set: every pixel of the box within the clip is written,
    // whatever lay there), or the text drawn plainly.
    enum class LabelDrawing { Nothing, Box, Text };
    LabelDrawing LabelBox(int x, int y, const std::string& utf8, const DcLabelStore& store, const DcLabelHandle& handle,
                          PixelRect& box) const;
    // Whether the picture may be drawn in bands: the context draws, is no band itself,
    // and neither catches runs nor records texts.
    bool CanDrawInBands() const { return bits_ && band_.isEmpty() && !capture_ && !textRecords_ && !lineCatch_; }
    // Width (trailing blanks included) and cell height of the text.
    PixelSize GetTextExtent(const std::string& utf8) const;
    int TextAscent() const;
    int TextHeight() const;

    // Texts are shaped once and kept across frames and contexts, on each thread (a
    // bounded number of them). For tests: whether this thread keeps them (when not, every
    // text is shaped afresh, the plain path), and how many it keeps.
    static void KeepShapedTexts(bool keep);
    static std::size_t KeptShapedTexts();
    // Polygons go to the painter with fewer corners where that fills the same pixels, and
    // their one-pixel solid outlines are set by the context itself, with the painter's
    // pixels. For tests: whether this thread's contexts do so (when not, the painter
    // draws the whole polygon, the plain path).
    static void SetPolygonFastPaths(bool on);

    // Every TextOut from now on is also appended to records (nullptr stops it).
    void RecordTexts(std::vector<DcTextRecord>* records) { textRecords_ = records; }

    // Copies a block of another context's picture, replacing what is here.
    void BitBlt(int x, int y, int width, int height, const CDeviceContext& source, int sourceX, int sourceY);
    // Copies the region's pixels from a context of the same size, each colour exchanged
    // for its partner in the table (from, to). Stops and returns false at a colour the
    // table lacks, leaving the copy unfinished. The clip plays no part.
    bool CopyRecoloured(const CDeviceContext& source, const DcRegion& region,
                        const std::vector<std::pair<COLORREF, COLORREF>>& table);

private:
    // The box of a text of this width by the alignment; false when it lies wholly off
    // the picture.
    bool TextBox(int x, int y, int advance, QRect& box) const;
    // Fills the box's background when opaque and applies the font and colour.
    void PrepareText(const QRect& box);
    bool Ready();
    void ApplyPen();
    void ApplyBrush();
    void ApplyFont();
    void ApplyTextPen();
    const QFontMetrics& Metrics() const;
    QColor PenColour() const;
    bool PixelAllowed(int x, int y) const;
    void ThinLine(long long x0, long long y0, long long x1, long long y1);
    void SetClip(const QRegion* region);
    void Begin();
    void HorizontalRun(int y, int x0, int x1, QRgb colour);  // x0..x1 inclusive, x0 <= x1
    void CaptureRun(int y, int x0, int x1, QRgb colour);
    // x0..x1 inclusive on row y, cut to the image and to the clip, whatever its shape.
    void Span(long long y, long long x0, long long x1, QRgb colour);
    // startCap false leaves out the round cap at the start (filled by the segment before).
    void WideLine(long long x0, long long y0, long long x1, long long y1, bool startCap = true);
    // A small ellipse with a one-pixel outline or none, set from the runs the painter
    // makes of one that size; false when it is not such an ellipse.
    bool StampEllipse(int left, int top, int right, int bottom);
    // Draws a stored label's box at (x, y), cut to the image and the clip.
    void CopyLabel(const DcLabelStore& store, const DcLabelStore::Label& label, int x, int y);
    void MakeLabel(DcLabelStore& store, DcLabelStore::Label& label);
    // The text's width and, when it is to be drawn, its shaped form, kept across
    // frames; shaped is null when the text is not kept.
    int ShapedAdvance(const std::string& utf8, const QStaticText** shaped) const;
    int PlainTextOut(int x, int y, const std::string& utf8);
    // Copies the block from of a picture of the image's format to (x, y), cut to the
    // image and the clip; from lies within the picture.
    void CopyBlock(const QImage& picture, const QRect& from, int x, int y);
    void Segment(long long x0, long long y0, long long x1, long long y1);
    void DrawPolygon(const QPolygon& polygon);
    // The one-pixel outline of a closed polygon, as the painter's stroker sets it; with
    // a plan, a band walks only the blocks of edges that reach its rows.
    void ThinOutline(const QPolygon& polygon, const DcPolygonPlan* plan = nullptr);
    // The corners of a deduplicated polygon, the fill corners and the outline.
    void DrawCorners(const QPolygon& polygon, const DcPolygonPlan* plan);

    QImage image_;
    int width_ = 0;  // of image_, asked for on every pixel run
    int height_ = 0;
    QPainter painter_;

    DcPen pen_ = DcPen::Solid(0, RGB(0, 0, 0));
    DcBrush brush_ = DcBrush::Solid(RGB(255, 255, 255));
    DcFont font_;
    COLORREF dcPenColour_ = RGB(0, 0, 0);
    COLORREF dcBrushColour_ = RGB(255, 255, 255);
    COLORREF textColour_ = RGB(0, 0, 0);
    COLORREF bkColour_ = RGB(255, 255, 255);
    BkMode bkMode_ = BkMode::Opaque;
    unsigned textAlign_ = TextAlign::Left | TextAlign::Top;
    FillMode fillMode_ = FillMode::Alternate;
    PixelPoint position_;

    // What the painter has been given, so unchanged state is not set again.
    bool penApplied_ = false;
    bool brushApplied_ = false;
    bool fontApplied_ = false;
    bool textPenApplied_ = false;  // the painter's pen is the text colour below
    COLORREF textPenColour_ = 0;
    // The selected font's metrics, made once per font.
    mutable std::optional<QFontMetrics> metrics_;
    mutable int ascent_ = 0;  // of metrics_
    mutable int descent_ = 0;

    std::vector<DcTextRecord>* textRecords_ = nullptr;
    std::vector<DcRun>* capture_ = nullptr;
    DcLineList* lineCatch_ = nullptr;

    // A band's rows (empty for a whole picture): every clip is cut to them.
    QRect band_;
    bool hasClip_ = false;
    QRegion clip_;
    // Where single pixels and straight runs may be written straight into the
    // image: the image, cut to the clip when the clip is one rectangle.
    bool fastClip_ = true;
    QRect fastArea_;
    // Otherwise the clip's spans, row by row: spans_[rowStart_[y] .. rowStart_[y + 1]).
    std::vector<int> rowStart_;
    std::vector<std::pair<int, int>> spans_;
    uchar* bits_ = nullptr;
    qsizetype bytesPerLine_ = 0;
};

// The pixel value the image holds for a colour.
inline QRgb ToQRgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQRgb(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }
