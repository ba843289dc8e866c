/*
 * Checks that SRGB compares components exactly and that its hash agrees with that equality, as
 * unordered containers require.
 */
#include "TaveloMix/SRGB.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unordered_set>

using TaveloMix::SRGB;

TEST(SRGB, EqualityIsExactAndHashFollowsIt)
{
    EXPECT_EQ((SRGB{0.1, 0.2, 0.3}), (SRGB{0.1, 0.2, 0.3}));
    EXPECT_NE((SRGB{0.1, 0.2, 0.3}), (SRGB{0.1, 0.2, std::nextafter(0.3, 1.0)}));
    EXPECT_NE((SRGB{NAN, 0, 0}), (SRGB{NAN, 0, 0}));

    // +0 and -0 are equal, so they must land on one key.
    EXPECT_EQ((SRGB{0.0, -0.0, 0.5}), (SRGB{-0.0, 0.0, 0.5}));
    EXPECT_EQ(std::hash<SRGB>{}(SRGB{0.0, -0.0, 0.5}), std::hash<SRGB>{}(SRGB{-0.0, 0.0, 0.5}));
    // The first two entries are equal, so the set keeps one of them.
    const std::unordered_set<SRGB> set{{0.0, 0.0, 0.5}, {-0.0, -0.0, 0.5}, {0.5, 0.0, 0.0}};
    EXPECT_EQ(set.size(), 2u);
}
