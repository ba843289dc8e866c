/*
 * Checks ProgramRelocations against two independent sources: the section headers in the running
 * program's own file, and the kernel's page map of this process. The helpers give the expected
 * address range, a count of the pages present and a copy of the bytes. Order matters in the
 * release test: copying the table first brings its pages into memory so that they can be counted,
 * and the second count must come before the final comparison, which reads them in again.
 */
#include "Platform/ProgramRelocations.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>

#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

namespace {

struct Section {
    std::uintptr_t address = 0;
    std::size_t size = 0;
    bool found = false;
};

// The program's relocation section as its file describes it, mapped at the
// program's load address. Only the headers are read: the file is large.
Section relocationSection()
{
    QFile file(QStringLiteral("/proc/self/exe"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A failed seek gives an empty array and a read past the end a short one, so the size checks
    // below catch both.
    const auto read = [&file](qint64 at, qint64 size) {
        return file.seek(at) ? file.read(size) : QByteArray();
    };
    ElfW(Ehdr) header;
    const QByteArray head = read(0, sizeof header);
    if (head.size() != qsizetype(sizeof header))
        return {};
    std::memcpy(&header, head.constData(), sizeof header);
    const QByteArray table = read(qint64(header.e_shoff), qint64(header.e_shnum) * header.e_shentsize);
    if (table.size() != qsizetype(header.e_shnum) * header.e_shentsize)
        return {};
    const auto sectionAt = [&table, &header](int i) {
        ElfW(Shdr) s;
        // Copied out because the byte array promises no alignment for a header struct. The step is
        // the entry size the file states.
        std::memcpy(&s, table.constData() + std::size_t(i) * header.e_shentsize, sizeof s);
        return s;
    };
    const ElfW(Shdr) names = sectionAt(header.e_shstrndx);
    // The added zero byte ends the last name for strcmp even if the section itself does not.
    const QByteArray nameText = read(qint64(names.sh_offset), qint64(names.sh_size)) + '\0';
    std::uintptr_t bias = 0;
    // The first object reported is the program itself, and returning 1 stops the walk there. A
    // section at 0x1000 with a load address of 0x555555554000 is thus found at 0x555555555000.
    dl_iterate_phdr([](dl_phdr_info* info, std::size_t, void* out) {
        *static_cast<std::uintptr_t*>(out) = info->dlpi_addr;
        return 1;
    }, &bias);
    for (int i = 0; i < header.e_shnum; ++i) {
        const ElfW(Shdr) s = sectionAt(i);
        if (s.sh_name < names.sh_size && std::strcmp(nameText.constData() + s.sh_name, ".rela.dyn") == 0)
            return {bias + s.sh_addr, std::size_t(s.sh_size), true};
    }
    return {};
}

std::size_t pageSize()
{
    return std::size_t(sysconf(_SC_PAGESIZE));
}

// How many of the pages of `range` are mapped into this process now.
int pagesPresent(ProgramRelocations::Range range)
{
    const int fd = open("/proc/self/pagemap", O_RDONLY);
    if (fd < 0)
        return -1;
    int present = 0;
    for (std::uintptr_t page = range.begin; page < range.begin + range.size; page += pageSize()) {
        std::uint64_t entry = 0;
        // The page map holds one 64-bit entry per virtual page: with 4096-byte pages, address
        // 0x5000 is page 5, whose entry starts at byte 40.
        if (pread(fd, &entry, sizeof entry, off_t(page / pageSize() * sizeof entry)) != sizeof entry) {
            present = -1;
            break;
        }
        // The top bit of an entry says whether the page is present, so the shift adds 1 or 0.
        present += int(entry >> 63);
    }
    close(fd);
    return present;
}

QByteArray bytesOf(ProgramRelocations::Range range)
{
    return QByteArray(reinterpret_cast<const char*>(range.begin), qsizetype(range.size));
}

} // namespace

TEST(ProgramRelocations, TheTableIsTheRelocationSectionOfTheProgramsFile)
{
    const Section section = relocationSection();
    ASSERT_TRUE(section.found) << "this test program has relocations to check against";
    const ProgramRelocations::Range table = ProgramRelocations::table();
    EXPECT_EQ(table.begin, section.address);
    EXPECT_EQ(table.size, section.size);
}

TEST(ProgramRelocations, ReleasingGivesBackOnlyWholePagesOfTheTableWhichReadBackAsBefore)
{
    const ProgramRelocations::Range table = ProgramRelocations::table();
    const ProgramRelocations::Range pages = ProgramRelocations::wholePages();
    const std::size_t page = pageSize();
    // Wherever it starts, a table this long holds at least two whole pages, so the checks below
    // never pass on an empty range.
    ASSERT_GE(table.size, 3 * page) << "a table long enough to hold whole pages";
    // Every whole page of the table, and nothing outside it.
    EXPECT_EQ(pages.begin % page, 0u);
    EXPECT_EQ(pages.size % page, 0u);
    EXPECT_GE(pages.begin, table.begin);
    // Less than a page may be left out at either end. With 4096-byte pages, a table from 0x1100 to
    // 0x5200 has whole pages from 0x2000 to 0x5000.
    EXPECT_LT(pages.begin - table.begin, page);
    EXPECT_LE(pages.begin + pages.size, table.begin + table.size);
    EXPECT_LT(table.begin + table.size - (pages.begin + pages.size), page);

    const QByteArray before = bytesOf(table);
    ASSERT_EQ(pagesPresent(pages), int(pages.size / page));
    const ProgramRelocations::Range released = ProgramRelocations::release();
    EXPECT_EQ(released.begin, pages.begin);
    EXPECT_EQ(released.size, pages.size);
    EXPECT_EQ(pagesPresent(pages), 0);
    // Read again, they come back from the file as they were.
    EXPECT_EQ(bytesOf(table), before);
}
