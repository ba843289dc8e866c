#pragma once

#include "Model/TvColor.h"
#include "Services/Palette.h"
#include "Services/PaletteFile.h"

#include <QList>
#include <QRectF>

#include <optional>

class QPainter;

// A horizontal strip of a palette's colours in equal bands, at most 256, with
// an optional marked swatch (the best match of a colour search).
struct Ribbon {
    static constexpr qsizetype maxColours = 256;
    // Bands take clicks, drags and tooltips only up to this many swatches.
    static constexpr qsizetype maxInteractive = 25;

    // The colours a ribbon draws: all of them up to 256; of N more, the one at
    // i × N ÷ 256 for i in 0..255 (so the last may be left out).
    [[nodiscard]] static QList<TvColor> sampled(const QList<TvColor>& colors);
    // Whether the bands take clicks: the swatch list is given, holds at most
    // 25 swatches and one per drawn band.
    [[nodiscard]] static bool interactive(const QList<TvColor>& colors,
                                          const std::optional<PaletteFile::Swatches>& swatches);
    // The band under x in a strip of `rect`; none outside it or without bands.
    [[nodiscard]] static std::optional<qsizetype> bandAt(const QRectF& rect, qsizetype bands, double x);
    // "#3A7BD5 · click to copy, or drag it out".
    [[nodiscard]] static QString tooltip(const TvColor& color);

    // Draws the strip into `rect`: a 20 % grey without colours, else the bands
    // as they are (no vision simulation) with their ground edges on the
    // theme's ground, and the marker over band `marked` when no sampling took
    // place.
    static void paint(QPainter& painter, const QRectF& rect, const QList<TvColor>& colors,
                      std::optional<qsizetype> marked, const Palette& palette);
};
