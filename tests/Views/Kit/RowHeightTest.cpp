/*
 * Steps a hand-driven clock through rows that grow, and checks the heights shown between the
 * steps; hover and scroll offsets are covered beside them. In the growth tests a row is bound to
 * one cell of a shared height store: appear() starts it, advance() moves it, and a height written
 * to the cell overrides the motion. The scroll tests run on real scroll areas, which are shown and
 * settled before a reader is attached and its tracker is read.
 */
#include "Views/Kit/Motion/RowHeight.h"

#include "Platform/ManualScheduler.h"
#include "Views/Kit/Lists/RowHover.h"
#include "Views/Kit/Lists/ScrollOffset.h"
#include "Views/Kit/Lists/ScrollTracker.h"
#include "Views/Workspace/WindowFixture.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

#include <cmath>
#include <limits>

namespace {

class RowHeightTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // Motion is switched on here because with reduceMotion a row lands at once and the
        // half-way checks would have nothing to see.
        hints.setValues({.reduceMotion = false});
    }

    ManualScheduler clock;
    RowHeights heights;
};

TEST_F(RowHeightTest, AnEmptyCellTakesItsTargetAndTheRowGrowsInFromNothing)
{
    RowHeight row(heights, 3, 60, &clock);
    EXPECT_EQ(row.shown(), 0);
    row.appear();
    EXPECT_EQ(heights.cell(3).height(), 60.0);
    EXPECT_EQ(row.shown(), 0);
    clock.advance(0.1);
    EXPECT_GT(row.shown(), 30); // ease-out: more than half way at half time
    EXPECT_LT(row.shown(), 60);
    // 0.1 + 0.11 = 0.21 s, just past the end of a growth whose half time is 0.1 s, so the height
    // is exact.
    clock.advance(0.11);
    EXPECT_EQ(row.shown(), 60);
}

TEST_F(RowHeightTest, ARecordedHeightShowsAtOnceWhateverTheTarget)
{
    heights.cell(2).setHeight(220);
    RowHeight row(heights, 2, 60, &clock);
    row.appear();
    EXPECT_EQ(row.shown(), 220);
    EXPECT_EQ(heights.cell(2).height(), 220.0);
    // A recorded height outranks a later target too; the full second would let a motion towards 90
    // show.
    row.setTarget(90);
    clock.advance(1);
    EXPECT_EQ(row.shown(), 220);
}

TEST_F(RowHeightTest, TheRowFollowsItsCellAndNoOther)
{
    RowHeight row(heights, 0, 60, &clock);
    QSignalSpy shown(&row, &RowHeight::shownChanged);
    heights.cell(1).setHeight(100);
    EXPECT_EQ(shown.count(), 0);
    heights.cell(0).setHeight(75.5);
    EXPECT_EQ(row.shown(), 75.5);
    // A growing row that the animator moves follows the animator.
    RowHeight growing(heights, 5, 60, &clock);
    // At 0.05 s the row is still growing to 60. Writing 140 moves it there without easing, and the
    // later 0.5 s proves that the old growth no longer pulls it back.
    growing.appear();
    clock.advance(0.05);
    heights.cell(5).setHeight(140);
    EXPECT_EQ(growing.shown(), 140);
    clock.advance(0.5);
    EXPECT_EQ(growing.shown(), 140);
}

// A list of hundreds of rows hears every cell through its store, by row,
// and only real changes, as each cell tells its own.
TEST_F(RowHeightTest, TheStoreTellsEveryChangedCellByItsRow)
{
    QSignalSpy told(&heights.changes(), &RowHeightsChanges::heightChanged);
    heights.cell(3).setHeight(60);
    // Neither the repeated 60 nor emptying the already empty cell 7 is a change, so neither is
    // told.
    heights.cell(3).setHeight(60);
    heights.cell(7).setHeight(std::nullopt);
    // The copy shares its cells and signals with the original: the spy hears row 12 written and
    // then emptied by clearFrom(10), which makes three with row 3.
    const RowHeights copy = heights;
    copy.cell(12).setHeight(75.5);
    copy.clearFrom(10);
    ASSERT_EQ(told.count(), 3);
    EXPECT_EQ(told.at(0).at(0).toLongLong(), 3);
    EXPECT_EQ(told.at(1).at(0).toLongLong(), 12);
    EXPECT_EQ(told.at(2).at(0).toLongLong(), 12);
    EXPECT_FALSE(heights.cell(12).height());
}

TEST_F(RowHeightTest, ReducedMotionLandsAtOnce)
{
    hints.setValues({.reduceMotion = true});
    RowHeight row(heights, 0, 74, &clock);
    row.appear();
    EXPECT_EQ(row.shown(), 74);
    // The editor's grow-in is started by the view itself: it still eases.
    QWidget view;
    GrowsInFromNothing grow(&view, 226, 0.16, &clock);
    grow.appear();
    EXPECT_EQ(view.height(), 0);
    clock.advance(0.08);
    EXPECT_GT(grow.shown(), 0);
    EXPECT_LT(grow.shown(), 226);
    clock.advance(0.1);
    EXPECT_EQ(view.height(), 226);
}

