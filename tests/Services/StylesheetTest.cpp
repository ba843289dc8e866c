/*
 * Checks how stylesheet text becomes a list of colour swatches, from single colour functions up to
 * whole files. Tables of inputs and expected results cover the notations, the swatch names and the
 * question whether a text is a stylesheet at all. Where a fast scan stands in for a simple search,
 * random texts from a fixed seed are run through both and must give the same answer. Very long
 * inputs guard the running time, and the last tests use real files, the remembered verdict of
 * isPalette and several threads at once.
 */
#include "Services/Stylesheet.h"

#include "Model/Harmony.h"
#include "Platform/IcuRegex.h"
#include "TestSupport.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <numbers>

// Forwards to single steps of Stylesheet without changing anything, so a test can check one step
// apart from the whole of read().
struct StylesheetProbe {
    static std::optional<TvColor> functionColour(const QString& name, const QString& arguments)
    {
        return Stylesheet::functionColour(name, arguments);
    }
    static TvColor p3(double r, double g, double b, double a) { return Stylesheet::p3(r, g, b, a); }
    static QString withoutUnresolvable(const QString& text) { return Stylesheet::withoutUnresolvable(text); }
    // The slow reference for withoutUnresolvable: the random test below compares the two on the
    // same texts.
    static QString byRepeatedSearch(const QString& text)
    {
        return Stylesheet::withoutUnresolvableByRepeatedSearch(text);
    }
    static QString withoutLineComments(const QString& text) { return Stylesheet::withoutLineComments(text); }
};

