/*
 * Carries a colour between extended sRGB doubles and its other forms: JSON records, hex text,
 * 8-bit levels, HSB, HSL, CMYK, CIE Lab and OKLab. The Lab forms and luminance start from
 * linearize(), HSB and HSL from clamped encoded components, and hex output from the chosen RGB
 * working space. The last part keeps a mutex-guarded provider of the backdrop colour.
 * overCheckerboard() blends translucent colours over that backdrop, so readableForeground()
 * depends on it too.
 */
#include "Model/TvColor.h"

#include "Model/CieLab.h"
#include "Model/LabIlluminant.h"
#include "Model/ColorProfiles.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <mutex>

namespace {

double clamp01(double v)
{
    if (!(v >= 0))
        return 0;
    return v >= 1 ? 1 : v;
}

// NaN and negatives leave before the cast, since converting NaN to int is undefined. Values above
// 1 are capped at 255; 0.5 becomes 127.5 and rounds to 128.
int byteOf(double c)
{
    if (!(c >= 0))
        return 0;
    return int(std::round(std::min(c, 1.0) * 255.0));
}

constexpr char16_t hexDigits[] = u"0123456789ABCDEF";

// The pointer is taken by reference and moves on two characters, so successive calls fill a buffer
// in order. 63 writes "3" then "F".
void appendByte(QChar*& out, int value)
{
    *out++ = QChar(hexDigits[(value >> 4) & 0xF]);
    *out++ = QChar(hexDigits[value & 0xF]);
}

// Knows only lower-case letters, so the caller lower-cases first; -1 means no hex digit.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// Equal colours must hash alike, and == treats the two zeros as equal although their bits differ.
quint64 hashBits(double v)
{
    return std::bit_cast<quint64>(v == 0 ? 0.0 : v); // -0 hashes as +0
}

} // namespace

// --- Record -------------------------------------------------------------------

QJsonObject TvColor::toJson() const
{
    // A record must never hold a number that is not finite: it would be written
    // as null and the whole record would fail to decode next time.
    auto finite = [](double v, double fallback) { return std::isfinite(v) ? v : fallback; };
    QJsonObject o;
    o.insert(QStringLiteral("r"), finite(r, 0));
    o.insert(QStringLiteral("g"), finite(g, 0));
    o.insert(QStringLiteral("b"), finite(b, 0));
    // An alpha that is not finite falls back to 1, leaving the colour opaque, not invisible.
    o.insert(QStringLiteral("a"), finite(a, 1));
    return o;
}

std::optional<TvColor> TvColor::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    double c[4];
    // The order must match the constructor's arguments below.
    const char* keys[4] = {"r", "g", "b", "a"};
    for (int i = 0; i < 4; ++i) {
        const QJsonValue v = o.value(QLatin1StringView(keys[i]));
        if (!v.isDouble())
            return std::nullopt;
        c[i] = v.toDouble();
    }
    return TvColor(c[0], c[1], c[2], c[3]);
}

// --- Hex text -----------------------------------------------------------------

std::optional<TvColor> TvColor::fromHex(QStringView text)
{
    QStringView t = text.trimmed();
    // Lower-casing only matters for ASCII letters here: anything else fails below.
    auto lower = [](QChar c) { return c.toLower(); };
    // "#" is removed before "0x", which is what lets "#0x" through while "0x#" fails.
    if (!t.isEmpty() && t.front() == u'#')
        t = t.mid(1);
    if (t.size() >= 2 && t[0] == u'0' && lower(t[1]) == u'x')
        t = t.mid(2);
    // This test also bounds the loop below, as digits has room for eight.
    if (t.size() != 3 && t.size() != 6 && t.size() != 8)
        return std::nullopt;
    int digits[8];
    for (qsizetype i = 0; i < t.size(); ++i) {
        const int v = hexValue(lower(t[i]));
        if (v < 0)
            return std::nullopt;
        digits[i] = v;
    }
    int bytes[4] = {0, 0, 0, 255};
    // A short digit stands for itself doubled, and d * 16 + d is d * 17: "F80" gives 255, 136, 0.
    if (t.size() == 3) {
        for (int i = 0; i < 3; ++i)
            bytes[i] = digits[i] * 17;
    } else {
        for (int i = 0; i < int(t.size()) / 2; ++i)
            bytes[i] = digits[2 * i] * 16 + digits[2 * i + 1];
    }
    const double alpha = t.size() == 8 ? bytes[3] / 255.0 : 1.0;
    return TvColor(bytes[0] / 255.0, bytes[1] / 255.0, bytes[2] / 255.0, alpha);
}

TvColor::RGB255 TvColor::rgb255In(const ColorSpace& space) const
{
    double cr = r;
    double cg = g;
    double cb = b;
    if (!space.isCanonicalSRGB()) {
        // When the conversion fails, the sRGB components stay in place and are used as they are.
        if (const auto c = space.rgbFromSRGB(r, g, b)) {
            cr = (*c)[0];
            cg = (*c)[1];
            cb = (*c)[2];
        }
    }
    return {byteOf(cr), byteOf(cg), byteOf(cb)};
}

