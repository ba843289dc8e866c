/*
 * Drives a slider with pointer, keys, focus and assistive changes, and checks the values it
 * reports. The slider sends changed for each value and the host sets it back, as the fixture does
 * here, so each step starts from the value last applied. Key holds run on a manual clock with
 * fixed hints for delay and interval, so that time passes only when a test advances it. The signal
 * ended marks the end of a change, and keyReleased the end of a key press.
 */
#include "Views/Kit/Controls/GradientSlider.h"

#include "Platform/DesktopHints.h"
#include "Platform/ManualScheduler.h"
#include "Views/Kit/Controls/HeldArrows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class GradientSliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hints.setValues({.reduceMotion = true, .keyRepeatDelayMs = 500, .keyRepeatIntervalMs = 30});
        DesktopHints::setShared(&hints);
        Scheduler::setShared(&clock);
        window->resize(200, 40);
        slider->setGeometry(0, 10, 112, 12);
        slider->setUnit(0.01);
        QObject::connect(slider, &GradientSlider::changed, [this](double v) {
            values.push_back(v);
            slider->setValue(v); // the host applies every value
        });
        QObject::connect(slider, &GradientSlider::ended, [this] { ++ends; });
        window->show();
        slider->setFocus();
    }
    void TearDown() override
    {
        // The window goes first and takes the slider with it, while the shared clock and hints it
        // was using are still in place. Only then are the two shared pointers cleared, as both
        // objects die with the fixture.
        window.reset();
        Scheduler::setShared(nullptr);
        DesktopHints::setShared(nullptr);
    }
    // Events go straight to the slider, so the tests do not depend on the desktop giving the
    // window focus. The last argument marks a repeat of a held key.
    void key(QEvent::Type type, int k, Qt::KeyboardModifiers mods = {}, bool repeat = false)
    {
        QKeyEvent event(type, k, mods, QString(), repeat);
        QApplication::sendEvent(slider, &event);
    }

    FixedDesktopHints hints;
    ManualScheduler clock;
    // The window must be declared before the slider, which is created as its child; the window
    // owns and deletes it.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    GradientSlider* slider = new GradientSlider(window.get());
    std::vector<double> values;
    int ends = 0;
};

TEST_F(GradientSliderTest, PointerMapsTheThumbCentreToTheValue)
{
    struct Case {
        double x, expected;
    };
    // The thumb is 12 wide, so its centre travels from 6 to 106 on a width of 112, and the value
    // is (x − 6) / 100: 56 gives 0.5. Beyond either end the value stays at 0 or 1.
    for (const Case& c : {Case{0, 0}, Case{6, 0}, Case{56, 0.5}, Case{106, 1}, Case{111, 1}}) {
        values.clear();
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(int(c.x), 6));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(int(c.x), 6));
        ASSERT_EQ(values.size(), 1u);
        EXPECT_DOUBLE_EQ(values[0], c.expected) << c.x;
    }
    EXPECT_EQ(ends, 5);
    // Narrower than the thumb: x − 6 directly.
    slider->resize(10, 12);
    EXPECT_DOUBLE_EQ(slider->valueAt(6.5), 0.5);
    // A value beyond the range draws the thumb at the end and is spoken as it is.
    slider->resize(112, 12);
    slider->setValue(1.2);
    EXPECT_DOUBLE_EQ(slider->thumbRect().left(), 100);
    EXPECT_EQ(slider->spokenValue(), "120%");
}

