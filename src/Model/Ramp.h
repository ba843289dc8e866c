#pragma once

#include "Model/BlendSpace.h"
#include "Model/TvColor.h"

#include <vector>

// Interpolation between two colours in a blend space.
namespace Ramp {

// The colour at fraction t from `from` to `to`. sRGB: r, g, b mixed unclamped.
// okLab: OKLab mixed and made back into a colour clipped into 0...1. Alpha is
// mixed and clamped to 0...1 in both.
[[nodiscard]] TvColor interpolate(const TvColor& from, const TvColor& to, double t, BlendSpace space);

// n colours at t = i / (n - 1), from `from` to `to` (n of 2 or more; one
// gives the start alone, none or fewer an empty list).
[[nodiscard]] std::vector<TvColor> band(const TvColor& from, const TvColor& to, int n, BlendSpace space);

} // namespace Ramp
