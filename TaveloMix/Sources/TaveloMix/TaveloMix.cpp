/*
 * The package's public entry points, both thin layers over Stage1::mix; ramp calls it once for
 * each step.
 */
#include "TaveloMix/TaveloMix.h"

#include "TaveloMix/Stage1/Stage1.h"

namespace TaveloMix {

SRGB mix(const SRGB& a, const SRGB& b, double t, double white, double black) noexcept
{
    return Stage1::mix(a, b, t, white, black);
}

std::vector<SRGB> ramp(const SRGB& a, const SRGB& b, double white, double black, int steps)
{
    std::vector<SRGB> out;
    if (steps <= 0)
        return out;
    if (steps == 1) {
        out.push_back(Stage1::mix(a, b, 0.5, white, black));
        return out;
    }
    out.reserve(static_cast<std::size_t>(steps));
    // steps is at least 2 here, so the division is never by 0. Five steps give t = 0, 0.25, 0.5,
    // 0.75 and 1.
    const double last = static_cast<double>(steps - 1);
    for (int i = 0; i < steps; ++i)
        out.push_back(Stage1::mix(a, b, static_cast<double>(i) / last, white, black));
    return out;
}

} // namespace TaveloMix
