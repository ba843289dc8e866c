/*
 * Turns a colour and its name into one line of source code in a chosen format, and groups the
 * formats into menu families. Rendering starts in ColorFormats::string, which settles the format
 * for the colour's alpha, takes that format's template already split into pieces, and lets a
 * short-lived Values object fill the slots. Tables are joined to the enum by its numeric value, so
 * the enum, the titles, the templates and the families have to change together. The split
 * templates, the families and the family lookup are function-local statics, built on first use and
 * only read afterwards. Names take a separate path: they are walked character by character and
 * reshaped into CSS or Android identifiers.
 */
#include "Model/ColorFormat.h"

#include "Model/NumberText.h"

#include <QTextBoundaryFinder>

#include <unicode/uchar.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

namespace {

using ColorFormats::Family;
using ColorFormats::Platform;

// Sizes the titles, the templates and the lookup tables. Too many entries in one of them fails to
// compile, but too few are filled with empty ones, so a new format needs its title and template
// added by hand.
constexpr std::size_t formatCount = EnumCases<ColorFormat>::cases.size();

// The enumerators have no explicit values, so they count up from 0 in declaration order and serve
// as array indexes.
constexpr std::size_t indexOf(ColorFormat format)
{
    return std::size_t(format);
}

// Titles in declaration order.
constexpr std::array<std::string_view, formatCount> titles{
    "Android ARGB",
    "Android RGB",
    "Android XML",
    "Compose Color",
    "Flutter Color",
    "CGColor RGB",
    "CGColor CMYK",
    "CSS HEX",
    "CSS HSL",
    "CSS HSLA",
    "CSS RGB",
    "CSS RGBA",
    "CSS OKLCH",
    "CSS Variable",
    "CSS var()",
    "Java RGB",
    "Java RGBA",
    ".Net RGB",
    ".Net ARGB",
    "OpenGL RGB",
    "OpenGL RGBA",
    "NSColor Calibrated HSB (Obj-C)",
    "NSColor Calibrated RGB (Obj-C)",
    "NSColor Device HSB (Obj-C)",
    "NSColor Device RGB (Obj-C)",
    "NSColor Device CMYK (Obj-C)",
    "NSColor HSB (Obj-C)",
    "NSColor RGB (Obj-C)",
    "NSColor sRGB (Obj-C)",
    "UIColor HSB (Obj-C)",
    "UIColor RGB (Obj-C)",
    "NSColor Calibrated HSB (Swift)",
    "NSColor Calibrated RGB (Swift)",
    "NSColor Device HSB (Swift)",
    "NSColor Device RGB (Swift)",
    "NSColor Device CMYK (Swift)",
    "NSColor HSB (Swift)",
    "NSColor RGB (Swift)",
    "NSColor sRGB (Swift)",
    "UIColor HSB (Swift)",
    "UIColor RGB (Swift)",
    "SwiftUI Color",
    "SwiftUI Color HSB",
};

// The length is passed along because a string_view need not end in a null character.
QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// The order here is the menu order, both of the families and of the formats inside them. A format
// has to appear in exactly one family: family() dereferences a pointer that is filled in only for
// formats listed here.
std::vector<Family> makeFamilies()
{
    using F = ColorFormat;
    auto family = [](Platform platform, const char* title, std::vector<ColorFormat> formats) {
        return Family{platform, QString::fromLatin1(title), std::move(formats)};
    };
    return {
        family(Platform::web, "CSS",
               {F::cssHex, F::cssRGB, F::cssRGBA, F::cssHSL, F::cssHSLA, F::cssOKLCH, F::cssVariable,
                F::cssVar}),
        family(Platform::apple, "SwiftUI", {F::swiftUIColor, F::swiftUIColorHSB}),
        family(Platform::apple, "UIKit, Swift", {F::swiftUIRGB, F::swiftUIHSB}),
        family(Platform::apple, "AppKit, Swift",
               {F::swiftNSSRGB, F::swiftNSRGB, F::swiftNSHSB, F::swiftNSCalibratedRGB,
                F::swiftNSCalibratedHSB, F::swiftNSDeviceRGB, F::swiftNSDeviceHSB, F::swiftNSDeviceCMYK}),
        family(Platform::apple, "UIKit, Objective-C", {F::uiRGB, F::uiHSB}),
        family(Platform::apple, "AppKit, Objective-C",
               {F::nsSRGB, F::nsRGB, F::nsHSB, F::nsCalibratedRGB, F::nsCalibratedHSB, F::nsDeviceRGB,
                F::nsDeviceHSB, F::nsDeviceCMYK}),
        family(Platform::other, "Android", {F::composeColor, F::androidARGB, F::androidRGB, F::androidXML}),
        family(Platform::other, "Flutter", {F::flutterColor}),
        family(Platform::other, "Java", {F::javaRGB, F::javaRGBA}),
        family(Platform::other, ".Net", {F::netRGB, F::netARGB}),
        family(Platform::other, "OpenGL", {F::openGLRGB, F::openGLRGBA}),
        family(Platform::other, "CGColor", {F::cgColorRGB, F::cgColorCMYK}),
    };
}

// --- Templates ----------------------------------------------------------------

enum class Slot {
    // R, G and B are the components from rgb255(), written as decimal integers.
    R,
    G,
    B,
    // A8 is the alpha byte in decimal, AA the same byte as two upper-case hex digits.
    A8,
    AA,
    RRGGBB,
    // From r to k the values go through FormatOptions::appendNumber, so the options decide how the
    // number looks.
    r,
    g,
    b,
    a,
    h,
    s,
    v,
    c,
    m,
    y,
    k,
    // Hue, saturation and lightness from hsl(), written without decimals; the percent signs are
    // literal text in the templates.
    hue,
    sat,
    light,
    // Alpha with the number of decimals taken from the options, unlike slash, which uses two.
    da,
    hex,
    slug,
    aname,
    f,
    oklch,
    // The last two slots write their own separator along with the alpha, and nothing at all for an
    // opaque colour, so one template serves both cases.
    slash,
    opacity
};

// Maps the words used in braces to slots. Case matters: "R" is an integer component and "r" a
// fractional one.
constexpr std::array<std::pair<std::string_view, Slot>, 28> slotNames{{
    {"R", Slot::R},   {"G", Slot::G},           {"B", Slot::B},         {"A8", Slot::A8},
    {"AA", Slot::AA}, {"RRGGBB", Slot::RRGGBB}, {"r", Slot::r},         {"g", Slot::g},
    {"b", Slot::b},   {"a", Slot::a},           {"h", Slot::h},         {"s", Slot::s},
    {"v", Slot::v},   {"c", Slot::c},           {"m", Slot::m},         {"y", Slot::y},
    {"k", Slot::k},   {"hue", Slot::hue},       {"sat", Slot::sat},     {"light", Slot::light},
    {"da", Slot::da}, {"hex", Slot::hex},       {"slug", Slot::slug},   {"aname", Slot::aname},
    {"f", Slot::f},   {"oklch", Slot::oklch},   {"slash", Slot::slash}, {"opacity", Slot::opacity},
}};

// The templates as written: a word in braces is a value, everything else literal.
constexpr std::array<std::pair<ColorFormat, std::string_view>, formatCount> templates{{
    {ColorFormat::cssHex, "{hex}"},
    {ColorFormat::cssRGB, "rgb({R}, {G}, {B})"},
    {ColorFormat::cssRGBA, "rgba({R}, {G}, {B}, {da})"},
    {ColorFormat::cssHSL, "hsl({hue}, {sat}%, {light}%)"},
    {ColorFormat::cssHSLA, "hsla({hue}, {sat}%, {light}%, {da})"},
    {ColorFormat::cssOKLCH, "oklch({oklch}{slash})"},
    {ColorFormat::cssVariable, "--{slug}: {hex};"},
    {ColorFormat::cssVar, "var(--{slug})"},
    {ColorFormat::swiftUIColor, "Color(red: {r}, green: {g}, blue: {b}{opacity})"},
    {ColorFormat::swiftUIColorHSB, "Color(hue: {h}, saturation: {s}, brightness: {v}{opacity})"},
    {ColorFormat::swiftUIRGB, "UIColor(red: {r}, green: {g}, blue: {b}, alpha: {a})"},
    {ColorFormat::swiftUIHSB, "UIColor(hue: {h}, saturation: {s}, brightness: {v}, alpha: {a})"},
    {ColorFormat::swiftNSSRGB, "NSColor(srgbRed: {r}, green: {g}, blue: {b}, alpha: {a})"},
    {ColorFormat::swiftNSRGB, "NSColor(red: {r}, green: {g}, blue: {b}, alpha: {a})"},
    {ColorFormat::swiftNSHSB, "NSColor(hue: {h}, saturation: {s}, brightness: {v}, alpha: {a})"},
    {ColorFormat::swiftNSCalibratedRGB, "NSColor(calibratedRed: {r}, green: {g}, blue: {b}, alpha: {a})"},
    {ColorFormat::swiftNSCalibratedHSB,
     "NSColor(calibratedHue: {h}, saturation: {s}, brightness: {v}, alpha: {a})"},
    {ColorFormat::swiftNSDeviceRGB, "NSColor(deviceRed: {r}, green: {g}, blue: {b}, alpha: {a})"},
    {ColorFormat::swiftNSDeviceHSB, "NSColor(deviceHue: {h}, saturation: {s}, brightness: {v}, alpha: {a})"},
    {ColorFormat::swiftNSDeviceCMYK,
     "NSColor(deviceCyan: {c}, magenta: {m}, yellow: {y}, black: {k}, alpha: {a})"},
    {ColorFormat::uiRGB, "[UIColor colorWithRed:{r} green:{g} blue:{b} alpha:{a}]"},
    {ColorFormat::uiHSB, "[UIColor colorWithHue:{h} saturation:{s} brightness:{v} alpha:{a}]"},
    {ColorFormat::nsSRGB, "[NSColor colorWithSRGBRed:{r} green:{g} blue:{b} alpha:{a}]"},
    {ColorFormat::nsRGB, "[NSColor colorWithRed:{r} green:{g} blue:{b} alpha:{a}]"},
    {ColorFormat::nsHSB, "[NSColor colorWithHue:{h} saturation:{s} brightness:{v} alpha:{a}]"},
    {ColorFormat::nsCalibratedRGB, "[NSColor colorWithCalibratedRed:{r} green:{g} blue:{b} alpha:{a}]"},
    {ColorFormat::nsCalibratedHSB,
     "[NSColor colorWithCalibratedHue:{h} saturation:{s} brightness:{v} alpha:{a}]"},
    {ColorFormat::nsDeviceRGB, "[NSColor colorWithDeviceRed:{r} green:{g} blue:{b} alpha:{a}]"},
    {ColorFormat::nsDeviceHSB, "[NSColor colorWithDeviceHue:{h} saturation:{s} brightness:{v} alpha:{a}]"},
    {ColorFormat::nsDeviceCMYK,
     "[NSColor colorWithDeviceCyan:{c} magenta:{m} yellow:{y} black:{k} alpha:{a}]"},
    {ColorFormat::composeColor, "Color(0x{AA}{RRGGBB})"},
    {ColorFormat::androidARGB, "#{AA}{RRGGBB}"},
    {ColorFormat::androidRGB, "#{RRGGBB}"},
    {ColorFormat::androidXML, "<color name=\"{aname}\">#{AA}{RRGGBB}</color>"},
    {ColorFormat::flutterColor, "Color(0x{AA}{RRGGBB})"},
    {ColorFormat::javaRGB, "new Color({R}, {G}, {B})"},
    {ColorFormat::javaRGBA, "new Color({R}, {G}, {B}, {A8})"},
    {ColorFormat::netRGB, "Color.FromRgb({R}, {G}, {B})"},
    {ColorFormat::netARGB, "Color.FromArgb({A8}, {R}, {G}, {B})"},
    {ColorFormat::openGLRGB, "glColor3f({r}{f}, {g}{f}, {b}{f})"},
    {ColorFormat::openGLRGBA, "glColor4f({r}{f}, {g}{f}, {b}{f}, {a}{f})"},
    {ColorFormat::cgColorRGB, "CGColorCreateGenericRGB({r}, {g}, {b}, {a})"},
    {ColorFormat::cgColorCMYK, "CGColorCreateGenericCMYK({c}, {m}, {y}, {k}, {a})"},
}};

// One piece of a template: literal text, or a value when slot is set.
struct Piece {
    // Points into the constexpr template text, which lives as long as the program, so nothing is
    // copied.
    QLatin1StringView literal;
    std::optional<Slot> slot;
};

// A template ready for rendering: its pieces in output order, plus two flags that depend on the
// format alone.
struct CompiledTemplate {
    std::vector<Piece> pieces;
    bool fraction255 = false; // denominator "255" rather than "255.0"
    bool upperCased = false;  // the five CSS functional notations
};

Slot slotNamed(std::string_view name)
{
    for (const auto& [text, slot] : slotNames) {
        if (text == name)
            return slot;
    }
    // Reached only if a template uses a word that slotNames lacks. That is undefined behaviour in
    // a release build, so add the slot name before using it in a template.
    Q_UNREACHABLE();
    return Slot::R;
}

// Templates are split into pieces once, so rendering only appends.
const std::array<CompiledTemplate, formatCount>& compiledTemplates()
{
    // Initialising a local static is thread-safe in C++, so concurrent first calls still build the
    // table once.
    static const std::array<CompiledTemplate, formatCount> compiled = [] {
        std::array<CompiledTemplate, formatCount> out{};
        for (const auto& [format, text] : templates) {
            // The templates are listed in menu-like order, not enum order, so each result is filed
            // under its format's index.
            CompiledTemplate& t = out[indexOf(format)];
            std::size_t pos = 0;
            while (pos < text.size()) {
                const std::size_t open = text.find('{', pos);
                // Text before the next brace, or up to the end when there is none, becomes a
                // literal piece. For "rgb({R}, {G}, {B})" the brace is at 4, so "rgb(" is stored
                // and pos becomes 4; the next round finds open equal to pos and reads the slot R,
                // leaving pos at 7.
                if (open != pos) {
                    const std::size_t end = open == std::string_view::npos ? text.size() : open;
                    t.pieces.push_back({QLatin1StringView(text.data() + pos, qsizetype(end - pos)), {}});
                    pos = end;
                    continue;
                }
                // Every opening brace needs a closing one; there is no escape, so a template
                // cannot contain a literal brace.
                const std::size_t close = text.find('}', open);
                t.pieces.push_back({{}, slotNamed(text.substr(open + 1, close - open - 1))});
                pos = close + 1;
            }
            using F = ColorFormat;
            // The RGB initialisers of AppKit, UIKit and SwiftUI get the denominator "255"; HSB,
            // CMYK, CGColor and OpenGL formats keep "255.0".
            switch (format) {
            case F::nsCalibratedRGB:
            case F::nsDeviceRGB:
            case F::nsRGB:
            case F::nsSRGB:
            case F::uiRGB:
            case F::swiftNSCalibratedRGB:
            case F::swiftNSDeviceRGB:
            case F::swiftNSRGB:
            case F::swiftNSSRGB:
            case F::swiftUIRGB:
            case F::swiftUIColor:
                t.fraction255 = true;
                break;
            case F::cssRGB:
            case F::cssRGBA:
            case F::cssHSL:
            case F::cssHSLA:
            case F::cssOKLCH:
                // cssHex, cssVariable and cssVar stay out of this group: hex digits get their case
                // in appendHex, and upper-casing a custom property would change its name, since
                // those names are case-sensitive.
                t.upperCased = true;
                break;
            default:
                break;
            }
        }
        return out;
    }();
    return compiled;
}

// --- Values -------------------------------------------------------------------

double clamp01(double v)
{
    // The negated test also catches not-a-number, which compares false with everything and so
    // becomes 0.
    if (!(v >= 0))
        return 0;
    return v > 1 ? 1 : v;
}

// Alpha byte: clamped, then rounded half away from zero. Clamping keeps an
// alpha outside 0...1 from a decoded record to two hex digits.
int alphaByte(double a)
{
    // An alpha of 0.5 gives 127.5, which rounds to 128, or 80 in hex.
    return int(std::round(clamp01(a) * 255));
}

bool isOpaque(const TvColor& color)
{
    // Written as a negated "less than" so that an alpha that is not a number falls on the opaque
    // side; ">=" would put it on the other.
    return !(color.a < ColorFormats::opaqueAlpha);
}

void appendHexByte(QString& out, int value, bool lower)
{
    // The high four bits come first: 175 is 10 and 15, giving "AF". The masks keep the output at
    // two digits for whatever value comes in.
    const char* digits = lower ? "0123456789abcdef" : "0123456789ABCDEF";
    out.append(QLatin1Char(digits[(value >> 4) & 0xF]));
    out.append(QLatin1Char(digits[value & 0xF]));
}

void appendInt(QString& out, int value)
{
    out.append(QString::number(value));
}

// The values of one rendering, each worked out on first use: converting
// through a CMYK profile costs far more than filling a template.
class Values {
public:
    // Colour, name and options are held by reference, so all three must outlive the object;
    // string() keeps it on the stack for one rendering.
    Values(const TvColor& color, const QString& name, const FormatOptions& options, bool fraction255)
        : m_color(color), m_name(name), m_options(options),
          m_denominator(fraction255 ? QStringView(u"255") : QStringView(u"255.0"))
    {
    }

