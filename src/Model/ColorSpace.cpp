/*
 * Converts colours between sRGB and a working space, RGB or CMYK. RGB goes through a transfer
 * curve to linear light, a 3x3 matrix, and the other space's curve; CMYK goes through a plain
 * formula for the device space or through Little CMS transforms for an ICC profile. The factories
 * return null when a space can't be built, and the conversions return nothing when asked for the
 * wrong model. The two built-in spaces are made once and never destroyed, so references to them
 * stay valid.
 */
#include "Model/ColorSpace.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>

// Owns the Little CMS handles. Each may be null, because a factory can give up halfway and the
// destructor then frees only what was made.
struct ColorSpace::Lcms {
    cmsHPROFILE profile = nullptr;
    cmsHTRANSFORM toSpace = nullptr;   // sRGB -> CMYK
    cmsHTRANSFORM fromSpace = nullptr; // CMYK -> sRGB
    ~Lcms()
    {
        if (toSpace)
            cmsDeleteTransform(toSpace);
        if (fromSpace)
            cmsDeleteTransform(fromSpace);
        if (profile)
            cmsCloseProfile(profile);
    }
};

namespace {

using Mat3 = std::array<double, 9>;

// Matrices are stored row by row; the product applies y first, then x.
Mat3 multiply(const Mat3& x, const Mat3& y)
{
    Mat3 out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i * 3 + j] = x[i * 3] * y[j] + x[i * 3 + 1] * y[3 + j] + x[i * 3 + 2] * y[6 + j];
    return out;
}

// Adjugate divided by the determinant: diagonal 2, 4, 5 has determinant 40, and its first element
// becomes 20 / 40 = 0.5. A zero, infinite or NaN determinant gives nothing.
std::optional<Mat3> invert(const Mat3& m)
{
    const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6])
                       + m[2] * (m[3] * m[7] - m[4] * m[6]);
    if (det == 0 || !std::isfinite(det))
        return std::nullopt;
    const double inv = 1.0 / det;
    return Mat3{(m[4] * m[8] - m[5] * m[7]) * inv, (m[2] * m[7] - m[1] * m[8]) * inv,
                (m[1] * m[5] - m[2] * m[4]) * inv, (m[5] * m[6] - m[3] * m[8]) * inv,
                (m[0] * m[8] - m[2] * m[6]) * inv, (m[2] * m[3] - m[0] * m[5]) * inv,
                (m[3] * m[7] - m[4] * m[6]) * inv, (m[1] * m[6] - m[0] * m[7]) * inv,
                (m[0] * m[4] - m[1] * m[3]) * inv};
}

// The D50-adapted colorant matrix (linear RGB -> PCS XYZ) of a matrix-shaper profile.
std::optional<Mat3> colorantMatrix(cmsHPROFILE profile)
{
    // The tags belong to the profile, so the values are copied out before the caller closes it.
    // Each colorant fills a column, not a row.
    const auto* r = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigRedColorantTag));
    const auto* g = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigGreenColorantTag));
    const auto* b = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigBlueColorantTag));
    if (!r || !g || !b)
        return std::nullopt;
    return Mat3{r->X, g->X, b->X, r->Y, g->Y, b->Y, r->Z, g->Z, b->Z};
}

QString profileDescription(cmsHPROFILE profile)
{
    // The first call, without a buffer, returns the size in bytes, hence the division: 44 bytes
    // are 11 characters where wchar_t has 4.
    const cmsUInt32Number size = cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", nullptr, 0);
    if (size == 0)
        return {};
    std::wstring text(size / sizeof(wchar_t), L'\0');
    cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", text.data(), size);
    // The size counts the terminator; left in, it would become part of the name and spoil
    // comparisons.
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return QString::fromWCharArray(text.data(), qsizetype(text.size())).trimmed();
}

cmsHPROFILE sRGBProfile()
{
    return cmsCreate_sRGBProfile();
}

double clamp01(double v)
{
    // Written as a negation so that NaN becomes 0 too.
    if (!(v >= 0))
        return 0;
    return v > 1 ? 1 : v;
}

} // namespace

// Mirrors the curve around zero, so colours outside the gamut survive: on the sRGB curve 0.5 gives
// about 0.214 and -0.5 about -0.214.
double ColorSpace::Transfer::decode(double x) const
{
    const double ax = std::fabs(x);
    const double y = ax >= d ? std::pow(a * ax + b, gamma) : c * ax;
    return std::copysign(y, x);
}

