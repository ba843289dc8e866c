/*
 * Pins the colour value type: reading and writing hex, equality and hashing, its JSON record, and
 * the conversions to HSB, HSL, Lab and OKLab. Components are stored as given, even outside 0...1,
 * and the clamping happens in the operations that need it. Hex is written in the chosen working
 * space and the backdrop comes from a provider; both are shared by the whole process, so a test
 * that changes one must put it back before the next test runs.
 */
#include "Model/LabIlluminant.h"
#include "Model/TvColor.h"
#include "Model/ColorProfiles.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>
#include <thread>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Restores sRGB as the chosen working space after a test that changes it.
struct RGBChoiceGuard {
    // A destructor also runs when a failed ASSERT leaves the test early, so the choice cannot leak
    // into later tests.
    ~RGBChoiceGuard() { ColorProfiles::shared().selectRGB(ColorProfiles::defaultRGBName); }
};

// Alpha is left out; tests that care about it check it on their own.
void expectNear(const TvColor& c, double r, double g, double b, double tolerance = 1e-4)
{
    EXPECT_NEAR(c.r, r, tolerance);
    EXPECT_NEAR(c.g, g, tolerance);
    EXPECT_NEAR(c.b, b, tolerance);
}

} // namespace

TEST(TvColorHex, Grammar)
{
    struct Case {
        const char* text;
        std::optional<TvColor> expected;
    };
    const TvColor white(1, 1, 1, 1);
    // White space around the text is dropped, then one # and after it one 0x may stand, in that
    // order only: "#0xFFF" is read, "0x#fff" is not. What is left must be 3, 6 or 8 ASCII hex
    // digits. Three digits are doubled, so f becomes ff, and with eight the last two are alpha: 80
    // is 128 / 255.
    const Case cases[] = {
        {" #1A2b3C\n", TvColor(26 / 255.0, 43 / 255.0, 60 / 255.0, 1)},
        {"fff", white},
        {"#fff", white},
        {"0xfff", white},
        {"#0xFFF", white},
        {"0XFFF", white},
        {"#AABBCC80", TvColor(170 / 255.0, 187 / 255.0, 204 / 255.0, 128 / 255.0)},
        {"#AABBCC", TvColor(170 / 255.0, 187 / 255.0, 204 / 255.0, 1)},
        {"\t00000000 ", TvColor(0, 0, 0, 0)},
        {"0x#fff", std::nullopt},
        {"##fff", std::nullopt},
        {"#ff ff ff", std::nullopt},
        {"#ffff", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"0x", std::nullopt},
        {"#ff", std::nullopt},
        {"#fffff", std::nullopt},
        {"#fffffff", std::nullopt},
        {"#fffffffff", std::nullopt},
        {"-fff", std::nullopt},
        {"#ggg", std::nullopt},
        {"\xef\xbc\xa6\xef\xbc\xa6\xef\xbc\xa6", std::nullopt}, // full-width FFF
    };
    for (const Case& c : cases) {
        const auto got = TvColor::fromHex(QString::fromUtf8(c.text));
        // Must stop the test on a mismatch, because both values are read below.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(*got, *c.expected) << c.text;
        }
    }
    EXPECT_EQ(TvColor::fromHex(u"#AABBCC")->a, 1.0);
}

TEST(TvColorHex, Writing)
{
    EXPECT_EQ(TvColor(0.5, 0.5, 0.5, 1).hex(), u"#808080");
    EXPECT_EQ(TvColor(0.5, 0.5, 0.5, 1).hexNoHash(), u"808080");
    // 0.2 x 255 = 51, which is 33 in hex, and the alpha of 0.8 gives 204, CC. This form has no #
    // in front.
    EXPECT_EQ(TvColor(0.2, 0.4, 0.6, 0.8).hexWithAlpha(), u"336699CC");
    EXPECT_EQ(TvColor(1.2, -0.1, 0.5, 1).hex(), u"#FF0080");
    // A component that is not a number is written as 00; converting it to an integer unchecked
    // would be undefined.
    EXPECT_EQ(TvColor(notANumber, 1, 1, 1).hex(), u"#00FFFF");
    EXPECT_EQ(TvColor(0, 0, 0, 0.5).hexWithAlpha(), u"00000080");
    EXPECT_EQ(TvColor(0, 0, 0, 0).hexWithAlpha(), u"00000000");
    // Alpha outside 0...1 is clamped, like the colour components.
    EXPECT_EQ(TvColor(0, 0, 0, 3).hexWithAlpha(), u"000000FF");
    EXPECT_EQ(TvColor(0, 0, 0, -1).hexWithAlpha(), u"00000000");
}

