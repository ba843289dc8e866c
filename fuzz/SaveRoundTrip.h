#pragma once

// What the round-trip targets share: a palette read from a file is written
// back as Save writes it and read again; the second read must give what the
// first gave. Any difference aborts, so that the fuzzer keeps the input.
#include "Services/ColorList.h"
#include "Services/PaletteExport.h"
#include "Services/PaletteFile.h"

#include <cstdint>
#include <cstdlib>

namespace SaveRoundTrip {

inline void require(bool condition)
{
    if (!condition)
        std::abort();
}

// The fuzzer's input as bytes, not copied.
inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline QList<TvColor> colorsOf(const PaletteFile::Swatches& swatches)
{
    QList<TvColor> out;
    for (const PaletteFile::Swatch& swatch : swatches)
        out.append(swatch.color);
    return out;
}

inline QList<std::optional<QString>> namesOf(const PaletteFile::Swatches& swatches)
{
    QList<std::optional<QString>> out;
    for (const PaletteFile::Swatch& swatch : swatches)
        out.append(swatch.name);
    return out;
}

// The second read: the same colours, and the names the written entries
// give under the name rule (a colour list numbers a name met again apart).
inline void requireSame(const PaletteFile::Swatches& again, const QList<TvColor>& colors,
                        const QList<PaletteExport::Entry>& written)
{
    require(again.size() == colors.size() && written.size() == colors.size());
    for (qsizetype i = 0; i < again.size(); ++i) {
        require(again[i].color == colors[i]);
        require(again[i].name == PaletteFile::kept(written[i].name));
    }
}

// The entries written as a colour list, each under its name as its key.
inline QByteArray listData(const QList<PaletteExport::Entry>& entries)
{
    ColorList list(QStringLiteral("Fuzz"));
    for (const PaletteExport::Entry& entry : entries)
        list.setColor(entry.color, entry.name);
    return list.data();
}

// Swatches saved as Save writes a colour list: each under a key of its own,
// and the list reads as the same colours under those keys. A key cannot hold
// NUL: it is written as U+FFFD.
struct SavedList {
    QByteArray bytes;
    QList<PaletteExport::Entry> keys;
};
inline SavedList saveAsList(const QList<TvColor>& colors, const QList<std::optional<QString>>& names)
{
    const QList<PaletteExport::Entry> entries = PaletteExport::distinctEntries(colors, names);
    SavedList out{listData(entries), entries};
    for (PaletteExport::Entry& entry : out.keys)
        entry.name.replace(QChar(0), QChar::ReplacementCharacter);
    const auto again = PaletteFile::clr(out.bytes);
    require(again.has_value());
    requireSame(*again, colors, out.keys);
    return out;
}

// A file read as a document and saved back over it as Save does, every
// swatch kept from the record it came from and written under its name as
// held: the file written reads as the same swatches. Nothing when the bytes
// do not read as such a file.
using DocumentReader = std::optional<PaletteFile::Swatches> (*)(const QByteArray&, PaletteFile::Document&);
struct SavedOver {
    PaletteFile::Document first;
    PaletteFile::Document second;
};
inline std::optional<SavedOver> saveOver(const QByteArray& bytes, ExportFormat format, DocumentReader read)
{
    std::optional<SavedOver> out(std::in_place);
    PaletteFile::Document& first = out->first;
    const auto swatches = read(bytes, first);
    if (!swatches)
        return std::nullopt;
    require(first.records.size() == swatches->size());
    const QList<TvColor> colors = colorsOf(*swatches);
    QList<std::optional<QString>> held;
    PaletteExport::Kept kept{&first, {}};
    for (qsizetype i = 0; i < first.records.size(); ++i) {
        held.append(first.records[i].heldName);
        kept.records.append(i);
    }
    const auto names = PaletteExport::namesAsHeld(namesOf(*swatches), held);
    // A GIMP palette is written under the name its file held; an ASE file holds none.
    const QString name = first.name.value_or(QStringLiteral("Fuzz"));
    const auto written = PaletteExport::data(format, colors, names, name, {}, kept);
    require(written.has_value());
    const auto again = read(*written, out->second);
    require(again.has_value());
    requireSame(*again, colors, PaletteExport::entries(colors, names, PaletteExport::Repeats::kept));
    return out;
}

} // namespace SaveRoundTrip
