#pragma once

// Paces the frames of the views to the screen: at most one frame per display refresh.
// The user-interface thread asks it, before it releases the render thread, how long
// the frame must wait.

#include <chrono>
#include <optional>

class CFramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // The display's refresh rate in hertz; anything unknown (0, negative, NaN) or absurd
    // counts as 60 Hz.
    void SetRefreshRate(double hertz);
    double RefreshRate() const { return hertz_; }

    // Milliseconds until the next frame may be released, rounded up; 0 when it may go now.
    int DelayMs(Clock::time_point now) const;
    void FrameReleased(Clock::time_point now) { lastRelease_ = now; }

private:
    double hertz_ = 60.0;
    std::optional<Clock::time_point> lastRelease_;
};
