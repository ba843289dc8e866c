// Any bytes read as Photoshop swatches and saved as Save does for a format
// it never writes back, as a colour list: the list reads as the same
// colours, each under its own key.
#include "SaveRoundTrip.h"

#include "Services/ColorList.h"

#include <cstdint>

using namespace SaveRoundTrip;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto swatches = PaletteFile::aco(bytes);
    if (!swatches)
        return 0;
    const QList<TvColor> colors = colorsOf(*swatches);
    const QList<PaletteExport::Entry> entries = PaletteExport::distinctEntries(colors, namesOf(*swatches));
    ColorList list(QStringLiteral("Fuzz"));
    for (const PaletteExport::Entry& entry : entries)
        list.setColor(entry.color, entry.name);
    // A key cannot hold NUL: it is written as U+FFFD.
    QList<PaletteExport::Entry> keys = entries;
    for (PaletteExport::Entry& entry : keys)
        entry.name.replace(QChar(0), QChar::ReplacementCharacter);
    const auto again = PaletteFile::clr(list.data());
    require(again.has_value());
    requireSame(*again, colors, keys);
    return 0;
}
