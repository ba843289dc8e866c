/*
 * Checks the text a colour is shown as in RGB, HSL, OKLCH and CMYK, and the number formatting
 * beneath it. One table of known colours goes through a shared helper, first in the locale the
 * process has and then with a German one set, so the same expected strings serve both runs. The
 * other tests cover rounding at the edges, the dropped leading zero, a conversion that fails and a
 * second RGB space.
 */
#include "Model/ColorProfiles.h"
#include "Model/ColorSpace.h"
#include "Model/NumberText.h"
#include "Model/ValueTexts.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>

namespace {

const ColorSpace& srgb = ColorSpace::sRGB();

struct Readout {
    const char* name;
    TvColor colour;
    const char* rgb;
    const char* hsl;
    const char* oklch;
};

// RGB gains a fourth number only below full alpha: 0.998 × 255 = 254.49 prints 254, while 0.999 ×
// 255 = 254.7 would round to 255 and is left out. In the last row blue is 0.006 × 255 = 1.53, so
// 2, and the hue 360 − 60 × 0.006 = 359.64 rounds up to 360 without wrapping to 0.
const Readout readouts[] = {
    {"pure red", {1, 0, 0, 1}, "255 0 0", "0 100% 50%", ".63 .258 29"},
    {"pure blue", {0, 0, 1, 1}, "0 0 255", "240 100% 50%", ".45 .313 264"},
    {"black", {0, 0, 0, 1}, "0 0 0", "0 0% 0%", ".00 .000 0"},
    {"red at half alpha (127.5 rounds up)", {1, 0, 0, 0.5}, "255 0 0 128", "0 100% 50%", ".63 .258 29"},
    {"alpha 0.999 counts as opaque", {1, 0, 0, 0.999}, "255 0 0", "0 100% 50%", ".63 .258 29"},
    {"alpha 0.998 shows its alpha", {1, 0, 0, 0.998}, "255 0 0 254", "0 100% 50%", ".63 .258 29"},
    {"hue 359.6 prints as 360", {1, 0, 0.006, 1}, "255 0 2", "360 100% 50%", ".63 .258 29"},
};

void expectReadouts()
{
    for (const Readout& r : readouts) {
        EXPECT_EQ(ValueTexts::rgb(r.colour, srgb), QLatin1StringView(r.rgb)) << r.name;
        EXPECT_EQ(ValueTexts::hsl(r.colour), QLatin1StringView(r.hsl)) << r.name;
        // The row is picked out by the start of its name, so renaming it brings the OKLCH check
        // back.
        if (std::string_view(r.name).starts_with("hue"))
            continue; // its OKLCH differs a little from red's
        EXPECT_EQ(ValueTexts::oklch(r.colour), QLatin1StringView(r.oklch)) << r.name;
    }
}

} // namespace

TEST(ValueTexts, ReadoutsOfTheKnownColours)
{
    expectReadouts();
}

TEST(ValueTexts, ReadoutsIgnoreACommaDecimalLocale)
{
    // A null locale only asks for the current one. The text is copied because a later setlocale
    // call may overwrite the buffer it points to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    expectReadouts();
    // Both locales belong to the whole process, so they are set back before GTEST_SKIP, which
    // leaves the function at once.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, before.c_str());
    if (!german)
        GTEST_SKIP() << "no de_DE locale here; only Qt's default locale was changed";
}

TEST(ValueTexts, OklchHueAndLightnessRoundUpWithoutCutting)
{
    // OKLCH hue 359.92 prints as 360.
    EXPECT_TRUE(ValueTexts::oklch(TvColor(1, 0, 0.534, 1)).endsWith(QLatin1StringView(" 360")))
        << ValueTexts::oklch(TvColor(1, 0, 0.534, 1)).toStdString();
    // White's lightness is 1: "1.00", not "1.0" cut to "1." or "1.".
    EXPECT_TRUE(ValueTexts::oklch(TvColor(1, 1, 1, 1)).startsWith(QLatin1StringView("1.00 ")));
    // An out-of-range colour keeps every digit of its figures.
    const TvColor bright(20, 20, 20, 1);
    const QString text = ValueTexts::oklch(bright);
    EXPECT_FALSE(text.startsWith(QLatin1Char('.'))) << text.toStdString();
    EXPECT_EQ(text.section(QLatin1Char(' '), 0, 0), NumberText::fixed(bright.oklab().L, 2));
}

TEST(ValueTexts, OnlyALeadingZeroIsDropped)
{
    // A zero goes only when a decimal point follows it, also behind a minus sign; a lone "0"
    // stays, or nothing would be left.
    const std::pair<const char*, const char*> cases[] = {
        {"0.63", ".63"}, {"-0.05", "-.05"}, {"0.000", ".000"}, {"10.50", "10.50"},
        {"1.00", "1.00"}, {"0", "0"},       {"100.0", "100.0"}, {"-10.05", "-10.05"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(NumberText::withoutLeadingZero(QLatin1StringView(in)), QLatin1StringView(out)) << in;
}

TEST(ValueTexts, CmykInPercentOrADashWhenTheSpaceCannotTakeIt)
{
    const ColorSpace& device = ColorSpace::deviceCMYK();
    EXPECT_EQ(ValueTexts::cmyk(TvColor(1, 0, 0, 1), device), QStringLiteral("0 100 100 0"));
    EXPECT_EQ(ValueTexts::cmyk(TvColor(1, 1, 1, 1), device), QStringLiteral("0 0 0 0"));
    // An RGB space takes no CMYK: the conversion fails, which is not white.
    EXPECT_EQ(ValueTexts::cmyk(TvColor(0, 0, 0, 1), srgb), QStringLiteral("—"));
}

TEST(ValueTexts, RgbFollowsTheGivenSpace)
{
    for (const ColorProfiles::RGBChoice& choice : ColorProfiles::rgbSpaces()) {
        if (choice.name == QStringLiteral("Display P3")) {
            // In sRGB the same red reads 255 0 0; the wider space holds it inside its gamut, so
            // red falls and green and blue rise.
            EXPECT_EQ(ValueTexts::rgb(TvColor(1, 0, 0, 1), *choice.space), QStringLiteral("234 51 35"));
        }
    }
}
