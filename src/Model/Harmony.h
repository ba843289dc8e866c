#pragma once

#include "Model/TvColor.h"

// Colour harmonies. Hues inside Harmony are in radians.
namespace Harmony {

// The colour of OKLCH lightness L, chroma C and hue h (radians), brought into
// the sRGB gamut by reducing the chroma alone: a chroma whose linear sRGB lies
// within -0.0001...1.0001 is used as it is, else the largest in-gamut chroma is
// found by 28 halvings. Every component of the result, alpha too, is in 0...1.
[[nodiscard]] TvColor color(double L, double C, double h, double alpha);

} // namespace Harmony
