#include "Services/Vision.h"

#include <QCoreApplication>

#include <cmath>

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

// Every 8-bit component k/255 with its decoded value, made once by the same
// curve: most colours are 8-bit, and their decoding then costs a lookup with
// exactly the same result.
struct Decoded8 {
    std::array<double, 256> input{};
    std::array<double, 256> linear{};
};

const Decoded8& decoded8()
{
    static const Decoded8 table = [] {
        Decoded8 t;
        for (int k = 0; k < 256; ++k) {
            t.input[size_t(k)] = k / 255.0;
            t.linear[size_t(k)] = TvColor::linearize(k / 255.0);
        }
        return t;
    }();
    return table;
}

inline double decode(double c, const Decoded8& table)
{
    const double scaled = c * 255.0 + 0.5;
    if (scaled >= 0.5 && scaled < 256.0) {
        const auto k = size_t(scaled);
        if (table.input[k] == c)
            return table.linear[k];
    }
    return TvColor::linearize(c);
}

// The sRGB curve on the magnitude, sign kept; the same numbers as TvColor::encode.
inline double encode(double linear)
{
    const double x = std::fabs(linear);
    const double v = x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055;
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
    const Decoded8& table = decoded8();
    const double r = decode(color.r, table);
    const double g = decode(color.g, table);
    const double b = decode(color.b, table);
    if (m == &achromatopsia) {
        // Three equal rows: one channel, encoded once.
        const auto& row = (*m)[0];
        const double grey = clamp01(encode(row[0] * r + row[1] * g + row[2] * b));
        return TvColor(grey, grey, grey, clamp01(color.a));
    }
    double out[3];
    for (int i = 0; i < 3; ++i) {
        const auto& row = (*m)[size_t(i)];
        out[i] = clamp01(encode(row[0] * r + row[1] * g + row[2] * b));
    }
    return TvColor(out[0], out[1], out[2], clamp01(color.a));
}

} // namespace Visions