    // Writes one slot at the end of out. The switch has no default, so a compiler that warns about
    // unhandled enumerators will point here when a slot is added.
    void append(QString& out, Slot slot)
    {
        switch (slot) {
        case Slot::R:
            return appendInt(out, rgb().r);
        case Slot::G:
            return appendInt(out, rgb().g);
        case Slot::B:
            return appendInt(out, rgb().b);
        case Slot::A8:
            return appendInt(out, alphaByte(m_color.a));
        case Slot::AA:
            return appendHexByte(out, alphaByte(m_color.a), false);
        case Slot::RRGGBB:
            return appendRRGGBB(out, false);
        case Slot::r:
            // Taken from the colour itself, not from rgb255(), so the component is not rounded to
            // a byte first.
            return number(out, m_color.r);
        case Slot::g:
            return number(out, m_color.g);
        case Slot::b:
            return number(out, m_color.b);
        case Slot::a:
            return number(out, m_color.a);
        case Slot::h:
            return number(out, hsb().h);
        case Slot::s:
            return number(out, hsb().s);
        case Slot::v:
            return number(out, hsb().b);
        case Slot::c:
            return number(out, cmyk().c);
        case Slot::m:
            return number(out, cmyk().m);
        case Slot::y:
            return number(out, cmyk().y);
        case Slot::k:
            return number(out, cmyk().k);
        case Slot::hue:
            return NumberText::appendFixed(out, hsl().h, 0);
        case Slot::sat:
            return NumberText::appendFixed(out, hsl().s, 0);
        case Slot::light:
            return NumberText::appendFixed(out, hsl().l, 0);
        case Slot::da:
            return NumberText::appendFixed(out, m_color.a, m_options.clampedDecimals());
        case Slot::hex:
            return appendHex(out);
        case Slot::slug:
            // A leading digit is allowed because both templates that use the slug put "--" in
            // front of it.
            out.append(ColorFormats::cssSlug(m_name, true));
            return;
        case Slot::aname:
            return appendAndroidName(out);
        case Slot::f:
            // The float suffix is dropped when the options ask for fractions.
            if (!m_options.useFractions)
                out.append(u'f');
            return;
        case Slot::oklch:
            return appendOklch(out);
        case Slot::slash:
            if (!isOpaque(m_color)) {
                out.append(QLatin1StringView(" / "));
                NumberText::appendFixed(out, m_color.a, 2);
            }
            return;
        case Slot::opacity:
            if (!isOpaque(m_color)) {
                out.append(QLatin1StringView(", opacity: "));
                number(out, m_color.a);
            }
            return;
        }
    }

private:
    // The denominator was fixed by the template's flag; the options decide whether it is used.
    void number(QString& out, double value) const { m_options.appendNumber(out, value, m_denominator); }

