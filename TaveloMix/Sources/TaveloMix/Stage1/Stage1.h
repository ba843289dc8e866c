#pragma once

#include "TaveloMix/SRGB.h"
#include "TaveloMix/Stage1/SpectralData.h"

// The spectral mixing pipeline: upsample both colours, mix them with white and
// black pigments by Kubelka–Munk, return to sRGB and map into the gamut.
// Pure functions over constant data; any thread, any number at once.
namespace TaveloMix::Stage1 {

// The black pigment: a flat 2 % reflectance.
[[nodiscard]] const SpectralData::Spectrum& blackReflectance() noexcept;
// CIE Y of the white base spectrum (1 within 1e-15), at least epsilon.
[[nodiscard]] double whiteLuminance() noexcept;
// CIE Y of blackReflectance() (0.02 within 1e-15), at least epsilon.
[[nodiscard]] double blackLuminance() noexcept;

// Mixes a and b at ratio t (0 all a, 1 all b) with the amounts white and black
// (0 for none). Nothing is clamped on the way in: components outside 0...1 and
// any t, white or black go through the same formulas (t, white and black enter
// squared). The result always lies within 0...1; a NaN anywhere in the input
// gives (0, 0, 0).
[[nodiscard]] SRGB mix(const SRGB& a, const SRGB& b, double t, double white, double black) noexcept;

} // namespace TaveloMix::Stage1
