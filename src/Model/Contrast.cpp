/*
 * Measures contrast between two colours and searches OKLCH lightness for colours that meet a
 * contrast test. A reading flattens translucent text onto its ground, reduces both colours to a
 * luminance, then combines the two. A search goes from oklch to colour, which lowers chroma until
 * the linear channels fit sRGB and rounds to 1/255 steps, so the test sees the very colour handed
 * back. Nothing is shared between calls; results depend on the arguments, apart from the
 * translated grade texts.
 */
#include "Model/Contrast.h"

#include <QCoreApplication>

#include "Model/NumberText.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

double clamp01(double v)
{
    // Negated because every comparison with NaN is false, which sends NaN into this branch.
    if (!(v >= 0))
        return 0;
    return v > 1 ? 1 : v;
}

// The plain sRGB rule, not mirrored for negative values: this namespace's
// readings have always been defined that way.
double linearised(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double encoded(double v)
{
    return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

// Ignores alpha, so a translucent text has to be composited before it comes here.
double apcaY(const TvColor& color)
{
    const double y = 0.2126729 * std::pow(clamp01(color.r), 2.4) +
                     0.7151522 * std::pow(clamp01(color.g), 2.4) +
                     0.0721750 * std::pow(clamp01(color.b), 2.4);
    // Lifts near-black luminances: pure black goes from 0 to about 0.0045, while 0.022 and above
    // stay as they are.
    return y < 0.022 ? y + std::pow(0.022 - y, 1.414) : y;
}

// Inverts the matrices and cube roots of oklch. Channels are left unclamped, since inGamut
// recognises an unreachable colour by their overshoot.
std::array<double, 3> linear(double l, double c, double h)
{
    const double a = c * std::cos(h);
    const double b = c * std::sin(h);
    const double l1 = l + 0.3963377774 * a + 0.2158037573 * b;
    const double m1 = l - 0.1055613458 * a - 0.0638541728 * b;
    const double s1 = l - 0.0894841775 * a - 1.2914855480 * b;
    const double L = l1 * l1 * l1;
    const double M = m1 * m1 * m1;
    const double S = s1 * s1 * s1;
    return {4.0767416621 * L - 3.3077115913 * M + 0.2309699292 * S,
            -1.2684380046 * L + 2.6097574011 * M - 0.3413193965 * S,
            -0.0041960863 * L - 0.7034186147 * M + 1.7076147010 * S};
}

bool inGamut(double l, double c, double h)
{
    for (const double v : linear(l, c, h)) {
        // The margin absorbs matrix rounding at the gamut's edge, and the negated form also
        // rejects NaN.
        if (!(v >= -0.0005 && v <= 1.0005))
            return false;
    }
    return true;
}

double quantised(double v)
{
    return std::round(v * 255) / 255;
}

TvColor clampedRGB(const TvColor& color)
{
    return {clamp01(color.r), clamp01(color.g), clamp01(color.b), color.a};
}

} // namespace

std::optional<Contrast::Grade> Contrast::gradeFromRawValue(int raw)
{
    // Has to come before the cast, which checks nothing; the upper bound must follow the last
    // Grade.
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return Grade(raw);
}

QString Contrast::spoken(Grade grade)
{
    switch (grade) {
    case Grade::below:
        return QCoreApplication::translate("Contrast", "under 3 to 1");
    case Grade::large:
        return QCoreApplication::translate("Contrast", "reaches 3 to 1, AA for large text and interface parts");
    case Grade::body:
        return QCoreApplication::translate("Contrast", "reaches 4.5 to 1, AA for body text");
    case Grade::enhanced:
        return QCoreApplication::translate("Contrast", "reaches 7 to 1, AAA for body text");
    }
    return {};
}

TvColor Contrast::composited(const TvColor& text, const TvColor& ground)
{
    const double a = text.a;
    // Blends the encoded components, not linear light: black text at alpha 0.5 on white gives 0.5
    // in each channel.
    auto mix = [a](double t, double g) { return clamp01(g) * (1 - a) + clamp01(t) * a; };
    return {mix(text.r, ground.r), mix(text.g, ground.g), mix(text.b, ground.b), 1};
}

double Contrast::wcagY(const TvColor& color)
{
    return 0.2126 * linearised(color.r) + 0.7152 * linearised(color.g) + 0.0722 * linearised(color.b);
}

double Contrast::wcagRatio(const TvColor& text, const TvColor& ground)
{
    const double lt = wcagY(composited(text, ground));
    const double lg = wcagY(clampedRGB(ground));
    // Taking the larger luminance first makes the order of opaque colours irrelevant. Black on
    // white gives 1.05 / 0.05 = 21.
    return (std::max(lt, lg) + 0.05) / (std::min(lt, lg) + 0.05);
}

double Contrast::apcaLc(const TvColor& text, const TvColor& ground)
{
    const double yt = apcaY(composited(text, ground));
    const double yg = apcaY(ground);
    if (!(std::fabs(yg - yt) >= 0.0005))
        return 0;
    // Each polarity has its own exponents, so swapping text and ground changes the magnitude as
    // well as the sign.
    if (yg > yt) {
        const double s = (std::pow(yg, 0.56) - std::pow(yt, 0.57)) * 1.14;
        // The cut-off makes the reading jump: s just under 0.1 gives 0, while 0.1 gives (0.1 -
        // 0.027) * 100 = 7.3.
        return s < 0.1 ? 0 : (s - 0.027) * 100;
    }
    const double s = (std::pow(yg, 0.65) - std::pow(yt, 0.62)) * 1.14;
    return s > -0.1 ? 0 : (s + 0.027) * 100;
}

QString Contrast::lcText(double lc)
{
    const double m = std::floor(std::fabs(lc) + 1e-9);
    QString out;
    // Testing m as well keeps -0.4 from reading as a negative zero.
    if (lc < 0 && m > 0)
        out.append(QChar(0x2212));
    NumberText::appendFixed(out, m, 0);
    return out;
}

// --- Lightness searches -------------------------------------------------------

Contrast::OKLCH Contrast::oklch(const TvColor& color)
{
    // Mirrored for negative values, as every other conversion of the system
    // decodes extended sRGB, so a colour has one lightness everywhere.
    const double R = TvColor::linearize(color.r);
    const double G = TvColor::linearize(color.g);
    const double B = TvColor::linearize(color.b);
    // cbrt accepts the negative sums that colours outside sRGB can produce, where pow with a
    // fractional exponent would return NaN.
    const double l = std::cbrt(0.4122214708 * R + 0.5363325363 * G + 0.0514459929 * B);
    const double m = std::cbrt(0.2119034982 * R + 0.6806995451 * G + 0.1073969566 * B);
    const double s = std::cbrt(0.0883024619 * R + 0.2817188376 * G + 0.6299787005 * B);
    const double L = 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s;
    const double a = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
    const double b = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
    return {L, std::sqrt(a * a + b * b), std::atan2(b, a)};
}

Contrast::Fitted Contrast::colour(double l, double c, double h, double alpha)
{
    double chroma = c;
    if (!inGamut(l, c, h)) {
        // Bisection: high is known not to fit, and low is either 0 or a chroma that did. Ending on
        // low keeps the result on the fitting side; if no midpoint fits, it is a grey.
        double low = 0;
        double high = c;
        for (int i = 0; i < 24; ++i) {
            const double mid = (low + high) * 0.5;
            if (inGamut(l, mid, h))
                low = mid;
            else
                high = mid;
        }
        chroma = low;
    }
    const auto rgb = linear(l, chroma, h);
    // Clamping first removes the overshoot inGamut tolerates. Rounding comes last, so 0.5 after
    // encoding becomes 128/255.
    auto component = [](double v) { return quantised(encoded(clamp01(v))); };
    return {TvColor(component(rgb[0]), component(rgb[1]), component(rgb[2]), clamp01(alpha)),
            c - chroma > 0.004};
}

std::optional<Contrast::Reached> Contrast::reach(const TvColor& moving, const Test& passes)
{
    const OKLCH start = oklch(clampedRGB(moving));
    const double alpha = clamp01(moving.a);
    std::optional<Reached> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const double direction : {1.0, -1.0}) {
        const double step = 0.001 * direction;
        double l = start.l;
        while (true) {
            // Repeated addition, as the walk has always been made: from 0.5
            // the 500th step lands just above 1 and ends the walk.
            l += step;
            // NaN passes both range comparisons, so without its own check the walk might not end.
            if (l < 0 || l > 1 || std::isnan(l))
                break;
            // Starts from the original chroma at each step, so chroma lost at one lightness can
            // return at the next.
            const Fitted candidate = colour(l, start.c, start.h, alpha);
            if (passes(candidate.color)) {
                const double distance = std::fabs(l - start.l);
                // The upward walk runs first, so the strict comparison leaves it the winner on a
                // tie.
                if (distance < bestDistance) {
                    best = Reached{candidate.color, direction > 0, candidate.eased};
                    bestDistance = distance;
                }
                break;
            }
        }
    }
    return best;
}

