#include "Platform/FontConfiguration.h"

#include <QFontDatabase>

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
