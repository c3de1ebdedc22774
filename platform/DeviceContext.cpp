#include "platform/DeviceContext.h"

#include <QCoreApplication>
#include <QThread>
#include <QFontMetrics>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Shapes reaching further than this beyond the image are cut at this distance, so
// outlines drawn along the cut stay invisible even with the widest pen.
constexpr long long kMargin = 64;
// Shapes reaching further than this are no longer handed to QPainter whole.
constexpr long long kShapeReach = 8192;
// Regions live in client coordinates; nothing a window shows lies further out.
constexpr double kRegionLimit = 32768.0;

struct Box {
    double left, top, right, bottom;
};

int ClampToInt(long long v, long long lo, long long hi) { return static_cast<int>(std::clamp(v, lo, hi)); }

// Liang-Barsky: cuts the segment to the box; false when nothing of it lies inside.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, const Box& box)
{
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    double t0 = 0.0;
    double t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - box.left, box.right - x0, y0 - box.top, box.bottom - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            if (t > t1)
                return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return false;
            t1 = std::min(t1, t);
        }
    }
    const double ox = x0;
    const double oy = y0;
    x1 = ox + t1 * dx;
    y1 = oy + t1 * dy;
    x0 = ox + t0 * dx;
    y0 = oy + t0 * dy;
    return true;
}

// Sutherland-Hodgman against a rectangle. For points inside the rectangle the
// result has the same winding number as the input, so both fill rules still hold.
std::vector<QPointF> ClipPolygon(std::vector<QPointF> points, const Box& box)
{
    std::vector<QPointF> out;
    for (int edge = 0; edge < 4 && !points.empty(); ++edge) {
        auto inside = [&](const QPointF& p) {
            switch (edge) {
            case 0: return p.x() >= box.left;
            case 1: return p.x() <= box.right;
            case 2: return p.y() >= box.top;
            default: return p.y() <= box.bottom;
            }
        };
        auto cross = [&](const QPointF& a, const QPointF& b) {
            double t;
            switch (edge) {
            case 0: t = (box.left - a.x()) / (b.x() - a.x()); break;
            case 1: t = (box.right - a.x()) / (b.x() - a.x()); break;
            case 2: t = (box.top - a.y()) / (b.y() - a.y()); break;
            default: t = (box.bottom - a.y()) / (b.y() - a.y()); break;
            }
            return QPointF(a.x() + t * (b.x() - a.x()), a.y() + t * (b.y() - a.y()));
        };
        out.clear();
        QPointF prev = points.back();
        bool prevIn = inside(prev);
        for (const QPointF& cur : points) {
            const bool curIn = inside(cur);
            if (curIn != prevIn)
                out.push_back(cross(prev, cur));
            if (curIn)
                out.push_back(cur);
            prev = cur;
            prevIn = curIn;
        }
        points.swap(out);
    }
    return points;
}

QPolygon RoundPolygon(const std::vector<QPointF>& points)
{
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const QPointF& p : points)
        polygon.append(QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))));
    return polygon;
}

// An ellipse as a polygon fine enough that no chord strays half a pixel from it.
std::vector<QPointF> EllipsePoints(double left, double top, double right, double bottom)
{
    const double cx = (left + right) / 2.0;
    const double cy = (top + bottom) / 2.0;
    const double rx = (right - left) / 2.0;
    const double ry = (bottom - top) / 2.0;
    const double r = std::max(rx, ry);
    const int n = static_cast<int>(std::clamp(4.0 * std::sqrt(std::max(r, 1.0)), 32.0, 20000.0));
    std::vector<QPointF> points;
    points.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        points.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
    }
    return points;
}

Qt::FillRule ToFillRule(FillMode mode) { return mode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill; }

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

struct FaceSubstitute {
    const char* face;
    const char* family;
    bool bold;
};

constexpr std::array<FaceSubstitute, 4> kFaceSubstitutes{{
    {"Segoe UI", "Liberation Sans", false},
    {"Microsoft Sans Serif", "DejaVu Sans", false},
    {"MS Shell Dlg", "DejaVu Sans", false},
    {"Bahnschrift SemiBold", "DejaVu Sans Condensed", true},
}};

constexpr int kDefaultFontPixels = 13;
constexpr int kLargestFontPixels = 1000;

}  // namespace

// ---------------------------------------------------------------- fonts

namespace {

// One number for every font description met so far, so that caches of laid-out texts
// key on a number rather than on the font.
std::uint32_t FontIdOf(const QFont& font)
{
    static std::mutex lock;
    static std::unordered_map<std::string, std::uint32_t> ids;
    const std::string key = font.key().toStdString();
    std::scoped_lock held(lock);
    return ids.try_emplace(key, static_cast<std::uint32_t>(ids.size() + 1)).first->second;
}

}  // namespace

DcFont::DcFont(QFont font) : font_(std::move(font)), id_(FontIdOf(font_)) {}

DcFont::DcFont() : font_(Make("MS Shell Dlg", kNormal, false))
{
    font_.setPixelSize(11);  // 8 points at 96 dpi
    id_ = FontIdOf(font_);
}

QString DcFont::SubstituteFace(const std::string& face, bool* forceBold)
{
    const QString name = QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
    for (const FaceSubstitute& s : kFaceSubstitutes) {
        if (name.compare(QLatin1String(s.face), Qt::CaseInsensitive) == 0) {
            if (forceBold)
                *forceBold = s.bold;
            return QString::fromLatin1(s.family);
        }
    }
    if (forceBold)
        *forceBold = false;
    return name;
}

QFont DcFont::Make(const std::string& face, int weight, bool italic)
{
    bool bold = false;
    QFont font(SubstituteFace(face, &bold));
    if (bold)
        weight = std::max(weight, static_cast<int>(kBold));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight <= 0 ? kNormal : weight, 100, 900)));
    font.setItalic(italic);
    return font;
}

DcFont DcFont::Point(double points, const std::string& face, int weight, bool italic)
{
    QFont font = Make(face, weight, italic);
    int pixels = kDefaultFontPixels;
    if (std::isfinite(points) && points > 0.0)
        pixels = static_cast<int>(std::clamp(std::round(points * 96.0 / 72.0), 1.0, double(kLargestFontPixels)));
    font.setPixelSize(pixels);
    return DcFont(font);
}

DcFont DcFont::Pixel(int height, const std::string& face, int weight, bool italic)
{
    QFont font = Make(face, weight, italic);
    const long long h = std::clamp<long long>(height, -kLargestFontPixels, kLargestFontPixels);
    if (h < 0) {
        font.setPixelSize(static_cast<int>(-h));
    } else if (h > 0) {
        // A positive height is the whole cell; scale the character size to fit it.
        font.setPixelSize(static_cast<int>(h));
        const int cell = QFontMetrics(font).height();
        if (cell > 0)
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(double(h) * double(h) / cell))));
    } else {
        font.setPixelSize(kDefaultFontPixels);
    }
    return DcFont(font);
}

DcFont DcFont::FromQFont(const QFont& source)
{
    const std::string face = source.family().toStdString();
    const int weight = static_cast<int>(source.weight());
    if (source.pixelSize() > 0)
        return Pixel(-source.pixelSize(), face, weight, source.italic());
    return Point(source.pointSizeF(), face, weight, source.italic());
}

// ---------------------------------------------------------------- regions

DcRegion DcRegion::Rect(int left, int top, int right, int bottom)
{
    const long long lim = static_cast<long long>(kRegionLimit);
    long long l = std::clamp<long long>(std::min(left, right), -lim, lim);
    long long r = std::clamp<long long>(std::max(left, right), -lim, lim);
    long long t = std::clamp<long long>(std::min(top, bottom), -lim, lim);
    long long b = std::clamp<long long>(std::max(top, bottom), -lim, lim);
    if (r <= l || b <= t)
        return DcRegion();
    return DcRegion(QRegion(QRect(int(l), int(t), int(r - l), int(b - t))));
}

namespace {

QRegion PolygonRegion(std::vector<QPointF> points, Qt::FillRule rule)
{
    const Box limit{-kRegionLimit, -kRegionLimit, kRegionLimit, kRegionLimit};
    points = ClipPolygon(std::move(points), limit);
    if (points.size() < 3)
        return QRegion();
    return QRegion(RoundPolygon(points), rule);
}

}  // namespace

DcRegion DcRegion::Ellipse(int left, int top, int right, int bottom)
{
    const int l = std::min(left, right);
    const int r = std::max(left, right);
    const int t = std::min(top, bottom);
    const int b = std::max(top, bottom);
    if (static_cast<long long>(r) - l < 1 || static_cast<long long>(b) - t < 1)
        return DcRegion();
    const long long lim = kShapeReach;
    if (l >= -lim && t >= -lim && r <= lim && b <= lim)
        return DcRegion(QRegion(QRect(l, t, r - l, b - t), QRegion::Ellipse));
    return DcRegion(PolygonRegion(EllipsePoints(l, t, r, b), Qt::OddEvenFill));
}

DcRegion DcRegion::Polygon(const PixelPoint* points, int count, FillMode mode)
{
    if (!points || count < 3)
        return DcRegion();
    std::vector<QPointF> list;
    list.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        list.emplace_back(points[i].x, points[i].y);
    return DcRegion(PolygonRegion(std::move(list), ToFillRule(mode)));
}

