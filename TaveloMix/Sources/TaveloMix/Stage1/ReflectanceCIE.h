#pragma once

#include "TaveloMix/Stage1/SpectralData.h"

// Conversions between CIE XYZ (D65) and OKLab. Pure functions, any thread.
namespace TaveloMix::ReflectanceCIE {

struct OKLab {
    double L = 0; // lightness
    double a = 0;
    double b = 0;

    friend constexpr bool operator==(const OKLab&, const OKLab&) = default;
};

// LMS = xyzToLMS · xyz, each replaced by its real cube root (negative values
// keep their sign, so no NaN for finite input), then lmsToLab.
[[nodiscard]] OKLab oklab(const SpectralData::Vector3& xyz) noexcept;

// labToLMS · (L, a, b), each cubed, then lmsToXYZ.
[[nodiscard]] SpectralData::Vector3 xyz(const OKLab& lab) noexcept;

} // namespace TaveloMix::ReflectanceCIE