TvColor::RGB255 TvColor::rgb255() const
{
    return rgb255In(ColorProfiles::shared().rgbSpace());
}

QString TvColor::hex() const
{
    const RGB255 c = rgb255();
    // The buffer starts uninitialised, so all seven characters must be written: "#" and three
    // pairs.
    QString out(7, Qt::Uninitialized);
    QChar* p = out.data();
    *p++ = u'#';
    appendByte(p, c.r);
    appendByte(p, c.g);
    appendByte(p, c.b);
    return out;
}

QString TvColor::hexNoHash() const
{
    const RGB255 c = rgb255();
    QString out(6, Qt::Uninitialized);
    QChar* p = out.data();
    appendByte(p, c.r);
    appendByte(p, c.g);
    appendByte(p, c.b);
    return out;
}

QString TvColor::hexWithAlpha() const
{
    const RGB255 c = rgb255();
    QString out(8, Qt::Uninitialized);
    QChar* p = out.data();
    appendByte(p, c.r);
    appendByte(p, c.g);
    appendByte(p, c.b);
    appendByte(p, byteOf(a));
    return out;
}

// --- Conversions --------------------------------------------------------------

namespace {

// Works on the magnitude and puts the sign back, so -0.5 gives about -0.214 where a power of a
// negative base would give NaN.
double transfer(double c)
{
    const double x = std::fabs(c);
    const double v = x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    return std::copysign(v, c);
}

// Each 8-bit level's value, worked out once as any other value is.
const std::array<double, 256>& linearLevels()
{
    static const std::array<double, 256> levels = [] {
        std::array<double, 256> out{};
        for (int i = 0; i < 256; ++i)
            out[size_t(i)] = transfer(double(i) / 255.0);
        return out;
    }();
    return levels;
}

} // namespace

double TvColor::linearize(double c)
{
    // Colours mostly hold whole 8-bit levels (as palette files do): those
    // are looked up, a power each spared, to the same bits.
    const double level = c * 255.0;
    // Negatives and -0 skip the table, which could not return their sign. NaN fails the
    // comparison, so the cast below only meets values from 0 to 255.
    if (!std::signbit(c) && level <= 255) {
        const int i = int(level + 0.5);
        // Only an exact match may use the table. 0.5 gives level 127.5 and i = 128, but 128 / 255
        // is not 0.5, so it takes the full computation.
        if (double(i) / 255.0 == c)
            return linearLevels()[size_t(i)];
    }
    return transfer(c);
}

double TvColor::encode(double linear)
{
    const double x = std::fabs(linear);
    const double v = x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 0.4166666666666667) - 0.055;
    return std::copysign(v, linear);
}

namespace {

// Hue as a fraction of six sectors, before scaling; d must be > 0.
double hueSectors(double r, double g, double b, double max, double d)
{
    // max is a copy of one of the three, so exact comparison works. fmod keeps the sign, so hues
    // between magenta and red come out negative and the callers add a full turn: (1, 0, 1) gives
    // -1, then -1/6, then 5/6.
    if (max == r)
        return std::fmod((g - b) / d, 6.0);
    if (max == g)
        return (b - r) / d + 2;
    return (r - g) / d + 4;
}

} // namespace

TvColor::HSB TvColor::hsb() const
{
    const double cr = clamp01(r);
    const double cg = clamp01(g);
    const double cb = clamp01(b);
    const double max = std::max({cr, cg, cb});
    const double min = std::min({cr, cg, cb});
    const double d = max - min;
    double h = 0;
    if (d > 0) {
        h = hueSectors(cr, cg, cb, max, d) / 6;
        if (h < 0)
            h += 1;
    }
    // Black has max 0, and the test avoids 0 / 0.
    return {h, max == 0 ? 0 : d / max, max};
}

TvColor::HSL TvColor::hsl() const
{
    const double cr = clamp01(r);
    const double cg = clamp01(g);
    const double cb = clamp01(b);
    const double max = std::max({cr, cg, cb});
    const double min = std::min({cr, cg, cb});
    const double d = max - min;
    const double l = (max + min) * 0.5;
    double h = 0;
    double s = 0;
    if (d > 0) {
        h = hueSectors(cr, cg, cb, max, d) * 60;
        if (h < 0)
            h += 360;
        // With d > 0 neither divisor can be 0. (1, 0.5, 0.5) has l = 0.75 and d = 0.5, so s = 0.5
        // / 0.5, or 100 percent.
        s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
    }
    return {h, s * 100, l * 100};
}

TvColor::CMYK TvColor::cmyk() const
{
    const auto c = ColorProfiles::shared().cmykSpace().cmykFromSRGB(r, g, b);
    if (!c)
        return {0, 0, 0, 0};
    return {(*c)[0], (*c)[1], (*c)[2], (*c)[3]};
}

TvColor::Lab TvColor::lab(LabIlluminant illuminant) const
{
    return cieLabOfLinear(linearize(r), linearize(g), linearize(b), illuminant);
}

