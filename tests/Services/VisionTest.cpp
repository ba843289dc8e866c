/*
 * Checks the colour vision simulation: its names and texts, its matrices, and the colours it
 * returns. The colour tests share one model: make the channels linear, multiply by the matrix,
 * encode with the sRGB curve and clamp to 0 to 1. Some tests compare single known colours, one
 * sweeps many against a plain reference, and one feeds values out of range. A last test covers the
 * title of the clear command and the equality of FrontCapabilities.
 */
#include "Services/Vision.h"
#include "Services/FrontCapabilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The loops below run over this list, so a new case is tested by them only once it is added here.
constexpr Vision all[] = {Vision::typical, Vision::protanopia, Vision::deuteranopia, Vision::tritanopia,
                          Vision::achromatopsia};

} // namespace

TEST(Vision, CasesTitlesAndDetails)
{
    struct Row {
        Vision vision;
        const char* name;
        const char* title;
        const char* detail;
    };
    const Row rows[] = {
        {Vision::typical, "typical", "Typical Vision", ""},
        {Vision::protanopia, "protanopia", "Protanopia",
         "Red-sensitive cone function absent · red–green deficiency"},
        {Vision::deuteranopia, "deuteranopia", "Deuteranopia",
         "Green-sensitive cone function absent · red–green deficiency"},
        {Vision::tritanopia, "tritanopia", "Tritanopia",
         "Blue-sensitive cone function absent · blue–yellow deficiency"},
        {Vision::achromatopsia, "achromatopsia", "Achromatopsia",
         "Little or no colour perception · very rare"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(caseName(row.vision), QString::fromUtf8(row.name));
        // Goes back from the name to the case, so the two directions can't drift apart. The check
        // after the loop shows that a capital letter is enough to make a name unknown.
        EXPECT_EQ(fromCaseName<Vision>(QString::fromUtf8(row.name)), row.vision);
        EXPECT_EQ(Visions::title(row.vision), QString::fromUtf8(row.title));
        EXPECT_EQ(Visions::detail(row.vision), QString::fromUtf8(row.detail));
    }
    EXPECT_FALSE(fromCaseName<Vision>(u"Protanopia"));
}

TEST(Vision, MatricesArePublishedRowsThatKeepWhite)
{
    // Typical vision has no matrix, so code that reads one through the optional must rule this
    // case out first.
    EXPECT_FALSE(Visions::matrix(Vision::typical));
    EXPECT_EQ((*Visions::matrix(Vision::protanopia))[0][1], 1.052583);
    EXPECT_EQ((*Visions::matrix(Vision::deuteranopia))[2][2], 0.968881);
    EXPECT_EQ((*Visions::matrix(Vision::tritanopia))[2][1], 0.691367);
    for (Vision v : all) {
        if (auto m = Visions::matrix(v)) {
            // Linear white is 1, 1, 1, so each channel of its result is the sum of one row, and a
            // sum of 1 keeps it white. The coefficients have six decimals, so three roundings of
            // up to 0.0000005 can add up to 0.0000015, just inside the tolerance.
            for (const auto& row : *m)
                EXPECT_NEAR(row[0] + row[1] + row[2], 1.0, 2e-6) << caseName(v).toStdString();
        }
        const TvColor white = Visions::simulate(v, TvColor(1, 1, 1, 1));
        EXPECT_NEAR(white.r, 1, 1e-6);
        EXPECT_NEAR(white.g, 1, 1e-6);
        EXPECT_NEAR(white.b, 1, 1e-6);
        // Black is compared exactly: a matrix times zero is zero, and the curve's straight part
        // keeps it there.
        EXPECT_EQ(Visions::simulate(v, TvColor(0, 0, 0, 1)), TvColor(0, 0, 0, 1));
    }
}

TEST(Vision, KnownColours)
{
    // Pure red without achromatopsia's colour: 1.055 × 0.2126^(1/2.4) − 0.055 on every channel.
    const double grey = 1.055 * std::pow(0.2126, 1 / 2.4) - 0.055;
    const TvColor red = Visions::simulate(Vision::achromatopsia, TvColor(1, 0, 0, 1));
    EXPECT_NEAR(grey, 0.498, 0.001);
    EXPECT_NEAR(red.r, grey, 1e-12);
    // Compared without a tolerance, since the three channels must come from the same sum.
    EXPECT_EQ(red.r, red.g);
    EXPECT_EQ(red.g, red.b);

    // Protanopia of pure red: the first column of its matrix, encoded; blue clamps to 0.
    const TvColor p = Visions::simulate(Vision::protanopia, TvColor(1, 0, 0, 1));
    // 0.152286 is the red row's first coefficient. Encoded it becomes about 0.427, which is the
    // simulated red.
    EXPECT_NEAR(p.r, 1.055 * std::pow(0.152286, 1 / 2.4) - 0.055, 1e-12);
    EXPECT_NEAR(p.g, 1.055 * std::pow(0.114503, 1 / 2.4) - 0.055, 1e-12);
    EXPECT_EQ(p.b, 0.0);

    // Tritanopia of mid grey stays grey.
    const TvColor t = Visions::simulate(Vision::tritanopia, TvColor(0.5, 0.5, 0.5, 0.25));
    // Looser than the checks above, because a grey stays grey only as closely as the matrix rows
    // add up to 1. Alpha takes no part in the matrix and comes back exactly.
    EXPECT_NEAR(t.r, 0.5, 1e-5);
    EXPECT_NEAR(t.b, 0.5, 1e-5);
    EXPECT_EQ(t.a, 0.25);
}

TEST(Vision, EveryChannelFollowsTheSRGBCurveExactlyEnough)
{
    // The matrix in linear light, then the sRGB curve as std::pow gives it.
    const auto reference = [](Vision v, const TvColor& c) {
        const auto m = *Visions::matrix(v);
        const double in[3] = {TvColor::linearize(c.r), TvColor::linearize(c.g), TvColor::linearize(c.b)};
        std::array<double, 3> out{};
        for (size_t i = 0; i < 3; ++i) {
            const double x = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
            // The curve is straight near zero and a power above it. It is applied to the size of x
            // and the sign put back, since std::pow of a negative number with a fractional
            // exponent is not a number. The clamp then turns a negative result into 0.
            const double e = std::fabs(x) <= 0.0031308 ? 12.92 * std::fabs(x)
                                                       : 1.055 * std::pow(std::fabs(x), 1 / 2.4) - 0.055;
            out[i] = std::clamp(std::copysign(e, x), 0.0, 1.0);
        }
        return out;
    };
    double worst = 0;
    for (Vision v : all) {
        if (v == Vision::typical)
            continue;
        // Every 8-bit step on each ramp, with odd values between and beyond.
        for (int k = -40; k <= 300; ++k) {
            // From -40 to 300 the ramps run from about -0.16 to 1.18, past both ends of the range.
            // Dividing by 256.3 puts the grey ramp between the 8-bit steps.
            for (const TvColor& c : {TvColor(k / 255.0, 0.3, 0.7, 1), TvColor(0.9, k / 255.0, 0.05, 1),
                                     TvColor(k / 256.3, k / 256.3, k / 256.3, 1), TvColor(0.2, 0.4, k / 255.0, 1)}) {
                const TvColor got = Visions::simulate(v, c);
                const auto want = reference(v, c);
                worst = std::max({worst, std::fabs(got.r - want[0]), std::fabs(got.g - want[1]),
                                  std::fabs(got.b - want[2])});
            }
        }
    }
    // One rounding step of a double near 1 is about 2.2e-16, so this leaves room for some forty of
    // them and no more.
    EXPECT_LT(worst, 1e-14);
}

TEST(Vision, TypicalIsUntouchedAndOthersClamp)
{
    const TvColor odd(1.2, -0.1, 0.5, 1.4);
    EXPECT_EQ(Visions::simulate(Vision::typical, odd), odd);
    // Every comparison with a number that is not one is false, so the range checks below would
    // fail if it came through. A red or alpha of that kind must be replaced, and alpha becomes 0.
    const TvColor nan(std::nan(""), 0.5, 0.5, std::nan(""));
    for (Vision v : all) {
        if (v == Vision::typical)
            continue;
        for (const TvColor& c : {odd, nan}) {
            const TvColor s = Visions::simulate(v, c);
            for (double x : {s.r, s.g, s.b, s.a}) {
                EXPECT_GE(x, 0.0);
                EXPECT_LE(x, 1.0);
            }
        }
        EXPECT_EQ(Visions::simulate(v, odd).a, 1.0);
        EXPECT_EQ(Visions::simulate(v, nan).a, 0.0);
    }
}

TEST(FrontCapabilities, ClearTitlesAndEquality)
{
    using C = FrontCapabilities::Clears;
    FrontCapabilities workspace{true, C::palette, false, std::nullopt, false};
    EXPECT_EQ(workspace.clearTitle(), u"Clear Palette");
    workspace.clears = C::seeds;
    EXPECT_EQ(workspace.clearTitle(), u"Clear Seeds");
    // The extra brackets keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ((FrontCapabilities{true, C::bench, false, {}, false}.clearTitle()), u"Clear Bench");
    EXPECT_EQ((FrontCapabilities{true, C::contrast, false, {}, false}.clearTitle()), u"Clear Contrast");
    // With nothing named to clear, the title falls back to the window itself.
    const FrontCapabilities library{false, std::nullopt, true,
                                    PaletteStore::Entry{QStringLiteral("Sun"), {}, {}, {}}, false};
    EXPECT_EQ(library.clearTitle(), u"Clear This Window");
    FrontCapabilities other = library;
    EXPECT_EQ(other, library);
    // Changes just the opened entry, to show that it takes part in the comparison.
    other.libraryOpened.reset();
    EXPECT_NE(other, library);
}
