/*
 * Checks colour mixing and ramps against stored results, and checks how both treat edge cases. The
 * worked mixes pin down the numbers. The ramp test then uses mix itself as the reference, so a
 * wrong mix shows up in the worked table and not there. Other tests feed in NaN, infinities and
 * out-of-range values, and the last one compares ramps computed in several threads with a
 * single-threaded run.
 */
#include "TaveloMix/TaveloMix.h"

#include "Model/TvColor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using TaveloMix::SRGB;

namespace {

// Goes through TvColor so the 8-bit rounding is tested too: 0.22240 * 255 is 56.7, which must
// print as 39 (57).
QString hexOf(const SRGB& c)
{
    return TvColor(c.r, c.g, c.b).hex();
}

void expectNear(const SRGB& actual, const SRGB& expected, double tolerance, const char* name)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance) << name;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << name;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << name;
}

// A NaN component fails as well, because every comparison with NaN is false.
bool inUnitRange(const SRGB& c)
{
    return c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1;
}

// In the case tables below, white and black used as colours are these constants; the struct
// members of the same name are amounts.
constexpr SRGB red{1, 0, 0};
constexpr SRGB yellow{1, 1, 0};
constexpr SRGB blue{0, 0, 1};
constexpr SRGB white{1, 1, 1};
constexpr SRGB black{0, 0, 0};

} // namespace

TEST(TaveloMix, WorkedMixes)
{
    const struct {
        const char* name;
        SRGB a;
        SRGB b;
        // t runs from a (0) to b (1). Rows that give red twice leave t without influence, so only
        // the white or black amount changes the colour.
        double t, white, black;
        SRGB expected;
        const char* hex;
    } cases[] = {
        {"blue and yellow give green", blue, yellow, 0.5, 0, 0, {0.22240, 0.56065, 0.32894}, "#398F54"},
        {"red and blue", red, blue, 0.5, 0, 0, {0.28847, 0.09522, 0.16839}, "#4A182B"},
        {"red and yellow", red, yellow, 0.5, 0, 0, {1, 0.26644, 0.05915}, "#FF440F"},
        {"white and black", white, black, 0.5, 0, 0, {0.65133, 0.65155, 0.65118}, "#A6A6A6"},
        {"red with white", red, red, 0.5, 1, 0, {1, 0.33243, 0.38480}, "#FF5562"},
        {"red with black", red, red, 0.5, 0, 1, {0.68073, 0.11843, 0.09995}, "#AE1E19"},
        {"white alone", white, black, 0, 0, 0, {0.99961, 1, 0.99914}, "#FFFFFF"},
    };
    for (const auto& c : cases) {
        const SRGB out = TaveloMix::mix(c.a, c.b, c.t, c.white, c.black);
        // The expected values have five decimals, so 1e-4 leaves room for their rounding and still
        // lies far below one 8-bit step of about 0.0039.
        expectNear(out, c.expected, 1e-4, c.name);
        EXPECT_EQ(hexOf(out), QLatin1String(c.hex)) << c.name;
    }
}

TEST(TaveloMix, EndsOfTheRatioReturnTheParent)
{
    // White cannot join this list: the worked table has it come back as 0.99961, about 0.0004 off,
    // far outside the 1e-9 used here.
    const SRGB colours[] = {{0.2, 0.4, 0.6}, {0.9, 0.1, 0.3}, {0.5, 0.5, 0.5}, red, blue,
                            {0, 0, 0},       {0.02, 0.9, 0.7}};
    const SRGB other{0.3, 0.8, 0.1};
    for (const SRGB& c : colours) {
        expectNear(TaveloMix::mix(c, other, 0), c, 1e-9, "t = 0");
        expectNear(TaveloMix::mix(other, c, 1), c, 1e-9, "t = 1");
    }
    // Within about 1/255 of white the spectrum rises above 1 and comes back a little darker.
    expectNear(TaveloMix::mix({0.998, 1, 0.999}, other, 0), {0.998, 1, 0.999}, 0.001, "near white");
}

