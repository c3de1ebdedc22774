#pragma once

// The one document: it owns the models, runs the simulation clock and hands each frame's
// state to the render thread. Everything here runs on the user-interface thread unless a
// comment says otherwise.

#include "app/DisplayOptions.h"
#include "app/FrameLayers.h"
#include "app/FramePacer.h"
#include "app/SavedTimes.h"
#include "state/State.h"
#include "app/StoredPositions.h"
#include "sky/MilkyWayDisplay.h"
#include "earth/SatFileDownloadDlg.h"

#include <QFont>
#include <QImage>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CSkyReference;
class CBodiesModel;
class CEarthDisplay;
class CSatelliteManager;
class QWidget;
class CDeviceContext;
class CKestrineView;
class CommandBars;

// Where the render thread sends each finished frame.
using FramePresenter = std::function<void(QImage frame)>;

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
    // Shutdown saves the per-user files and ends the render thread; later calls do
    // nothing.
    int StartUp(CKestrineView* view);
    // The end of the start-up, once the view shows the first display mode: with a
    // window and a render thread, StartUp leaves the satellites' start-up check and
    // loading dialog (and the Earth outlines, unless an Earth view comes first) to this,
    // which waits until the window shows its first frame.
    void CompleteStartUp(CKestrineView* view);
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
    // The simulated time moves: the clock runs, unpaused and not held by a dialog.
    static bool ClockMoves(const ClockState& clock) { return clock.running && !clock.paused && !clock.held; }

    // Frames are paced to the screen: RequestFrame releases at most one per refresh,
    // and the view waits this long before it answers a frame request.
    int FrameDelayMs() const { return pacer.DelayMs(CFramePacer::Clock::now()); }
    CFramePacer pacer;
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

    // Display modes and the defaults each applies (the view's mode commands).
    void ShowFullSky();
    void ShowSkyDome();
    void ShowSolarView();
    void ShowMilkyWay();
    void ShowEarthSurface();
    void ShowEarthGlobe();
    void ApplyModeDefaults();
    void ApplySolarDefaults();
    // Starts decoding the Milky Way pictures in the background, once.
    void LoadMilkyWayPictures();

    // Overlays and panels; each level is 0 none, 1 lines, 2 lines and labels.
    void SetReferenceLevel(int level);
    void SetEarthReferenceLevel(int level);
    void SetMoonDisplay(bool on);
    void SetGalacticLevel(int level);
    void SetCompassLevel(int level);
    void SetConstellationLevel(int level);
    // Planet locators and names: 0 none, 1 locators, 2 locators and names.
    void SetPlanetLevel(int level);
    void SetMilkyWayStarMode(int mode);
    void SetStackedLayout();
    void SetLateralLayout();
    void SetViewDataOn(bool on);
    void SetAtmosphericLighting(bool on);
    void ZoomIn();
    void ZoomOut();
    // step 0 fits the view; the globe has three fits, 1 to 3.
    void ZoomFull(int step);
    // The modeless "User Defined Object in Solar Orbit" dialog; a second call only brings
    // it to the front.
    void OpenUserPlanetDialog(QWidget* parent);
    // The "Display Options Dialog" under the clock hold; true when it ended with OK.
    bool OpenOptionsDialog(QWidget* parent);

    // Satellites of the Earth views. The program's window is given to their dialogs
    // before StartUp (a document without it starts no satellites); the two Earth menu
    // commands open the display dialogs.
    void EnableSatelliteDialogs(QWidget* parent);
    void EditDefaultSatelliteOptions();
    void ShowAllSatellites();
    void ChooseSatellites();
    void HideAllSatellites();
    // A ready-made selection of the Earth menu, by its position in the menu.
    void ShowPredefinedSatellites(int index);
    // The selected satellite's "Display Options" (the button of its panel), under the
    // clock hold.
    void EditSelectedSatelliteOptions();

    // Mouse, keyboard and size (the view's input handlers). flags hold the buttons and
    // keys down; kind is 0 for the left and 2 for the right button.
    static constexpr unsigned kMouseLeft = 0x0001;
    static constexpr unsigned kMouseRight = 0x0002;
    static constexpr unsigned kMouseShift = 0x0004;
    static constexpr unsigned kMouseControl = 0x0008;
    void OnButtonDown(unsigned flags, int x, int y, int kind);
    void OnMouseMove(unsigned flags, int x, int y);
    void OnButtonUp(unsigned flags, int x, int y, int kind);
    // Ends a drag whose release will never come (the window lost the mouse).
    void CancelDrag();
    // delta: 120 per notch; point: the pointer's screen position.
    void OnMouseWheel(unsigned flags, int delta, PixelPoint point);
    // Cursors as indices into g_cursors; -1 leaves the cursor as it is.
    int GetCursorAt(int x, int y, bool shiftHeld);
    int OnKeyDown(bool shiftHeld, PixelPoint cursor);
    int OnKeyUp(bool isShift);
    void OnSize(int cx, int cy);
    // The projection rectangle and centre of the sky chart, the dome or the orrery.
    void ComputeViewLayout();

    // Every change to what is shown ends here: a redraw is asked for and the view
    // repainted.
    void InvalidateView();

    // Wall-clock sources of the clock: 32-bit milliseconds and the current UTC time.
    // Tests replace them to drive the clock.
    std::function<std::uint32_t()> tickSource;
    std::function<std::chrono::system_clock::time_point()> utcSource;

    // The render thread plugs in here. StartUp calls startRenderThread once, as its last
    // step; Shutdown sets exitRequested, sets the wake event and calls stopRenderThread,
    // which returns when the thread has ended.
    std::function<void()> startRenderThread;
    std::function<void()> stopRenderThread;

    // The display options and Options.txt.
    CDisplayOptionDlg optionsDialog;

    // "Update Satellite Data...": the update dialog while rendering goes on; after OK the
    // satellites are read again under the drawing lock. Returns the dialog's result.
    int OnUpdateSatelliteData(QWidget* parent);
    // Reads the satellite files again (the loading dialog) under the drawing lock.
    void ReloadSatelliteData();
    CSatFileDownloadDlg satFileDownloadDlg;

    // Mouse drags (the view's mouse handlers).
    PixelPoint dragAnchor;
    bool dragging = false;
    int dragButton = 0;  // 0 left, 2 right

    // Selected into every frame.
    QFont documentFont;

    // The Milky Way view's pictures, panes and navigation.
    CMilkyWayDisplay milkyWay;

    // The Sun, the Moon, the planets and the Earth views (AllPlanets.txt, the user's
    // bodies, the Earth outlines). Megabytes of element tables, so it is held on the heap.
    std::unique_ptr<CBodiesModel> bodies;
    // The Earth views, held by the bodies model. Their commands, the mouse on them and
    // the satellite commands go straight to it (or to its satellite manager).
    CEarthDisplay* earthDisplay = nullptr;
    // The satellite manager of the Earth views; null until the satellites started.
    CSatelliteManager* Satellites() const;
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

    // The render thread's side (render thread only). The loop asks for frames and
    // draws them until exitRequested; each frame is drawn off screen and handed to
    // framePresenter when set, else to the view.
    int RenderLoop();
    void DrawFrame(const FramePresenter& window);
    void DrawSkyFrame(const FramePresenter& window);
    void DrawOrreryFrame(const FramePresenter& window);
    void DrawMilkyWayFrame(const FramePresenter& window);
    void DrawEarthFrame(const FramePresenter& window);
    void DrawCenteredMessage(CDeviceContext& dc, const std::string& text);
    QImage& NextFramePicture();
    void DrawOverlay(CDeviceContext& dc);
    // Where the overlay's texts will stand in this frame, measured without drawing.
    std::vector<PixelRect> MeasureOverlay();

    FrameLayers frameLayers;
    FramePresenter framePresenter;

    // Render-thread bookkeeping: written by the render thread, read by its overlay.
    std::string frameMessage;
    // The boxes of the texts the last overlay wrote.
    std::vector<PixelRect> overlayTextBoxes;
    std::atomic<bool> exitRequested{false};
    // Frames handed to the window so far.
    std::atomic<int> framesPresented{0};
    int frameCounter = -1;
    double drawTimeSum = 0.0;
    double framePeriodSum = 0.0;
    double meanDrawTime = 0.0;
    double framesPerSecond = 0.0;
    std::uint64_t lastFrameTick = 0;
    // The pictures the frames are drawn into, used in turn: while the window shows one,
    // the next frame is drawn into the other, with no new allocation while the size
    // stays the same (render thread only).
    std::array<QImage, 2> frameImages;
    size_t nextFrameImage = 0;

private:
    std::uint32_t Now() const;
    void Run(bool forward);
    void SetLiveDefaults();
    void ShowDisplayMode(int mode);

    void WaitForFirstFrame(CKestrineView* view);

    // The window the satellite dialogs open over, once given.
    std::optional<QWidget*> satelliteParent_;
    // Set while the satellites start after the first frame: frame requests are kept
    // waiting.
    std::atomic<bool> framesHeld_{false};
    bool satellitesAfterFirstFrame_ = false;
    bool earthOutlinesLoaded_ = false;
    bool startedUp_ = false;
    bool renderThreadRunning_ = false;
    bool shutdownDone_ = false;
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