namespace {

long long EdgeCeil(const PixelPoint& a, const PixelPoint& b, long long y);

// The pixels of the polygon region of these points that lie within bound, as QRegion
// would hold them (a pixel is inside when its top-left corner is: left edges and top
// rows in, right edges and bottom rows out), made row by row over bound's rows only.
QRegion PolygonRowsIn(const QPolygon& polygon, Qt::FillRule rule, const QRect& bound)
{
    const qsizetype n = polygon.size();
    if (n < 3 || bound.isEmpty())
        return QRegion();
    struct Edge {
        PixelPoint a, b;
        long long top, bottom;  // rows top..bottom-1
        int direction;
    };
    std::vector<Edge> edges;
    edges.reserve(static_cast<size_t>(n));
    long long firstRow = LLONG_MAX;
    long long lastRow = LLONG_MIN;
    for (qsizetype i = 0; i < n; ++i) {
        const QPoint& p = polygon[i];
        const QPoint& q = polygon[(i + 1) % n];
        if (p.y() == q.y())
            continue;
        const long long top = std::min(p.y(), q.y());
        const long long bottom = std::max(p.y(), q.y());
        if (bottom <= bound.top() || top > bound.bottom())
            continue;
        edges.push_back({{p.x(), p.y()}, {q.x(), q.y()}, top, bottom, q.y() > p.y() ? 1 : -1});
        firstRow = std::min(firstRow, top);
        lastRow = std::max(lastRow, bottom - 1);
    }
    firstRow = std::max<long long>(firstRow, bound.top());
    lastRow = std::min<long long>(lastRow, bound.bottom());
    if (edges.empty() || firstRow > lastRow)
        return QRegion();
    std::sort(edges.begin(), edges.end(), [](const Edge& p, const Edge& q) { return p.top < q.top; });

    const long long left = bound.left();
    const long long right = static_cast<long long>(bound.right()) + 1;
    std::vector<const Edge*> active;
    std::vector<std::pair<long long, int>> crossings;
    std::vector<std::pair<long long, long long>> spans, previous;  // [from, to)
    std::vector<QRect> rects;
    size_t bandStart = 0;
    long long previousRow = LLONG_MIN;
    size_t next = 0;
    auto add = [&](long long from, long long to) {
        from = std::max(from, left);
        to = std::min(to, right);
        if (from >= to)
            return;
        if (!spans.empty() && from <= spans.back().second)
            spans.back().second = std::max(spans.back().second, to);
        else
            spans.emplace_back(from, to);
    };
    for (long long y = firstRow; y <= lastRow; ++y) {
        while (next < edges.size() && edges[next].top <= y)
            active.push_back(&edges[next++]);
        std::erase_if(active, [y](const Edge* e) { return e->bottom <= y; });
        crossings.clear();
        for (const Edge* e : active)
            crossings.emplace_back(EdgeCeil(e->a, e->b, y), e->direction);
        std::sort(crossings.begin(), crossings.end());
        spans.clear();
        if (rule == Qt::OddEvenFill) {
            for (size_t k = 0; k + 1 < crossings.size(); k += 2)
                add(crossings[k].first, crossings[k + 1].first);
        } else {
            int winding = 0;
            for (size_t k = 0; k + 1 < crossings.size(); ++k) {
                winding += crossings[k].second;
                if (winding != 0)
                    add(crossings[k].first, crossings[k + 1].first);
            }
        }
        if (spans.empty())
            continue;
        if (y == previousRow + 1 && spans == previous) {
            // The same spans as the row above: the band grows a row.
            for (size_t k = bandStart; k < rects.size(); ++k)
                rects[k].setHeight(rects[k].height() + 1);
        } else {
            bandStart = rects.size();
            for (const auto& s : spans)
                rects.emplace_back(static_cast<int>(s.first), static_cast<int>(y), static_cast<int>(s.second - s.first),
                                   1);
            previous.swap(spans);
        }
        previousRow = y;
    }
    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

// The polygon QRegion makes of an ellipse.
QPolygon QtEllipsePolygon(const QRect& box)
{
    QPainterPath path;
    path.addEllipse(box.x(), box.y(), box.width(), box.height());
    const QList<QPolygonF> polygons = path.toSubpathPolygons();
    return polygons.isEmpty() ? QPolygon() : polygons.first().toPolygon();
}

// The points of a polygon region as PolygonRegion rounds them, after the cut to the
// region limit.
QPolygon RegionPolygon(std::vector<QPointF> points)
{
    const Box limit{-kRegionLimit, -kRegionLimit, kRegionLimit, kRegionLimit};
    points = ClipPolygon(std::move(points), limit);
    if (points.size() < 3)
        return QPolygon();
    return RoundPolygon(points);
}

}  // namespace

DcRegion DcRegion::Ellipse(int left, int top, int right, int bottom, const PixelRect& bound)
{
    const int l = std::min(left, right);
    const int r = std::max(left, right);
    const int t = std::min(top, bottom);
    const int b = std::max(top, bottom);
    if (static_cast<long long>(r) - l < 1 || static_cast<long long>(b) - t < 1)
        return DcRegion();
    const QRect box = Rect(bound).region_.boundingRect();
    if (box.isEmpty())
        return DcRegion();
    // An ellipse no taller than the rectangle costs no more whole.
    if (static_cast<long long>(b) - t <= box.height()) {
        DcRegion whole = Ellipse(l, t, r, b);
        whole.region_ = whole.region_.intersected(box);
        return whole;
    }
    const long long lim = kShapeReach;
    if (l >= -lim && t >= -lim && r <= lim && b <= lim)
        return DcRegion(PolygonRowsIn(QtEllipsePolygon(QRect(l, t, r - l, b - t)), Qt::OddEvenFill, box));
    return DcRegion(PolygonRowsIn(RegionPolygon(EllipsePoints(l, t, r, b)), Qt::OddEvenFill, box));
}

DcRegion DcRegion::Polygon(const PixelPoint* points, int count, FillMode mode, const PixelRect& bound)
{
    if (!points || count < 3)
        return DcRegion();
    const QRect box = Rect(bound).region_.boundingRect();
    if (box.isEmpty())
        return DcRegion();
    std::vector<QPointF> list;
    list.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        list.emplace_back(points[i].x, points[i].y);
    return DcRegion(PolygonRowsIn(RegionPolygon(std::move(list)), ToFillRule(mode), box));
}

PixelRect DcRegion::Bounds() const
{
    const QRect r = region_.boundingRect();
    if (r.isEmpty())
        return {};
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

bool DcRegion::Combine(const DcRegion& a, const DcRegion& b, RegionOp op)
{
    switch (op) {
    case RegionOp::And: region_ = a.region_.intersected(b.region_); break;
    case RegionOp::Or: region_ = a.region_.united(b.region_); break;
    case RegionOp::Xor: region_ = a.region_.xored(b.region_); break;
    case RegionOp::Diff: region_ = a.region_.subtracted(b.region_); break;
    case RegionOp::Copy: region_ = a.region_; break;
    }
    return !region_.isEmpty();
}

// ---------------------------------------------------------------- context

CDeviceContext::CDeviceContext(int width, int height)
    : image_(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32)
{
    if (!image_.isNull())
        image_.fill(Qt::black);
    Begin();
}

CDeviceContext::CDeviceContext(QImage image)
{
    // Taken over, not converted, when it has the right format already: an image that
    // nobody else holds is then drawn into in place, with no copy.
    if (image.format() == QImage::Format_RGB32)
        image_ = std::move(image);
    else
        image_ = image.convertToFormat(QImage::Format_RGB32);
    Begin();
}

CDeviceContext::CDeviceContext(CDeviceContext& picture, int top, int bottom)
    : pen_(picture.pen_),
      brush_(picture.brush_),
      font_(picture.font_),
      dcPenColour_(picture.dcPenColour_),
      dcBrushColour_(picture.dcBrushColour_),
      textColour_(picture.textColour_),
      bkColour_(picture.bkColour_),
      bkMode_(picture.bkMode_),
      textAlign_(picture.textAlign_),
      fillMode_(picture.fillMode_),
      position_(picture.position_)
{
    // The picture's pixels, not a copy: an image made on them writes into them.
    if (picture.bits_)
        image_ = QImage(picture.bits_, picture.width_, picture.height_, picture.bytesPerLine_, QImage::Format_RGB32);
    Begin();
    if (!Ready())
        return;
    band_ = QRect(0, top, width_, std::max(bottom - top, 0)).intersected(image_.rect());
    if (band_.isEmpty())  // no rows: nothing is drawn
        band_ = QRect(0, -2, 1, 1);
    SetClip(picture.hasClip_ ? &picture.clip_ : nullptr);
}

CDeviceContext::~CDeviceContext()
{
    if (painter_.isActive())
        painter_.end();
}

void CDeviceContext::Begin()
{
    width_ = image_.width();
    height_ = image_.height();
    if (image_.isNull())
        return;
    // bits() before begin so the image owns its pixels alone; the painter and the
    // direct pixel writes then share one buffer.
    bits_ = image_.bits();
    bytesPerLine_ = image_.bytesPerLine();
    painter_.begin(&image_);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    fastClip_ = true;
    fastArea_ = image_.rect();
}

bool CDeviceContext::Ready() { return painter_.isActive(); }

QImage CDeviceContext::TakeImage()
{
    if (painter_.isActive())
        painter_.end();
    bits_ = nullptr;
    QImage out = std::move(image_);
    image_ = QImage();
    width_ = height_ = 0;
    return out;
}

QPainter& CDeviceContext::Painter()
{
    penApplied_ = false;
    brushApplied_ = false;
    fontApplied_ = false;
    textPenApplied_ = false;
    return painter_;
}

DcPen CDeviceContext::SelectPen(const DcPen& pen)
{
    DcPen old = pen_;
    if (!(pen == pen_)) {
        pen_ = pen;
        penApplied_ = false;
    }
    return old;
}

COLORREF CDeviceContext::SetDCPenColor(COLORREF colour)
{
    const COLORREF old = dcPenColour_;
    if (colour != dcPenColour_) {
        dcPenColour_ = colour;
        if (pen_.dcPen)
            penApplied_ = false;
    }
    return old;
}

DcBrush CDeviceContext::SelectBrush(const DcBrush& brush)
{
    DcBrush old = brush_;
    if (!(brush == brush_)) {
        brush_ = brush;
        brushApplied_ = false;
    }
    return old;
}

COLORREF CDeviceContext::SetDCBrushColor(COLORREF colour)
{
    const COLORREF old = dcBrushColour_;
    if (colour != dcBrushColour_) {
        dcBrushColour_ = colour;
        if (brush_.kind == DcBrush::Kind::DcColour)
            brushApplied_ = false;
    }
    return old;
}

DcFont CDeviceContext::SelectFont(const DcFont& font)
{
    DcFont old = font_;
    font_ = font;
    fontApplied_ = false;
    metrics_.reset();
    return old;
}

COLORREF CDeviceContext::SetTextColor(COLORREF colour) { return std::exchange(textColour_, colour); }

COLORREF CDeviceContext::SetBkColor(COLORREF colour) { return std::exchange(bkColour_, colour); }

BkMode CDeviceContext::SetBkMode(BkMode mode) { return std::exchange(bkMode_, mode); }

unsigned CDeviceContext::SetTextAlign(unsigned align) { return std::exchange(textAlign_, align); }

FillMode CDeviceContext::SetPolyFillMode(FillMode mode) { return std::exchange(fillMode_, mode); }

QColor CDeviceContext::PenColour() const { return ToQColor(pen_.dcPen ? dcPenColour_ : pen_.colour); }

void CDeviceContext::ApplyPen()
{
    if (penApplied_)
        return;
    penApplied_ = true;
    textPenApplied_ = false;
    if (pen_.style == PenStyle::Null) {
        painter_.setPen(Qt::NoPen);
        return;
    }
    if (pen_.width <= 1) {
        // A cosmetic pen with flat caps leaves out the end pixel of a line.
        QPen pen(PenColour(), 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        if (pen_.style == PenStyle::Dot)
            pen.setDashPattern({3.0, 3.0});
        painter_.setPen(pen);
        return;
    }
    painter_.setPen(QPen(PenColour(), std::min(pen_.width, 64), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void CDeviceContext::ApplyBrush()
{
    if (brushApplied_)
        return;
    brushApplied_ = true;
    switch (brush_.kind) {
    case DcBrush::Kind::Null: painter_.setBrush(Qt::NoBrush); break;
    case DcBrush::Kind::Solid: painter_.setBrush(ToQColor(brush_.colour)); break;
    case DcBrush::Kind::DcColour: painter_.setBrush(ToQColor(dcBrushColour_)); break;
    }
}

void CDeviceContext::ApplyFont()
{
    if (fontApplied_)
        return;
    fontApplied_ = true;
    painter_.setFont(font_.Font());
}

void CDeviceContext::ApplyTextPen()
{
    if (textPenApplied_ && textPenColour_ == textColour_)
        return;
    painter_.setPen(ToQColor(textColour_));
    textPenApplied_ = true;
    textPenColour_ = textColour_;
    penApplied_ = false;
}

const QFontMetrics& CDeviceContext::Metrics() const
{
    if (!metrics_) {
        metrics_.emplace(font_.Font());
        // Asked of the metrics, these take a lock of the whole process each time.
        ascent_ = metrics_->ascent();
        descent_ = metrics_->descent();
    }
    return *metrics_;
}

bool CDeviceContext::PixelAllowed(int x, int y) const
{
    if (fastClip_)  // fastArea_ is normalised, or empty with right < left
        return x >= fastArea_.left() && x <= fastArea_.right() && y >= fastArea_.top() && y <= fastArea_.bottom();
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return false;
    const auto row = static_cast<size_t>(y);
    for (int i = rowStart_[row]; i < rowStart_[row + 1]; ++i) {
        const auto& span = spans_[static_cast<size_t>(i)];
        if (x >= span.first && x <= span.second)
            return true;
    }
    return false;
}

void CDeviceContext::HorizontalRun(int y, int x0, int x1, QRgb colour)
{
    if (y < fastArea_.top() || y > fastArea_.bottom())
        return;
    x0 = std::max(x0, fastArea_.left());
    x1 = std::min(x1, fastArea_.right());
    if (x0 > x1)
        return;
    if (capture_) {
        CaptureRun(y, x0, x1, colour);
        return;
    }
    QRgb* line = reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_);
    std::fill(line + x0, line + x1 + 1, colour);
}

void CDeviceContext::CaptureRun(int y, int x0, int x1, QRgb colour)
{
    // Pixels laid one after another along a row (a thin line's) become one run.
    if (!capture_->empty()) {
        DcRun& last = capture_->back();
        if (last.y == y && last.colour == colour && x0 == last.x1 + 1) {
            last.x1 = x1;
            return;
        }
    }
    capture_->push_back({y, x0, x1, colour});
}

void CDeviceContext::FillRuns(const DcRun* runs, std::size_t count)
{
    if (!Ready() || !runs)
        return;
    for (std::size_t i = 0; i < count; ++i) {
        const DcRun& run = runs[i];
        if (run.y < 0 || run.y >= height_)
            continue;
        const int x0 = std::max(run.x0, 0);
        const int x1 = std::min(run.x1, width_ - 1);
        if (x0 > x1)
            continue;
        QRgb* line = reinterpret_cast<QRgb*>(bits_ + run.y * bytesPerLine_);
        std::fill(line + x0, line + x1 + 1, run.colour);
    }
}

// One-pixel lines are rasterised here rather than by QPainter, which draws a line
// the same whichever way it runs and so would leave out the wrong end of lines
// drawn leftward or upward. Every pixel from the start up to, not including, the
// end; the minor coordinate is rounded half away from the start. Only the part of
// the line over the image is walked, however far away its ends are.
void CDeviceContext::ThinLine(long long x0, long long y0, long long x1, long long y1)
{
    const QRgb colour = ToQRgb(pen_.dcPen ? dcPenColour_ : pen_.colour);
    const bool dotted = pen_.style == PenStyle::Dot;
    const long long w = Width();
    const long long h = Height();

    if (y0 == y1 && !dotted && fastClip_) {
        const long long first = x1 > x0 ? x0 : x1 + 1;
        const long long last = x1 > x0 ? x1 - 1 : x0;
        if (y0 >= 0 && y0 < h && last >= 0 && first < w)
            HorizontalRun(int(y0), ClampToInt(first, 0, w - 1), ClampToInt(last, 0, w - 1), colour);
        return;
    }

    const long long dx = x1 - x0;
    const long long dy = y1 - y0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long n = xMajor ? std::llabs(dx) : std::llabs(dy);  // pixels drawn
    const long long minorDelta = xMajor ? dy : dx;
    const long long majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const long long minorStep = minorDelta < 0 ? -1 : 1;
    const long long am = std::llabs(minorDelta);
    const long long major0 = xMajor ? x0 : y0;
    const long long minor0 = xMajor ? y0 : x0;
    const long long majorSize = xMajor ? w : h;
    const long long minorSize = xMajor ? h : w;

    // The steps t in [tFirst, tLast] whose major coordinate lies on the image.
    long long tFirst = 0;
    long long tLast = n - 1;
    if (majorStep > 0) {
        tFirst = std::max(tFirst, -major0);
        tLast = std::min(tLast, majorSize - 1 - major0);
    } else {
        tFirst = std::max(tFirst, major0 - (majorSize - 1));
        tLast = std::min(tLast, major0);
    }
    if (tFirst > tLast)
        return;
    if (am > 0) {
        // Narrow further by the minor range, generously, from the line's slope.
        const double slope = double(am) / double(n);
        const double enter = minorStep > 0 ? double(-minor0) : double(minor0 - (minorSize - 1));
        const double leave = minorStep > 0 ? double(minorSize - 1 - minor0) : double(minor0);
        // The minor offset reaches k at t = (k - 1/2) / slope: rounded half away, the line
        // steps onto a row half a pixel early.
        const double tEnter = (enter - 0.5) / slope - 2.0;
        const double tLeave = (leave + 1.0) / slope + 2.0;
        if (tEnter > double(tFirst))
            tFirst = tEnter > double(tLast) ? tLast + 1 : static_cast<long long>(tEnter);
        if (tLeave < double(tLast))
            tLast = tLeave < double(tFirst) ? tFirst - 1 : static_cast<long long>(tLeave);
        if (tFirst > tLast)
            return;
    } else if (minor0 < 0 || minor0 >= minorSize) {
        return;
    }

    // The minor offset at step t is floor((2 t am + n) / 2n), kept as quotient and
    // remainder; the start needs 128 bits when the ends lie far apart. Most lines start
    // on the picture (t = 0: quotient 0, remainder n) or near it.
    const long long twoN = 2 * n;
    long long q = 0;
    long long r = n;
    constexpr long long kSmall = 1LL << 30;
    if (tFirst > 0 && tFirst < kSmall && am < kSmall && n < kSmall) {
        const long long start = 2 * tFirst * am + n;
        q = start / twoN;
        r = start % twoN;
    } else if (tFirst > 0) {
        const __int128 start = static_cast<__int128>(2) * tFirst * am + n;
        q = static_cast<long long>(start / twoN);
        r = static_cast<long long>(start % twoN);
    }
    for (long long t = tFirst; t <= tLast; ++t) {
        if (!dotted || t % 6 < 3) {
            const long long major = major0 + t * majorStep;
            const long long minor = minor0 + q * minorStep;
            const long long px = xMajor ? major : minor;
            const long long py = xMajor ? minor : major;
            if (px >= 0 && py >= 0 && px < w && py < h && PixelAllowed(int(px), int(py))) {
                if (capture_)
                    CaptureRun(int(py), int(px), int(px), colour);
                else
                    reinterpret_cast<QRgb*>(bits_ + py * bytesPerLine_)[px] = colour;
            }
        }
        r += 2 * am;
        if (r >= twoN) {
            r -= twoN;
            ++q;
        }
    }
}

void CDeviceContext::Segment(long long x0, long long y0, long long x1, long long y1)
{
    if (pen_.style == PenStyle::Null || (x0 == x1 && y0 == y1) || !Ready())
        return;
    if (pen_.width <= 1) {
        ThinLine(x0, y0, x1, y1);
        return;
    }
    const long long w = Width();
    const long long h = Height();
    const long long lo = -kMargin;
    auto inside = [&](long long x, long long y) { return x >= lo && y >= lo && x <= w + kMargin && y <= h + kMargin; };
    if (inside(x0, y0) && inside(x1, y1)) {
        WideLine(x0, y0, x1, y1);
        return;
    }
    double fx0 = double(x0), fy0 = double(y0), fx1 = double(x1), fy1 = double(y1);
    const Box box{double(lo), double(lo), double(w + kMargin), double(h + kMargin)};
    if (!ClipSegment(fx0, fy0, fx1, fy1, box))
        return;
    const long long sx = std::llround(fx0), sy = std::llround(fy0);
    const long long ex = std::llround(fx1), ey = std::llround(fy1);
    if (sx == ex && sy == ey)
        return;
    WideLine(sx, sy, ex, ey);
}

void CDeviceContext::Span(long long y, long long x0, long long x1, QRgb colour)
{
    if (y < 0 || y >= Height() || x1 < x0)
        return;
    if (fastClip_) {
        if (x1 < fastArea_.left() || x0 > fastArea_.right())
            return;
        HorizontalRun(int(y), ClampToInt(x0, fastArea_.left(), fastArea_.right()),
                      ClampToInt(x1, fastArea_.left(), fastArea_.right()), colour);
        return;
    }
    QRgb* line = reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_);
    const auto row = static_cast<size_t>(y);
    for (int i = rowStart_[row]; i < rowStart_[row + 1]; ++i) {
        const auto& span = spans_[static_cast<size_t>(i)];
        const long long a = std::max<long long>(x0, span.first);
        const long long b = std::min<long long>(x1, span.second);
        if (a > b)
            continue;
        if (capture_)
            CaptureRun(int(y), int(a), int(b), colour);
        else
            std::fill(line + a, line + b + 1, colour);
    }
}

namespace {

// floor, ceil and round (half away from zero) as the library gives them, for values
// well inside the range of long long, without a call each: a wide line takes a dozen
// of them and the tracks draw tens of thousands of short lines a frame.
inline long long FloorOf(double v)
{
    const auto t = static_cast<long long>(v);
    return static_cast<double>(t) > v ? t - 1 : t;
}

inline long long CeilOf(double v)
{
    const auto t = static_cast<long long>(v);
    return static_cast<double>(t) < v ? t + 1 : t;
}

inline double RoundOf(double v)
{
    const auto t = static_cast<long long>(v);
    const double fraction = v - static_cast<double>(t);  // exact
    return static_cast<double>(fraction >= 0.5 ? t + 1 : fraction <= -0.5 ? t - 1 : t);
}

// A wide line is the set of pixels whose centres lie within half the pen's width r of
// the segment: a band along it with a round cap at each end, filled row by row. The
// band's corners are put on a 1/64-pixel grid, as a stroker working in 26.6 fixed
// point would, so its sides fall on the same pixels as the painter's wide lines.
// Calls row(y, from, to) for each of the rows first to last that it sets pixels of, with
// its first and last column. The ends lie within kMargin of the image when drawing (Segment
// cuts them), so every value rounded below is small.
template <typename Row>
void WideLineRows(long long x0, long long y0, long long x1, long long y1, double r, bool startCap, long long first,
                  long long last, Row&& row)
{
    const double ax = double(x0), ay = double(y0), bx = double(x1), by = double(y1);
    const double length = std::hypot(bx - ax, by - ay);
    const double nx = -(by - ay) / length * r;
    const double ny = (bx - ax) / length * r;
    auto grid = [](double v) { return RoundOf(v * 64.0) / 64.0; };
    const double cx[4] = {grid(ax + nx), grid(bx + nx), grid(bx - nx), grid(ax - nx)};
    const double cy[4] = {grid(ay + ny), grid(by + ny), grid(by - ny), grid(ay - ny)};

    const double r2 = r * r;
    for (long long y = first; y <= last; ++y) {
        const double sy = double(y) + 0.5;  // rows are sampled through pixel centres
        long long from = LLONG_MAX;
        long long to = LLONG_MIN;
        // The band: the centres from its left edge up to, not including, its right edge.
        double left = 0.0, right = 0.0;
        int crossings = 0;
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            const double ya = cy[i], yb = cy[j];
            if (ya == yb || sy < std::min(ya, yb) || sy >= std::max(ya, yb))
                continue;
            const double x = cx[i] + (sy - ya) * (cx[j] - cx[i]) / (yb - ya);
            left = crossings == 0 ? x : std::min(left, x);
            right = crossings == 0 ? x : std::max(right, x);
            ++crossings;
        }
        if (crossings >= 2) {
            from = CeilOf(left - 0.5);
            to = CeilOf(right - 0.5) - 1;
        }
        // The round caps.
        for (const auto& [ex, ey] : {std::pair{ax, ay}, std::pair{bx, by}}) {
            if (!startCap && ex == ax && ey == ay)
                continue;
            const double d = sy - ey;
            if (d * d > r2)
                continue;
            const double half = std::sqrt(r2 - d * d);
            const long long capFrom = CeilOf(ex - half - 0.5);
            const long long capTo = FloorOf(ex + half - 0.5);
            if (capFrom > capTo)
                continue;
            from = std::min(from, capFrom);
            to = std::max(to, capTo);
        }
        if (from <= to)
            row(y, from, to);
    }
}

// The pixels of the short segments of two-pixel lines (the tracks draw tens of thousands
// a frame), worked out once for each offset from the start to the end and with or
// without the start's cap. Every value above is worked out on a 1/64-pixel grid from the
// ends' offsets, at sizes where moving both ends by whole pixels changes no rounding, so a
// segment's pixels are its shape's moved to its start.
class NarrowLineShapes {
public:
    static constexpr long long kReach = 8;  // the longest offset kept, either way

    struct Shape {
        int firstRow = 0;  // of the first row, from the start's
        int rows = 0;
        int run = 0;  // of the first row's in runs
    };
    struct Run {
        std::int8_t from = 1;  // columns from the start's; empty when from > to
        std::int8_t to = 0;
    };

    static const NarrowLineShapes& Get()
    {
        static const NarrowLineShapes shapes;
        return shapes;
    }
    static bool Holds(long long dx, long long dy)
    {
        return dx >= -kReach && dx <= kReach && dy >= -kReach && dy <= kReach && (dx != 0 || dy != 0);
    }
    const Shape& Of(long long dx, long long dy, bool startCap) const
    {
        return shapes_[startCap][static_cast<std::size_t>(dy + kReach)][static_cast<std::size_t>(dx + kReach)];
    }
    const Run& RunAt(const Shape& shape, long long row) const { return runs_[static_cast<std::size_t>(shape.run + row)]; }

private:
    static constexpr std::size_t kSide = 2 * kReach + 1;
    NarrowLineShapes()
    {
        struct Found {
            long long y, from, to;
        };
        std::vector<Found> found;
        for (int cap = 0; cap < 2; ++cap) {
            for (long long dy = -kReach; dy <= kReach; ++dy) {
                for (long long dx = -kReach; dx <= kReach; ++dx) {
                    if (!Holds(dx, dy))
                        continue;
                    found.clear();
                    WideLineRows(0, 0, dx, dy, 1.0, cap != 0, -kReach - 2, kReach + 2,
                                 [&](long long y, long long from, long long to) { found.push_back({y, from, to}); });
                    Shape& shape = shapes_[cap][static_cast<std::size_t>(dy + kReach)][static_cast<std::size_t>(dx + kReach)];
                    shape.run = static_cast<int>(runs_.size());
                    if (found.empty())
                        continue;
                    shape.firstRow = static_cast<int>(found.front().y);
                    shape.rows = static_cast<int>(found.back().y - found.front().y + 1);
                    runs_.resize(runs_.size() + static_cast<std::size_t>(shape.rows));
                    for (const Found& f : found)
                        runs_[static_cast<std::size_t>(shape.run + f.y - shape.firstRow)] = {
                            static_cast<std::int8_t>(f.from), static_cast<std::int8_t>(f.to)};
                }
            }
        }
    }

    Shape shapes_[2][kSide][kSide];
    std::vector<Run> runs_;
};

}  // namespace

void CDeviceContext::WideLine(long long x0, long long y0, long long x1, long long y1, bool startCap)
{
    const QRect area = fastClip_ ? fastArea_ : clip_.boundingRect().intersected(image_.rect());
    if (area.isEmpty())
        return;
    const int width = std::min(pen_.width, 64);
    const double r = width / 2.0;
    const QRgb colour = ToQRgb(pen_.dcPen ? dcPenColour_ : pen_.colour);
    const auto row = [&](long long y, long long from, long long to) {
        if (fastClip_ && !capture_) {  // the rows lie within the clip's rectangle already
            const long long a = std::max<long long>(from, fastArea_.left());
            const long long b = std::min<long long>(to, fastArea_.right());
            QRgb* line = reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_);
            for (long long x = a; x <= b; ++x)
                line[x] = colour;
        } else {
            Span(y, from, to, colour);
        }
    };
    if (width == 2 && NarrowLineShapes::Holds(x1 - x0, y1 - y0)) {
        const NarrowLineShapes& shapes = NarrowLineShapes::Get();
        const NarrowLineShapes::Shape& shape = shapes.Of(x1 - x0, y1 - y0, startCap);
        const long long top = y0 + shape.firstRow;
        const long long first = std::max<long long>(top, area.top());
        const long long last = std::min<long long>(top + shape.rows - 1, area.bottom());
        for (long long y = first; y <= last; ++y) {
            const NarrowLineShapes::Run& run = shapes.RunAt(shape, y - top);
            if (run.from <= run.to)
                row(y, x0 + run.from, x0 + run.to);
        }
        return;
    }
    const long long first = std::max<long long>(FloorOf(double(std::min(y0, y1)) - r), area.top());
    const long long last = std::min<long long>(CeilOf(double(std::max(y0, y1)) + r), area.bottom());
    if (first > last)
        return;
    WideLineRows(x0, y0, x1, y1, r, startCap, first, last, row);
}

namespace {

// The rows a line of the pen through the points may draw on, its caps included.
DcLineList::Rows LineRows(const DcPen& pen, const PixelPoint* points, int count)
{
    long long top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) {
        top = std::min<long long>(top, points[i].y);
        bottom = std::max<long long>(bottom, points[i].y);
    }
    const long long reach = pen.width + 2;
    return {top - reach, bottom + reach};
}

}  // namespace

PixelPoint CDeviceContext::MoveTo(int x, int y) { return std::exchange(position_, PixelPoint{x, y}); }

void CDeviceContext::LineTo(int x, int y)
{
    const PixelPoint from = position_;
    position_ = {x, y};
    if (lineCatch_) {
        const PixelPoint ends[2] = {from, position_};
        lineCatch_->Add({pen_, static_cast<std::uint32_t>(lineCatch_->points.size()), 2, false},
                        LineRows(pen_, ends, 2));
        lineCatch_->points.insert(lineCatch_->points.end(), ends, ends + 2);
        return;
    }
    Segment(from.x, from.y, x, y);
}

void CDeviceContext::DrawLines(const DcLineList& lines)
{
    if (!Ready())
        return;
    // Lines that cannot reach the clip's rows are passed over, their caps included.
    const QRect area = fastClip_ ? fastArea_ : clip_.boundingRect().intersected(image_.rect());
    const DcPen pen = pen_;
    const auto away = [&](const DcLineList::Rows& rows) {
        return rows.bottom < area.top() || rows.top > area.bottom();
    };
    // Rows kept by Add, else found here.
    const bool rowsKept = lines.rows.size() == lines.lines.size() &&
                          lines.runRows.size() == (lines.lines.size() + DcLineList::kRun - 1) / DcLineList::kRun;
    for (std::size_t k = 0; k < lines.lines.size(); ++k) {
        if (rowsKept && k % DcLineList::kRun == 0 && away(lines.runRows[k / DcLineList::kRun])) {
            k += DcLineList::kRun - 1;  // the whole run
            continue;
        }
        if (rowsKept && away(lines.rows[k]))
            continue;
        const DcLineList::Line& line = lines.lines[k];
        if (line.count < 2 || line.first + std::size_t{line.count} > lines.points.size())
            continue;
        const PixelPoint* points = lines.points.data() + line.first;
        if (!rowsKept && away(LineRows(line.pen, points, static_cast<int>(line.count))))
            continue;
        SelectPen(line.pen);
        if (line.polyline)
            Polyline(points, static_cast<int>(line.count));
        else
            Segment(points[0].x, points[0].y, points[1].x, points[1].y);
    }
    SelectPen(pen);
}

void CDeviceContext::Polyline(const PixelPoint* points, int count)
{
    if (lineCatch_ && points && count > 0) {
        lineCatch_->Add(
            {pen_, static_cast<std::uint32_t>(lineCatch_->points.size()), static_cast<std::uint32_t>(count), true},
            LineRows(pen_, points, count));
        lineCatch_->points.insert(lineCatch_->points.end(), points, points + count);
        return;
    }
    if (!points || pen_.style == PenStyle::Null || !Ready())
        return;
    // A segment that cannot reach the clip's rows, its caps included, draws nothing (a
    // band of a picture passes over most of a long track this way).
    const QRect area = fastClip_ ? fastArea_ : clip_.boundingRect().intersected(image_.rect());
    const long long reach = pen_.width + 2;
    const auto away = [&](long long ya, long long yb) {
        return std::max(ya, yb) + reach < area.top() || std::min(ya, yb) - reach > area.bottom();
    };
    if (pen_.width <= 1) {
        for (int i = 1; i < count; ++i)
            if (!away(points[i - 1].y, points[i].y))
                Segment(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
        return;
    }
    // A wide line's segments meet at round caps: the one that ends a segment is the
    // one that would start the next, so each joint's cap is filled once.
    const long long w = Width();
    const long long h = Height();
    auto near = [&](long long x, long long y) {
        return x >= -kMargin && y >= -kMargin && x <= w + kMargin && y <= h + kMargin;
    };
    bool joined = false;  // the cap at the next segment's start is filled
    for (int i = 1; i < count; ++i) {
        const long long x0 = points[i - 1].x, y0 = points[i - 1].y;
        const long long x1 = points[i].x, y1 = points[i].y;
        if (x0 == x1 && y0 == y1)
            continue;
        if (away(y0, y1)) {
            joined = false;  // the next segment's start cap falls outside the rows too
            continue;
        }
        if (near(x0, y0) && near(x1, y1)) {
            WideLine(x0, y0, x1, y1, !joined);
            joined = true;
        } else {
            Segment(x0, y0, x1, y1);  // cut to the margin: its ends move
            joined = false;
        }
    }
}

COLORREF CDeviceContext::SetPixel(int x, int y, COLORREF colour)
{
    if (!Ready() || x < 0 || y < 0 || x >= Width() || y >= Height())
        return colour;
    if (!PixelAllowed(x, y))
        return colour;
    reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_)[x] = ToQRgb(colour);
    return colour;
}

COLORREF CDeviceContext::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return RGB(0, 0, 0);
    return FromQRgb(image_.pixel(x, y));
}

