#pragma once

#include "Model/TvColor.h"
#include "Services/PaletteStore.h"

#include <QIcon>
#include <QList>
#include <QPixmap>

#include <optional>

// Small images of a palette for menus and lists. Neither is a template: they
// show their own colours in light and dark alike.
namespace PaletteIcon {

// The square 15 × 15 pt icon of a library palette, drawn whenever it is
// painted and so sharp at any size: up to 6 equal vertical bands (band i shows
// colour i × C ÷ N of C colours), each colour as it is (alpha kept, nothing
// clamped), in a black 18 % outline. None when the palette has no colours
// (unreadable or empty); colours come from the shared palette cache.
[[nodiscard]] std::optional<QIcon> image(const PaletteStore::Entry& entry);
// The same from colours already read.
[[nodiscard]] std::optional<QIcon> image(const QList<TvColor>& colors);
// The logical size of the square icon.
inline constexpr int squareSide = 15;

// A 22 × 14 pt strip: up to 6 equal vertical bands (band i shows colour
// i × C ÷ N), opaque with red, green and blue clamped to 0...1, clipped to a
// rounded rectangle and outlined in system grey at 45 %; clear inside when
// there are no colours. `dpr` 0 takes the application's.
[[nodiscard]] QPixmap strip(const QList<TvColor>& colors, qreal dpr = 0);

// The colours the bands of either image show, in order: at most 6, sampled
// evenly from the start, so the last colour of a long list may not show.
[[nodiscard]] QList<TvColor> bands(const QList<TvColor>& colors);

} // namespace PaletteIcon
