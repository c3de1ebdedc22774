#include "platform/HeapSettings.h"

#include <malloc.h>

void KeepLargeBlocksInHeap()
{
#if defined(__GLIBC__) && defined(M_MMAP_THRESHOLD)
    // The largest threshold the allocator would reach by itself on a 64-bit system, and
    // the free room it would then keep at the top of the heap (fixing one stops it
    // moving either): a frame image freed and made again is not given back to the
    // system and faulted in anew each frame.
    constexpr int kThreshold = 32 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kThreshold);
    mallopt(M_TRIM_THRESHOLD, 2 * kThreshold);
#endif
}
