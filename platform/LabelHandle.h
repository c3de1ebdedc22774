#pragma once

#include <cstdint>

// Where a label lives in a DcLabelStore (platform/DeviceContext.h); kept by whoever
// writes that label every frame (a satellite keeps the one of its name). A handle the
// store no longer knows, or one that now names another text, is simply made anew on
// the next draw; Reset says so at once.
struct DcLabelHandle {
    std::uint32_t slot = UINT32_MAX;
    std::uint32_t generation = 0;
    void Reset() { slot = UINT32_MAX; }
};
