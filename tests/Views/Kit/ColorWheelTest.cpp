/*
 * Drives the colour wheel with points, mouse events, keys and slider calls, and checks the hue,
 * saturation and brightness it reports through changed. The fixture records the latest report and
 * a count. The wheel's colour is set by its owner through setColour, so tests that need a picked
 * value to stick feed it back themselves. Key repeats run on a manual clock, which moves only when
 * a test advances it.
 */
#include "Views/Kit/Controls/ColorWheel.h"

#include "Platform/DesktopHints.h"
#include "Platform/ManualScheduler.h"
#include "Views/Kit/Controls/TriangleRenderer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

struct Reported {
    // -1 lies outside the 0 to 1 range of real reports, so a missing report cannot pass for a
    // black or a red.
    double h = -1, s = -1, b = -1;
};

class ColorWheelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The wheel is a member and already exists here; the fixed hints and the manual clock are
        // in place before any test sends it input.
        hints.setValues({.reduceMotion = true});
        DesktopHints::setShared(&hints);
        Scheduler::setShared(&clock);
        // 200 × 160 of content inside the focus room.
        wheel->resize(200 + 2 * int(ColorWheel::focusRoom), 160 + 2 * int(ColorWheel::focusRoom));
        QObject::connect(wheel.get(), &ColorWheel::changed, [this](double h, double s, double b) {
            last = {h, s, b};
            ++calls;
        });
    }
    void TearDown() override
    {
        // The wheel goes first, while the clock and hints are still installed. The shared pointers
        // are then cleared, because both objects die with the fixture.
        wheel.reset();
        Scheduler::setShared(nullptr);
        DesktopHints::setShared(nullptr);
    }
    // Offsets are from the wheel's centre with y pointing down, so (0, 71) is straight below it.
    QPointF at(double dx, double dy) const { return wheel->geometry().centre + QPointF(dx, dy); }
    void press(QWidget* stop, int key, Qt::KeyboardModifiers mods = {})
    {
        QKeyEvent down(QEvent::KeyPress, key, mods);
        // Sent straight to the stop and handled before returning, so neither keyboard focus nor an
        // event loop is needed.
        QApplication::sendEvent(stop, &down);
    }
    void release(QWidget* stop, int key)
    {
        QKeyEvent up(QEvent::KeyRelease, key, {});
        QApplication::sendEvent(stop, &up);
    }

    FixedDesktopHints hints;
    ManualScheduler clock;
    std::unique_ptr<ColorWheel> wheel = std::make_unique<ColorWheel>();
    Reported last;
    int calls = 0;
};

TEST_F(ColorWheelTest, GeometryOfA200By160Area)
{
    // The shorter side gives the outer radius, 160 / 2 = 80. With the inner one at 62, the middle
    // of the ring is (80 + 62) / 2 = 71, where the handle sits.
    const auto g = ColorWheel::geometry(QSizeF(200, 160));
    EXPECT_DOUBLE_EQ(g.outer, 80);
    EXPECT_DOUBLE_EQ(g.inner, 62);
    EXPECT_EQ(g.centre, QPointF(100, 80));
    wheel->setColour(0, 1, 1);
    const QPointF handle = wheel->ringHandleCentre() - wheel->geometry().centre;
    EXPECT_NEAR(handle.x(), 71, 1e-9);
    EXPECT_NEAR(handle.y(), 0, 1e-9);
}

TEST_F(ColorWheelTest, PointerPicks)
{
    wheel->setColour(0, 0.3, 0.7);
    const auto g = wheel->geometry();
    const auto v = TriangleRenderer::corners(0, g.centre, g.inner);
    const double a = 359.6 * M_PI / 180;
    // A hair inside each corner, so the click lands in the triangle.
    auto corner = [&](int i) { return g.centre + (v[size_t(i)] - g.centre) * (1 - 1e-9); };
    struct Case {
        const char* what;
        QPointF p;
        Reported expected;
    };
    // Hue runs clockwise, a quarter turn at the bottom, and 359.6° is reported as a full 1.0, not
    // as 0. The centre is one third each of pure, white and black: brightness is 1 - 1/3 = 2/3,
    // and saturation is pure's share of the part that is not black, 1/2. The corners still expect
    // hue 0 after the ring picks, since a pick leaves the wheel's own colour alone.
    const Case cases[] = {
        {"ring below", at(0, 71), {0.25, 0.3, 0.7}},
        {"ring at 359.6°", at(71 * std::cos(a), 71 * std::sin(a)), {1.0, 0.3, 0.7}},
        {"white corner", corner(1), {0, 0, 1}},
        {"black corner", corner(2), {0, 0, 0}},
        {"pure corner", corner(0), {0, 1, 1}},
        {"centre", g.centre, {0, 0.5, 2.0 / 3}},
    };
    for (const Case& c : cases) {
        wheel->pick(c.p, std::nullopt);
        EXPECT_NEAR(last.h, c.expected.h, 1e-6) << c.what;
        if (c.expected.b > 0) { // black has no saturation to speak of
            EXPECT_NEAR(last.s, c.expected.s, 1e-6) << c.what;
        }
        EXPECT_NEAR(last.b, c.expected.b, 1e-6) << c.what;
    }
    // Beyond the white–black side (left of centre at hue 0): a grey.
    wheel->pick(at(-45, 0), std::nullopt);
    EXPECT_DOUBLE_EQ(last.s, 0);
    EXPECT_GT(last.b, 0);
    EXPECT_LT(last.b, 1);
}

