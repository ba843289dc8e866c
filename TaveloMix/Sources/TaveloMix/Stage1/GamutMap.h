#pragma once

#include "TaveloMix/Stage1/SpectralData.h"

// Brings a linear-sRGB colour into the sRGB gamut by reducing its OKLCH chroma
// (the CSS Color 4 gamut-mapping search against a just-noticeable difference in
// OKLab). Pure function, any thread.
namespace TaveloMix::GamutMap {

// OKLab lightness at or above 1 gives (1, 1, 1), at or below 0 gives (0, 0, 0);
// a colour already within 0...1 comes back unchanged. Otherwise the result is a
// clipped colour taken through OKLab and back, so it may lie outside 0...1 by
// rounding (about 1e-15). epsilon is the chroma tolerance of the search. A NaN
// component gives NaN components; the search always ends, even for huge or
// infinite input.
[[nodiscard]] SpectralData::Vector3 map(const SpectralData::Vector3& linearRGB, double jnd,
                                        double epsilon) noexcept;

} // namespace TaveloMix::GamutMap
