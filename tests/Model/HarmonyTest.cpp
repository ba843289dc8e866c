/*
 * Checks how a palette is built from a base colour: the mode gives hue offsets, rotation turns the
 * base by them, and the bands then hold either the turned colours alone or a run of shades from
 * each of them to a last colour. Ramps and monochromatic bands take other paths, without offsets.
 * Most sRGB results are compared with values that can be worked out by hand, while those through
 * OKLab get wider tolerances, as the conversion there and back is not exact. Places where a colour
 * must come through untouched are compared with plain equality.
 */
#include "Model/Harmony.h"
#include "Model/Ramp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr TvColor black{0, 0, 0, 1};
constexpr TvColor white{1, 1, 1, 1};
constexpr TvColor red{1, 0, 0, 1};
constexpr TvColor steel{0.2, 0.4, 0.6, 1};

// The tight default suits plain sRGB arithmetic; callers whose colours pass through OKLab give a
// wider tolerance.
void expectNear(const TvColor& actual, const TvColor& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// The angle lies in -180...180, so a difference of two such hues can be off by a full turn and has
// to be wrapped before it is compared.
double oklchHueDegrees(const TvColor& c)
{
    const auto lab = c.oklab();
    return std::atan2(lab.b, lab.a) * 180 / std::numbers::pi;
}

} // namespace

TEST(HarmonyModes, StoredByCaseNameExactly)
{
    EXPECT_EQ(allCases<HarmonyMode>().size(), 9u);
    // Names match by exact case, so a title such as "Ramp" or the spelling "oklab" finds nothing.
    // The stored name and the shown title are separate: paletteBuilder is shown as "Palette".
    EXPECT_EQ(fromCaseName<HarmonyMode>(u"splitComplementary"), HarmonyMode::splitComplementary);
    EXPECT_EQ(fromCaseName<HarmonyMode>(u"paletteBuilder"), HarmonyMode::paletteBuilder);
    EXPECT_EQ(fromCaseName<HarmonyMode>(u"Ramp"), std::nullopt);
    EXPECT_EQ(fromCaseName<BlendSpace>(u"okLab"), BlendSpace::okLab);
    EXPECT_EQ(fromCaseName<BlendSpace>(u"oklab"), std::nullopt);
    EXPECT_EQ(caseName(BlendSpace::sRGB), QStringLiteral("sRGB"));
    EXPECT_EQ(HarmonyModes::title(HarmonyMode::ramp), QStringLiteral("Colour Ramp"));
    EXPECT_EQ(HarmonyModes::title(HarmonyMode::splitComplementary), QStringLiteral("Split Complementary"));
    EXPECT_EQ(HarmonyModes::title(HarmonyMode::paletteBuilder), QStringLiteral("Palette"));
}