std::vector<double> Contrast::thresholdLightnesses(const TvColor& moving, const TvColor& against, bool asText,
                                                   const std::vector<double>& thresholds)
{
    std::vector<double> out;
    if (thresholds.empty())
        return out;
    const OKLCH fixed = oklch(clampedRGB(moving));
    double previous = 0;
    bool first = true;
    // The slack admits a final sample that repeated addition puts slightly above 1; the min below
    // brings it back to 1.
    for (double l = 0; l <= 1.0001; l += 0.005) {
        const TvColor sample = colour(std::min(l, 1.0), fixed.c, fixed.h, 1).color;
        // asText decides which colour is composited. The sample is opaque, so the other colour's
        // alpha counts only when that one is the text.
        const double ratio = asText ? wcagRatio(sample, against) : wcagRatio(against, sample);
        if (!first) {
            for (const double t : thresholds) {
                // Arriving at a threshold counts and leaving it does not, so it is recorded once:
                // with t = 4.5, the step 4.4 to 4.5 matches, but 4.5 to 4.6 does not.
                if ((previous < t && t <= ratio) || (previous > t && ratio <= t))
                    out.push_back(l - 0.0025);
            }
        }
        previous = ratio;
        first = false;
    }
    return out;
}

std::optional<int> Contrast::cssMatch(int desired, const std::vector<int>& among)
{
    if (among.empty())
        return std::nullopt;
    std::vector<int> weights = among;
    std::sort(weights.begin(), weights.end());
    weights.erase(std::unique(weights.begin(), weights.end()), weights.end());
    if (std::binary_search(weights.begin(), weights.end(), desired))
        return desired;

    // The desired weight is absent by now, so the entry before this one is strictly lower. The
    // list is not empty, so at least one neighbour exists and the placeholder 0 is not returned.
    const auto firstAbove = std::upper_bound(weights.begin(), weights.end(), desired);
    const bool hasBelow = firstAbove != weights.begin();
    const int nearestBelow = hasBelow ? *(firstAbove - 1) : 0;
    const bool hasAbove = firstAbove != weights.end();
    const int nearestAbove = hasAbove ? *firstAbove : 0;

    // For 450, {300, 500} gives 500, but {300, 700} gives 300.
    if (desired >= 400 && desired <= 500) {
        // Above up to 500 ascending, then below descending, then above 500.
        if (hasAbove && nearestAbove <= 500)
            return nearestAbove;
        if (hasBelow)
            return nearestBelow;
        return nearestAbove;
    }
    // Lighter weights come first below 400 and heavier ones above 500: 350 among {300, 400} gives
    // 300, 600 among {500, 700} gives 700.
    if (desired < 400)
        return hasBelow ? nearestBelow : nearestAbove;
    return hasAbove ? nearestAbove : nearestBelow;
}
