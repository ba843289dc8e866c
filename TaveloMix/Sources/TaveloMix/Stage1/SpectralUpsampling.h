#pragma once

#include "TaveloMix/Stage1/SpectralData.h"

#include <limits>

// Linear sRGB to a reflectance spectrum, as a non-negative combination of the
// seven base spectra. Pure function, any thread.
namespace TaveloMix::SpectralUpsampling {

// The floor of every upsampled sample (2^-52).
inline constexpr double epsilon = std::numeric_limits<double>::epsilon();

// Any real r, g, b (not clamped). Every sample is at least epsilon, so an input
// whose components are all at most 0 gives epsilon everywhere; a NaN component
// gives NaN samples.
[[nodiscard]] SpectralData::Spectrum reflectance(const SpectralData::Vector3& linearRGB) noexcept;

} // namespace TaveloMix::SpectralUpsampling
