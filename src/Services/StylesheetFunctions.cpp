// The colour functions of stylesheets: rgb(), hsl(), oklch(), oklab(), lab(),
// lch() and color(), read in the legacy comma syntax and the modern space
// syntax alike.
#include "Services/Stylesheet.h"

#include "Model/DecimalNumber.h"
#include "Model/Harmony.h"
#include "Model/HueSectors.h"
#include "Model/TextSpacing.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// The value stays as written: "50%" is value 50 with percent true. Scaling is left to
// functionColour, because 100% is a different amount from one function to the next.
struct Number {
    double value = 0;
    bool percent = false;
};

// The test is a negation so that NaN, for which every comparison is false, becomes 0 instead of
// passing through.
double clamp01(double v)
{
    if (!(v >= 0))
        return 0;
    return v >= 1 ? 1 : v;
}

// The numbers of an argument list; nothing when any token is not a number.
// Only spaces, "/" and "," separate tokens.
std::optional<QVarLengthArray<Number, 4>> numbersOf(QStringView text)
{
    QVarLengthArray<Number, 4> out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isSeparator = [](QChar c) { return c == u' ' || c == u'/' || c == u','; };
    // Runs of separators are skipped before a token starts, so "120deg, 50% / 0.5" gives three
    // tokens and no empty ones.
    while (i < n) {
        if (isSeparator(text[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < n && !isSeparator(text[i]))
            ++i;
        QStringView token = text.sliced(start, i - start);
        Number number;
        if (token.endsWith(u'%')) {
            number.percent = true;
            token.chop(1);
        }
        if (token.endsWith(u"deg"))
            token.chop(3);
        const auto value = DecimalNumber::parse(token);
        if (!value)
            return std::nullopt;
        number.value = *value;
        out.append(number);
    }
    return out;
}

std::array<double, 3> encodedClamped(double R, double G, double B)
{
    return {clamp01(TvColor::encode(R)), clamp01(TvColor::encode(G)), clamp01(TvColor::encode(B))};
}

// CIE Lab under D50 into sRGB, clamped.
TvColor fromLab(double L, double a, double b, double alpha)
{
    // White shows the scales: L 100 with a and b 0 makes fx, fy and fz 1, so X, Y and Z are
    // 0.96422, 1 and 0.82521, the D50 white, which the matrix below turns into R, G and B of about
    // 1.
    const double fy = (L + 16) / 116;
    const double fx = fy + a / 500;
    const double fz = fy - b / 200;
    auto cube = [](double f) {
        const double f3 = f * f * f;
        // Near black a straight line replaces the cube. For L 0, f is 16/116 and its cube about
        // 0.0026, under the limit of about 0.0089, so the line applies and gives 0.
        return f3 > 216.0 / 24389.0 ? f3 : (116 * f - 16) * 27 / 24389.0;
    };
    const double X = cube(fx) * 0.96422;
    const double Y = cube(fy);
    const double Z = cube(fz) * 0.82521;
    // This matrix expects XYZ under D50 and includes the change to the white of sRGB. The one in
    // p3() expects D65, so the two cannot be exchanged.
    const double R = 3.1338561 * X - 1.6168667 * Y - 0.4906146 * Z;
    const double G = -0.9787684 * X + 1.9161415 * Y + 0.033454 * Z;
    const double B = 0.0719453 * X - 0.2289914 * Y + 1.4052427 * Z;
    const auto c = encodedClamped(R, G, B);
    return {c[0], c[1], c[2], clamp01(alpha)};
}

bool isFinite(const TvColor& c)
{
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

} // namespace

// The function name is compared exactly, so it must arrive in lower case. An unknown name or fewer
// than three numbers gives nothing; numbers after the fourth are ignored.
std::optional<TvColor> Stylesheet::functionColour(QStringView name, QStringView arguments)
{
    QString text = arguments.toString();
    text.replace(QStringLiteral("none"), QStringLiteral("0"));
    // A view into `text`, like the slices taken from it below, so `text` must stay unchanged until
    // numbersOf has read them.
    QStringView components = text;
    QString space;
    if (name == u"color") {
        const QStringView trimmed = trimmedBlanks(components);
        const qsizetype gap = trimmed.indexOf(u' ');
        if (gap < 0)
            return std::nullopt;
        space = trimmed.first(gap).toString().toLower();
        components = trimmed.sliced(gap + 1);
    }
    const auto numbers = numbersOf(components);
    if (!numbers || numbers->size() < 3)
        return std::nullopt;
    const Number& n0 = (*numbers)[0];
    const Number& n1 = (*numbers)[1];
    const Number& n2 = (*numbers)[2];
    double alpha = 1;
    if (numbers->size() >= 4) {
        const Number& n3 = (*numbers)[3];
        alpha = n3.percent ? n3.value / 100 : n3.value;
    }
    alpha = clamp01(alpha);

    // Percentages are divided by 100, bare numbers by `whole`: in rgb(), "50%" gives 0.5 and 51
    // gives 51 / 255 = 0.2.
    auto fraction = [](const Number& n, double whole) { return n.value / (n.percent ? 100 : whole); };
    auto okScaled = [](const Number& n) { return n.percent ? n.value * 0.4 / 100 : n.value; };
    constexpr double radiansPerDegree = std::numbers::pi / 180;

    std::optional<TvColor> color;
    if (name == u"rgb" || name == u"rgba") {
        color = TvColor(fraction(n0, 255), fraction(n1, 255), fraction(n2, 255), alpha);
    } else if (name == u"hsl" || name == u"hsla") {
        // A bare number above 1 is a percentage written without its sign, as
        // CSS allows ("hsl(120 100 50)"), not a fraction in the thousands.
        auto hslPart = [](const Number& n) { return n.percent || n.value > 1 ? n.value / 100 : n.value; };
        // The hue goes in as degrees here, but as radians to Harmony::color below. A bare 1 is not
        // above 1, so it stays the full amount.
        color = HueSectors::fromHSL(n0.value, hslPart(n1), hslPart(n2), alpha);
    } else if (name == u"oklch") {
        // A negative chroma is 0, as CSS clamps it, not the opposite hue.
        const double chroma = std::max(okScaled(n1), 0.0);
        color = Harmony::color(fraction(n0, 1), chroma, n2.value * radiansPerDegree, alpha);
    } else if (name == u"oklab") {
        color = TvColor::fromOklab(fraction(n0, 1), okScaled(n1), okScaled(n2), alpha);
    } else if (name == u"lab") {
        auto scaled = [](const Number& n) { return n.percent ? n.value * 1.25 : n.value; };
        color = fromLab(n0.value, scaled(n1), scaled(n2), alpha);
    } else if (name == u"lch") {
        const double chroma = std::max(n1.percent ? n1.value * 1.5 : n1.value, 0.0);
        const double hue = n2.value * radiansPerDegree;
        // Chroma and hue become the a and b axes, so lch() shares the path of lab(): chroma 50 at
        // 90 degrees is a of about 0 and b 50.
        color = fromLab(n0.value, chroma * std::cos(hue), chroma * std::sin(hue), alpha);
    } else if (name == u"color" && space == u"srgb") {
        color = TvColor(fraction(n0, 1), fraction(n1, 1), fraction(n2, 1), alpha);
    } else if (name == u"color" && space == u"display-p3") {
        color = p3(fraction(n0, 1), fraction(n1, 1), fraction(n2, 1), alpha);
    }
    // Huge but finite numbers can still overflow on the way (hsl() of 1e300);
    // a component that is not finite is no colour.
    if (color && !isFinite(*color))
        return std::nullopt;
    return color;
}

// Goes from encoded P3 through linear light and XYZ to linear sRGB, then encodes and clamps. Pure
// P3 red comes out as about 1.22, -0.04 and -0.02 in linear sRGB, outside its range, which is why
// the clamp is needed.
TvColor Stylesheet::p3(double red, double green, double blue, double alpha)
{
    // Negative input takes the linear branch, so pow never gets a negative base, which would give
    // NaN.
    auto decode = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const double r = decode(red);
    const double g = decode(green);
    const double b = decode(blue);
    const double X = 0.4865709 * r + 0.2656677 * g + 0.1982173 * b;
    const double Y = 0.2289746 * r + 0.6917385 * g + 0.0792869 * b;
    const double Z = 0.0451134 * g + 1.0439444 * b;
    const double R = 3.2404542 * X - 1.5371385 * Y - 0.4985314 * Z;
    const double G = -0.969266 * X + 1.8760108 * Y + 0.041556 * Z;
    const double B = 0.0556434 * X - 0.2040259 * Y + 1.0572252 * Z;
    const auto c = encodedClamped(R, G, B);
    return {c[0], c[1], c[2], clamp01(alpha)};
}
