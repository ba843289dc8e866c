#include "Views/Workspace/Frame/MarkShapes.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <functional>

namespace {

// The coverage of `part` of the mark drawn over a `size` square, one byte a
// pixel, as the watermark renders it.
QImage coverage(QSize size, QRect part, const std::function<void(QPainter&, const QRectF&)>& draw)
{
    QImage image(part.size(), QImage::Format_Alpha8);
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-part.topLeft());
    draw(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

// The mark drawn from its shapes taken at build time covers each pixel as
// the SVG renderer covers it, at the sizes the watermark is drawn at (its
// square at ratios 1, 1.5 and 2 on small and large windows) and in the parts
// a paint renders of it.
TEST(MarkShapes, DrawTheSvgsCoveragePixelForPixel)
{
    QFile file(QStringLiteral(":/mark.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QSvgRenderer svg(file.readAll());
    ASSERT_TRUE(svg.isValid());
    const auto fromSvg = [&](QPainter& p, const QRectF& bounds) { svg.render(&p, bounds); };
    const auto fromShapes = [](QPainter& p, const QRectF& bounds) { MarkShapes::draw(p, bounds); };
    const QSize sizes[] = {{1, 1},     {3, 3},       {17, 17},     {110, 110}, {132, 132},
                           {133, 133}, {198, 198},   {255, 255},   {256, 256}, {257, 257},
                           {301, 301}, {395, 395},   {464, 464},   {511, 511}, {593, 593},
                           {845, 845}, {1003, 1003}, {1503, 1503}, {300, 211}};
    for (const QSize size : sizes) {
        const QRect whole(QPoint(0, 0), size);
        const QRect parts[] = {
            whole, QRect(size.width() / 3, size.height() / 5, size.width() / 2 + 1, size.height() / 4 + 1),
            QRect(0, size.height() / 2, size.width(), 1),
            QRect(size.width() * 3 / 4, 0, size.width() - size.width() * 3 / 4, size.height())};
        for (const QRect part : parts) {
            const QImage expected = coverage(size, part & whole, fromSvg);
            const QImage drawn = coverage(size, part & whole, fromShapes);
            EXPECT_EQ(drawn, expected) << size.width() << "x" << size.height() << " part " << part.x() << ","
                                       << part.y() << " " << part.width() << "x" << part.height();
        }
    }
    // Not a blank compared with a blank.
    const QImage mark = coverage({256, 256}, {0, 0, 256, 256}, fromShapes);
    EXPECT_EQ(qAlpha(mark.pixel(128, 128)), 216) << "the centre's dot, at its opacity";
    EXPECT_EQ(qAlpha(mark.pixel(130, 222)), 255) << "the ring";
    EXPECT_EQ(qAlpha(mark.pixel(5, 5)), 0);
}

} // namespace
