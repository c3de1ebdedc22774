#pragma once

// The globe's orthographic projection as one rotation a frame. A point's unit vector,
// made once from its latitude and longitude, turned into the frame of the globe's centre
// gives its offsets east and north of the centre and its height towards the viewer:
// the screen point is the centre plus the radius times the first two, with no
// trigonometry per point.
//
// The pixels stay those of the spherical formulas (AngularSeparationAndBearing, then
// ProjectToGlobe): both compute the same value to within a few units in the last place,
// far less than the margins below, so wherever a value lies clear of a pixel's edge (or
// of an angle it is compared with) both give the same answer. A value too close to call
// is left to the spherical formulas.

#include "astro/GlobeVector.h"
#include "astro/Projections.h"
#include "astro/Transforms.h"
#include "platform/Geometry.h"

#include <cmath>

class GlobeRotation {
public:
    // A point seen from the globe's centre: sin(separation) cos(bearing),
    // sin(separation) sin(bearing) and cos(separation), bearings counted anticlockwise
    // from east.
    struct Local {
        double east = 0.0, north = 0.0, toward = 0.0;
    };
    enum class Side { Within, Beyond, Unsure };

    GlobeRotation(double centreLatitude, double centreLongitude, double centreX, double centreY, double radiusKm,
                  double kmPerPixel)
        : centreX_(centreX),
          centreY_(centreY),
          radius_(radiusKm / kmPerPixel)
    {
        const GlobeFrame frame = GlobeFrame::At(centreLatitude, centreLongitude);
        east_ = frame.east;
        north_ = frame.north;
        toward_ = frame.toward;
        usable_ = std::isfinite(radius_) && radius_ > 0.0 && radius_ < 1.0e5 && std::isfinite(centreX) &&
                  std::isfinite(centreY) && std::fabs(centreX) < 1.0e5 && std::fabs(centreY) < 1.0e5;
    }

    Local Rotate(const GlobeVector& u) const { return {east_.Dot(u), north_.Dot(u), toward_.Dot(u)}; }

    // Whether the separation is at most the angle of this cosine (separation <= angle).
    static Side WithinAngle(const Local& v, double cosAngle)
    {
        if (v.toward > cosAngle + kAngleMargin)
            return Side::Within;
        if (v.toward < cosAngle - kAngleMargin)
            return Side::Beyond;
        return Side::Unsure;
    }

    // The screen point ProjectToGlobe gives on the surface (no force, size 1); false when
    // the point lies too near a pixel's edge, the antipode or the limb to be sure.
    bool ScreenPoint(const Local& v, PixelPoint* point) const
    {
        if (!usable_ || std::fabs(v.toward) < kAngleMargin)
            return false;
        double dx, dy, scale;
        if (v.toward > 0.0) {
            dx = radius_ * v.east;
            dy = radius_ * v.north;
            scale = radius_;
        } else {
            // Beyond the limb: on the ring from the limb out to twice its radius.
            const double rho = std::sqrt(v.east * v.east + v.north * v.north);
            if (rho < 1.0e-3)
                return false;
            const double r = radius_ * (1.0 - v.toward);
            dx = r * v.east / rho;
            dy = r * v.north / rho;
            scale = 2.0 * radius_ / rho;
        }
        const double margin = 1.0e-11 * (scale + std::fabs(centreX_) + std::fabs(centreY_) + 1.0);
        return Round(centreX_ + dx, margin, &point->x) && Round(centreY_ - dy, margin, &point->y);
    }

private:
    // Far more than the few units in the last place by which the rotation and the
    // spherical formulas can differ.
    static constexpr double kAngleMargin = 1.0e-9;

    // The pixel ProjectToGlobe rounds the coordinate to (through a float, plus a half,
    // truncated), when the coordinate and anything within the margin round alike.
    static bool Round(double value, double margin, int* out)
    {
        const double m = margin + 4.0 * (std::fabs(value) + 1.0) * 0x1p-23;  // the float's steps
        if (std::floor(value + 0.5 - m) != std::floor(value + 0.5 + m))
            return false;
        *out = static_cast<int>(static_cast<float>(value) + 0.5f);
        return true;
    }

    GlobeVector east_, north_, toward_;
    double centreX_ = 0.0, centreY_ = 0.0, radius_ = 0.0;
    bool usable_ = false;
};
