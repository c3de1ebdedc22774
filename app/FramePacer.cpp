#include "app/FramePacer.h"

#include <cmath>

namespace {
constexpr double kUnknownRefreshRate = 60.0;
constexpr double kSlowestRefreshRate = 10.0;
constexpr double kFastestRefreshRate = 1000.0;
}  // namespace

void CFramePacer::SetRefreshRate(double hertz)
{
    if (!std::isfinite(hertz) || hertz < kSlowestRefreshRate || hertz > kFastestRefreshRate)
        hertz = kUnknownRefreshRate;
    hertz_ = hertz;
}

int CFramePacer::DelayMs(Clock::time_point now) const
{
    if (!lastRelease_)
        return 0;
    const auto period = std::chrono::duration<double, std::milli>(1000.0 / hertz_);
    const auto since = std::chrono::duration<double, std::milli>(now - *lastRelease_);
    const double remaining = period.count() - since.count();
    // A frame due within a tenth of a millisecond goes now rather than after a timer.
    if (remaining <= 0.1)
        return 0;
    return static_cast<int>(std::ceil(remaining));
}
