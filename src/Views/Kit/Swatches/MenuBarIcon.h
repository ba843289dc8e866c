#pragma once

#include "Model/TvColor.h"

#include <QPixmap>

// Small colour images for menus and the menu-bar icon.
namespace MenuBarIcon {

// A rounded swatch of side `size` points: the colour, alpha included, over a
// light 4 × 4 checkerboard when its alpha is below 0.999 (or not a number),
// outlined in black at 25 %. Not a template image. `dpr` is the device pixel
// ratio to draw for; 0 takes the application's.
[[nodiscard]] QPixmap swatch(const TvColor& color, double size, qreal dpr = 0);

// Whether the swatch of `color` lies over the checkerboard.
[[nodiscard]] bool showsCheckerboard(const TvColor& color);

} // namespace MenuBarIcon
