#pragma once

#include "Model/EnumNames.h"
#include "Model/FormatOptions.h"
#include "Model/TvColor.h"

#include <QSet>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>
#include <vector>

// The colour-code formats a colour can be copied as. Stored by case name
// (caseName / fromCaseName); allCases<ColorFormat>() gives the declaration order.
enum class ColorFormat {
    androidARGB,
    androidRGB,
    androidXML,
    composeColor,
    flutterColor,
    cgColorRGB,
    cgColorCMYK,
    cssHex,
    cssHSL,
    cssHSLA,
    cssRGB,
    cssRGBA,
    cssOKLCH,
    cssVariable,
    cssVar,
    javaRGB,
    javaRGBA,
    netRGB,
    netARGB,
    openGLRGB,
    openGLRGBA,
    nsCalibratedHSB,
    nsCalibratedRGB,
    nsDeviceHSB,
    nsDeviceRGB,
    nsDeviceCMYK,
    nsHSB,
    nsRGB,
    nsSRGB,
    uiHSB,
    uiRGB,
    swiftNSCalibratedHSB,
    swiftNSCalibratedRGB,
    swiftNSDeviceHSB,
    swiftNSDeviceRGB,
    swiftNSDeviceCMYK,
    swiftNSHSB,
    swiftNSRGB,
    swiftNSSRGB,
    swiftUIHSB,
    swiftUIRGB,
    swiftUIColor,
    swiftUIColorHSB
};

template <> struct EnumCases<ColorFormat> {
    static constexpr std::array<std::pair<ColorFormat, std::string_view>, 43> cases{{
        {ColorFormat::androidARGB, "androidARGB"},
        {ColorFormat::androidRGB, "androidRGB"},
        {ColorFormat::androidXML, "androidXML"},
        {ColorFormat::composeColor, "composeColor"},
        {ColorFormat::flutterColor, "flutterColor"},
        {ColorFormat::cgColorRGB, "cgColorRGB"},
        {ColorFormat::cgColorCMYK, "cgColorCMYK"},
        {ColorFormat::cssHex, "cssHex"},
        {ColorFormat::cssHSL, "cssHSL"},
        {ColorFormat::cssHSLA, "cssHSLA"},
        {ColorFormat::cssRGB, "cssRGB"},
        {ColorFormat::cssRGBA, "cssRGBA"},
        {ColorFormat::cssOKLCH, "cssOKLCH"},
        {ColorFormat::cssVariable, "cssVariable"},
        {ColorFormat::cssVar, "cssVar"},
        {ColorFormat::javaRGB, "javaRGB"},
        {ColorFormat::javaRGBA, "javaRGBA"},
        {ColorFormat::netRGB, "netRGB"},
        {ColorFormat::netARGB, "netARGB"},
        {ColorFormat::openGLRGB, "openGLRGB"},
        {ColorFormat::openGLRGBA, "openGLRGBA"},
        {ColorFormat::nsCalibratedHSB, "nsCalibratedHSB"},
        {ColorFormat::nsCalibratedRGB, "nsCalibratedRGB"},
        {ColorFormat::nsDeviceHSB, "nsDeviceHSB"},
        {ColorFormat::nsDeviceRGB, "nsDeviceRGB"},
        {ColorFormat::nsDeviceCMYK, "nsDeviceCMYK"},
        {ColorFormat::nsHSB, "nsHSB"},
        {ColorFormat::nsRGB, "nsRGB"},
        {ColorFormat::nsSRGB, "nsSRGB"},
        {ColorFormat::uiHSB, "uiHSB"},
        {ColorFormat::uiRGB, "uiRGB"},
        {ColorFormat::swiftNSCalibratedHSB, "swiftNSCalibratedHSB"},
        {ColorFormat::swiftNSCalibratedRGB, "swiftNSCalibratedRGB"},
        {ColorFormat::swiftNSDeviceHSB, "swiftNSDeviceHSB"},
        {ColorFormat::swiftNSDeviceRGB, "swiftNSDeviceRGB"},
        {ColorFormat::swiftNSDeviceCMYK, "swiftNSDeviceCMYK"},
        {ColorFormat::swiftNSHSB, "swiftNSHSB"},
        {ColorFormat::swiftNSRGB, "swiftNSRGB"},
        {ColorFormat::swiftNSSRGB, "swiftNSSRGB"},
        {ColorFormat::swiftUIHSB, "swiftUIHSB"},
        {ColorFormat::swiftUIRGB, "swiftUIRGB"},
        {ColorFormat::swiftUIColor, "swiftUIColor"},
        {ColorFormat::swiftUIColorHSB, "swiftUIColorHSB"},

    }};
};

