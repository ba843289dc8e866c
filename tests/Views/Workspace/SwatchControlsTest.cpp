/*
 * Checks that SwatchControls::install fills the checkerboard and groundEdge hooks, and that
 * painting through them follows the backdrop preference.
 */
#include "Views/Workspace/SwatchControls.h"

#include "Views/Workspace/SwatchSeams.h"
#include "WindowFixture.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

using SwatchControlsTest = WindowFixture;

} // namespace

// Installed, the swatch views paint the backdrop the settings choose.
TEST_F(SwatchControlsTest, TheSwatchViewsPaintTheChosenBackdrop)
{
    SwatchSeams::resetToDefaults();
    SwatchControls::install();
    auto& seams = SwatchSeams::shared();
    ASSERT_TRUE(seams.checkerboard);
    ASSERT_TRUE(seams.groundEdge);
    // WindowFixture doesn't save this setting, so the test keeps the old value and puts it back
    // itself.
    const SwatchBackdrop before = Preferences::shared().swatchBackdrop();
    Preferences::shared().setSwatchBackdrop(SwatchBackdrop::black);
    QWidget view;
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        seams.checkerboard(painter, QRectF(0, 0, 20, 20), 5, &view);
        QPainterPath shape;
        shape.addRect(2, 2, 10, 10);
        seams.groundEdge(painter, shape, TvColor(0, 0, 0, 1), &view);
    }
    // (18, 18) lies outside the shape, which ends at 12, so its black comes from the backdrop
    // painted over the white fill.
    EXPECT_EQ(image.pixelColor(18, 18), QColor(Qt::black));
    Preferences::shared().setSwatchBackdrop(before);
    SwatchSeams::resetToDefaults();
}
