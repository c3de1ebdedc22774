#pragma once

// Wall-clock readings for the simulation clock.

#include <chrono>
#include <cstdint>

// Milliseconds of a steady clock, cut to 32 bits: it wraps after about 49.7 days, so
// intervals are taken in unsigned 32-bit arithmetic.
std::uint32_t TickCount32();

// The computer's current time, universal time.
std::chrono::system_clock::time_point UtcNow();