TvColor::Lab cieLabOfLinear(double R, double G, double B, LabIlluminant illuminant)
{
    double X;
    double Y;
    double Z;
    // Each branch pairs a matrix with the white it divides by, so the two must be changed
    // together. Y has no divisor because its row already sums to 1.
    if (illuminant == LabIlluminant::d65) {
        X = (0.4124564 * R + 0.3575761 * G + 0.1804375 * B) / 0.95047;
        Y = 0.2126729 * R + 0.7151522 * G + 0.0721750 * B;
        Z = (0.0193339 * R + 0.1191920 * G + 0.9503041 * B) / 1.08883;
    } else {
        X = (0.4360747 * R + 0.3850649 * G + 0.1430804 * B) / 0.96422;
        Y = 0.2225045 * R + 0.7168786 * G + 0.0606169 * B;
        Z = (0.0139322 * R + 0.0971045 * G + 0.7141733 * B) / 0.82521;
    }
    constexpr double epsilon = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    // The straight piece meets the cube root at epsilon, where both give 6/29. At 0 it gives
    // 16/116, which makes L exactly 0 for black up to rounding.
    auto f = [](double t) { return t > epsilon ? std::cbrt(t) : (t * kappa + 16) / 116; };
    const double fx = f(X);
    const double fy = f(Y);
    const double fz = f(Z);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

TvColor::Lab TvColor::oklab() const
{
    return oklabOfLinear(linearize(r), linearize(g), linearize(b));
}

TvColor::Lab TvColor::oklabOfLinear(double R, double G, double B)
{
    // cbrt accepts negative input, so colours outside the sRGB gamut still convert.
    const double l = std::cbrt(0.4122214708 * R + 0.5363325363 * G + 0.0514459929 * B);
    const double m = std::cbrt(0.2119034982 * R + 0.6806995451 * G + 0.1073969566 * B);
    const double s = std::cbrt(0.0883024619 * R + 0.2817188376 * G + 0.6299787005 * B);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

TvColor TvColor::fromOklab(double L, double a, double b, double alpha)
{
    const double l1 = L + 0.3963377774 * a + 0.2158037573 * b;
    const double m1 = L - 0.1055613458 * a - 0.0638541728 * b;
    const double s1 = L - 0.0894841775 * a - 1.2914855480 * b;
    // Cubing undoes the cube roots of oklabOfLinear() and keeps the sign.
    const double l = l1 * l1 * l1;
    const double m = m1 * m1 * m1;
    const double s = s1 * s1 * s1;
    const double R = 4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
    const double G = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
    const double B = -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s;
    return {clamp01(encode(R)), clamp01(encode(G)), clamp01(encode(B)), clamp01(alpha)};
}

double TvColor::luminance() const
{
    return 0.2126 * linearize(r) + 0.7152 * linearize(g) + 0.0722 * linearize(b);
}

TvColor TvColor::overCheckerboard() const
{
    if (a >= 0.999)
        return *this;
    const TvColor back = Backdrop::current();
    // Mixes the encoded components, not linear light. White at alpha 0.5 over 0.87 grey gives 0.5
    // + 0.435 = 0.935.
    return {r * a + back.r * (1 - a), g * a + back.g * (1 - a), b * a + back.b * (1 - a), 1};
}

TvColor TvColor::readableForeground() const
{
    const double L = overCheckerboard().luminance();
    // Contrast is (lighter + 0.05) / (darker + 0.05); max and min order the pair because L can lie
    // outside 0...1. L = 0.1 gives 7 for white and 3 for black, so white wins; a tie goes to
    // black.
    const double white = (std::max(1.0, L) + 0.05) / (std::min(1.0, L) + 0.05);
    const double black = (std::max(0.0, L) + 0.05) / (std::min(0.0, L) + 0.05);
    return white > black ? TvColor(1, 1, 1, 1) : TvColor(0, 0, 0, 1);
}

size_t qHash(const TvColor& color, size_t seed) noexcept
{
    return qHashMulti(seed, hashBits(color.r), hashBits(color.g), hashBits(color.b), hashBits(color.a));
}

// --- Backdrop -----------------------------------------------------------------

namespace {

std::mutex& providerMutex()
{
    static std::mutex m;
    return m;
}

// A function-local static is built on first use, so a provider can be installed even during static
// initialisation. Access it only with providerMutex() held.
std::function<TvColor()>& providerSlot()
{
    static std::function<TvColor()> provider;
    return provider;
}

// Also false while no application object exists, which leads current() to the fallback.
bool onMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

// Replaces the earlier provider; an empty function brings back the fallback grey.
void Backdrop::setProvider(std::function<TvColor()> provider)
{
    std::lock_guard lock(providerMutex());
    providerSlot() = std::move(provider);
}

TvColor Backdrop::current()
{
    if (!onMainThread())
        return fallbackGrey;
    // The provider is copied under the lock and called after its release. Called under the lock, a
    // provider that itself used Backdrop would deadlock, as the mutex is not recursive.
    std::function<TvColor()> provider;
    {
        std::lock_guard lock(providerMutex());
        provider = providerSlot();
    }
    return provider ? provider() : fallbackGrey;
}
