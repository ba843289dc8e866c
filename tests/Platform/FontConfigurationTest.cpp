#include "Platform/FontConfiguration.h"

#include "Services/Typeface.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <fontconfig/fontconfig.h>

#include <gtest/gtest.h>

// Read ahead on its own thread, the configuration is the one the font
// database then uses; waiting twice, or not at all, is fine.
TEST(FontConfiguration, ReadAheadItIsTheOneTheFontsUse)
{
    {
        FontConfigurationLoad early;
        early.wait();
        early.wait();
        EXPECT_NE(FcConfigGetCurrent(), nullptr);
    }
    { FontConfigurationLoad unwaited; }
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
}

// Asking fontconfig which fonts cover a character agrees with what the fonts
// would draw, the application's own faces included; a character no font has
// is known without sorting the fallbacks.
TEST(FontConfiguration, AnyFontHasCountsTheSystemsFontsAndOurOwn)
{
    Typeface::registerFonts();
    struct Case {
        char32_t character;
        bool expected;
        const char* what;
    };
    const Case cases[] = {{U'A', true, "Latin, in every face"},
                          {U'\u5370', true, "the seal character, in the mincho face we ship"},
                          {U'\U0010FFFD', false, "a private-use character no font has"}};
    const QFont mincho = Typeface::mincho(13, QFont::Normal);
    for (const Case& c : cases) {
        EXPECT_EQ(FontConfiguration::anyFontHas(c.character), c.expected) << c.what;
        EXPECT_EQ(QFontMetricsF(mincho).inFontUcs4(c.character), c.expected) << c.what;
    }
}
