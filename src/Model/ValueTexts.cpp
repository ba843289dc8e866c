/*
 * Each text is made in two steps: the colour is converted to the wanted space, then its numbers
 * are formatted and joined. Red, green, blue and the four inks go through the colour space passed
 * in, while hue-based texts use the colour's own conversions. The functions share no state and can
 * be called in any order.
 */
#include "Model/ValueTexts.h"

#include "Model/ColorSpace.h"
#include "Model/NumberText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double opaqueAlpha = 0.999;

} // namespace

QString ValueTexts::rgb(const TvColor& color, const ColorSpace& rgbSpace)
{
    const TvColor::RGB255 c = color.rgb255In(rgbSpace);
    QString out = QString::number(c.r) + QLatin1Char(' ') + QString::number(c.g) + QLatin1Char(' ') +
                  QString::number(c.b);
    // An alpha of 0.9995 still counts as opaque and adds nothing; 0.5 gives 127.5, written as 128.
    if (color.a < opaqueAlpha) {
        // Not-a-number alpha counts as 0, as the hex text takes it.
        const double a = std::isnan(color.a) ? 0.0 : std::clamp(color.a, 0.0, 1.0);
        out += QLatin1Char(' ') + QString::number(std::lround(a * 255));
    }
    return out;
}

QString ValueTexts::hsl(const TvColor& color)
{
    const TvColor::HSL v = color.hsl();
    return NumberText::fixed(v.h, 0) + QLatin1Char(' ') + NumberText::fixed(v.s, 0) +
           QLatin1StringView("% ") + NumberText::fixed(v.l, 0) + QLatin1Char('%');
}

QString ValueTexts::oklch(const TvColor& color)
{
    const TvColor::Lab lab = color.oklab();
    // Chroma is the distance from the grey axis: a 0.3 and b 0.4 give 0.5.
    const double chroma = std::sqrt(lab.a * lab.a + lab.b * lab.b);
    double hue = std::atan2(lab.b, lab.a) * 180 / std::numbers::pi;
    // atan2 answers from -180 to 180 degrees, so the negative half is moved up: -90 becomes 270.
    if (hue < 0)
        hue += 360;
    return NumberText::withoutLeadingZero(NumberText::fixed(lab.L, 2)) + QLatin1Char(' ') +
           NumberText::withoutLeadingZero(NumberText::fixed(chroma, 3)) + QLatin1Char(' ') +
           NumberText::withoutLeadingZero(NumberText::fixed(hue, 0));
}

QString ValueTexts::cmyk(const TvColor& color, const ColorSpace& cmykSpace)
{
    const auto c = cmykSpace.cmykFromSRGB(color.r, color.g, color.b);
    if (!c)
        return QStringLiteral("—");
    QString out;
    for (double v : *c) {
        if (!out.isEmpty())
            out += QLatin1Char(' ');
        // The inks come as fractions: 0.25 is written as 25.
        out += NumberText::fixed(v * 100, 0);
    }
    return out;
}