TEST(TvColorHex, RoundsHalvesAwayFromZero)
{
    // 0.5 x 255 = 127.5 -> 128; 1.5/255 x 255 = 1.5 -> 2
    const TvColor::RGB255 c = TvColor(0.5, 1.5 / 255.0, 0.5 / 255.0).rgb255In(ColorProfiles::canonicalRGB());
    // The last component decides the rule: 127.5 and 1.5 go to 128 and 2 under ties to even as
    // well, but 0.5 would then give 0 instead of 1.
    EXPECT_EQ(c, (TvColor::RGB255{128, 2, 1}));
}

TEST(TvColorHex, OtherWorkingSpace)
{
    // Made before the first change, so that leaving the test at any later point restores the
    // choice.
    RGBChoiceGuard guard;
    ColorProfiles::shared().selectRGB(QStringLiteral("Display P3"));
    // sRGB red expressed in Display P3.
    EXPECT_EQ(TvColor::fromHex(u"#FF0000")->hex(), u"#EA3323");
    // White stays white, since the two spaces share their white point.
    EXPECT_EQ(TvColor(1, 1, 1).hex(), u"#FFFFFF");
    ColorProfiles::shared().selectRGB(QStringLiteral("Adobe RGB (1998)"));
    EXPECT_EQ(TvColor(0, 1, 0).hex(), u"#90FF3C"); // sRGB green in Adobe RGB
    ColorProfiles::shared().selectRGB(QStringLiteral("sRGB IEC61966-2.1"));
    EXPECT_EQ(TvColor::fromHex(u"#FF0000")->hex(), u"#FF0000");
}

TEST(TvColorValue, EqualityAndHashing)
{
    const TvColor plus(0, 0.5, 0.5, 1);
    const TvColor minus(-0.0, 0.5, 0.5, 1);
    EXPECT_EQ(plus, minus);
    // The two zeros differ in their bits, so a hash over the raw bits would part colours that
    // compare equal.
    EXPECT_EQ(qHash(plus), qHash(minus));
    const TvColor withNan(notANumber, 0, 0, 1);
    EXPECT_FALSE(withNan == withNan);
    // The smallest possible difference counts: equality has no tolerance.
    EXPECT_NE(TvColor(0.5, 0.5, 0.5), TvColor(std::nextafter(0.5, 1.0), 0.5, 0.5));
}

TEST(TvColorValue, Record)
{
    // Components outside 0...1 must come back as they were, so the record neither clamps nor
    // rounds.
    const TvColor c(0.2, -0.4, 1.6, 0.5);
    const auto back = TvColor::fromJson(c.toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, c);

    auto decode = [](const char* json) {
        return TvColor::fromJson(QJsonDocument::fromJson(json).object());
    };
    // Refused in turn: a missing alpha, a null, a string and a boolean. An unknown key is ignored,
    // and a whole number such as 1 serves as a component.
    EXPECT_FALSE(decode(R"({"r":0.2,"g":0.4,"b":0.6})"));
    EXPECT_FALSE(decode(R"({"r":0.2,"g":0.4,"b":null,"a":1})"));
    EXPECT_FALSE(decode(R"({"r":"0.2","g":0.4,"b":0.6,"a":1})"));
    EXPECT_FALSE(decode(R"({"r":true,"g":0.4,"b":0.6,"a":1})"));
    EXPECT_EQ(decode(R"({"r":1,"g":0,"b":0.5,"a":1,"extra":"x"})"), TvColor(1, 0, 0.5, 1));

    // Not-finite components are never written: they would come back as null.
    const QJsonObject written = TvColor(notANumber, std::numeric_limits<double>::infinity(), 0, notANumber).toJson();
    // Goes through JSON text, not just the object, because it is in the text that a number that is
    // not finite would turn into null and make the record unreadable.
    EXPECT_TRUE(TvColor::fromJson(QJsonDocument::fromJson(QJsonDocument(written).toJson()).object()));
}

