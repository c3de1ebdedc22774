// The render thread's loop and the frames of the display modes.

#include "app/KestrineDoc.h"

#include "app/KestrineView.h"
#include "app/UiResources.h"
#include "platform/DeviceContext.h"
#include "platform/PostedEvents.h"

#include <chrono>
#include <mutex>
#include <utility>

namespace {

// Frames larger than this are not drawn: no screen has them, and the bitmap of a
// bogus size would take gigabytes.
constexpr int kLargestFrameSide = 16384;

std::uint64_t TickCount64()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The picture a frame is drawn into: the given one again when it has the frame's size,
// cleared to black unless the frame's first layer covers every pixel anyway.
QImage ReusedPicture(QImage& picture, const PixelRect& rect, bool valid, bool covered)
{
    if (!valid)
        return QImage();
    const QSize size(rect.Width(), rect.Height());
    if (picture.size() != size || picture.format() != QImage::Format_RGB32) {
        picture = QImage(size, QImage::Format_RGB32);
        covered = false;
    }
    if (!covered)
        picture.fill(Qt::black);
    return std::move(picture);
}

// The off-screen picture of one frame, sized by the render copy of the client
// rectangle, with the document font selected.
class FrameBuffer {
public:
    // picture: the frame's picture of two frames ago, drawn into again; covered: the
    // first layer paints every pixel of the client area, so no clearing is needed.
    FrameBuffer(const QFont& documentFont, QImage& picture, bool covered)
        : rect_(g_renderViewState.clientRect.Load()),
          valid_(!rect_.IsEmpty() && static_cast<long long>(rect_.right) - rect_.left <= kLargestFrameSide &&
                 static_cast<long long>(rect_.bottom) - rect_.top <= kLargestFrameSide),
          picture_(picture),
          dc_(ReusedPicture(picture, rect_, valid_, covered))
    {
        if (valid_)
            dc_.SelectFont(DcFont::FromQFont(documentFont));
    }

    // False for an empty or absurd rectangle: such a frame draws and copies nothing.
    bool Valid() const { return valid_; }
    CDeviceContext& Dc() { return dc_; }

    // Hands the whole picture over; the window shows it at the client area's corner.
    // The window and this buffer share the picture; it is drawn into again only when
    // the window has let go of it, otherwise the next frame copies it first.
    void CopyTo(const FramePresenter& window)
    {
        QImage frame = dc_.TakeImage();
        picture_ = frame;
        if (window && !frame.isNull())
            window(std::move(frame));
    }

private:
    PixelRect rect_;
    bool valid_;
    QImage& picture_;
    CDeviceContext dc_;
};

void DrawLayerIfSet(const DrawLayer& layer, CDeviceContext& dc)
{
    if (layer)
        layer(dc);
}

}  // namespace

int CKestrineDoc::RenderLoop()
{
    const FramePresenter window = [this](QImage frame) {
        ++framesPresented;
        if (framePresenter)
            framePresenter(std::move(frame));
        else if (g_viewWnd)
            g_viewWnd->PresentFrame(frame);
    };
    for (;;) {
        PostMessageTo(g_viewWnd, PostedMessage::FrameRequest);
        g_triggerDrawingEvent.Wait();
        // Shutdown's own wake-up draws nothing.
        if (exitRequested)
            break;
        {
            std::scoped_lock lock(g_shared.drawingLock);
            // A frame asked for just before the satellites' start held the frames waits
            // for the next request: the start changes what a frame reads.
            if (framesHeld_)
                continue;
            const std::uint64_t t0 = TickCount64();
            DrawFrame(window);
            const std::uint64_t t1 = TickCount64();
            // The first frame only starts the clock of the frame periods.
            if (frameCounter >= 0) {
                framePeriodSum += static_cast<double>(t1 - lastFrameTick);
                drawTimeSum += static_cast<double>(t1 - t0);
            }
            ++frameCounter;
            lastFrameTick = t1;
            if (frameCounter > 10) {
                meanDrawTime = drawTimeSum / frameCounter;
                framesPerSecond = framePeriodSum > 0.0 ? frameCounter / (framePeriodSum / 1000.0) : 0.0;
                frameCounter = 0;
                drawTimeSum = 0.0;
                framePeriodSum = 0.0;
            }
        }
        if (exitRequested)
            break;
    }
    return 0;
}