void CDeviceContext::Rectangle(int left, int top, int right, int bottom)
{
    if (!Ready())
        return;
    const long long w = Width();
    const long long h = Height();
    long long l = std::min(left, right), r = std::max(left, right);
    long long t = std::min(top, bottom), b = std::max(top, bottom);
    if (r <= -kMargin || b <= -kMargin || l >= w + kMargin || t >= h + kMargin)
        return;
    // Axis-aligned, so cutting the corners back to the margin changes no pixel inside.
    l = std::max(l, -kMargin);
    t = std::max(t, -kMargin);
    r = std::min(r, w + kMargin);
    b = std::min(b, h + kMargin);
    if (brush_.kind != DcBrush::Kind::Null) {
        const COLORREF fill = brush_.kind == DcBrush::Kind::DcColour ? dcBrushColour_ : brush_.colour;
        // Without an outline the inside alone is filled: one pixel less right and below.
        const long long inset = pen_.style == PenStyle::Null ? 1 : 0;
        // Row by row through the clip, as the painter's fill would set them.
        const QRgb colour = ToQRgb(fill);
        for (long long y = std::max(t, 0LL); y < std::min(b - inset, h); ++y)
            Span(y, l, r - 1 - inset, colour);
    }
    if (pen_.style != PenStyle::Null) {
        Segment(l, t, r - 1, t);
        Segment(r - 1, t, r - 1, b - 1);
        Segment(r - 1, b - 1, l, b - 1);
        Segment(l, b - 1, l, t);
    }
}