TEST_F(RowHeightTest, GrowsInFromNothingStartsAtZeroAndEasesFromWhereItIs)
{
    QWidget view;
    GrowsInFromNothing grow(&view, 226, 0.16, &clock);
    EXPECT_EQ(view.height(), 0);
    grow.appear();
    clock.advance(0.17);
    EXPECT_EQ(grow.shown(), 226);
    EXPECT_EQ(view.height(), 226);
    grow.setHeight(100);
    clock.advance(0.08);
    const double midway = grow.shown();
    EXPECT_LT(midway, 226);
    EXPECT_GT(midway, 100);
    grow.setHeight(300); // from the height shown now
    // One short step after the new target the height must still be near midway; a jump to 300
    // would miss by at least 74, as midway is below 226.
    clock.advance(1.0 / 120);
    EXPECT_NEAR(grow.shown(), midway, 20);
    clock.advance(0.2);
    EXPECT_EQ(grow.shown(), 300);
}

TEST_F(RowHeightTest, HoverKeepsTheRowEnteredLastWhateverTheOrderOfEvents)
{
    struct Case {
        const char* name;
        std::vector<std::pair<bool, qint64>> events; // enter?, row
        std::optional<qint64> expected;
    };
    // In the second case the leave of row 3 comes after row 4 was entered, so leave() must clear
    // the index only when it names the current row.
    const std::vector<Case> cases{
        {"leave then enter", {{true, 3}, {false, 3}, {true, 4}}, 4},
        {"enter before leave", {{true, 3}, {true, 4}, {false, 3}}, 4},
        {"leave the last", {{true, 3}, {false, 3}}, std::nullopt},
    };
    for (const auto& c : cases) {
        RowHover hover;
        for (const auto& [enter, row] : c.events)
            enter ? hover.enter(row) : hover.leave(row);
        EXPECT_EQ(hover.index(), c.expected) << c.name;
    }
    RowHover hover;
    QSignalSpy changed(&hover, &RowHover::indexChanged);
    hover.enter(2);
    hover.enter(2);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(RowHeightTest, TheScrollerHoldsOffsetsWithinTheDocument)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double offset, length, visible, expected;
    };
    // The upper limit is length - visible, so 900 becomes 1000 - 400 = 600. A document shorter
    // than the view gives 0, not 300 - 400 = -100, and so does NaN in the offset or the length.
    for (const Case& c : {Case{-20, 1000, 400, 0}, Case{250, 1000, 400, 250}, Case{900, 1000, 400, 600},
                          Case{50, 300, 400, 0}, Case{nan, 1000, 400, 0}, Case{100, nan, 400, 0}})
        EXPECT_EQ(ScrollOffset::clamped(c.offset, c.length, c.visible), c.expected)
            << c.offset << " " << c.length << " " << c.visible;
}

TEST_F(RowHeightTest, TheHorizontalReaderReportsAndScrollsItsAreaOnce)
{
    QScrollArea area;
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* document = new QWidget;
    document->setFixedSize(1400, 100);
    area.setWidget(document);
    area.resize(400, 100);
    area.show();
    settle();
    auto tracker = std::make_shared<ScrollTracker>();
    ScrollOffset* reader = ScrollOffset::attach(&area, tracker, ScrollOffset::Axis::horizontal);
    ASSERT_TRUE(tracker->scroller);
    EXPECT_EQ(tracker->scrollView(), nullptr);
    tracker->scroller(5000);
    EXPECT_EQ(area.horizontalScrollBar()->value(), 1400 - area.viewport()->width());
    EXPECT_EQ(tracker->offset(), area.horizontalScrollBar()->value());
    tracker->scroller(-3);
    EXPECT_EQ(tracker->offset(), 0);
    // A second attach keeps the first reader and its tracker.
    auto other = std::make_shared<ScrollTracker>();
    EXPECT_EQ(ScrollOffset::attach(&area, other, ScrollOffset::Axis::horizontal), reader);
    EXPECT_FALSE(other->scroller);
}

TEST_F(RowHeightTest, TheVerticalReaderLeavesTheOffsetToAMotion)
{
    QScrollArea area;
    auto* document = new QWidget;
    document->setFixedSize(100, 2000);
    area.setWidget(document);
    area.resize(100, 300);
    area.show();
    settle();
    auto tracker = std::make_shared<ScrollTracker>();
    ScrollOffset::attach(&area, tracker, ScrollOffset::Axis::vertical);
    ASSERT_NE(tracker->scrollView(), nullptr);
    area.verticalScrollBar()->setValue(120);
    EXPECT_EQ(tracker->offset(), 120);
    tracker->setMotionOwnsOffset(true);
    // The bar moves to 300 while the tracker keeps 120: with the flag set, scrolling no longer
    // writes the offset.
    area.verticalScrollBar()->setValue(300);
    EXPECT_EQ(tracker->offset(), 120);
}

} // namespace