    const TvColor::RGB255& rgb()
    {
        if (!m_have.rgb) {
            m_rgb = m_color.rgb255();
            m_have.rgb = true;
        }
        return m_rgb;
    }
    const TvColor::HSB& hsb()
    {
        if (!m_have.hsb) {
            m_hsb = m_color.hsb();
            m_have.hsb = true;
        }
        return m_hsb;
    }
    const TvColor::HSL& hsl()
    {
        if (!m_have.hsl) {
            m_hsl = m_color.hsl();
            m_have.hsl = true;
        }
        return m_hsl;
    }
    // The four CMYK slots share this one conversion, and templates without them never run it.
    const TvColor::CMYK& cmyk()
    {
        if (!m_have.cmyk) {
            m_cmyk = m_color.cmyk();
            m_have.cmyk = true;
        }
        return m_cmyk;
    }

    void appendRRGGBB(QString& out, bool lower)
    {
        appendHexByte(out, rgb().r, lower);
        appendHexByte(out, rgb().g, lower);
        appendHexByte(out, rgb().b, lower);
    }

    // Writes six digits, or eight for a colour that is not opaque. The alpha goes last, as CSS has
    // it, whereas the Android style templates put {AA} before {RRGGBB}.
    void appendHex(QString& out)
    {
        if (m_options.cssPrefixHash)
            out.append(u'#');
        const bool lower = !m_options.cssUppercase;
        appendRRGGBB(out, lower);
        if (!isOpaque(m_color))
            appendHexByte(out, alphaByte(m_color.a), lower);
    }