void CDeviceContext::DrawPolygon(const QPolygon& polygon)
{
    ApplyPen();
    ApplyBrush();
    painter_.drawPolygon(polygon, ToFillRule(fillMode_));
}

namespace {

// The pixels of a small ellipse as the painter sets them, row by row in runs of outline
// and of inside, relative to the ellipse's top-left corner. Markers and dots are drawn
// thousands of times a frame in a handful of sizes, and setting their runs is many
// times quicker than the painter's ellipse.
struct EllipseStamp {
    struct Run {
        int y, x0, x1;
        bool outline;
    };
    std::vector<Run> runs;
};

constexpr int kMaxStampSize = 64;

EllipseStamp MakeEllipseStamp(int width, int height, bool outline, bool inside)
{
    constexpr int kBorder = 4;
    const QRgb outlineColour = qRgb(255, 0, 0);
    const QRgb insideColour = qRgb(0, 255, 0);
    QImage picture(width + 2 * kBorder, height + 2 * kBorder, QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(outline ? QPen(QColor(outlineColour), 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin)
                               : QPen(Qt::NoPen));
        painter.setBrush(inside ? QBrush(QColor(insideColour)) : QBrush(Qt::NoBrush));
        painter.drawEllipse(QRect(kBorder, kBorder, width, height));
    }
    EllipseStamp stamp;
    ForEachPixelRun(picture, [&](int y, int x0, int x1, QRgb p) {
        if (p == outlineColour || p == insideColour)
            stamp.runs.push_back({y - kBorder, x0 - kBorder, x1 - kBorder, p == outlineColour});
    });
    return stamp;
}

const EllipseStamp& EllipseStampOf(int width, int height, bool outline, bool inside)
{
    // One set per thread: stamps are made by the thread that draws.
    thread_local std::unordered_map<int, EllipseStamp> stamps;
    const int key = ((width * (kMaxStampSize + 1) + height) * 2 + (outline ? 1 : 0)) * 2 + (inside ? 1 : 0);
    auto found = stamps.find(key);
    if (found == stamps.end())
        found = stamps.emplace(key, MakeEllipseStamp(width, height, outline, inside)).first;
    return found->second;
}

}  // namespace

bool CDeviceContext::StampEllipse(int left, int top, int right, int bottom)
{
    // The painter's rectangle: right - left - 1 by bottom - top - 1 (see Ellipse).
    const long long wide = static_cast<long long>(right) - left - 1;
    const long long high = static_cast<long long>(bottom) - top - 1;
    if (wide < 1 || high < 1 || wide > kMaxStampSize || high > kMaxStampSize)
        return false;
    const int width = static_cast<int>(wide);
    const int height = static_cast<int>(high);
    const bool outline = pen_.style == PenStyle::Solid && pen_.width <= 1;
    if (!outline && pen_.style != PenStyle::Null)
        return false;
    const bool inside = brush_.kind != DcBrush::Kind::Null;
    const QRgb outlineColour = ToQRgb(pen_.dcPen ? dcPenColour_ : pen_.colour);
    const QRgb insideColour = ToQRgb(brush_.kind == DcBrush::Kind::DcColour ? dcBrushColour_ : brush_.colour);
    for (const EllipseStamp::Run& run : EllipseStampOf(width, height, outline, inside).runs)
        Span(static_cast<long long>(top) + run.y, static_cast<long long>(left) + run.x0,
             static_cast<long long>(left) + run.x1, run.outline ? outlineColour : insideColour);
    return true;
}

void CDeviceContext::Ellipse(int left, int top, int right, int bottom)
{
    if (!Ready())
        return;
    const long long w = Width();
    const long long h = Height();
    const int l = std::min(left, right), r = std::max(left, right);
    const int t = std::min(top, bottom), b = std::max(top, bottom);
    if (r <= -kMargin || b <= -kMargin || l >= w + kMargin || t >= h + kMargin)
        return;
    if (StampEllipse(l, t, r, b))
        return;
    if (l >= -kShapeReach && t >= -kShapeReach && r <= w + kShapeReach && b <= h + kShapeReach) {
        ApplyPen();
        ApplyBrush();
        // An outline covers one pixel more right and below than the painter's
        // rectangle, reaching right - 1 and bottom - 1; a fill without one covers
        // that rectangle alone, to right - 2 and bottom - 2, as the inside does.
        painter_.drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
        return;
    }
    // A huge ellipse: only the part near the image is drawn, as a fine polygon.
    const double inset = pen_.style == PenStyle::Null ? 2.0 : 1.0;
    std::vector<QPointF> points = EllipsePoints(l, t, double(r) - inset, double(b) - inset);
    const Box box{double(-kMargin), double(-kMargin), double(w + kMargin), double(h + kMargin)};
    points = ClipPolygon(std::move(points), box);
    if (points.size() >= 3) {
        const FillMode keep = fillMode_;
        fillMode_ = FillMode::Alternate;
        DrawPolygon(RoundPolygon(points));
        fillMode_ = keep;
    }
}

void CDeviceContext::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    if (!Ready())
        return;
    const long long w = Width();
    const long long h = Height();
    long long l = std::min(left, right), r = std::max(left, right);
    long long t = std::min(top, bottom), b = std::max(top, bottom);
    if (r <= -kMargin || b <= -kMargin || l >= w + kMargin || t >= h + kMargin)
        return;
    l = std::max(l, -kShapeReach);
    t = std::max(t, -kShapeReach);
    r = std::min(r, w + kShapeReach);
    b = std::min(b, h + kShapeReach);
    const double rx = std::clamp(cornerWidth, 0, 2 * int(kShapeReach)) / 2.0;
    const double ry = std::clamp(cornerHeight, 0, 2 * int(kShapeReach)) / 2.0;
    ApplyPen();
    ApplyBrush();
    // As for the ellipse: the outline reaches right - 1, a fill alone right - 2.
    painter_.drawRoundedRect(QRect(int(l), int(t), int(r - l) - 1, int(b - t) - 1), rx, ry);
}

namespace {

// The one-pixel outline of a closed polygon as the painter's stroker sets it for a solid
// cosmetic pen without antialiasing, pixel for pixel. Each edge is cut to the image
// widened by a pixel on every side (in floating point, as the painter cuts it), put on a
// 1/64 grid and walked along its major axis in 16.16 fixed point; where an edge meets
// the one before it, a pixel that both would set is set once and a corner that would
// leave a gap gets one pixel more. Plot(x, y) receives the pixels, not yet cut to the
// image.
template <class Plot>
class OutlineWalk {
public:
    OutlineWalk(int width, int height, Plot plot)
        : xmin_(-1.0),
          xmax_(width + 1.0),
          ymin_(-1.0),
          ymax_(height + 1.0),
          plot_(plot)
    {}

    // The ring of points (count >= 3), closed from the last point to the first.
    void Ring(const QPoint* points, int count)
    {
        Start(points, count);
        Edges(points, count, 1, count + 1);
    }

    // The same walk in parts: Start, then the edges in order, edge i (1 <= i <= count)
    // ending at point i (the last one at point 0). The state between two edges can be
    // kept and put back, so a walk may go on from any edge as the whole walk would.
    void Start(const QPoint* points, int count)
    {
        const QPoint first = points[0];
        last_ = {INT_MIN, INT_MIN};
        // The edge that ends the ring decides how the first edge starts; a ring that
        // repeats its first point at the end ends with the edge before that one.
        const QPoint before = points[count - 1] == first ? points[count - 2] : points[count - 1];
        EndOf(before.x(), before.y(), first.x(), first.y());
        from_ = first;
    }
    void Edges(const QPoint* points, int count, int begin, int end)
    {
        for (int i = begin; i < end; ++i) {
            if (i == count) {
                Edge(from_.x(), from_.y(), points[0].x(), points[0].y(), kNoCaps);
                continue;
            }
            // An edge that sets no pixel leaves the next one starting where it started.
            const bool moved = Edge(from_.x(), from_.y(), points[i].x(), points[i].y(), kNoCaps);
            if (moved || i == 1 || i == count - 1)
                from_ = points[i];
        }
    }
    QPoint From() const { return from_; }
    DcOutlineState State() const { return {from_.x(), from_.y(), last_.x, last_.y, lastDirection_, lastAxisAligned_}; }
    void SetState(const DcOutlineState& state)
    {
        from_ = QPoint(state.fromX, state.fromY);
        last_ = {state.lastX, state.lastY};
        lastDirection_ = state.direction;
        lastAxisAligned_ = state.axisAligned;
    }

private:
    enum Direction { kNone = 0, kDown = 1, kUp = 2, kRight = 4, kLeft = 8, kVertical = 3, kHorizontal = 12 };
    static constexpr int kNoCaps = 0;
    static constexpr int kCapBegin = 1;
    static constexpr int kCapEnd = 2;
    struct Pixel {
        int x, y;
        bool operator==(const Pixel&) const = default;
    };

    static int Grid(double v) { return static_cast<int>(v * 64.0); }  // towards zero
    // a / b in 16.16, towards zero; in 32 bits where a fits, which divides faster.
    static int Divide16(int a, int b)
    {
        if (std::abs(a) > 0x7fff)
            return static_cast<int>((static_cast<long long>(a) * 65536) / b);
        return a * 65536 / b;
    }
    static int SwapCaps(int caps) { return ((caps & kCapBegin) << 1) | ((caps & kCapEnd) >> 1); }

    // Cuts the edge to the widened image; true when nothing of it is left. An end that
    // moves forgets the last pixel set.
    bool Cut(double& x1, double& y1, double& x2, double& y2)
    {
        if (x1 < xmin_) {
            if (x2 <= xmin_)
                return Gone();
            y1 += (y2 - y1) / (x2 - x1) * (xmin_ - x1);
            x1 = xmin_;
        } else if (x1 > xmax_) {
            if (x2 >= xmax_)
                return Gone();
            y1 += (y2 - y1) / (x2 - x1) * (xmax_ - x1);
            x1 = xmax_;
        }
        if (x2 < xmin_) {
            last_.x = INT_MIN;
            y2 += (y2 - y1) / (x2 - x1) * (xmin_ - x2);
            x2 = xmin_;
        } else if (x2 > xmax_) {
            last_.x = INT_MIN;
            y2 += (y2 - y1) / (x2 - x1) * (xmax_ - x2);
            x2 = xmax_;
        }
        if (y1 < ymin_) {
            if (y2 <= ymin_)
                return Gone();
            x1 += (x2 - x1) / (y2 - y1) * (ymin_ - y1);
            y1 = ymin_;
        } else if (y1 > ymax_) {
            if (y2 >= ymax_)
                return Gone();
            x1 += (x2 - x1) / (y2 - y1) * (ymax_ - y1);
            y1 = ymax_;
        }
        if (y2 < ymin_) {
            last_.x = INT_MIN;
            x2 += (x2 - x1) / (y2 - y1) * (ymin_ - y2);
            y2 = ymin_;
        } else if (y2 > ymax_) {
            last_.x = INT_MIN;
            x2 += (x2 - x1) / (y2 - y1) * (ymax_ - y2);
            y2 = ymax_;
        }
        return false;
    }

    bool Gone()
    {
        last_.x = INT_MIN;
        return true;
    }

    // The direction and last pixel of an edge, without setting any.
    void EndOf(double rx1, double ry1, double rx2, double ry2)
    {
        last_ = {INT_MIN, INT_MIN};
        if (Cut(rx1, ry1, rx2, ry2))
            return;
        int x1 = Grid(rx1), y1 = Grid(ry1), x2 = Grid(rx2), y2 = Grid(ry2);
        const int dx = std::abs(x2 - x1);
        const int dy = std::abs(y2 - y1);
        if (dx < dy) {
            const bool swapped = y1 > y2;
            if (swapped) {
                std::swap(y1, y2);
                std::swap(x1, x2);
            }
            const int step = Divide16(x2 - x1, y2 - y1);
            int x = x1 * 1024;
            const int y = (y1 + 32) >> 6;
            const int ys = (y2 + 32) >> 6;
            const int round = step > 0 ? 32 : 0;
            if (y != ys) {
                x += ((y * 64) + round - y1) * step >> 6;
                last_ = swapped ? Pixel{x >> 16, y} : Pixel{(x + (ys - y - 1) * step) >> 16, ys - 1};
                lastDirection_ = swapped ? kUp : kDown;
                lastAxisAligned_ = std::abs(step) < (1 << 14);
            }
        } else {
            if (!dx)
                return;
            const bool swapped = x1 > x2;
            if (swapped) {
                std::swap(x1, x2);
                std::swap(y1, y2);
            }
            const int step = Divide16(y2 - y1, x2 - x1);
            int y = y1 * 1024;
            const int x = (x1 + 32) >> 6;
            const int xs = (x2 + 32) >> 6;
            const int round = step > 0 ? 32 : 0;
            if (x != xs) {
                y += ((x * 64) + round - x1) * step >> 6;
                last_ = swapped ? Pixel{x, y >> 16} : Pixel{xs - 1, (y + (xs - x - 1) * step) >> 16};
                lastDirection_ = swapped ? kLeft : kRight;
                lastAxisAligned_ = std::abs(step) < (1 << 14);
            }
        }
    }

