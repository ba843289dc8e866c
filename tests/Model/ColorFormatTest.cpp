/*
 * Checks the text written for a colour in each output format, together with the format list, its
 * grouping and the naming rules. One table of expected strings drives most of it: expectTable()
 * runs the table through ColorFormats::string, once in the ordinary locale and once under a
 * comma-decimal one, and a coverage test reads the same rows to see that no format lacks an opaque
 * case. The remaining tests pin case names, titles, families, alpha siblings, slugs and
 * identifiers directly. The C locale, the default QLocale and the shared RGB profile are
 * process-wide, so a test that changes one puts it back before it ends, or the table's expected
 * bytes and decimals would no longer hold for later tests.
 */
#include "Model/ColorFormat.h"

#include "Model/ColorProfiles.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <set>
#include <string>

using F = ColorFormat;

namespace {

// The components are exact in binary, so rounding ties really occur. 0.5 * 255 = 127.5 becomes
// byte 128 (0x80) and 0.25 * 255 = 63.75 becomes 64 (0x40). The hue is 20 degrees, or 20 / 360 =
// 0.06 as a decimal, and the lightness (1 + 0.25) / 2 = 62.5% is written as 62, not 63.
constexpr TvColor orange{1, 0.5, 0.25, 1};
// Alpha 0.5 * 255 = 127.5 also becomes 0x80. The Android, Flutter and Compose forms put that byte
// first (#80FF8040), CSS hex puts it last (#ff804080).
constexpr TvColor orangeHalf{1, 0.5, 0.25, 0.5};
// Blue is the largest component here, which reaches another branch of the hue calculation: 60 * (4
// + (0.2 - 0.4) / 0.4) = 210 degrees. Black is 1 - 0.6 = 0.40 and cyan (1 - 0.2 - 0.4) / 0.6 =
// 0.67. The bytes are 51, 102, 153 and 204, so 0xCC336699 with alpha in front.
constexpr TvColor slate{0.2, 0.4, 0.6, 0.8};
// The capitals and the space show how each format rewrites a name: Android XML gives burnt_orange,
// the CSS forms give burnt-orange.
const QString burnt = QStringLiteral("Burnt Orange");

// Builds an option set that differs from the defaults only in what the callback changes, so a new
// default reaches all the sets below. The parameter is a plain function pointer, so a lambda
// passed here must not capture anything.
FormatOptions options(void (*change)(FormatOptions&))
{
    FormatOptions o;
    change(o);
    return o;
}

// The expected strings rely on these defaults: two decimals, lower-case CSS hex with a leading
// hash, and a space after commas.
const FormatOptions defaults;
// Numbers are written as n/255 with one digit after the point: 0.25 gives 63.75, written 63.8, and
// 0.75 gives 191.25, written 191.2, as an exact tie goes to the even digit. The divisor's spelling
// depends on the format: /255 for the NSColor and SwiftUI RGB forms, /255.0 for HSB, CMYK and
// OpenGL, where the f suffix also goes.
const FormatOptions fractions = options([](FormatOptions& o) { o.useFractions = true; });
// Only a space that follows a comma is dropped. The spaces after colons, around the slash in
// oklch() and between Objective-C arguments stay, so the nsSRGB row is the same as with the
// defaults.
const FormatOptions squeezed = options([](FormatOptions& o) { o.removeWhitespace = true; });
// Upper case reaches the CSS function names and hex digits. A variable's name and the word var
// keep their case, since custom property names are case-sensitive in CSS.
const FormatOptions upper = options([](FormatOptions& o) { o.cssUppercase = true; });
// Both switches at once, to show that they are independent: #ff8040 becomes FF8040.
const FormatOptions upperNoHash = options([](FormatOptions& o) {
    o.cssUppercase = true;
    o.cssPrefixHash = false;
});
// Drops the hash from the value only; a variable keeps the two dashes before its name.
const FormatOptions noHash = options([](FormatOptions& o) { o.cssPrefixHash = false; });
// Below the lower limit, so one digit is written. 0.25 then comes out as 0.2, not 0.3, because the
// tie goes to the even digit.
const FormatOptions decimals0 = options([](FormatOptions& o) { o.decimals = 0; });
// Above the upper limit, so five digits are written. oklch() ignores the setting: it keeps three,
// three and one digits for its components and two for alpha.
const FormatOptions decimals9 = options([](FormatOptions& o) { o.decimals = 9; });

// One expected conversion. The rows fill it by position, so the order of the fields matters, and
// it differs from the argument order of ColorFormats::string, which takes the name before the
// options.
struct Row {
    // Shown when the row fails, so it should be unique enough to find the row by.
    const char* label;
    TvColor color;
    // The format asked for, not always the one written: a translucent colour may switch it to its
    // alpha sibling, as cssRGB does to rgba().
    ColorFormat format;
    FormatOptions options;
    QString name;
    QString expected;
};

// Colour, format, options and name, and the exact text written.
const std::vector<Row>& rows()
{
    // Built on the first call and shared by the tests after that. The edge rows follow from small
    // sums. Alpha 0.9989 counts as translucent, yet 0.9989 * 255 = 254.7 rounds to 255, hence
    // #ff8040ff. A red of 1.07 stays 1.07 as a decimal and 272.9/255 as a fraction, but is clamped
    // to 255 as a byte, just as -0.02 becomes 0. An alpha that is not a number leaves javaRGB
    // without an alpha argument.
    static const std::vector<Row> table = {
        // Every format, opaque, default options.
        {"androidARGB", orange, F::androidARGB, defaults, burnt, "#FFFF8040"},
        {"androidRGB", orange, F::androidRGB, defaults, burnt, "#FF8040"},
        {"androidXML", orange, F::androidXML, defaults, burnt,
         "<color name=\"burnt_orange\">#FFFF8040</color>"},
        {"composeColor", orange, F::composeColor, defaults, burnt, "Color(0xFFFF8040)"},
        {"flutterColor", orange, F::flutterColor, defaults, burnt, "Color(0xFFFF8040)"},
        {"cgColorRGB", orange, F::cgColorRGB, defaults, burnt,
         "CGColorCreateGenericRGB(1.00, 0.50, 0.25, 1.00)"},
        {"cgColorCMYK", orange, F::cgColorCMYK, defaults, burnt,
         "CGColorCreateGenericCMYK(0.00, 0.50, 0.75, 0.00, 1.00)"},
        {"cssHex", orange, F::cssHex, defaults, burnt, "#ff8040"},
        {"cssHSL", orange, F::cssHSL, defaults, burnt, "hsl(20, 100%, 62%)"},
        {"cssHSLA", orange, F::cssHSLA, defaults, burnt, "hsla(20, 100%, 62%, 1.00)"},
        {"cssRGB", orange, F::cssRGB, defaults, burnt, "rgb(255, 128, 64)"},
        {"cssRGBA", orange, F::cssRGBA, defaults, burnt, "rgba(255, 128, 64, 1.00)"},
        {"cssOKLCH", orange, F::cssOKLCH, defaults, burnt, "oklch(0.734 0.173 44.9)"},
        {"cssVariable", orange, F::cssVariable, defaults, burnt, "--burnt-orange: #ff8040;"},
        {"cssVar", orange, F::cssVar, defaults, burnt, "var(--burnt-orange)"},
        {"javaRGB", orange, F::javaRGB, defaults, burnt, "new Color(255, 128, 64)"},
        {"javaRGBA", orange, F::javaRGBA, defaults, burnt, "new Color(255, 128, 64, 255)"},
        {"netRGB", orange, F::netRGB, defaults, burnt, "Color.FromRgb(255, 128, 64)"},
        {"netARGB", orange, F::netARGB, defaults, burnt, "Color.FromArgb(255, 255, 128, 64)"},
        {"openGLRGB", orange, F::openGLRGB, defaults, burnt, "glColor3f(1.00f, 0.50f, 0.25f)"},
        {"openGLRGBA", orange, F::openGLRGBA, defaults, burnt, "glColor4f(1.00f, 0.50f, 0.25f, 1.00f)"},
        {"nsCalibratedHSB", orange, F::nsCalibratedHSB, defaults, burnt,
         "[NSColor colorWithCalibratedHue:0.06 saturation:0.75 brightness:1.00 alpha:1.00]"},
        {"nsCalibratedRGB", orange, F::nsCalibratedRGB, defaults, burnt,
         "[NSColor colorWithCalibratedRed:1.00 green:0.50 blue:0.25 alpha:1.00]"},
        {"nsDeviceHSB", orange, F::nsDeviceHSB, defaults, burnt,
         "[NSColor colorWithDeviceHue:0.06 saturation:0.75 brightness:1.00 alpha:1.00]"},
        {"nsDeviceRGB", orange, F::nsDeviceRGB, defaults, burnt,
         "[NSColor colorWithDeviceRed:1.00 green:0.50 blue:0.25 alpha:1.00]"},
        {"nsDeviceCMYK", orange, F::nsDeviceCMYK, defaults, burnt,
         "[NSColor colorWithDeviceCyan:0.00 magenta:0.50 yellow:0.75 black:0.00 alpha:1.00]"},
        {"nsHSB", orange, F::nsHSB, defaults, burnt,
         "[NSColor colorWithHue:0.06 saturation:0.75 brightness:1.00 alpha:1.00]"},
        {"nsRGB", orange, F::nsRGB, defaults, burnt,
         "[NSColor colorWithRed:1.00 green:0.50 blue:0.25 alpha:1.00]"},
        {"nsSRGB", orange, F::nsSRGB, defaults, burnt,
         "[NSColor colorWithSRGBRed:1.00 green:0.50 blue:0.25 alpha:1.00]"},
        {"uiHSB", orange, F::uiHSB, defaults, burnt,
         "[UIColor colorWithHue:0.06 saturation:0.75 brightness:1.00 alpha:1.00]"},
        {"uiRGB", orange, F::uiRGB, defaults, burnt,
         "[UIColor colorWithRed:1.00 green:0.50 blue:0.25 alpha:1.00]"},
        {"swiftNSCalibratedHSB", orange, F::swiftNSCalibratedHSB, defaults, burnt,
         "NSColor(calibratedHue: 0.06, saturation: 0.75, brightness: 1.00, alpha: 1.00)"},
        {"swiftNSCalibratedRGB", orange, F::swiftNSCalibratedRGB, defaults, burnt,
         "NSColor(calibratedRed: 1.00, green: 0.50, blue: 0.25, alpha: 1.00)"},
        {"swiftNSDeviceHSB", orange, F::swiftNSDeviceHSB, defaults, burnt,
         "NSColor(deviceHue: 0.06, saturation: 0.75, brightness: 1.00, alpha: 1.00)"},
        {"swiftNSDeviceRGB", orange, F::swiftNSDeviceRGB, defaults, burnt,
         "NSColor(deviceRed: 1.00, green: 0.50, blue: 0.25, alpha: 1.00)"},
        {"swiftNSDeviceCMYK", orange, F::swiftNSDeviceCMYK, defaults, burnt,
         "NSColor(deviceCyan: 0.00, magenta: 0.50, yellow: 0.75, black: 0.00, alpha: 1.00)"},
        {"swiftNSHSB", orange, F::swiftNSHSB, defaults, burnt,
         "NSColor(hue: 0.06, saturation: 0.75, brightness: 1.00, alpha: 1.00)"},
        {"swiftNSRGB", orange, F::swiftNSRGB, defaults, burnt,
         "NSColor(red: 1.00, green: 0.50, blue: 0.25, alpha: 1.00)"},
        {"swiftNSSRGB", orange, F::swiftNSSRGB, defaults, burnt,
         "NSColor(srgbRed: 1.00, green: 0.50, blue: 0.25, alpha: 1.00)"},
        {"swiftUIHSB", orange, F::swiftUIHSB, defaults, burnt,
         "UIColor(hue: 0.06, saturation: 0.75, brightness: 1.00, alpha: 1.00)"},
        {"swiftUIRGB", orange, F::swiftUIRGB, defaults, burnt,
         "UIColor(red: 1.00, green: 0.50, blue: 0.25, alpha: 1.00)"},
        {"swiftUIColor", orange, F::swiftUIColor, defaults, burnt,
         "Color(red: 1.00, green: 0.50, blue: 0.25)"},
        {"swiftUIColorHSB", orange, F::swiftUIColorHSB, defaults, burnt,
         "Color(hue: 0.06, saturation: 0.75, brightness: 1.00)"},

        // Alpha 0.5: siblings replace the six formats without alpha.
        {"half cssHex", orangeHalf, F::cssHex, defaults, burnt, "#ff804080"},
        {"half cssRGB", orangeHalf, F::cssRGB, defaults, burnt, "rgba(255, 128, 64, 0.50)"},
        {"half cssHSL", orangeHalf, F::cssHSL, defaults, burnt, "hsla(20, 100%, 62%, 0.50)"},
        {"half cssOKLCH", orangeHalf, F::cssOKLCH, defaults, burnt, "oklch(0.734 0.173 44.9 / 0.50)"},
        {"half cssVariable", orangeHalf, F::cssVariable, defaults, burnt, "--burnt-orange: #ff804080;"},
        {"half cssVar", orangeHalf, F::cssVar, defaults, burnt, "var(--burnt-orange)"},
        {"half androidRGB", orangeHalf, F::androidRGB, defaults, burnt, "#80FF8040"},
        {"half androidXML", orangeHalf, F::androidXML, defaults, burnt,
         "<color name=\"burnt_orange\">#80FF8040</color>"},
        {"half flutterColor", orangeHalf, F::flutterColor, defaults, burnt, "Color(0x80FF8040)"},
        {"half javaRGB", orangeHalf, F::javaRGB, defaults, burnt, "new Color(255, 128, 64, 128)"},
        {"half netRGB", orangeHalf, F::netRGB, defaults, burnt, "Color.FromArgb(128, 255, 128, 64)"},
        {"half openGLRGB", orangeHalf, F::openGLRGB, defaults, burnt,
         "glColor4f(1.00f, 0.50f, 0.25f, 0.50f)"},
        {"half swiftUIColor", orangeHalf, F::swiftUIColor, defaults, burnt,
         "Color(red: 1.00, green: 0.50, blue: 0.25, opacity: 0.50)"},
        {"half swiftUIColorHSB", orangeHalf, F::swiftUIColorHSB, defaults, burnt,
         "Color(hue: 0.06, saturation: 0.75, brightness: 1.00, opacity: 0.50)"},
        {"half cgColorRGB", orangeHalf, F::cgColorRGB, defaults, burnt,
         "CGColorCreateGenericRGB(1.00, 0.50, 0.25, 0.50)"},
        {"slate nsDeviceHSB", slate, F::nsDeviceHSB, defaults, burnt,
         "[NSColor colorWithDeviceHue:0.58 saturation:0.67 brightness:0.60 alpha:0.80]"},
        {"slate swiftNSDeviceCMYK", slate, F::swiftNSDeviceCMYK, defaults, burnt,
         "NSColor(deviceCyan: 0.67, magenta: 0.33, yellow: 0.00, black: 0.40, alpha: 0.80)"},
        {"slate cssHSL", slate, F::cssHSL, defaults, burnt, "hsla(210, 50%, 40%, 0.80)"},
        {"slate composeColor", slate, F::composeColor, defaults, burnt, "Color(0xCC336699)"},
        {"slate netRGB", slate, F::netRGB, defaults, burnt, "Color.FromArgb(204, 51, 102, 153)"},

        // Where opacity begins: 0.999 is opaque, 0.9989 is not.
        {"0.999 cssHex", {1, 0.5, 0.25, 0.999}, F::cssHex, defaults, burnt, "#ff8040"},
        {"0.999 cssRGB", {1, 0.5, 0.25, 0.999}, F::cssRGB, defaults, burnt, "rgb(255, 128, 64)"},
        {"0.999 cssOKLCH", {1, 0.5, 0.25, 0.999}, F::cssOKLCH, defaults, burnt, "oklch(0.734 0.173 44.9)"},
        {"0.999 swiftUIColor",
         {1, 0.5, 0.25, 0.999},
         F::swiftUIColor,
         defaults,
         burnt,
         "Color(red: 1.00, green: 0.50, blue: 0.25)"},
        {"0.9989 cssHex", {1, 0.5, 0.25, 0.9989}, F::cssHex, defaults, burnt, "#ff8040ff"},
        {"0.9989 cssRGB", {1, 0.5, 0.25, 0.9989}, F::cssRGB, defaults, burnt, "rgba(255, 128, 64, 1.00)"},
        {"0.9989 cssOKLCH",
         {1, 0.5, 0.25, 0.9989},
         F::cssOKLCH,
         defaults,
         burnt,
         "oklch(0.734 0.173 44.9 / 1.00)"},

        // Fractions: Apple, CGColor and OpenGL numbers over 255; CSS alpha stays decimal.
        {"fractions swiftNSRGB", orangeHalf, F::swiftNSRGB, fractions, burnt,
         "NSColor(red: 255.0/255, green: 127.5/255, blue: 63.8/255, alpha: 127.5/255)"},
        {"fractions nsHSB", orangeHalf, F::nsHSB, fractions, burnt,
         "[NSColor colorWithHue:14.2/255.0 saturation:191.2/255.0 brightness:255.0/255.0 alpha:127.5/255.0]"},
        {"fractions openGLRGBA", orangeHalf, F::openGLRGBA, fractions, burnt,
         "glColor4f(255.0/255.0, 127.5/255.0, 63.8/255.0, 127.5/255.0)"},
        {"fractions openGLRGB", orange, F::openGLRGB, fractions, burnt,
         "glColor3f(255.0/255.0, 127.5/255.0, 63.8/255.0)"},
        {"fractions cssRGBA", orangeHalf, F::cssRGBA, fractions, burnt, "rgba(255, 128, 64, 0.50)"},
        {"fractions swiftUIColor", orangeHalf, F::swiftUIColor, fractions, burnt,
         "Color(red: 255.0/255, green: 127.5/255, blue: 63.8/255, opacity: 127.5/255)"},
        {"fractions cgColorCMYK", orange, F::cgColorCMYK, fractions, burnt,
         "CGColorCreateGenericCMYK(0.0/255.0, 127.5/255.0, 191.2/255.0, 0.0/255.0, 255.0/255.0)"},
        {"fractions swiftUIColorHSB", orange, F::swiftUIColorHSB, fractions, burnt,
         "Color(hue: 14.2/255.0, saturation: 191.2/255.0, brightness: 255.0/255.0)"},

        // Squeezed: only ", " goes.
        {"squeezed cssRGB", orange, F::cssRGB, squeezed, burnt, "rgb(255,128,64)"},
        {"squeezed swiftNSSRGB", orange, F::swiftNSSRGB, squeezed, burnt,
         "NSColor(srgbRed: 1.00,green: 0.50,blue: 0.25,alpha: 1.00)"},
        {"squeezed cssVariable", orange, F::cssVariable, squeezed, burnt, "--burnt-orange: #ff8040;"},
        {"squeezed cssOKLCH", orangeHalf, F::cssOKLCH, squeezed, burnt, "oklch(0.734 0.173 44.9 / 0.50)"},
        {"squeezed swiftUIColor", orangeHalf, F::swiftUIColor, squeezed, burnt,
         "Color(red: 1.00,green: 0.50,blue: 0.25,opacity: 0.50)"},
        {"squeezed nsSRGB", orange, F::nsSRGB, squeezed, burnt,
         "[NSColor colorWithSRGBRed:1.00 green:0.50 blue:0.25 alpha:1.00]"},

        // CSS switches.
        {"upper cssRGB", orange, F::cssRGB, upper, burnt, "RGB(255, 128, 64)"},
        {"upper cssOKLCH", orange, F::cssOKLCH, upper, burnt, "OKLCH(0.734 0.173 44.9)"},
        {"upper cssHSLA", orangeHalf, F::cssHSL, upper, burnt, "HSLA(20, 100%, 62%, 0.50)"},
        {"upper cssHex", orangeHalf, F::cssHex, upper, burnt, "#FF804080"},
        {"upper no hash cssHex", orange, F::cssHex, upperNoHash, burnt, "FF8040"},
        {"upper cssVariable", orange, F::cssVariable, upper, burnt, "--burnt-orange: #FF8040;"},
        {"upper cssVar", orange, F::cssVar, upper, burnt, "var(--burnt-orange)"},
        {"no hash cssVariable", orange, F::cssVariable, noHash, burnt, "--burnt-orange: ff8040;"},
        {"upper leaves other formats", orange, F::androidRGB, upper, burnt, "#FF8040"},

        // Decimals clamped to 1...5 where used.
        {"decimals 0", orange, F::swiftNSSRGB, decimals0, burnt,
         "NSColor(srgbRed: 1.0, green: 0.5, blue: 0.2, alpha: 1.0)"},
        {"decimals 9", orange, F::swiftNSSRGB, decimals9, burnt,
         "NSColor(srgbRed: 1.00000, green: 0.50000, blue: 0.25000, alpha: 1.00000)"},
        {"decimals 0 cssRGBA", orangeHalf, F::cssRGBA, decimals0, burnt, "rgba(255, 128, 64, 0.5)"},
        {"decimals 9 cssHSLA", orangeHalf, F::cssHSLA, decimals9, burnt, "hsla(20, 100%, 62%, 0.50000)"},
        {"decimals 9 oklch fixed", orangeHalf, F::cssOKLCH, decimals9, burnt,
         "oklch(0.734 0.173 44.9 / 0.50)"},

        // Names.
        {"empty name cssVariable", orange, F::cssVariable, defaults, "", "--color: #ff8040;"},
        {"empty name cssVar", orange, F::cssVar, defaults, "", "var(--color)"},
        {"empty name androidXML", orange, F::androidXML, defaults, "", "<color name=\"\">#FFFF8040</color>"},
        {"digits cssVar", orange, F::cssVar, defaults, "500", "var(--500)"},
        {"accent androidXML", orange, F::androidXML, defaults, u"Café au lait!"_qs,
         u"<color name=\"café_au_lait_\">#FFFF8040</color>"_qs},

        // Extended sRGB: decimals unclamped, bytes clamped.
        {"extended swiftNSSRGB",
         {1.07, -0.02, 0.5, 1},
         F::swiftNSSRGB,
         defaults,
         burnt,
         "NSColor(srgbRed: 1.07, green: -0.02, blue: 0.50, alpha: 1.00)"},
        {"extended fractions",
         {1.07, -0.02, 0.5, 1},
         F::nsRGB,
         fractions,
         burnt,
         "[NSColor colorWithRed:272.9/255 green:-5.1/255 blue:127.5/255 alpha:255.0/255]"},
        {"extended cssRGB", {1.07, -0.02, 0.5, 1}, F::cssRGB, defaults, burnt, "rgb(255, 0, 128)"},
        {"grey oklch hue", {0.5, 0.5, 0.5, 1}, F::cssOKLCH, defaults, burnt, "oklch(0.598 0.000 0.0)"},

        // Alpha outside 0...1 is clamped where it becomes a byte.
        {"alpha above 1", {1, 0.5, 0.25, 1.5}, F::javaRGBA, defaults, burnt, "new Color(255, 128, 64, 255)"},
        {"alpha below 0", {1, 0.5, 0.25, -0.2}, F::androidRGB, defaults, burnt, "#00FF8040"},
        {"alpha below 0 hex", {1, 0.5, 0.25, -0.2}, F::cssHex, defaults, burnt, "#ff804000"},
        {"alpha not a number",
         {1, 0.5, 0.25, std::nan("")},
         F::javaRGB,
         defaults,
         burnt,
         "new Color(255, 128, 64)"},
    };
    return table;
}

// Compares the whole table under whatever locale and RGB profile are in force at the call. The
// checks do not stop at a failure, so one run reports all the wrong rows and a caller still
// reaches the code that restores its settings.
void expectTable()
{
    for (const Row& row : rows()) {
        // The rows share one EXPECT line, so without the label a failure would not tell which row
        // it came from.
        SCOPED_TRACE(row.label);
        EXPECT_EQ(ColorFormats::string(row.format, row.color, row.name, row.options), row.expected);
    }
}

} // namespace

