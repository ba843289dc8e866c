// Any bytes read as a GIMP palette and saved back over it as Save does: the
// file written reads as the same swatches under the same palette name.
#include "SaveRoundTrip.h"

#include <cstdint>

using namespace SaveRoundTrip;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    PaletteFile::Document first;
    const auto swatches = PaletteFile::gplDocument(bytes, first);
    if (!swatches)
        return 0;
    require(first.records.size() == swatches->size());
    const QList<TvColor> colors = colorsOf(*swatches);
    QList<std::optional<QString>> held;
    PaletteExport::Kept kept{&first, {}};
    for (qsizetype i = 0; i < first.records.size(); ++i) {
        held.append(first.records[i].heldName);
        kept.records.append(i);
    }
    const auto names = PaletteExport::namesAsHeld(namesOf(*swatches), held);
    const QString name = first.name.value_or(QStringLiteral("Fuzz"));
    const auto written = PaletteExport::data(ExportFormat::gpl, colors, names, name, {}, kept);
    require(written.has_value());
    PaletteFile::Document second;
    const auto again = PaletteFile::gplDocument(*written, second);
    require(again.has_value());
    requireSame(*again, colors, PaletteExport::entries(colors, names, PaletteExport::Repeats::kept));
    require(second.name == first.name);
    return 0;
}