    // Whether a pixel lies between the last edge's last pixel and this edge's first.
    bool Gap(Direction direction, bool axisAligned, const Pixel& first) const
    {
        return lastDirection_ != direction &&
               ((axisAligned && lastAxisAligned_ && last_.x != first.x && last_.y != first.y) ||
                std::abs(last_.x - first.x) > 1 || std::abs(last_.y - first.y) > 1);
    }
    bool Skewed(Direction direction, const Pixel& first) const
    {
        return lastDirection_ == direction && std::abs(last_.x - first.x) <= 1 && std::abs(last_.y - first.y) > 1;
    }

    // Sets the edge's pixels; false when it is shorter than a pixel and set none.
    bool Edge(double rx1, double ry1, double rx2, double ry2, int caps)
    {
        bool drew = std::abs(rx2 - rx1) + std::abs(ry2 - ry1) >= 1.0;
        if (Cut(rx1, ry1, rx2, ry2))
            return true;
        int x1 = Grid(rx1), y1 = Grid(ry1), x2 = Grid(rx2), y2 = Grid(ry2);
        const int dx = std::abs(x2 - x1);
        const int dy = std::abs(y2 - y1);
        Pixel last = last_;
        if (dx < dy) {
            Direction direction = kDown;
            const bool swapped = y1 > y2;
            if (swapped) {
                std::swap(y1, y2);
                std::swap(x1, x2);
                caps = SwapCaps(caps);
                direction = kUp;
            }
            const int step = Divide16(x2 - x1, y2 - y1);
            int x = x1 * 1024;
            if ((lastDirection_ ^ kVertical) == direction)
                caps |= swapped ? kCapEnd : kCapBegin;
            if (caps & kCapBegin) {
                y1 -= 32;
                x -= step >> 1;
            }
            if (caps & kCapEnd)
                y2 += 32;
            int y = (y1 + 32) >> 6;
            int ys = (y2 + 32) >> 6;
            const int round = step > 0 ? 32 : 0;
            if ((caps & kCapBegin) && last_.y == y + 1)
                ++y;
            if (y != ys) {
                x += ((y * 64) + round - y1) * step >> 6;
                Pixel first{x >> 16, y};
                last = {(x + (ys - y - 1) * step) >> 16, ys - 1};
                if (swapped)
                    std::swap(first, last);
                const bool axisAligned = std::abs(step) < (1 << 14);
                if (last_.x > INT_MIN) {
                    if (first == last_) {
                        if (swapped) {
                            --ys;
                        } else {
                            ++y;
                            x += step;
                        }
                    } else if (Gap(direction, axisAligned, first)) {
                        if (swapped) {
                            ++ys;
                        } else {
                            --y;
                            x -= step;
                        }
                    } else if (Skewed(direction, first)) {
                        x += step >> 1;
                        last.x = swapped ? x >> 16 : (x + (ys - y - 1) * step) >> 16;
                    }
                }
                lastDirection_ = direction;
                lastAxisAligned_ = axisAligned;
                do {
                    plot_(x >> 16, y);
                    x += step;
                } while (++y < ys);
                drew = true;
            }
        } else {
            if (!dx)
                return true;
            Direction direction = kRight;
            const bool swapped = x1 > x2;
            if (swapped) {
                std::swap(x1, x2);
                std::swap(y1, y2);
                caps = SwapCaps(caps);
                direction = kLeft;
            }
            const int step = Divide16(y2 - y1, x2 - x1);
            int y = y1 * 1024;
            if ((lastDirection_ ^ kHorizontal) == direction)
                caps |= swapped ? kCapEnd : kCapBegin;
            if (caps & kCapBegin) {
                x1 -= 32;
                y -= step >> 1;
            }
            if (caps & kCapEnd)
                x2 += 32;
            int x = (x1 + 32) >> 6;
            int xs = (x2 + 32) >> 6;
            const int round = step > 0 ? 32 : 0;
            if ((caps & kCapBegin) && last_.x == x + 1)
                ++x;
            if (x != xs) {
                y += ((x * 64) + round - x1) * step >> 6;
                Pixel first{x, y >> 16};
                last = {xs - 1, (y + (xs - x - 1) * step) >> 16};
                if (swapped)
                    std::swap(first, last);
                const bool axisAligned = std::abs(step) < (1 << 14);
                if (last_.x > INT_MIN) {
                    if (first == last_) {
                        if (swapped) {
                            --xs;
                        } else {
                            ++x;
                            y += step;
                        }
                    } else if (Gap(direction, axisAligned, first)) {
                        if (swapped) {
                            ++xs;
                        } else {
                            --x;
                            y -= step;
                        }
                    } else if (Skewed(direction, first)) {
                        y += step >> 1;
                        last.y = swapped ? y >> 16 : (y + (xs - x - 1) * step) >> 16;
                    }
                }
                lastDirection_ = direction;
                lastAxisAligned_ = axisAligned;
                do {
                    plot_(x, y >> 16);
                    y += step;
                } while (++x < xs);
                drew = true;
            }
        }
        last_ = last;
        return drew;
    }

    const double xmin_, xmax_, ymin_, ymax_;
    Plot plot_;
    QPoint from_;
    Pixel last_{INT_MIN, INT_MIN};
    int lastDirection_ = kNone;
    bool lastAxisAligned_ = false;
};

thread_local bool t_polygonFastPaths = true;
// The widest and tallest picture whose polygon outlines the context sets itself.
constexpr long long kOutlineReach = 8192;

// The corners the painter needs to fill a ring as it fills the whole ring: an edge along a
// row fills nothing, so a corner within a run along a row goes, and so does one between
// two edges running the same way along a column, which fill what one edge from end to end
// fills. None go when five corners or fewer would be left, which the painter may take
// for a rectangle. Projected coasts have many such runs.
const QPolygon& FillCorners(const QPolygon& ring, QPolygon& out)
{
    const int n = static_cast<int>(ring.size());
    out.resize(n);
    const QPoint* in = ring.constData();
    QPoint* kept = out.data();
    int k = 0;
    kept[k++] = in[0];
    for (int i = 1; i + 1 < n; ++i) {
        const QPoint before = kept[k - 1];
        const QPoint p = in[i];
        const QPoint after = in[i + 1];
        // Told without a branch, as the runs come at random.
        const bool alongRow = (before.y() == p.y()) & (p.y() == after.y());
        const int down = p.y() - before.y();
        const int next = after.y() - p.y();
        const bool alongColumn =
            (before.x() == p.x()) & (p.x() == after.x()) & (((down > 0) & (next > 0)) | ((down < 0) & (next < 0)));
        kept[k] = p;
        k += !(alongRow | alongColumn);
    }
    kept[k++] = in[n - 1];
    if (k <= 5)
        return ring;
    out.resize(k);
    return out;
}

}  // namespace

void CDeviceContext::SetPolygonFastPaths(bool on) { t_polygonFastPaths = on; }

void CDeviceContext::ThinOutline(const QPolygon& polygon, const DcPolygonPlan* plan)
{
    const QRgb colour = ToQRgb(pen_.dcPen ? dcPenColour_ : pen_.colour);
    const int w = width_;
    const int h = height_;
    auto plot = [this, colour, w, h](int x, int y) {
        if (x >= 0 && y >= 0 && x < w && y < h && PixelAllowed(x, y))
            reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_)[x] = colour;
    };
    OutlineWalk<decltype(plot)> walk(w, h, plot);
    const int count = static_cast<int>(polygon.size());
    if (!plan || plan->outline.empty() || band_.isEmpty()) {
        walk.Ring(polygon.constData(), count);
        return;
    }
    // An edge sets pixels within a row of its ends' rows.
    const int top = band_.top() - 2;
    const int bottom = band_.bottom() + 2;
    constexpr int k = DcPolygonPlan::kBlock;
    for (size_t b = 0; b < plan->outline.size(); ++b) {
        const DcPolygonPlan::OutlineBlock& block = plan->outline[b];
        if (block.rows.bottom < top || block.rows.top > bottom)
            continue;
        walk.SetState(block.state);
        const int begin = 1 + static_cast<int>(b) * k;
        walk.Edges(polygon.constData(), count, begin, std::min(begin + k, count + 1));
    }
}

namespace {

// The fill corners a band needs: a block of corners that lies wholly above or wholly
// below the band's rows (by two rows and more) is joined by one edge from its first
// corner to its last, which stays on that side too; every edge that reaches the band
// is the ring's own, so the band's pixels stay. The whole ring when that leaves five
// corners or fewer, which the painter may take for a rectangle.
const QPolygon& BandFillCorners(const QPolygon& fill, const std::vector<DcPolygonPlan::Rows>& rows, const QRect& band,
                                QPolygon& out)
{
    const int n = static_cast<int>(fill.size());
    if (band.isEmpty() || n <= 5 ||
        rows.size() != static_cast<size_t>((n + DcPolygonPlan::kBlock - 1) / DcPolygonPlan::kBlock))
        return fill;
    const int top = band.top() - 2;
    const int bottom = band.bottom() + 2;
    out.resize(n);
    QPoint* kept = out.data();
    const QPoint* in = fill.constData();
    int k = 0;
    for (size_t b = 0; b < rows.size(); ++b) {
        const int begin = static_cast<int>(b) * DcPolygonPlan::kBlock;
        const int end = std::min(begin + DcPolygonPlan::kBlock, n);
        if (rows[b].bottom <= top || rows[b].top >= bottom) {
            kept[k++] = in[begin];
            if (end - 1 > begin)
                kept[k++] = in[end - 1];
            continue;
        }
        for (int i = begin; i < end; ++i)
            kept[k++] = in[i];
    }
    if (k <= 5)
        return fill;
    out.resize(k);
    return out;
}

// The polygon's corners without those that repeat the one before (the first and last
// always kept, as the painter's outline begins by the edge from the last to the first).
void KeepCorners(const PixelPoint* points, int count, QPolygon& polygon)
{
    polygon.resize(count);
    QPoint* corners = polygon.data();
    int kept = 0;
    corners[kept++] = QPoint(points[0].x, points[0].y);
    for (int i = 1; i < count - 1; ++i) {
        // Written in any case and kept or not, as the repeats come at random.
        corners[kept] = QPoint(points[i].x, points[i].y);
        kept += ((points[i].x ^ points[i - 1].x) | (points[i].y ^ points[i - 1].y)) != 0;
    }
    if (count > 1)
        corners[kept++] = QPoint(points[count - 1].x, points[count - 1].y);
    polygon.resize(kept);
}

}  // namespace

void CDeviceContext::PlanPolygon(int width, int height, const PixelPoint* points, int count, DcPolygonPlan& plan)
{
    plan.width = width;
    plan.height = height;
    plan.near = false;
    plan.corners.clear();
    plan.fill.clear();
    plan.fillRows.clear();
    plan.outline.clear();
    plan.points.clear();
    if (!points || count < 2)
        return;
    const long long w = width;
    const long long h = height;
    bool near = true;
    for (int i = 0; i < count && near; ++i)
        near = points[i].x >= -kShapeReach && points[i].y >= -kShapeReach && points[i].x <= w + kShapeReach &&
               points[i].y <= h + kShapeReach;
    if (!near) {
        plan.points.assign(points, points + count);
        return;
    }
    plan.near = true;
    // The corners as Polygon keeps them.
    QPolygon& polygon = plan.corners;
    KeepCorners(points, count, polygon);
    if (polygon.size() <= 5)
        return;
    QPolygon fewer;
    if (&FillCorners(polygon, fewer) == &fewer)
        plan.fill = std::move(fewer);
    const QPolygon& fill = plan.fill.isEmpty() ? polygon : plan.fill;
    constexpr int k = DcPolygonPlan::kBlock;
    for (int begin = 0; begin < fill.size(); begin += k) {
        DcPolygonPlan::Rows rows{INT_MAX, INT_MIN};
        for (int i = begin; i < std::min<int>(begin + k, static_cast<int>(fill.size())); ++i) {
            rows.top = std::min(rows.top, fill[i].y());
            rows.bottom = std::max(rows.bottom, fill[i].y());
        }
        plan.fillRows.push_back(rows);
    }
    if (w > kOutlineReach || h > kOutlineReach)
        return;
    // The outline's walk, kept at the start of every block of edges.
    auto none = [](int, int) {};
    OutlineWalk<decltype(none)> walk(static_cast<int>(w), static_cast<int>(h), none);
    const int n = static_cast<int>(polygon.size());
    const QPoint* ring = polygon.constData();
    walk.Start(ring, n);
    for (int begin = 1; begin <= n; begin += k) {
        DcPolygonPlan::OutlineBlock block;
        block.state = walk.State();
        block.rows = {INT_MAX, INT_MIN};
        for (int i = begin; i < std::min(begin + k, n + 1); ++i) {
            const int y0 = walk.From().y();
            const int y1 = ring[i == n ? 0 : i].y();
            block.rows.top = std::min({block.rows.top, y0, y1});
            block.rows.bottom = std::max({block.rows.bottom, y0, y1});
            walk.Edges(ring, n, i, i + 1);
        }
        plan.outline.push_back(block);
    }
}

void CDeviceContext::Polygon(const DcPolygonPlan& plan)
{
    if (!Ready())
        return;
    if (plan.width != width_ || plan.height != height_ || !plan.near) {
        if (!plan.near) {
            Polygon(plan.points.data(), static_cast<int>(plan.points.size()));
            return;
        }
        // Made for another size: the corners drawn as points, which leaves them as
        // they are.
        std::vector<PixelPoint> points(static_cast<size_t>(plan.corners.size()));
        for (size_t i = 0; i < points.size(); ++i)
            points[i] = {plan.corners[static_cast<int>(i)].x(), plan.corners[static_cast<int>(i)].y()};
        Polygon(points.data(), static_cast<int>(points.size()));
        return;
    }
    DrawCorners(plan.corners, &plan);
}

