#pragma once

#include "TaveloMix/Stage1/SpectralData.h"

#include <span>

// Single-constant Kubelka–Munk mixing of reflectance spectra. Pure function,
// any thread.
namespace TaveloMix::KubelkaMunk {

// One ingredient: its reflectance, its CIE Y (at least epsilon in every mix the
// package makes) and its amount.
struct Pigment {
    SpectralData::Spectrum reflectance{};
    double luminance = 0;
    double factor = 0;

    friend constexpr bool operator==(const Pigment&, const Pigment&) = default;
};

// Per sample: the K/S values (1 - R)² / 2R averaged with weights
// factor² · luminance, turned back into the reflectance at most 1 (a sample
// above 1 comes back as its reciprocal). The weights must sum to a positive
// number and every reflectance must be positive; otherwise the samples are NaN.
[[nodiscard]] SpectralData::Spectrum mix(std::span<const Pigment> pigments) noexcept;

} // namespace TaveloMix::KubelkaMunk
