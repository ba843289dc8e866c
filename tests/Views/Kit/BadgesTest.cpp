/*
 * Checks two small badges, both as painted pixels and as widgets. The painting tests draw on a
 * transparent 20 x 20 image and sample single pixels, so alpha 0 marks a spot the badge left
 * alone. The last test builds the widgets and compares size, tool tip and tint.
 */
#include "Views/Kit/Swatches/BenchPeg.h"
#include "Views/Kit/Swatches/ContrastPeg.h"

#include "Services/Palette.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

QImage drawn(const std::function<void(QPainter&)>& paint)
{
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter);
    return image;
}

TEST(BadgesTest, WithoutTheGlyphTheBenchBadgeIsAFullCircle)
{
    const QColor tint(200, 30, 40);
    const QImage image = drawn([&](QPainter& p) { BenchPeg::paint(p, QRectF(0, 0, 20, 20), tint, std::nullopt); });
    EXPECT_EQ(image.pixelColor(10, 10), tint);
    // One pixel below the top edge: a circle with a margin would leave this spot clear.
    EXPECT_EQ(image.pixelColor(10, 1).alpha(), 255) << "the circle is the full size";
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

TEST(BadgesTest, TheContrastBadgeFillsItsLeftHalf)
{
    const QColor tint(20, 120, 200);
    const QImage image = drawn([&](QPainter& p) { ContrastPeg::paint(p, QRectF(0, 0, 20, 20), tint); });
    // The halves meet at x = 10, so 6 falls in the filled half and 14 in the empty one.
    EXPECT_EQ(image.pixelColor(6, 10), tint);
    EXPECT_EQ(image.pixelColor(14, 10).alpha(), 0);
}

TEST(BadgesTest, BadgesTakeTheSealWithoutATintAndSayWhatTheyMark)
{
    BenchPeg bench(10);
    ContrastPeg contrast(10);
    EXPECT_EQ(bench.size(), QSize(10, 10));
    EXPECT_EQ(bench.toolTip(), QStringLiteral("On the Bench"));
    EXPECT_EQ(contrast.toolTip(), QStringLiteral("In Contrast"));
    EXPECT_EQ(bench.currentTint(), Palette::current().seal);
    EXPECT_EQ(ContrastPeg(10, QColor(Qt::red)).currentTint(), QColor(Qt::red));
}

} // namespace
