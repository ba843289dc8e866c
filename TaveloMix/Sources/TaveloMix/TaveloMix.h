#pragma once

#include "TaveloMix/SRGB.h"

#include <vector>

// Pigment mixing: two colours mix the way paints do (blue and yellow give
// green), with optional white and black. Plain C++ with no outside
// dependencies; every function is pure and may run on any thread at once.
namespace TaveloMix {

// The mix of a and b at ratio t (0 all a, 1 all b) with the amounts white and
// black (0 for none). Inputs are not clamped; t, white and black enter squared.
// Every component of the result lies within 0...1; a NaN in any argument gives
// (0, 0, 0).
[[nodiscard]] SRGB mix(const SRGB& a, const SRGB& b, double t, double white = 0, double black = 0) noexcept;

// steps <= 0: empty; 1: the mix at t = 0.5; otherwise steps mixes at
// t = i / (steps - 1), from exactly a's end (t = 0) to b's (t = 1). The same
// white and black throughout. The caller bounds steps.
[[nodiscard]] std::vector<SRGB> ramp(const SRGB& a, const SRGB& b, double white, double black, int steps);

} // namespace TaveloMix
