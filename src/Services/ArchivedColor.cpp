/*
 * Converts colour records of a keyed archive to extended-sRGB values and back. Reading first tries
 * the component string with its own ICC profile, which is turned into a cached space that takes
 * values as they stand, applies curves and a matrix, or runs a Little CMS transform; failing that,
 * it goes by the record's numbered colour space. Writing puts the components over one sRGB space
 * record shared by the writer's colours and adds a calibrated-RGB fallback, using the inverse of
 * the matrix that reading uses. Numbers that are not finite are refused on reading and become 0 on
 * writing.
 */
#include "Services/ArchivedColor.h"

#include "Model/ColorSpace.h"

#include <lcms2.h>

#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

using Mat3 = std::array<double, 9>;
using Vec3 = std::array<double, 3>;

// NSColorSpace numbers of the older archive form.
enum ArchivedSpace : std::uint64_t {
    calibratedRGB = 1,
    deviceRGB = 2,
    calibratedWhite = 3,
    deviceWhite = 4,
    deviceCMYK = 5,
    named = 6,
};

// Matrices are stored row by row, and v is a column: m[0] to m[2] give the first component.
Vec3 transformed(const Mat3& m, const Vec3& v)
{
    return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
            m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}

// The product applies y first, then x; fromProfile relies on this to go from profile RGB to XYZ
// and on to linear sRGB.
Mat3 multiply(const Mat3& x, const Mat3& y)
{
    Mat3 out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i * 3 + j] = x[i * 3] * y[j] + x[i * 3 + 1] * y[3 + j] + x[i * 3 + 2] * y[6 + j];
    return out;
}

std::optional<Mat3> invert(const Mat3& m)
{
    const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                       m[2] * (m[3] * m[7] - m[4] * m[6]);
    // A singular matrix gives nothing, which also catches the zero matrix sRGBColorants falls back
    // to.
    if (det == 0 || !std::isfinite(det))
        return std::nullopt;
    const double k = 1.0 / det;
    return Mat3{
        (m[4] * m[8] - m[5] * m[7]) * k, (m[2] * m[7] - m[1] * m[8]) * k, (m[1] * m[5] - m[2] * m[4]) * k,
        (m[5] * m[6] - m[3] * m[8]) * k, (m[0] * m[8] - m[2] * m[6]) * k, (m[2] * m[3] - m[0] * m[5]) * k,
        (m[3] * m[7] - m[4] * m[6]) * k, (m[1] * m[6] - m[0] * m[7]) * k, (m[0] * m[4] - m[1] * m[3]) * k};
}

// The platform's calibrated RGB is its Generic RGB: gamma 1.8 with a linear
// foot of slope 1/16 below 1/32, and this matrix to linear sRGB (Trinitron-like
// primaries, D65). The matrix is measured from the pairs of calibrated and sRGB
// components that real archives carry side by side (residual below 3e-7),
// rows scaled to keep white; the textbook primaries miss the platform's own
// rounding by a few 1e-5, enough to turn some 8-bit values.
constexpr Mat3 genericToSRGB{1.025241600,  -0.026545144, 0.001303544, //
                             0.019400735,  0.948008897,  0.032590368, //
                             -0.001762138, -0.001434479, 1.003196617};

// The two pieces meet: at 1/32 both the foot and the power give 1/512, which is where
// genericEncode switches. The sign is set aside first, because pow of a negative base with a
// fractional exponent is not a number.
double genericDecode(double v)
{
    const double a = std::fabs(v);
    const double lin = a < 1.0 / 32 ? a / 16 : std::pow(a, 1.8);
    return std::copysign(lin, v);
}

double genericEncode(double v)
{
    const double a = std::fabs(v);
    const double out = a < 1.0 / 512 ? a * 16 : std::pow(a, 1 / 1.8);
    return std::copysign(out, v);
}

TvColor fromLinear(const Vec3& lin, double alpha)
{
    return {TvColor::encode(lin[0]), TvColor::encode(lin[1]), TvColor::encode(lin[2]), alpha};
}

// The numbers of a component string and its alpha (1 when not written).
struct Components {
    std::array<double, 4> c{};
    double alpha = 1;
};