TEST_F(ColorWheelTest, ADragKeepsThePartItBeganOn)
{
    wheel->setColour(0, 0.5, 0.5);
    QTest::mousePress(wheel.get(), Qt::LeftButton, {}, at(0, 0).toPoint());
    // 72 from the centre is on the ring, where a fresh press would report hue 0.25.
    QTest::mouseMove(wheel.get(), at(0, 72).toPoint());
    EXPECT_DOUBLE_EQ(last.h, 0); // still the triangle
    QTest::mouseRelease(wheel.get(), Qt::LeftButton, {}, at(0, 72).toPoint());
    QTest::mousePress(wheel.get(), Qt::LeftButton, {}, at(71, 0).toPoint());
    // This point is inside the triangle; a pick there would change saturation, which must stay at
    // 0.5.
    QTest::mouseMove(wheel.get(), at(-5, 10).toPoint());
    EXPECT_NE(last.h, 0); // still the ring
    EXPECT_DOUBLE_EQ(last.s, 0.5);
    QTest::mouseRelease(wheel.get(), Qt::LeftButton, {}, at(-5, 10).toPoint());
}

TEST_F(ColorWheelTest, RingKeysStepWholeDegreesAndWrap)
{
    struct Case {
        double hueDegrees;
        int key;
        Qt::KeyboardModifiers mods;
        double expectedDegrees;
    };
    // The hue is rounded to a whole degree before the step: 36.4 becomes 36 and then 37, and 359.6
    // becomes 360, the same as 0, and then 1. Shift makes the step ten degrees.
    const Case cases[] = {
        {36, Qt::Key_Left, {}, 35},      {36, Qt::Key_Left, Qt::ShiftModifier, 26},
        {36.4, Qt::Key_Right, {}, 37},   {359, Qt::Key_Right, {}, 0},
        {0, Qt::Key_Up, {}, 359},        {359.6, Qt::Key_Down, {}, 1},
    };
    for (const Case& c : cases) {
        wheel->setColour(c.hueDegrees / 360, 0.5, 0.5);
        press(wheel->ringStop(), c.key, c.mods);
        release(wheel->ringStop(), c.key);
        EXPECT_NEAR(last.h * 360, c.expectedDegrees, 1e-9) << c.hueDegrees;
    }
    // Held from 359°: 0°, then 1°, 2° counted from key-down.
    wheel->setColour(359.0 / 360, 0.5, 0.5);
    std::vector<double> seen;
    QObject::connect(wheel.get(), &ColorWheel::changed, [&](double h, double, double) {
        seen.push_back(std::round(h * 360));
        // Hands the colour back as an owner would, so the repeats are tested against a hue that
        // changes under them.
        wheel->setColour(h, 0.5, 0.5);
    });
    press(wheel->ringStop(), Qt::Key_Right);
    // The press itself gives 0; this stretch covers the first delay and one more repeat, giving 1
    // and 2.
    clock.advance(0.5 + 0.031);
    release(wheel->ringStop(), Qt::Key_Right);
    EXPECT_EQ(seen, (std::vector<double>{0, 1, 2}));
}

TEST_F(ColorWheelTest, TriangleKeysClampAndHoldsEndWithTheWindow)
{
    wheel->setColour(0.5, 0.995, 0.5);
    press(wheel->triangleStop(), Qt::Key_Right);
    EXPECT_DOUBLE_EQ(last.s, 1.0);
    // The key is still down, so repeats go on and have to stay at the limit too.
    clock.advance(0.6);
    EXPECT_DOUBLE_EQ(last.s, 1.0);
    const int before = calls;
    // No key release is sent: losing the window must end the hold by itself, or the three seconds
    // below would add more calls.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(wheel->triangleStop(), &deactivate);
    clock.advance(3);
    EXPECT_EQ(calls, before);
    wheel->setColour(0.5, 0.5, 0.05);
    press(wheel->triangleStop(), Qt::Key_Down, Qt::ShiftModifier);
    release(wheel->triangleStop(), Qt::Key_Down);
    EXPECT_DOUBLE_EQ(last.b, 0);
}

TEST_F(ColorWheelTest, NonFiniteValuesCountAsZeroAndScreenReadersSeeThreeSliders)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    wheel->setColour(nan, 0.5, std::numeric_limits<double>::infinity());
    EXPECT_EQ(wheel->hue(), 0);
    EXPECT_EQ(wheel->brightness(), 0);
    wheel->show();
    wheel->grab(); // paints without trouble
    // 0.5833 x 360 is 209.99, spoken as 210, and 0.456 is spoken as 46%.
    wheel->setColour(0.5833, 0.456, 1);
    const auto sliders = wheel->accessibleSliders();
    ASSERT_EQ(sliders.size(), 3);
    EXPECT_EQ(sliders[0].spoken, QString("210") + QChar(0x00B0));
    EXPECT_EQ(sliders[1].spoken, "46%");
    // Moving one slider passes the other values on unrounded: the hue stays 0.5833, not 210/360.
    sliders[2].set(0.25);
    EXPECT_DOUBLE_EQ(last.h, 0.5833);
    EXPECT_DOUBLE_EQ(last.b, 0.25);
}

} // namespace