    void appendOklch(QString& out) const
    {
        // Lightness is taken over directly; chroma is the distance of (a, b) from the grey axis
        // and hue the angle of that point in degrees.
        const TvColor::Lab lab = m_color.oklab();
        const double chroma = std::sqrt(lab.a * lab.a + lab.b * lab.b);
        double hue = 0;
        // A chroma this small prints as zero at three decimals, and the angle of a near-grey is
        // mostly rounding noise, so the hue stays 0.
        if (!(chroma < 0.0005)) {
            hue = std::atan2(lab.b, lab.a) * 180 / std::numbers::pi;
            // atan2 gives angles from -180 to 180. With a at 0 and b at -0.1 it yields -90, which
            // becomes 270.
            if (hue < 0)
                hue += 360;
        }
        NumberText::appendFixed(out, lab.L, 3);
        out.append(u' ');
        NumberText::appendFixed(out, chroma, 3);
        out.append(u' ');
        NumberText::appendFixed(out, hue, 1);
    }

    // Defined further down, after the name helper it needs.
    void appendAndroidName(QString& out) const;

    const TvColor& m_color;
    const QString& m_name;
    const FormatOptions& m_options;
    QStringView m_denominator;
    // Plain flags rather than std::optional: g++ 12 at -O3 warns falsely
    // about optionals read after a guarded assignment.
    struct {
        bool rgb = false;
        bool hsb = false;
        bool hsl = false;
        bool cmyk = false;
    } m_have;
    // These hold meaningful values only once the matching flag in m_have is set, so read them
    // through the accessors.
    TvColor::RGB255 m_rgb;
    TvColor::HSB m_hsb;
    TvColor::HSL m_hsl;
    TvColor::CMYK m_cmyk;
};

// --- Names --------------------------------------------------------------------

// Names are judged a user-perceived character at a time, by its first code
// point, so that "é" written with a combining accent is one letter.
char32_t firstCodePoint(QStringView text)
{
    // Both halves of the pair are checked, so a lone surrogate is returned as its own code unit
    // instead of being combined with an unrelated neighbour.
    if (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text.isEmpty() ? 0 : text[0].unicode();
}

// Calls fn in order with a piece of text and the piece's first code point. The piece is a view
// into the caller's text and may be several code units long.
template <typename Fn> void forEachCharacter(QStringView text, Fn&& fn)
{
    // In plain ASCII one code unit is one character, so the boundary finder can be skipped. A
    // carriage return rules this out because CR followed by LF counts as a single character.
    bool simple = true;
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x80 || ch == u'\r') {
            simple = false;
            break;
        }
    }
    if (simple) {
        for (qsizetype i = 0; i < text.size(); ++i)
            fn(text.mid(i, 1), char32_t(text[i].unicode()));
        return;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = finder.toNextBoundary();
        // The finder returns -1 when it has no further boundary. Taking the rest of the text then
        // guarantees that the loop moves on and ends.
        if (end <= start)
            end = text.size();
        const QStringView piece = text.mid(start, end - start);
        fn(piece, firstCodePoint(piece));
        start = end;
    }
}

