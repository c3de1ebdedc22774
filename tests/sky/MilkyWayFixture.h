/*
 * Builds a throwaway program folder on disk and resets the global view state that display tests
 * share. A test writes its pictures first, then constructs a display on Program(), which looks for
 * them under Data(). The folder and the state reset are independent, so a fixture can combine them
 * or use the reset alone.
 */
#pragma once

// A program folder with small galaxy pictures of chosen sizes, and a clean live
// and render Milky Way state around each test.

#include "state/State.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

class MilkyWayFolder {
public:
    MilkyWayFolder() { std::filesystem::create_directories(Data()); }

    std::filesystem::path Program() const { return dir_.path().toStdString(); }
    std::filesystem::path Data() const { return Program() / "Quenlith Data"; }

    // A dark picture with a grey frame, so a wrong crop or turn shows in the pixels.
    static QImage Picture(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(20, 20, 20));
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, 0, qRgb(128, 128, 128));
            image.setPixel(x, height - 1, qRgb(128, 128, 128));
        }
        return image;
    }

    void Write(const std::string& name, const QImage& image) const
    {
        // JPEG is lossy even at quality 100, so pixels may read back slightly changed. A failed
        // assertion leaves only this helper, not the calling test.
        ASSERT_TRUE(image.save(QString::fromStdString((Data() / name).string()), "JPEG", 100));
    }
    void WriteTop(int width, int height) const { Write("MilkyWayTopView.jpg", Picture(width, height)); }
    void WriteSide(int width, int height) const { Write("MilkyWaySideView.jpg", Picture(width, height)); }
    void WriteBytes(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Data() / name, std::ios::binary) << bytes;
    }

private:
    // Deletes the folder and its contents on destruction, so it must outlive any display still
    // reading from it.
    QTemporaryDir dir_;
};

class MilkyWayStateTest : public ::testing::Test {
protected:
    // A derived SetUp calls this first; run later, it would clear the availability a new display
    // has set.
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset()
    {
        // Fields not listed here carry over between tests, so a test changing them restores them
        // itself.
        g_milkyWayViewState = MilkyWayViewState{};
        g_renderMilkyWayViewState = MilkyWayViewState{};
        g_viewState.clientRect = PixelRect{};
        g_viewState.projectionRect = {};
        g_displayState.selectedStar = -1;
        g_renderDisplayState.selectedStar = -1;
        g_shared.mousePoint = {};
        g_shared.mouseButtonDown = false;
        g_shared.milkyWayAvailable = false;
        g_shared.redrawNeeded = false;
    }

    static void ClearFlags()
    {
        // Clears the live flags only; the render copy keeps its own.
        for (bool& f : g_milkyWayViewState.changeFlags)
            f = false;
    }
    static bool AnyFlag()
    {
        for (bool f : g_milkyWayViewState.changeFlags)
            if (f)
                return true;
        return false;
    }
};
