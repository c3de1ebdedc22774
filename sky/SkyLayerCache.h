#pragma once

// What the sky layer keeps from frame to frame: each part of the layer as the pixel runs
// it set, with the inputs those pixels follow from. A frame whose inputs are the same
// sets the runs again instead of tracing and filling; the reference lines are also kept
// line by line, so a view that creeps on with the clock redraws only the lines whose
// pixels moved.

#include "sky/SkyReference.h"

#include <array>
#include <optional>
#include <vector>

// The inputs of one part of the layer; fields a part does not read stay 0.
struct SkyLayerKey {
    int displayMode = 0;
    int width = 0;  // of the picture
    int height = 0;
    PixelRect projectionRect;
    PixelRect clientRect;
    bool lighting = false;
    double latitude = 0.0;
    double longitude = 0.0;
    double siderealAngle = 0.0;
    double zenithRightAscension = 0.0;
    double sunDeclination = 0.0;
    double sunRightAscension = 0.0;
    double toDate[3][3] = {};

    // NaN never matches, so a broken input is traced afresh every frame.
    bool operator==(const SkyLayerKey& other) const;
};

// The pen of a reference line of the given kind.
DcPen SkyOverlayPen(SkyOverlay overlay, int kind);

struct SkyLayerCache {
    struct Runs {
        std::optional<SkyLayerKey> key;
        std::vector<DcRun> runs;
    };
    // The pen moves of one line: its kind, then (op, x, y) for each move (0) or line (1).
    using Path = std::vector<int>;
    struct Overlay {
        std::optional<SkyLayerKey> key;        // of the runs below
        std::optional<SkyLayerKey> raster;     // picture, view and clip the runs were cut to
        std::optional<SkyLayerKey> projected;  // of the tables' screen points
        std::vector<Path> paths;
        std::vector<std::vector<DcRun>> runs;  // per line, in drawing order
        bool ends = false;                     // where the last pen move left the pen
        PixelPoint end;
    };

    Runs background;
    Runs twilight;
    std::vector<DcRun> skyColour;  // the dome's single colour of this frame
    std::vector<DcRun> sky;        // the background with the colour or bands over it
    bool bandsMatch = false;       // the band records are those of twilight.key
    std::optional<SkyLayerKey> clipKey;
    DcRegion clip;
    std::array<Overlay, 3> overlays;
};
