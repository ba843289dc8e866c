#include "TaveloMix/SRGB.h"

namespace TaveloMix {

namespace {

void combine(std::size_t& seed, double value) noexcept
{
    // +0 and -0 compare equal, so they must hash alike.
    const double canonical = value == 0 ? 0.0 : value;
    seed ^= std::hash<double>{}(canonical) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

} // namespace

std::size_t hashValue(const SRGB& color) noexcept
{
    std::size_t seed = 0;
    combine(seed, color.r);
    combine(seed, color.g);
    combine(seed, color.b);
    return seed;
}

} // namespace TaveloMix