double ColorSpace::Transfer::encode(double y) const
{
    const double ay = std::fabs(y);
    // The linear value at which decode changes branch, about 0.00313 for sRGB, so both directions
    // split at the same point. With c at 0 the straight part can't be inverted, and the power part
    // serves throughout.
    const double knee = std::pow(a * d + b, gamma);
    double x;
    if (ay >= knee || c == 0)
        x = (std::pow(ay, 1.0 / gamma) - b) / a;
    else
        x = ay / c;
    return std::copysign(x, y);
}

ColorSpace::~ColorSpace() = default;

const ColorSpace& ColorSpace::sRGB()
{
    static const ColorSpace* space = [] {
        auto* s = new ColorSpace;
        s->m_model = Model::rgb;
        s->m_name = QStringLiteral("sRGB IEC61966-2.1");
        s->m_fromSRGBLinear = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        // Needed although sRGB itself is passed through unchanged: the other RGB spaces decode and
        // encode their sRGB side with it.
        s->m_transfer = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
        return s;
    }();
    return *space;
}

// Builds a profile with Little CMS to get its D50-adapted colorants, then combines them with those
// of sRGB. Both matrices lead to the same white, so no further adaptation is needed.
std::unique_ptr<ColorSpace> ColorSpace::makeRGB(const QString& name, const Primaries& p,
                                                const Transfer& t)
{
    const cmsCIExyY white{p.wx, p.wy, 1.0};
    const cmsCIExyYTRIPLE primaries{{p.rx, p.ry, 1.0}, {p.gx, p.gy, 1.0}, {p.bx, p.by, 1.0}};
    const cmsFloat64Number params[5] = {t.gamma, t.a, t.b, t.c, t.d};
    // Type 4 is the same two-part curve as Transfer::decode, with the parameters in this order.
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, params);
    if (!curve)
        return nullptr;
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    if (!profile)
        return nullptr;

    cmsHPROFILE srgb = sRGBProfile();
    const auto target = colorantMatrix(profile);
    const auto source = srgb ? colorantMatrix(srgb) : std::nullopt;
    if (srgb)
        cmsCloseProfile(srgb);
    const auto targetInverse = target ? invert(*target) : std::nullopt;
    if (!source || !targetInverse) {
        cmsCloseProfile(profile);
        return nullptr;
    }

    std::unique_ptr<ColorSpace> space(new ColorSpace);
    space->m_model = Model::rgb;
    space->m_name = name;
    // Read from right to left: linear sRGB to XYZ, then XYZ to linear values of this space.
    space->m_fromSRGBLinear = multiply(*targetInverse, *source);
    const auto back = invert(space->m_fromSRGBLinear);
    if (!back) {
        // Closed by hand, as the Lcms that will own the profile doesn't exist yet.
        cmsCloseProfile(profile);
        return nullptr;
    }
    space->m_toSRGBLinear = *back;
    space->m_transfer = t;
    space->m_lcms = std::make_unique<Lcms>();
    space->m_lcms->profile = profile;
    return space;
}

const ColorSpace& ColorSpace::deviceCMYK()
{
    static const ColorSpace* space = [] {
        auto* s = new ColorSpace;
        s->m_model = Model::cmyk;
        s->m_name = QStringLiteral("Device CMYK");
        s->m_device = true;
        return s;
    }();
    return *space;
}

