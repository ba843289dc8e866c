/*
 * Builds two fixed colour sets, once each on first use, and picks one by scheme. current() asks
 * currentScheme(), which takes the provider's answer or else the desktop's, and forScheme() turns
 * that into a reference to a static set. The choice is not remembered, so a new provider counts
 * from the next call.
 */
#include "Services/Palette.h"

#include "Platform/DesktopHints.h"

namespace {

QColor rgb(int r, int g, int b, double opacity = 1.0)
{
    QColor c = QColor::fromRgb(r, g, b);
    c.setAlphaF(float(opacity));
    return c;
}

QColor withOpacity(QColor c, double opacity)
{
    c.setAlphaF(float(opacity));
    return c;
}

Palette make(QColor ground, QColor raised, QColor ink, double hairline, QColor seal, QColor sealInk,
             QColor shadow, double shadowRadius)
{
    // Filled by position: the order must follow the fields in the header, since swapped colours
    // would still compile.
    return Palette{ground,
                   raised,
                   ink,
                   withOpacity(ink, 0.7),
                   withOpacity(ink, 0.63),
                   withOpacity(ink, 0.5),
                   withOpacity(ink, 0.3),
                   withOpacity(ink, hairline),
                   seal,
                   sealInk,
                   shadow,
                   shadowRadius};
}

std::function<ColorScheme()>& provider()
{
    // Built on the first call, so a provider can be set however early in start-up.
    static std::function<ColorScheme()> p;
    return p;
}

} // namespace

const Palette& Palette::sumi()
{
    static const Palette p = make(rgb(25, 23, 19), rgb(31, 28, 24), rgb(242, 238, 230), 0.1, rgb(194, 80, 44),
                                  rgb(217, 105, 74), rgb(0, 0, 0, 0.42), 30);
    return p;
}

const Palette& Palette::washi()
{
    // The light hairline is a little stronger than the dark one (0.13, not 0.1).
    static const Palette p = make(rgb(250, 247, 240), rgb(242, 238, 230), rgb(26, 24, 21), 0.13,
                                  rgb(142, 43, 18), rgb(122, 36, 16), rgb(70, 58, 40, 0.22), 24);
    return p;
}

const Palette& Palette::forScheme(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? sumi() : washi();
}

TvColor Palette::groundValue() const
{
    // These fractions repeat the grounds given in sumi() and washi(), so a ground is changed in
    // both places.
    if (*this == sumi())
        return TvColor(25.0 / 255.0, 23.0 / 255.0, 19.0 / 255.0, 1.0);
    return TvColor(250.0 / 255.0, 247.0 / 255.0, 240.0 / 255.0, 1.0);
}

ColorScheme Palette::currentScheme()
{
    // An empty function tests false here; calling it would throw.
    if (const auto& p = provider())
        return p();
    return systemScheme();
}

void Palette::setSchemeProvider(std::function<ColorScheme()> p)
{
    provider() = std::move(p);
}

ColorScheme Palette::systemScheme()
{
    return DesktopHints::shared().prefersDark() ? ColorScheme::dark : ColorScheme::light;
}

const Palette& Palette::current()
{
    return forScheme(currentScheme());
}
