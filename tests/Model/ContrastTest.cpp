/*
 * Checks the contrast measures and the searches built on them. WCAG ratios and APCA values are
 * computed for text laid over a ground, and the lightness searches then move a colour in small
 * steps, keeping its hue, until a test passed in by the caller accepts it. Colours the search
 * gives back are rounded to whole bytes, so the checks compare lightness and hue with tolerances.
 * Display text, grades and the choice of a font weight are checked on their own.
 */
#include "Model/Contrast.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr TvColor black{0, 0, 0, 1};
constexpr TvColor white{1, 1, 1, 1};
constexpr TvColor grey119{119 / 255.0, 119 / 255.0, 119 / 255.0, 1};

// Dividing a byte by 255 and multiplying back may miss the whole number by a rounding error, hence
// the tolerance of 1e-9.
bool isByteMultiple(double v)
{
    return std::fabs(v * 255 - std::round(v * 255)) < 1e-9;
}

void expectQuantised(const TvColor& c)
{
    EXPECT_TRUE(isByteMultiple(c.r)) << c.r;
    EXPECT_TRUE(isByteMultiple(c.g)) << c.g;
    EXPECT_TRUE(isByteMultiple(c.b)) << c.b;
}

// The true minus sign U+2212, not the ASCII hyphen, stands before negative values in lcText.
const QChar minus(0x2212);

} // namespace

TEST(ContrastMeasures, WcagRatio)
{
    // White has luminance 1 and black 0, so the ratio is (1 + 0.05) / (0 + 0.05) = 21. The lighter
    // colour goes on top of the fraction, so swapping the two changes nothing.
    EXPECT_DOUBLE_EQ(Contrast::wcagRatio(black, white), 21.0);
    EXPECT_DOUBLE_EQ(Contrast::wcagRatio(white, black), 21.0);
    EXPECT_DOUBLE_EQ(Contrast::wcagRatio(grey119, grey119), 1.0);
    EXPECT_NEAR(Contrast::wcagRatio(grey119, white), 4.478, 0.0005);
    EXPECT_LT(Contrast::wcagRatio(grey119, white), 4.5);
    const TvColor red{0.9, 0.1, 0.2, 1};
    EXPECT_DOUBLE_EQ(Contrast::wcagRatio(red, grey119), Contrast::wcagRatio(grey119, red));
}

TEST(ContrastMeasures, TransparentTextAndGround)
{
    // Fully transparent text takes on the colour of its ground, which leaves no contrast.
    EXPECT_DOUBLE_EQ(Contrast::wcagRatio({0, 0, 0, 0}, white), 1.0);
    EXPECT_EQ(Contrast::apcaLc({0, 0, 0, 0}, white), 0.0);
    // The ground's alpha plays no part.
    EXPECT_DOUBLE_EQ(Contrast::wcagRatio(black, {1, 1, 1, 0}), 21.0);
    // Half of 0 plus half of 1 gives 0.5. The ground is taken as opaque, and so is the result.
    EXPECT_EQ(Contrast::composited({0, 0, 0, 0.5}, {1, 1, 1, 0}), (TvColor{0.5, 0.5, 0.5, 1}));
}

TEST(ContrastMeasures, ClampingAndLuminance)
{
    // Compositing clamps; wcagY does not.
    EXPECT_EQ(Contrast::composited({1.4, -0.3, std::nan(""), 1}, black), (TvColor{1, 0, 0, 1}));
    EXPECT_GT(Contrast::wcagY({1.2, 1.2, 1.2, 1}), 1.0);
    EXPECT_LT(Contrast::wcagY({-0.2, 0, 0, 1}), 0.0);
    // Both colours are clamped before they are compared, so these count as white on black.
    EXPECT_DOUBLE_EQ(Contrast::wcagRatio({1.5, 1.5, 1.5, 1}, {-1, -1, -1, 1}), 21.0);
}

