#pragma once

#include <cstddef>
#include <cstdint>

// The loader reads the program's table of relocations once, as it starts, and
// never again; its pages stay mapped, and counted as the program's memory, for
// the rest of the run. They are clean pages of the program's file, so taking
// them out of the mapping loses nothing: a later read maps them in again.
namespace ProgramRelocations {

struct Range {
    std::uintptr_t begin = 0;
    std::size_t size = 0;
};

// The program's table of relocations, where it is mapped (empty if it has
// none, or if it lies in a writable part of the program).
Range table();

// The whole pages inside table(): what release() gives back.
Range wholePages();

// Gives wholePages() back to the system; returns what it gave back (empty if
// it gave back nothing).
Range release();

} // namespace ProgramRelocations
