#include "Views/Kit/Windows/WindowHold.h"
#include "Platform/ManualScheduler.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class WindowHoldTest : public ::testing::Test {
protected:
    void SetUp() override { Scheduler::setShared(&clock); }
    void TearDown() override { Scheduler::setShared(nullptr); }

    ManualScheduler clock;
};

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

} // namespace

TEST_F(WindowHoldTest, PutsAMovedWindowBackAndAcceptsAResize)
{
    QWidget window;
    window.setMinimumSize(200, 150);
    const QRect frame(100, 120, 400, 300);
    const QPointer<WindowHold> hold = WindowPlacement::hold(&window, frame);
    window.show();
    settle();
    ASSERT_TRUE(hold);
    EXPECT_EQ(window.geometry(), frame);

    window.move(300, 300); // the desktop nudges it
    settle();
    EXPECT_EQ(window.geometry(), frame);

    window.resize(500, 260); // a resize is kept, with the held corner
    settle();
    EXPECT_EQ(window.geometry(), QRect(100, 120, 500, 260));
    ASSERT_TRUE(hold);
    EXPECT_FALSE(hold->released());
}

TEST_F(WindowHoldTest, EndsOneSecondAfterTheWindowShows)
{
    QWidget window;
    const QPointer<WindowHold> hold = WindowPlacement::hold(&window, QRect(50, 60, 300, 200));
    clock.advance(0.5);
    ASSERT_TRUE(hold);
    window.show();
    settle();
    clock.advance(1.05); // the tick at 0.6 s saw it visible
    ASSERT_TRUE(hold);
    EXPECT_FALSE(hold->released());
    clock.advance(0.2); // the tick at about 1.6 s ends it
    ASSERT_TRUE(hold);
    EXPECT_TRUE(hold->released());
    settle();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(hold);

    window.move(0, 0); // no longer held
    settle();
    EXPECT_EQ(window.pos(), QPoint(0, 0));
}

TEST_F(WindowHoldTest, AWindowThatNeverShowsIsReleasedAfterAHundredTicks)
{
    QWidget window;
    const QPointer<WindowHold> hold = WindowPlacement::hold(&window, QRect(50, 60, 300, 200));
    clock.advance(9.85);
    ASSERT_TRUE(hold);
    EXPECT_FALSE(hold->released());
    EXPECT_EQ(hold->ticks(), 99);
    clock.advance(0.1);
    EXPECT_TRUE(hold->released());
}

TEST_F(WindowHoldTest, AMoveKeepsTheMinimumSizeAndChangesEndTheHold)
{
    QWidget window;
    window.setMinimumSize(400, 300);
    const QRect frame(100, 120, 200, 100); // smaller than the minimum
    const QPointer<WindowHold> hold = WindowPlacement::hold(&window, frame);
    window.show();
    settle();
    // A move is corrected to the held corner, at least the minimum size.
    window.move(10, 10);
    settle();
    EXPECT_EQ(window.geometry(), QRect(100, 120, 400, 300));
    // Each nudge and its correction count; the 13th change ends the hold.
    int nudges = 0;
    while (hold && nudges < 40) {
        window.move(10 + nudges++, 10);
        settle();
    }
    EXPECT_FALSE(hold);
    EXPECT_LE(nudges, 13);
    window.move(5, 5);
    settle();
    EXPECT_EQ(window.pos(), QPoint(5, 5)); // no longer held
}
