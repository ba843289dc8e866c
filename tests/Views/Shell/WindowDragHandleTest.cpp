/*
 * Sends made-up mouse events to a drag handle on a real window and checks when a press becomes a
 * window move, who hears of it and when it ends. The fixture answers the handle's question whether
 * the left button is down, counts the owner's callback and logs the shaper's start and end calls
 * in order. Events go through sendEvent, so a handler has run by the time the helper returns; the
 * end of a drag found by polling needs the event loop to turn.
 */
#include "ShellViewsFixture.h"

#include "Views/Shell/WindowDragHandle.h"

#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>

namespace {

class DragHandle : public ShellViewsFixture {
protected:
    // What the button probe answers. A test ends a drag by clearing it, with no release event
    // sent.
    bool buttonDown = true;
    // The start and end calls as words in the order they came, so one comparison checks both count
    // and order.
    std::vector<QString> shaper;
    WindowDragHandle* handle = nullptr;
    ShellWindow* window = nullptr;
    int willStart = 0;

    void SetUp() override
    {
        ShellViewsFixture::SetUp();
        // The probe captures this fixture, so TearDown takes it out again before the fixture is
        // destroyed.
        WindowDragHandle::setLeftButtonProbe([this] { return buttonDown; });
        ShellSeams::shared().manualMoveStarted = [this](QWidget*) {
            shaper.push_back(QStringLiteral("started"));
        };
        ShellSeams::shared().manualMoveEnded = [this](QWidget*) {
            shaper.push_back(QStringLiteral("ended"));
        };
        window = new ShellWindow;
        handle = new WindowDragHandle(window);
        // Covers the window's top left, 200 by 28: the presses at (50, 10) land on it, and a label
        // at y 100 lies clear of it.
        handle->setGeometry(0, 0, 200, 28);
        handle->onDragWillStart = [this](const QPoint&, QWidget* w) {
            EXPECT_EQ(w, window);
            ++willStart;
        };
        window->resize(300, 200);
        window->show();
    }

    void TearDown() override
    {
        WindowDragHandle::setLeftButtonProbe(nullptr);
        ShellViewsFixture::TearDown();
    }

    void press(QPoint at)
    {
        QMouseEvent e(QEvent::MouseButtonPress, at, handle->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(handle, &e);
    }
    void move(QPoint at)
    {
        // A move has no changed button, just the held one. The global point is worked out from
        // where the handle stands now, so the same local point means another place once the window
        // has moved.
        QMouseEvent e(QEvent::MouseMove, at, handle->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(handle, &e);
    }
    void release(QPoint at)
    {
        QMouseEvent e(QEvent::MouseButtonRelease, at, handle->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(handle, &e);
    }
};

} // namespace

TEST_F(DragHandle, AClickOrATravelUnderThreePixelsMovesNothing)
{
    press({50, 10});
    release({50, 10});
    press({50, 10});
    move({52, 12}); // 2.83 pixels
    release({52, 12});
    EXPECT_EQ(willStart, 0);
    EXPECT_TRUE(shaper.empty());
    EXPECT_FALSE(handle->isWatching());
}

TEST_F(DragHandle, ADragTellsTheOwnerAndTheShaperAndEndsAtMouseUp)
{
    QSignalSpy ended(handle, &WindowDragHandle::dragEnded);
    press({50, 10});
    move({50, 13});
    // Both moves belong to one press, the first already 3 pixels from it, so the owner must be
    // told once and not once per move.
    move({60, 20});
    EXPECT_EQ(willStart, 1) << "once per drag";
    EXPECT_EQ(shaper, std::vector<QString>{QStringLiteral("started")});
    EXPECT_TRUE(handle->isWatching());

    // Several polls pass with the probe still answering yes; none of them may end the drag.
    QTest::qWait(3 * WindowDragHandle::mouseUpPollMs);
    EXPECT_EQ(ended.count(), 0) << "the button is still down";
    buttonDown = false;
    ASSERT_TRUE(ended.wait(1000));
    EXPECT_EQ(shaper, (std::vector<QString>{QStringLiteral("started"), QStringLiteral("ended")}));
    EXPECT_FALSE(handle->isWatching());
}

// Here no window manager takes the move (the platform refuses it): the window
// follows the pointer from where it was pressed, until the button is let go.
TEST_F(DragHandle, ARefusedSystemMoveMovesTheWindowWithThePointer)
{
    const QPoint start = window->pos();
    // Taken before anything moves. The handle travels with the window, so later points are given
    // from this fixed global point and turned back into local ones: for (40, 30), with the window
    // already moved by (0, 4), the local point is (90, 36).
    const QPoint pressed = handle->mapToGlobal(QPoint(50, 10));
    press({50, 10});
    // Each offset counts from the press, not from the step before. Adding the steps up would put
    // the last one at (15, 94) instead of (-25, 60).
    for (const QPoint by : {QPoint(0, 4), QPoint(40, 30), QPoint(-25, 60)}) {
        move(handle->mapFromGlobal(pressed + by));
        EXPECT_EQ(window->pos(), start + by);
    }
    release(handle->mapFromGlobal(pressed + QPoint(-25, 60)));
    move(handle->mapFromGlobal(pressed + QPoint(90, 90)));
    EXPECT_EQ(window->pos(), start + QPoint(-25, 60)) << "the window stays where it was let go";
}

// A title word or mark drawn over the handle takes no clicks: a drag that
// starts on it moves the window as one on the bare handle does. A word off
// the handle keeps its presses to itself.
TEST_F(DragHandle, ADragThatStartsOnAWordOverTheHandleMovesTheWindow)
{
    const auto send = [](QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, at, to->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(to, &e);
    };
    auto* word = new QLabel(QStringLiteral("DURIVID"), window);
    // The press at (10, 8) in the label is (50, 12) in the window, within the handle's 200 by 28.
    word->setGeometry(40, 4, 80, 20);
    word->show();
    const QPoint start = window->pos();
    send(word, QEvent::MouseButtonPress, {10, 8}, Qt::LeftButton, Qt::LeftButton);
    send(word, QEvent::MouseMove, {10 + 40, 8 + 30}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(willStart, 1);
    EXPECT_EQ(window->pos(), start + QPoint(40, 30));
    send(word, QEvent::MouseButtonRelease, {10 + 40, 8 + 30}, Qt::LeftButton, Qt::NoButton);

    auto* below = new QLabel(QStringLiteral("below"), window);
    below->setGeometry(40, 100, 80, 20);
    below->show();
    const QPoint before = window->pos();
    send(below, QEvent::MouseButtonPress, {10, 8}, Qt::LeftButton, Qt::LeftButton);
    send(below, QEvent::MouseMove, {60, 60}, Qt::NoButton, Qt::LeftButton);
    send(below, QEvent::MouseButtonRelease, {60, 60}, Qt::LeftButton, Qt::NoButton);
    // Still the one start of the first drag; the label below the handle added none.
    EXPECT_EQ(willStart, 1);
    EXPECT_EQ(window->pos(), before);
}
