/*
 * Paints toolbar icons at run time from simple shapes, so no image files are loaded here.
 * ToolbarIcon prepares a transparent pixmap and Draw fills it with the picture for a command id.
 * Coordinates are pixels from the top left corner with y growing downward, and later shapes cover
 * earlier ones. The helpers leave their own pen and brush set in the painter, so code that draws
 * after them must choose its own again. QPixmap needs a running QGuiApplication, so icons can be
 * made only once that exists.
 */
#include "app/ToolbarIcons.h"

#include "app/CommandIds.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QLinearGradient>

#include <cmath>
#include <numbers>
#include <tuple>

namespace {

// The coordinates in Draw are written for this size; changing it alone would crop the pictures or
// leave a margin rather than scale them.
constexpr int kSize = 22;
const QColor kInk(30, 30, 40);
const QColor kNight(20, 30, 80);
const QColor kStar(250, 240, 160);
const QColor kBlue(60, 110, 200);
const QColor kGreen(40, 150, 60);
const QColor kRed(190, 40, 40);

// x, y, w and h give the box around the triangle, and the tip lies at half its height. The box 5,
// 4, 12, 14 pointing right has the corners (5,4), (17,11) and (5,18). Without a pen no outline
// widens the shape.
void Triangle(QPainter& p, double x, double y, double w, double h, bool right, const QColor& c)
{
    QPolygonF t;
    if (right)
        t << QPointF(x, y) << QPointF(x + w, y + h / 2) << QPointF(x, y + h);
    else
        t << QPointF(x + w, y) << QPointF(x, y + h / 2) << QPointF(x + w, y + h);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(t);
}

void Stars(QPainter& p, std::initializer_list<QPointF> points)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kStar);
    // Each point is the centre of a dot with radius 1.
    for (const auto& s : points)
        p.drawEllipse(s, 1.0, 1.0);
}

void Magnifier(QPainter& p, bool plus)
{
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(220, 235, 255));
    p.drawEllipse(QPointF(9, 9), 6, 6);
    // The handle starts about 6.4 pixels from the lens centre, just outside the radius of 6.
    p.drawLine(QPointF(13.5, 13.5), QPointF(19, 19));
    p.setPen(QPen(kInk, 1.6));
    // The horizontal stroke alone is the minus sign; the plus sign adds the vertical one.
    p.drawLine(QPointF(6, 9), QPointF(12, 9));
    if (plus)
        p.drawLine(QPointF(9, 6), QPointF(9, 12));
}

void CycleMark(QPainter& p)
{
    // A small circular arrow in the lower right corner: the button steps through levels.
    p.setPen(QPen(kRed, 1.4));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The arc
    // runs from 30 to 300 degrees and leaves a quarter open on the right, with the arrowhead near
    // its start.
    p.drawArc(QRectF(14, 14, 7, 7), 30 * 16, 270 * 16);
    Triangle(p, 18.5, 13, 3.5, 3.5, true, kRed);
}