TEST(ColorFormatString, Table)
{
    // The expected bytes hold for the default RGB profile, so a test that selects another one has
    // to set it back.
    expectTable();
}

// Guards the table itself: a format added to the enum fails here until it has an opaque row.
// Formats are counted after resolving, so a half-transparent cssRGB row counts as cssRGBA. The row
// whose alpha is not a number lands in the translucent set, because any comparison with NaN is
// false.
TEST(ColorFormatString, TableCoversEveryFormatOpaqueAndTranslucent)
{
    std::set<ColorFormat> opaque;
    std::set<ColorFormat> translucent;
    for (const Row& row : rows())
        (row.color.a >= 0.999 ? opaque : translucent).insert(ColorFormats::resolved(row.format, row.color));
    // Goes through the enum and not the table, since a loop over the rows could not notice a
    // missing format.
    for (const ColorFormat f : allCases<ColorFormat>()) {
        SCOPED_TRACE(caseName(f).toStdString());
        EXPECT_TRUE(opaque.count(f));
    }
    // Only a lower bound: formats such as cssRGB hand over to their sibling when translucent, so
    // this set cannot be expected to hold all of them.
    EXPECT_GE(translucent.size(), 15u);
}

// Generated code must have a point as its decimal separator whatever the user's locale. Both the C
// locale and Qt's default are changed, since printf-style functions follow the first and QLocale()
// the second.
TEST(ColorFormatString, SameTextUnderACommaDecimalLocale)
{
    // With a null name setlocale only reports the current locale. The text is copied because a
    // later setlocale call may overwrite the buffer it returned.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // A default-constructed QLocale takes the default of this moment, so it has to be created
    // before setDefault below.
    const QLocale savedDefault;
    // setlocale returns null and changes nothing when the system lacks this locale. The test then
    // goes on with the Qt half alone.
    const bool haveGerman = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Proves that the switch took effect; otherwise the table would pass without testing anything.
    EXPECT_EQ(QLocale().toString(0.5), QStringLiteral("0,5"));
    if (haveGerman) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%.2f", 0.5);
        EXPECT_STREQ(buffer, "0,50"); // the locale really writes commas here
    }
    // Nothing between the switch and the two restoring calls may leave the function early, so an
    // ASSERT added here would let the German locale leak into later tests.
    expectTable();
    QLocale::setDefault(savedDefault);
    std::setlocale(LC_ALL, saved.c_str());
    // The skip comes last because it returns from the test: by now the table has been checked
    // under the changed QLocale and both locales are back in place.
    if (!haveGerman)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (Debian package locales-all); only QLocale was changed";
}

