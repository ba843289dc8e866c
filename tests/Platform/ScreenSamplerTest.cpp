#include "Platform/OverlayScreenSampler.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>

namespace {

struct Picked {
    // Counted so that a test can tell a single answer from none or a repeated one.
    int calls = 0;
    std::optional<TvColor> color;
    Qt::KeyboardModifiers modifiers;
};

// The completion holds a reference, so the Picked must outlive the pick.
ScreenSampler::Completion into(Picked& picked)
{
    return [&picked](std::optional<TvColor> color, Qt::KeyboardModifiers modifiers) {
        ++picked.calls;
        picked.color = color;
        picked.modifiers = modifiers;
    };
}

QColor cellColor(int column, int row)
{
    // Red depends only on the column and green only on the row, so all sixteen cells differ.
    // Column 3, row 1 gives (220, 100, 110), and no channel leaves 0 to 255.
    return QColor::fromRgb(40 + column * 60, 30 + row * 70, 200 - column * 20 - row * 30);
}

// The screen as a 4 × 4 grid of known colours, in device pixels.
QImage grid(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            painter.fillRect(QRect(column * size.width() / 4, row * size.height() / 4, size.width() / 4,
                                   size.height() / 4),
                             cellColor(column, row));
    }
    return image;
}

TvColor tv(const QColor& c)
{
    return TvColor(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, 1.0);
}

ScreenPickOverlay* shownOverlay()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // A hidden overlay that still awaits deletion does not count as shown.
        if (auto* overlay = qobject_cast<ScreenPickOverlay*>(window); overlay && overlay->isVisible())
            return overlay;
    }
    return nullptr;
}

class ScreenSamplerTest : public ::testing::Test {
protected:
    QScreen* screen = QGuiApplication::primaryScreen();
    QStringList notices;
    std::unique_ptr<OverlayScreenSampler> sampler;

    void SetUp() override
    {
        ASSERT_NE(screen, nullptr);
        // The sink captures the fixture, so TearDown must clear it before the fixture is gone.
        ScreenSampler::setNoticeSink([this](const QString& message) { notices.append(message); });
        const QSize device = screen->geometry().size() * screen->devicePixelRatio();
        sampler = std::make_unique<OverlayScreenSampler>(
            OverlayScreenSampler::Options{[device](QScreen*) { return grid(device); }, false});
    }
    void TearDown() override
    {
        ScreenSampler::setNoticeSink(nullptr);
        // Deferred deletions are sent by hand, as processEvents() called outside a running event
        // loop leaves them waiting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QPoint cellCentre(int column, int row) const
    {
        const QSize s = screen->geometry().size();
        // Logical pixels, as mouse events use. On an 800 × 600 screen, column 3, row 1 gives (700,
        // 225).
        return {column * s.width() / 4 + s.width() / 8, row * s.height() / 4 + s.height() / 8};
    }
};

} // namespace

