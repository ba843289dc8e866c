#pragma once

#include <cstddef>
#include <cstdint>

// The heap the first window is built in, set aside as the program starts, so
// that another thread can have the kernel take its pages in one pass while the
// main thread waits on the display server. Otherwise each page the build
// touches first costs the main thread a fault of its own, which a virtual
// machine makes dear (some 10 µs each; the first window takes some 500).
namespace StartupHeap {

struct Range {
    std::uintptr_t begin = 0;
    std::size_t size = 0;
};

// Frees `bytes` of heap in one run ahead of the heap's end, held there for the
// rest of the run, so that the main thread's next allocations are carved from
// it; returns the pages the run lies on. Empty where the allocator lays no such
// run out (another allocator, a sanitizer's). Once, as the program starts.
Range reserve(std::size_t bytes);

// Has the kernel take the pages of `range` without changing what they hold:
// safe while other threads allocate from them. Nothing on a kernel without it.
void populate(Range range);

} // namespace StartupHeap
