#pragma once

// One line of coloured text for the information panels, and the small drawing
// helpers that go with it: coloured runs, the cross hair of the position markers
// and the clip helpers of the picture drawing.

#include "platform/Color.h"
#include "platform/Geometry.h"

#include <string>

class CDeviceContext;
class QPainter;
class QPainterPath;
class QRect;

// Up to ten runs of text, each in its own colour, drawn side by side. A panel keeps
// one and refills it for every line: Reset, Add the runs, DrawColoredTextRuns.
struct CViewDataText {
    static constexpr int kMaxRuns = 10;

    int count = 0;
    COLORREF colour[kMaxRuns] = {};
    std::string text[kMaxRuns];

    void Reset() { count = 0; }
    // Appends a run; runs beyond the tenth are dropped.
    void Add(COLORREF runColour, std::string runText);
};

// Draws the runs left to right from (x, y), each in its colour, with the context's
// font, background and alignment; x advances by each run's width.
void DrawColoredTextRuns(CDeviceContext& dc, int x, int y, const CViewDataText& line);

// A position marker: four dark diagonal strokes and four light axis strokes around
// (x, y), leaving a small gap at the centre. Arms shorter than 5 are drawn as 5.
void DrawCrossHair(CDeviceContext& dc, int arm, int x, int y);

// The picture drawing's rectangle (left, top, width, height) of a client rectangle.
void MakeGdiplusRect(QRect& out, const PixelRect& rect);

// Replaces the painter's clip with the path.
void SetClipFromPath(const QPainterPath& path, QPainter& graphics);
