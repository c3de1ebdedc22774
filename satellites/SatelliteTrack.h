#pragma once

// One orbit-track ring, lent by the satellite manager to a shown satellite that draws a
// track. The ring holds up to 2,513 points (7 revolutions of 359 points, room for the
// longest window of 6.5 revolutions) and wraps. Its point storage (about 300 KB) is
// made the first time the slot is used, so the 250 slots cost nothing until then.

#include "platform/Geometry.h"
#include "satellites/GlobeVectors.h"

#include <array>
#include <memory>

struct CSatelliteTrackPoint {
    double time = 0.0;                     // Julian Day
    double position[3] = {0.0, 0.0, 0.0};  // TEME, km
    double velocity[3] = {0.0, 0.0, 0.0};  // TEME, km/s
    double rightAscension = 0.0;           // radians
    double declination = 0.0;
    GlobeVector direction;        // unit vector of position: the orbit on the globe
    GlobeVector groundDirection;  // the same in the Earth's frame: the ground point on the globe
    double longitude = 0.0;       // sub-satellite point, radians
    double latitude = 0.0;
    double distance = 0.0;   // Earth radii
    PixelPoint groundPoint;  // flat map, or the sub-satellite point on the globe
    PixelPoint orbitPoint;   // globe: the satellite at its altitude
    float groundDepth = 0.0f;
    float orbitDepth = 0.0f;
    int illumination = 0;  // 0 to 4
    // The view groundPoint and groundDepth were projected for (the manager's count of
    // view changes); 0 when not projected since the point was stored.
    unsigned groundView = 0;
};

struct CSatelliteTrack {
    static constexpr int kPointsPerRevolution = 359;
    static constexpr int kCapacity = 7 * kPointsPerRevolution;  // 2,513

    int owner = -2;          // satellite index, or a negative slot code (free)
    int count = 0;           // points in the ring
    double firstTime = 0.0;  // Julian Day of the earliest point (window start while empty)
    double lastTime = 0.0;   // Julian Day of the latest point
    int head = 0;            // ring index of the earliest point
    double step = 0.0;       // days between points

    // The ring's points, made on first use; kCapacity entries.
    CSatelliteTrackPoint* Points()
    {
        if (!points_)
            points_ = std::make_unique<std::array<CSatelliteTrackPoint, kCapacity>>();
        return points_->data();
    }
    bool HasPoints() const { return points_ != nullptr; }

    // Ring index of the i-th point from the earliest.
    int RingIndex(int i) const { return (head + i) % kCapacity; }

    // Back to a never-used slot (the point storage is kept for reuse).
    void Reset()
    {
        owner = -2;
        count = 0;
        firstTime = lastTime = 0.0;
        head = 0;
        step = 0.0;
    }

private:
    std::unique_ptr<std::array<CSatelliteTrackPoint, kCapacity>> points_;
};
