#pragma once
// The heap of a program that loads large data sets: blocks of a few
// megabytes (the column store's slabs, grid buffers) come from the heap and
// go back to it instead of being mapped and unmapped at every load, which
// on a virtual machine costs more in page faults than the load itself.

namespace mrl::base {

// Once, at the start of a program, before its first large allocation.
void KeepLargeBlocksInTheHeap();

} // namespace mrl::base
