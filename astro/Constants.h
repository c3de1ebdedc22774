#pragma once

// Numbers every layer from astro/ up shares: the angle constants and the Earth's mean
// radius, the one the views, the panels and the eclipse and Moon geometry use. The
// propagator keeps the radius of its own gravity model, a different quantity.

namespace astro {
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;
inline constexpr double kHalfPi = 0.5 * kPi;
inline constexpr double kDegToRad = 0.017453292519943295;
inline constexpr double kRadToDeg = 180.0 / kPi;

inline constexpr double kEarthRadiusMetres = 6371000.0;
inline constexpr double kEarthRadiusKm = 6371.0;
}  // namespace astro
