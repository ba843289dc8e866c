/*
 * Tests placement rules for windows against visible areas given as plain rectangles, so no real
 * screen is needed. One rule moves a window when too little of it shows or its top is hidden,
 * another fits a frame wholly into an area, and a third validates a saved frame and picks the area
 * to bring it onto.
 */
#include "Services/KeepOnScreen.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A 1440 × 875 visible area under a 25-pixel panel.
const QRectF visible(0, 25, 1440, 875);

} // namespace

// A frame stays when at least 120 x 60 of it shows and its top is not above the area's top.
// Otherwise it is moved inside, with the left and top edges winning: aligning the 1600 wide window
// on the right would give 1440 - 1600 = -160, but x becomes 0.
TEST(KeepOnScreen, WindowsThatDriftedOffComeBackAndOthersStay)
{
    const struct {
        const char* name;
        QRectF frame;
        std::optional<QPointF> expected;
    } cases[] = {
        {"well inside", {100, 100, 400, 300}, std::nullopt},
        {"exactly 120 × 60 visible at the bottom right", {1320, 840, 400, 300}, std::nullopt},
        {"only 100 wide visible on the right", {1340, 100, 400, 300}, QPointF(1040, 100)},
        {"only 100 wide visible on the left", {-300, 100, 400, 300}, QPointF(0, 100)},
        {"59 high visible at the bottom", {100, 841, 400, 300}, QPointF(100, 600)},
        {"top edge under the panel", {100, 10, 400, 300}, QPointF(100, 25)},
        {"top edge exactly on the visible top", {100, 25, 400, 300}, std::nullopt},
        {"entirely on another screen", {3000, 2000, 400, 300}, QPointF(1040, 600)},
        {"larger than the screen both ways", {-50, -80, 2000, 1200}, QPointF(0, 25)},
        {"wider than the screen and off it", {2000, 100, 1600, 300}, QPointF(0, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeepOnScreen::stays(c.frame, visible), !c.expected.has_value());
        EXPECT_EQ(KeepOnScreen::origin(c.frame, visible), c.expected);
    }
}

// Moving comes before cutting: 700 + 300 passes the end at 900, so y becomes 600 at full height,
// and only a height above 875 is reduced.
TEST(KeepOnScreen, AWindowWhoseSizeChangesEndsWholeMovedUpFirstThenCut)
{
    const QRect area(0, 25, 1440, 875); // y 25 to 899
    const struct {
        const char* name;
        QRect frame;
        QRect expected;
    } cases[] = {
        {"whole already", {100, 100, 400, 300}, {100, 100, 400, 300}},
        {"grown past the bottom: moved up", {100, 700, 400, 300}, {100, 600, 400, 300}},
        {"taller than the area: at its top, cut to its height", {100, 300, 400, 990}, {100, 25, 400, 875}},
        {"restored above the top, under the panel", {100, 0, 400, 300}, {100, 25, 400, 300}},
        {"past the right edge: moved left", {1300, 100, 400, 300}, {1040, 100, 400, 300}},
        {"wider than the area: at its left, cut", {-20, 100, 1600, 300}, {0, 100, 1440, 300}},
        {"exactly the area", {0, 25, 1440, 875}, {0, 25, 1440, 875}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeepOnScreen::whole(c.frame, area), c.expected);
        EXPECT_TRUE(area.contains(KeepOnScreen::whole(c.frame, area)));
    }
    EXPECT_EQ(KeepOnScreen::whole({5, 5, 10, 10}, QRect()), QRect(5, 5, 10, 10)) << "no area, no change";
}

// A frame without a positive size or with a number that is not finite gives no value. Otherwise it
// is moved within the area it touches, or within the first when it touches none: x 2600 becomes
// 1000 - 400 = 600. With an empty list it is returned unchanged.
TEST(KeepOnScreen, ARestoredFrameIsCheckedAndBroughtOntoAnExistingScreen)
{
    const QRectF left(0, 0, 1000, 800);
    const QRectF right(1000, 0, 1000, 800);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        QRectF frame;
        QList<QRectF> areas;
        std::optional<QRectF> expected;
    } cases[] = {
        {"on the second screen", {1200, 100, 400, 300}, {left, right}, QRectF(1200, 100, 400, 300)},
        {"on a screen that is gone: the first",
         {2600, 100, 400, 300},
         {left, right},
         QRectF(600, 100, 400, 300)},
        {"a sliver on the first screen", {-300, 100, 400, 300}, {left, right}, QRectF(0, 100, 400, 300)},
        {"a sliver on the second screen", {1900, 100, 400, 300}, {left, right}, QRectF(1600, 100, 400, 300)},
        {"nowhere near: the first screen", {-5000, -5000, 400, 300}, {left, right}, QRectF(0, 0, 400, 300)},
        {"no area", {10, 10, 0, 300}, {left}, std::nullopt},
        {"negative size", {10, 10, 400, -3}, {left}, std::nullopt},
        {"not a number", {nan, 10, 400, 300}, {left}, std::nullopt},
        {"infinite", {10, 10, inf, 300}, {left}, std::nullopt},
        {"no screens known", {-5000, 0, 400, 300}, {}, QRectF(-5000, 0, 400, 300)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeepOnScreen::restored(c.frame, c.areas), c.expected);
    }
}

// The decimal separator is a point and whole numbers carry no decimals. A rectangle reads x, y,
// width, height.
TEST(KeepOnScreen, DescriptionsAreLocaleFreeNumbers)
{
    EXPECT_EQ(KeepOnScreen::describe(QRectF(1.5, -2, 300, 200)), QStringLiteral("(1.5, -2, 300, 200)"));
    EXPECT_EQ(KeepOnScreen::describe(QPointF(12, 0.25)), QStringLiteral("(12, 0.25)"));
}
