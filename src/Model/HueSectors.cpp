/*
 * Turns HSB and HSL figures into colours without clamping. HSL is first rewritten as HSB, so the
 * sector arithmetic exists once and both share its hue handling.
 */
#include "Model/HueSectors.h"

#include <algorithm>
#include <cmath>

TvColor HueSectors::fromHSB(double hue, double saturation, double brightness, double alpha)
{
    const double v = brightness;
    const double s = saturation;
    // Hue -0.25 becomes 0.75, then x = 4.5: sector 4, halfway through.
    const double x = (hue - std::floor(hue)) * 6;
    const double sector = std::floor(x);
    const double f = x - sector;
    const double p = v * (1 - s);
    const double q = v * (1 - f * s);
    const double t = v * (1 - (1 - f) * s);
    // A hue that is not finite has no sector; it reads as sector 0.
    const int i = std::isfinite(sector) ? int(std::fmod(sector, 6.0) + 6) % 6 : 0;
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

TvColor HueSectors::fromHSL(double hueDegrees, double saturation, double lightness, double alpha)
{
    const double l = lightness;
    const double v = l + saturation * std::min(l, 1 - l);
    // Black has no saturation to recover, and the test avoids dividing by zero. Saturation 0.5 at
    // lightness 0.25 gives v = 0.375 and sb = 0.667.
    const double sb = v == 0 ? 0 : 2 * (1 - l / v);
    // fmod keeps the sign, so a turn is added and the remainder taken again: -30 becomes 330.
    const double turn = std::fmod(std::fmod(hueDegrees, 360.0) + 360.0, 360.0) / 360.0;
    return fromHSB(turn, sb, v, alpha);
}
