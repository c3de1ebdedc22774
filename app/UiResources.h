#pragma once

// User-interface resources that the drawing code of every subsystem reads: the 23
// colours and the four mouse cursors. The document fills both when it is built.

#include <QCursor>

#include <cstdint>
#include <vector>

// Colours as 0x00bbggrr values (red in the low byte).
constexpr int kUiColorCount = 23;
extern std::uint32_t g_uiColors[kUiColorCount];
void LoadUiColors();

// Indices into g_cursors.
enum CursorIndex {
    kArrowCursor = 0,
    kSplitterStackedCursor = 1,   // resource 164: over the splitter of stacked panes
    kSplitterSideBySideCursor = 2,  // resource 165: over the splitter of panes side by side
    kPickCursor = 3,              // resource 162: shown while Shift is held
};
constexpr int kCursorCount = 4;
extern std::vector<QCursor> g_cursors;
void LoadCursors();
