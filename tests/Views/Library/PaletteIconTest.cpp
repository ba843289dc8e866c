// The square palette icon: its bands, outline and colours as they are.
#include "Views/Kit/Swatches/PaletteIcon.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Steps of 1/16 keep the greys distinct, so a colour read from a pixel tells its index. Up to 17
// of them stay within 0 to 1.
QList<TvColor> greys(int n)
{
    QList<TvColor> out;
    for (int i = 0; i < n; ++i)
        out << TvColor(i / 16.0, i / 16.0, i / 16.0);
    return out;
}

// The device pixel ratio of 1 keeps the image at side by side pixels, so the positions read from
// it need no scaling.
QImage render(const QIcon& icon, int side)
{
    return icon.pixmap(QSize(side, side), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(PaletteIconSquare, BandsSampleEvenlyFromTheStart)
{
    struct Row {
        int colours;
        std::vector<int> shown; // indexes of the colours the bands show
    };
    // At most six bands are drawn, band i showing colour i * n / 6 rounded down. Seven colours
    // give 0, 1.17, 2.33, 3.5, 4.67 and 5.83, so the last is left out; twelve give every second
    // one.
    const std::vector<Row> rows = {{1, {0}}, {3, {0, 1, 2}}, {7, {0, 1, 2, 3, 4, 5}}, {12, {0, 2, 4, 6, 8, 10}}};
    for (const Row& row : rows) {
        const QList<TvColor> colours = greys(row.colours);
        const QList<TvColor> bands = PaletteIcon::bands(colours);
        ASSERT_EQ(bands.size(), qsizetype(row.shown.size())) << row.colours;
        for (std::size_t i = 0; i < row.shown.size(); ++i)
            EXPECT_EQ(bands[qsizetype(i)], colours[row.shown[i]]) << row.colours << " band " << i;

        // Drawn large: each band's middle shows its colour.
        const auto icon = PaletteIcon::image(colours);
        ASSERT_TRUE(icon);
        // 120 divides evenly by 1, 3 and 6 bands; with three, the middles are at x = 20, 60 and
        // 100.
        const int side = 120;
        const QImage image = render(*icon, side);
        const double width = double(side) / double(row.shown.size());
        for (std::size_t i = 0; i < row.shown.size(); ++i) {
            const int x = int((double(i) + 0.5) * width);
            // Index 2 gives 2 / 16 * 255 = 31.9, so 32.
            const int expected = int(std::lround(row.shown[i] / 16.0 * 255));
            EXPECT_NEAR(image.pixelColor(x, side / 2).red(), expected, 1) << row.colours << " band " << i;
        }
    }
}

TEST(PaletteIconSquare, NoColoursNoIconAndTranslucencyIsKept)
{
    EXPECT_FALSE(PaletteIcon::image(QList<TvColor>{}));
    const auto icon = PaletteIcon::image({TvColor(1, 0, 0, 0.5)});
    ASSERT_TRUE(icon);
    const QImage image = render(*icon, 30);
    EXPECT_NEAR(image.pixelColor(15, 15).alpha(), 128, 1) << "half-transparent in the square icon";
    // The outline: black at 18 % on the edge pixels.
    EXPECT_GT(image.pixelColor(0, 15).alpha(), image.pixelColor(15, 15).alpha());
    EXPECT_EQ(PaletteIcon::squareSide, 15);
}
