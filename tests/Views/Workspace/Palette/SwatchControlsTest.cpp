#include "Views/Workspace/Palette/SwatchControls.h"

#include "Views/Kit/Seams/TearOff.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Kit/Seams/SwatchSeams.h"
#include "Views/Workspace/WindowFixture.h"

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
    EXPECT_EQ(image.pixelColor(18, 18), QColor(Qt::black));
    Preferences::shared().setSwatchBackdrop(before);
    SwatchSeams::resetToDefaults();
}

// The tiles' marks paint the real pegs in the tint or the theme's seal, and the
// tear-off reaches the card opener with the swatch's band.
TEST_F(SwatchControlsTest, MarksAndTearOff)
{
    SwatchSeams::resetToDefaults();
    SwatchControls::install();
    auto& seams = SwatchSeams::shared();
    ASSERT_TRUE(seams.benchPeg && seams.contrastPeg && seams.tearOff);
    QWidget view;
    const QColor seal = ViewEnvironment::palette(&view).seal;
    struct Case {
        const SwatchSeams::Mark* mark;
        std::optional<QColor> tint;
        QPoint inside; // a pixel the mark fills
        QColor expected;
    };
    // The Contrast mark fills its left half; without its glyph file the Bench mark is a disc.
    const Case cases[] = {
        {&seams.contrastPeg, QColor(Qt::red), QPoint(7, 10), QColor(Qt::red)},
        {&seams.contrastPeg, std::nullopt, QPoint(7, 10), seal},
    };
    for (const Case& c : cases) {
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            (*c.mark)(painter, QRectF(0, 0, 20, 20), c.tint, &view);
        }
        EXPECT_EQ(image.pixelColor(c.inside).rgb(), c.expected.rgb());
        EXPECT_EQ(image.pixelColor(15, 10).alpha(), 0); // the right half stays clear
    }
    QImage bench(20, 20, QImage::Format_ARGB32);
    bench.fill(Qt::transparent);
    {
        QPainter painter(&bench);
        seams.benchPeg(painter, QRectF(0, 0, 20, 20), QColor(Qt::blue), &view);
    }
    int blue = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            blue += bench.pixelColor(x, y).alpha() > 0 && bench.pixelColor(x, y).blue() > 200;
    EXPECT_GT(blue, 20);

    const auto savedOpen = TearOff::open();
    std::vector<TearOff::Request> opened;
    TearOff::open() = [&](const TearOff::Request& request) { opened.push_back(request); };
    const QUuid workspace = QUuid::createUuid();
    seams.tearOff(TvColor(0.1, 0.2, 0.3, 0.5), workspace, 4);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].color, TvColor(0.1, 0.2, 0.3, 0.5));
    EXPECT_EQ(opened[0].workspace, workspace);
    EXPECT_EQ(opened[0].band, 4);
    EXPECT_FALSE(opened[0].frame);
    TearOff::open() = nullptr;
    seams.tearOff(TvColor(0.1, 0.2, 0.3), workspace, 4); // nothing to open: nothing happens
    EXPECT_EQ(opened.size(), 1u);
    TearOff::open() = savedOpen;
    SwatchSeams::resetToDefaults();
}
