#include "platform/HeapSettings.h"

#include <malloc.h>

void KeepLargeBlocksInHeap()
{
#if defined(__GLIBC__) && defined(M_MMAP_THRESHOLD)
    // The largest threshold the allocator would reach by itself on a 64-bit system.
    constexpr int kThreshold = 32 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kThreshold);
#endif
}