bool isLetter(char32_t c)
{
    // The Alphabetic property covers letters of all scripts, and some marks and letter-like
    // numbers too.
    return u_hasBinaryProperty(UChar32(c), UCHAR_ALPHABETIC);
}

bool isNumber(char32_t c)
{
    // Wider than the decimal digits: characters such as "½" and "²" have a numeric type as well.
    return u_getIntPropertyValue(UChar32(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isUpper(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_UPPERCASE);
}

bool isLower(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_LOWERCASE);
}

// True for one upper-case letter followed only by lower-case ones, at least two characters in all.
// "Red" passes; "R", "RED", "Red2" and "Red-Orange" do not, as digits and hyphens are not
// lower-case.
bool isCapitalisedWord(QStringView stem)
{
    int count = 0;
    bool capitalised = true;
    forEachCharacter(stem, [&](QStringView, char32_t first) {
        if (count == 0 ? !isUpper(first) : !isLower(first))
            capitalised = false;
        ++count;
    });
    return capitalised && count >= 2;
}

// Every character that is neither a letter nor a number replaced by one mark.
QString replaceNonAlphanumerics(QStringView text, QChar mark)
{
    QString out;
    // A mark is one code unit and replaces at least one, so the result never outgrows this.
    out.reserve(text.size());
    forEachCharacter(text, [&](QStringView piece, char32_t first) {
        if (isLetter(first) || isNumber(first))
            out.append(piece);
        else
            out.append(mark);
    });
    return out;
}

void Values::appendAndroidName(QString& out) const
{
    // "Sky Blue" becomes "sky_blue". Unlike cssSlug, runs of marks are not merged or trimmed and
    // an empty name stays empty.
    out.append(replaceNonAlphanumerics(m_name.toLower(), u'_'));
}

} // namespace