std::unique_ptr<ColorSpace> ColorSpace::cmykFromICC(const QByteArray& data)
{
    if (data.size() < 128)
        return nullptr;
    cmsHPROFILE profile = cmsOpenProfileFromMem(data.constData(), cmsUInt32Number(data.size()));
    if (!profile)
        return nullptr;
    std::unique_ptr<ColorSpace> space(new ColorSpace);
    space->m_lcms = std::make_unique<Lcms>();
    // From here on the space owns the profile, so the early returns below free it.
    space->m_lcms->profile = profile;
    space->m_name = profileDescription(profile);
    const cmsColorSpaceSignature sig = cmsGetColorSpace(profile);
    if (sig == cmsSigCmykData) {
        space->m_model = Model::cmyk;
        cmsHPROFILE srgb = sRGBProfile();
        if (!srgb)
            return nullptr;
        // No one-pixel cache, so the transforms may run on several threads at once.
        space->m_lcms->toSpace = cmsCreateTransform(srgb, TYPE_RGB_DBL, profile, TYPE_CMYK_DBL,
                                                    INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
        space->m_lcms->fromSpace = cmsCreateTransform(profile, TYPE_CMYK_DBL, srgb, TYPE_RGB_DBL,
                                                      INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
        cmsCloseProfile(srgb);
        // Only the way to CMYK is required; without the way back, sRGBFromCMYK returns nothing.
        if (!space->m_lcms->toSpace)
            return nullptr;
    } else {
        return nullptr;
    }
    return space;
}

std::optional<std::array<double, 3>> ColorSpace::rgbFromSRGB(double r, double g, double b) const
{
    if (m_model != Model::rgb)
        return std::nullopt;
    if (isCanonicalSRGB())
        return std::array<double, 3>{r, g, b};
    const ColorSpace& s = sRGB();
    const double lr = s.m_transfer.decode(r);
    const double lg = s.m_transfer.decode(g);
    const double lb = s.m_transfer.decode(b);
    const Mat3& m = m_fromSRGBLinear;
    return std::array<double, 3>{m_transfer.encode(m[0] * lr + m[1] * lg + m[2] * lb),
                                 m_transfer.encode(m[3] * lr + m[4] * lg + m[5] * lb),
                                 m_transfer.encode(m[6] * lr + m[7] * lg + m[8] * lb)};
}

std::optional<std::array<double, 3>> ColorSpace::sRGBFromRGB(double r, double g, double b) const
{
    if (m_model != Model::rgb)
        return std::nullopt;
    if (isCanonicalSRGB())
        return std::array<double, 3>{r, g, b};
    // Results aren't clamped: pure Display P3 green comes out near (-0.51, 1.02, -0.31), which
    // shows that it lies outside sRGB.
    const double lr = m_transfer.decode(r);
    const double lg = m_transfer.decode(g);
    const double lb = m_transfer.decode(b);
    const Mat3& m = m_toSRGBLinear;
    const ColorSpace& s = sRGB();
    return std::array<double, 3>{s.m_transfer.encode(m[0] * lr + m[1] * lg + m[2] * lb),
                                 s.m_transfer.encode(m[3] * lr + m[4] * lg + m[5] * lb),
                                 s.m_transfer.encode(m[6] * lr + m[7] * lg + m[8] * lb)};
}

std::optional<std::array<double, 4>> ColorSpace::cmykFromSRGB(double r, double g, double b) const
{
    if (m_model != Model::cmyk)
        return std::nullopt;
    if (m_device) {
        r = clamp01(r);
        g = clamp01(g);
        b = clamp01(b);
        // Black takes over the part common to all three inks: (0.5, 0.25, 0) has k = 0.5 and gives
        // (0, 0.5, 1, 0.5), which sRGBFromCMYK turns back into the same colour.
        const double k = 1 - std::max({r, g, b});
        if (k >= 1)
            return std::array<double, 4>{0, 0, 0, 1};
        return std::array<double, 4>{(1 - r - k) / (1 - k), (1 - g - k) / (1 - k), (1 - b - k) / (1 - k), k};
    }
    if (!m_lcms || !m_lcms->toSpace)
        return std::nullopt;
    if (!std::isfinite(r) || !std::isfinite(g) || !std::isfinite(b))
        return std::nullopt;
    const double in[3] = {r, g, b};
    double out[4] = {0, 0, 0, 0};
    cmsDoTransform(m_lcms->toSpace, in, out, 1);
    // Little CMS writes CMYK doubles as 0...100.
    return std::array<double, 4>{out[0] / 100, out[1] / 100, out[2] / 100, out[3] / 100};
}

std::optional<std::array<double, 3>> ColorSpace::sRGBFromCMYK(double c, double m, double y, double k) const
{
    if (m_model != Model::cmyk)
        return std::nullopt;
    if (m_device) {
        return std::array<double, 3>{(1 - clamp01(c)) * (1 - clamp01(k)), (1 - clamp01(m)) * (1 - clamp01(k)),
                                     (1 - clamp01(y)) * (1 - clamp01(k))};
    }
    if (!m_lcms || !m_lcms->fromSpace)
        return std::nullopt;
    // Little CMS expects ink in percent, so 0.25 goes in as 25.
    const double in[4] = {clamp01(c) * 100, clamp01(m) * 100, clamp01(y) * 100, clamp01(k) * 100};
    double out[3] = {0, 0, 0};
    cmsDoTransform(m_lcms->fromSpace, in, out, 1);
    return std::array<double, 3>{out[0], out[1], out[2]};
}
