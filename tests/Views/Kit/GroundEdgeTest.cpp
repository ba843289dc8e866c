/*
 * Checks the faint line that sets a swatch apart from its ground, first as numbers and then as
 * pixels. The strength tests build colours of known contrast and compare the result with 0.34, the
 * full strength, or a share of it. The painting tests draw on a transparent image, so that an
 * alpha read back is the line's own. They pass the theme's ground as the swatch colour too, which
 * calls for the line at full strength.
 */
#include "Views/Kit/Swatches/GroundEdge.h"

#include "Settings/Preferences.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A grey whose contrast ratio against `ground` is `ratio`, lighter than it.
TvColor greyAtRatio(const TvColor& ground, double ratio)
{
    // The contrast ratio (lighter + 0.05) / (darker + 0.05), solved for the lighter luminance.
    const double target = ratio * (ground.luminance() + 0.05) - 0.05;
    double lo = 0, hi = 1;
    // Luminance grows with the grey level, so halving the range closes in on the target; 60
    // halvings leave an error far below the 1e-6 the tests allow.
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (TvColor(mid, mid, mid).luminance() < target ? lo : hi) = mid;
    }
    return TvColor(lo, lo, lo);
}

TEST(GroundEdgeTest, StrengthFadesWithContrastAndLightColourfulSwatchesGetRelief)
{
    const TvColor ground(0.2, 0.2, 0.2); // a dark grey ground: greys above it are lighter
    struct Case {
        const char* what;
        TvColor colour;
        double strength;
    };
    // Full strength holds up to ratio 1.15, then falls evenly to nothing at 1.6. Halfway, at
    // 1.375, (1.6 - 1.375) / 0.45 = 0.5, and half of 0.34 is 0.17.
    const Case cases[] = {
        {"the ground itself", ground, 0.34},
        {"ratio 1.15", greyAtRatio(ground, 1.15), 0.34},
        {"ratio 1.375", greyAtRatio(ground, 1.375), 0.17},
        {"ratio 1.6", greyAtRatio(ground, 1.6), 0},
        {"ratio 3", greyAtRatio(ground, 3), 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GroundEdge::strength(c.colour, ground), c.strength, 1e-6) << c.what;

    // A light, clearly coloured swatch on a light ground of nearly its luminance.
    const TvColor lightGround(0.93, 0.93, 0.93);
    const TvColor yellow(1, 0.95, 0.3);
    // At this contrast a grey would get the full 0.34, so the 0.068 expected next, a fifth of it,
    // can only come from the relief.
    ASSERT_LE((lightGround.luminance() + 0.05) / (yellow.luminance() + 0.05), 1.15);
    EXPECT_NEAR(GroundEdge::strength(yellow, lightGround), 0.068, 1e-6);
    // A dark, colourful one gets no relief.
    const TvColor darkGround(0.1, 0.1, 0.1);
    const TvColor darkBlue(0.08, 0.08, 0.2);
    EXPECT_NEAR(GroundEdge::strength(darkBlue, darkGround),
                0.34 * std::min(1.0, (1.6 - (darkBlue.luminance() + 0.05) / (darkGround.luminance() + 0.05)) / 0.45),
                1e-6);
}

TEST(GroundEdgeTest, ATransparentSwatchIsJudgedByItsBackdrop)
{
    const TvColor clear(0, 0, 0, 0);
    const TvColor backdrop = clear.overCheckerboard();
    EXPECT_DOUBLE_EQ(GroundEdge::strength(clear, backdrop), 0.34);
}

TEST(GroundEdgeTest, ListRowsCloseTheColumnAtItsEnds)
{
    using S = GroundEdge::Side;
    EXPECT_EQ(GroundEdge::rowSides(0, 1), S::top | S::bottom | S::trailing);
    EXPECT_EQ(GroundEdge::rowSides(0, 3), S::top | S::trailing);
    // A single side is an enumerator, not yet a set of flags, so it is wrapped to compare like
    // with like.
    EXPECT_EQ(GroundEdge::rowSides(1, 3), GroundEdge::Sides(S::trailing));
    EXPECT_EQ(GroundEdge::rowSides(2, 3), S::bottom | S::trailing);
}

TEST(GroundEdgeTest, LinesLieInsideTheSwatch)
{
    const Palette& theme = Palette::washi();
    const TvColor ground = theme.groundValue();
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QPainterPath square;
    square.addRect(QRectF(2, 2, 16, 16));
    GroundEdge::paint(painter, square, ground, theme);
    // The painter has to let go of the image before its pixels are read and it is filled again.
    painter.end();
    EXPECT_GT(image.pixelColor(2, 10).alpha(), 60);  // just inside the left edge
    EXPECT_EQ(image.pixelColor(1, 10).alpha(), 0);   // never outside
    EXPECT_EQ(image.pixelColor(10, 10).alpha(), 0);  // the swatch itself untouched

    image.fill(Qt::transparent);
    QPainter sides(&image);
    GroundEdge::paintSides(sides, QRectF(0, 0, 20, 20), ground, GroundEdge::Side::trailing, theme);
    sides.end();
    EXPECT_NEAR(image.pixelColor(19, 10).alphaF(), 0.34, 0.01);
    EXPECT_EQ(image.pixelColor(0, 10).alpha(), 0);
    EXPECT_EQ(image.pixelColor(10, 0).alpha(), 0);
}

// A rectangle's line is one even band, corners included, at 1x and 2x.
TEST(GroundEdgeTest, ARectanglesLineIsOneEvenBand)
{
    const Palette& theme = Palette::washi();
    for (const double ratio : {1.0, 2.0}) {
        // The image is sized in device pixels while the painter works in points, so the line
        // should be one pixel wide at 1x and two at 2x.
        QImage image(int(24 * ratio), int(24 * ratio), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QPainterPath square;
        square.addRect(QRectF(3, 4, 16, 12));
        GroundEdge::paint(painter, square, theme.groundValue(), theme);
        painter.end();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Pixel centres, in points, never fall on a whole number at either ratio, so no
                // pixel is in doubt between band and bare.
                const QPointF p((x + 0.5) / ratio, (y + 0.5) / ratio);
                const bool inside = QRectF(3, 4, 16, 12).contains(p);
                // The band is the outermost point of the rectangle. Sides drawn one over the other
                // would show at the corners as 0.34 + 0.66 * 0.34, about 0.56.
                const bool band = inside && !QRectF(4, 5, 14, 10).contains(p);
                const double alpha = image.pixelColor(x, y).alphaF();
                if (band)
                    ASSERT_NEAR(alpha, GroundEdge::full, 0.01) << ratio << "x " << x << "," << y;
                else
                    ASSERT_EQ(alpha, 0) << ratio << "x " << x << "," << y;
            }
        }
    }
}

} // namespace