// --- Public -------------------------------------------------------------------

QString ColorFormats::Family::id() const
{
    return caseName(platform) + u'.' + title;
}

QString ColorFormats::title(ColorFormat format)
{
    return latin1(titles[indexOf(format)]);
}

// Callers may hold on to the reference, and family() keeps pointers to the elements, so the vector
// must not be modified after it is built.
const std::vector<Family>& ColorFormats::families()
{
    static const std::vector<Family> all = makeFamilies();
    return all;
}

// Returns copies, in menu order.
std::vector<Family> ColorFormats::families(Platform platform)
{
    std::vector<Family> out;
    for (const Family& f : families()) {
        if (f.platform == platform)
            out.push_back(f);
    }
    return out;
}

std::vector<ColorFormat> ColorFormats::formats(Platform platform)
{
    std::vector<ColorFormat> out;
    for (const Family& f : families()) {
        if (f.platform == platform)
            out.insert(out.end(), f.formats.begin(), f.formats.end());
    }
    return out;
}

const Family& ColorFormats::family(ColorFormat format)
{
    // Inverts the families into a table by format, so that later lookups are a single index.
    static const std::array<const Family*, formatCount> byFormat = [] {
        std::array<const Family*, formatCount> out{};
        for (const Family& f : families()) {
            for (const ColorFormat member : f.formats)
                out[indexOf(member)] = &f;
        }
        return out;
    }();
    return *byFormat[indexOf(format)];
}

