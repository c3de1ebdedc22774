/*
 * Places the projection in the client area and converts mouse movement into angles and scale
 * factors. ComputeViewLayout starts from the client rectangle, narrows it for modes 1 and 2, and
 * takes the centre from the result. The drag functions share one rate and work from the angle
 * saved at the press, so returning to the anchor restores that angle, unless wrapping changes its
 * form.
 */
#include "app/ViewLayout.h"

#include "astro/Transforms.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr int kMarginX = 10;
constexpr int kMarginY = 10;
}  // namespace

ProjectionLayout ComputeViewLayout(int displayMode, const PixelRect& client)
{
    const int clientWidth = client.Width();
    const int clientHeight = client.Height();
    const int W = clientWidth - 2 * kMarginX;
    const int H = clientHeight - 2 * kMarginY;
    PixelRect p = client;

    if (displayMode == 1) {
        // Width is the limit here, so the spare height is split above and below.
        if (W <= 2 * H) {
            const int d = (clientHeight - W / 2) / 2;
            p.top = client.top + d;
            p.bottom = client.bottom - d - kMarginY;
            p.left = client.left + kMarginX;
            p.right = client.right - kMarginX;
        } else {
            p.top = client.top + kMarginY;
            p.bottom = client.bottom - kMarginY;
            const int d = (clientWidth - 2 * H) / 2;
            p.left = client.left + d + kMarginX;
            p.right = client.right - d - kMarginX;
        }
    } else if (displayMode == 2) {
        if (H > W) {
            const int d = (H - W) / 2;
            p.top = client.top + d + kMarginY;
            p.bottom = client.bottom - d - kMarginY;
            p.left = client.left + kMarginX;
            p.right = client.right - kMarginX;
        } else {
            const int d = (W - H) / 2;
            // The cases join without a jump: at 150 pixels wider than high, 2 * d is 150, and at
            // 300 wider, d is 150.
            if (clientHeight + 150 > clientWidth)
                p.left = client.left + 2 * d + kMarginX;   // the dome sits at the right
            else if (clientHeight + 300 > clientWidth)
                p.left = client.left + 150 + kMarginX;
            else
                p.left = client.left + d + kMarginX;       // centred
            p.top = client.top + kMarginY;
            p.bottom = p.top + clientHeight - 2 * kMarginY;
            // Needs top and bottom set first, as the height gives the square its width.
            p.right = p.left + p.Height();
        }
    }

    ProjectionLayout layout;
    layout.projection = p;
    layout.centre = {p.left + p.Width() / 2, p.top + p.Height() / 2};
    return layout;
}

double DragRadiansPerPixel(int buttonKind)
{
    // 100 pixels turn 30 degrees, or 1.5 with kind 2.
    const double k = buttonKind == 2 ? 0.005 : 0.1;
    return k * std::numbers::pi / 60.0;
}

double DragLatitude(double saved, int pixels, int buttonKind)
{
    const double value = saved - pixels * DragRadiansPerPixel(buttonKind);
    return std::clamp(value, -std::numbers::pi / 2.0, std::numbers::pi / 2.0);
}

double DragLongitude(double saved, int pixels, int buttonKind)
{
    return WrapAngle(saved - pixels * DragRadiansPerPixel(buttonKind));
}

double WheelScaleFactor(int delta)
{
    // Steps multiply: 240 gives 1.44, and -120 undoes 120.
    return std::pow(1.2, delta / 120.0);
}
