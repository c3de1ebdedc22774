#pragma once

// The allocator's settings for the whole process, made once at start-up.

// Keeps blocks of up to 32 MB in the heap rather than in mappings of their own. The
// painter's scan converter grows its edge buffer for a polygon of many thousand corners
// and shrinks it again after each one; a buffer that lives in a mapping of its own is
// shrunk by unmapping pages, which stops every core the process runs on to flush its
// address cache, and grown again by faulting pages in. The Earth views fill such
// polygons on every frame that turns them; frame images (8 MB at 1920 x 1080) are
// reused from the heap as well instead of being faulted in again.
void KeepLargeBlocksInHeap();
