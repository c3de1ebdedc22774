#pragma once

// The sky views' heaviest settings, shared by the sky benchmarks: atmospheric lighting,
// every reference overlay with its labels, constellation lines and names.

#include "state/State.h"

inline void SetEverySkyOverlayOn()
{
    g_renderSkyViewState.atmosphericLighting = true;
    g_renderSkyViewState.constellationLevel = 2;
    g_renderSkyViewState.equatorialLevel = 2;
    g_renderSkyViewState.galacticLevel = 2;
    g_renderSkyViewState.selectedConstellation = -1;
    g_renderDisplayState.compassLevel = 2;
}
