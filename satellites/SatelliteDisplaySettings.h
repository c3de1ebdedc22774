#pragma once

// How one satellite is drawn on the Earth views: twelve settings, held as defaults by the
// satellite manager, by every satellite that was given settings of its own, and as
// working copies by the dialogs. Each field has a "do not modify" value that, when the
// settings are applied to a satellite, keeps what the satellite has (or takes the
// default when it has nothing of its own).

#include <cstdint>

// A 32-bit ARGB colour: alpha in the top byte, then red, green and blue.
using ArgbColor = std::uint32_t;

constexpr ArgbColor MakeArgb(int alpha, int red, int green, int blue)
{
    return (static_cast<ArgbColor>(alpha & 0xFF) << 24) | (static_cast<ArgbColor>(red & 0xFF) << 16) |
           (static_cast<ArgbColor>(green & 0xFF) << 8) | static_cast<ArgbColor>(blue & 0xFF);
}
constexpr int ArgbAlpha(ArgbColor c) { return static_cast<int>(c >> 24); }
constexpr int ArgbRed(ArgbColor c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int ArgbGreen(ArgbColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int ArgbBlue(ArgbColor c) { return static_cast<int>(c & 0xFF); }

struct CSatelliteDisplaySettings {
    // The on/off fields take the states of a three-state check box.
    static constexpr std::int32_t kOff = 0;
    static constexpr std::int32_t kOn = 1;
    static constexpr std::int32_t kKeep = 2;

    std::int32_t markerSize = 0;            // 0 very small .. 3 large; negative: keep
    std::int32_t showGroundPosition = 0;
    std::int32_t showGroundLine = 0;        // orbit position to ground position
    std::int32_t showNameLabel = 0;
    std::int32_t showVisibilityCircle = 0;
    std::int32_t visibilityMargin = 0;      // degrees above the horizon, 1 to 89; outside: keep
    ArgbColor markerColor;              // alpha 0: keep
    ArgbColor trackColor;               // alpha 0: keep
    std::int32_t showOrbitTrack = 0;
    std::int32_t orbitsShown = 0;           // 1 to 6; negative: keep
    std::int32_t showGroundTrack = 0;
    std::int32_t visibilityColoring = 0;    // ground track coloured by visibility

    // Both colours opaque black, the rest 0; every user fills all twelve before use.
    CSatelliteDisplaySettings() : markerColor(MakeArgb(255, 0, 0, 0)), trackColor(MakeArgb(255, 0, 0, 0)) {}

    CSatelliteDisplaySettings(std::int32_t markerSize, std::int32_t groundPosition, std::int32_t groundLine,
                              std::int32_t nameLabel, std::int32_t visibilityCircle, std::int32_t margin,
                              ArgbColor markerColor, ArgbColor trackColor, std::int32_t orbitTrack,
                              std::int32_t orbits, std::int32_t groundTrack, std::int32_t coloring)
        : markerSize(markerSize), showGroundPosition(groundPosition), showGroundLine(groundLine),
          showNameLabel(nameLabel), showVisibilityCircle(visibilityCircle), visibilityMargin(margin),
          markerColor(markerColor), trackColor(trackColor), showOrbitTrack(orbitTrack), orbitsShown(orbits),
          showGroundTrack(groundTrack), visibilityColoring(coloring)
    {
    }

    bool operator==(const CSatelliteDisplaySettings&) const = default;
};