void CDeviceContext::Polygon(const PixelPoint* points, int count)
{
    if (!Ready() || !points || count < 2)
        return;
    const long long w = Width();
    const long long h = Height();
    bool near = true;
    for (int i = 0; i < count && near; ++i)
        near = points[i].x >= -kShapeReach && points[i].y >= -kShapeReach && points[i].x <= w + kShapeReach &&
               points[i].y <= h + kShapeReach;
    if (near) {
        // A corner that repeats the one before it adds an edge of no length, which the
        // painter neither fills nor strokes, but steps through all the same: an outline
        // projected to the screen repeats many of its corners. The last corner stays
        // as it is, as the painter's outline begins by the edge from it to the first.
        thread_local QPolygon polygon;  // kept: a frame draws thousands of polygons
        KeepCorners(points, count, polygon);
        DrawCorners(polygon, nullptr);
        return;
    }
    std::vector<QPointF> list;
    list.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        list.emplace_back(points[i].x, points[i].y);
    const Box box{double(-kMargin), double(-kMargin), double(w + kMargin), double(h + kMargin)};
    list = ClipPolygon(std::move(list), box);
    if (list.size() >= 2)
        DrawPolygon(RoundPolygon(list));
}

void CDeviceContext::DrawCorners(const QPolygon& polygon, const DcPolygonPlan* plan)
{
    const long long w = Width();
    const long long h = Height();
    // A one-pixel solid outline is set here, over the painter's fill. Four or five
    // corners may make a rectangle, which the painter draws by other rules.
    // The outline's fixed-point steps stay within 32 bits up to kOutlineReach pixels.
    const bool ownOutline = pen_.style == PenStyle::Solid && pen_.width <= 1 && !capture_ && polygon.size() > 5 &&
                            t_polygonFastPaths && w <= kOutlineReach && h <= kOutlineReach;
    if (ownOutline || (pen_.style == PenStyle::Null && t_polygonFastPaths)) {
        if (brush_.kind != DcBrush::Kind::Null) {
            thread_local QPolygon fill;
            thread_local QPolygon bandFill;
            ApplyBrush();
            painter_.setPen(Qt::NoPen);
            penApplied_ = false;
            textPenApplied_ = false;
            if (plan) {
                const QPolygon& corners = plan->fill.isEmpty() ? polygon : plan->fill;
                painter_.drawPolygon(BandFillCorners(corners, plan->fillRows, band_, bandFill), ToFillRule(fillMode_));
            } else {
                painter_.drawPolygon(FillCorners(polygon, fill), ToFillRule(fillMode_));
            }
        }
        if (ownOutline)
            ThinOutline(polygon, plan);
        return;
    }
    DrawPolygon(polygon);
}

namespace {

// x at row y of the edge a-b (a.y != b.y), rounded up: the first pixel whose corner
// lies on or right of the edge. Exact for any int coordinates.
long long EdgeCeil(const PixelPoint& a, const PixelPoint& b, long long y)
{
    const __int128 num = static_cast<__int128>(b.x - static_cast<long long>(a.x)) * (y - a.y);
    __int128 den = static_cast<long long>(b.y) - a.y;
    __int128 n = num;
    if (den < 0) {
        n = -n;
        den = -den;
    }
    __int128 q = n / den;
    if (n % den != 0 && n > 0)
        ++q;
    return static_cast<long long>(a.x + q);
}

}  // namespace

void CDeviceContext::FillPolygon(const PixelPoint* points, int count, FillMode mode, const DcBrush& brush)
{
    if (!Ready() || !points || count < 3 || brush.kind == DcBrush::Kind::Null)
        return;
    const QRect area = fastClip_ ? fastArea_ : clip_.boundingRect().intersected(image_.rect());
    if (area.isEmpty())
        return;
    const QRgb colour = ToQRgb(brush.kind == DcBrush::Kind::DcColour ? dcBrushColour_ : brush.colour);

    // Edges that cross the rows of the clip, each taking part in rows top..bottom-1.
    struct Edge {
        PixelPoint a, b;
        long long top, bottom;
        int direction;
    };
    std::vector<Edge> edges;
    edges.reserve(static_cast<size_t>(count));
    long long firstRow = LLONG_MAX;
    long long lastRow = LLONG_MIN;
    for (int i = 0; i < count; ++i) {
        const PixelPoint& a = points[i];
        const PixelPoint& b = points[(i + 1) % count];
        if (a.y == b.y)
            continue;
        const long long top = std::min(a.y, b.y);
        const long long bottom = std::max(a.y, b.y);
        if (bottom <= area.top() || top > area.bottom())
            continue;
        edges.push_back({a, b, top, bottom, b.y > a.y ? 1 : -1});
        firstRow = std::min(firstRow, top);
        lastRow = std::max(lastRow, bottom - 1);
    }
    firstRow = std::max<long long>(firstRow, area.top());
    lastRow = std::min<long long>(lastRow, area.bottom());
    if (edges.empty() || firstRow > lastRow)
        return;
    // Wholly left or right of the clip: nothing to fill.
    long long minX = LLONG_MAX, maxX = LLONG_MIN;
    for (int i = 0; i < count; ++i) {
        minX = std::min<long long>(minX, points[i].x);
        maxX = std::max<long long>(maxX, points[i].x);
    }
    if (maxX <= area.left() || minX > area.right())
        return;

    std::sort(edges.begin(), edges.end(), [](const Edge& p, const Edge& q) { return p.top < q.top; });
    std::vector<const Edge*> active;
    std::vector<std::pair<long long, int>> crossings;
    size_t next = 0;
    for (long long y = firstRow; y <= lastRow; ++y) {
        while (next < edges.size() && edges[next].top <= y)
            active.push_back(&edges[next++]);
        std::erase_if(active, [y](const Edge* e) { return e->bottom <= y; });
        crossings.clear();
        for (const Edge* e : active)
            crossings.emplace_back(EdgeCeil(e->a, e->b, y), e->direction);
        std::sort(crossings.begin(), crossings.end());
        if (mode == FillMode::Alternate) {
            for (size_t k = 0; k + 1 < crossings.size(); k += 2)
                Span(y, crossings[k].first, crossings[k + 1].first - 1, colour);
        } else {
            int winding = 0;
            for (size_t k = 0; k + 1 < crossings.size(); ++k) {
                winding += crossings[k].second;
                if (winding != 0)
                    Span(y, crossings[k].first, crossings[k + 1].first - 1, colour);
            }
        }
    }
}

namespace {

// One edge of a polygon walked down its rows: x at row y is a.x + ceil(n / den) with
// n = (b.x - a.x)(y - a.y) sign(b.y - a.y) and den = |b.y - a.y|, as EdgeCeil gives it,
// kept as x = q and n = (q - a.x) den - r with 0 <= r < den and stepped by whole rows.
struct SteppedEdge {
    long long top = 0, bottom = 0;  // takes part in rows top..bottom-1
    long long x = 0, r = 0;
    long long stepX = 0, stepR = 0, den = 1;
    int direction = 0;
    PixelPoint a, b;

    void Start(long long y)
    {
        const long long dy = static_cast<long long>(b.y) - a.y;
        const long long sign = dy < 0 ? -1 : 1;
        den = dy < 0 ? -dy : dy;
        const long long dx = (static_cast<long long>(b.x) - a.x) * sign;
        // ceil(v / den) and its remainder for the step and for the start.
        auto ceilDiv = [this](__int128 v, long long& rem) {
            __int128 q = v / den;
            if (v % den != 0 && v > 0)
                ++q;
            rem = static_cast<long long>(q * den - v);
            return static_cast<long long>(q);
        };
        stepX = ceilDiv(dx, stepR);
        x = a.x + ceilDiv(static_cast<__int128>(dx) * (y - a.y), r);
    }
    void Step()
    {
        x += stepX;
        r += stepR;
        if (r >= den) {
            r -= den;
            --x;
        }
    }
};

// Adds [x0, x1] less what `covered` (sorted, disjoint) holds to `out`, and to `covered`.
void AddUncovered(std::vector<std::pair<long long, long long>>& covered, long long x0, long long x1,
                  std::vector<std::pair<long long, long long>>& out)
{
    long long from = x0;
    for (const auto& [c0, c1] : covered) {
        if (c1 < from)
            continue;
        if (c0 > x1)
            break;
        if (c0 > from)
            out.emplace_back(from, c0 - 1);
        from = std::max(from, c1 + 1);
        if (from > x1)
            break;
    }
    if (from <= x1)
        out.emplace_back(from, x1);
    // Merge [x0, x1] into the covered set.
    auto it = std::lower_bound(covered.begin(), covered.end(), std::pair{x0, LLONG_MIN});
    if (it != covered.begin() && std::prev(it)->second + 1 >= x0)
        --it;
    long long m0 = x0, m1 = x1;
    auto end = it;
    while (end != covered.end() && end->first <= m1 + 1) {
        m0 = std::min(m0, end->first);
        m1 = std::max(m1, end->second);
        ++end;
    }
    it = covered.erase(it, end);
    covered.insert(it, {m0, m1});
}

}  // namespace

void CDeviceContext::FillPolygons(const DcPolygonFill* polygons, int count, FillMode mode)
{
    if (!Ready() || !polygons || count <= 0)
        return;
    const QRect area = fastClip_ ? fastArea_ : clip_.boundingRect().intersected(image_.rect());
    if (area.isEmpty())
        return;

    // Every polygon's runs, cut to the clip's columns, by row and in polygon order.
    struct Piece {
        int row;  // from area.top()
        int layer;
        long long x0, x1;
    };
    std::vector<Piece> pieces;
    std::vector<SteppedEdge> edges;
    std::vector<SteppedEdge*> active;
    std::vector<std::pair<long long, int>> crossings;
    const long long areaLeft = area.left(), areaRight = area.right();
    auto addPiece = [&](long long y, int layer, long long x0, long long x1) {
        x0 = std::max(x0, areaLeft);
        x1 = std::min(x1, areaRight);
        if (x0 <= x1)
            pieces.push_back({int(y - area.top()), layer, x0, x1});
    };
    for (int p = 0; p < count; ++p) {
        const DcPolygonFill& polygon = polygons[p];
        if (!polygon.points || polygon.count < 3 || polygon.brush.kind == DcBrush::Kind::Null)
            continue;
        edges.clear();
        long long firstRow = LLONG_MAX, lastRow = LLONG_MIN;
        for (int i = 0; i < polygon.count; ++i) {
            const PixelPoint& a = polygon.points[i];
            const PixelPoint& b = polygon.points[(i + 1) % polygon.count];
            if (a.y == b.y)
                continue;
            SteppedEdge e;
            e.top = std::min(a.y, b.y);
            e.bottom = std::max(a.y, b.y);
            if (e.bottom <= area.top() || e.top > area.bottom())
                continue;
            e.a = a;
            e.b = b;
            e.direction = b.y > a.y ? 1 : -1;
            edges.push_back(e);
            firstRow = std::min(firstRow, e.top);
            lastRow = std::max(lastRow, e.bottom - 1);
        }
        firstRow = std::max<long long>(firstRow, area.top());
        lastRow = std::min<long long>(lastRow, area.bottom());
        if (edges.empty() || firstRow > lastRow)
            continue;
        std::sort(edges.begin(), edges.end(), [](const SteppedEdge& u, const SteppedEdge& v) { return u.top < v.top; });
        active.clear();
        size_t next = 0;
        for (long long y = firstRow; y <= lastRow; ++y) {
            for (SteppedEdge* e : active)
                e->Step();
            while (next < edges.size() && edges[next].top <= y) {
                edges[next].Start(y);
                active.push_back(&edges[next++]);
            }
            std::erase_if(active, [y](const SteppedEdge* e) { return e->bottom <= y; });
            crossings.clear();
            for (const SteppedEdge* e : active)
                crossings.emplace_back(e->x, e->direction);
            std::sort(crossings.begin(), crossings.end());
            if (mode == FillMode::Alternate) {
                for (size_t k = 0; k + 1 < crossings.size(); k += 2)
                    addPiece(y, p, crossings[k].first, crossings[k + 1].first - 1);
            } else {
                int winding = 0;
                for (size_t k = 0; k + 1 < crossings.size(); ++k) {
                    winding += crossings[k].second;
                    if (winding != 0)
                        addPiece(y, p, crossings[k].first, crossings[k + 1].first - 1);
                }
            }
        }
    }
    if (pieces.empty())
        return;

    // By row, keeping the polygon order within each row.
    const size_t rows = static_cast<size_t>(area.height());
    std::vector<int> rowStart(rows + 1, 0);
    for (const Piece& piece : pieces)
        ++rowStart[static_cast<size_t>(piece.row) + 1];
    for (size_t y = 0; y < rows; ++y)
        rowStart[y + 1] += rowStart[y];
    std::vector<Piece> byRow(pieces.size());
    {
        std::vector<int> fill(rowStart.begin(), rowStart.end() - 1);
        for (const Piece& piece : pieces)
            byRow[static_cast<size_t>(fill[static_cast<size_t>(piece.row)]++)] = piece;
    }

    // Last polygon first: each sets only what no later one covers. A row's runs are set
    // from left to right, so runs caught from here come sorted.
    std::vector<std::pair<long long, long long>> covered, uncovered;
    struct Part {
        long long x0, x1;
        QRgb colour;
    };
    std::vector<Part> parts;
    for (size_t row = 0; row < rows; ++row) {
        const int begin = rowStart[row], end = rowStart[row + 1];
        if (begin == end)
            continue;
        const long long y = area.top() + static_cast<long long>(row);
        covered.clear();
        parts.clear();
        for (int i = end - 1; i >= begin; --i) {
            const Piece& piece = byRow[static_cast<size_t>(i)];
            uncovered.clear();
            AddUncovered(covered, piece.x0, piece.x1, uncovered);
            const DcBrush& brush = polygons[piece.layer].brush;
            const QRgb colour = ToQRgb(brush.kind == DcBrush::Kind::DcColour ? dcBrushColour_ : brush.colour);
            for (const auto& [x0, x1] : uncovered)
                parts.push_back({x0, x1, colour});
        }
        std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.x0 < b.x0; });
        for (const Part& part : parts)
            Span(y, part.x0, part.x1, part.colour);
    }
}

