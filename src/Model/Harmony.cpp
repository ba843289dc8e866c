#include "Model/Harmony.h"

#include <array>
#include <cmath>

namespace {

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
    constexpr double tolerance = 0.0001;
    for (const double c : rgb) {
        if (!(c >= -tolerance && c <= 1 + tolerance))
            return false;
    }
    return true;
}

} // namespace

TvColor Harmony::color(double L, double C, double h, double alpha)
{
    double chroma = C;
    if (!inGamut(linearRGB(L, C, h))) {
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
