/*
 * Checks three small pieces of colour arithmetic: parsing a decimal number strictly from text,
 * turning hue-based colours into RGB, and lowering chroma until a colour fits the gamut. They
 * share no state, and the expected values are written out or worked out in place.
 */
#include "Model/DecimalNumber.h"
#include "Model/Harmony.h"
#include "Model/HueSectors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

TEST(DecimalNumber, Forms)
{
    // The whole text must be a number, so blanks, a comma or a bare sign give nothing. Too large a
    // number is refused, while one too small to hold becomes 0.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"0", 0.0},
        {"-1.5", -1.5},
        {"+2", 2.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"1E-3", 0.001},
        {"2.5e+2", 250.0},
        {"", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"1e", std::nullopt},
        {"e3", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1,5", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"-infinity", std::nullopt},
        {"0x10", std::nullopt},
        {"1e309", std::nullopt},
        {"1e-400", 0.0},
        {"\u0661", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(DecimalNumber::parse(QString::fromUtf8(text)), expected) << text;
    EXPECT_FALSE(DecimalNumber::parse(QString(400, u'9')));
    EXPECT_EQ(DecimalNumber::parse(QStringLiteral("0.") + QString(400, u'0') + u'1'), 0.0);
    // The digits alone stand for 10^-401, which would vanish to 0, but times 10^400 they make 0.1.
    // Digits and exponent must be taken together.
    EXPECT_EQ(DecimalNumber::parse(QStringLiteral("0.") + QString(400, u'0') + QStringLiteral("1e400")), 0.1);
}

TEST(HueSectors, SixSectors)
{
    EXPECT_EQ(HueSectors::fromHSB(0, 1, 1, 1), TvColor(1, 0, 0, 1));
    EXPECT_EQ(HueSectors::fromHSB(1, 1, 1, 1), TvColor(1, 0, 0, 1)); // a whole turn is no turn
    // HSB takes the hue as a fraction of a turn, so 0.5 is cyan; HSL takes degrees, where -120
    // wraps round to 240, blue.
    EXPECT_EQ(HueSectors::fromHSB(0.5, 1, 1, 0.5), TvColor(0, 1, 1, 0.5));
    EXPECT_EQ(HueSectors::fromHSL(240, 1, 0.5, 1), TvColor(0, 0, 1, 1));
    EXPECT_EQ(HueSectors::fromHSL(-120, 1, 0.5, 1), TvColor(0, 0, 1, 1));
    EXPECT_EQ(HueSectors::fromHSL(0, 0, 0, 1), TvColor(0, 0, 0, 1));
}

TEST(Harmony, ColorReducesChromaIntoTheGamut)
{
    const double h = 2.0;
    // Inside the gamut the chroma is used as it is.
    const TvColor inside = Harmony::color(0.7, 0.05, h, 1);
    EXPECT_EQ(inside, TvColor::fromOklab(0.7, 0.05 * std::cos(h), 0.05 * std::sin(h), 1));
    // Far outside, the result keeps lightness and hue with a smaller chroma.
    const TvColor reduced = Harmony::color(0.7, 5, h, 2);
    const TvColor::Lab lab = reduced.oklab();
    EXPECT_NEAR(lab.L, 0.7, 1e-3);
    EXPECT_NEAR(std::atan2(lab.b, lab.a), h, 1e-3);
    EXPECT_LT(std::hypot(lab.a, lab.b), 0.5);
    // The lower bound shows that the chroma was reduced, not dropped.
    EXPECT_GT(std::hypot(lab.a, lab.b), 0.05);
    EXPECT_EQ(reduced.a, 1);
}
