#pragma once

// The lines of the selected star's information panel: names and catalogue numbers,
// magnitudes, distance, class, position and, when short enough, the star's note.

#include "astro/Transforms.h"
#include "astro/ViewDataText.h"
#include "platform/Color.h"

struct CStarRecord;

inline constexpr COLORREF kStarPanelCaptionColour = RGB(205, 231, 255);
inline constexpr COLORREF kStarPanelValueColour = RGB(255, 255, 190);
inline constexpr int kStarPanelMaxLines = 8;

// The text whose size sets the panel's width and line height.
inline constexpr const char* kStarPanelMeasureText = "0XXXXXXXXX1XXXXXXXXX2XXXXXXXXX3XXXXXXXXX4XXXXXXXXX5";

// Fills the panel's lines for the star; returns their count, 7, or 8 when the note
// holds 1 to 49 characters.
int BuildStarInfoLines(const CStarRecord& star, int rightAscensionFormat, int otherAngleFormat,
                       const ObserverFrame& observer, CViewDataText (&lines)[kStarPanelMaxLines]);