TEST(HarmonyModes, Offsets)
{
    using V = std::vector<double>;
    // The count matters only to the analogous mode; the complementary one gives two offsets even
    // when asked for 9. Analogous offsets start (n - 1) / 2 whole steps below zero, so an even
    // count has its extra colour on the positive side: 4 gives -30...60 and 10, in steps of 20,
    // gives -80...100. Counts below three are taken as three. No value means the mode does not
    // work by offsets, which is not the same as an empty list.
    const struct {
        HarmonyMode mode;
        int count;
        std::optional<V> offsets;
    } cases[] = {
        {HarmonyMode::ramp, 5, std::nullopt},
        {HarmonyMode::monochromatic, 5, std::nullopt},
        {HarmonyMode::paletteBuilder, 5, std::nullopt},
        {HarmonyMode::complementary, 9, V{0, 180}},
        {HarmonyMode::splitComplementary, 1, V{0, 150, 210}},
        {HarmonyMode::triadic, 5, V{0, 120, 240}},
        {HarmonyMode::tetradic, 5, V{0, 60, 180, 240}},
        {HarmonyMode::square, 5, V{0, 90, 180, 270}},
        {HarmonyMode::analogous, 5, V{-60, -30, 0, 30, 60}},
        {HarmonyMode::analogous, 4, V{-30, 0, 30, 60}},
        {HarmonyMode::analogous, 10, V{-80, -60, -40, -20, 0, 20, 40, 60, 80, 100}},
        {HarmonyMode::analogous, 2, V{-30, 0, 30}},
        {HarmonyMode::analogous, -7, V{-30, 0, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(caseName(c.mode).toStdString() + " " + std::to_string(c.count));
        EXPECT_EQ(HarmonyModes::offsets(c.mode, c.count), c.offsets);
    }
}

TEST(HarmonyColor, InsideTheGamutUnchangedOutsideEased)
{
    // In radians, unlike the degrees that the offsets and rotations use.
    const double h = 2.0;
    // Exact equality: a colour that fits sRGB must take the plain conversion, without a trace of
    // the easing.
    EXPECT_EQ(Harmony::color(0.7, 0.05, h, 1),
              TvColor::fromOklab(0.7, 0.05 * std::cos(h), 0.05 * std::sin(h), 1));
    // A chroma of 0.8 is far outside sRGB. It is brought in by lowering the chroma while lightness
    // and hue stay almost as asked; clamping the components one by one would shift the hue.
    const TvColor eased = Harmony::color(0.7, 0.8, h, 0.4);
    const auto lab = eased.oklab();
    EXPECT_NEAR(lab.L, 0.7, 0.002);
    EXPECT_NEAR(std::atan2(lab.b, lab.a), h, 0.01);
    EXPECT_LT(std::hypot(lab.a, lab.b), 0.3);
    EXPECT_EQ(eased.a, 0.4);
    for (const double c : {eased.r, eased.g, eased.b}) {
        EXPECT_GE(c, 0);
        EXPECT_LE(c, 1);
    }
    // Alpha is clamped to 1 even when the colour itself needs no easing.
    EXPECT_EQ(Harmony::color(0.5, 0, 0, 2).a, 1.0);
}

TEST(HarmonyRotate, SRGB)
{
    // Red has hue 0, so 120 degrees gives green and 240 gives blue. A negative turn wraps: -60 is
    // 300, magenta.
    expectNear(Harmony::rotate(red, 120, BlendSpace::sRGB), {0, 1, 0, 1});
    expectNear(Harmony::rotate(red, 240, BlendSpace::sRGB), {0, 0, 1, 1});
    expectNear(Harmony::rotate(red, -60, BlendSpace::sRGB), {1, 0, 1, 1});
    expectNear(Harmony::rotate(steel, 360, BlendSpace::sRGB), steel, 1e-12);
    expectNear(Harmony::rotate({1.3, -0.2, 0, 1.5}, 0, BlendSpace::sRGB), red); // clamped by HSB, alpha too
}

TEST(HarmonyRotate, OkLab)
{
    const TvColor turned = Harmony::rotate(steel, 360, BlendSpace::okLab);
    expectNear(turned, steel, 1e-6); // the published matrices are inverses to about 1e-7
    const TvColor third = Harmony::rotate(steel, 40, BlendSpace::okLab);
    // The remainder brings the difference into -180...180. Hues of 170 and -150 are 40 degrees
    // apart, yet -150 - 170 - 40 is -360, which wraps to 0.
    EXPECT_NEAR(std::remainder(oklchHueDegrees(third) - oklchHueDegrees(steel) - 40, 360), 0, 0.5);
    EXPECT_NEAR(third.oklab().L, steel.oklab().L, 1e-6);
}

TEST(HarmonyMonochromatic, SRGBWorkedExample)
{
    // The lighter colours are mixed towards white by 0.85 and 0.425: red gives 0.2 + 0.8 x 0.85 =
    // 0.88, then 0.2 + 0.8 x 0.425 = 0.54. The darker ones are mixed towards black by 0.4 and 0.8:
    // 0.2 x 0.6 = 0.12, then 0.2 x 0.2 = 0.04.
    const auto band = Harmony::monochromatic(steel, 5, BlendSpace::sRGB);
    ASSERT_EQ(band.size(), 5u);
    expectNear(band[0], {0.88, 0.91, 0.94, 1});
    expectNear(band[1], {0.54, 0.655, 0.77, 1});
    // Exact, because the base is put in the middle as given and not as the result of a mix.
    EXPECT_EQ(band[2], steel);
    expectNear(band[3], {0.12, 0.24, 0.36, 1});
    expectNear(band[4], {0.04, 0.08, 0.12, 1});
}

TEST(HarmonyMonochromatic, PlaceOfTheBase)
{
    // Pairs of count and index of the base. The index is the count halved and rounded down, so an
    // even count has one more light colour than dark ones: 6 puts it at 3, with three before it
    // and two after.
    const std::pair<int, int> places[] = {{3, 1}, {4, 2}, {5, 2},  {6, 3}, {7, 3},
                                          {8, 4}, {9, 4}, {10, 5}, {12, 6}};
    for (const BlendSpace space : allCases<BlendSpace>()) {
        for (const auto& [count, place] : places) {
            SCOPED_TRACE(count);
            const auto band = Harmony::monochromatic(steel, count, space);
            ASSERT_EQ(band.size(), std::size_t(count));
            // The base must stand at its place and nowhere else, so a neighbour that came out
            // equal to it would fail too.
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(band[std::size_t(i)] == steel, i == place) << i;
        }
    }
}

TEST(HarmonyMonochromatic, OkLabRunsFromLightToDark)
{
    const TvColor base{0.2, 0.4, 0.6, 0.5};
    const auto band = Harmony::monochromatic(base, 9, BlendSpace::okLab);
    ASSERT_EQ(band.size(), 9u);
    EXPECT_NEAR(band.front().oklab().L, 0.94, 0.01);
    EXPECT_NEAR(band.back().oklab().L, 0.18, 0.01);
    // Strictly falling, so two equal neighbours would fail as well.
    for (std::size_t i = 1; i < band.size(); ++i)
        EXPECT_LT(band[i].oklab().L, band[i - 1].oklab().L);
    EXPECT_EQ(band.front().a, 0.5);
}

TEST(HarmonyMonochromatic, FewerThanThreeIsTwoCopies)
{
    // Components and alpha out of range show that this path hands the base back unchanged, with no
    // clamping and no trip through OKLab.
    const TvColor odd{1.2, -0.1, 0.5, 3};
    for (const int count : {2, 0, -4})
        EXPECT_EQ(Harmony::monochromatic(odd, count, BlendSpace::okLab), (Harmony::Band{odd, odd}));
}

TEST(HarmonyBands, Ramp)
{
    // A ramp has at least its two ends, so a count of 1 gives both. The number after the count is
    // that of shades, which stays 1 in the ramps here.
    const auto two = Harmony::bands(black, white, HarmonyMode::ramp, 1, 1, BlendSpace::sRGB);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0], (Harmony::Band{black, white}));
    const auto five = Harmony::bands(black, white, HarmonyMode::ramp, 5, 1, BlendSpace::sRGB);
    ASSERT_EQ(five[0].size(), 5u);
    for (int i = 0; i < 5; ++i)
        expectNear(five[0][std::size_t(i)], {i * 0.25, i * 0.25, i * 0.25, 1});
    const auto ok = Harmony::bands(red, {0, 0, 1, 0.5}, HarmonyMode::ramp, 7, 1, BlendSpace::okLab);
    ASSERT_EQ(ok[0].size(), 7u);
    expectNear(ok[0].front(), red, 1e-6);
    expectNear(ok[0].back(), {0, 0, 1, 0.5}, 1e-6);
    // Index 3 of 7 is halfway, and alpha is mixed in a straight line: (1 + 0.5) / 2 = 0.75.
    EXPECT_NEAR(ok[0][3].a, 0.75, 1e-12);
}