TEST(ContrastMeasures, ApcaLc)
{
    // The sign shows the direction: positive for dark text on a light ground, negative for the
    // reverse. The two sizes also differ, so text and ground cannot be swapped here.
    EXPECT_NEAR(Contrast::apcaLc(black, white), 106.04, 0.01);
    EXPECT_NEAR(Contrast::apcaLc(white, black), -107.88, 0.01);
    EXPECT_NEAR(Contrast::apcaLc(grey119, white), 71.1, 0.05);
    EXPECT_EQ(Contrast::apcaLc(grey119, grey119), 0.0);
    // Luminances 0.0004 apart count as nothing.
    EXPECT_EQ(Contrast::apcaLc({0.5, 0.5, 0.5, 1}, {0.5005, 0.5005, 0.5005, 1}), 0.0);
    // A scaled difference under 0.1 counts as nothing either way.
    EXPECT_EQ(Contrast::apcaLc({0.5, 0.5, 0.5, 1}, {0.55, 0.55, 0.55, 1}), 0.0);
    EXPECT_EQ(Contrast::apcaLc({0.55, 0.55, 0.55, 1}, {0.5, 0.5, 0.5, 1}), 0.0);
}

TEST(ContrastMeasures, LcText)
{
    EXPECT_EQ(Contrast::lcText(Contrast::apcaLc(black, white)), QStringLiteral("106"));
    // The value -107.88 is cut towards zero to 107, not rounded to 108, so the text never claims
    // more contrast than there is. Only a value within a rounding error of the next whole number,
    // such as 59.9999999999, moves up. A result of 0 carries no sign.
    EXPECT_EQ(Contrast::lcText(Contrast::apcaLc(white, black)), minus + QStringLiteral("107"));
    EXPECT_EQ(Contrast::lcText(-0.4), QStringLiteral("0"));
    EXPECT_EQ(Contrast::lcText(59.9999999999), QStringLiteral("60"));
    EXPECT_EQ(Contrast::lcText(-45.7), minus + QStringLiteral("45"));
    EXPECT_EQ(Contrast::lcText(0), QStringLiteral("0"));
}

TEST(ContrastMeasures, Grades)
{
    using G = Contrast::Grade;
    // Raw values run from 0 to 3, and anything outside gives nothing. The order below, large,
    // body, enhanced lets grades be compared directly.
    EXPECT_EQ(Contrast::gradeFromRawValue(0), G::below);
    EXPECT_EQ(Contrast::gradeFromRawValue(3), G::enhanced);
    EXPECT_EQ(Contrast::gradeFromRawValue(4), std::nullopt);
    EXPECT_EQ(Contrast::gradeFromRawValue(-1), std::nullopt);
    EXPECT_LT(G::below, G::large);
    EXPECT_GT(G::body, G::large);
    EXPECT_LT(G::body, G::enhanced);
}

// --- Lightness searches -----------------------------------------------------------

TEST(ContrastLightness, Oklch)
{
    const auto w = Contrast::oklch(white);
    EXPECT_NEAR(w.l, 1, 1e-6);
    EXPECT_NEAR(w.c, 0, 1e-6);
    const auto red = Contrast::oklch({1, 0, 0, 1});
    EXPECT_NEAR(red.l, 0.62796, 1e-5);
    // Chroma is the length of the OKLab a and b pair, and hue is its angle in radians.
    EXPECT_NEAR(red.c, std::hypot(0.22486, 0.12585), 1e-5);
    EXPECT_NEAR(red.h, std::atan2(0.12585, 0.22486), 1e-4);
    // Negative components are mirrored, as TvColor::oklab mirrors them: a
    // colour has one lightness everywhere. On the straight segment both rules
    // agree.
    for (const double r : {-0.5, -0.04, -1.2}) {
        const TvColor negative{r, 0.2, 0.1, 1};
        EXPECT_NEAR(Contrast::oklch(negative).l, negative.oklab().L, 1e-9) << r;
    }
    // Works out the expected lightness by hand for red = -0.5. The sRGB curve is applied to 0.5
    // and the sign put back, giving about -0.214; cbrt keeps the sign, so the three cone terms
    // stay negative as well.
    const double lin = -0.5 < -0.04045 ? -std::pow((0.5 + 0.055) / 1.055, 2.4) : -0.5 / 12.92;
    const double cube = std::cbrt(0.4122214708 * lin);
    const double m = std::cbrt(0.2119034982 * lin);
    const double s = std::cbrt(0.0883024619 * lin);
    EXPECT_NEAR(Contrast::oklch({-0.5, 0, 0, 1}).l, 0.2104542553 * cube + 0.7936177850 * m - 0.0040720468 * s,
                1e-12);
}

