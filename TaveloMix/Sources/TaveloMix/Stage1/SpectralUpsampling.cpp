#include "TaveloMix/Stage1/SpectralUpsampling.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TaveloMix::SpectralUpsampling {

namespace BaseSpectra = SpectralData::BaseSpectra;

SpectralData::Spectrum reflectance(const SpectralData::Vector3& linearRGB) noexcept
{
    const double r = linearRGB[0];
    const double g = linearRGB[1];
    const double b = linearRGB[2];
    // min and max would quietly drop a NaN in some positions; keep it visible.
    if (std::isnan(r) || std::isnan(g) || std::isnan(b)) {
        SpectralData::Spectrum nan;
        nan.fill(std::numeric_limits<double>::quiet_NaN());
        return nan;
    }

    // The common part is white; what is left has at least one zero component and
    // splits into one secondary and one primary.
    const double w = std::min({r, g, b});
    const double rr = r - w;
    const double gg = g - w;
    const double bb = b - w;

    const double c = std::min(gg, bb);
    const double m = std::min(rr, bb);
    const double y = std::min(rr, gg);

    const double red = std::max(0.0, std::min(rr - gg, rr - bb));
    const double green = std::max(0.0, std::min(gg - rr, gg - bb));
    const double blue = std::max(0.0, std::min(bb - rr, bb - gg));

    SpectralData::Spectrum out;
    for (std::size_t i = 0; i < SpectralData::sampleCount; ++i) {
        const double s = w * BaseSpectra::w[i] + c * BaseSpectra::c[i] + m * BaseSpectra::m[i] +
                         y * BaseSpectra::y[i] + red * BaseSpectra::r[i] + green * BaseSpectra::g[i] +
                         blue * BaseSpectra::b[i];
        // Infinite components can still make a NaN here; let it through, not the floor.
        out[i] = s < epsilon ? epsilon : s;
    }
    return out;
}

} // namespace TaveloMix::SpectralUpsampling