// Bytes are converted into the selected RGB profile, while the decimals of the sRGB initialiser
// stay as they are stored. Expected bytes are taken from rgb255() and hex(), so no
// profile-dependent numbers are written down here.
TEST(ColorFormatString, BytesFollowTheChosenRGBProfileDecimalsDoNot)
{
    ColorProfiles& profiles = ColorProfiles::shared();
    // This changes the shared instance, so it affects all conversions to bytes until the default
    // is selected again below.
    profiles.selectRGB(QStringLiteral("Display P3"));
    const TvColor red{1, 0, 0, 1};
    const TvColor::RGB255 p3 = red.rgb255();
    // Without a real difference from plain sRGB red, the comparisons below would hold even if the
    // profile were ignored.
    EXPECT_NE(p3, (TvColor::RGB255{255, 0, 0}));
    EXPECT_EQ(ColorFormats::string(F::cssRGB, red, {}, {}),
              QStringLiteral("rgb(%1, %2, %3)").arg(p3.r).arg(p3.g).arg(p3.b));
    // hex() gives upper-case digits after a hash, so CSS needs the upper-case option to match it,
    // while Android matches with the defaults.
    EXPECT_EQ(ColorFormats::string(F::cssHex, red, {}, upper), red.hex());
    EXPECT_EQ(ColorFormats::string(F::androidRGB, red, {}, {}), red.hex());
    EXPECT_EQ(ColorFormats::string(F::swiftNSSRGB, red, {}, {}),
              QStringLiteral("NSColor(srgbRed: 1.00, green: 0.00, blue: 0.00, alpha: 1.00)"));
    // Back to the default for the tests that follow. The next line checks that bytes are computed
    // anew for the same colour and not kept from the earlier profile.
    profiles.selectRGB(ColorProfiles::defaultRGBName);
    EXPECT_EQ(ColorFormats::string(F::cssHex, red, {}, {}), QStringLiteral("#ff0000"));
}

