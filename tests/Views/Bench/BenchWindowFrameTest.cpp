/*
 * Checks where the Bench window opens, how tall it may be and what it records. Placement and
 * height are pure functions, tested with tables of numbers and no fixture; the other tests put a
 * BenchView and a BenchWindowFrame in a real window and show it, since showing is what applies the
 * frame.
 */
#include "BenchViewFixture.h"

#include "Platform/UserDefaults.h"
#include "Services/WindowPlacement.h"
#include "Views/Bench/BenchView.h"
#include "Views/Bench/BenchWindowFrame.h"
#include "Views/Shell/AppWindows.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace {

class BenchWindowFrameTest : public BenchViewFixture {
protected:
    void SetUp() override
    {
        BenchViewFixture::SetUp();
        // Removed before and after each test: a frame saved earlier would decide where the window
        // opens.
        UserDefaults::shared().remove(WindowPlacement::frameKey(BenchWindowFrame::autosaveName));
    }
    void TearDown() override
    {
        UserDefaults::shared().remove(WindowPlacement::frameKey(BenchWindowFrame::autosaveName));
        BenchViewFixture::TearDown();
    }
};

TEST(BenchFramePlacement, TheWindowOpensBesideTheWorkspaceWithTopsAligned)
{
    const QRectF visible(0, 0, 1600, 1000);
    const QSizeF size(500, 576);
    struct Case {
        const char* name;
        QRectF reference;
        QPointF expected;
    };
    // The gap is 12: right of the first reference is 100 + 464 + 12 = 576, left of the second is
    // 1000 - 500 - 12 = 488. With room on neither side the right edges meet, 1600 - 500 = 1100.
    // The top is held between 0 and 1000 - 576 = 424.
    const Case cases[] = {
        {"room on the right", {100, 100, 464, 400}, {576, 100}},
        {"room only on the left", {1000, 50, 464, 400}, {488, 50}},
        {"room on neither side", {300, 50, 1000, 400}, {1100, 50}},
        {"wider than the screen", {0, 0, 100, 100}, {112, 0}},
        {"reference near the bottom", {100, 900, 464, 90}, {576, 424}},
        {"reference above the visible top", {100, -50, 464, 400}, {576, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BenchWindowFrame::placeBeside(size, c.reference, visible), c.expected) << c.name;
    // Aligning right edges would give 1600 - 1700 = -100; the left edge wins, at 0.
    EXPECT_EQ(BenchWindowFrame::placeBeside(QSizeF(1700, 576), QRectF(0, 0, 100, 100), visible), QPointF(0, 0));
}

TEST(BenchFramePlacement, TheHeightIsPinnedToTheMinimumOrAFewPointsMore)
{
    struct Case {
        double minimum;
        double frame;
        std::optional<double> held;
    };
    // The minimum is rounded up, 400.2 to 401. A frame up to 8 points taller is kept, so 408 stays
    // and 408.5 falls back to 400. A minimum of 1 or less pins nothing.
    const Case cases[] = {
        {400.2, 405, 405}, {400.2, 420, 401}, {400.2, 401.3, 401}, {400, 400.4, 400},
        {400, 408, 408},   {400, 408.5, 400}, {1, 300, {}},        {0.5, 300, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BenchWindowFrame::heldHeight(c.minimum, c.frame), c.held) << c.minimum << " " << c.frame;
}

TEST_F(BenchWindowFrameTest, ASavedFrameIsTakenOnceAndKeptOnAScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    bench->setPendingFrame(QRectF(area.right() + 5000, area.bottom() + 5000, 700, 576));
    QWidget window;
    auto* content = new BenchView(*bench, nullptr, &window);
    (void)content;
    auto* frame = new BenchWindowFrame(&window, *bench);
    window.show();
    settle();
    EXPECT_TRUE(frame->isSetUp());
    EXPECT_FALSE(bench->pendingFrame());
    EXPECT_TRUE(area.intersects(window.geometry())) << "off every screen opens on one";
    EXPECT_EQ(AppWindows::window(AppWindows::Kind::bench), &window);
    EXPECT_TRUE(bench->isWindowOpen());
    // The name is spelt out, so a changed autosave name fails here.
    EXPECT_TRUE(UserDefaults::shared().string(WindowPlacement::frameKey(QStringLiteral("Bench"))));
    window.hide();
    EXPECT_FALSE(bench->isWindowOpen());
}

TEST_F(BenchWindowFrameTest, WithoutAFrameItOpensAtItsSizeWithTheHeightPinned)
{
    stagedColumns({rgb(1, 0, 0), rgb(2, 0, 0), rgb(3, 0, 0)});
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new BenchView(*bench));
    auto* frame = new BenchWindowFrame(&window, *bench);
    window.show();
    settle();
    // Three columns and two gutters at full size: 660 + 116.
    EXPECT_EQ(window.width(), 776);
    const int minimum = window.minimumSizeHint().height();
    // Dereferenced unchecked, so the minimum must be above 1.
    EXPECT_EQ(window.maximumHeight(), *BenchWindowFrame::heldHeight(minimum, 576));
    EXPECT_EQ(window.height(), window.maximumHeight());
    (void)frame;
}

} // namespace
