/*
 * Checks the mark that shows a contrast grade, first as numbers and then as ink. geometry() turns
 * grade, size and layout direction into a bar, a circle, a ring width and a filled half, and
 * paint() is tried on a clear image by sampling single pixels. The words spoken for each grade are
 * checked at the end.
 */
#include "Model/Contrast.h"
#include "Services/Palette.h"
#include "Views/Kit/Swatches/GradeMark.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using Contrast::Grade;

TEST(GradeMark, GeometryBySizeAndGrade)
{
    struct Row {
        Grade grade;
        double size;
        QRectF bar;
        double ringWidth;
    };
    // The bar is a sixth of the size and centred: at 12 it is 2 high and starts at 5. At 6 a sixth
    // would be 1, so the floor of 1.2 holds and the bar starts at 2.4. The ring is a seventh of
    // the size but at least 1, so 14 gives 2 and 5 still gives 1.
    const Row rows[] = {
        {Grade::below, 6, QRectF(0, 2.4, 6, 1.2), 0},     // the bar's floor
        {Grade::below, 12, QRectF(0, 5, 12, 2), 0},
        {Grade::large, 7, {}, 1},                         // 1 pt up to 7
        {Grade::large, 14, {}, 2},
        {Grade::body, 5, {}, 1},
        {Grade::enhanced, 10, {}, 0},
    };
    for (const Row& row : rows) {
        const auto g = GradeMark::geometry(row.grade, row.size, Qt::LeftToRight);
        EXPECT_EQ(g.bar, row.bar) << int(row.grade) << " at " << row.size;
        EXPECT_DOUBLE_EQ(g.ringWidth, row.ringWidth) << int(row.grade) << " at " << row.size;
        if (row.grade != Grade::below) {
            EXPECT_EQ(g.circle, QRectF(0, 0, row.size, row.size));
        }
    }
}

// The filled half follows the reading direction: it starts at 0 from left to right and at 6 from
// right to left.
TEST(GradeMark, BodyFillsTheLeadingHalf)
{
    EXPECT_EQ(GradeMark::geometry(Grade::body, 12, Qt::LeftToRight).filledHalf, QRectF(0, 0, 6, 12));
    EXPECT_EQ(GradeMark::geometry(Grade::body, 12, Qt::RightToLeft).filledHalf, QRectF(6, 0, 6, 12));
    EXPECT_TRUE(GradeMark::geometry(Grade::large, 12, Qt::LeftToRight).filledHalf.isNull());
}

TEST(GradeMark, FourShapesDrawApartAndStayInTheSquare)
{
    const Palette& p = Palette::washi();
    auto draw = [&](Grade grade) {
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        GradeMark::paint(painter, QRectF(10, 10, 20, 20), grade, p, Qt::LeftToRight);
        return image;
    };
    // A pixel counts as inked when it is more than half opaque, so faint soft edges do not count.
    auto inked = [](const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) > 128; };
    const QImage below = draw(Grade::below), large = draw(Grade::large), body = draw(Grade::body),
                 enhanced = draw(Grade::enhanced);
    // Centre: only the bar and the disc cover it; the ring is hollow.
    EXPECT_TRUE(inked(below, 20, 20));
    EXPECT_FALSE(inked(large, 20, 20));
    EXPECT_TRUE(inked(enhanced, 20, 20));
    // The half-filled ring: left inside filled, right inside hollow.
    EXPECT_TRUE(inked(body, 15, 20));
    EXPECT_FALSE(inked(body, 25, 20));
    // Nothing outside the square.
    for (const QImage* image : {&below, &large, &body, &enhanced}) {
        // The square covers pixels 10 to 29, so the lines at 8 and 31 lie just clear of it, with
        // one pixel between.
        for (int i = 0; i < 40; ++i) {
            EXPECT_EQ(qAlpha(image->pixel(i, 8)), 0);
            EXPECT_EQ(qAlpha(image->pixel(8, i)), 0);
            EXPECT_EQ(qAlpha(image->pixel(i, 31)), 0);
        }
    }
}

TEST(GradeMark, SpokenWords)
{
    EXPECT_EQ(Contrast::spoken(Grade::below), QStringLiteral("under 3 to 1"));
    EXPECT_EQ(Contrast::spoken(Grade::large),
              QStringLiteral("reaches 3 to 1, AA for large text and interface parts"));
    EXPECT_EQ(Contrast::spoken(Grade::body), QStringLiteral("reaches 4.5 to 1, AA for body text"));
    EXPECT_EQ(Contrast::spoken(Grade::enhanced), QStringLiteral("reaches 7 to 1, AAA for body text"));
}
