/*
 * Checks the checkerboard backdrop by painting it into transparent images and comparing pixels
 * with the expected cell or fill. The tests go from plain cells, through scaled and shifted
 * boards, to the backdrop kinds chosen in the shared preferences, unusable sizes and the widget
 * itself. The kinds are read from shared state, so a test sets them before it paints and the
 * fixture puts them back afterwards.
 */
#include "Views/Kit/Swatches/Checkerboard.h"

#include "Settings/Preferences.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace {

class CheckerboardTest : public ::testing::Test {
protected:
    // Preferences are shared by the whole process, so a kind or colour left behind here would
    // change what later tests paint.
    void TearDown() override
    {
        Preferences::shared().setSwatchBackdrop(SwatchBackdrop::checkerboard);
        Preferences::shared().setBackdropColour(TvColor(0.5, 0.5, 0.5, 1));
    }
};

// Paints the backdrop over a transparent image of w x h at one pixel a point.
QImage painted(int w, int h, double square, bool fixed, double areaWidth = -1)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // A negative areaWidth means the full image width. Passing another width allows an area that
    // is not a whole number of pixels, such as 59.9 on a 60 pixel image.
    Checkerboard::paint(painter, QRectF(0, 0, areaWidth < 0 ? w : areaWidth, h), square, fixed,
                        Palette::washi());
    return image;
}

// 8-bit pixels against colours made from fractions: within one step.
struct Near {
    QColor colour;
    friend bool operator==(const Near& a, const Near& b)
    {
        // Rounding a fraction to 8 bits, or storing it premultiplied, can shift a channel by one:
        // 0.5 x 255 is 127.5 and may be read back as 127 or 128.
        auto close = [](int x, int y) { return std::abs(x - y) <= 1; };
        return close(a.colour.red(), b.colour.red()) && close(a.colour.green(), b.colour.green()) &&
               close(a.colour.blue(), b.colour.blue()) && close(a.colour.alpha(), b.colour.alpha());
    }
    // Lets a failed EXPECT_EQ print the four channels instead of raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const Near& n)
    {
        return out << n.colour.red() << "," << n.colour.green() << "," << n.colour.blue() << "," << n.colour.alpha();
    }
};

Near at(const QImage& image, int x, int y) { return {image.pixelColor(x, y)}; }

TEST_F(CheckerboardTest, CellsAlternateFromALightTopLeftAndAreCutAtTheEdge)
{
    struct Case {
        int w, h;
        double square;
        int x, y;
        QColor expected;
    };
    const QColor light = Checkerboard::light, dark = Checkerboard::dark;
    // The cell is (x / 6, y / 6) in whole numbers, and an even sum is light: (9, 3) is cell (1,
    // 0), dark. At a width of 13 the third column is one pixel wide, so x = 12 is cell (2, 0),
    // light, in the first row and (2, 1), dark, in the second.
    const Case cases[] = {
        {12, 12, 6, 3, 3, light}, {12, 12, 6, 9, 3, dark},  {12, 12, 6, 3, 9, dark},
        {12, 12, 6, 9, 9, light}, {13, 12, 6, 12, 3, light}, {13, 12, 6, 12, 9, dark},
        {13, 12, 6, 9, 9, light},
    };
    for (const Case& c : cases) {
        const QImage image = painted(c.w, c.h, c.square, false);
        EXPECT_EQ(at(image, c.x, c.y), Near{c.expected}) << c.w << "x" << c.h << " at " << c.x << "," << c.y;
    }
}

// Every pixel of a board at whole device pixels, at 1x and 2x, moved and
// narrower than a cell pair: light from the area's top-left, nothing outside.
TEST_F(CheckerboardTest, EveryPixelAlternatesWhereverTheBoardStands)
{
    struct Case {
        double ratio, square;
        QRectF area;
        QPointF shift; // the painter's translation
    };
    // Edges fall on whole device pixels even where the points are fractional: 5.5 points at 2x are
    // 11 pixels, and x = 2.5 shifted by 0.5 starts at 3. The area 7 wide holds one full cell of 6
    // and a sliver of 1.
    const Case cases[] = {
        {1, 6, QRectF(0, 0, 24, 18), {}},    {2, 5, QRectF(3, 4, 34, 34), {}},
        {2, 6, QRectF(1, 2, 7, 30), {5, 6}}, {1, 5, QRectF(2.5, 3, 10, 10), {0.5, 0}},
        {2, 5.5, QRectF(0, 0, 22, 11), {}},
    };
    for (const Case& c : cases) {
        QImage image(int(60 * c.ratio), int(60 * c.ratio), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(c.ratio);
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is read.
            QPainter painter(&image);
            painter.translate(c.shift);
            Checkerboard::paintBoard(painter, c.area, c.square);
        }
        const QRectF area = c.area.translated(c.shift);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Testing the middle of the pixel avoids ties at the edges. At 2x, pixel 6 has its
                // middle at 3.25 points, which is column 0 of an area starting at 3.
                const QPointF centre((x + 0.5) / c.ratio, (y + 0.5) / c.ratio);
                if (!area.contains(centre)) {
                    ASSERT_EQ(image.pixelColor(x, y).alpha(), 0) << x << "," << y;
                    continue;
                }
                const int column = int((centre.x() - area.x()) / c.square);
                const int row = int((centre.y() - area.y()) / c.square);
                const QColor expected = (column + row) % 2 == 0 ? Checkerboard::light : Checkerboard::dark;
                ASSERT_EQ(at(image, x, y), Near{expected}) << c.ratio << "x, pixel " << x << "," << y;
            }
        }
    }
}