const QSet<ColorFormat>& ColorFormats::defaultFavourites()
{
    using F = ColorFormat;
    // A set has no order of its own; take the order for display from families().
    static const QSet<ColorFormat> favourites{F::cssHex,       F::cssRGB,     F::cssRGBA,
                                              F::cssHSL,       F::cssHSLA,    F::cssOKLCH,
                                              F::swiftUIColor, F::swiftUIRGB, F::swiftNSSRGB};
    return favourites;
}

std::optional<ColorFormat> ColorFormats::alphaSibling(ColorFormat format)
{
    switch (format) {
    case ColorFormat::androidRGB:
        return ColorFormat::androidARGB;
    case ColorFormat::cssHSL:
        return ColorFormat::cssHSLA;
    case ColorFormat::cssRGB:
        return ColorFormat::cssRGBA;
    case ColorFormat::javaRGB:
        return ColorFormat::javaRGBA;
    case ColorFormat::netRGB:
        return ColorFormat::netARGB;
    case ColorFormat::openGLRGB:
        return ColorFormat::openGLRGBA;
    // The other formats carry alpha in their own template where the colour needs it, or, like
    // cssVar, write no colour value at all.
    default:
        return std::nullopt;
    }
}

ColorFormat ColorFormats::resolved(ColorFormat format, const TvColor& color)
{
    if (isOpaque(color))
        return format;
    // A cssRGB request with alpha 0.5 is written as cssRGBA, while cssHex stays itself and adds
    // two digits.
    return alphaSibling(format).value_or(format);
}

