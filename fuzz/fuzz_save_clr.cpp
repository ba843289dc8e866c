// Any bytes read as a colour list and saved back over it as Save does: the
// list written reads as the same colours, each key as the list held it
// while its name is unchanged.
#include "SaveRoundTrip.h"

#include "Services/ColorList.h"

#include <cstdint>

using namespace SaveRoundTrip;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto swatches = PaletteFile::clr(bytes);
    if (!swatches)
        return 0;
    const auto read = ColorList::fromData(bytes);
    require(read && read->entries().size() == swatches->size());
    QList<std::optional<QString>> held;
    for (const ColorList::Entry& entry : read->entries())
        held.append(entry.key);
    const QList<TvColor> colors = colorsOf(*swatches);
    const auto names = PaletteExport::namesAsHeld(namesOf(*swatches), held);
    const QList<PaletteExport::Entry> entries = PaletteExport::distinctEntries(colors, names);
    ColorList list(QStringLiteral("Fuzz"));
    for (const PaletteExport::Entry& entry : entries)
        list.setColor(entry.color, entry.name);
    QList<PaletteExport::Entry> keys = entries;
    for (PaletteExport::Entry& entry : keys)
        entry.name.replace(QChar(0), QChar::ReplacementCharacter);
    const auto again = PaletteFile::clr(list.data());
    require(again.has_value());
    requireSame(*again, colors, keys);
    // Keys held as they stood: the list reads back with the same keys.
    const auto back = ColorList::fromData(list.data());
    require(back.has_value());
    for (qsizetype i = 0; i < back->entries().size(); ++i)
        require(back->entries()[i].key == keys[i].name);
    return 0;
}
