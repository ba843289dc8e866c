#include "Platform/ProgramRelocations.h"

#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

int findTable(dl_phdr_info* info, std::size_t, void* data)
{
    auto* found = static_cast<ProgramRelocations::Range*>(data);
    const ElfW(Addr) bias = info->dlpi_addr;
    const ElfW(Dyn)* dynamic = nullptr;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_DYNAMIC)
            dynamic = reinterpret_cast<const ElfW(Dyn)*>(bias + info->dlpi_phdr[i].p_vaddr);
    }
    if (!dynamic)
        return 1;
    ElfW(Addr) rela = 0;
    ElfW(Xword) size = 0;
    for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL; ++d) {
        if (d->d_tag == DT_RELA)
            rela = d->d_un.d_ptr;
        else if (d->d_tag == DT_RELASZ)
            size = d->d_un.d_val;
    }
    if (rela == 0 || size == 0)
        return 1;
    // glibc rebases the pointers of a writable dynamic section in place; a
    // loader that does not leaves them relative to the load address.
    if (bias != 0 && rela >= bias)
        rela -= bias;
    // Only a table inside a read-only part of the file, where a page can hold
    // nothing but what the file holds.
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W))
            continue;
        if (rela >= segment.p_vaddr && rela + size <= segment.p_vaddr + segment.p_filesz) {
            *found = {bias + rela, std::size_t(size)};
            break;
        }
    }
    return 1; // the program itself comes first; nothing after it
}

} // namespace

ProgramRelocations::Range ProgramRelocations::table()
{
    Range found;
    dl_iterate_phdr(findTable, &found);
    return found;
}

ProgramRelocations::Range ProgramRelocations::wholePages()
{
    const Range all = table();
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    if (all.size == 0 || page == 0)
        return {};
    const std::uintptr_t begin = (all.begin + page - 1) / page * page;
    const std::uintptr_t end = (all.begin + all.size) / page * page;
    if (end <= begin)
        return {};
    return {begin, std::size_t(end - begin)};
}

ProgramRelocations::Range ProgramRelocations::release()
{
    const Range pages = wholePages();
    if (pages.size == 0 || madvise(reinterpret_cast<void*>(pages.begin), pages.size, MADV_DONTNEED) != 0)
        return {};
    return pages;
}
