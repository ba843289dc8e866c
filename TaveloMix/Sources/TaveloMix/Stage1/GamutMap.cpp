/*
 * Brings an out-of-range linear colour into range by bisecting its OKLab chroma while lightness
 * and hue stay fixed. map settles the simple cases first and then tries plain clipping; the search
 * starts only when clipping shifts the colour by jnd or more. Each step compares a candidate with
 * its own clipped form, and a clipped form is what comes back.
 */
#include "TaveloMix/Stage1/GamutMap.h"

#include "TaveloMix/Stage1/ReflectanceCIE.h"

#include <cmath>
#include <numbers>

namespace TaveloMix::GamutMap {

using ReflectanceCIE::OKLab;
using SpectralData::Vector3;
namespace Conversion = SpectralData::Conversion;

namespace {

bool inGamut(const Vector3& v)
{
    return v[0] >= 0 && v[0] <= 1 && v[1] >= 0 && v[1] <= 1 && v[2] >= 0 && v[2] <= 1;
}

// A NaN fails both tests and passes through, so map can return it.
double clip(double x)
{
    return x <= 0 ? 0 : (x > 1 ? 1 : x);
}

OKLab oklabOfClipped(const Vector3& v)
{
    return ReflectanceCIE::oklab(
        SpectralData::apply(Conversion::rgbToXYZ, Vector3{clip(v[0]), clip(v[1]), clip(v[2])}));
}

double deltaE(const OKLab& p, const OKLab& q)
{
    const double dL = p.L - q.L;
    const double da = p.a - q.a;
    const double db = p.b - q.b;
    return std::sqrt(dL * dL + da * da + db * db);
}

Vector3 toRGB(const OKLab& lab)
{
    return SpectralData::apply(Conversion::xyzToRGB, ReflectanceCIE::xyz(lab));
}

} // namespace

Vector3 map(const Vector3& linearRGB, double jnd, double epsilon) noexcept
{
    const OKLab lab0 = ReflectanceCIE::oklab(SpectralData::apply(Conversion::rgbToXYZ, linearRGB));
    const double chroma = std::sqrt(lab0.a * lab0.a + lab0.b * lab0.b);
    double hue = std::atan2(lab0.b, lab0.a) * 180 / std::numbers::pi;
    if (hue < 0)
        hue += 360;

    if (lab0.L >= 1)
        return {1, 1, 1};
    if (lab0.L <= 0)
        return {0, 0, 0};
    if (inGamut(linearRGB))
        return linearRGB;

    OKLab clipped = oklabOfClipped(linearRGB);
    if (deltaE(clipped, lab0) < jnd || chroma <= epsilon)
        return toRGB(clipped);

    const double hueRadians = hue * std::numbers::pi / 180;
    const double cosHue = std::cos(hueRadians);
    const double sinHue = std::sin(hueRadians);
    double lo = 0;
    double hi = chroma;
    // True while each accepted lo was in gamut unclipped. Once a clipped candidate is accepted,
    // the gamut test is skipped and the clipping error alone decides.
    bool loInGamut = true;
    // A chroma of 0.3 with epsilon 0.0001 takes at most 12 halvings. A NaN chroma fails the test
    // at once.
    while (hi - lo > epsilon) {
        const double mid = (lo + hi) * 0.5;
        // An infinite chroma, or one so large that halving no longer moves
        // between two neighbouring doubles, would otherwise never end.
        if (!(mid > lo && mid < hi))
            break;
        const OKLab candidate{lab0.L, mid * cosHue, mid * sinHue};
        const Vector3 rgb = toRGB(candidate);
        if (loInGamut && inGamut(rgb)) {
            lo = mid;
            continue;
        }
        clipped = oklabOfClipped(rgb);
        const double e = deltaE(clipped, candidate);
        if (e < jnd) {
            // With jnd 0.03 and epsilon 0.0001, an error of 0.02995 ends the search, while 0.025
            // raises lo.
            if (jnd - e < epsilon)
                break;
            loInGamut = false;
            lo = mid;
        } else {
            hi = mid;
        }
    }
    // In-gamut candidates move lo without touching clipped, so this is the last candidate that was
    // clipped, or the clipped input if none was.
    return toRGB(clipped);
}

} // namespace TaveloMix::GamutMap