TEST(ContrastLightness, ColourOfAGreyNeedsNoEasing)
{
    const auto grey = Contrast::colour(0.6, 0, 1.0, 0.7);
    EXPECT_FALSE(grey.eased);
    // With no chroma the hue has no effect, so the three components must be exactly equal.
    EXPECT_EQ(grey.color.r, grey.color.g);
    EXPECT_EQ(grey.color.g, grey.color.b);
    EXPECT_EQ(grey.color.a, 0.7);
    expectQuantised(grey.color);
    // Alpha is clamped to 0 to 1.
    EXPECT_EQ(Contrast::colour(0.5, 0, 0, 1.7).color.a, 1.0);
    EXPECT_EQ(Contrast::colour(0.5, 0, 0, -1).color.a, 0.0);
}

TEST(ContrastLightness, ColourFarOutsideTheGamutIsEased)
{
    const double hue = 0.5;
    const auto fitted = Contrast::colour(0.6, 0.9, hue, 1);
    EXPECT_TRUE(fitted.eased);
    expectQuantised(fitted.color);
    const auto back = Contrast::oklch(fitted.color);
    // Rounding to whole bytes moves lightness and hue a little, so they are only compared loosely.
    EXPECT_NEAR(back.l, 0.6, 0.01);
    EXPECT_NEAR(back.h, hue, 0.05);
    EXPECT_LT(back.c, 0.9);
    // A chroma inside the gamut is kept.
    EXPECT_FALSE(Contrast::colour(0.6, 0.05, hue, 1).eased);
}

TEST(ContrastLightness, ReachMovesAtLeastOneStep)
{
    int calls = 0;
    // The comma counts the call and then returns true, so the first candidate on either side
    // passes. With both passing at the same distance, the lighter one is reported.
    const auto reached = Contrast::reach(grey119, [&](const TvColor&) { return ++calls, true; });
    ASSERT_TRUE(reached);
    EXPECT_EQ(calls, 2); // one candidate each way, the start never tested
    EXPECT_TRUE(reached->lighter);
    EXPECT_FALSE(reached->eased);
    // Rounding to bytes can shift the lightness by more than the step of 0.001, so the tolerance
    // is wider than the step.
    EXPECT_NEAR(Contrast::oklch(reached->color).l, Contrast::oklch(grey119).l + 0.001, 0.003);
}

TEST(ContrastLightness, ReachThatNeverPassesGivesNothing)
{
    int calls = 0;
    const auto reached = Contrast::reach(grey119, [&](const TvColor&) { return ++calls, false; });
    EXPECT_FALSE(reached);
    // Every lightness from 0 to 1 in steps of 0.001, the start excepted.
    EXPECT_GE(calls, 998);
    EXPECT_LE(calls, 1001);
}

TEST(ContrastLightness, ReachOnlyDarker)
{
    const double y0 = Contrast::wcagY(grey119);
    // Asking for less than 0.8 of the starting luminance rules out every lighter candidate.
    const auto reached =
        Contrast::reach(grey119, [&](const TvColor& c) { return Contrast::wcagY(c) < y0 * 0.8; });
    ASSERT_TRUE(reached);
    EXPECT_FALSE(reached->lighter);
    EXPECT_EQ(reached->color.a, 1.0);
}

