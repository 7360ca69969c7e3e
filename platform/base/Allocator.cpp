#include "platform/base/Allocator.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace mrl::base {

void KeepLargeBlocksInTheHeap()
{
#if defined(__GLIBC__)
    // Blocks below 64 MB from the heap; free memory above 128 MB at its top
    // goes back to the system.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
}

} // namespace mrl::base
