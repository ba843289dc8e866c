/*
 * Checks, on real shown widgets, the popover and the dotted underline that DefinedTerm::defined
 * attaches to a label. A test makes a term, toggles or clicks it, then reads state, geometry or
 * rendered pixels from the objects that come back. The underline is a separate widget, so the
 * tests move, hide and delete the term or its row and look for the same change in the dots. The
 * last test also sets the translucency answer, which is shared beyond one test, and has to give it
 * back at the end.
 */
#include "Views/Kit/Text/DefinedTerm.h"

#include "Platform/WindowTranslucency.h"
#include "Services/Typeface.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// The window owns the label as its Qt parent, so term is a plain pointer that must not be deleted.
// Members are initialised in the order they are declared: window has to stay above term, whose
// initialiser takes window.get().
struct Host {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLabel* term = new QLabel(QStringLiteral("typical vision"), window.get());
    DefinedTerm* defined;

    explicit Host(const QString& definition)
    {
        Typeface::registerFonts();
        window->resize(400, 200);
        term->setGeometry(20, 20, 90, 16);
        defined = DefinedTerm::defined(term, definition);
        window->show();
    }
};

TEST(DefinedTermTest, AClickTogglesThePopoverAndItsWidthIsFixed)
{
    Host host(QStringLiteral("Word."));
    EXPECT_EQ(host.term->toolTip(), "Word.");
    EXPECT_EQ(host.term->accessibleDescription(), "Word.");
    // The point is in the label's own coordinates, inside its 90 by 16 box.
    QTest::mouseClick(host.term, Qt::LeftButton, {}, QPoint(10, 8));
    ASSERT_TRUE(host.defined->isShown());
    ASSERT_TRUE(host.defined->popover());
    EXPECT_TRUE(host.defined->popover()->isVisible());
    EXPECT_EQ(host.defined->popover()->width(), 278);

    // Closed by the platform (Escape, a click elsewhere): the next click opens it again.
    host.defined->popover()->close();
    // Closing the popover directly bypasses toggle(), so isShown() has to learn of it some other
    // way. If it stayed true, the next toggle would close instead of open.
    EXPECT_FALSE(host.defined->isShown());
    host.defined->toggle();
    EXPECT_TRUE(host.defined->isShown());
    host.defined->toggle();
    EXPECT_FALSE(host.defined->isShown());
    // The popover is still dereferenced after closing: toggling off hides it and must not delete
    // it.
    EXPECT_FALSE(host.defined->popover()->isVisible());
}

