/*
 * Two inverse paths between XYZ and OKLab, each a matrix, a per-component power and a second
 * matrix. A finite colour sent through both returns to within rounding.
 */
#include "TaveloMix/Stage1/ReflectanceCIE.h"

#include <cmath>

namespace TaveloMix::ReflectanceCIE {

namespace Conversion = SpectralData::Conversion;

OKLab oklab(const SpectralData::Vector3& xyz) noexcept
{
    const auto lms = SpectralData::apply(Conversion::xyzToLMS, xyz);
    // std::pow with a fractional exponent would give NaN for the negative components that
    // out-of-gamut colours can have.
    const SpectralData::Vector3 root{std::cbrt(lms[0]), std::cbrt(lms[1]), std::cbrt(lms[2])};
    const auto lab = SpectralData::apply(Conversion::lmsToLab, root);
    return {lab[0], lab[1], lab[2]};
}

SpectralData::Vector3 xyz(const OKLab& lab) noexcept
{
    const auto lms = SpectralData::apply(Conversion::labToLMS, SpectralData::Vector3{lab.L, lab.a, lab.b});
    const SpectralData::Vector3 cubed{lms[0] * lms[0] * lms[0], lms[1] * lms[1] * lms[1],
                                      lms[2] * lms[2] * lms[2]};
    return SpectralData::apply(Conversion::lmsToXYZ, cubed);
}

} // namespace TaveloMix::ReflectanceCIE
