#pragma once

#include <array>
#include <cstddef>

// Fixed spectral data of the mixing package and the one matrix product it uses.
// Every table is a compile-time constant (constant-initialised, so there is no
// first-use race) and every function is pure: all of it may be used from any
// thread at once.
namespace TaveloMix::SpectralData {

// The spectral grid: sample i stands for 380 + 10 i nm, 380...750 nm.
inline constexpr std::size_t sampleCount = 38;
inline constexpr double firstWavelength = 380;
inline constexpr double wavelengthStep = 10;

using Spectrum = std::array<double, sampleCount>;
using Vector3 = std::array<double, 3>;
using Matrix3 = std::array<Vector3, 3>;

// CIE 1931 2-degree colour-matching functions x̄, ȳ, z̄ (rows 0, 1, 2), each
// multiplied by CIE D65 and by k = 1 / Σ ȳ·D65 over the grid, so the ȳ row sums
// to 1 and apply(cmf, R) is CIE XYZ under D65 with Y = 1 for a perfect white.
extern const std::array<Spectrum, 3> cmf;

// 3×3 matrices for column vectors (use with apply).
namespace Conversion {
extern const Matrix3 rgbToXYZ; // linear sRGB to CIE XYZ (D65)
extern const Matrix3 xyzToRGB; // CIE XYZ (D65) to linear sRGB
extern const Matrix3 xyzToLMS; // CIE XYZ (D65) to OKLab's LMS
extern const Matrix3 lmsToXYZ;
extern const Matrix3 lmsToLab; // cube-rooted LMS to OKLab
extern const Matrix3 labToLMS;
} // namespace Conversion

// Base reflectances: xyzToRGB · cmf of each gives its own unit linear-sRGB
// colour (w white, c cyan, m magenta, y yellow, r red, g green, b blue) to
// within 1e-14. w lies slightly above 1 over most of the grid.
namespace BaseSpectra {
extern const Spectrum w;
extern const Spectrum c;
extern const Spectrum m;
extern const Spectrum y;
extern const Spectrum r;
extern const Spectrum g;
extern const Spectrum b;
} // namespace BaseSpectra

// One element per row: Σ row[j]·vector[j] over the row's own length, added from
// j = 0 upward. A row longer than the vector does not compile; an empty matrix
// gives an empty array. Call it qualified: with std::array arguments an
// unqualified apply also finds std::apply.
template <std::size_t Rows, std::size_t Columns, std::size_t Length>
requires(Columns <= Length) [[nodiscard]] constexpr std::array<double, Rows> apply(
    const std::array<std::array<double, Columns>, Rows>& matrix,
    const std::array<double, Length>& vector) noexcept
{
    std::array<double, Rows> out{};
    for (std::size_t i = 0; i < Rows; ++i) {
        double sum = 0;
        for (std::size_t j = 0; j < Columns; ++j)
            sum += matrix[i][j] * vector[j];
        out[i] = sum;
    }
    return out;
}

} // namespace TaveloMix::SpectralData