// --- The format set -------------------------------------------------------------

TEST(ColorFormatCases, StoredByCaseNameExactly)
{
    // The count and the two ends pin the enum's extent and order; adding a format means changing
    // this number and the other counts of 43 below.
    EXPECT_EQ(allCases<ColorFormat>().size(), 43u);
    EXPECT_EQ(allCases<ColorFormat>().front(), F::androidARGB);
    EXPECT_EQ(allCases<ColorFormat>().back(), F::swiftUIColorHSB);
    EXPECT_EQ(fromCaseName<ColorFormat>(u"cssHex"), F::cssHex);
    EXPECT_EQ(fromCaseName<ColorFormat>(u"swiftNSSRGB"), F::swiftNSSRGB);
    // Matching is exact: a wrong capital, a title in place of the case name and empty text each
    // give no value, not some default format.
    for (const char16_t* bad : {u"csshex", u"CSS HEX", u""})
        EXPECT_EQ(fromCaseName<ColorFormat>(QStringView(bad)), std::nullopt);
    // Names must survive the round trip for each case, which would fail if two formats shared one
    // name.
    for (const ColorFormat f : allCases<ColorFormat>())
        EXPECT_EQ(fromCaseName<ColorFormat>(caseName(f)), f);
    EXPECT_EQ(caseName(ColorFormats::Platform::apple), QStringLiteral("apple"));
}

