/*
 * Turns two encoded colours and two pigment amounts into one encoded colour. mix decodes and
 * upsamples both inputs, averages them with the white and black pigments, integrates the spectrum
 * to linear sRGB, then maps and encodes it. NaN input is turned away at the start, and clampUnit
 * catches a NaN that arises later.
 */
#include "TaveloMix/Stage1/Stage1.h"

#include "TaveloMix/Stage1/GamutMap.h"
#include "TaveloMix/Stage1/KubelkaMunk.h"
#include "TaveloMix/Stage1/SpectralUpsampling.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace TaveloMix::Stage1 {

using SpectralData::Spectrum;
using SpectralData::Vector3;

namespace {

constexpr double epsilon = SpectralUpsampling::epsilon;
// Black is a weak pigment next to the colours; its amount is scaled down.
constexpr double blackStrength = 0.35;
constexpr double jnd = 0.03;
constexpr double searchTolerance = 0.0001;

double luminanceOf(const Spectrum& spectrum)
{
    return SpectralData::apply(SpectralData::cmf, spectrum)[1];
}

double floorLuminance(double y)
{
    // Keeps a NaN visible instead of replacing it with the floor.
    return y < epsilon ? epsilon : y;
}

// Works on the magnitude and restores the sign, so pow never sees a negative base. 0.04 takes the
// straight branch to about 0.0031, 0.5 the curve to about 0.214.
double linearize(double v)
{
    const double x = std::fabs(v);
    const double linear = x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    return std::copysign(linear, v);
}

// The inverse of linearize: 0.214 returns to about 0.5. Values that map leaves slightly below 0
// stay finite here and are removed by clampUnit.
double encode(double v)
{
    const double x = std::fabs(v);
    const double encoded = x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 0.4166666666666667) - 0.055;
    return std::copysign(encoded, v);
}

double clampUnit(double v)
{
    // Negative, -0 and NaN all become +0.
    return v > 0 ? (v > 1 ? 1 : v) : 0;
}

} // namespace

const Spectrum& blackReflectance() noexcept
{
    // The language runs this initialiser once even when several threads make the first call
    // together.
    static const Spectrum flat = [] {
        Spectrum s;
        s.fill(0.02);
        return s;
    }();
    return flat;
}

double whiteLuminance() noexcept
{
    static const double y = floorLuminance(luminanceOf(SpectralData::BaseSpectra::w));
    return y;
}

double blackLuminance() noexcept
{
    static const double y = floorLuminance(luminanceOf(blackReflectance()));
    return y;
}

SRGB mix(const SRGB& a, const SRGB& b, double t, double white, double black) noexcept
{
    // A NaN would otherwise surface as an arbitrary colour, depending on where
    // min and max happen to drop it.
    for (const double v : {a.r, a.g, a.b, b.r, b.g, b.b, t, white, black}) {
        // Infinities pass this test.
        if (std::isnan(v))
            return {0, 0, 0};
    }

    const Spectrum ra = SpectralUpsampling::reflectance({linearize(a.r), linearize(a.g), linearize(a.b)});
    const Spectrum rb = SpectralUpsampling::reflectance({linearize(b.r), linearize(b.g), linearize(b.b)});

    // KubelkaMunk::mix squares each factor: t = 0.25 gives 0.5625 to 0.0625, or 9 to 1 before
    // luminance, and black = 1 enters as 0.1225. 1 - t and t are never both 0 and the luminances
    // are floored, so the weights keep a positive sum.
    const std::array<KubelkaMunk::Pigment, 4> pigments{{
        {ra, floorLuminance(luminanceOf(ra)), 1 - t},
        {rb, floorLuminance(luminanceOf(rb)), t},
        {SpectralData::BaseSpectra::w, whiteLuminance(), white},
        {blackReflectance(), blackLuminance(), black * blackStrength},
    }};
    const Spectrum mixed = KubelkaMunk::mix(pigments);

    const Vector3 linear = SpectralData::apply(SpectralData::Conversion::xyzToRGB,
                                               SpectralData::apply(SpectralData::cmf, mixed));
    const Vector3 mapped = GamutMap::map(linear, jnd, searchTolerance);
    return {clampUnit(encode(mapped[0])), clampUnit(encode(mapped[1])), clampUnit(encode(mapped[2]))};
}

} // namespace TaveloMix::Stage1
