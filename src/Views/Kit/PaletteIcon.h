#pragma once

#include "Model/TvColor.h"

#include <QList>
#include <QPixmap>

// Small images of a palette for menus and lists.
namespace PaletteIcon {

// A 22 × 14 pt strip: up to 6 equal vertical bands sampling the colours evenly
// (first and last included; every component, alpha too, clamped to 0...1), clipped to a
// rounded rectangle and outlined in system grey at 45 %; clear inside when
// there are no colours. `dpr` 0 takes the application's.
[[nodiscard]] QPixmap strip(const QList<TvColor>& colors, qreal dpr = 0);

// The colours the strip's bands show, in order.
[[nodiscard]] QList<TvColor> stripBands(const QList<TvColor>& colors);

} // namespace PaletteIcon
