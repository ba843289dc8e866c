/*
 * Takes sample colours from sRGB into each listed RGB space and back, expecting the same numbers
 * again.
 */
#include "Model/ColorProfiles.h"
#include "Model/ColorSpace.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorSpaceTest, RGBSpacesConvertBackToSRGB)
{
    // The last sample lies outside 0 to 1, so clamping in either direction would break its round
    // trip.
    const double samples[][3] = {{1, 0, 0}, {0.2, 0.4, 0.6}, {0, 0, 0}, {1, 1, 1}, {1.2, -0.1, 0.5}};
    for (const auto& choice : ColorProfiles::rgbSpaces()) {
        for (const auto& c : samples) {
            const auto there = choice.space->rgbFromSRGB(c[0], c[1], c[2]);
            ASSERT_TRUE(there) << choice.name.toStdString();
            const auto back = choice.space->sRGBFromRGB((*there)[0], (*there)[1], (*there)[2]);
            ASSERT_TRUE(back);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR((*back)[size_t(i)], c[i], 1e-9) << choice.name.toStdString() << " " << i;
        }
    }
    // A CMYK space has no RGB components to convert from, so the result is empty.
    EXPECT_FALSE(ColorSpace::deviceCMYK().sRGBFromRGB(0.5, 0.5, 0.5));
}

} // namespace