// `channels` numbers and an optional alpha, separated by white space, as the
// platform writes component strings ("0.5 0.25 1", sometimes ending in NUL).
// Nothing for fewer numbers, text that is no number, or a value that is not
// finite.
std::optional<Components> components(const QByteArray& text, int channels)
{
    Components out;
    const char* p = text.constData();
    const char* end = p + text.size();
    if (const char* nul = std::find(p, end, '\0'); nul != end)
        end = nul;
    auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; };
    int count = 0;
    // One round more than there are channels, the last one for alpha: with 3 channels "0.5 0.25 1
    // 0.8" fills c with the first three and sets alpha to 0.8. Text after that is not read.
    while (count <= channels) {
        while (p != end && blank(*p))
            ++p;
        if (p == end)
            break;
        double value = 0;
        const auto [next, ec] = std::from_chars(p, end, value);
        // A number has to end at a blank or the end of the text, so 0.5x is refused instead of
        // read as 0.5.
        if (ec != std::errc() || (next != end && !blank(*next)) || !std::isfinite(value))
            return std::nullopt;
        (count < channels ? out.c[std::size_t(count)] : out.alpha) = value;
        ++count;
        p = next;
    }
    if (count < channels)
        return std::nullopt;
    return out;
}

std::optional<TvColor> finished(const TvColor& c)
{
    // Finite input can still overflow in a conversion, so the result is tested again before it
    // leaves the reader.
    if (!std::isfinite(c.r) || !std::isfinite(c.g) || !std::isfinite(c.b) || !std::isfinite(c.a))
        return std::nullopt;
    return TvColor(c.r, c.g, c.b, std::clamp(c.a, 0.0, 1.0));
}

std::optional<Mat3> colorants(cmsHPROFILE profile)
{
    const auto* r = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigRedColorantTag));
    const auto* g = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigGreenColorantTag));
    const auto* b = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigBlueColorantTag));
    if (!r || !g || !b)
        return std::nullopt;
    // The tags belong to the profile, so their values are copied. The colorants form the columns:
    // row 0 holds the X of red, green and blue.
    return Mat3{r->X, g->X, b->X, r->Y, g->Y, b->Y, r->Z, g->Z, b->Z};
}

// The D50 colorants of sRGB as Little CMS builds its profile.
const Mat3& sRGBColorants()
{
    static const Mat3 m = [] {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        const Mat3 out = colorants(srgb).value_or(Mat3{});
        cmsCloseProfile(srgb);
        return out;
    }();
    return m;
}

const QByteArray& sRGBProfileBytes()
{
    static const QByteArray bytes = [] {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsUInt32Number size = 0;
        QByteArray out;
        // The first call, without a buffer, just reports the size needed; the second fills the
        // buffer. If either fails, the bytes come out empty.
        if (cmsSaveProfileToMem(srgb, nullptr, &size) && size > 0) {
            out.resize(qsizetype(size));
            if (!cmsSaveProfileToMem(srgb, out.data(), &size))
                out.clear();
        }
        cmsCloseProfile(srgb);
        return out;
    }();
    return bytes;
}

} // namespace

namespace ArchivedColor {

// How the components of one custom colour space become extended sRGB.
struct Reader::Space {
    enum class Kind { unusable, sRGB, matrixShaper, transform };
    // Remains unusable until a path is fully set up, so that an early return from fromProfile
    // gives a space toSRGB refuses.
    Kind kind = Kind::unusable;
    int channels = 0;
    Mat3 toSRGBLinear{};
    // Owned copies, as is the transform; the destructor frees them, which is why a Space cannot be
    // copied.
    std::array<cmsToneCurve*, 3> curves{};
    cmsHTRANSFORM transform = nullptr;
    bool cmyk = false;

    Space() = default;
    Space(const Space&) = delete;
    Space& operator=(const Space&) = delete;
    ~Space()
    {
        for (cmsToneCurve* curve : curves) {
            if (curve)
                cmsFreeToneCurve(curve);
        }
        if (transform)
            cmsDeleteTransform(transform);
    }