TEST(ColorFormatCases, Titles)
{
    EXPECT_EQ(ColorFormats::title(F::cssHex), QStringLiteral("CSS HEX"));
    EXPECT_EQ(ColorFormats::title(F::cssVar), QStringLiteral("CSS var()"));
    EXPECT_EQ(ColorFormats::title(F::netARGB), QStringLiteral(".Net ARGB"));
    EXPECT_EQ(ColorFormats::title(F::swiftUIRGB), QStringLiteral("UIColor RGB (Swift)"));
    EXPECT_EQ(ColorFormats::title(F::nsDeviceCMYK), QStringLiteral("NSColor Device CMYK (Obj-C)"));
    EXPECT_EQ(ColorFormats::title(F::swiftUIColorHSB), QStringLiteral("SwiftUI Color HSB"));
    // Two formats with the same title would leave the set smaller than 43, and a user could not
    // tell them apart by title.
    QSet<QString> distinct;
    for (const ColorFormat f : allCases<ColorFormat>())
        distinct.insert(ColorFormats::title(f));
    EXPECT_EQ(distinct.size(), 43);
}

TEST(ColorFormatCases, FamiliesHoldEveryFormatOnce)
{
    using P = ColorFormats::Platform;
    const auto& families = ColorFormats::families();
    // An ASSERT, because the lines below index up to 9 and would read past the end of a shorter
    // list.
    ASSERT_EQ(families.size(), 12u);
    // An id is the platform's case name, a dot and the family's title. The title .Net brings its
    // own dot, which is why its id has two.
    EXPECT_EQ(families[0].id(), QStringLiteral("web.CSS"));
    EXPECT_EQ(families[3].id(), QStringLiteral("apple.AppKit, Swift"));
    EXPECT_EQ(families[9].id(), QStringLiteral("other..Net"));
    // A multiset keeps repeats: 43 entries in all and 43 distinct ones together mean that no
    // format is missing and none is listed twice.
    std::multiset<ColorFormat> seen;
    for (const auto& family : families) {
        for (const ColorFormat f : family.formats) {
            seen.insert(f);
            // Looking up the family from the format must agree with the list that contains it.
            EXPECT_EQ(ColorFormats::family(f), family);
        }
    }
    EXPECT_EQ(seen.size(), 43u);
    EXPECT_EQ(std::set<ColorFormat>(seen.begin(), seen.end()).size(), 43u);

    // The order is part of the check, as these are vectors. The three platforms add up to the
    // whole set: 8 + 22 + 13 = 43 formats, and 1 + 5 + 6 = 12 families.
    EXPECT_EQ(ColorFormats::formats(P::web),
              (std::vector<ColorFormat>{F::cssHex, F::cssRGB, F::cssRGBA, F::cssHSL, F::cssHSLA, F::cssOKLCH,
                                        F::cssVariable, F::cssVar}));
    EXPECT_EQ(ColorFormats::formats(P::apple).size(), 22u);
    const auto other = ColorFormats::formats(P::other);
    // Stops here on a wrong size, since front() and back() are undefined on an empty vector.
    ASSERT_EQ(other.size(), 13u);
    EXPECT_EQ(other.front(), F::composeColor);
    EXPECT_EQ(other.back(), F::cgColorCMYK);
    EXPECT_EQ(ColorFormats::families(P::web).size(), 1u);
    EXPECT_EQ(ColorFormats::families(P::apple).size(), 5u);
    EXPECT_EQ(ColorFormats::families(P::other).front().title, QStringLiteral("Android"));
}

