#pragma once

#include "Model/TvColor.h"

#include <QString>

class ColorSpace;

// The short value texts a selected swatch shows under its name: numbers only,
// written the same in every locale.
namespace ValueTexts {

// 8-bit red, green and blue in `rgbSpace`, space-separated; below alpha 0.999
// a fourth number, alpha x 255 (halves away from zero): "255 0 0 128".
[[nodiscard]] QString rgb(const TvColor& color, const ColorSpace& rgbSpace);
// Hue in degrees, saturation and lightness in percent: "240 100% 50%".
[[nodiscard]] QString hsl(const TvColor& color);
// OKLCH lightness (2 decimals), chroma (3) and hue in degrees (0), each
// figure without the zero before its point: ".63 .258 29".
[[nodiscard]] QString oklch(const TvColor& color);
// Cyan, magenta, yellow and black in percent through `cmykSpace`: "0 100 100 0";
// "—" when the space cannot take the colour.
[[nodiscard]] QString cmyk(const TvColor& color, const ColorSpace& cmykSpace);

} // namespace ValueTexts
