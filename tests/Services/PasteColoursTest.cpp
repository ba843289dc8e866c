/*
 * Feeds pasted text to PasteColours and compares the colours read from it with expected values.
 * Cases of a single line sit in two tables run by one parameterised test, where each line goes
 * through single() and an empty expectation means that no colour may be found. Separate tests
 * handle results that need a computed reference, several lines at once, the recognition of code,
 * the rewriting of divisions by 255, and very long input.
 */
#include "Services/PasteColours.h"

#include "Model/ColorProfiles.h"
#include "Model/Harmony.h"
#include "Model/HueSectors.h"

#include <gtest/gtest.h>

#include <cctype>
#include <numbers>

namespace {

// Most rows leave the tolerance at its default. A row raises it where rounding enters: .5/255 is
// rewritten with six decimals as 0.001961, about 2e-7 away from the exact quotient, so that row
// allows 1e-6.
struct LineCase {
    const char* line;
    std::optional<TvColor> expected;
    double tolerance = 1e-9;
};

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// other characters become underscores and the index leads. With index 0, "  #abc" and a tab give
// "0____abc_". The length is capped at 40.
std::string caseName(int index, const char* text)
{
    std::string name = std::to_string(index) + "_";
    // The cast matters for UTF-8 text: where char is signed, such bytes are negative, and passing
    // those to isalnum is undefined.
    for (const char* p = text; *p && name.size() < 40; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

std::optional<TvColor> single(const QString& line)
{
    const QList<TvColor> colours = PasteColours::parse(line);
    // More than one colour is recorded as a failure, but the first is still returned so that the
    // caller can compare it.
    EXPECT_LE(colours.size(), 1);
    if (colours.isEmpty())
        return std::nullopt;
    return colours.front();
}

void expectColour(const TvColor& actual, const TvColor& expected, double tolerance)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

constexpr TvColor red{1, 0, 0, 1};
constexpr TvColor green{0, 1, 0, 1};
constexpr TvColor blue{0, 0, 1, 1};
constexpr double b255 = 1 / 255.0;

} // namespace

class PasteColoursLine : public testing::TestWithParam<LineCase> {};

TEST_P(PasteColoursLine, Reads)
{
    const LineCase& c = GetParam();
    const auto color = single(QString::fromUtf8(c.line));
    // Fatal on a mismatch, so the dereference of the expected value below happens only when both
    // sides hold a colour.
    ASSERT_EQ(color.has_value(), c.expected.has_value()) << c.line;
    if (color)
        expectColour(*color, *c.expected, c.tolerance);
}

// Several rows turn on scale. In rgb(1, 1, 1) no number exceeds 1, so they are fractions and give
// white, while argb(1, 2, 3) is read as bytes. An alpha of 2 beside three components of 0.5 makes
// all four bytes, hence 2/255, but rgba(255, 0, 0, 128) limits its alpha to 1. A hue of 480 wraps
// to 120, which is green. The 18/255 row expects 0.070588 because the division is first rewritten
// with six decimals.
INSTANTIATE_TEST_SUITE_P(
    Notations, PasteColoursLine,
    testing::Values(
        // hex
        LineCase{"  #abc\t", TvColor(0xAA * b255, 0xBB * b255, 0xCC * b255, 1)},
        LineCase{"#11223344", TvColor(0x11 * b255, 0x22 * b255, 0x33 * b255, 0x44 * b255)},
        LineCase{"#1234", std::nullopt}, LineCase{"#12345", std::nullopt},
        LineCase{"color: #00FF00 rgb(255, 0, 0)", green}, LineCase{"ff8800", TvColor(1, 0x88 * b255, 0, 1)},
        LineCase{"123456", TvColor(0x12 * b255, 0x34 * b255, 0x56 * b255, 1)},
        LineCase{"0xFF8800", TvColor(1, 0x88 * b255, 0, 1)},
        LineCase{"0x80FF8800", TvColor(1, 0x88 * b255, 0, 0x80 * b255)}, LineCase{"0XFF8800", std::nullopt},
        // Android resources carry alpha first
        LineCase{"<color name=\"accent\">#80FF0000</color>", TvColor(1, 0, 0, 0x80 * b255)},
        LineCase{"<COLOR name=\"accent\">#FF0000</COLOR>", red},
        // rgb()
        LineCase{"rgb(1, 1, 1)", TvColor(1, 1, 1, 1)}, LineCase{"rgb(100%, 50%, 0%)", TvColor(1, 0.5, 0, 1)},
        LineCase{"rgb(255 0 0 / 50%)", TvColor(1, 0, 0, 0.5)}, LineCase{"rgba(255, 0, 0, 128)", red},
        LineCase{"rgba(255, 0, 0, -3)", TvColor(1, 0, 0, 0)},
        LineCase{"rgb(300, 0, 0)", TvColor(300 * b255, 0, 0, 1)}, LineCase{"RGB(255,0,0)", red},
        LineCase{"rgb(255, 0, 0", red}, LineCase{"rgb(.5, .5, .5)", TvColor(0.5, 0.5, 0.5, 1)},
        LineCase{"argb(1, 2, 3)", TvColor(1 * b255, 2 * b255, 3 * b255, 1)},
        // hsl()
        LineCase{"hsl(-120, 100%, 50%)", blue}, LineCase{"hsl(120, 100, 50)", green},
        LineCase{"hsl(120, 100%, 50%)", green}, LineCase{"hsla(480, 1, 0.5, 0.25)", TvColor(0, 1, 0, 0.25)},
        LineCase{"hsl(0, 0%, 0%)", TvColor(0, 0, 0, 1)},
        // code of the platforms the formats serve
        LineCase{"Color.FromArgb(255, 18, 52, 86)", TvColor(18 * b255, 52 * b255, 86 * b255, 1)},
        LineCase{"Color.FromArgb(18, 52, 86)", TvColor(18 * b255, 52 * b255, 86 * b255, 1)},
        LineCase{"NSColor(srgbRed: 18/255, green: 52/255, blue: 86/255, alpha: 1)",
                 TvColor(0.070588, 0.203922, 0.337255, 1)},
        LineCase{"glColor3f(0.1, 0.2, 0.3)", TvColor(0.1, 0.2, 0.3, 1)},
        LineCase{"[UIColor colorWithRed:0.1 green:0.2 blue:0.3 alpha:1.0]", TvColor(0.1, 0.2, 0.3, 1)},
        LineCase{"Color(hue: 0.5, saturation: 1, brightness: 1)", TvColor(0, 1, 1, 1)},
        LineCase{"Color(hue: 1, saturation: 1, brightness: 1, opacity: 0.5)", TvColor(1, 0, 0, 0.5)},
        LineCase{"cyan(0.1, 0.2, 0.3)", std::nullopt},
        LineCase{"Color(red: 0.5, green: 0.5, blue: 0.5, alpha: 2)",
                 TvColor(0.5 * b255, 0.5 * b255, 0.5 * b255, 2 * b255)},
        LineCase{"Color(red: 300, green: 0, blue: 0)", red},
        // plain numbers
        LineCase{"255, 128, 0", TvColor(1, 128 * b255, 0, 1)},
        LineCase{"0.5 0.5 0.5", TvColor(0.5, 0.5, 0.5, 1)},
        LineCase{"50%, 50%, 50%", TvColor(0.5, 0.5, 0.5, 1)}, LineCase{"128 128 128 255", std::nullopt},
        LineCase{"256, 0, 0", std::nullopt}, LineCase{"-1, 0, 0", std::nullopt},
        LineCase{"1 2", std::nullopt},
        // digits of other scripts are no decimal numbers; numbers too large
        // for a double are no numbers
        LineCase{"\u0661\u0662\u0663 1 2 3", TvColor(1 * b255, 2 * b255, 3 * b255, 1)},
        LineCase{"\u0661\u0662\u0663 1 2", std::nullopt}, LineCase{"nothing here", std::nullopt},
        LineCase{"", std::nullopt}),
    [](const testing::TestParamInfo<LineCase>& info) { return caseName(int(info.index), info.param.line); });

// Readings that once gave a plainly wrong colour, and their neighbours that
// must read as before.
INSTANTIATE_TEST_SUITE_P(
    Mended, PasteColoursLine,
    testing::Values(
        // a number may start at its point
        LineCase{"rgba(0,0,255,.25)", TvColor(0, 0, 1, 0.25)}, LineCase{"rgb(-.5, 0, 0)", TvColor(-0.5, 0, 0, 1)},
        LineCase{"0.5, .5, .25", TvColor(0.5, 0.5, 0.25, 1)},
        LineCase{"UIColor(red: .5, green: .25, blue: 1, alpha: .5)", TvColor(0.5, 0.25, 1, 0.5)},
        LineCase{"NSColor(red: .5/255, green: 0, blue: 0, alpha: 1)", TvColor(0.5 * b255, 0, 0, 1), 1e-6},
        // percentages are fractions already; only bytes are divided by 255
        LineCase{"rgb(110% -10% 50%)", TvColor(1.1, -0.1, 0.5, 1)},
        LineCase{"rgb(10% 20 30)", TvColor(0.1, 20 * b255, 30 * b255, 1)},
        LineCase{"rgb(100%, 255, 0)", TvColor(1, 1, 0, 1)}, LineCase{"rgb(1, 0.5, 0)", TvColor(1, 0.5, 0, 1)},
        LineCase{"hsl(180 150% 50%)", HueSectors::fromHSL(180, 1.5, 0.5, 1)},
        LineCase{"hsl(180, 50, 50)", HueSectors::fromHSL(180, 0.5, 0.5, 1)},
        // hue units turn into degrees
        LineCase{"hsl(0.5turn 100% 50%)", TvColor(0, 1, 1, 1)}, LineCase{"hsl(200grad 100% 50%)", TvColor(0, 1, 1, 1)},
        LineCase{"hsl(3.141592653589793rad 100% 50%)", TvColor(0, 1, 1, 1)},
        LineCase{"HSL(180DEG, 100%, 50%)", TvColor(0, 1, 1, 1)},
        // the other CSS notations read as stylesheets read them, never as RGB numbers
        LineCase{"oklab(0.9 0 0)", TvColor::fromOklab(0.9, 0, 0, 1)},
        LineCase{"color(display-p3 1 0 0)", red}, LineCase{"color: color(srgb 0 0 1 / 50%);", TvColor(0, 0, 1, 0.5)},
        LineCase{"lab(100 0 0)", TvColor(1, 1, 1, 1), 1e-7}, LineCase{"LCH(0 0 0)", TvColor(0, 0, 0, 1)},
        LineCase{"color(rec2020 1 0 0)", std::nullopt}, LineCase{"lab(50 40)", std::nullopt},
        // code that only looks alike keeps its code reading
        LineCase{"Color(0.1, 0.2, 0.3)", TvColor(0.1, 0.2, 0.3, 1)},
        LineCase{"new Color(255, 0, 0)", red}, LineCase{"slab(1, 0.5, 0)", TvColor(1, 0.5, 0, 1)}),
    [](const testing::TestParamInfo<LineCase>& info) { return caseName(int(info.index), info.param.line); });

TEST(PasteColours, OklchHueUnits)
{
    const auto degrees = single(QStringLiteral("oklch(0.7 0.1 180)"));
    // Half a turn is 180 degrees, and the results must match exactly, so the unit has to be
    // converted before the colour is computed.
    const auto turn = single(QStringLiteral("oklch(0.7 0.1 0.5turn)"));
    // The sign makes this 1.5. Without that exception it would look like a bare percentage, as 70
    // does in OklchForms, and shrink to 0.015.
    const auto percent = single(QStringLiteral("oklch(150% 0.1 180)"));
    ASSERT_TRUE(degrees && turn && percent);
    EXPECT_EQ(*degrees, *turn);
    // A lightness written with "%" is not divided a second time.
    EXPECT_EQ(*percent, Harmony::color(1.5, 0.1, std::numbers::pi, 1));
}

TEST(PasteColours, OklchForms)
{
    const auto a = single(QStringLiteral("oklch(70% 0.1 120)"));
    const auto b = single(QStringLiteral("oklch(0.7 0.1 120)"));
    // A bare lightness of 70 is taken as a percentage, giving the same 0.7 as the other two
    // spellings.
    const auto c = single(QStringLiteral("oklch(70 0.1 120)"));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(*a, *c);
    // Harmony::color takes its hue in radians, so 120 degrees is converted here.
    EXPECT_EQ(*a, Harmony::color(0.7, 0.1, 120 * std::numbers::pi / 180, 1));
}

TEST(PasteColours, CmykUsesTheChosenProfile)
{
    // The reference goes through the same shared colour space as the parser, so the test does not
    // depend on which CMYK profile is active.
    const auto rgb = ColorProfiles::shared().cmykSpace().sRGBFromCMYK(0.1, 0.2, 0.3, 0.4);
    ASSERT_TRUE(rgb);
    // The fifth number is alpha and bypasses the profile conversion.
    const auto color = single(QStringLiteral("cmyk(0.1, 0.2, 0.3, 0.4, 0.5)"));
    ASSERT_TRUE(color);
    expectColour(*color, TvColor((*rgb)[0], (*rgb)[1], (*rgb)[2], 0.5), 1e-9);
    // Three components without black are not enough for CMYK and must not be read as RGB instead.
    EXPECT_FALSE(single(QStringLiteral("CGColor(genericCMYKCyan: 0.1, magenta: 0.2, yellow: 0.3)")));
}

TEST(PasteColours, LinesAndOrder)
{
    // Line feed, CR LF, U+2028, vertical tab and U+0085 all end a line here. Blank lines and "no
    // colour" add nothing, and the second #f00 is kept, so repeats are not merged. The \x0b escape
    // stops only because "#" is not a hexadecimal digit: a digit or a letter from a to f in its
    // place would be swallowed.
    const QList<TvColor> colours = PasteColours::parse(
        QStringLiteral("#f00\n\n   \nno colour\r\n#0f0\u2028#f00\x0b#00f\u0085rgb(0, 0, 0)"));
    ASSERT_EQ(colours.size(), 5);
    EXPECT_EQ(colours[0], red);
    EXPECT_EQ(colours[1], green);
    EXPECT_EQ(colours[2], red);
    EXPECT_EQ(colours[3], blue);
    EXPECT_EQ(colours[4], TvColor(0, 0, 0, 1));
}

TEST(PasteColours, LooksLikeCode)
{
    EXPECT_TRUE(PasteColours::looksLikeCode(u"f("));
    EXPECT_TRUE(PasteColours::looksLikeCode(u"[x"));
    // Either case of the prefix marks code here, although the parser reads no colour from
    // "0XFF8800". The prefix must be unbroken, so "0 x" does not count.
    EXPECT_TRUE(PasteColours::looksLikeCode(u"0XFF"));
    EXPECT_FALSE(PasteColours::looksLikeCode(u"#ff8800"));
    EXPECT_FALSE(PasteColours::looksLikeCode(u"0 x"));
}

TEST(PasteColours, DividingFractions)
{
    // A number divided by 255 is replaced by its quotient with six decimals: 18/255 = 0.0705882
    // becomes 0.070588, and blanks around the slash disappear. In "5-3/255" the minus stays as an
    // operator and only 3/255 is replaced. The divisor must end after 255 or 255.0, so 2550 and
    // 255x leave the text alone, as does a digit from another script.
    const std::pair<const char*, const char*> cases[] = {
        {"18/255", "0.070588"},       {"(18 / 255.0, -18/255)", "(0.070588, -0.070588)"},
        {"5-3/255", "5-0.011765"},    {"1.5/255", "0.005882"},
        {"18/2550", "18/2550"},       {"18/255x", "18/255x"},
        {"\u0661/255", "\u0661/255"}, {".5/255", "0.001961"},
        {"x.5 / 255", "x0.001961"},   {"-.5/255", "-0.001961"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(PasteColours::dividingFractions(QString::fromUtf8(text)), QString::fromUtf8(expected))
            << text;
}

// A long run of digits used to be searched again from every digit; these
// finish at once now (a regression would run into the test's time-out).
TEST(PasteColours, CraftedLinesFinish)
{
    // " / 25" stops one digit short of 255, so a match fails only after the whole run has been
    // read. Starting again from each of the 400,000 digits would make the work grow with the
    // square of the length.
    const QString digits(400'000, u'1');
    EXPECT_EQ(PasteColours::dividingFractions(digits + QStringLiteral(" / 25")),
              digits + QStringLiteral(" / 25"));
    // The run is far beyond the range of a double, so it counts as no number and the line gives no
    // colour.
    EXPECT_TRUE(PasteColours::parse(u'(' + digits + QStringLiteral("/9")).isEmpty());
    QString many;
    for (int i = 0; i < 100'000; ++i)
        many += QStringLiteral("#abc\n");
    // Every line yields its own colour, so the count shows that a long paste is neither cut short
    // nor merged.
    EXPECT_EQ(PasteColours::parse(many).size(), 100'000);
}
