/*
 * Pins the numeric results of gamut mapping, RGB-to-spectrum upsampling, Kubelka-Munk mixing and
 * the fixed black and white values. Tests keep no state between them, so their order does not
 * matter. Values that must match bit for bit are compared exactly, and computed ones get a small
 * rounding allowance.
 */
#include "TaveloMix/Stage1/GamutMap.h"
#include "TaveloMix/Stage1/KubelkaMunk.h"
#include "TaveloMix/Stage1/SpectralUpsampling.h"
#include "TaveloMix/Stage1/Stage1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace TaveloMix;
using SpectralData::Vector3;

namespace {

constexpr double eps = std::numeric_limits<double>::epsilon();

// The expected colours below belong to these two settings; another value for either may move the
// chroma search results.
Vector3 mapped(const Vector3& v)
{
    return GamutMap::map(v, 0.03, 0.0001);
}

} // namespace

TEST(GamutMap, Cases)
{
    // A tolerance of 0 demands exact equality. Lightness wins over clipping: (-0.2, -0.2, 1.1)
    // ends as black, not as the per-channel clip (0, 0, 1). The orange case likewise differs from
    // its clip (1, 0.5, 0), as green rises to 0.51756.
    const struct {
        const char* name;
        Vector3 in;
        Vector3 out;
        double tolerance;
    } cases[] = {
        {"in gamut, unchanged", {0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}, 0},
        {"lightness above 1", {2, 2, 2}, {1, 1, 1}, 0},
        {"lightness below 0", {-1, -1, -1}, {0, 0, 0}, 0},
        {"blue with negative lightness", {-0.2, -0.2, 1.1}, {0, 0, 0}, 0},
        {"clip within jnd", {0.9, 0.1, 1.05}, {0.9, 0.1, 1}, 1e-12},
        {"chroma search, orange", {1.2, 0.5, -0.1}, {1, 0.51756, 0}, 1e-5},
        {"chroma search, green", {0, 1.3, 0}, {0.37798, 1, 0.33890}, 1e-5},
    };
    for (const auto& c : cases) {
        const Vector3 out = mapped(c.in);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(out[k], c.out[k], c.tolerance) << c.name << " component " << k;
    }
}

TEST(GamutMap, EndsForHugeInfiniteAndNaNInput)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Only termination is tested: a search whose interval cannot narrow at these magnitudes would
    // hang here.
    for (const Vector3& v : {Vector3{1e300, -1e300, 0}, Vector3{inf, 0, 0}, Vector3{0.5, inf, -inf},
                             Vector3{1e12, 0.5, -1e12}}) {
        (void)mapped(v); // must return
    }
    const Vector3 nan = mapped({std::nan(""), 0.5, 0.5});
    // One NaN component must spread to all three. isnan is needed because NaN never compares
    // equal, even to itself.
    EXPECT_TRUE(std::isnan(nan[0]) && std::isnan(nan[1]) && std::isnan(nan[2]));
}

TEST(SpectralUpsampling, BaseColoursGiveTheirOwnSpectra)
{
    namespace Base = SpectralData::BaseSpectra;
    const struct {
        Vector3 rgb;
        const SpectralData::Spectrum& spectrum;
    } cases[] = {
        {{1, 1, 1}, Base::w}, {{0, 1, 1}, Base::c}, {{1, 0, 1}, Base::m}, {{1, 1, 0}, Base::y},
        {{1, 0, 0}, Base::r}, {{0, 1, 0}, Base::g}, {{0, 0, 1}, Base::b},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpectralUpsampling::reflectance(c.rgb), c.spectrum);
}

TEST(SpectralUpsampling, NonPositiveGivesTheFloor)
{
    for (const Vector3& v : {Vector3{0, 0, 0}, Vector3{-1, -0.5, 0}, Vector3{-2, -2, -2}}) {
        for (const double s : SpectralUpsampling::reflectance(v))
            EXPECT_EQ(s, eps);
    }
}