// Each case paints one complete icon. Where CycleMark is used it comes last, so that the arrow
// lies on top of the picture.
void Draw(QPainter& p, int id)
{
    using namespace Cmd;
    const double pi = std::numbers::pi;
    switch (id) {
    case RealTime: {
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(11, 11), 9, 9);
        p.drawLine(QPointF(11, 11), QPointF(11, 5));
        p.drawLine(QPointF(11, 11), QPointF(15, 13));
        break;
    }
    case RunReverse: Triangle(p, 5, 4, 12, 14, false, kBlue); break;
    case RunForward: Triangle(p, 5, 4, 12, 14, true, kGreen); break;
    case Pause:
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawRect(QRectF(5, 4, 4, 14));
        p.drawRect(QRectF(13, 4, 4, 14));
        break;
    case SlowDownALot:
        // The first triangle ends at 2 + 9 = 11, where the second begins, so the pair reads as one
        // double arrow.
        Triangle(p, 2, 5, 9, 12, false, kBlue);
        Triangle(p, 11, 5, 9, 12, false, kBlue);
        break;
    case SlowDown: Triangle(p, 6, 5, 9, 12, false, kBlue); break;
    case SpeedUp: Triangle(p, 7, 5, 9, 12, true, kRed); break;
    case SpeedUpALot:
        Triangle(p, 2, 5, 9, 12, true, kRed);
        Triangle(p, 11, 5, 9, 12, true, kRed);
        break;
    case ToolbarSkyDome: {
        p.setPen(Qt::NoPen);
        p.setBrush(kNight);
        // The pie's box is centred at y = 4 + 26 / 2 = 17, so the upper half ends exactly where
        // the ground rectangle starts.
        p.drawPie(QRectF(1, 4, 20, 26), 0, 180 * 16);
        p.setBrush(kGreen);
        p.drawRect(QRectF(0, 17, 22, 5));
        Stars(p, {{6, 11}, {11, 8}, {15, 12}, {9, 14}});
        break;
    }
    case ToolbarFullSky: {
        p.setPen(Qt::NoPen);
        p.setBrush(kNight);
        p.drawRect(QRectF(1, 5, 20, 12));
        p.setPen(QPen(QColor(90, 110, 170), 0.8));
        // Lines at x = 6, 11 and 16 split the map's width, from 1 to 21, into four equal parts.
        for (int x = 6; x < 21; x += 5)
            p.drawLine(QPointF(x, 5), QPointF(x, 17));
        p.drawLine(QPointF(1, 11), QPointF(21, 11));
        Stars(p, {{4, 8}, {9, 14}, {13, 7}, {18, 13}});
        break;
    }
    case ToolbarSolarSystem: {
        p.setPen(QPen(kInk, 0.9));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(11, 11), 9.5, 5);
        p.drawEllipse(QPointF(11, 11), 5.5, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 190, 30));
        p.drawEllipse(QPointF(11, 11), 2.5, 2.5);
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(20, 11), 1.6, 1.6);
        p.setBrush(kRed);
        // This planet's centre lies almost exactly on the inner orbit, whose half axes are 5.5 and
        // 3.
        p.drawEllipse(QPointF(8, 8.5), 1.3, 1.3);
        break;
    }
    case ToolbarEarthGlobe: {
        p.setPen(QPen(kInk, 1));
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(11, 11), 9, 9);
        p.setPen(QPen(QColor(210, 230, 255), 0.7));
        // The brush must be cleared, or the narrow meridian ellipse would be filled with blue.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(11, 11), 4, 9);
        p.drawLine(QPointF(2, 11), QPointF(20, 11));
        p.drawLine(QPointF(11, 2), QPointF(11, 20));
        break;
    }
    case ToolbarEarthSurface: {
        p.setPen(QPen(kInk, 1));
        p.setBrush(kBlue);
        p.drawRect(QRectF(1, 5, 20, 12));
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(QRectF(3, 7, 5, 7));
        p.drawEllipse(QRectF(10, 6, 8, 5));
        p.drawEllipse(QRectF(14, 11, 3, 4));
        break;
    }
    case ToolbarMilkyWay: {
        p.setPen(Qt::NoPen);
        p.setBrush(kNight);
        p.drawRect(QRectF(0, 0, 22, 22));
        p.setPen(QPen(QColor(230, 220, 190), 1.3));
        // Two arms, the second turned by half a circle through arms * pi. Along an arm the radius
        // grows from 1.5 to 8 while the angle runs to 1.6 pi, or 288 degrees; the factor 0.8
        // flattens the spiral in height.
        for (int arms = 0; arms < 2; ++arms) {
            QPolygonF spiral;
            for (int i = 0; i <= 24; ++i) {
                const double t = i / 24.0 * 1.6 * pi;
                const double r = 1.5 + 6.5 * i / 24.0;
                spiral << QPointF(11 + r * std::cos(t + arms * pi), 11 + 0.8 * r * std::sin(t + arms * pi));
            }
            p.drawPolyline(spiral);
        }
        break;
    }
    case CycleStarMode: {
        QPolygonF star;
        // Ten corners 36 degrees apart alternate between radius 8 for the tips and 3.5 for the
        // notches. Because y grows downward, the start at -pi / 2 puts the first tip at the top,
        // at (10,2).
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 3.5 : 8.0;
            const double a = -pi / 2 + i * pi / 5;
            star << QPointF(10 + r * std::cos(a), 10 + r * std::sin(a));
        }
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(kStar);
        p.drawPolygon(star);
        CycleMark(p);
        break;
    }
    case AtmosphericLighting: {
        // The gradient ends at y = 16, where the ground begins. The sky rectangle reaches one
        // pixel further, so no gap can show between them.
        QLinearGradient sky(0, 0, 0, 16);
        sky.setColorAt(0, kNight);
        sky.setColorAt(0.6, QColor(230, 120, 60));
        sky.setColorAt(1, QColor(255, 210, 120));
        p.setPen(Qt::NoPen);
        p.setBrush(sky);
        p.drawRect(QRectF(1, 1, 20, 16));
        p.setBrush(kGreen);
        p.drawRect(QRectF(1, 16, 20, 5));
        break;
    }
    case ViewData: {
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 2, 16, 18));
        p.setPen(QPen(kBlue, 1.2));
        for (int y = 6; y <= 16; y += 3)
            p.drawLine(QPointF(6, y), QPointF(y == 16 ? 12 : 16, y));
        break;
    }
    case ToolbarLock: {
        p.setPen(QPen(kInk, 2));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(6, 2, 10, 12), 0, 180 * 16);
        // The half circle of the shackle ends at y = 8; these two lines carry its sides down to
        // the body at y = 10.
        p.drawLine(QPointF(6, 8), QPointF(6, 10));
        p.drawLine(QPointF(16, 8), QPointF(16, 10));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 160, 40));
        p.drawRect(QRectF(4, 10, 14, 10));
        break;
    }
    case CycleReference: {
        p.setPen(QPen(kBlue, 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(10, 10), 8, 8);
        p.drawEllipse(QPointF(10, 10), 3.5, 8);
        p.drawLine(QPointF(2, 10), QPointF(18, 10));
        CycleMark(p);
        break;
    }
    case CycleCompass: {
        p.setPen(QPen(kInk, 1));
        p.drawLine(QPointF(10, 2), QPointF(10, 18));
        p.drawLine(QPointF(2, 10), QPointF(18, 10));
        Triangle(p, 7, 2, 6, 7, true, kRed);
        // Triangle has switched the pen off, and text is drawn with the pen, so without this the
        // letter would not appear.
        p.setPen(QPen(kRed, 1.2));
        QFont f = p.font();
        // A size in pixels keeps the letter within its box whatever the screen's resolution.
        f.setPixelSize(7);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(12, 0, 8, 8), Qt::AlignCenter, "N");
        CycleMark(p);
        break;
    }
    case CycleGalactic: {
        // The shift and rotation serve the ellipse only. They must be undone before the star and
        // the arrow are drawn, since those use plain icon coordinates. The negative angle raises
        // the right end.
        p.save();
        p.translate(10, 10);
        p.rotate(-30);
        p.setPen(QPen(QColor(150, 80, 170), 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(0, 0), 9, 3.5);
        p.restore();
        Stars(p, {{10, 10}});
        CycleMark(p);
        break;
    }
    case CyclePlanets: {
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(10, 10), 8, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 190, 30));
        p.drawEllipse(QPointF(10, 10), 2.5, 2.5);
        p.setBrush(kRed);
        p.drawEllipse(QPointF(17, 7), 2, 2);
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(4, 14), 2, 2);
        CycleMark(p);
        break;
    }
    case CycleConstellations: {
        const QPointF pts[] = {{3, 15}, {7, 8}, {12, 11}, {17, 4}, {15, 15}};
        p.setPen(QPen(kBlue, 1));
        // Joins the first four points in a chain; the fifth hangs off the third as a branch, drawn
        // by the line after the loop.
        for (int i = 0; i + 1 < 4; ++i)
            p.drawLine(pts[i], pts[i + 1]);
        p.drawLine(pts[2], pts[4]);
        p.setPen(QPen(kInk, 0.6));
        p.setBrush(kStar);
        // The stars come after the lines and cover their ends.
        for (const auto& s : pts)
            p.drawEllipse(s, 1.6, 1.6);
        CycleMark(p);
        break;
    }
    case UserPlanets: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 120, 60));
        p.drawEllipse(QPointF(9, 12), 6, 6);
        p.setPen(QPen(kGreen, 2.4));
        p.drawLine(QPointF(17, 2), QPointF(17, 10));
        p.drawLine(QPointF(13, 6), QPointF(21, 6));
        break;
    }
    case ZoomFull: {
        p.setPen(QPen(kInk, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(6, 6, 10, 10));
        // Each entry is an icon corner and the direction inward from it. For (20,2) with -1 and 1,
        // the diagonal runs to (16,6), the corner of the inner frame, and two strokes of 3 pixels
        // along the edges form the arrowhead.
        for (auto [x, y, dx, dy] : {std::tuple{2.0, 2.0, 1.0, 1.0}, {20.0, 2.0, -1.0, 1.0},
                                    {2.0, 20.0, 1.0, -1.0}, {20.0, 20.0, -1.0, -1.0}}) {
            p.drawLine(QPointF(x, y), QPointF(x + 4 * dx, y + 4 * dy));
            p.drawLine(QPointF(x, y), QPointF(x + 3 * dx, y));
            p.drawLine(QPointF(x, y), QPointF(x, y + 3 * dy));
        }
        break;
    }
    case ZoomIn: Magnifier(p, true); break;
    case ZoomOut: Magnifier(p, false); break;
    case UserGuide: {
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(240, 240, 255));
        p.drawRect(QRectF(4, 2, 14, 18));
        p.setPen(QPen(kBlue, 1.5));
        QFont f = p.font();
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(4, 2, 14, 18), Qt::AlignCenter, "?");
        break;
    }
    // An id without a picture gets a grey dotted square, so its button does not look empty.
    default: {
        p.setPen(QPen(QColor(150, 150, 150), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(4, 4, 14, 14));
        break;
    }
    }
}

}  // namespace

QIcon ToolbarIcon(int commandId)
{
    QPixmap pixmap(kSize, kSize);
    // A new QPixmap has undefined contents, so it must be cleared before shapes that leave parts
    // of it uncovered are drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Draw(painter, commandId);
    // Painting is finished explicitly because the painter would otherwise still be active on the
    // pixmap when the icon takes it.
    painter.end();
    return QIcon(pixmap);
}
