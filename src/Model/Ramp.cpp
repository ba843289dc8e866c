/*
 * Mixes two colours at a fraction, and builds a band by asking for that mix once per evenly spaced
 * step.
 */
#include "Model/Ramp.h"

namespace {

double clamp01(double v)
{
    // Written as a negated test so that NaN, which fails every ordered comparison, also becomes 0.
    if (!(v >= 0))
        return 0;
    return v > 1 ? 1 : v;
}

double lerp(double a, double b, double t)
{
    return a + t * (b - a);
}

} // namespace

TvColor Ramp::interpolate(const TvColor& from, const TvColor& to, double t, BlendSpace space)
{
    const double alpha = clamp01(lerp(from.a, to.a, t));
    if (space == BlendSpace::sRGB)
        return {lerp(from.r, to.r, t), lerp(from.g, to.g, t), lerp(from.b, to.b, t), alpha};
    const TvColor::Lab a = from.oklab();
    const TvColor::Lab b = to.oklab();
    return TvColor::fromOklab(lerp(a.L, b.L, t), lerp(a.a, b.a, t), lerp(a.b, b.b, t), alpha);
}

std::vector<TvColor> Ramp::band(const TvColor& from, const TvColor& to, int n, BlendSpace space)
{
    std::vector<TvColor> out;
    if (n <= 0)
        return out;
    // A single colour is handled apart because n - 1 would be 0 and 0 / 0 would make the fraction
    // NaN.
    if (n == 1)
        return {interpolate(from, to, 0, space)};
    out.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        out.push_back(interpolate(from, to, double(i) / (n - 1), space));
    return out;
}
