#include "Services/Vision.h"

#include <QCoreApplication>

#include <bit>
#include <cmath>
#include <cstdint>

namespace Visions {
namespace {

constexpr Matrix protanopia{
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix deuteranopia{
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix tritanopia{
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};
constexpr Matrix achromatopsia{
    {{0.2126, 0.7152, 0.0722}, {0.2126, 0.7152, 0.0722}, {0.2126, 0.7152, 0.0722}}};

double clamp01(double v)
{
    if (!(v > 0))
        return 0;
    return v > 1 ? 1 : v;
}

// x^a for normal x, within a few units in the last place of std::pow and
// several times faster: x = m·2^e with m in [0.5, 1); m^a comes from the
// nearest of 256 tabulated points and five terms of the binomial series
// (|t| <= 1/512 leaves a remainder below 1e-16), 2^(a·e) from a table.
// Outside the tabulated exponents it is std::pow.
class PowerCurve {
public:
    explicit PowerCurve(double exponent) : m_exponent(exponent)
    {
        const double a = exponent;
        m_c1 = a;
        m_c2 = a * (a - 1) / 2;
        m_c3 = m_c2 * (a - 2) / 3;
        m_c4 = m_c3 * (a - 3) / 4;
        m_c5 = m_c4 * (a - 4) / 5;
        for (int i = 0; i < segments; ++i) {
            const double centre = 0.5 + (i + 0.5) / (2.0 * segments);
            m_segment[size_t(i)] = {centre, 1 / centre, std::pow(centre, exponent)};
        }
        for (int e = minExponent; e <= maxExponent; ++e)
            m_scale[size_t(e - minExponent)] = std::pow(2.0, e * exponent);
    }

    [[nodiscard]] double operator()(double x) const
    {
        const auto bits = std::bit_cast<std::uint64_t>(x);
        const int e = int((bits >> 52) & 0x7ff) - 1022;
        if (e < minExponent || e > maxExponent)
            return std::pow(x, m_exponent);
        const double m = std::bit_cast<double>((bits & 0x000f'ffff'ffff'ffffull) | 0x3fe0'0000'0000'0000ull);
        const Segment& s = m_segment[size_t((bits >> 44) & 0xff)];
        const double t = (m - s.centre) * s.inverse;
        // In pairs (Estrin), so the terms are not one long chain of dependent steps.
        const double t2 = t * t;
        const double series = (1 + t * m_c1) + t2 * ((m_c2 + t * m_c3) + t2 * (m_c4 + t * m_c5));
        return s.power * series * m_scale[size_t(e - minExponent)];
    }

private:
    static constexpr int segments = 256;
    static constexpr int minExponent = -12;
    static constexpr int maxExponent = 4;
    struct Segment {
        double centre = 0;
        double inverse = 0;
        double power = 0;
    };
    double m_exponent;
    double m_c1 = 0, m_c2 = 0, m_c3 = 0, m_c4 = 0, m_c5 = 0;
    std::array<Segment, segments> m_segment{};
    std::array<double, maxExponent - minExponent + 1> m_scale{};
};

struct Curves {
    PowerCurve decode{2.4};
    PowerCurve encode{1 / 2.4};
    // Every 8-bit step k/255 with its decoded value by TvColor::linearize:
    // most colours are 8-bit, and their decoding is then one lookup.
    std::array<double, 256> stepInput{};
    std::array<double, 256> stepLinear{};

    Curves()
    {
        for (int k = 0; k < 256; ++k) {
            stepInput[size_t(k)] = k / 255.0;
            stepLinear[size_t(k)] = TvColor::linearize(k / 255.0);
        }
    }
};

const Curves& curves()
{
    static const Curves c;
    return c;
}

// The sRGB curves on the magnitude, sign kept; TvColor::linearize's and
// TvColor::encode's numbers to within a few units in the last place.
inline double decode(double c, const Curves& curves)
{
    const double scaled = c * 255.0 + 0.5;
    if (scaled >= 0.5 && scaled < 256.0) {
        const auto k = size_t(scaled);
        if (curves.stepInput[k] == c)
            return curves.stepLinear[k];
    }
    const PowerCurve& power = curves.decode;
    const double x = std::fabs(c);
    // By the reciprocal: a division would be the longest step of the curve.
    constexpr double inverse = 1 / 1.055;
    const double v = x <= 0.04045 ? x / 12.92 : power((x + 0.055) * inverse);
    return std::copysign(v, c);
}

inline double encode(double linear, const PowerCurve& power)
{
    const double x = std::fabs(linear);
    const double v = x <= 0.0031308 ? 12.92 * x : 1.055 * power(x) - 0.055;
    return std::copysign(v, linear);
}

QString tr(const char* text)
{
    return QCoreApplication::translate("Vision", text);
}

} // namespace

QString title(Vision vision)
{
    switch (vision) {
    case Vision::typical:
        return tr("Typical Vision");
    case Vision::protanopia:
        return tr("Protanopia");
    case Vision::deuteranopia:
        return tr("Deuteranopia");
    case Vision::tritanopia:
        return tr("Tritanopia");
    case Vision::achromatopsia:
        return tr("Achromatopsia");
    }
    return {};
}

QString detail(Vision vision)
{
    switch (vision) {
    case Vision::typical:
        return {};
    case Vision::protanopia:
        return tr("Red-sensitive cone function absent · red–green deficiency");
    case Vision::deuteranopia:
        return tr("Green-sensitive cone function absent · red–green deficiency");
    case Vision::tritanopia:
        return tr("Blue-sensitive cone function absent · blue–yellow deficiency");
    case Vision::achromatopsia:
        return tr("Little or no colour perception · very rare");
    }
    return {};
}

std::optional<Matrix> matrix(Vision vision)
{
    switch (vision) {
    case Vision::typical:
        return std::nullopt;
    case Vision::protanopia:
        return protanopia;
    case Vision::deuteranopia:
        return deuteranopia;
    case Vision::tritanopia:
        return tritanopia;
    case Vision::achromatopsia:
        return achromatopsia;
    }
    return std::nullopt;
}

TvColor simulate(Vision vision, const TvColor& color)
{
    const Matrix* m = nullptr;
    switch (vision) {
    case Vision::typical:
        return color;
    case Vision::protanopia:
        m = &protanopia;
        break;
    case Vision::deuteranopia:
        m = &deuteranopia;
        break;
    case Vision::tritanopia:
        m = &tritanopia;
        break;
    case Vision::achromatopsia:
        m = &achromatopsia;
        break;
    }
    const Curves& c = curves();
    const PowerCurve& power = c.encode;
    const double r = decode(color.r, c);
    const double g = decode(color.g, c);
    const double b = decode(color.b, c);
    if (m == &achromatopsia) {
        // Three equal rows: one channel, encoded once.
        const auto& row = (*m)[0];
        const double grey = clamp01(encode(row[0] * r + row[1] * g + row[2] * b, power));
        return TvColor(grey, grey, grey, clamp01(color.a));
    }
    double out[3];
    for (int i = 0; i < 3; ++i) {
        const auto& row = (*m)[size_t(i)];
        out[i] = clamp01(encode(row[0] * r + row[1] * g + row[2] * b, power));
    }
    return TvColor(out[0], out[1], out[2], clamp01(color.a));
}

} // namespace Visions