TEST(ColorFormatCases, DefaultFavourites)
{
    // Compared as sets, so order does not count. Of the web formats only cssVariable and cssVar,
    // the two that write a name, are not among them.
    EXPECT_EQ(ColorFormats::defaultFavourites(),
              (QSet<ColorFormat>{F::cssHex, F::cssRGB, F::cssRGBA, F::cssHSL, F::cssHSLA, F::cssOKLCH,
                                 F::swiftUIColor, F::swiftUIRGB, F::swiftNSSRGB}));
}

TEST(ColorFormatCases, AlphaSiblings)
{
    int withSibling = 0;
    for (const ColorFormat f : allCases<ColorFormat>()) {
        if (const auto sibling = ColorFormats::alphaSibling(f)) {
            ++withSibling;
            // A sibling has no sibling of its own, so resolving takes one step and cannot go round
            // in a circle.
            EXPECT_EQ(ColorFormats::alphaSibling(*sibling), std::nullopt);
            EXPECT_EQ(ColorFormats::family(*sibling), ColorFormats::family(f));
        }
    }
    // The six are cssRGB, cssHSL, androidRGB, javaRGB, netRGB and openGLRGB.
    EXPECT_EQ(withSibling, 6);
    // The limit is inclusive: 0.9985 is below 0.999 and switches to rgba(), while exactly 0.999
    // still counts as opaque. cssHex stays itself at 0.5 because it adds two digits for alpha
    // instead of changing format.
    EXPECT_EQ(ColorFormats::resolved(F::cssRGB, {0, 0, 0, 0.9985}), F::cssRGBA);
    EXPECT_EQ(ColorFormats::resolved(F::cssRGB, {0, 0, 0, 0.999}), F::cssRGB);
    EXPECT_EQ(ColorFormats::resolved(F::cssHex, {0, 0, 0, 0.5}), F::cssHex);
    EXPECT_EQ(ColorFormats::resolved(F::androidRGB, {0, 0, 0, 0.5}), F::androidARGB);
}