TEST(TvColorConversions, HSBAndHSL)
{
    struct Case {
        TvColor color;
        // Shared by both tables: HSB is in 0...1 throughout, while HSL has degrees and percentages
        // and keeps its lightness in b.
        double h, s, b;
    };
    // The row with 1.2 and -0.5 is clamped to pure red first. For red with half blue the hue lies
    // half a sixth below a full turn, 1 - 0.5 / 6, which is the 330 degrees of the HSL table.
    const Case hsb[] = {
        {{1, 0, 0}, 0, 1, 1},
        {{0, 0, 1}, 2.0 / 3.0, 1, 1},
        {{0.3, 0.3, 0.3}, 0, 0, 0.3},
        {{1.2, -0.5, 0}, 0, 1, 1},
        {{1, 0, 0.5}, 1 - 0.5 / 6, 1, 1},
        {{0, 0, 0}, 0, 0, 0},
    };
    for (const Case& c : hsb) {
        const auto v = c.color.hsb();
        EXPECT_NEAR(v.h, c.h, 1e-12);
        EXPECT_NEAR(v.s, c.s, 1e-12);
        EXPECT_NEAR(v.b, c.b, 1e-12);
    }
    // In the last row the lightness is (1 + 0.75) / 2 = 87.5 percent. The spread of 0.25 is the
    // widest that this lightness allows, so the saturation is 100 although the colour is pale.
    const Case hsl[] = {
        {{1, 0, 0}, 0, 100, 50},
        {{0.5, 0.5, 0.5}, 0, 0, 50},
        {{0, 0, 1}, 240, 100, 50},
        {{1, 0, 0.5}, 330, 100, 50},
        {{0.75, 1, 0.75}, 120, 100, 87.5},
    };
    for (const Case& c : hsl) {
        const auto v = c.color.hsl();
        EXPECT_NEAR(v.h, c.h, 1e-9);
        EXPECT_NEAR(v.s, c.s, 1e-9);
        EXPECT_NEAR(v.l, c.b, 1e-9);
    }
}

TEST(TvColorConversions, LabAndOKLab)
{
    // White must come out neutral under both illuminants, which means it is adapted to the one
    // asked for; without that, D50 would give it a tint.
    const auto white50 = TvColor(1, 1, 1).lab(LabIlluminant::d50);
    EXPECT_NEAR(white50.L, 100, 1e-4);
    EXPECT_NEAR(white50.a, 0, 1e-3);
    EXPECT_NEAR(white50.b, 0, 1e-3);
    const auto white65 = TvColor(1, 1, 1).lab(LabIlluminant::d65);
    EXPECT_NEAR(white65.L, 100, 1e-4);
    EXPECT_NEAR(white65.a, 0, 1e-4);
    EXPECT_NEAR(white65.b, 0, 1e-4);
    // The same red has different coordinates under the two illuminants, so Lab values can only be
    // compared when they share one.
    const auto red50 = TvColor(1, 0, 0).lab(LabIlluminant::d50);
    EXPECT_NEAR(red50.L, 54.29, 0.01);
    EXPECT_NEAR(red50.a, 80.81, 0.01);
    EXPECT_NEAR(red50.b, 69.89, 0.01);
    const auto red65 = TvColor(1, 0, 0).lab(LabIlluminant::d65);
    EXPECT_NEAR(red65.L, 53.24, 0.01);
    EXPECT_NEAR(red65.a, 80.09, 0.01);
    EXPECT_NEAR(red65.b, 67.20, 0.01);

    const auto okWhite = TvColor(1, 1, 1).oklab();
    EXPECT_NEAR(okWhite.L, 1, 1e-4);
    EXPECT_NEAR(okWhite.a, 0, 1e-4);
    const auto okRed = TvColor(1, 0, 0).oklab();
    EXPECT_NEAR(okRed.L, 0.62796, 1e-5);
    EXPECT_NEAR(okRed.a, 0.22486, 1e-5);
    EXPECT_NEAR(okRed.b, 0.12585, 1e-5);
    // Negative components mirror: the cube root of a negative is negative.
    EXPECT_LT(TvColor(-0.2, -0.2, -0.2).oklab().L, 0);
}