void CDeviceContext::FillSolidRect(const PixelRect& r, COLORREF colour)
{
    if (!Ready())
        return;
    const long long w = Width();
    const long long h = Height();
    const long long l = std::max<long long>(std::min(r.left, r.right), 0);
    const long long t = std::max<long long>(std::min(r.top, r.bottom), 0);
    const long long rr = std::min<long long>(std::max(r.left, r.right), w);
    const long long b = std::min<long long>(std::max(r.top, r.bottom), h);
    if (rr <= l || b <= t)
        return;
    painter_.fillRect(QRect(int(l), int(t), int(rr - l), int(b - t)), ToQColor(colour));
}

void CDeviceContext::FillRegion(const DcRegion& region, const DcBrush& brush)
{
    if (!Ready() || brush.kind == DcBrush::Kind::Null)
        return;
    const QColor colour = ToQColor(brush.kind == DcBrush::Kind::DcColour ? dcBrushColour_ : brush.colour);
    const QRegion visible = region.region_.intersected(image_.rect());
    for (const QRect& r : visible)
        painter_.fillRect(r, colour);
}

void CDeviceContext::SetClip(const QRegion* region)
{
    if (!Ready())
        return;
    // A band draws on its rows alone: the clip asked for, or the whole picture, cut to
    // them.
    const bool asked = region != nullptr;
    QRegion cut;
    if (!band_.isEmpty()) {
        cut = region ? region->intersected(band_) : QRegion(band_);
        region = &cut;
    }
    if (!region) {
        hasClip_ = false;
        clip_ = QRegion();
        painter_.setClipping(false);
        fastClip_ = true;
        fastArea_ = image_.rect();
        return;
    }
    hasClip_ = asked;
    clip_ = *region;
    // QPainter ignores a clip region given while clipping is switched off, so a clip
    // chosen again after the clip was removed would leave text and fills unclipped.
    painter_.setClipping(true);
    painter_.setClipRegion(clip_);
    if (clip_.rectCount() <= 1) {
        fastClip_ = true;
        fastArea_ = clip_.boundingRect().intersected(image_.rect());
    } else {
        fastClip_ = false;
        fastArea_ = QRect();
        const QRegion visible = clip_.intersected(image_.rect());
        const auto rows = static_cast<size_t>(Height());
        rowStart_.assign(rows + 1, 0);
        for (const QRect& r : visible)
            for (int y = r.top(); y <= r.bottom(); ++y)
                ++rowStart_[static_cast<size_t>(y) + 1];
        for (size_t y = 0; y < rows; ++y)
            rowStart_[y + 1] += rowStart_[y];
        spans_.assign(static_cast<size_t>(rowStart_[rows]), {0, -1});
        std::vector<int> fill(rowStart_.begin(), rowStart_.end() - 1);
        for (const QRect& r : visible)
            for (int y = r.top(); y <= r.bottom(); ++y)
                spans_[static_cast<size_t>(fill[static_cast<size_t>(y)]++)] = {r.left(), r.right()};
    }
}

void CDeviceContext::SelectClipRgn(const DcRegion* region) { SetClip(region ? &region->region_ : nullptr); }

void CDeviceContext::ExtSelectClipRgn(const DcRegion& region, RegionOp op)
{
    const QRegion current = hasClip_ ? clip_ : QRegion(image_.rect());
    QRegion result;
    switch (op) {
    case RegionOp::And: result = current.intersected(region.region_); break;
    case RegionOp::Or: result = current.united(region.region_); break;
    case RegionOp::Xor: result = current.xored(region.region_); break;
    case RegionOp::Diff: result = current.subtracted(region.region_); break;
    case RegionOp::Copy: result = region.region_; break;
    }
    SetClip(&result);
}

int CDeviceContext::TextAscent() const
{
    Metrics();
    return ascent_;
}

int CDeviceContext::TextHeight() const
{
    Metrics();
    return ascent_ + descent_;
}

// ---------------------------------------------------------------- text

