#pragma once

// Where the projection of the sky chart, the sky dome and the orrery sits inside the
// view's client area, and the arithmetic of mouse drags and wheel turns in those views.

#include "platform/Geometry.h"

struct ProjectionLayout {
    PixelRect projection;
    PixelPoint centre;
};

// Modes 1 (a chart twice as wide as high), 2 (a square for the dome, pushed to the
// right while the window is not much wider than high) and 3 (the whole client area).
// Other modes lay out their own areas; they get the client area here.
ProjectionLayout ComputeViewLayout(int displayMode, const PixelRect& client);

// Radians per pixel of drag: the left button (kind 0) turns 20 times faster than the
// right button (kind 2).
double DragRadiansPerPixel(int buttonKind);

// An angle dragged from its value at the press by `pixels` (anchor minus current).
double DragLatitude(double saved, int pixels, int buttonKind);   // clamped to [-pi/2, pi/2]
// Wrapped into [-pi, pi]: with the mouse grabbed a drag can run far beyond the window,
// more than one turn from where it began.
double DragLongitude(double saved, int pixels, int buttonKind);

// The factor by which a wheel turn changes the orrery scale (120 per notch).
double WheelScaleFactor(int delta);