TEST(TvColorConversions, FromOKLab)
{
    expectNear(TvColor::fromOklab(1, 0, 0, 1), 1, 1, 1);
    EXPECT_EQ(TvColor::fromOklab(1.2, 0, 0, 1), TvColor(1, 1, 1, 1));
    EXPECT_EQ(TvColor::fromOklab(0.5, 0, 0, 1.5).a, 1.0);
    // Outside sRGB: green comes out negative and is cut to 0. Components are clamped one by one
    // here, with no easing of the chroma.
    expectNear(TvColor::fromOklab(0.5, 0.4, 0, 1), 0.94055, 0, 0.35277);
    // Round trip inside the gamut.
    const TvColor c(0.2, 0.6, 0.9, 0.7);
    const auto lab = c.oklab();
    expectNear(TvColor::fromOklab(lab.L, lab.a, lab.b, c.a), c.r, c.g, c.b, 1e-6);
}

TEST(TvColorConversions, LuminanceAndReadableText)
{
    // For a grey the luminance is the linearized component itself: ((0.5 + 0.055) / 1.055) ^ 2.4 =
    // 0.21404.
    EXPECT_NEAR(TvColor(0.5, 0.5, 0.5).luminance(), 0.21404, 1e-5);
    // The switch falls where the WCAG contrast ratios cross. Level 117 has a luminance of about
    // 0.178, giving white 4.61 and black 4.56; at 118 it is about 0.181, giving white 4.54 and
    // black 4.62.
    EXPECT_EQ(TvColor(117 / 255.0, 117 / 255.0, 117 / 255.0).readableForeground(), TvColor(1, 1, 1, 1));
    EXPECT_EQ(TvColor(118 / 255.0, 118 / 255.0, 118 / 255.0).readableForeground(), TvColor(0, 0, 0, 1));
    EXPECT_EQ(TvColor(1, 1, 0).readableForeground(), TvColor(0, 0, 0, 1));
    EXPECT_EQ(TvColor(0, 0, 0.5).readableForeground(), TvColor(1, 1, 1, 1));
}

// Whole 8-bit levels are looked up: each gives the same bits as sRGB's
// transfer worked out, and so do values next to them, outside 0...1 and
// below zero.
TEST(TvColorConversions, LinearizingALevelGivesTheBitsOfTheTransfer)
{
    // Works on the magnitude and puts the sign back, so negative input mirrors positive input and
    // -0.0 stays -0.0.
    const auto transfer = [](double c) {
        const double x = std::fabs(c);
        return std::copysign(x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4), c);
    };
    std::vector<double> values;
    for (int i = 0; i < 256; ++i) {
        const double level = double(i) / 255.0;
        // The nearest doubles on both sides catch a lookup that takes a value for a level when it
        // is only close to one.
        values.insert(values.end(), {level, std::nextafter(level, 2.0), std::nextafter(level, -1.0), -level});
    }
    values.insert(values.end(), {1.5, 255.0, -0.2, 0.123456789});
    // Compared as bits, since == would take 0.0 and -0.0 for the same.
    for (const double c : values)
        ASSERT_EQ(std::bit_cast<std::uint64_t>(TvColor::linearize(c)), std::bit_cast<std::uint64_t>(transfer(c))) << c;
}

TEST(TvColorConversions, OverBackdrop)
{
    // An alpha this near 1 counts as opaque: the colour comes back as it is, its alpha included,
    // and not blended.
    const TvColor almost(0.1, 0.2, 0.3, 0.9995);
    EXPECT_EQ(almost.overCheckerboard(), almost);

    // Off the main thread the fixed grey is used, whatever the provider says.
    Backdrop::setProvider([] { return TvColor(1, 1, 1, 1); });
    // A thread of its own: a pool's result() may run the task on this thread.
    TvColor off;
    // Joined before the result is read, so the write to it has finished.
    std::thread([&off] { off = TvColor(0, 0, 0, 0.5).overCheckerboard(); }).join();
    // Black at half alpha leaves half of the backdrop: 0.435 stands for a fixed grey of 0.87.
    expectNear(off, 0.435, 0.435, 0.435, 1e-12);
    // Blending over the backdrop leaves nothing transparent.
    EXPECT_EQ(off.a, 1.0);
    // On the main thread the provider decides.
    expectNear(TvColor(0, 0, 0, 0.5).overCheckerboard(), 0.5, 0.5, 0.5, 1e-12);
    // An empty provider brings back the fixed grey, now on the main thread too, and leaves nothing
    // set for later tests.
    Backdrop::setProvider({});
    expectNear(TvColor(0, 0, 0, 0.5).overCheckerboard(), 0.435, 0.435, 0.435, 1e-12);
}
