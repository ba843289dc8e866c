#include "Model/TvColor.h"

#include <gtest/gtest.h>

TEST(TvColorSmoke, Builds)
{
    EXPECT_EQ(TvColor(0.5, 0.5, 0.5).hex(), QStringLiteral("#808080"));
}
