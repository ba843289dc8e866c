#include "Platform/StartupHeap.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TAVELO_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TAVELO_OWN_ALLOCATOR 1
#endif

namespace {

// Stays allocated after the run (only its first page is ever touched): with
// it, the freed run is not the heap's end, which the allocator would hand back
// to the system at once.
void* s_fence = nullptr;

} // namespace

StartupHeap::Range StartupHeap::reserve(std::size_t bytes)
{
#if defined(__GLIBC__) && !defined(TAVELO_OWN_ALLOCATOR)
    // Blocks well under the size glibc maps on its own come from the heap's
    // end, one after another.
    constexpr std::size_t block = 64 * 1024;
    std::array<void*, 64> blocks{};
    const std::size_t count = std::min(blocks.size(), bytes / block);
    if (count < 2 || s_fence)
        return {};
    std::size_t made = 0;
    for (; made < count; ++made) {
        blocks[made] = std::malloc(block);
        if (!blocks[made])
            break;
    }
    // As large as a block: a small one would come from the small chunks the
    // program has freed so far, wherever they lie.
    void* fence = made == count ? std::malloc(block) : nullptr;
    // One run, each block right after the one before, the fence right after it.
    bool oneRun = fence != nullptr;
    const auto at = [](void* p) { return reinterpret_cast<std::uintptr_t>(p); };
    const std::uintptr_t stride = made >= 2 ? at(blocks[1]) - at(blocks[0]) : 0;
    oneRun = oneRun && stride >= block && stride < block + 64;
    for (std::size_t i = 1; oneRun && i < count; ++i)
        oneRun = at(blocks[i]) - at(blocks[i - 1]) == stride;
    oneRun = oneRun && at(fence) - at(blocks[count - 1]) == stride;
    for (std::size_t i = 0; i < made; ++i)
        std::free(blocks[i]);
    if (!oneRun) {
        std::free(fence);
        return {};
    }
    s_fence = fence;
    static const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    // The pages at either end hold other heap too: taking them is as harmless.
    const std::uintptr_t from = at(blocks[0]) / page * page;
    const std::uintptr_t to = (at(fence) + page - 1) / page * page;
    return {from, std::size_t(to - from)};
#else
    static_cast<void>(bytes);
    return {};
#endif
}

void StartupHeap::populate(Range range)
{
#ifdef MADV_POPULATE_WRITE
    if (range.size > 0)
        ::madvise(reinterpret_cast<void*>(range.begin), range.size, MADV_POPULATE_WRITE);
#else
    static_cast<void>(range);
#endif
}