    static std::shared_ptr<const Space> fromProfile(const QByteArray& icc);
    std::optional<Vec3> toSRGB(const Components& values) const;
};

std::shared_ptr<const Reader::Space> Reader::Space::fromProfile(const QByteArray& icc)
{
    // The result is not null even for a bad profile: the unusable space is cached like the others,
    // and the same bytes are not parsed twice.
    auto space = std::make_shared<Space>();
    if (icc.size() < 128) // shorter than a profile header
        return space;
    cmsHPROFILE profile = cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
    if (!profile)
        return space;
    // The data colour space straight from the header: damaged profiles hold
    // values the library's enumeration has no case for.
    const auto* header = reinterpret_cast<const uchar*>(icc.constData()) + 16;
    // The header stores the signature with its high byte first: the characters R, G, B and a space
    // give 0x52474220.
    const quint32 signature =
        quint32(header[0]) << 24 | quint32(header[1]) << 16 | quint32(header[2]) << 8 | header[3];
    const auto matrix = signature == cmsSigRgbData ? colorants(profile) : std::nullopt;
    const auto toSRGB = invert(sRGBColorants());
    if (matrix && toSRGB && cmsIsMatrixShaper(profile)) {
        const cmsTagSignature tags[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
        bool ok = true;
        for (int i = 0; i < 3; ++i) {
            const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, tags[i]));
            // Duplicated because the tag's curve goes away with the profile, which is closed
            // before the return. With one curve missing the space stays unusable, and the
            // destructor frees the others.
            space->curves[i] = curve ? cmsDupToneCurve(curve) : nullptr;
            ok = ok && space->curves[i];
        }
        if (ok) {
            space->kind = Kind::matrixShaper;
            space->channels = 3;
            // Both colorant matrices lead to D50 XYZ, so undoing sRGB's after applying the
            // profile's needs no further white adaptation.
            space->toSRGBLinear = multiply(*toSRGB, *matrix);
            // sRGB (and the extended sRGB the platform tags with it) is taken as
            // it stands, so that components keep every bit and stay unbounded.
            const Mat3& srgb = sRGBColorants();
            bool same = true;
            for (int i = 0; i < 9; ++i)
                same = same && std::fabs((*matrix)[i] - srgb[i]) < 2e-3;
            for (int i = 0; same && i < 3; ++i) {
                // Equal primaries do not settle it, as the curve may differ: at 0.5 the sRGB curve
                // gives 0.214 and a plain gamma of 1.8 gives 0.287, far beyond the tolerance of
                // 0.002.
                for (double x : {0.02, 0.1, 0.3, 0.5, 0.7, 0.9, 1.0}) {
                    const double y = cmsEvalToneCurveFloat(space->curves[i], cmsFloat32Number(x));
                    same = same && std::fabs(y - TvColor::linearize(x)) < 2e-3;
                }
            }
            if (same)
                space->kind = Kind::sRGB;
        }
    } else if (signature == cmsSigRgbData || signature == cmsSigGrayData || signature == cmsSigCmykData) {
        const bool gray = signature == cmsSigGrayData;
        space->cmyk = signature == cmsSigCmykData;
        space->channels = gray ? 1 : space->cmyk ? 4 : 3;
        const cmsUInt32Number format = gray ? TYPE_GRAY_DBL : space->cmyk ? TYPE_CMYK_DBL : TYPE_RGB_DBL;
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        // Relative colorimetric intent maps the profile's white to sRGB's white. The finished
        // transform no longer needs either profile, so both are closed; if it cannot be made, the
        // space stays unusable.
        space->transform = cmsCreateTransform(profile, format, srgb, TYPE_RGB_DBL,
                                              INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
        cmsCloseProfile(srgb);
        if (space->transform)
            space->kind = Kind::transform;
    }
    cmsCloseProfile(profile);
    return space;
}

std::optional<Vec3> Reader::Space::toSRGB(const Components& values) const
{
    const auto& c = values.c;
    switch (kind) {
    case Kind::unusable:
        return std::nullopt;
    case Kind::sRGB:
        return Vec3{c[0], c[1], c[2]};
    case Kind::matrixShaper: {
        Vec3 lin{};
        for (int i = 0; i < 3; ++i) {
            // Mirrored at zero, as the platform extends its curves.
            const auto magnitude = cmsFloat32Number(std::min(std::fabs(c[i]), 1e6));
            lin[i] = std::copysign(double(cmsEvalToneCurveFloat(curves[i], magnitude)), c[i]);
        }
        const Vec3 out = transformed(toSRGBLinear, lin);
        return Vec3{TvColor::encode(out[0]), TvColor::encode(out[1]), TvColor::encode(out[2])};
    }
    case Kind::transform: {
        double in[4] = {};
        for (int i = 0; i < channels; ++i)
            in[i] = cmyk ? c[i] * 100 : c[i]; // Little CMS takes ink in percent
        double out[3] = {};
        cmsDoTransform(transform, in, out, 1);
        return Vec3{out[0], out[1], out[2]};
    }
    }
    return std::nullopt;
}

Reader::Reader(const KeyedArchive& archive) : m_archive(archive) {}

Reader::~Reader() = default;

std::optional<TvColor> Reader::color(plist_t object, bool* otherSpace)
{
    m_otherSpace = false;
    auto c = color(object, 0);
    // A failed read may have set the flag on its way, for instance a calibrated record whose
    // numbers are damaged, so it counts only with a colour.
    if (otherSpace)
        *otherSpace = c && m_otherSpace;
    return c;
}

const Reader::Space& Reader::space(plist_t spaceObject)
{
    static const Space unusable;
    // Two caches: by node for colours that share a space object, and by ICC bytes for separate
    // objects with equal profiles. The shared pointers kept there hold the returned reference
    // valid while the reader lives.
    if (auto found = m_byObject.constFind(spaceObject); found != m_byObject.constEnd())
        return **found;
    std::shared_ptr<const Space> space;
    if (const auto icc = KeyedArchive::data(m_archive.member(spaceObject, "NSICC"))) {
        space = m_byProfile.value(*icc);
        if (!space) {
            space = Space::fromProfile(*icc);
            m_byProfile.insert(*icc, space);
        }
    }
    if (!space)
        return unusable;
    m_byObject.insert(spaceObject, space);
    return *space;
}

// Giving nothing here is not final: color then tries the older fields of the same record.
std::optional<TvColor> Reader::fromCustomSpace(plist_t object)
{
    const auto text = KeyedArchive::data(m_archive.member(object, "NSComponents"));
    plist_t spaceObject = m_archive.member(object, "NSCustomColorSpace");
    if (!text || !spaceObject)
        return std::nullopt;
    const Space& s = space(spaceObject);
    if (s.kind == Space::Kind::unusable)
        return std::nullopt;
    // The space must be known first, as it decides what the numbers mean: "0.5 1" is grey with
    // alpha in a grey profile but too short for RGB.
    const auto values = components(*text, s.channels);
    if (!values)
        return std::nullopt;
    const auto rgb = s.toSRGB(*values);
    if (!rgb)
        return std::nullopt;
    m_otherSpace = s.kind != Space::Kind::sRGB;
    return finished(TvColor((*rgb)[0], (*rgb)[1], (*rgb)[2], values->alpha));
}

std::optional<TvColor> Reader::color(plist_t object, int depth)
{
    if (!object || plist_get_node_type(object) != PLIST_DICT)
        return std::nullopt;
    // The component form describes the colour exactly; the older fields
    // beside it are only the platform's fallback for old readers.
    if (const auto c = fromCustomSpace(object))
        return c;
    const auto kind = KeyedArchive::integer(m_archive.member(object, "NSColorSpace"));
    if (!kind)
        return std::nullopt;
    m_otherSpace = *kind != deviceRGB && *kind != named;
    auto field = [&](const char* key, int channels) -> std::optional<Components> {
        const auto text = KeyedArchive::data(m_archive.member(object, key));
        return text ? components(*text, channels) : std::nullopt;
    };
    switch (*kind) {
    case calibratedRGB:
    case deviceRGB: {
        const auto values = field("NSRGB", 3);
        if (!values)
            return std::nullopt;
        const auto& c = values->c;
        if (*kind == deviceRGB)
            return finished(TvColor(c[0], c[1], c[2], values->alpha));
        // Decode, change primaries in linear light, encode. A grey of 0.5 decodes to 0.287, passes
        // the matrix unchanged because its rows sum to 1, and comes out as about 0.572.
        const Vec3 lin =
            transformed(genericToSRGB, {genericDecode(c[0]), genericDecode(c[1]), genericDecode(c[2])});
        return finished(fromLinear(lin, values->alpha));
    }
    case calibratedWhite:
    case deviceWhite: {
        const auto values = field("NSWhite", 1);
        if (!values)
            return std::nullopt;
        const double v = values->c[0];
        // Device white is taken as it stands. Calibrated 0.5 becomes 0.218 linear and about 0.504
        // in sRGB; the sign is kept away from pow, as in genericDecode.
        const double w =
            *kind == deviceWhite ? v : TvColor::encode(std::copysign(std::pow(std::fabs(v), 2.2), v));
        return finished(TvColor(w, w, w, values->alpha));
    }
    case deviceCMYK: {
        const auto values = field("NSCMYK", 4);
        if (!values)
            return std::nullopt;
        const auto& c = values->c;
        const auto rgb = ColorSpace::deviceCMYK().sRGBFromCMYK(c[0], c[1], c[2], c[3]);
        if (!rgb)
            return std::nullopt;
        return finished(TvColor((*rgb)[0], (*rgb)[1], (*rgb)[2], values->alpha));
    }
    // Depth counts nested records: 0, 1 and 2 are read, and a catalogue colour at depth 2 gives
    // nothing, so a record that refers to itself comes to an end.
    case named:
        // A catalogue colour carries the value it had when it was archived.
        if (depth < 2)
            return color(m_archive.member(object, "NSColor"), depth + 1);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

Writer::Writer(KeyedArchiveWriter& archive) : m_archive(archive) {}

namespace {

// With precision 0 to_chars writes the shortest text that reads back as the same double, otherwise
// that many significant digits. It adds no NUL, so the length comes from result.ptr.
QByteArray joined(std::initializer_list<double> values, int precision)
{
    QByteArray out;
    char buffer[64];
    for (double v : values) {
        if (!out.isEmpty())
            out.append(' ');
        const auto result = precision > 0 ? std::to_chars(buffer, buffer + sizeof buffer, v,
                                                          std::chars_format::general, precision)
                                          : std::to_chars(buffer, buffer + sizeof buffer, v);
        out.append(buffer, result.ptr - buffer);
    }
    return out;
}

double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

} // namespace

std::uint64_t Writer::color(const TvColor& color)
{
    const double r = finiteOrZero(color.r), g = finiteOrZero(color.g), b = finiteOrZero(color.b);
    const double a = std::clamp(finiteOrZero(color.a), 0.0, 1.0);

    // The UID is taken before the record exists; set fills it at the end, once the records it
    // refers to have their own.
    const std::uint64_t uid = m_archive.reserve();
    if (!m_space) {
        const std::uint64_t space = m_archive.reserve();
        const std::uint64_t icc = m_archive.addData(sRGBProfileBytes());
        plist_t record = plist_new_dict();
        plist_dict_set_item(record, "NSICC", plist_new_uid(icc));
        plist_dict_set_item(record, "NSSpaceID", plist_new_uint(14)); // extended sRGB
        plist_dict_set_item(record, "$class",
                            plist_new_uid(m_archive.classRecord({"NSColorSpace", "NSObject"})));
        m_archive.set(space, record);
        m_space = space;
    }

    // The calibrated-RGB fallback, clipped as the platform writes it.
    static const Mat3 sRGBToGeneric = *invert(genericToSRGB);
    const Vec3 lin =
        transformed(sRGBToGeneric, {TvColor::linearize(r), TvColor::linearize(g), TvColor::linearize(b)});
    // A white of 1.2 is cut to 1 here, while NSComponents keeps 1.2.
    auto fallback = [&](int i) { return std::clamp(genericEncode(lin[i]), 0.0, 1.0); };
    // Alpha is left out at 1, the value the reader assumes when none is written.
    QByteArray rgb = a < 1 ? joined({fallback(0), fallback(1), fallback(2), a}, 10)
                           : joined({fallback(0), fallback(1), fallback(2)}, 10);
    rgb.append('\0');

    plist_t record = plist_new_dict();
    // Shortest round-trip text, so that a list read back gives the same doubles.
    const QByteArray components = joined({r, g, b, a}, 0);
    plist_dict_set_item(record, "NSComponents", plist_new_data(components.constData(), components.size()));
    plist_dict_set_item(record, "NSRGB", plist_new_data(rgb.constData(), rgb.size()));
    // The number describes NSRGB, which holds Generic RGB values; with deviceRGB here a reader of
    // the older form would take them as sRGB.
    plist_dict_set_item(record, "NSColorSpace", plist_new_uint(calibratedRGB));
    plist_dict_set_item(record, "NSCustomColorSpace", plist_new_uid(*m_space));
    plist_dict_set_item(record, "$class", plist_new_uid(m_archive.classRecord({"NSColor", "NSObject"})));
    m_archive.set(uid, record);
    return uid;
}

} // namespace ArchivedColor