TEST_F(GradientSliderTest, ATapStepsOnceAndShiftTenfold)
{
    slider->setValue(0.5);
    key(QEvent::KeyPress, Qt::Key_Right);
    key(QEvent::KeyRelease, Qt::Key_Right);
    // Two seconds is well past the repeat delay: a hold still running after the key-up would add
    // values here.
    clock.advance(2);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_NEAR(values[0], 0.51, 1e-12);
    key(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
    key(QEvent::KeyRelease, Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_EQ(values.size(), 2u);
    // With Shift the step is ten units of 0.01, so 0.51 goes to 0.41.
    EXPECT_NEAR(values[1], 0.41, 1e-12);
    EXPECT_EQ(ends, 2);
}

TEST_F(GradientSliderTest, AHoldCountsFromKeyDownAndReachesTheEnd)
{
    slider->setValue(0.5);
    key(QEvent::KeyPress, Qt::Key_Right);
    clock.advance(0.5); // the delay: step 2
    ASSERT_EQ(values.size(), 2u);
    // X11's release/press pairs of a held key are ignored.
    key(QEvent::KeyRelease, Qt::Key_Right, {}, true);
    key(QEvent::KeyPress, Qt::Key_Right, {}, true);
    // One step came at key-down and one after the delay; 48 intervals of 30 ms bring the count to
    // 50. The extra millisecond keeps rounding from losing the last one. From 0.5 the 49th value
    // is 0.99 and the 50th is 1.
    clock.advance(0.03 * 48 + 0.001);
    ASSERT_EQ(values.size(), 50u);
    EXPECT_NEAR(values[48], 0.99, 1e-12);
    EXPECT_DOUBLE_EQ(values[49], 1.0);
    clock.advance(0.3);
    EXPECT_DOUBLE_EQ(values.back(), 1.0);
    const size_t held = values.size();
    key(QEvent::KeyRelease, Qt::Key_Right);
    clock.advance(1);
    EXPECT_EQ(values.size(), held);
}

TEST_F(GradientSliderTest, AHoldEndsWhenFocusLeaves)
{
    slider->setValue(0);
    key(QEvent::KeyPress, Qt::Key_Left);
    EXPECT_DOUBLE_EQ(values.back(), 0); // at the limit still reported
    // By now the delay of 0.5 s is over and the hold is repeating, so the loss of focus has
    // something to stop.
    clock.advance(0.6);
    const size_t before = values.size();
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(slider, &out);
    clock.advance(5);
    EXPECT_EQ(values.size(), before);
}

TEST_F(GradientSliderTest, ARingOnlyWithFocusAndAHaloOnlyWithIncreasedContrast)
{
    slider->setFocus();
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(slider, &in);
    EXPECT_DOUBLE_EQ(slider->focusRing(), 1.5);
    // Focus has not changed here: the ring must follow the new hints by itself, from 1.5 to 2.5.
    hints.setValues({.reduceMotion = true, .increaseContrast = true});
    EXPECT_DOUBLE_EQ(slider->focusRing(), 2.5);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(slider, &out);
    EXPECT_DOUBLE_EQ(slider->focusRing(), 0);
}

// An assistive change is held to the range, so 1.7 is reported as 1, unlike setValue(), which
// keeps 1.2 as it is. It reports one value and no end.
TEST_F(GradientSliderTest, AssistiveChangesClampAndDoNotEnd)
{
    slider->setAccessibleValue(1.7);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_DOUBLE_EQ(values[0], 1.0);
    EXPECT_EQ(ends, 0);
    const auto sliders = slider->accessibleSliders();
    ASSERT_EQ(sliders.size(), 1);
    EXPECT_EQ(sliders[0].spoken, "100%");
}

} // namespace

TEST_F(GradientSliderTest, EachPressEndsWithOneRelease)
{
    int releases = 0;
    // Notes at each step whether the key counts as down, so a step sent after the release would
    // show up as false.
    std::vector<bool> downAtStep;
    QObject::connect(slider, &GradientSlider::keyReleased, [&] { ++releases; });
    QObject::connect(slider, &GradientSlider::changed, [&] { downAtStep.push_back(slider->isKeyDown()); });
    slider->setValue(0.5);

    // A tap.
    key(QEvent::KeyPress, Qt::Key_Right);
    key(QEvent::KeyRelease, Qt::Key_Right);
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(slider->isKeyDown());

    // A hold: many steps, X11's repeat pairs, one release at the key-up.
    key(QEvent::KeyPress, Qt::Key_Right);
    // The delay and ten intervals pass, so the hold alone makes more than ten steps, and still no
    // release is counted.
    clock.advance(0.5 + 0.03 * 10);
    key(QEvent::KeyRelease, Qt::Key_Right, {}, true);
    key(QEvent::KeyPress, Qt::Key_Right, {}, true);
    EXPECT_EQ(releases, 1);
    key(QEvent::KeyRelease, Qt::Key_Right);
    EXPECT_EQ(releases, 2);
    EXPECT_GT(downAtStep.size(), 10u);
    EXPECT_TRUE(std::all_of(downAtStep.begin(), downAtStep.end(), [](bool down) { return down; }))
        << "every step of a press comes while the key is down";

    // Cut short by losing focus; the later key-up goes elsewhere.
    key(QEvent::KeyPress, Qt::Key_Left);
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(slider, &out);
    // Losing focus counts as the release of this press, so the key-up that follows must not count
    // a second time.
    EXPECT_EQ(releases, 3);
    key(QEvent::KeyRelease, Qt::Key_Left);
    EXPECT_EQ(releases, 3);
}