namespace {

// Texts shaped on this thread, kept across frames: every frame writes mostly the same
// labels, and shaping them (and measuring them) again each time is most of the cost of
// text. Keyed by the font's number and the text; colours play no part in the shape.
// Two generations of at most kShapedTexts each: when the newer one is full it becomes
// the older and the oldest is dropped, so texts still in use come back into the newer
// and the memory stays bounded.
constexpr std::size_t kShapedTexts = 2048;
constexpr std::size_t kLongestShapedText = 200;  // bytes; longer texts are shaped each time

struct ShapedText {
    int advance = 0;
    bool drawn = false;                 // drawn once: a text drawn again gets its layout
    std::optional<QStaticText> layout;  // made the second time the text is drawn
};

class ShapedTexts {
public:
    ShapedText& Find(std::uint32_t font, const std::string& utf8, const QFontMetrics& metrics)
    {
        key_.assign(reinterpret_cast<const char*>(&font), sizeof font);
        key_.append(utf8);
        auto found = recent_.find(key_);
        if (found != recent_.end())
            return found->second;
        ShapedText entry;
        auto old = older_.find(key_);
        if (old != older_.end()) {
            entry = std::move(old->second);
            older_.erase(old);
        } else {
            entry.advance =
                metrics.horizontalAdvance(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
        }
        if (recent_.size() >= kShapedTexts) {
            older_ = std::move(recent_);
            recent_ = {};
        }
        return recent_.emplace(key_, std::move(entry)).first->second;
    }
    void Clear()
    {
        recent_.clear();
        older_.clear();
    }
    std::size_t Count() const { return recent_.size() + older_.size(); }
    bool keep = true;

private:
    std::string key_;
    std::unordered_map<std::string, ShapedText> recent_;
    std::unordered_map<std::string, ShapedText> older_;
};

thread_local ShapedTexts t_shapedTexts;
thread_local bool t_shapedTextsCleared = false;  // registered to go with the application

ShapedTexts& ThreadShapedTexts()
{
    if (!t_shapedTextsCleared) {
        // The application thread's texts go before the application takes its fonts
        // down; other threads' go when they end.
        if (QCoreApplication* app = QCoreApplication::instance(); app && app->thread() == QThread::currentThread()) {
            t_shapedTextsCleared = true;
            qAddPostRoutine([] {
                t_shapedTexts.Clear();
                t_shapedTextsCleared = false;
            });
        }
    }
    return t_shapedTexts;
}

// Texts that keep their shape from frame to frame: short ones on one line.
bool Keepable(const std::string& utf8)
{
    if (utf8.size() > kLongestShapedText)
        return false;
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

QString ToQString(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A label's picture is kept only up to this size.
constexpr int kWidestLabel = 2048;
constexpr int kTallestLabel = 255;
// The store's pictures stay within this many pages (offsets are 32 bits).
constexpr std::size_t kLabelStorePages = 2048;

}  // namespace

void CDeviceContext::KeepShapedTexts(bool keep)
{
    ThreadShapedTexts().keep = keep;
    if (!keep)
        ThreadShapedTexts().Clear();
}

std::size_t CDeviceContext::KeptShapedTexts() { return ThreadShapedTexts().Count(); }

int CDeviceContext::ShapedAdvance(const std::string& utf8, const QStaticText** shaped) const
{
    if (shaped)
        *shaped = nullptr;
    if (!ThreadShapedTexts().keep || !Keepable(utf8))
        return Metrics().horizontalAdvance(ToQString(utf8));
    ShapedText& entry = ThreadShapedTexts().Find(font_.Id(), utf8, Metrics());
    if (shaped && !entry.drawn) {
        // A text written once (a clock's reading) is not worth a layout of its own.
        entry.drawn = true;
    } else if (shaped) {
        if (!entry.layout) {
            QStaticText layout(ToQString(utf8));
            layout.setTextFormat(Qt::PlainText);
            layout.prepare(QTransform(), font_.Font());
            entry.layout = std::move(layout);
        }
        *shaped = &*entry.layout;
    }
    return entry.advance;
}

PixelSize CDeviceContext::GetTextExtent(const std::string& utf8) const
{
    // The advance counts trailing blanks, which callers use to space runs.
    return {ShapedAdvance(utf8, nullptr), TextHeight()};
}

// ---------------------------------------------------------------- label store

void DcLabelStore::NewFrame()
{
    ++frame_;
    lastFramesBytes_[1] = lastFramesBytes_[0];
    lastFramesBytes_[0] = usedBytes_;
    usedBytes_ = 0;
    // Labels not drawn in the last two frames go once they take more room than those
    // drawn (two frames, since a globe frame draws its labels in two passes).
    const std::size_t used = std::max(lastFramesBytes_[0], lastFramesBytes_[1]);
    if ((pages_.size() << kPageShift) > 2 * used + (std::size_t(4) << 20))
        Compact();
}

std::size_t DcLabelStore::PictureCount() const
{
    std::size_t count = 0;
    for (const Label& label : labels_)
        if (label.live && label.block != kNoPicture)
            ++count;
    return count;
}

std::size_t DcLabelStore::Bytes() const
{
    std::size_t bytes = (pages_.size() << kPageShift) + scratch_.capacity() + pages_.capacity() * sizeof(pages_[0]) +
                        labels_.capacity() * sizeof(Label) + freeSlots_.capacity() * sizeof(std::uint32_t) +
                        palette_.capacity() * sizeof(QRgb);
    for (const Label& label : labels_)
        if (label.text.capacity() > 15)
            bytes += label.text.capacity() + 1;
    return bytes;
}

void DcLabelStore::Bind(const DcFont& font, COLORREF text, COLORREF background)
{
    if (bound_ && text == text_ && background == background_ && font.Id() == font_.Id())
        return;
    Clear();
    bound_ = true;
    font_ = font;
    text_ = text;
    background_ = background;
    palette_.assign(1, ToQRgb(background));
}

void DcLabelStore::Clear()
{
    // Slot generations keep counting, so no handle given out before is taken for one
    // given out after.
    labels_.clear();
    freeSlots_.clear();
    labelCount_ = 0;
    pages_.clear();
    pageUsed_ = 0;
    usedBytes_ = 0;
    lastFramesBytes_[0] = lastFramesBytes_[1] = 0;
    palette_.clear();
    paletteIndex_.clear();
}

DcLabelStore::Label* DcLabelStore::Find(const DcLabelHandle& handle, const std::string& utf8)
{
    if (handle.slot >= labels_.size())
        return nullptr;
    Label& label = labels_[handle.slot];
    if (!label.live || label.generation != handle.generation || label.text != utf8)
        return nullptr;
    return &label;
}

const DcLabelStore::Label* DcLabelStore::Peek(const DcFont& font, COLORREF text, COLORREF background,
                                              const DcLabelHandle& handle, const std::string& utf8) const
{
    if (!bound_ || text != text_ || background != background_ || font.Id() != font_.Id())
        return nullptr;
    return const_cast<DcLabelStore*>(this)->Find(handle, utf8);
}

DcLabelStore::Label& DcLabelStore::Add(const std::string& utf8, DcLabelHandle& handle)
{
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(labels_.size());
        labels_.emplace_back();
    }
    Label& label = labels_[slot];
    label = Label{};
    label.text = utf8;
    label.generation = generation_++;
    label.live = true;
    ++labelCount_;
    handle.slot = slot;
    handle.generation = label.generation;
    return label;
}

std::uint32_t DcLabelStore::Allocate(std::size_t bytes)
{
    bytes = (bytes + 1) & ~std::size_t(1);  // blocks stay aligned for their 16-bit columns
    if (pages_.empty() || pageUsed_ + bytes > (std::size_t(1) << kPageShift)) {
        if (pages_.size() >= kLabelStorePages || bytes > (std::size_t(1) << kPageShift))
            return kNoPicture;
        pages_.push_back(std::make_unique<std::uint8_t[]>(std::size_t(1) << kPageShift));
        pageUsed_ = 0;
    }
    const auto at = static_cast<std::uint32_t>(((pages_.size() - 1) << kPageShift) + pageUsed_);
    pageUsed_ += bytes;
    return at;
}

void DcLabelStore::Compact()
{
    std::vector<std::unique_ptr<std::uint8_t[]>> pages = std::move(pages_);
    pages_.clear();
    pageUsed_ = 0;
    for (std::uint32_t slot = 0; slot < labels_.size(); ++slot) {
        Label& label = labels_[slot];
        if (!label.live)
            continue;
        if (label.lastFrame + 2 < frame_) {
            label.live = false;
            label.text = std::string();
            freeSlots_.push_back(slot);
            --labelCount_;
            continue;
        }
        if (label.block == kNoPicture)
            continue;
        const std::uint8_t* from = pages[label.block >> kPageShift].get() + (label.block & ((1u << kPageShift) - 1));
        label.block = Allocate(label.blockBytes);  // never fails: the kept labels fitted before
        std::memcpy(Block(label.block), from, label.blockBytes);
    }
}

// The label's box drawn as the plain text path draws it, kept when it can be kept
// exactly: every pixel of the box in the palette, no glyph reaching out of the box.
void CDeviceContext::MakeLabel(DcLabelStore& store, DcLabelStore::Label& label)
{
    const QFontMetrics& fm = Metrics();
    const QString text = ToQString(label.text);
    label.advance = fm.horizontalAdvance(text);
    const int width = label.advance;
    const int height = fm.ascent() + fm.descent();
    if (width <= 0 || height <= 0 || width > kWidestLabel || height > kTallestLabel || !Keepable(label.text) ||
        textColour_ == bkColour_)
        return;
    const int margin = height;
    {
        // Glyphs that reach out of the box would draw over what lies round it.
        QImage ink(width + 2 * margin, height + 2 * margin, QImage::Format_ARGB32_Premultiplied);
        ink.fill(Qt::transparent);
        QPainter painter(&ink);
        painter.setRenderHints(painter_.renderHints());
        painter.setFont(font_.Font());
        painter.setPen(ToQColor(textColour_));
        painter.drawText(QPoint(margin, margin + fm.ascent()), text);
        painter.end();
        const int inkWidth = ink.width(), inkHeight = ink.height();
        for (int y = 0; y < inkHeight; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(ink.constScanLine(y));
            const bool boxRow = y >= margin && y < margin + height;
            for (int x = 0; x < inkWidth; ++x) {
                if (boxRow && x == margin)
                    x = margin + width;  // the box's own columns
                if (x < inkWidth && qAlpha(line[x]) != 0)
                    return;
            }
        }
    }
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(ToQColor(bkColour_));
    QPainter painter(&picture);
    painter.setRenderHints(painter_.renderHints());
    painter.setFont(font_.Font());
    painter.setPen(ToQColor(textColour_));
    painter.drawText(QPoint(0, fm.ascent()), text);
    painter.end();

    // Each row as its first and last inked columns and the palette indexes between.
    std::vector<std::uint8_t>& block = store.scratch_;
    block.assign(4 * std::size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        int first = width, last = -1;
        for (int x = 0; x < width; ++x) {
            if ((line[x] | 0xFF000000u) != store.palette_[0]) {
                first = std::min(first, x);
                last = x;
            }
        }
        const std::uint16_t columns[2] = {static_cast<std::uint16_t>(first),
                                          static_cast<std::uint16_t>(std::max(last, 0))};
        std::memcpy(block.data() + 4 * std::size_t(y), columns, sizeof columns);
        for (int x = first; x <= last; ++x) {
            const QRgb colour = line[x] | 0xFF000000u;
            std::size_t index = 0;
            if (colour != store.palette_[0]) {
                auto known = store.paletteIndex_.find(colour);
                if (known != store.paletteIndex_.end()) {
                    index = known->second;
                } else {
                    index = store.palette_.size();
                    if (index == 256)  // more colours than a byte can name: drawn as text
                        return;
                    store.palette_.push_back(colour);
                    store.paletteIndex_.emplace(colour, static_cast<std::uint8_t>(index));
                }
            }
            block.push_back(static_cast<std::uint8_t>(index));
        }
    }
    const std::uint32_t at = store.Allocate(block.size());
    if (at == DcLabelStore::kNoPicture)
        return;
    std::memcpy(store.Block(at), block.data(), block.size());
    label.block = at;
    label.blockBytes = static_cast<std::uint32_t>(block.size());
    label.width = static_cast<std::uint16_t>(width);
    label.height = static_cast<std::uint16_t>(height);
}

int CDeviceContext::TextOut(int x, int y, const std::string& utf8, DcLabelStore& store, DcLabelHandle& handle)
{
    if (textRecords_)
        textRecords_->push_back({x, y, utf8, textColour_, textAlign_});
    if (utf8.empty())
        return 0;
    // Labels are made only in a context that draws, with the frame's rendering hints.
    if (bkMode_ != BkMode::Opaque || !Ready())
        return PlainTextOut(x, y, utf8);
    const DcLabelStore::Label* label = nullptr;
    if (band_.isEmpty()) {
        PrepareLabel(utf8, store, handle);
        label = store.Find(handle, utf8);
    } else {
        label = store.Peek(font_, textColour_, bkColour_, handle, utf8);  // bands share the store
    }
    if (!label || label->block == DcLabelStore::kNoPicture)
        return PlainTextOut(x, y, utf8);
    QRect box;
    if (TextBox(x, y, label->advance, box))
        CopyLabel(store, *label, box.left(), box.top());
    return label->advance;
}

void CDeviceContext::PrepareLabel(const std::string& utf8, DcLabelStore& store, DcLabelHandle& handle)
{
    if (utf8.empty() || bkMode_ != BkMode::Opaque || !Ready() || !band_.isEmpty())
        return;
    store.Bind(font_, textColour_, bkColour_);
    DcLabelStore::Label* label = store.Find(handle, utf8);
    if (!label) {
        label = &store.Add(utf8, handle);
        MakeLabel(store, *label);
    }
    if (label->lastFrame != store.frame_) {
        label->lastFrame = store.frame_;
        store.usedBytes_ += label->blockBytes;
    }
}

void CDeviceContext::PrepareLabels(std::size_t count, const std::function<LabelText(std::size_t)>& text,
                                   DcLabelStore& store, CWorkerPool& pool, const std::function<void(std::size_t)>& then)
{
    if (count == 0)
        return;
    if (bkMode_ != BkMode::Opaque || !Ready() || !band_.isEmpty()) {  // no labels to make
        if (then)
            pool.ParallelFor(count, 256, [&](std::size_t first, std::size_t end) {
                for (std::size_t i = first; i < end; ++i)
                    then(i);
            });
        return;
    }
    store.Bind(font_, textColour_, bkColour_);
    // Nothing is added to the store while the threads look labels up; a label is counted
    // once, whichever thread comes to it first.
    std::vector<char>& missing = store.missing_;
    missing.assign(count, 0);
    std::atomic<std::size_t> usedBytes{0};
    pool.ParallelFor(count, 512, [&](std::size_t first, std::size_t end) {
        std::size_t bytes = 0;
        for (std::size_t i = first; i < end; ++i) {
            const LabelText t = text(i);
            if (t.utf8 && !t.utf8->empty()) {
                DcLabelStore::Label* label = store.Find(*t.handle, *t.utf8);
                if (!label) {
                    missing[i] = 1;
                    continue;
                }
                if (std::atomic_ref<std::uint32_t>(label->lastFrame).exchange(store.frame_) != store.frame_)
                    bytes += label->blockBytes;
            }
            if (then)
                then(i);
        }
        usedBytes += bytes;
    });
    store.usedBytes_ += usedBytes;
    for (std::size_t i = 0; i < count; ++i)
        if (missing[i]) {
            const LabelText t = text(i);
            PrepareLabel(*t.utf8, store, *t.handle);
            if (then)
                then(i);
        }
}

CDeviceContext::LabelDrawing CDeviceContext::LabelBox(int x, int y, const std::string& utf8, const DcLabelStore& store,
                                                      const DcLabelHandle& handle, PixelRect& box) const
{
    if (utf8.empty())
        return LabelDrawing::Nothing;
    if (bkMode_ != BkMode::Opaque || !painter_.isActive())
        return LabelDrawing::Text;
    const DcLabelStore::Label* label = store.Peek(font_, textColour_, bkColour_, handle, utf8);
    if (!label || label->block == DcLabelStore::kNoPicture)
        return LabelDrawing::Text;
    QRect at;
    if (!TextBox(x, y, label->advance, at))
        return LabelDrawing::Nothing;
    box = {at.left(), at.top(), at.left() + label->width, at.top() + label->height};
    return LabelDrawing::Box;
}

void CDeviceContext::CopyLabel(const DcLabelStore& store, const DcLabelStore::Label& label, int x, int y)
{
    const QRgb* palette = store.palette_.data();
    const QRgb background = palette[0];
    const long long w = label.width;
    const std::uint8_t* block = store.Block(label.block);
    const std::uint8_t* source = block + 4 * std::size_t(label.height);  // the first row's inked indexes
    for (int row = 0; row < label.height; ++row) {
        std::uint16_t columns[2];
        std::memcpy(columns, block + 4 * std::size_t(row), sizeof columns);
        const long long inkFrom = x + static_cast<long long>(columns[0]);
        const long long inkTo = x + static_cast<long long>(columns[1]);
        const std::uint8_t* ink = source;  // index of column inkFrom
        if (inkFrom <= inkTo)
            source += inkTo - inkFrom + 1;
        const long long py = static_cast<long long>(y) + row;
        if (py < 0 || py >= Height())
            continue;
        QRgb* line = reinterpret_cast<QRgb*>(bits_ + py * bytesPerLine_);
        auto copy = [&](long long a, long long b) {  // image columns a..b, cut to the box
            a = std::max<long long>(a, x);
            b = std::min<long long>(b, x + w - 1);
            if (a > b)
                return;
            if (inkFrom > inkTo) {  // a row of background only
                std::fill(line + a, line + b + 1, background);
                return;
            }
            const long long inkA = std::max(a, inkFrom), inkB = std::min(b, inkTo);
            if (a < inkA)
                std::fill(line + a, line + std::min(b + 1, inkA), background);
            for (long long c = inkA; c <= inkB; ++c)
                line[c] = palette[ink[c - inkFrom]];
            if (inkB < b)
                std::fill(line + std::max(a, inkB + 1), line + b + 1, background);
        };
        if (fastClip_) {
            if (py >= fastArea_.top() && py <= fastArea_.bottom())
                copy(fastArea_.left(), fastArea_.right());
            continue;
        }
        const auto r = static_cast<size_t>(py);
        for (int i = rowStart_[r]; i < rowStart_[r + 1]; ++i)
            copy(spans_[static_cast<size_t>(i)].first, spans_[static_cast<size_t>(i)].second);
    }
}

void CDeviceContext::CopyBlock(const QImage& picture, const QRect& from, int x, int y)
{
    const long long w = from.width();
    for (int row = 0; row < from.height(); ++row) {
        const long long py = static_cast<long long>(y) + row;
        if (py < 0 || py >= Height())
            continue;
        const QRgb* source = reinterpret_cast<const QRgb*>(picture.constScanLine(from.top() + row)) + from.left();
        QRgb* line = reinterpret_cast<QRgb*>(bits_ + py * bytesPerLine_);
        auto copy = [&](long long a, long long b) {  // image columns a..b, cut to the block
            a = std::max<long long>(a, x);
            b = std::min<long long>(b, x + w - 1);
            if (a <= b)
                std::copy(source + (a - x), source + (b - x) + 1, line + a);
        };
        if (fastClip_) {
            if (py >= fastArea_.top() && py <= fastArea_.bottom())
                copy(fastArea_.left(), fastArea_.right());
            continue;
        }
        const auto r = static_cast<size_t>(py);
        for (int i = rowStart_[r]; i < rowStart_[r + 1]; ++i)
            copy(spans_[static_cast<size_t>(i)].first, spans_[static_cast<size_t>(i)].second);
    }
}

bool CDeviceContext::TextBox(int x, int y, int advance, QRect& box) const
{
    Metrics();
    const long long width = advance;
    const long long ascent = ascent_;
    const long long height = ascent + descent_;
    long long left = x;
    switch (textAlign_ & TextAlign::Center) {
    case TextAlign::Right: left = x - width; break;
    case TextAlign::Center: left = x - width / 2; break;
    default: break;
    }
    long long top = y;
    switch (textAlign_ & TextAlign::Baseline) {
    case TextAlign::Bottom: top = y - height; break;
    case TextAlign::Baseline: top = y - ascent; break;
    default: break;
    }
    if (left >= Width() || top >= Height() || left + width <= 0 || top + height <= 0)
        return false;
    box = QRect(int(left), int(top), int(width), int(height));
    return true;
}

void CDeviceContext::PrepareText(const QRect& box)
{
    if (bkMode_ == BkMode::Opaque)
        painter_.fillRect(box, ToQColor(bkColour_));
    ApplyFont();
    ApplyTextPen();
}

int CDeviceContext::TextOut(int x, int y, const std::string& utf8)
{
    if (textRecords_)
        textRecords_->push_back({x, y, utf8, textColour_, textAlign_});
    if (utf8.empty())
        return 0;
    return PlainTextOut(x, y, utf8);
}

int CDeviceContext::PlainTextOut(int x, int y, const std::string& utf8)
{
    const QStaticText* shaped = nullptr;
    const int advance = ShapedAdvance(utf8, Ready() ? &shaped : nullptr);
    QRect box;
    if (!Ready() || !TextBox(x, y, advance, box))
        return advance;
    PrepareText(box);
    if (shaped)  // the layout's line starts at the font's ascent above the baseline, as drawText's
        painter_.drawStaticText(QPointF(box.left(), box.top()), *shaped);
    else
        painter_.drawText(QPoint(box.left(), box.top() + TextAscent()), ToQString(utf8));
    return advance;
}

namespace {

// The first of from..limit-1 whose pixel is not c (limit when there is none), four pixels
// at a time.
int RunEnd(const QRgb* row, int from, int limit, QRgb c)
{
    int x = from;
#if defined(__SSE2__)
    const __m128i colour = _mm_set1_epi32(static_cast<int>(c));
    for (; x + 4 <= limit; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const int same = _mm_movemask_epi8(_mm_cmpeq_epi32(pixels, colour));
        if (same != 0xFFFF)
            return x + std::countr_zero(static_cast<unsigned>(~same)) / 4;
    }
#endif
    while (x < limit && row[x] == c)
        ++x;
    return x;
}

}  // namespace

bool CDeviceContext::CopyRecoloured(const CDeviceContext& source, const DcRegion& region,
                                    const std::vector<std::pair<COLORREF, COLORREF>>& table)
{
    if (!Ready() || &source == this || source.Width() != Width() || source.Height() != Height() ||
        source.image_.format() != QImage::Format_RGB32)
        return false;
    std::vector<std::pair<QRgb, QRgb>> pairs;
    for (const auto& [from, to] : table)
        pairs.emplace_back(ToQRgb(from), ToQRgb(to));
    if (pairs.empty())
        return false;
    QRgb lastFrom = pairs.front().first;
    QRgb lastTo = pairs.front().second;
    const QRegion visible = region.region_.intersected(image_.rect());
    for (const QRect& r : visible) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(source.image_.constScanLine(y));
            QRgb* out = reinterpret_cast<QRgb*>(bits_ + bytesPerLine_ * y);
            // Run by run of one colour.
            for (int x = r.left(); x <= r.right();) {
                const QRgb c = in[x];
                if (c != lastFrom) {
                    auto hit = std::find_if(pairs.begin(), pairs.end(), [c](const auto& p) { return p.first == c; });
                    if (hit == pairs.end())
                        return false;
                    lastFrom = hit->first;
                    lastTo = hit->second;
                }
                const int end = RunEnd(in, x + 1, r.right() + 1, c);
                std::fill(out + x, out + end, lastTo);
                x = end;
            }
        }
    }
    return true;
}

void CDeviceContext::BitBlt(int x, int y, int width, int height, const CDeviceContext& source, int sourceX, int sourceY)
{
    if (!Ready() || width <= 0 || height <= 0 || source.image_.isNull())
        return;
    // Cut the block to the source image in 64-bit steps, then to this image.
    long long sl = std::max<long long>(sourceX, 0);
    long long st = std::max<long long>(sourceY, 0);
    long long sr = std::min<long long>(static_cast<long long>(sourceX) + width, source.Width());
    long long sb = std::min<long long>(static_cast<long long>(sourceY) + height, source.Height());
    long long dl = static_cast<long long>(x) + (sl - sourceX);
    long long dt = static_cast<long long>(y) + (st - sourceY);
    if (dl < 0) {
        sl -= dl;
        dl = 0;
    }
    if (dt < 0) {
        st -= dt;
        dt = 0;
    }
    sr = std::min<long long>(sr, sl + (Width() - dl));
    sb = std::min<long long>(sb, st + (Height() - dt));
    if (sr <= sl || sb <= st)
        return;
    const QRect from{static_cast<int>(sl), static_cast<int>(st), static_cast<int>(sr - sl), static_cast<int>(sb - st)};
    const QPoint to{static_cast<int>(dl), static_cast<int>(dt)};
    if (&source != this && source.image_.format() == QImage::Format_RGB32) {
        // The same pixels as the painter's copy, row by row through the clip.
        CopyBlock(source.image_, from, to.x(), to.y());
        return;
    }
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    if (&source == this)
        painter_.drawImage(to, image_.copy(from));
    else
        painter_.drawImage(to, source.image_, from);
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}