TEST_F(CheckerboardTest, KindsFillTheAreaAndTheFixedFormIgnoresThem)
{
    auto& preferences = Preferences::shared();
    preferences.setBackdropColour(TvColor(1, 0, 0, 0.5));
    struct Case {
        SwatchBackdrop kind;
        bool fixed;
        QColor centre; // the cell at (3, 3)
    };
    const Case cases[] = {
        {SwatchBackdrop::ground, false, Palette::washi().ground},
        {SwatchBackdrop::white, false, Qt::white},
        {SwatchBackdrop::black, false, Qt::black},
        {SwatchBackdrop::black, true, Checkerboard::light},
        {SwatchBackdrop::checkerboard, false, Checkerboard::light},
    };
    for (const Case& c : cases) {
        preferences.setSwatchBackdrop(c.kind);
        // Reads the second cell, (1, 0). A plain fill has the same colour there as at (3, 3),
        // while a board must be dark, so a fill that happens to be light cannot pass for a board.
        EXPECT_EQ(at(painted(12, 12, 6, c.fixed), 9, 3),
                  Near{c.fixed || c.kind == SwatchBackdrop::checkerboard ? Checkerboard::dark : c.centre})
            << int(c.kind);
    }
    // Half-transparent custom colour stays half transparent.
    preferences.setSwatchBackdrop(SwatchBackdrop::custom);
    const QColor custom = at(painted(12, 12, 6, false), 3, 3).colour;
    EXPECT_EQ(custom.red(), 255);
    EXPECT_NEAR(custom.alpha(), 128, 1);
}

TEST_F(CheckerboardTest, StripsNeedSixtyPointsElseTheBoardAlone)
{
    Preferences::shared().setSwatchBackdrop(SwatchBackdrop::strips);
    Preferences::shared().setBackdropColour(TvColor(0, 0, 1, 1));
    // Just short of 60 points, although the image is 60 pixels wide: the area decides, not the
    // image.
    const QImage narrow = painted(60, 12, 6, false, 59.9);
    EXPECT_EQ(at(narrow, 33, 3), Near{Checkerboard::dark}); // board cell (5, 0), not the white strip
    EXPECT_EQ(at(narrow, 27, 3), Near{Checkerboard::light});

    // At exactly 60 the strips appear. The samples from 18 on are 12 apart, a fifth of the width,
    // and so land mid-strip; 3 and 9 are two cells of the board in the first strip.
    const QImage wide = painted(60, 12, 6, false);
    EXPECT_EQ(at(wide, 3, 3), Near{Checkerboard::light});
    EXPECT_EQ(at(wide, 9, 3), Near{Checkerboard::dark});
    EXPECT_EQ(at(wide, 18, 6), Near{Palette::washi().ground});
    EXPECT_EQ(at(wide, 30, 6), Near{QColor(Qt::white)});
    EXPECT_EQ(at(wide, 42, 6), Near{QColor(Qt::black)});
    EXPECT_EQ(at(wide, 54, 6), Near{QColor(Qt::blue)});
}

TEST_F(CheckerboardTest, ABadSquareOrSizeDrawsNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Zero and negative sides, as well as values that are not finite, must leave the image clear
    // rather than loop or divide by them.
    for (double square : {0.0, -4.0, nan, inf}) {
        const QImage image = painted(12, 12, square, false);
        EXPECT_EQ(at(image, 3, 3).colour.alpha(), 0) << square;
    }
    QImage image(12, 12, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The square is valid in these two calls, so only the infinite width and the empty area can
    // stop the painting.
    Checkerboard::paint(painter, QRectF(0, 0, inf, 12), 6, false, Palette::washi());
    Checkerboard::paint(painter, QRectF(0, 0, 0, 0), 6, false, Palette::washi());
    painter.end();
    EXPECT_EQ(at(image, 3, 3).colour.alpha(), 0);
}

TEST_F(CheckerboardTest, AWidgetRedrawsWithTheSettingAndFollowsTheTheme)
{
    Checkerboard board(6);
    board.resize(12, 12);
    ViewEnvironment::setScheme(&board, ColorScheme::dark);
    Preferences::shared().setSwatchBackdrop(SwatchBackdrop::ground);
    // grab() renders at once, without showing the widget or running the event loop, so each call
    // sees the preference set just before it. The dark scheme set on the widget is what selects
    // the sumi ground.
    EXPECT_EQ(Near{board.grab().toImage().pixelColor(3, 3)}, Near{Palette::sumi().ground});
    Preferences::shared().setSwatchBackdrop(SwatchBackdrop::white);
    EXPECT_EQ(Near{board.grab().toImage().pixelColor(3, 3)}, Near{QColor(Qt::white)});
    EXPECT_TRUE(board.testAttribute(Qt::WA_TransparentForMouseEvents));
}

} // namespace
