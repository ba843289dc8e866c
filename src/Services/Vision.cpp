#include "Services/Vision.h"

#include <QCoreApplication>

#include <cmath>

namespace Visions {
namespace {

constexpr Matrix protanopia{{{0.152286, 1.052583, -0.204868},
                             {0.114503, 0.786281, 0.099216},
                             {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix deuteranopia{{{0.367322, 0.860646, -0.227968},
                               {0.280085, 0.672501, 0.047413},
                               {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix tritanopia{{{1.255528, -0.076749, -0.178779},
                             {-0.078411, 0.930809, 0.147602},
                             {0.004733, 0.691367, 0.303900}}};
constexpr Matrix achromatopsia{{{0.2126, 0.7152, 0.0722}, {0.2126, 0.7152, 0.0722}, {0.2126, 0.7152, 0.0722}}};

double clamp01(double v)
{
    if (!(v > 0))
        return 0;
    return v > 1 ? 1 : v;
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
    const double r = TvColor::linearize(color.r);
    const double g = TvColor::linearize(color.g);
    const double b = TvColor::linearize(color.b);
    double out[3];
    for (int i = 0; i < 3; ++i) {
        const auto& row = (*m)[size_t(i)];
        out[i] = clamp01(TvColor::encode(row[0] * r + row[1] * g + row[2] * b));
    }
    return TvColor(out[0], out[1], out[2], clamp01(color.a));
}

} // namespace Visions
