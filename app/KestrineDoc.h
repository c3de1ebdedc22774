#pragma once

// The one document: it owns the models, runs the simulation clock and hands each frame's
// state to the render thread. Everything here runs on the user-interface thread unless a
// comment says otherwise.

#include "app/SavedTimes.h"
#include "app/State.h"
#include "app/StoredPositions.h"

#include <QFont>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CSkyReference;
class QWidget;
class CKestrineView;
class CommandBars;

// The view the render thread posts its frame requests to and hands its frames to; set by
// StartUp.
extern CKestrineView* g_viewWnd;

class CKestrineDoc {
public:
    CKestrineDoc();
    ~CKestrineDoc();
    CKestrineDoc(const CKestrineDoc&) = delete;
    CKestrineDoc& operator=(const CKestrineDoc&) = delete;

    // Life cycle. StartUp runs once per process and returns the first display mode;
    // Shutdown saves the per-user files and ends the render thread, and may be called
    // again.
    int StartUp(CKestrineView* view);
    void Shutdown();

    // The clock and the frame hand-off.
    void AdvanceClock();
    int RequestFrame();
    void OnTimerTick();
    void SnapshotForRender();
    void SetToRealTime(QWidget* view);
    void SyncLockedView();
    void RunForward();
    void RunReverse();
    void StopClock();
    void TogglePause();
    void SpeedUp();
    void SpeedUpALot();
    void SlowDown();
    void SlowDownALot();
    void SetInnerPlanetSpeed();
    void SetOuterPlanetSpeed();
    void SetViewLock(bool on);
    bool IsFirstFrameDone() const { return firstFrameDone; }
    int GetLocationIndex() const { return g_viewState.locationIndex; }

    // The stored viewing positions and the saved view times with the eclipse presets: the
    // run-time items of the Position and Time menus, their commands and their dialogs
    // (shown under the clock hold; true when they ended with OK).
    void RebuildPositionMenu();
    void BuildEclipseMenu();
    void BuildSavedTimesMenu();
    void SelectStoredPosition(int id);
    void SelectSavedTime(int id);
    void SelectEclipse(int id);
    bool OpenPositionsDialog(QWidget* parent);
    bool OpenSavedTimesDialog(QWidget* parent);
    // Hands the menu bar to the lists and attaches these commands; afterEclipseChosen
    // runs after an eclipse item has set the clock.
    void RegisterPlaceAndTimeCommands(CommandBars& bars, QWidget* view, std::function<void()> afterEclipseChosen);
    CStoredPositions positions;
    CSavedTimes savedTimes;
    // The menu bar that holds those items; none until the frame has made it.
    CommandBars* commandBars = nullptr;

    // A modal dialog freezes a running clock while it is open. Begin before the dialog
    // runs, End after it closes; CDialogClockHold does both.
    struct ClockHold {
        bool active = false;     // this bracket set the hold
        bool wasPaused = false;  // the pause flag when the dialog opened
    };
    ClockHold BeginDialogHold();
    void EndDialogHold(const ClockHold& hold);

    // Wall-clock sources of the clock: 32-bit milliseconds and the current UTC time.
    // Tests replace them to drive the clock.
    std::function<std::uint32_t()> tickSource;
    std::function<std::chrono::system_clock::time_point()> utcSource;

    // The render thread plugs in here. StartUp calls startRenderThread once, as its last
    // step; Shutdown sets exitRequested, sets the wake event and calls stopRenderThread,
    // which returns when the thread has ended.
    std::function<void()> startRenderThread;
    std::function<void()> stopRenderThread;

    // Mouse drags (the view's mouse handlers).
    PixelPoint dragAnchor;
    bool dragging = false;
    int dragButton = 0;  // 0 left, 2 right

    // Selected into every frame.
    QFont documentFont;

    // The sky views' reference lines, labels and twilight bands; the first layer of their
    // frames. Megabytes of fixed tables, so it is held on the heap.
    std::unique_ptr<CSkyReference> skyReference;

    // The view as it was when a drag began.
    double dragStartLatitude = 0.0;
    double dragStartLongitude = 0.0;  // or the zenith right ascension
    double dragStartTilt = 0.0;
    double dragStartSpin = 0.0;

    bool firstFrameDone = false;
    bool renderIdle = false;  // the render thread waits for the next timer tick

    // Render-thread bookkeeping: written by the render thread, read by its overlay.
    std::string frameMessage;
    std::atomic<bool> exitRequested{false};
    int frameCounter = -1;
    double drawTimeSum = 0.0;
    double framePeriodSum = 0.0;
    double meanDrawTime = 0.0;
    double framesPerSecond = 0.0;
    std::uint64_t lastFrameTick = 0;

private:
    std::uint32_t Now() const;
    void Run(bool forward);
    void SetLiveDefaults();

    bool startedUp_ = false;
    bool renderThreadRunning_ = false;
    int startUpDisplayMode_ = 1;
};

// Holds the clock for as long as it lives: put one around a modal dialog.
class CDialogClockHold {
public:
    explicit CDialogClockHold(CKestrineDoc& doc) : doc_(doc), hold_(doc.BeginDialogHold()) {}
    ~CDialogClockHold() { doc_.EndDialogHold(hold_); }
    CDialogClockHold(const CDialogClockHold&) = delete;
    CDialogClockHold& operator=(const CDialogClockHold&) = delete;

private:
    CKestrineDoc& doc_;
    CKestrineDoc::ClockHold hold_;
};