TEST(HarmonyBands, InterpolationClampsAlphaNotSRGBComponents)
{
    // Halfway between alphas 1 and 3 is 2, which is cut to 1, while the red of 1.2 stays. In OKLab
    // the same red is cut to 1, as the way back to sRGB clamps the components.
    const TvColor mixed = Ramp::interpolate({1.2, 0, 0, 1}, {1.2, 0, 0, 3}, 0.5, BlendSpace::sRGB);
    EXPECT_EQ(mixed.r, 1.2);
    EXPECT_EQ(mixed.a, 1.0);
    const TvColor ok = Ramp::interpolate({1.2, 0, 0, 1}, {1.2, 0, 0, 1}, 0.5, BlendSpace::okLab);
    EXPECT_EQ(ok.r, 1.0);
}

TEST(HarmonyBands, PaletteBuilderAndMonochromatic)
{
    // The palette builder gets no bands at all, so callers must not read a first band without
    // checking the mode or the size.
    EXPECT_TRUE(Harmony::bands(steel, white, HarmonyMode::paletteBuilder, 5, 3, BlendSpace::sRGB).empty());
    // The count sets the length here and the shades are ignored: 6 colours in one band, although 3
    // shades are asked for.
    const auto mono = Harmony::bands(steel, white, HarmonyMode::monochromatic, 6, 3, BlendSpace::sRGB);
    ASSERT_EQ(mono.size(), 1u);
    EXPECT_EQ(mono[0].size(), 6u);
    const auto short_ = Harmony::bands(steel, white, HarmonyMode::monochromatic, 2, 3, BlendSpace::sRGB);
    EXPECT_EQ(short_[0], (Harmony::Band{steel, steel}));
}