TEST(DefinedTermTest, ALongExplanationWrapsAndTheUnderlineFollowsTheTerm)
{
    Host shortOne(QStringLiteral("Word."));
    shortOne.defined->toggle();
    // The height for a single word is the baseline. With the width held at 278, a longer text can
    // only grow downwards.
    const int oneLine = shortOne.defined->popover()->height();
    Host longOne(QString(QStringLiteral("A long explanation of the figure. ")).repeated(8));
    longOne.defined->toggle();
    EXPECT_EQ(longOne.defined->popover()->width(), 278);
    EXPECT_GT(longOne.defined->popover()->height(), oneLine);

    QWidget* dots = longOne.defined->underline();
    ASSERT_TRUE(dots);
    EXPECT_EQ(dots->x(), longOne.term->x());
    EXPECT_EQ(dots->width(), longOne.term->width());
    longOne.term->setGeometry(30, 40, 120, 16);
    // No events are processed between setGeometry and these checks, so the dots must follow within
    // the call itself, not on a later turn of the event loop.
    EXPECT_EQ(dots->geometry().left(), 30);
    EXPECT_EQ(dots->width(), 120);
    // QRect::bottom() is y + height - 1, here 40 + 16 - 1 = 55, so the dots must begin at 56 or
    // lower.
    EXPECT_GT(dots->y(), longOne.term->geometry().bottom());
    QImage image(dots->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, so a pixel with no dot keeps the alpha
    // 0 of the fill.
    dots->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_GT(image.pixelColor(0, 1).alpha(), 0);   // the dots start at the left edge
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
    EXPECT_GT(image.pixelColor(3, 1).alpha(), 0);
}

TEST(DefinedTermTest, TheUnderlineShowsBelowATermThatFillsItsRow)
{
    // A row exactly as tall as its term, inside a taller panel: the dots
    // would fall outside the row, so they live in the panel.
    Typeface::registerFonts();
    QWidget panel;
    panel.resize(300, 120);
    auto* row = new QWidget(&panel);
    row->setGeometry(10, 30, 200, 16);
    auto* term = new QLabel(QStringLiteral("AA 4.5"), row);
    term->setGeometry(5, 0, 60, 16);
    DefinedTerm* defined = DefinedTerm::defined(term, QStringLiteral("Word."));
    panel.show();
    QWidget* dots = defined->underline();
    ASSERT_TRUE(dots);
    EXPECT_TRUE(dots->isVisible());
    // Qt clips a child to its parent's rectangle, so dots reaching outside it would count as
    // visible and still not be painted.
    EXPECT_TRUE(dots->parentWidget()->rect().contains(dots->geometry()));
    // Worked through: row at (10, 30) plus term at (5, 0) plus height 16 gives (15, 46), and the
    // dots start one pixel lower, at (15, 47).
    const QPoint below = term->mapTo(&panel, QPoint(0, term->height()));
    EXPECT_EQ(dots->mapTo(&panel, QPoint(0, 0)), below + QPoint(0, 1));

    // It follows the row, and goes with the term.
    row->move(20, 50);
    // With the row at (20, 50) the same sum gives (25, 67).
    EXPECT_EQ(dots->mapTo(&panel, QPoint(0, 0)), term->mapTo(&panel, QPoint(0, term->height() + 1)));
    row->hide();
    EXPECT_FALSE(dots->isVisible());
    row->show();
    EXPECT_TRUE(dots->isVisible());
    const QPointer<QWidget> watch(dots);
    // Deleting the row deletes the label as its child and takes the row out of the panel's
    // children, so the panel does not delete it again. The QPointer turns null only if the dots
    // were destroyed too.
    delete row;
    EXPECT_TRUE(watch.isNull());
}

} // namespace

TEST(DefinedTermTest, WithoutACompositorThePopoverDrawsSquareCornersInItsOwnGround)
{
    // Found here: with no compositor the rounded corners' clear pixels
    // showed black.
    for (const bool translucent : {true, false}) {
        // Set before the Host exists, so that the whole life of the popover falls under this
        // answer.
        WindowTranslucency::setAnswer(translucent);
        Host host(QStringLiteral("Word."));
        host.defined->toggle();
        QWidget* popover = host.defined->popover();
        ASSERT_TRUE(popover);
        EXPECT_EQ(popover->testAttribute(Qt::WA_TranslucentBackground), translucent);
        const QImage drawn = popover->grab().toImage();
        const QColor corner = drawn.pixelColor(0, 0);
        // Three pixels down in the middle is past the top edge, so this samples the ground and not
        // the hairline.
        const QColor inside = drawn.pixelColor(drawn.width() / 2, 3);
        if (translucent) {
            EXPECT_EQ(corner.alpha(), 0) << "a rounded corner lets the desktop show";
        } else {
            EXPECT_EQ(corner.alpha(), 255);
            // The corner is the edge's hairline over the ground, as the edge
            // beside it (within a step of antialiasing), not black.
            const QColor edge = drawn.pixelColor(drawn.width() / 2, 0);
            // The three channel differences are summed: two steps in each of red, green and blue
            // make 6 and still pass.
            EXPECT_LE(std::abs(corner.red() - edge.red()) + std::abs(corner.green() - edge.green()) +
                          std::abs(corner.blue() - edge.blue()),
                      6)
                << corner.name().toStdString() << " at the corner, " << edge.name().toStdString() << " beside it";
            EXPECT_EQ(inside.alpha(), 255);
        }
    }
    // An empty optional withdraws the forced answer, which would otherwise carry over into later
    // tests.
    WindowTranslucency::setAnswer(std::nullopt);
}
