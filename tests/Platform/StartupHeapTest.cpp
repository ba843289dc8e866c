#include "Platform/StartupHeap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

std::uintptr_t address(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

// Whether the range lies inside the heap's mapping.
bool inHeap(StartupHeap::Range range)
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("[heap]") == std::string::npos)
            continue;
        const std::size_t dash = line.find('-');
        const std::uintptr_t begin = std::stoull(line.substr(0, dash), nullptr, 16);
        const std::uintptr_t end = std::stoull(line.substr(dash + 1), nullptr, 16);
        return range.begin >= begin && range.begin + range.size <= end;
    }
    return false;
}

// How many pages of the range are in memory; 0 for a range not mapped.
std::size_t residentPages(StartupHeap::Range range)
{
    const auto page = std::size_t(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident(range.size / page);
    if (::mincore(reinterpret_cast<void*>(range.begin), range.size, resident.data()) != 0)
        return 0;
    std::size_t in = 0;
    for (const unsigned char r : resident)
        in += r & 1;
    return in;
}

// Whether this kernel takes a range's pages on request.
bool kernelPopulates()
{
#ifdef MADV_POPULATE_WRITE
    const auto page = std::size_t(::sysconf(_SC_PAGESIZE));
    void* probe = ::mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    const bool takes = ::madvise(probe, page, MADV_POPULATE_WRITE) == 0;
    ::munmap(probe, page);
    return takes;
#else
    return false;
#endif
}

} // namespace

// Each test runs in a process of its own: the heap is as a start leaves it.
TEST(StartupHeap, TheNextAllocationsComeFromTheRunAndItsPagesAreTakenWithWhatTheyHoldKept)
{
    const StartupHeap::Range run = StartupHeap::reserve(std::size_t(1) << 20);
    if (run.size == 0) {
        GTEST_SKIP() << "this allocator lays out no run (a sanitizer's)";
    }
    EXPECT_GE(run.size, std::size_t(1) << 20);
    // Still the heap's: not handed back to the system as the heap's end would be.
    ASSERT_TRUE(inHeap(run));
    // A second call sets nothing more aside.
    EXPECT_EQ(StartupHeap::reserve(std::size_t(1) << 20).size, 0u);

    constexpr std::size_t size = 100 * 1024;
    std::vector<char*> made;
    for (int i = 0; i < 6; ++i) {
        made.push_back(static_cast<char*>(std::malloc(size)));
        ASSERT_NE(made.back(), nullptr);
        std::memset(made.back(), 'a' + i, size);
        EXPECT_GE(address(made.back()), run.begin);
        EXPECT_LE(address(made.back()) + size, run.begin + run.size);
    }
    StartupHeap::populate(run);
    const auto page = std::size_t(::sysconf(_SC_PAGESIZE));
    if (kernelPopulates()) {
        EXPECT_EQ(residentPages(run), run.size / page);
    }
    for (int i = 0; i < 6; ++i) {
        const std::string held(made[std::size_t(i)], size);
        EXPECT_EQ(held, std::string(size, char('a' + i))) << "block " << i;
        std::free(made[std::size_t(i)]);
    }
}

TEST(StartupHeap, AnEmptyRangeIsLeftAlone)
{
    StartupHeap::populate({});
    StartupHeap::populate({0, 0});
    SUCCEED();
}
