#include "TaveloMix/Stage1/KubelkaMunk.h"

#include <cmath>

namespace TaveloMix::KubelkaMunk {

SpectralData::Spectrum mix(std::span<const Pigment> pigments) noexcept
{
    SpectralData::Spectrum out;
    for (std::size_t i = 0; i < SpectralData::sampleCount; ++i) {
        double weighted = 0;
        double weights = 0;
        for (const Pigment& p : pigments) {
            const double weight = p.factor * p.factor * p.luminance;
            const double r = p.reflectance[i];
            weighted += (1 - r) * (1 - r) / (2 * r) * weight;
            weights += weight;
        }
        const double ks = weighted / weights;
        // R = 1 + ks - √(ks² + 2ks), written as its reciprocal twin: the difference
        // cancels catastrophically for dark samples (ks near 2^51 at the epsilon
        // floor), where it can come out as -0.5 or 0.5 instead of about 2e-16.
        // With a zero weight sum ks is NaN, and so is the sample.
        out[i] = 1 / (1 + ks + std::sqrt(ks * ks + 2 * ks));
    }
    return out;
}

} // namespace TaveloMix::KubelkaMunk