TEST(HarmonyBands, ComplementaryWithAndWithoutShades)
{
    // With one shade the turned colours share a single band. With more, each gets a band of its
    // own that runs to the last colour, so the outer and inner sizes change their meaning.
    const auto anchors = Harmony::bands(red, white, HarmonyMode::complementary, 5, 1, BlendSpace::sRGB);
    ASSERT_EQ(anchors.size(), 1u);
    ASSERT_EQ(anchors[0].size(), 2u);
    expectNear(anchors[0][0], red);
    expectNear(anchors[0][1], {0, 1, 1, 1});
    const auto shaded = Harmony::bands(red, white, HarmonyMode::complementary, 5, 3, BlendSpace::sRGB);
    ASSERT_EQ(shaded.size(), 2u);
    for (const auto& band : shaded) {
        ASSERT_EQ(band.size(), 3u);
        expectNear(band.back(), white);
    }
    // Halfway from cyan to white: only red moves, from 0 to 0.5.
    expectNear(shaded[1][1], {0.5, 1, 1, 1});
}

TEST(HarmonyBands, AnalogousAnchors)
{
    const auto five = Harmony::bands(red, white, HarmonyMode::analogous, 5, 1, BlendSpace::sRGB);
    ASSERT_EQ(five[0].size(), 5u);
    expectNear(five[0][0], {1, 0, 1, 1});   // -60
    expectNear(five[0][1], {1, 0, 0.5, 1}); // -30
    expectNear(five[0][2], red);            // 0
    expectNear(five[0][4], {1, 1, 0, 1});   // 60
    // The offsets raise the count of 2 to three, so the band is longer than asked for.
    EXPECT_EQ(Harmony::bands(red, white, HarmonyMode::analogous, 2, 1, BlendSpace::sRGB)[0].size(), 3u);
}

// Every harmony, both spaces: the count and order of bands follow the offsets.
TEST(HarmonyBands, ShapeOfEveryHarmony)
{
    const TvColor base{0.8, 0.3, 0.1, 1};
    const TvColor last{0.05, 0.1, 0.2, 1};
    for (const BlendSpace space : allCases<BlendSpace>()) {
        for (const HarmonyMode mode : allCases<HarmonyMode>()) {
            // Ramp, monochromatic and palette builder have no offsets and are skipped.
            const auto offsets = HarmonyModes::offsets(mode, 6);
            if (!offsets)
                continue;
            SCOPED_TRACE(caseName(mode).toStdString() + " " + caseName(space).toStdString());
            const auto single = Harmony::bands(base, last, mode, 6, 1, space);
            ASSERT_EQ(single.size(), 1u);
            ASSERT_EQ(single[0].size(), offsets->size());
            const auto shaded = Harmony::bands(base, last, mode, 6, 4, space);
            ASSERT_EQ(shaded.size(), offsets->size());
            for (std::size_t i = 0; i < shaded.size(); ++i) {
                ASSERT_EQ(shaded[i].size(), 4u);
                // Equality holds because the anchors are the rotation's own result. The ends of
                // the shaded bands have also been through the interpolation, hence the tolerance
                // below.
                EXPECT_EQ(single[0][i], Harmony::rotate(base, (*offsets)[i], space));
                expectNear(shaded[i].front(), single[0][i], 1e-6);
                expectNear(shaded[i].back(), last, 1e-6);
            }
        }
    }
}