QString ColorFormats::string(ColorFormat format, const TvColor& color, const QString& name,
                             const FormatOptions& options)
{
    // The template is looked up after the sibling rule, so the two flags also belong to the format
    // actually written.
    const CompiledTemplate& t = compiledTemplates()[indexOf(resolved(format, color))];
    Values values(color, name, options, t.fraction255);
    QString out;
    out.reserve(96);
    for (const Piece& piece : t.pieces) {
        if (piece.slot)
            values.append(out, *piece.slot);
        else
            out.append(piece.literal);
    }
    // Done on the finished text, so the function name and the digits change together: "rgb(" turns
    // into "RGB(".
    if (t.upperCased && options.cssUppercase)
        out = std::move(out).toUpper();
    // Only the space after a comma goes: "rgb(1, 2, 3)" becomes "rgb(1,2,3)". The spaces that
    // separate OKLCH values, or follow a colon, stay.
    if (options.removeWhitespace)
        out.replace(QLatin1StringView(", "), QLatin1StringView(","));
    return out;
}

// Goes through the whole text and clears ok at the first offence; nothing sets it back.
bool ColorFormats::isIdentifier(QStringView text, bool leadingDigitAllowed)
{
    if (text.isEmpty())
        return false;
    bool ok = true;
    int index = 0;
    bool leadingHyphen = false;
    forEachCharacter(text, [&](QStringView piece, char32_t first) {
        const bool number = isNumber(first);
        // The hyphen and underscore must be the entire character, so one with a combining mark
        // attached is refused.
        if (!(isLetter(first) || number || piece == u"-" || piece == u"_"))
            ok = false;
        if (!leadingDigitAllowed) {
            if (index == 0 && number)
                ok = false;
            // Refuses names such as "-5a"; "-a5" passes, because its number is not directly after
            // the leading hyphen.
            if (index == 1 && leadingHyphen && number)
                ok = false;
        }
        if (index == 0)
            leadingHyphen = piece == u"-";
        ++index;
    });
    return ok;
}

QString ColorFormats::cssSlug(QStringView name, bool leadingDigitAllowed)
{
    // Strips a leading run of these signs in whatever mix: "--$brand" and "@brand" both leave
    // "brand".
    qsizetype start = 0;
    while (start < name.size() && (name[start] == u'-' || name[start] == u'$' || name[start] == u'@'))
        ++start;
    const QStringView stem = name.mid(start);

    // "brandBlue" and "RED" are returned untouched, but a single capitalised word such as "Red"
    // reads as an ordinary colour name and goes on to be lower-cased. An empty stem is no
    // identifier, so it goes on as well.
    if (!isCapitalisedWord(stem) && isIdentifier(stem, leadingDigitAllowed))
        return stem.toString();

    // "Sky Blue!" becomes "sky-blue-" here and "sky-blue" after trimming. Underscores turn into
    // hyphens too on this path.
    QString text = replaceNonAlphanumerics(stem.toString().toLower(), u'-');
    // One pass only halves a long run, four hyphens becoming two, so it repeats until no pair is
    // left.
    while (text.contains(QLatin1StringView("--")))
        text.replace(QLatin1StringView("--"), QLatin1StringView("-"));
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from] == u'-')
        ++from;
    while (to > from && text[to - 1] == u'-')
        --to;
    text = text.mid(from, to - from);

    if (text.isEmpty())
        return QStringLiteral("color");
    // The prefix is added on this path even when a leading digit is allowed: "500 Blue" gives
    // "color-500-blue", while a plain "500" was already returned above in that case.
    return isNumber(firstCodePoint(text)) ? QStringLiteral("color-") + text : text;
}
