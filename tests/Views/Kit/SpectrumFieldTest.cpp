/*
 * Drives a colour field by pointer, key and clock and checks the hue, saturation and brightness it
 * reports. SetUp() records changed signals in one list; setColour() adds nothing to it, so tests
 * place a colour first and then count what the input alone reports. Key repeats run on the manual
 * clock installed as the shared scheduler.
 */
#include "Views/Kit/Controls/SpectrumField.h"

#include "Platform/DesktopHints.h"
#include "Platform/ManualScheduler.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class SpectrumFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hints.setValues({.reduceMotion = true});
        DesktopHints::setShared(&hints);
        Scheduler::setShared(&clock);
        // A plane 158 wide and a strip of 180 tall inside the focus room.
        field->resize(158 + 8 + 14 + 6, 180 + 6);
        QObject::connect(field.get(), &SpectrumField::changed, [this](double h, double s, double b) {
            calls.push_back({h, s, b});
        });
    }
    void TearDown() override
    {
        // The field goes first, while the clock and hints are still installed and calls, which its
        // signal writes to, still exists.
        field.reset();
        Scheduler::setShared(nullptr);
        DesktopHints::setShared(nullptr);
    }
    void tap(QWidget* stop, int key, Qt::KeyboardModifiers mods = {})
    {
        QKeyEvent down(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(stop, &down);
        QKeyEvent up(QEvent::KeyRelease, key, mods);
        QApplication::sendEvent(stop, &up);
    }

    struct Call {
        double h, s, b;
    };
    FixedDesktopHints hints;
    ManualScheduler clock;
    // Built before SetUp() runs, so the field must look up the shared clock and hints later than
    // its constructor.
    std::unique_ptr<SpectrumField> field = std::make_unique<SpectrumField>();
    std::vector<Call> calls;
};

TEST_F(SpectrumFieldTest, PlanePointerMapsCornersAndClampsTheHitMargin)
{
    field->setColour(0.3, 0.5, 0.5);
    const QRectF plane = field->planeRect();
    EXPECT_DOUBLE_EQ(plane.width(), 158);
    struct Case {
        QPointF p;
        double s, b;
    };
    const Case cases[] = {
        {plane.topRight(), 1, 1},
        {plane.bottomLeft(), 0, 0},
        {plane.topLeft() + QPointF(-2, -2), 0, 1}, // inside the 6-pt margin
    };
    for (const Case& c : cases) {
        calls.clear();
        // toPoint() rounds to whole pixels and one pixel is about 1/158 = 0.006 of the plane's
        // width, hence the tolerance of 0.01 below.
        QTest::mousePress(field.get(), Qt::LeftButton, {}, c.p.toPoint());
        QTest::mouseRelease(field.get(), Qt::LeftButton, {}, c.p.toPoint());
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_DOUBLE_EQ(calls[0].h, 0.3);
        EXPECT_NEAR(calls[0].s, c.s, 0.01);
        EXPECT_NEAR(calls[0].b, c.b, 0.01);
    }
    // Exactly where the colour lies: no call.
    calls.clear();
    field->pressPlane(field->crosshairCentre());
    EXPECT_TRUE(calls.empty());
}

TEST_F(SpectrumFieldTest, StripPointerPicksWholeDegrees)
{
    const QRectF strip = field->stripRect();
    // 45 of the strip's 180 pixels is 45/180 = 0.25, or 90 degrees.
    field->pressStrip(strip.topLeft() + QPointF(3, 45));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_DOUBLE_EQ(calls[0].h, 0.25);
    // The bottom end reports 1.0 and does not wrap to 0, unlike a key step past the end.
    field->pressStrip(strip.bottomLeft() + QPointF(3, 0));
    EXPECT_DOUBLE_EQ(calls.back().h, 1.0);
}

TEST_F(SpectrumFieldTest, StripKeysWrap)
{
    struct Case {
        double degrees;
        int key;
        Qt::KeyboardModifiers mods;
        double expected;
    };
    // Steps count from the nearest whole degree and wrap at 360: 359.6 rounds to 360 and one more
    // gives 1; with Shift the step is 10, so 355 gives 365 - 360 = 5 and 12.4 gives 12 + 10 = 22.
    const Case cases[] = {
        {359.6, Qt::Key_Down, {}, 1}, {0, Qt::Key_Up, {}, 359},
        {355, Qt::Key_Down, Qt::ShiftModifier, 5}, {12.4, Qt::Key_Right, Qt::ShiftModifier, 22},
    };
    for (const Case& c : cases) {
        field->setColour(c.degrees / 360, 0.5, 0.5);
        tap(field->stripStop(), c.key, c.mods);
        EXPECT_NEAR(calls.back().h * 360, c.expected, 1e-9) << c.degrees;
    }
}

TEST_F(SpectrumFieldTest, PlaneKeysCountFromKeyDownAndReportAtTheLimit)
{
    field->setColour(0.1, 0.30, 0.5);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Right, {});
    QApplication::sendEvent(field->planeStop(), &down);
    // The press reports once, the first repeat comes at 0.5 s and two more at 0.53 and 0.56 s:
    // four calls. The extra 0.001 s keeps rounding from losing the last.
    clock.advance(0.5 + 0.03 * 2 + 0.001);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Right, {});
    QApplication::sendEvent(field->planeStop(), &up);
    ASSERT_EQ(calls.size(), 4u);
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_NEAR(calls[i].s, 0.30 + 0.01 * double(i + 1), 1e-12);
    calls.clear();
    field->setColour(0.1, 0, 0.5);
    tap(field->planeStop(), Qt::Key_Left);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_DOUBLE_EQ(calls[0].s, 0);
}

TEST_F(SpectrumFieldTest, CrosshairFollowsTheColourAndTheReaderSpeaksIt)
{
    field->setColour(0, 1, 1);
    EXPECT_EQ(field->crosshairColour(), QColor(Qt::black).toRgb());
    field->setColour(0, 1, 0.1);
    EXPECT_EQ(field->crosshairColour(), QColor(Qt::white).toRgb());
    field->setColour(0.7, 0, 0.5);
    EXPECT_DOUBLE_EQ(field->crosshairCentre().x(), field->planeRect().left());
    // A NaN brightness is stored as 0. The spoken values are rounded: 0.5833 * 360 = 209.99 gives
    // 210 and 0.456 gives 46%.
    field->setColour(0.5833, 0.456, std::nan(""));
    EXPECT_EQ(field->brightness(), 0);
    const auto sliders = field->accessibleSliders();
    EXPECT_EQ(sliders[0].spoken, QString("210") + QChar(0x00B0));
    EXPECT_EQ(sliders[1].spoken, "46%");
    EXPECT_EQ(SpectrumField::pureHue(1.0 / 3), QColor::fromRgbF(0, 1, 0));
}

} // namespace
