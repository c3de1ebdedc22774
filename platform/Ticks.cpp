/*
 * Intervals come from the steady clock, which setting the computer's time does not move, dates
 * from the system clock.
 */
#include "platform/Ticks.h"

std::uint32_t TickCount32()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::chrono::system_clock::time_point UtcNow()
{
    return std::chrono::system_clock::now();
}
