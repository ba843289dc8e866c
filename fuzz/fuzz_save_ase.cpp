// Any bytes read as an ASE file and saved back over it as Save does: the
// file written reads as the same swatches, each in the same model, type and
// groups, and keeps every group, empty ones too.
#include "SaveRoundTrip.h"

#include <cstdint>

using namespace SaveRoundTrip;

namespace {

// The start blocks of the groups a record lies in, innermost first.
QList<QByteArray> chainOf(const PaletteFile::Document& document, qsizetype group)
{
    QList<QByteArray> chain;
    while (group >= 0 && group < document.groups.size() && chain.size() <= document.groups.size()) {
        chain.append(document.groups[group].start);
        group = document.groups[group].parent;
    }
    return chain;
}

// Every group start in the file, read as a group or kept among the blocks not read.
qsizetype groupStarts(const PaletteFile::Document& document)
{
    const auto count = [](const QList<QByteArray>& blocks) {
        return std::count_if(blocks.cbegin(), blocks.cend(),
                             [](const QByteArray& block) { return block.startsWith("\xC0\x01"); });
    };
    qsizetype starts = document.groups.size() + count(document.blocksAfter);
    for (const auto& group : document.groups)
        starts += count(group.before) + count(group.tail);
    for (const auto& record : document.records)
        starts += count(record.blocksBefore);
    return starts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto saved = saveOver(bytesOf(data, size), ExportFormat::ase, PaletteFile::aseDocument);
    if (!saved)
        return 0;
    const PaletteFile::Document& first = saved->first;
    const PaletteFile::Document& second = saved->second;
    require(!second.partial);
    for (qsizetype i = 0; i < first.records.size(); ++i) {
        require(second.records[i].afterName.left(4) == first.records[i].afterName.left(4));
        require(second.records[i].type == first.records[i].type);
        require(chainOf(second, second.records[i].group) == chainOf(first, first.records[i].group));
    }
    require(groupStarts(second) == groupStarts(first));
    return 0;
}
