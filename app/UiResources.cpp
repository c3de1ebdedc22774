#include "app/UiResources.h"

#include <QPainter>
#include <QPixmap>

std::uint32_t g_uiColors[kUiColorCount];
std::vector<QCursor> g_cursors;

namespace {

constexpr std::uint32_t Rgb(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
           (static_cast<std::uint32_t>(b) << 16);
}

constexpr std::uint32_t kColors[kUiColorCount] = {
    Rgb(50, 50, 50),    Rgb(100, 20, 20),   Rgb(65, 65, 131),   Rgb(90, 90, 90),
    Rgb(7, 7, 75),      Rgb(0, 0, 0),       Rgb(255, 255, 255), Rgb(235, 235, 235),
    Rgb(100, 100, 100), Rgb(205, 231, 255), Rgb(139, 200, 255), Rgb(255, 255, 140),
    Rgb(255, 255, 190), Rgb(193, 255, 193), Rgb(255, 90, 90),   Rgb(220, 220, 220),
    Rgb(252, 231, 74),  Rgb(70, 70, 70),    Rgb(100, 100, 100), Rgb(100, 100, 100),
    Rgb(80, 80, 80),    Rgb(200, 200, 200), Rgb(75, 75, 175),
};

constexpr int kCursorSize = 32;

// Draws a cursor on a transparent 32 x 32 picture: black shapes with a white rim, so
// that it shows on the dark views and on light dialogs alike.
template <typename Draw>
QCursor DrawnCursor(int hotX, int hotY, Draw draw)
{
    QPixmap pixmap(kCursorSize, kCursorSize);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        draw(painter);
        painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        draw(painter);
    }
    return QCursor(pixmap, hotX, hotY);
}

// A double-headed arrow along one axis with a bar across its middle.
void SplitterArrows(QPainter& p, bool vertical)
{
    auto line = [&](int x1, int y1, int x2, int y2) {
        if (vertical)
            p.drawLine(x1, y1, x2, y2);
        else
            p.drawLine(y1, x1, y2, x2);
    };
    line(16, 5, 16, 27);   // shaft
    line(16, 5, 11, 10);   // upper or left head
    line(16, 5, 21, 10);
    line(16, 27, 11, 22);  // lower or right head
    line(16, 27, 21, 22);
    line(8, 15, 24, 15);   // the splitter bar
    line(8, 17, 24, 17);
}

// Cross hairs with an open centre and a small ring: a picking cursor.
void PickCross(QPainter& p)
{
    p.drawLine(16, 3, 16, 12);
    p.drawLine(16, 20, 16, 29);
    p.drawLine(3, 16, 12, 16);
    p.drawLine(20, 16, 29, 16);
    p.drawEllipse(12, 12, 8, 8);
}

}  // namespace

void LoadUiColors()
{
    for (int i = 0; i < kUiColorCount; ++i)
        g_uiColors[i] = kColors[i];
}

void LoadCursors()
{
    g_cursors.clear();
    g_cursors.reserve(kCursorCount);
    g_cursors.emplace_back(Qt::ArrowCursor);
    g_cursors.push_back(DrawnCursor(16, 16, [](QPainter& p) { SplitterArrows(p, true); }));
    g_cursors.push_back(DrawnCursor(16, 16, [](QPainter& p) { SplitterArrows(p, false); }));
    g_cursors.push_back(DrawnCursor(16, 16, PickCross));
}
