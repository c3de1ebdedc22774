#pragma once

// The globe's projection of directions kept as unit vectors: the rotation into the frame
// of the globe's centre is made once a frame, and each point then costs three dot
// products, with no trigonometry. A satellite's or a track point's direction is known as
// a vector when its position is computed; turned by the frame's rotation in the inertial
// frame (the globe's centre carried round by the sidereal angle) it gives the orbit as it
// stands in space, and in the Earth's frame the points on the ground.
//
// The results are those of the spherical formulas (AngularSeparationAndBearing of the
// point's latitude and longitude, then ProjectToGlobeCore, forced) to the bit: the two
// ways compute the same values to within a few units in the last place (the spherical
// one loses more close to the antipode of the centre, where the separation comes from
// an arcsine near 1), and every rounding they lead to (the pixel, the float depth, the
// comparison with the Earth's disc) is taken only when the value lies clear of its edge
// by far more than that. A value too close to call makes Project return false, and the
// caller projects that point the plain way.

#include "astro/GlobeVector.h"
#include "astro/Projections.h"
#include "platform/Geometry.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

class GlobeVectorProjection {
public:
    // Unusable: every point is left to the plain way.
    GlobeVectorProjection() = default;
    // The globe's centre at this latitude and longitude of the vectors' frame, on the
    // screen at (centreX, centreY), radiusKm / kmPerPixel pixels in radius.
    GlobeVectorProjection(double centreLatitude, double centreLongitude, double centreX, double centreY,
                          double radiusKm, double kmPerPixel)
        : centreX_(centreX),
          centreY_(centreY),
          radius_(radiusKm / kmPerPixel)
    {
        const GlobeFrame frame = GlobeFrame::At(centreLatitude, centreLongitude);
        east_ = frame.east;
        north_ = frame.north;
        toward_ = frame.toward;
        // A centre far outside the usual angles loses the spherical formulas' precision.
        usable_ = std::fabs(centreLatitude) < 2.0 && std::fabs(centreLongitude) < 20.0 && std::isfinite(radius_) &&
                  radius_ > 1.0e-3 && radius_ < 1.0e6 && std::isfinite(centreX) && std::isfinite(centreY) &&
                  std::fabs(centreX) < 1.0e5 && std::fabs(centreY) < 1.0e5;
    }

    bool Usable() const { return usable_; }

    // ProjectToGlobeCore(true, k, d, bearing, ...) of the direction u at k Earth radii
    // from the centre: the point, the depth and, unless not wanted, whether the Earth
    // hides it (x and y are left unset); false when any of them is too close to call.
    bool Project(const GlobeVector& u, double k, GlobeProjection* out, bool obstruction = true) const
    {
        if (!usable_ || !(k > 0.0 && k < 1.0e4))
            return false;
        const double east = east_.Dot(u), north = north_.Dot(u), toward = toward_.Dot(u);
        const double rho = std::sqrt(east * east + north * north);
        // Near the centre and its antipode the bearing and the separation are too
        // uncertain; the length of a unit vector is checked on the way.
        if (!(rho > 1.0e-6) || !(std::fabs(rho * rho + toward * toward - 1.0) < 1.0e-9))
            return false;
        const double kr = k * radius_;
        // Beyond this, ProjectToGlobeCore pulls the point in to its coordinate limit.
        if (!(kr * rho < 0.5 * kGlobeCoordinateLimit))
            return false;
        const double slack = kr * (1.0e-12 + 1.0e-13 / rho);
        const double margin = slack + 1.0e-13 * (std::fabs(centreX_) + std::fabs(centreY_) + kr + 1.0);
        if (!Pixel(centreX_ + kr * east, margin, &out->point.x) || !Pixel(centreY_ - kr * north, margin, &out->point.y))
            return false;
        const double scale = k * k * radius_;
        if (!Float(scale * toward, scale * 1.0e-12, &out->depth))
            return false;
        if (!obstruction)
            return true;
        // Behind the Earth and inside its disc.
        const double inside = radius_ - kr * rho;
        if (!(std::fabs(inside) > slack + 1.0e-13 * radius_))
            return false;
        out->obstructed = inside > 0.0 && out->depth < 0.0f;
        return true;
    }

private:
    // The pixel ProjectToGlobeCore makes of the coordinate (a float, plus a half,
    // truncated), when everything within the margin of it makes the same: every step of
    // the rounding keeps the order, so the two ends of the range settle it.
    static bool Pixel(double value, double margin, int* out)
    {
        const int low = static_cast<int>(static_cast<float>(value - margin) + 0.5f);
        const int high = static_cast<int>(static_cast<float>(value + margin) + 0.5f);
        if (low != high)
            return false;
        *out = low;
        return true;
    }

    // The float of the value, when everything within the margin rounds to it (to the
    // bit: the sign of a zero included).
    static bool Float(double value, double margin, float* out)
    {
        if (!(std::fabs(value) < 0.5 * FLT_MAX))
            return false;
        const float low = static_cast<float>(value - margin);
        const float high = static_cast<float>(value + margin);
        if (std::bit_cast<std::uint32_t>(low) != std::bit_cast<std::uint32_t>(high))
            return false;
        *out = low;
        return true;
    }

    GlobeVector east_, north_, toward_;
    double centreX_ = 0.0, centreY_ = 0.0, radius_ = 0.0;
    bool usable_ = false;
};