TEST(SpectralUpsampling, MixedColourIsTheSumOfItsParts)
{
    // (0.8, 0.5, 0.2): 0.2 white, 0.3 yellow, 0.3 red.
    const auto s = SpectralUpsampling::reflectance({0.8, 0.5, 0.2});
    // White takes the smallest component, 0.2, which leaves (0.6, 0.3, 0). Yellow takes the 0.3
    // shared by red and green, and the remaining 0.3 is red.
    for (std::size_t i = 0; i < SpectralData::sampleCount; ++i) {
        const double expected = 0.2 * SpectralData::BaseSpectra::w[i] +
                                0.3 * SpectralData::BaseSpectra::y[i] + 0.3 * SpectralData::BaseSpectra::r[i];
        EXPECT_NEAR(s[i], expected, 1e-15);
    }
}

TEST(KubelkaMunk, OnePigmentComesBackAndBrightOnesReflect)
{
    for (const double r : {eps, 1e-9, 0.02, 0.3, 0.5, 0.9, 1.0}) {
        KubelkaMunk::Pigment p{{}, 1, 1};
        p.reflectance.fill(r);
        EXPECT_NEAR(KubelkaMunk::mix({&p, 1})[0], r, 1e-15 + r * 1e-14) << r;
    }
    // Above 1 has the same K/S as its reciprocal, and the root at most 1 is taken.
    KubelkaMunk::Pigment bright{{}, 1, 1};
    bright.reflectance.fill(1.0005);
    EXPECT_NEAR(KubelkaMunk::mix({&bright, 1})[0], 1 / 1.0005, 1e-15);
}

TEST(KubelkaMunk, WeightsAreFactorSquaredTimesLuminance)
{
    KubelkaMunk::Pigment dark{{}, 0.5, -2}; // weight 2
    KubelkaMunk::Pigment light{{}, 2, 1};   // weight 2
    dark.reflectance.fill(0.2);
    light.reflectance.fill(0.8);
    // Weights of 0.5 × (-2)² and 2 × 1² are equal, so the mixed K/S is the plain mean of 1.6 and
    // 0.025, which is 0.8125. The sign of the factor drops out in the square.
    const KubelkaMunk::Pigment both[] = {dark, light};
    const double ks = ((0.8 * 0.8 / 0.4) + (0.2 * 0.2 / 1.6)) / 2;
    EXPECT_NEAR(KubelkaMunk::mix(both)[5], 1 + ks - std::sqrt(ks * ks + 2 * ks), 1e-15);
}

TEST(KubelkaMunk, DarkSamplesStayTinyAndNonNegative)
{
    // A sample at the epsilon floor carrying a fifth or a quarter of the weight:
    // the textbook 1 + ks - sqrt(ks² + 2ks) cancels to -0.0625 or 0.125 here.
    for (const double darkShare : {0.2, 0.25}) {
        KubelkaMunk::Pigment dark{{}, darkShare, 1};
        KubelkaMunk::Pigment light{{}, 1 - darkShare, 1};
        dark.reflectance.fill(eps);
        light.reflectance.fill(0.5);
        const KubelkaMunk::Pigment both[] = {dark, light};
        // K/S at the floor is about 2.25e15, so the true result is close to eps divided by the
        // dark share: about 1.1e-15 for 0.2 and 8.9e-16 for 0.25.
        const double r = KubelkaMunk::mix(both)[0];
        EXPECT_GT(r, 0) << darkShare;
        EXPECT_LT(r, 1e-14) << darkShare;
    }
}

TEST(Stage1, Statics)
{
    for (const double s : Stage1::blackReflectance())
        EXPECT_EQ(s, 0.02);
    EXPECT_NEAR(Stage1::whiteLuminance(), 1.0, 1e-15);
    EXPECT_NEAR(Stage1::blackLuminance(), 0.02, 1e-15);
}