TEST(ContrastLightness, ReachATargetRatio)
{
    // The route "Darken the text": grey 119 on white misses 4.5.
    const TvColor text{119 / 255.0, 119 / 255.0, 119 / 255.0, 0.9};
    auto passes = [](double needed) {
        // The inner function copies needed, because the outer argument is gone once passes
        // returns. The added 1e-9 accepts a ratio that misses the target only by a rounding error.
        return [needed](const TvColor& c) { return Contrast::wcagRatio(c, white) + 1e-9 >= needed; };
    };
    const auto reached = Contrast::reach(text, passes(4.5));
    ASSERT_TRUE(reached);
    EXPECT_FALSE(reached->lighter);
    EXPECT_GE(Contrast::wcagRatio(reached->color, white) + 1e-9, 4.5);
    // The alpha is kept and counts in the ratio: at 0.9 some of the white shows through the text,
    // so it has to go darker than opaque text would.
    EXPECT_EQ(reached->color.a, 0.9);
    expectQuantised(reached->color);
    // No text colour at all reaches 22 on white: it reports so.
    EXPECT_FALSE(Contrast::reach(text, passes(22)));
}

TEST(ContrastLightness, ReachKeepsHueAndReportsEasing)
{
    const TvColor blue{0.1, 0.2, 0.95, 1};
    const auto reached = Contrast::reach(blue, [](const TvColor& c) { return Contrast::wcagY(c) > 0.6; });
    ASSERT_TRUE(reached);
    EXPECT_TRUE(reached->lighter);
    EXPECT_TRUE(reached->eased); // a light blue cannot keep that chroma
    EXPECT_NEAR(Contrast::oklch(reached->color).h, Contrast::oklch(blue).h, 0.1);
}

TEST(ContrastLightness, ThresholdLightnesses)
{
    // The marks are the lightnesses at which the ratio crosses a threshold. They come back sorted
    // by lightness, not in the order the thresholds were given, and the flag says whether the
    // colour is the text or the ground.
    const auto marks = Contrast::thresholdLightnesses(grey119, white, true, {3.0, 4.5, 7.0});
    ASSERT_EQ(marks.size(), 3u);
    // The ratio falls as the text grows lighter: 7 first, then 4.5, then 3.
    EXPECT_LT(marks[0], marks[1]);
    EXPECT_LT(marks[1], marks[2]);
    const double thresholds[] = {7.0, 4.5, 3.0};
    const auto c = Contrast::oklch(grey119);
    for (int i = 0; i < 3; ++i) {
        // Steps 0.0025 to either side of a mark, with chroma and hue kept. The ratio must be above
        // the threshold just below the mark and no longer above it just past the mark.
        const double darker =
            Contrast::wcagRatio(Contrast::colour(marks[i] - 0.0025, c.c, c.h, 1).color, white);
        const double lighter =
            Contrast::wcagRatio(Contrast::colour(marks[i] + 0.0025, c.c, c.h, 1).color, white);
        EXPECT_GT(darker, thresholds[i]);
        EXPECT_LE(lighter, thresholds[i]);
    }
    EXPECT_TRUE(Contrast::thresholdLightnesses(grey119, white, true, {}).empty());
    // Never crossed: a ratio of 30 is out of reach.
    EXPECT_TRUE(Contrast::thresholdLightnesses(grey119, white, true, {30}).empty());
    // As the ground under black text the ratio rises with lightness.
    const auto ground = Contrast::thresholdLightnesses(grey119, black, false, {4.5});
    ASSERT_EQ(ground.size(), 1u);
    EXPECT_GT(ground[0], 0.3);
}

TEST(ContrastLightness, CssMatch)
{
    // The direction depends on the desired weight. From 400 to 500 the search goes up to 500
    // first, then lighter, then heavier: 450 takes 480, but 300 when only 300 and 700 exist. Below
    // 400 lighter weights come first, so 300 takes 200; above 500 heavier ones do, so 600 takes
    // 700. When the preferred side is empty the nearest weight on the other is used, and an empty
    // list gives nothing.
    const struct {
        int desired;
        std::vector<int> among;
        std::optional<int> chosen;
    } cases[] = {
        {450, {300, 480, 700}, 480}, {450, {300, 700}, 300},      {600, {400, 700}, 700},
        {350, {400, 500}, 400},      {500, {400, 600}, 400},      {500, {}, std::nullopt},
        {400, {700, 400, 400}, 400}, {300, {500, 200, 100}, 200}, {700, {300, 600}, 600},
        {420, {600, 800}, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desired);
        EXPECT_EQ(Contrast::cssMatch(c.desired, c.among), c.chosen);
    }
}
