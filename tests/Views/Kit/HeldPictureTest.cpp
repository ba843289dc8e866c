#include "Views/Kit/Motion/HeldPicture.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Fills the leading `share` of its width and leaves the rest bare.
class Partly final : public QWidget {
public:
    Partly(double share, QWidget* parent) : QWidget(parent), m_share(share) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(QRectF(0, 0, width() * m_share, height()), QColor(200, 120, 40));
    }

private:
    double m_share;
};

QImage rendered(QWidget& host)
{
    QImage image(host.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(20, 60, 200));
    host.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A held view is drawn from one picture of it, pixel for pixel as it paints
// itself: a view painted whole, and one that leaves part of itself bare,
// where what lies beneath still shows.
TEST(HeldPictureTest, AViewDrawnFromItsPictureLooksAsItPaintsItself)
{
    for (const double share : {1.0, 0.5}) {
        SCOPED_TRACE(share);
        QWidget host;
        host.resize(60, 30);
        auto* view = new Partly(share, &host);
        view->setGeometry(10, 5, 40, 20);
        const QImage itself = rendered(host);
        HeldPicture held;
        ASSERT_TRUE(held.hold(view));
        EXPECT_EQ(rendered(host), itself) << "as the picture is taken";
        EXPECT_EQ(rendered(host), itself) << "from the picture kept";
        EXPECT_EQ(held.taken(), 1);
    }
}

} // namespace