// --- Names ------------------------------------------------------------------------

TEST(ColorFormatNames, CssSlug)
{
    // Names and the slugs expected from them. Leading dashes, $ and @ go, and a run of spaces and
    // dashes becomes one dash. Single words such as RED and MyColor keep their capitals, but Red
    // does not. Accents are kept as typed, composed or combining. If nothing usable is left the
    // slug is color. With leading digits disallowed 500 becomes color-500; #1 pick! gets the same
    // prefix even with them allowed.
    const struct {
        QString name;
        // Passed on as the second argument. The table's var(--500) shows the allowed case: after
        // two dashes a digit is valid at the start of a CSS name.
        bool leadingDigitAllowed;
        QString slug;
    } cases[] = {
        {"Sky Blue", true, "sky-blue"},
        {"Red", true, "red"},
        {"RED", true, "RED"},
        {"MyColor", true, "MyColor"},
        {"--brand-primary", true, "brand-primary"},
        {"$accent", true, "accent"},
        {"@base", true, "base"},
        {u"Café au lait"_qs, true, u"café-au-lait"_qs},
        {u"Cafe\u0301 au lait"_qs, true, u"cafe\u0301-au-lait"_qs},
        {"#1 pick!", true, "color-1-pick"},
        {"", true, "color"},
        {"  ", true, "color"},
        {"---", true, "color"},
        {"a_b", true, "a_b"},
        {"500", true, "500"},
        {"500", false, "color-500"},
        {"-5x", false, "color-5x"},
        {"Dusty  --  Rose", true, "dusty-rose"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(ColorFormats::cssSlug(c.name, c.leadingDigitAllowed), c.slug);
    }
}

// The flag decides only about a digit at the start, and a dash before it does not hide it: -1 is
// refused just like 1a unless the flag is set. A lone dash passes, letters beyond ASCII pass, and
// empty text or a space fails even with the flag.
TEST(ColorFormatNames, IsIdentifier)
{
    EXPECT_TRUE(ColorFormats::isIdentifier(u"a_b-c", false));
    EXPECT_TRUE(ColorFormats::isIdentifier(u"-", false));
    EXPECT_TRUE(ColorFormats::isIdentifier(u"-a1", false));
    EXPECT_FALSE(ColorFormats::isIdentifier(u"-1", false));
    EXPECT_TRUE(ColorFormats::isIdentifier(u"-1", true));
    EXPECT_FALSE(ColorFormats::isIdentifier(u"1a", false));
    EXPECT_TRUE(ColorFormats::isIdentifier(u"1a", true));
    EXPECT_FALSE(ColorFormats::isIdentifier(u"", true));
    EXPECT_FALSE(ColorFormats::isIdentifier(u"a b", true));
    EXPECT_TRUE(ColorFormats::isIdentifier(u"café", true));
}