TEST(TaveloMix, Ramps)
{
    EXPECT_TRUE(TaveloMix::ramp(blue, yellow, 0, 0, 0).empty());
    EXPECT_TRUE(TaveloMix::ramp(blue, yellow, 0, 0, -3).empty());

    // One step sits in the middle, at t = 0.5. The amounts differ (0.2 and 0.1) so that swapping
    // white and black would be noticed.
    const auto one = TaveloMix::ramp(blue, yellow, 0.2, 0.1, 1);
    // ASSERT leaves the test here on a wrong size, so the indexing below cannot run past the end.
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], TaveloMix::mix(blue, yellow, 0.5, 0.2, 0.1));

    const auto two = TaveloMix::ramp(blue, yellow, 0, 0, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], TaveloMix::mix(blue, yellow, 0));
    EXPECT_EQ(two[1], TaveloMix::mix(blue, yellow, 1));

    const auto five = TaveloMix::ramp(red, blue, 0.5, 0.25, 5);
    ASSERT_EQ(five.size(), 5u);
    // Step i of n has t = i / (n - 1), so five steps are 0.25 apart. These fractions are exact in
    // binary, which lets the comparison be exact too.
    const double ts[] = {0, 0.25, 0.5, 0.75, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(five[i], TaveloMix::mix(red, blue, ts[i], 0.5, 0.25)) << i;
}

TEST(TaveloMix, NotANumberGivesBlack)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN counts even in the parent that has no share at that t, as the "at t = 1" and "at t =
    // 0" rows show.
    const struct {
        const char* name;
        SRGB a;
        SRGB b;
        double t, white, black;
    } cases[] = {
        {"a.r", {nan, 0.5, 0.5}, yellow, 0.5, 0, 0},
        {"a.b at t = 1", {0.5, 0.5, nan}, yellow, 1, 0, 0},
        {"b.g at t = 0", blue, {0.5, nan, 0.5}, 0, 0, 0},
        {"t", blue, yellow, nan, 0, 0},
        {"white", blue, yellow, 0.5, nan, 0},
        {"black", blue, yellow, 0.5, 0, nan},
    };
    for (const auto& c : cases) {
        const SRGB out = TaveloMix::mix(c.a, c.b, c.t, c.white, c.black);
        EXPECT_EQ(out, black) << c.name;
        // Equality treats -0 and +0 alike, so the sign needs its own check.
        EXPECT_FALSE(std::signbit(out.r) || std::signbit(out.g) || std::signbit(out.b)) << c.name;
    }
}

TEST(TaveloMix, WildInputStaysInRange)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Only the range is checked, not the colour. The huge amounts matter because squaring 1e200
    // overflows to infinity, and infinity divided by infinity is NaN, which inUnitRange rejects.
    const struct {
        const char* name;
        SRGB a;
        SRGB b;
        double t, white, black;
    } cases[] = {
        {"components outside 0...1", {1.4, -0.3, 0.2}, {-0.5, 2, 3}, 0.3, 0, 0},
        {"negative colours", {-1, -1, -1}, {-0.2, -0.4, -0.1}, 0.5, 0, 0},
        {"t beyond the ends", red, blue, 1.7, 0, 0},
        {"negative amounts", red, blue, 0.5, -1, -2},
        {"huge amounts", red, blue, 0.5, 1e200, 1e200},
        {"infinite component", {inf, 0, 0}, blue, 0.5, 0, 0},
        {"infinite t", red, blue, inf, 0, 0},
        {"infinite white", red, blue, 0.5, inf, 0},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(inUnitRange(TaveloMix::mix(c.a, c.b, c.t, c.white, c.black))) << c.name;
}

TEST(TaveloMix, ManyThreadsAtOnceAgreeWithOneThread)
{
    // Each thread computes the same ramps; the first use of the tables and statics
    // may well happen in several threads at once.
    const auto reference = [] {
        std::vector<SRGB> all;
        // k moves the first colour from blue towards red while white rises to 0.95 and black to
        // 0.38, giving 20 ramps of 15 colours.
        for (int k = 0; k < 20; ++k) {
            const SRGB a{k / 19.0, 0.3, 1 - k / 19.0};
            for (const SRGB& c : TaveloMix::ramp(a, yellow, k * 0.05, 0.02 * k, 15))
                all.push_back(c);
        }
        return all;
    };
    // Holds the threads back until all have been created, so that their first calls overlap as far
    // as possible.
    std::atomic<bool> go{false};
    // Sized before any thread starts, so the references handed out stay valid. Each thread writes
    // only its own element, hence no lock.
    std::vector<std::vector<SRGB>> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&go, &result, &reference] {
            while (!go.load())
                std::this_thread::yield();
            result = reference();
        });
    }
    go = true;
    // Joining makes the results visible to this thread and must come before they are read.
    for (auto& t : threads)
        t.join();
    // Computed after the threads, since running it earlier would do the first-use set-up in one
    // thread.
    const auto expected = reference();
    for (const auto& result : results)
        EXPECT_EQ(result, expected);
}
