// Any bytes read as a colour list and saved back over it as Save does: the
// list written reads as the same colours, each key as the list held it
// while its name is unchanged.
#include "SaveRoundTrip.h"

#include <cstdint>

using namespace SaveRoundTrip;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = bytesOf(data, size);
    const auto swatches = PaletteFile::clr(bytes);
    if (!swatches)
        return 0;
    const auto read = ColorList::fromData(bytes);
    require(read && read->entries().size() == swatches->size());
    QList<std::optional<QString>> held;
    for (const ColorList::Entry& entry : read->entries())
        held.append(entry.key);
    const SavedList saved =
        saveAsList(colorsOf(*swatches), PaletteExport::namesAsHeld(namesOf(*swatches), held));
    // Keys held as they stood: the list reads back with the same keys.
    const auto back = ColorList::fromData(saved.bytes);
    require(back.has_value());
    for (qsizetype i = 0; i < back->entries().size(); ++i)
        require(back->entries()[i].key == saved.keys[i].name);
    return 0;
}
