#pragma once

// Directions as unit vectors for the globe's projection by one rotation a frame: a point's
// vector is made once, the frame of the globe's centre once a frame, and a point seen
// from the centre is then three dot products, with no trigonometry.

#include <cmath>

struct GlobeVector {
    double x = 0.0, y = 0.0, z = 0.0;

    // The direction of a latitude and longitude.
    static GlobeVector Of(double latitude, double longitude)
    {
        const double c = std::cos(latitude);
        return {c * std::cos(longitude), c * std::sin(longitude), std::sin(latitude)};
    }
    // The direction of a position (any length); zero, which projects nowhere, for the
    // origin or a position holding NaN or infinity.
    static GlobeVector Direction(const double p[3])
    {
        const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (!(length > 0.0) || !std::isfinite(length))
            return {};
        return {p[0] / length, p[1] / length, p[2] / length};
    }
    // The same direction in a frame turned by the angle about the z axis (a TEME direction
    // in the Earth's frame, for the sidereal angle).
    GlobeVector TurnedBack(double sine, double cosine) const
    {
        return {x * cosine + y * sine, y * cosine - x * sine, z};
    }
    double Dot(const GlobeVector& o) const { return x * o.x + y * o.y + z * o.z; }
};

// The axes at a centre of this latitude and longitude: east, north and up towards the
// viewer who looks down on it.
struct GlobeFrame {
    GlobeVector east, north, toward;

    static GlobeFrame At(double latitude, double longitude)
    {
        const double sinLat = std::sin(latitude), cosLat = std::cos(latitude);
        const double sinLon = std::sin(longitude), cosLon = std::cos(longitude);
        return {{-sinLon, cosLon, 0.0},
                {-sinLat * cosLon, -sinLat * sinLon, cosLat},
                {cosLat * cosLon, cosLat * sinLon, sinLat}};
    }
};
