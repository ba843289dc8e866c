/*
 * Builds palettes by moving seed colours through hue and lightness, either in HSB or in OKLCH.
 * bands() picks the path: one monochromatic band, one ramp, or anchors made by rotate(), each of
 * which may be stretched into a ramp towards the last colour. The OKLCH paths end in color(),
 * which lowers the chroma until the colour fits sRGB. The calls share no state, so their order
 * does not matter.
 */
#include "Model/Harmony.h"

#include "Model/Ramp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

double clamp01(double v)
{
    // Written as a negation so that NaN also becomes 0.
    if (!(v >= 0))
        return 0;
    return v > 1 ? 1 : v;
}

// Goes from OKLCH through OKLab to linear sRGB: the polar pair becomes a and b, the three
// cone-like values are cubed, and a matrix mixes them. The result is not clamped, because
// inGamut() needs to see how far a component overshoots.
std::array<double, 3> linearRGB(double L, double C, double h)
{
    const double a = C * std::cos(h);
    const double b = C * std::sin(h);
    const double l1 = L + 0.3963377774 * a + 0.2158037573 * b;
    const double m1 = L - 0.1055613458 * a - 0.0638541728 * b;
    const double s1 = L - 0.0894841775 * a - 1.2914855480 * b;
    const double l = l1 * l1 * l1;
    const double m = m1 * m1 * m1;
    const double s = s1 * s1 * s1;
    return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
            -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
            -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

bool inGamut(const std::array<double, 3>& rgb)
{
    // The small slack keeps rounding in the matrices from pushing colours on the gamut's edge,
    // such as pure white, into the chroma search. NaN fails the test.
    constexpr double tolerance = 0.0001;
    for (const double c : rgb) {
        if (!(c >= -tolerance && c <= 1 + tolerance))
            return false;
    }
    return true;
}

TvColor fromHSB(double hue, double s, double v, double alpha)
{
    // Hue 0.75 gives x = 4.5, so sector 4 and f = 0.5. A hue of exactly 1 gives sector 6, which
    // the remainder brings back to 0.
    const double x = hue * 6;
    const double sector = std::floor(x);
    // A hue that is not a number would make the sector undefined; it falls in
    // sector 0 and stays not a number through f.
    const int i = std::isfinite(sector) ? int(std::fmod(sector, 6.0) + 6) % 6 : 0;
    const double f = x - sector;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    switch (i) {
    case 0:
        return {v, t, p, alpha};
    case 1:
        return {q, v, p, alpha};
    case 2:
        return {p, v, t, alpha};
    case 3:
        return {p, q, v, alpha};
    case 4:
        return {t, p, v, alpha};
    default:
        return {v, p, q, alpha};
    }
}

} // namespace

TvColor Harmony::color(double L, double C, double h, double alpha)
{
    double chroma = C;
    if (!inGamut(linearRGB(L, C, h))) {
        // Bisection keeps low as the largest chroma found to fit and high as one that does not. If
        // no midpoint fits, low stays 0 and the colour becomes a grey of the same lightness.
        double low = 0;
        double high = C;
        for (int i = 0; i < 28; ++i) {
            const double mid = (low + high) * 0.5;
            if (inGamut(linearRGB(L, mid, h)))
                low = mid;
            else
                high = mid;
        }
        chroma = low;
    }
    return TvColor::fromOklab(L, chroma * std::cos(h), chroma * std::sin(h), alpha);
}

TvColor Harmony::rotate(const TvColor& color, double degrees, BlendSpace space)
{
    if (space == BlendSpace::sRGB) {
        const TvColor::HSB hsb = color.hsb();
        double hue = hsb.h + degrees / 360;
        // Brings the hue back into one turn in either direction: -0.25 becomes 0.75.
        hue -= std::floor(hue);
        return fromHSB(hue, hsb.s, hsb.b, clamp01(color.a));
    }
    const TvColor::Lab lab = color.oklab();
    const double chroma = std::sqrt(lab.a * lab.a + lab.b * lab.b);
    // No wrapping is needed here, since the hue is only used through cos and sin.
    const double hue = std::atan2(lab.b, lab.a) + degrees * std::numbers::pi / 180;
    return Harmony::color(lab.L, chroma, hue, color.a);
}

Harmony::Band Harmony::monochromatic(const TvColor& base, int count, BlendSpace space)
{
    if (count < 3)
        return {base, base};
    const int n = count;
    // The clamp leaves at least one place on each side of the base, which also keeps the divisors
    // k and n - 1 - k below from being zero. With count 5, 4 * 0.515 = 2.06 rounds to index 2.
    const int k = std::clamp(int(std::round((n - 1) * 0.5151515151515151)), 1, n - 2);
    // Filling with the base puts it at index k unchanged; both loops below skip that index.
    Band band(std::size_t(n), base);
    if (space == BlendSpace::okLab) {
        const TvColor::Lab lab = base.oklab();
        const double c0 = std::sqrt(lab.a * lab.a + lab.b * lab.b);
        const double h0 = std::atan2(lab.b, lab.a);
        for (int i = 0; i < n; ++i) {
            if (i == k)
                continue;
            // Two straight runs meet at the base. With n = 5, k = 2 and a base lightness of 0.6,
            // the steps are 0.94, 0.77, 0.6, 0.39 and 0.18.
            const double L =
                i < k ? 0.94 + i * (lab.L - 0.94) / k : lab.L + (i - k) * (0.18 - lab.L) / (n - 1 - k);
            band[std::size_t(i)] = color(L, c0, h0, base.a);
        }
        return band;
    }
    const double alpha = clamp01(base.a);
    for (int i = 0; i < n; ++i) {
        if (i < k) {
            // The share of white falls towards the base: with k = 2 it is 0.85, then 0.425.
            const double t = (1 - double(i) / k) * 0.85;
            auto tint = [t](double c) { return c + t * (1 - c); };
            band[std::size_t(i)] = {tint(base.r), tint(base.g), tint(base.b), alpha};
        } else if (i > k) {
            // The share of black grows away from the base: with n = 5 and k = 2 it is 0.4, then
            // 0.8.
            const double t = (i - k) * 0.8 / (n - 1 - k);
            band[std::size_t(i)] = {base.r * (1 - t), base.g * (1 - t), base.b * (1 - t), alpha};
        }
    }
    return band;
}

std::vector<Harmony::Band> Harmony::bands(const TvColor& base, const TvColor& last, HarmonyMode mode,
                                          int count, int shades, BlendSpace space)
{
    switch (mode) {
    case HarmonyMode::paletteBuilder:
        return {};
    case HarmonyMode::monochromatic:
        return {monochromatic(base, count, space)};
    case HarmonyMode::ramp:
        return {Ramp::band(base, last, std::max(count, 2), space)};
    default:
        break;
    }
    Band anchors;
    for (const double offset : HarmonyModes::offsets(mode, count).value_or(std::vector<double>{}))
        anchors.push_back(rotate(base, offset, space));
    // Without shades, the last colour plays no part in the result.
    if (shades <= 1)
        return {anchors};
    std::vector<Band> out;
    out.reserve(anchors.size());
    for (const TvColor& anchor : anchors)
        out.push_back(Ramp::band(anchor, last, shades, space));
    return out;
}
