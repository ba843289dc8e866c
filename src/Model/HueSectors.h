#pragma once

#include "Model/TvColor.h"

// The six-sector hue conversions shared by the colour-text readers. Nothing
// here clamps: saturation, value and lightness outside 0...1 give components
// outside 0...1. The hue must be finite.
namespace HueSectors {

// HSB with the hue as a fraction of a turn (its whole turns are dropped).
[[nodiscard]] TvColor fromHSB(double hue, double saturation, double brightness, double alpha);

// HSL with the hue in degrees (any finite angle) and saturation and lightness
// as fractions.
[[nodiscard]] TvColor fromHSL(double hueDegrees, double saturation, double lightness, double alpha);

} // namespace HueSectors