namespace {

using Swatches = QList<PaletteFile::Swatch>;

// Compares the components as unrounded numbers, so a value outside 0...1, such as the 1.2 from
// color(srgb 1.2 0 0), is seen as it is and not as its nearest hex digit.
void expectColour(const TvColor& actual, const TvColor& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// A swatch as "name=RRGGBBAA" ("-" for no name), so whole results compare at once.
QStringList described(const Swatches& swatches)
{
    QStringList out;
    for (const auto& s : swatches)
        out << s.name.value_or(QStringLiteral("-")) + u'=' + s.color.hexWithAlpha();
    return out;
}

QStringList readDescribed(const QString& text)
{
    const auto swatches = Stylesheet::read(text);
    if (!swatches)
        return {QStringLiteral("<none>")};
    return described(*swatches);
}

// Splits a notation at its first "(" and drops the last character: "rgb(255 0 0)" becomes the name
// "rgb" and the arguments "255 0 0". The notation must therefore contain "(" and end in ")";
// "rgb()" gives empty arguments.
std::optional<TvColor> fn(const char* notation)
{
    const QString text = QString::fromUtf8(notation);
    const qsizetype open = text.indexOf(u'(');
    return StylesheetProbe::functionColour(text.first(open), text.sliced(open + 1).chopped(1));
}

// Goes through the written notation, so parsing is covered along with the conversion. The result
// is dereferenced without a check, which needs numbers that make a readable lab() call.
TvColor labReference(double L, double a, double b)
{
    return *fn(QStringLiteral("lab(%1 %2 %3)").arg(L).arg(a).arg(b).toUtf8().constData());
}

} // namespace

// --- Colour functions -----------------------------------------------------------

struct FunctionCase {
    const char* notation;
    // No value means that the notation must be refused.
    std::optional<TvColor> expected;
    double tolerance = 1e-9; // the conversion matrices carry 7 digits
};

// "rgb(255 0 0 / 50%)" → "3_rgb_255_0_0___50_": readable and unique test names.
std::string caseName(int index, const char* notation)
{
    // GoogleTest wants unique names made of letters, digits and underscores. The index keeps apart
    // notations that differ only in punctuation: "rgb(255,0,0)" and "rgb(255 0 0)" would otherwise
    // both become "rgb_255_0_0_".
    std::string name = std::to_string(index) + "_";
    // The cast to unsigned char matters because isalnum is undefined for negative values, which a
    // plain char can hold for bytes outside ASCII.
    for (const char* p = notation; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

class StylesheetFunction : public testing::TestWithParam<FunctionCase> {};

TEST_P(StylesheetFunction, Reads)
{
    const FunctionCase& c = GetParam();
    const auto color = fn(c.notation);
    // Stops the case when one side has a colour and the other has none, so that *c.expected below
    // is dereferenced only when it holds a value.
    ASSERT_EQ(color.has_value(), c.expected.has_value()) << c.notation;
    if (color)
        expectColour(*color, *c.expected, c.tolerance);
}

constexpr TvColor red{1, 0, 0, 1};
constexpr TvColor green{0, 1, 0, 1};

// Some rows pin down edges. Hues wrap, so 480 and -240 both mean 120. In hsl(120, 50, 50)
// saturation and lightness are 0.5, which makes the chroma 0.5 and the components 0.75 and 0.25.
// Alpha is clamped to 0...1, but rgb(300 0 0) keeps 300/255. In rgb(1 2 3 1 9) the fourth number
// is the alpha and the fifth is ignored. 1e999 overflows and is refused, while 1e-999 underflows
// to a usable 0.
INSTANTIATE_TEST_SUITE_P(
    Notations, StylesheetFunction,
    testing::Values(
        // hue units, legacy and modern syntax
        FunctionCase{"hsl(120deg 100% 50%)", green}, FunctionCase{"hsl(120, 1, 0.5)", green},
        FunctionCase{"hsla(480, 100%, 50%, 1)", green}, FunctionCase{"hsl(-240 100% 50%)", green},
        FunctionCase{"hsl(120% 100% 50%)", green}, FunctionCase{"hsl(0.5turn 100% 50%)", std::nullopt},
        FunctionCase{"hsl(2rad 100% 50%)", std::nullopt},
        // a bare saturation or lightness above 1 is a percentage without its sign;
        // up to 1 it stays a fraction
        FunctionCase{"hsl(120 100 50)", green}, FunctionCase{"hsl(120, 50, 50)", TvColor(0.25, 0.75, 0.25, 1)},
        FunctionCase{"hsl(120, 1, 50%)", green},
        // a leading point is a number
        FunctionCase{"rgba(0,0,255,.25)", TvColor(0, 0, 1, 0.25)},
        // alpha forms
        FunctionCase{"rgb(255 0 0 / 50%)", TvColor(1, 0, 0, 0.5)},
        FunctionCase{"rgba(255, 0, 0, 0.5)", TvColor(1, 0, 0, 0.5)},
        FunctionCase{"rgb(255 0 0 / none)", TvColor(1, 0, 0, 0)}, FunctionCase{"rgb(255 0 0 / 1.5)", red},
        FunctionCase{"rgb(255 0 0 / -1)", TvColor(1, 0, 0, 0)},
        FunctionCase{"rgb(1 2 3 1 9)", TvColor(1 / 255.0, 2 / 255.0, 3 / 255.0, 1)},
        FunctionCase{"hsl(120 100% 50% / 150%)", green},
        // percentages, spacing and units
        FunctionCase{"rgb(100%, 0%, 0%)", red}, FunctionCase{"rgb( 255 , 0 , 0 )", red},
        FunctionCase{"rgb(255,0,0)", red}, FunctionCase{"rgb(+255 0e0 .0)", red},
        FunctionCase{"rgb(255\t0\t0)", std::nullopt}, FunctionCase{"rgb(255, 0)", std::nullopt},
        FunctionCase{"rgb(255px 0 0)", std::nullopt}, FunctionCase{"rgb()", std::nullopt},
        FunctionCase{"rgb(300 0 0)", TvColor(300 / 255.0, 0, 0, 1)},
        FunctionCase{"rgb(none none none)", TvColor(0, 0, 0, 1)},
        // color()
        FunctionCase{"color(srgb 1.2 0 0)", TvColor(1.2, 0, 0, 1)},
        FunctionCase{"color(srgb 100% 0% 0% / 0.25)", TvColor(1, 0, 0, 0.25)},
        FunctionCase{"color(SRGB 1 0 0)", red}, FunctionCase{"color( srgb   1 0 0 )", red},
        FunctionCase{"color(display-p3 1 0 0)", red}, FunctionCase{"color(display-p3 0 1 0)", green},
        FunctionCase{"color(display-p3 1 1 1)", TvColor(1, 1, 1, 1), 1e-4},
        FunctionCase{"color(rec2020 1 0 0)", std::nullopt}, FunctionCase{"color(srgb)", std::nullopt},
        FunctionCase{"color(srgb 1 0)", std::nullopt},
        // numbers that are not finite are no colour
        FunctionCase{"rgb(nan 0 0)", std::nullopt}, FunctionCase{"rgb(inf 0 0)", std::nullopt},
        FunctionCase{"rgb(1e999 0 0)", std::nullopt}, FunctionCase{"hsl(infdeg 100% 50%)", std::nullopt},
        FunctionCase{"hsl(1e300 1e300 1e300)", std::nullopt}, FunctionCase{"rgb(0x10 0 0)", std::nullopt},
        FunctionCase{"rgb(1e-999 0 0)", TvColor(0, 0, 0, 1)},
        // oklab, lab and lch
        FunctionCase{"oklab(100% 0 0)", TvColor(1, 1, 1, 1)},
        FunctionCase{"oklab(0 0 0 / 2)", TvColor(0, 0, 0, 1)},
        FunctionCase{"lab(100 0 0)", TvColor(1, 1, 1, 1), 1e-7},
        FunctionCase{"lch(0 0 0)", TvColor(0, 0, 0, 1)}, FunctionCase{"hwb(0 0% 0%)", std::nullopt}),
    [](const testing::TestParamInfo<FunctionCase>& info) {
        return caseName(int(info.index), info.param.notation);
    });

// Each pair writes one colour with and without percentages, which shows what 100% stands for: 125
// for a and b in lab, 150 for the chroma in lch and 0.4 in oklab and oklch, so 25% there is 0.1.
TEST(StylesheetFunctions, PercentagesScaleEachSpace)
{
    auto same = [](const char* a, const char* b) {
        const auto x = fn(a);
        const auto y = fn(b);
        // A failed ASSERT leaves only this lambda, so the remaining pairs are still compared.
        ASSERT_TRUE(x && y) << a << " / " << b;
        expectColour(*x, *y);
    };
    same("lab(50% 40 59.5)", "lab(50 40 59.5)");
    same("lab(50 100% 0)", "lab(50 125 0)");
    same("lch(50 100% 0)", "lab(50 150 0)");
    // The tiny a is what floating point makes of 100 * cos(90°), about 6.1e-15 and not exactly 0.
    same("lch(50 100 90deg)", "lab(50 0.0000000000000061 100)");
    same("oklch(70% 0.1 120)", "oklch(0.7 0.1 120)");
    same("oklch(0.7 25% 120)", "oklch(0.7 0.1 120)");
    same("oklab(0.7 25% -25%)", "oklab(0.7 0.1 -0.1)");
    // A negative chroma is clamped to 0, not turned into the opposite hue.
    same("oklch(0.7 -0.1 120)", "oklch(0.7 0 120)");
    same("oklch(0.7 -25% 120)", "oklch(0.7 0 120)");
    // With the chroma clamped to 0 the hue of 40 no longer matters, and a and b are both 0.
    same("lch(50 -30 40)", "lab(50 0 0)");
    same("color(display-p3 100% 50% 0%)", "color(display-p3 1 0.5 0)");
    same("lab(50 40 59.5 / 1.5)", "lab(50 40 59.5)");
}

// The grey's Y comes from ((50 + 16) / 116)³ = 0.18419. Equal components also show that the D50
// white is adapted to the white of sRGB; without that step a neutral Lab colour would come out
// tinted.
TEST(StylesheetFunctions, LabIsD50AndClamped)
{
    // Mid grey: L 50 is Y 0.18419, encoded 0.46631 (sRGB 119).
    const TvColor grey = labReference(50, 0, 0);
    expectColour(grey, TvColor(0.466327, 0.466327, 0.466327, 1), 2e-4);
    // Far outside the gamut every component ends within 0...1.
    const TvColor wild = labReference(50, 200, -200);
    for (const double c : {wild.r, wild.g, wild.b})
        EXPECT_TRUE(c >= 0 && c <= 1);
}

TEST(StylesheetFunctions, OklchReducesChromaInsteadOfClamping)
{
    // Harmony::color is given the hue in radians here, while the notation has it in degrees.
    const double hue = 120 * std::numbers::pi / 180;
    const auto color = fn("oklch(0.7 0.5 120)");
    ASSERT_TRUE(color);
    expectColour(*color, Harmony::color(0.7, 0.5, hue, 1));
    // The same colour converted straight from its Oklab coordinates, a = 0.5 * cos(120°) = -0.25
    // and b = 0.433, with its chroma left as it is.
    const TvColor clipped = TvColor::fromOklab(0.7, 0.5 * std::cos(hue), 0.5 * std::sin(hue), 1);
    // Makes sure the two ways really differ for this colour; if they met, the comparison above
    // would not tell reduced chroma from a plain conversion.
    EXPECT_GT(std::abs(color->r - clipped.r) + std::abs(color->b - clipped.b), 0.01);
}

TEST(StylesheetFunctions, DisplayP3ToSRGB)
{
    // P3 red lies outside sRGB, so its components are clamped and it ends as plain sRGB red.
    expectColour(StylesheetProbe::p3(1, 0, 0, 1), red);
    // P3 (0.5, 0.5, 0.5) is the same grey in sRGB: the spaces share their curve and white.
    expectColour(StylesheetProbe::p3(0.5, 0.5, 0.5, 3), TvColor(0.5, 0.5, 0.5, 1), 1e-4);
    // In linear light the red comes to about 1.18 and is clamped to 1, while the green lands near
    // 0.46 after encoding. The green is therefore only bounded, and the alpha must pass through
    // exactly.
    const TvColor orange = StylesheetProbe::p3(1, 0.5, 0, 0.5);
    EXPECT_NEAR(orange.r, 1, 1e-9);
    EXPECT_GT(orange.g, 0.45);
    EXPECT_LT(orange.g, 0.55);
    EXPECT_EQ(orange.a, 0.5);
}

// --- Reading stylesheets --------------------------------------------------------

struct ReadCase {
    // Used as the GoogleTest name of the case, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    const char* text;
    QStringList expected;
};

class StylesheetRead : public testing::TestWithParam<ReadCase> {};

TEST_P(StylesheetRead, Swatches)
{
    EXPECT_EQ(readDescribed(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

// A variable's name goes to every colour in its value, so --f gives two swatches called F. Colours
// are compared with their alpha, and a repeated one is dropped whatever its name: in
// firstOccurrenceWins the unnamed #fff comes first and --white adds nothing. An alpha of 50% is
// 127.5 of 255 and is written as 80. Selectors are skipped when the brace stands on their line;
// "red" on a line before the brace still counts as a colour.
INSTANTIATE_TEST_SUITE_P(
    Cases, StylesheetRead,
    testing::Values(
        ReadCase{"customProperty", ":root { --brand-blue: #1E90FF; }", {"Brand Blue=1E90FFFF"}},
        ReadCase{"scssVariable", "$grey-100: #f5f5f5;", {"Grey 100=F5F5F5FF"}},
        ReadCase{"lessVariable", "@accent: rgb(255 0 0 / 50%);", {"Accent=FF000080"}},
        ReadCase{"camelCaseName", "--brandBlue: red", {"brandBlue=FF0000FF"}},
        ReadCase{"numericName", "--2xl: #000", {"2xl=000000FF"}},
        ReadCase{"underscoreName", "@Accent_1: #000", {"Accent_1=000000FF"}},
        ReadCase{"firstOccurrenceWins", "a { color: #fff; } :root { --white: #FFFFFF; }", {"-=FFFFFFFF"}},
        ReadCase{"fourDigits", "--a: #fff8", {"A=FFFFFF88"}}, ReadCase{"fiveDigits", "--b: #12345", {}},
        ReadCase{"threeDigits", "--c: #abc", {"C=AABBCCFF"}},
        ReadCase{"eightDigits", "--c: #11223344;", {"C=11223344"}},
        ReadCase{"preprocessorFunction", "--d: darken($base, 10%)", {}},
        ReadCase{"variableInside", "--e: rgb(var(--r), 0, 0)", {}},
        ReadCase{"nestedCallsVanish", "--x: darken(var(--base), 10%) red", {"X=FF0000FF"}},
        ReadCase{"mixIsUnresolvable", "--y: mix(red, blue)", {}},
        ReadCase{"twoInOneValue", "--f: linear-gradient(red, #00f)", {"F=FF0000FF", "F=0000FFFF"}},
        ReadCase{"blockComment", "/* --g: red */", {}},
        ReadCase{"multiLineComment", "a {\n/* color: red;\n color: blue; */ color: lime }", {"-=00FF00FF"}},
        ReadCase{"lineComment", "// --g: red", {}},
        ReadCase{"lineCommentAfterBrace", "a{color:red}// color: blue", {"-=FF0000FF"}},
        ReadCase{"slashesInUrl", "a { background: url(//cdn/a.png); color: red }", {"-=FF0000FF"}},
        ReadCase{"slashesAfterWord", "--h: red//blue", {"H=FF0000FF", "H=0000FFFF"}},
        ReadCase{"upperCaseFunction", "--i: RGB(255 0 0)", {}},
        ReadCase{"spaceBeforeParenthesis", "--i: rgb (255 0 0)", {}},
        ReadCase{"colourWordAnyCase", "a { color: Tomato; border-color: RED }", {"-=FF6347FF", "-=FF0000FF"}},
        ReadCase{"quotedWord", "a { content: 'red' }", {}},
        ReadCase{"wordInVariable", "a { color: --red-500 }", {}},
        ReadCase{"hyphenatedWord", "a { color: navy-blue }", {}},
        ReadCase{"transparent", "a { color: transparent }", {}},
        ReadCase{"sassLineWithoutColon", "red", {"-=FF0000FF"}},
        ReadCase{"selectorsAreSkipped", "a.red, #fff { color: blue }", {"-=0000FFFF"}},
        ReadCase{"selectorOnItsOwnLine", "red\n{ }", {"-=FF0000FF"}},
        ReadCase{"crlf", "--a: red\r\n--b: blue\r\n", {"A=FF0000FF", "B=0000FFFF"}},
        ReadCase{"lineSeparators",
                 "--a: red\u2028--b: blue\x0b--c: lime",
                 {"A=FF0000FF", "B=0000FFFF", "C=00FF00FF"}},
        // A mark after ";" makes one character of both, which separates nothing.
        ReadCase{"combiningMarkAfterSemicolon", "--a: red;\u0301--b: blue", {"A=FF0000FF", "A=0000FFFF"}},
        ReadCase{"sameColourTwice", "--a: red; --b: #f00; --c: rgb(255 0 0)", {"A=FF0000FF"}},
        ReadCase{"alphaMakesADifferentColour", "--a: red; --b: #f008", {"A=FF0000FF", "B=FF000088"}},
        ReadCase{"functionsInTextOrder",
                 "--p: hsl(0 100% 50%) #00f oklch(1 0 0)",
                 {"P=FF0000FF", "P=0000FFFF", "P=FFFFFFFF"}},
        ReadCase{"colourSpaces",
                 "--q: color(display-p3 0 1 0); --r: lab(100 0 0); --s: oklab(0 0 0)",
                 {"Q=00FF00FF", "R=FFFFFFFF", "S=000000FF"}},
        ReadCase{"keyWithSpaces", "  --t  : #010203  ;", {"T=010203FF"}},
        ReadCase{"notAVariableKey", "--a b: #010203", {"-=010203FF"}}, ReadCase{"emptyText", "", {}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// One prefix goes first, either "--", "$" or "@", so "---x" keeps a hyphen and "$--x" keeps two.
// In these cases an empty part, as in "a--b", or a capital, as in "brandBlue", leaves the
// remainder untouched; otherwise hyphens become spaces and each part gets a capital. The last row
// needs whole code points, because its letter takes two UTF-16 units.
TEST(StylesheetNames, DisplayName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"--brand-blue", "Brand Blue"},
        {"$grey-100", "Grey 100"},
        {"--brandBlue", "brandBlue"},
        {"--2xl", "2xl"},
        {"@Accent_1", "Accent_1"},
        {"@x", "X"},
        {"--a--b", "a--b"},
        {"---x", "-x"},
        {"$--x", "--x"},
        {"--x-1", "X 1"},
        {"--grey-100-a", "Grey 100 A"},
        // Every script alike: lower-case parts take a capital, anything else stays.
        {"--ночная-роза", "Ночная Роза"},
        {"--ωmega", "Ωmega"},
        {"$glas-blau", "Glas Blau"},
        {"--Ночная-роза", "Ночная-роза"},
        {"--さくら-色", "さくら 色"},
        {"--\u0663xl", "\u0663xl"},
        {"--\U00010428-x", "\U00010400 X"},
    };
    for (const auto& [key, name] : cases)
        EXPECT_EQ(Stylesheet::displayName(QString::fromUtf8(key)), QString::fromUtf8(name)) << key;
}

TEST(StylesheetNames, NamedColoursAreTheCssTable)
{
    const auto& named = Stylesheet::named();
    EXPECT_EQ(named.size(), 148);
    // These two are CSS keywords but not entries of the table, so "color: transparent" yields no
    // swatch.
    EXPECT_FALSE(named.contains(QStringLiteral("transparent")));
    EXPECT_FALSE(named.contains(QStringLiteral("currentcolor")));
    EXPECT_EQ(named.value(QStringLiteral("rebeccapurple")), QStringLiteral("#663399"));
    // Qt knows every other name from the same standard.
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        if (it.key() == u"rebeccapurple")
            continue;
        const QColor qt = QColor::fromString(it.key());
        ASSERT_TRUE(qt.isValid()) << it.key().toStdString();
        // QColor::name() writes lower-case hex digits, while the table holds upper-case ones.
        EXPECT_EQ(it.value(), qt.name().toUpper()) << it.key().toStdString();
    }
}

// A pair of braces is enough, and so is a variable key with a colon at the start of a line. White
// space may stand before the key and between key and colon, even line breaks, but not inside the
// key: "-- x: red" fails. "x --y: red" fails because the key does not start its line, and a bare
// list of hex colours is no stylesheet.
TEST(StylesheetQuestions, LooksLikeStylesheet)
{
    const std::pair<const char*, bool> cases[] = {
        {"#fff\n#000", false}, {"{", false},         {"a { }", true},       {"  --x: red", true},
        {"$x:#fff", true},     {"@x : 1", true},     {"x --y: red", false}, {"\n\n\t$x\n:", true},
        {"--x red", false},    {"-- x: red", false}, {"\u00a0@x: 1", true}, {"", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Stylesheet::looksLikeStylesheet(QString::fromUtf8(text)), expected) << text;
}

// The variable-line search skips line ends in its leading white space; on any
// text it must answer as the pattern written with \s does.
TEST(StylesheetQuestions, VariableLineAgreesWithItsPlainForm)
{
    // The reference: its \s* may run over line ends, so one match can begin many blank lines above
    // the variable.
    const IcuRegex plain(QStringLiteral(R"((?m)^\s*(--|\$|@)[\w-]+\s*:)"));
    // No braces are among the pieces, because a text like "a { }" counts as a stylesheet without
    // any variable line and the two answers would rightly differ. The various line ends and blanks
    // are where the two searches could part.
    const QString pieces[] = {QStringLiteral("\n"), QStringLiteral(" "),  QStringLiteral("\r"),
                              QStringLiteral("--"), QStringLiteral("$"),  QStringLiteral("@"),
                              QStringLiteral("x"),  QStringLiteral(":"),  QStringLiteral("\u2028"),
                              QStringLiteral("\t"), QStringLiteral("\f"), QStringLiteral("\u0085")};
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int i = 0; i < 3000; ++i) {
        QString text;
        // The upper bound is exclusive: a text has one to nine pieces.
        const int length = random.bounded(1, 10);
        for (int k = 0; k < length; ++k)
            text += pieces[random.bounded(int(std::size(pieces)))];
        ASSERT_EQ(Stylesheet::looksLikeStylesheet(text), plain.contains(text)) << text.toStdString();
    }
}

// Line comments are sought only around each "//"; on any text that must
// give what replacing every match of the expression gives.
TEST(StylesheetComments, LineCommentsAgreeWithAPlainSearch)
{
    // Group 1 holds what stands before the slashes, and "$1" puts it back: "a;// x" becomes "a;".
    // A comment may begin after a carriage return or U+2028, but only "\n" ends it.
    const IcuRegex plain(QStringLiteral(R"((?m)(^|[\s;{}])//[^\n]*)"));
    // Single and double slashes together also make runs of three and more. "a" and ":" are there
    // because slashes right after them start no comment, as in a URL.
    const QString pieces[] = {QStringLiteral("/"),      QStringLiteral("//"),    QStringLiteral("\n"),
                              QStringLiteral("\r"),     QStringLiteral(" "),     QStringLiteral(";"),
                              QStringLiteral("{"),      QStringLiteral("}"),     QStringLiteral("a"),
                              QStringLiteral(":"),      QStringLiteral("\t"),    QStringLiteral("\u2028"),
                              QStringLiteral("\u00a0"), QStringLiteral("\u0085")};
    QRandomGenerator random(5);
    for (int i = 0; i < 5000; ++i) {
        QString text;
        const int length = random.bounded(1, 14);
        for (int k = 0; k < length; ++k)
            text += pieces[random.bounded(int(std::size(pieces)))];
        // Stops at the first text that differs and prints it, as thousands of further failures
        // would say nothing new.
        ASSERT_EQ(StylesheetProbe::withoutLineComments(text), plain.replaced(text, u"$1"))
            << text.toStdString();
    }
}

// --- Unresolvable calls ---------------------------------------------------------

TEST(StylesheetUnresolvable, BlanksOutCallsFromTheInside)
{
    // A known call with no parentheses inside becomes one space, which may free the call around
    // it: "darken(var(--base), 10%)" turns into "darken( , 10%)" and then into " ". In "var(a(b))"
    // the unknown a(b) stays, so var never becomes innermost. A letter or hyphen before the name
    // makes it a different name, and a space before the parenthesis makes it no call.
    const std::pair<const char*, const char*> cases[] = {
        {"darken(var(--base), 10%)", " "},
        {"rgb(var(--r), 0, 0)", "rgb( , 0, 0)"},
        {"calc(1 + (2))", "calc(1 + (2))"},
        {"var(x) red", "  red"},
        {"xvar(x)", "xvar(x)"},
        {"-var(x)", "-var(x)"},
        {"fadein(x) adjust-hue(y, 1)", "   "},
        {"var (x)", "var (x)"},
        {"var(a(b))", "var(a(b))"},
        {"var(x", "var(x"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(StylesheetProbe::withoutUnresolvable(QString::fromUtf8(text)), QString::fromUtf8(expected))
            << text;
    }
}

// The one-scan blanking must give what repeating the search until nothing
// changes gives, on any text.
TEST(StylesheetUnresolvable, ScanAgreesWithRepeatedSearch)
{
    // The parentheses are listed twice so that nested calls come up more often. "fade" and "in"
    // can join into a known name, while "x", "_", "-" and "é" can land next to a name and test
    // where it begins and ends.
    const QString pieces[] = {
        QStringLiteral("var"), QStringLiteral("calc"), QStringLiteral("("),   QStringLiteral(")"),
        QStringLiteral("("),   QStringLiteral(")"),    QStringLiteral("x"),   QStringLiteral(" "),
        QStringLiteral("-"),   QStringLiteral("fade"), QStringLiteral("in"),  QStringLiteral("é"),
        QStringLiteral("_"),   QStringLiteral(","),    QStringLiteral("red"), QStringLiteral("color-mix"),
    };
    QRandomGenerator random(11);
    for (int i = 0; i < 5000; ++i) {
        QString text;
        const int length = random.bounded(1, 16);
        for (int k = 0; k < length; ++k)
            text += pieces[random.bounded(int(std::size(pieces)))];
        ASSERT_EQ(StylesheetProbe::withoutUnresolvable(text), StylesheetProbe::byRepeatedSearch(text))
            << text.toStdString();
    }
}

// --- Crafted input -----------------------------------------------------------
// Each of these took time in the square of its length before; they now finish
// at once (a regression would run into the test's time-out).

TEST(StylesheetCrafted, ManyUnclosedComments)
{
    QString text = QStringLiteral("--a: red; /* */ --b: blue;");
    for (int i = 0; i < 200000; ++i)
        text += QStringLiteral("/*a");
    EXPECT_EQ(readDescribed(text), QStringList({"A=FF0000FF", "B=0000FFFF"}));
}

TEST(StylesheetCrafted, DeeplyNestedCalls)
{
    // The calls vanish from the inside out, taking "red" with them and leaving one space, so only
    // "blue" remains. With 200,000 levels, a recursion for each level could also exhaust the
    // stack.
    QString text = QStringLiteral("--a: ");
    for (int i = 0; i < 200000; ++i)
        text += QStringLiteral("var(");
    text += QStringLiteral("red");
    for (int i = 0; i < 200000; ++i)
        text += u')';
    text += QStringLiteral(" blue");
    EXPECT_EQ(readDescribed(text), QStringList({"A=0000FFFF"}));
}

TEST(StylesheetCrafted, ManyBlankLines)
{
    // Every line start could begin a match whose leading white space runs on to the end, so a
    // search that retries from each one would take quadratic time.
    const QString blank(1'000'000, u'\n');
    EXPECT_FALSE(Stylesheet::looksLikeStylesheet(blank));
    EXPECT_TRUE(Stylesheet::looksLikeStylesheet(blank + QStringLiteral("$x: 1")));
    // The same risk without line ends: "--" begins a key at almost every position, but no colon
    // ever follows.
    EXPECT_FALSE(Stylesheet::looksLikeStylesheet(QString(1'000'000, u'-')));
}

TEST(StylesheetCrafted, SizeCap)
{
    // One character above the cap is refused outright, with no value and not with an empty list.
    EXPECT_FALSE(Stylesheet::read(QString(Stylesheet::maxBytes + 1, u'a')).has_value());
    QString atCap(Stylesheet::maxBytes, u' ');
    // Replaces eight blanks with eight characters, so the text stays exactly at the cap and must
    // still be read.
    atCap.replace(0, 8, QStringLiteral("--a: red"));
    EXPECT_EQ(readDescribed(atCap), QStringList({"A=FF0000FF"}));
}

// --- A real stylesheet ------------------------------------------------------------

TEST(StylesheetFile, ReadsARealThemeEndToEnd)
{
    QFile file(TestSupport::dataPath(QStringLiteral("stylesheets/theme.scss")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(Stylesheet::looksLikeStylesheet(text));
    // The order is that of the text. "Brand Blue" appears twice because only repeated colours are
    // dropped, not repeated names, and this one comes back with a different colour.
    EXPECT_EQ(readDescribed(text), QStringList({
                                       "Brand Blue=1E90FFFF",
                                       "Brand Teal=14B8A6FF",
                                       "Grey 100=F5F5F5FF",
                                       "Grey 900=111827FF",
                                       "Danger=DC2828FF",
                                       "Overlay=00000080",
                                       "Accent P3=00FF00FF",
                                       "Focus Ring=3B82F6FF",
                                       "Surface=FFFFFFFF",
                                       "linkHover=FF6347FF",
                                       "-=333333FF",
                                       "-=FAFAFAFF",
                                       "Brand Blue=60A5FAFF",
                                   }));
}

TEST(StylesheetFile, IsPalette)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Opening with WriteOnly empties an existing file, so the same helper also rewrites one. The
    // QFile closes when the lambda ends, which puts the bytes on disk before isPalette looks at
    // them.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString named = write(QStringLiteral("theme.css"), ":root { --brand: #123456; }");
    const QString minified = write(QStringLiteral("theme.min.css"), ":root { --brand: #123456; }");
    const QString unnamed = write(QStringLiteral("plain.css"), "a { color: #123456; }");
    // The bytes FF and FE never occur in valid UTF-8, so the file must be refused although a good
    // variable comes before them.
    const QString invalid = write(QStringLiteral("bad.css"), "--brand: #123456; \xff\xfe");
    QByteArray big = "--brand: #123456;";
    // The variable alone would qualify; the blanks bring the file to 1,000,018 bytes, so its size
    // must be the reason for the refusal.
    big.append(QByteArray(1'000'001, ' '));
    const QString large = write(QStringLiteral("large.scss"), big);

    EXPECT_TRUE(Stylesheet::isPalette(named));
    EXPECT_TRUE(Stylesheet::isPalette(named)); // from the memo
    // The contents equal those of theme.css, so only the file name can make the difference.
    EXPECT_FALSE(Stylesheet::isPalette(minified));
    // The file has a colour but no variable that names it.
    EXPECT_FALSE(Stylesheet::isPalette(unnamed));
    EXPECT_FALSE(Stylesheet::isPalette(invalid));
    EXPECT_FALSE(Stylesheet::isPalette(large));
    EXPECT_FALSE(Stylesheet::isPalette(dir.filePath(QStringLiteral("missing.css"))));

    // A changed file is judged again.
    write(QStringLiteral("plain.css"), "a { color: #123456; } $x: red;");
    // The added $x gives the file a named colour, so the remembered "no" has to give way. The next
    // rewrite tests the opposite direction.
    EXPECT_TRUE(Stylesheet::isPalette(unnamed));
    write(QStringLiteral("theme.css"), "a { }");
    EXPECT_FALSE(Stylesheet::isPalette(named));
}

TEST(StylesheetThreads, ReadAndJudgeFromSeveralThreadsAtOnce)
{
    QFile file(TestSupport::dataPath(QStringLiteral("stylesheets/theme.scss")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Worked out on this thread before the others start, as the answer each of them must reach.
    const QStringList expected = readDescribed(text);
    const QString path = TestSupport::dataPath(QStringLiteral("stylesheets/theme.scss"));

    // Starts as all false, so a job that never ran counts as a failure. Each job writes only its
    // own element, and separate elements of an array can be written without a lock;
    // std::vector<bool> would pack neighbours into shared bytes.
    std::array<bool, 8> results{};
    // The loop at the end reads the results without a lock, which relies on this call returning
    // only after all jobs are done.
    TestSupport::onThreads(int(results.size()), [&](int job) {
        bool same = true;
        for (int i = 0; i < 40; ++i) {
            // Once something differs, the short circuit skips the remaining calls and the job
            // reports false.
            same = same && readDescribed(text) == expected;
            same = same && Stylesheet::isPalette(path);
            same = same && Stylesheet::looksLikeStylesheet(text);
        }
        results[job] = same;
    });
    for (const bool same : results)
        EXPECT_TRUE(same);
}
