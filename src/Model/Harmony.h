#pragma once

#include "Model/BlendSpace.h"
#include "Model/HarmonyMode.h"
#include "Model/TvColor.h"

#include <vector>

// Bands of colour from seeds and a harmony mode. Hues inside Harmony are in
// radians; offsets and rotations are in degrees. Pure functions.
namespace Harmony {

using Band = std::vector<TvColor>;

// The colour of OKLCH lightness L, chroma C and hue h (radians), brought into
// the sRGB gamut by reducing the chroma alone: a chroma whose linear sRGB lies
// within -0.0001...1.0001 is used as it is, else the largest in-gamut chroma is
// found by 28 halvings. Every component of the result, alpha too, is in 0...1.
[[nodiscard]] TvColor color(double L, double C, double h, double alpha);

// The colour with its hue turned: sRGB turns the HSB hue (components clamped
// by HSB, alpha clamped); okLab turns the OKLCH hue through color().
[[nodiscard]] TvColor rotate(const TvColor& color, double degrees, BlendSpace space);

// count colours, lightest first, with the base itself at index
// round((count - 1) * 17/33) kept within 1...count - 2: tints before it,
// shades after. sRGB mixes towards white (85 %) and black (80 %); okLab steps
// the lightness from 0.94 down to 0.18. Fewer than 3 gives two copies of the base.
[[nodiscard]] Band monochromatic(const TvColor& base, int count, BlendSpace space);

// The generated palette: nothing for paletteBuilder; one monochromatic band;
// one ramp of max(count, 2) colours from base to last; or, for the harmonies,
// the anchors (base turned by each offset) as one band when shades <= 1, else
// one band per anchor of `shades` colours from the anchor to last.
[[nodiscard]] std::vector<Band> bands(const TvColor& base, const TvColor& last, HarmonyMode mode, int count,
                                      int shades, BlendSpace space);

} // namespace Harmony