// The frame follows the render copy of the display mode, which the snapshot took
// together with the client rectangle and the rest of the state, so a mode switch or
// a resize on the user-interface thread never meets half-filled render copies.
void CKestrineDoc::DrawFrame(const FramePresenter& window)
{
    switch (g_renderViewState.displayMode.Load()) {
    case 1:
    case 2: DrawSkyFrame(window); break;
    case 3: DrawOrreryFrame(window); break;
    case 4: DrawMilkyWayFrame(window); break;
    case 5:
    case 6: DrawEarthFrame(window); break;
    default: break;
    }
}

QImage& CKestrineDoc::NextFramePicture()
{
    QImage& picture = frameImages[nextFrameImage];
    nextFrameImage = (nextFrameImage + 1) % frameImages.size();
    return picture;
}

void CKestrineDoc::DrawSkyFrame(const FramePresenter& window)
{
    // The sky layer starts by filling the whole client area.
    FrameBuffer frame(documentFont, NextFramePicture(), static_cast<bool>(frameLayers.drawSky));
    if (!frame.Valid())
        return;
    CDeviceContext& dc = frame.Dc();
    if (frameLayers.updateSkyBodies)
        frameLayers.updateSkyBodies();
    DrawLayerIfSet(frameLayers.drawSky, dc);
    DrawLayerIfSet(frameLayers.drawConstellations, dc);
    DrawLayerIfSet(frameLayers.drawSkyBodies, dc);
    DrawOverlay(dc);
    DrawLayerIfSet(frameLayers.drawStarInfoPanel, dc);
    DrawLayerIfSet(frameLayers.drawInfoButtons, dc);
    DrawLayerIfSet(frameLayers.drawInfoPanels, dc);
    frame.CopyTo(window);
    // The sky turns with the clock, but the next frame waits for the clock step that
    // moves it (AdvanceClock): at low speeds the sky moves less than a pixel between
    // two refreshes of the screen, and drawing it again would only burn the processor.
}

void CKestrineDoc::DrawOrreryFrame(const FramePresenter& window)
{
    FrameBuffer frame(documentFont, NextFramePicture(), false);
    if (!frame.Valid())
        return;
    CDeviceContext& dc = frame.Dc();
    DrawLayerIfSet(frameLayers.drawOrrery, dc);
    DrawLayerIfSet(frameLayers.drawInfoButtons, dc);
    DrawOverlay(dc);
    DrawLayerIfSet(frameLayers.drawInfoPanels, dc);
    frame.CopyTo(window);
}

void CKestrineDoc::DrawMilkyWayFrame(const FramePresenter& window)
{
    FrameBuffer frame(documentFont, NextFramePicture(), false);
    if (!frame.Valid())
        return;
    CDeviceContext& dc = frame.Dc();
    if (frameLayers.updateEclipseState)
        frameLayers.updateEclipseState();
    if (g_shared.milkyWayAvailable) {
        DrawLayerIfSet(frameLayers.drawMilkyWay, dc);
    } else {
        frameMessage = "Galaxy View is not available: Files did not load at startup.";
        DrawCenteredMessage(dc, frameMessage);
    }
    DrawOverlay(dc);
    frame.CopyTo(window);
}

void CKestrineDoc::DrawEarthFrame(const FramePresenter& window)
{
    FrameBuffer frame(documentFont, NextFramePicture(), false);
    if (!frame.Valid())
        return;
    CDeviceContext& dc = frame.Dc();
    // The map's grid labels keep clear of the texts that the overlay writes over them. The
    // overlay states the eclipse of the frame's time, so that is computed first.
    if (frameLayers.updateEclipseState)
        frameLayers.updateEclipseState();
    if (frameLayers.keepEarthLabelsClearOf)
        frameLayers.keepEarthLabelsClearOf(MeasureOverlay());
    DrawLayerIfSet(frameLayers.drawEarthDisplay, dc);
    DrawOverlay(dc);
    frame.CopyTo(window);
}

void CKestrineDoc::DrawCenteredMessage(CDeviceContext& dc, const std::string& text)
{
    const PixelRect client = g_renderViewState.clientRect.Load();
    dc.FillSolidRect(client, g_uiColors[5]);
    dc.SetTextAlign(TextAlign::Center | TextAlign::Top);
    dc.SetTextColor(RGB(255, 153, 0));
    dc.SetBkColor(g_uiColors[5]);
    dc.TextOut(client.Width() / 2, client.Height() / 2, text);
}
