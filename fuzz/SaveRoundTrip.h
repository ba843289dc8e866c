#pragma once

// What the round-trip targets share: a palette read from a file is written
// back as Save writes it and read again; the second read must give what the
// first gave. Any difference aborts, so that the fuzzer keeps the input.
#include "Services/PaletteExport.h"
#include "Services/PaletteFile.h"

#include <cstdlib>

namespace SaveRoundTrip {

inline void require(bool condition)
{
    if (!condition)
        std::abort();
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

} // namespace SaveRoundTrip