TEST_F(ScreenSamplerTest, AClickGivesTheCellUnderThePointerWithTheKeysHeld)
{
    struct Row {
        int column;
        int row;
        Qt::KeyboardModifiers keys;
    };
    // One sampler serves all four picks, so each round also shows that the one before left it
    // ready for another.
    for (const Row& row : {Row{0, 0, Qt::NoModifier}, Row{3, 1, Qt::ControlModifier}, Row{1, 3, Qt::AltModifier},
                           Row{2, 2, Qt::ShiftModifier}}) {
        Picked picked;
        sampler->pick(into(picked));
        ScreenPickOverlay* overlay = shownOverlay();
        ASSERT_NE(overlay, nullptr);
        QTest::mouseClick(overlay, Qt::LeftButton, row.keys, cellCentre(row.column, row.row));
        QCoreApplication::processEvents();
        EXPECT_EQ(picked.calls, 1);
        EXPECT_EQ(picked.color, tv(cellColor(row.column, row.row))) << row.column << "," << row.row;
        EXPECT_EQ(picked.modifiers, row.keys);
        EXPECT_EQ(shownOverlay(), nullptr) << "the overlay goes with the pick";
    }
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(ScreenSamplerTest, EscapeOrClosingTheOverlayEndsThePickOnceWithNoColour)
{
    Picked escaped;
    sampler->pick(into(escaped));
    ScreenPickOverlay* overlay = shownOverlay();
    ASSERT_NE(overlay, nullptr);
    // This click carries no modifier and Escape carries Shift, so the Shift expected below shows
    // that the right button did not end the pick.
    QTest::mouseClick(overlay, Qt::RightButton, {}, cellCentre(1, 1));
    QTest::keyClick(overlay, Qt::Key_Escape, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(escaped.calls, 1);
    EXPECT_FALSE(escaped.color);
    EXPECT_EQ(escaped.modifiers, Qt::ShiftModifier);

    Picked closed;
    sampler->pick(into(closed));
    overlay = shownOverlay();
    ASSERT_NE(overlay, nullptr);
    overlay->close();
    // A click that somehow still arrives changes nothing.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, cellCentre(0, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(closed.calls, 1);
    EXPECT_FALSE(closed.color);
    EXPECT_TRUE(notices.isEmpty()) << "a cancel says nothing";
}

TEST_F(ScreenSamplerTest, AFailedScreenGrabGivesNoColourAndSaysSo)
{
    // A null image stands for a failed grab. The notice still reaches the fixture's list, though
    // this sampler is not the fixture's own.
    OverlayScreenSampler failing({[](QScreen*) { return QImage(); }, false});
    Picked picked;
    failing.pick(into(picked));
    EXPECT_EQ(shownOverlay(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(picked.calls, 1);
    EXPECT_FALSE(picked.color);
    EXPECT_EQ(notices, QStringList{QStringLiteral("Picking from the screen is not available here")});
}

TEST_F(ScreenSamplerTest, TheUnavailableSamplerSaysSoAndAnswersLater)
{
    UnavailableScreenSampler none;
    Picked picked;
    none.pick(into(picked));
    // No call yet: the answer must not come from inside pick(), so a caller can finish its own
    // work first.
    EXPECT_EQ(picked.calls, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(picked.calls, 1);
    EXPECT_FALSE(picked.color);
    EXPECT_EQ(notices.size(), 1);
}

TEST_F(ScreenSamplerTest, AScaledScreenReadsTheDevicePixelUnderThePointer)
{
    // Twice as many device pixels as logical ones, as with a scale factor of 2.
    const QSize logical = screen->geometry().size();
    QImage still(logical * 2, QImage::Format_RGB32);
    still.fill(Qt::black);
    still.setPixel(21, 41, qRgb(255, 128, 0));
    ScreenPickOverlay overlay(still, screen);
    // Doubling (10.5, 20.5) gives exactly (21, 41), the one coloured pixel; (10.2, 20.2) gives
    // (20.4, 40.4), which falls in the black pixel (20, 40).
    EXPECT_EQ(overlay.devicePixelAt(QPointF(10.5, 20.5)), QPoint(21, 41));
    EXPECT_EQ(overlay.colorAt(QPointF(10.5, 20.5)), TvColor(1.0, 128 / 255.0, 0.0, 1.0));
    EXPECT_EQ(overlay.colorAt(QPointF(10.2, 20.2)), TvColor(0, 0, 0, 1)) << "the pixel up-left is another one";
    // Beyond the edge reads the last pixel, never outside the image.
    EXPECT_EQ(overlay.devicePixelAt(QPointF(logical.width() + 5, -3)), QPoint(logical.width() * 2 - 1, 0));
}

TEST_F(ScreenSamplerTest, TheLoupeSitsBesideThePointerAndTurnsAtTheEdges)
{
    ScreenPickOverlay overlay(grid(screen->geometry().size()), screen);
    const int side = ScreenPickOverlay::loupeCells * ScreenPickOverlay::cellSize;
    // With room on both sides, the loupe's top left corner lies one gap right of and below the
    // pointer.
    const QRect middle = overlay.loupeRect(QPointF(200, 150));
    EXPECT_EQ(middle, QRect(200 + ScreenPickOverlay::loupeGap, 150 + ScreenPickOverlay::loupeGap, side, side));
    // Two pixels from the bottom right corner there is no room on that side, so the loupe must lie
    // wholly left of and above the pointer, still inside the overlay.
    const QPointF corner(overlay.width() - 2, overlay.height() - 2);
    const QRect turned = overlay.loupeRect(corner);
    EXPECT_TRUE(QRect(QPoint(0, 0), overlay.size()).contains(turned));
    EXPECT_LT(turned.right(), corner.x());
    EXPECT_LT(turned.bottom(), corner.y());
}
