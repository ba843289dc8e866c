#include "Views/Kit/Motion/HeldPicture.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>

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

// The pointer entering or leaving a part that shows hover changes its look,
// and the picture is taken again; crossing a part that looks the same
// whatever the pointer does (a text as its row opens under the pointer)
// keeps it.
TEST(HeldPictureTest, OnlyAPartThatShowsHoverTakesThePictureAgainAsThePointerCrossesIt)
{
    QWidget host;
    host.resize(60, 30);
    auto* view = new Partly(1.0, &host);
    view->setGeometry(0, 0, 60, 30);
    auto* text = new QWidget(view);
    text->setGeometry(0, 0, 30, 30);
    auto* button = new QWidget(view);
    button->setGeometry(30, 0, 30, 30);
    button->setAttribute(Qt::WA_Hover);
    HeldPicture held;
    ASSERT_TRUE(held.hold(view));
    static_cast<void>(rendered(host));
    ASSERT_EQ(held.taken(), 1);

    const auto cross = [&](QWidget* part) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(part, &enter);
        static_cast<void>(rendered(host));
        const int entered = held.taken();
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(part, &leave);
        static_cast<void>(rendered(host));
        return std::pair(entered, held.taken());
    };
    EXPECT_EQ(cross(text), std::pair(1, 1));
    EXPECT_EQ(cross(button), std::pair(2, 3));
    EXPECT_TRUE(held.isHeld());
}

// Qt cannot paint an effect inside another: a view with a fading part is
// not held, and a settled view whose part starts to fade loses the effect
// it kept, so that it paints itself (and no painter clashes with another).
TEST(HeldPictureTest, AViewWithAFadingPartPaintsItself)
{
    QWidget host;
    host.resize(60, 30);
    auto* view = new Partly(1.0, &host);
    view->setGeometry(10, 5, 40, 20);
    auto* part = new Partly(0.5, view);
    part->setGeometry(0, 0, 20, 10);

    HeldPicture held;
    part->setGraphicsEffect(new QGraphicsOpacityEffect(part));
    EXPECT_FALSE(held.hold(view));
    EXPECT_EQ(view->graphicsEffect(), nullptr);
    part->setGraphicsEffect(nullptr);

    // Held, settled and passed on, the view keeps its effect; a part that
    // then fades takes it away at the release.
    ASSERT_TRUE(held.hold(view));
    (void)rendered(host);
    held.settle();
    (void)rendered(host);
    EXPECT_FALSE(held.isHeld());
    EXPECT_NE(view->graphicsEffect(), nullptr);
    part->setGraphicsEffect(new QGraphicsOpacityEffect(part));
    HeldPicture::release(view);
    EXPECT_EQ(view->graphicsEffect(), nullptr);
}

} // namespace
