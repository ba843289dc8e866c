/*
 * Checks the triangle image pixel by pixel, then the renderer's cache, which is keyed by whole
 * degrees of hue and holds images of one pixel size at a time.
 */
#include "Views/Kit/Controls/TriangleRenderer.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Reads four bytes per pixel in R, G, B, A order, so it suits only the RGBA8888 format asserted
// below.
QList<int> rgba(const QImage& image, int x, int y)
{
    const uchar* p = image.constScanLine(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

TEST(TriangleRendererTest, TheCentreIsHalfSaturatedTwoThirdsBright)
{
    for (int n : {3, 9, 101}) {
        const QImage image = TriangleRenderer::draw(0, n);
        ASSERT_EQ(image.format(), QImage::Format_RGBA8888_Premultiplied);
        // Hue 0 at two thirds brightness gives red 255 * 2 / 3 = 170, and half saturation leaves
        // the others at 85.
        EXPECT_EQ(rgba(image, n / 2, n / 2), (QList<int>{170, 85, 85, 255})) << n;
    }
}

TEST(TriangleRendererTest, EdgesAreSoftAndTheOutsideTransparent)
{
    const QImage image = TriangleRenderer::draw(0, 9);
    const int cornerAlpha = rgba(image, 8, 4)[3];
    EXPECT_GT(cornerAlpha, 0);
    EXPECT_LT(cornerAlpha, 255);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(rgba(image, i, 0), (QList<int>{0, 0, 0, 0})) << i;
        EXPECT_EQ(rgba(image, 0, i), (QList<int>{0, 0, 0, 0})) << i;
    }
}

TEST(TriangleRendererTest, KeysAreWholeDegreesAndBadHuesCountAsZero)
{
    struct Case {
        double hue;
        int key;
    };
    // Hues are fractions of a turn: 0.1014 * 360 = 36.5 rounds to 37, and 0.999 * 360 = 359.64
    // rounds to 360, which wraps to 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case& c : {Case{0, 0}, Case{0.999, 0}, Case{1, 0}, Case{0.5, 180}, Case{0.1014, 37},
                          Case{nan, 0}, Case{inf, 0}, Case{-inf, 0}})
        EXPECT_EQ(TriangleRenderer::key(c.hue), c.key) << c.hue;
    TriangleRenderer renderer;
    EXPECT_EQ(renderer.image(0.999, 20, 1), renderer.image(0, 20, 1));
    EXPECT_EQ(renderer.image(nan, 20, 1), renderer.image(0, 20, 1));
}

TEST(TriangleRendererTest, TheCacheKeepsOnePixelSide)
{
    TriangleRenderer renderer;
    EXPECT_EQ(renderer.image(0.2, 100, 2).width(), 200);
    renderer.image(0.3, 100, 2);
    EXPECT_EQ(renderer.cacheSize(), 2);
    // A side of 202 pixels drops both images of side 200.
    EXPECT_EQ(renderer.image(0.2, 101, 2).width(), 202);
    EXPECT_EQ(renderer.cacheSize(), 1);
    EXPECT_EQ(renderer.image(0.2, 100, 1.5).width(), 100); // 1.5 truncates to 1
    EXPECT_TRUE(renderer.image(0.2, 0, 2).isNull());
    EXPECT_EQ(renderer.cacheSize(), 0);
}

} // namespace