inline size_t qHash(ColorFormat format, size_t seed = 0) noexcept
{
    return ::qHash(int(format), seed);
}

// What can be asked of a format: titles, menu grouping, alpha siblings and
// the code itself. Every function is pure; the code reads the chosen RGB and
// CMYK profiles.
namespace ColorFormats {

// The platform heading of the format menus. Stored by case name.
enum class Platform { web, apple, other };

// A heading of the format menus: the formats of one platform and language.
struct Family {
    Platform platform = Platform::web;
    QString title;
    std::vector<ColorFormat> formats; // in menu order

    // The platform's case name, "." and the title ("web.CSS", "other..Net").
    [[nodiscard]] QString id() const;
    friend bool operator==(const Family&, const Family&) = default;
};

// A colour is opaque from this alpha up; below it code carries alpha.
inline constexpr double opaqueAlpha = 0.999;

// The menu title ("CSS HEX", "NSColor sRGB (Swift)").
[[nodiscard]] QString title(ColorFormat format);

// The 12 families in menu order; built once, never changed.
[[nodiscard]] const std::vector<Family>& families();
[[nodiscard]] std::vector<Family> families(Platform platform);
// The formats of families(platform), joined in order.
[[nodiscard]] std::vector<ColorFormat> formats(Platform platform);
// The family a format belongs to.
[[nodiscard]] const Family& family(ColorFormat format);

// The nine formats the settings start with as favourites.
[[nodiscard]] const QSet<ColorFormat>& defaultFavourites();

// The format that writes alpha in place of one that cannot; nothing for the
// 37 formats that have no sibling.
[[nodiscard]] std::optional<ColorFormat> alphaSibling(ColorFormat format);
// The format actually written for the colour: the alpha sibling when the
// colour is not opaque (alpha below 0.999; not a number counts as opaque)
// and there is one.
[[nodiscard]] ColorFormat resolved(ColorFormat format, const TvColor& color);

// The colour as one line of code in the format (after the sibling rule).
// The name is used by cssVariable, cssVar and androidXML only and may be
// empty. Never fails. An alpha outside 0...1 (or not a number) is clamped
// into it wherever it is written as a byte.
[[nodiscard]] QString string(ColorFormat format, const TvColor& color, const QString& name,
                             const FormatOptions& options);

// A CSS custom-property name (without "--") from a colour name: stylesheet
// prefixes dropped, identifiers kept as they are, other names lower-cased and
// hyphenated; "color" when nothing is left, "color-" before a leading number.
[[nodiscard]] QString cssSlug(QStringView name, bool leadingDigitAllowed);
// Whether text may stand as a custom-property name unchanged: not empty, only
// letters, numbers, "-" and "_"; without leadingDigitAllowed, no leading
// number and no number right after a leading "-".
[[nodiscard]] bool isIdentifier(QStringView text, bool leadingDigitAllowed);

} // namespace ColorFormats

template <> struct EnumCases<ColorFormats::Platform> {
    static constexpr std::array<std::pair<ColorFormats::Platform, std::string_view>, 3> cases{{
        {ColorFormats::Platform::web, "web"},
        {ColorFormats::Platform::apple, "apple"},
        {ColorFormats::Platform::other, "other"},
    }};
};
