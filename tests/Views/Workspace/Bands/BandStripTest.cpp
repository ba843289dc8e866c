/*
 * Runs the list of band rows on a manual clock and checks row heights, open details, editors, the
 * walk cursor and scrolling. Changes go into the state, the strip reacts, and advancing the clock
 * carries the animation on until the displayed row heights or the scroll bar can be read. While it
 * is shown, a strip also keeps its own timeline installed in the state as the list's animator.
 */
#include "Views/Workspace/Bands/BandStrip.h"

#include "Platform/ManualScheduler.h"
#include "Views/Kit/Motion/ListTimeline.h"
#include "Views/Kit/Lists/ScrollTracker.h"
#include "Views/Workspace/Bands/BandRow.h"
#include "Views/Workspace/WindowFixture.h"

#include <QScrollArea>
#include <QScrollBar>

namespace {

class BandStripTest : public WindowFixture {
protected:
    // A ramp of `steps` bands.
    AppState& ramp(int steps)
    {
        AppState& state = make();
        state.setFirst(TvColor(0.1, 0.3, 0.6, 1));
        state.setLast(TvColor(0.9, 0.8, 0.2, 1));
        state.setMode(HarmonyMode::ramp);
        state.setStepCount(steps);
        return state;
    }

    // The strip in a scroll area `viewport` points tall, as the main view places it.
    std::unique_ptr<QScrollArea> show(AppState& state, int viewport = 600)
    {
        state.setWindowSize(QSizeF(600, viewport));
        auto area = std::make_unique<QScrollArea>();
        area->setFrameShape(QFrame::NoFrame);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setWidgetResizable(true);
        strip = new BandStrip(state, tracker, &clock);
        // The scroll area takes ownership, so `strip` is valid only as long as the area returned
        // last.
        area->setWidget(strip);
        area->resize(600, viewport);
        area->show();
        settle();
        return area;
    }

    // A band without a cell and a cell without a height both read as -1, a value no real row has.
    double cell(AppState& state, qint64 i) const
    {
        const auto* c = state.displayedRowHeights().existing(i);
        return c && c->height() ? *c->height() : -1;
    }

    ManualScheduler clock;
    std::shared_ptr<ScrollTracker> tracker = std::make_shared<ScrollTracker>();
    BandStrip* strip = nullptr;
};

TEST_F(BandStripTest, RowsAimAtTheirClosedOrMeasuredHeight)
{
    AppState& state = ramp(5);
    BandStrip bands(state, tracker, &clock);
    // A closed row aims at 74, an open one at 220 until its detail has been measured, and then at
    // the measured height. Closed rows of the palette builder aim at 60.
    EXPECT_EQ(bands.rowTargetHeight(1), 74);
    state.setExpandedBands({1});
    EXPECT_EQ(bands.rowTargetHeight(1), 220);
    state.setMeasuredExpansionHeights({{1, 310}});
    EXPECT_EQ(bands.rowTargetHeight(1), 310);
    EXPECT_EQ(bands.rowTargetHeight(2), 74);
    state.setMode(HarmonyMode::paletteBuilder);
    EXPECT_EQ(bands.rowTargetHeight(2), 60);
}

TEST_F(BandStripTest, TheListFollowsItsBandsAndForgetsThoseThatGo)
{
    AppState& state = ramp(9);
    auto area = show(state);
    EXPECT_EQ(strip->count(), 9);
    EXPECT_EQ(cell(state, 8), 74);
    // The measurement is in place before the band opens, so the row goes straight for 300 rather
    // than the unmeasured 220.
    state.setMeasuredExpansionHeights({{7, 300}, {2, 250}});
    state.setExpandedBands({7});
    clock.advance(2);
    EXPECT_EQ(cell(state, 7), 300);

    // Going from 9 to 5 drops bands 5 to 8. Whatever was kept for band 7 must go with it, or a
    // later band 7 would appear open; band 2 survives and keeps its height.
    state.setStepCount(5);
    EXPECT_EQ(strip->count(), 5);
    EXPECT_TRUE(state.expandedBands().empty());
    EXPECT_EQ(state.measuredExpansionHeights(), (std::map<qint64, double>{{2, 250}}));
    EXPECT_EQ(cell(state, 7), -1);

    state.setStepCount(9);
    EXPECT_EQ(strip->count(), 9);
    EXPECT_EQ(cell(state, 7), 74); // closed, not at its old height
    settle();
    auto* row = qobject_cast<BandRow*>(strip->row(7));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->height(), 74);
}

TEST_F(BandStripTest, NewColoursAtTheSameCountKeepTheOpenBands)
{
    AppState& state = ramp(6);
    auto area = show(state);
    state.setMeasuredExpansionHeights({{3, 280}});
    state.setExpandedBands({3});
    clock.advance(2);
    // A new first colour changes the ramp's swatches but not its count, so what is kept by index
    // still fits.
    state.setFirst(TvColor(0.7, 0.1, 0.1, 1));
    EXPECT_EQ(state.expandedBands(), (std::set<qint64>{3}));
    EXPECT_EQ(state.measuredExpansionHeights().at(3), 280);
    EXPECT_EQ(cell(state, 3), 280);
    auto* row = qobject_cast<BandRow*>(strip->row(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->color(), state.currentBands()->swatches[0]);
}

TEST_F(BandStripTest, AClosedDetailTakesItsEditorAndAnOpenedOneTheWalk)
{
    AppState& state = ramp(6);
    auto area = show(state);
    state.setExpandedBands({2});
    state.setEditingBands({2});
    state.setWalkCursor(4);
    // Band 2 closes here and takes its editor along. The walk cursor stays because it is on the
    // band being opened.
    state.setExpandedBands({4});
    EXPECT_TRUE(state.editingBands().empty());
    EXPECT_EQ(state.walkCursor(), 4);
    // Opening a band other than the cursor's ends the walk, whereas closing everything, as below,
    // leaves the cursor alone.
    state.setExpandedBands({1});
    EXPECT_EQ(state.walkCursor(), std::nullopt);
    state.setWalkCursor(3);
    state.setExpandedBands({});
    EXPECT_EQ(state.walkCursor(), 3);
}

TEST_F(BandStripTest, ReleasedFromTheEdgeTheOpenBandComesBackIntoView)
{
    AppState& state = ramp(12);
    auto area = show(state, 200);
    state.setExpandedBands({10});
    clock.advance(2);
    const auto scrollTop = [&] {
        area->verticalScrollBar()->setValue(0);
        clock.advance(2);
    };
    scrollTop();
    // Nothing scrolls while the window is hung; the release is what brings the band back.
    state.setIsHung(true);
    clock.advance(1);
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
    state.setIsHung(false);
    clock.advance(2);
    // Ten closed rows of 74 put the top of band 10 at about 740, so a value above 500 means the
    // list went there.
    EXPECT_GT(area->verticalScrollBar()->value(), 500);

    // An open editor wins over the open details.
    state.setExpandedBands({0, 10});
    state.setEditingBands({0});
    clock.advance(2);
    scrollTop();
    state.setIsHung(true);
    state.setIsHung(false);
    clock.advance(2);
    // Had band 10 won, the value would be above 500 as before.
    EXPECT_LT(area->verticalScrollBar()->value(), 100);
}

TEST_F(BandStripTest, TheStripTakesBackOnlyItsOwnAnimator)
{
    AppState& state = ramp(4);
    auto first = show(state);
    BandStrip* firstStrip = strip;
    EXPECT_EQ(state.listTimeline(), firstStrip->timeline());
    EXPECT_EQ(firstStrip->timeline()->kind(), ListTimeline::Kind::harmony);
    auto second = show(state);
    // The second strip has already put its timeline in the state, so the end of the first must not
    // clear it. Hiding the strip that does own the animator clears it.
    first.reset();
    EXPECT_EQ(state.listTimeline(), strip->timeline());
    second->hide();
    EXPECT_EQ(state.listTimeline(), nullptr);

    // No colours: nothing is seeded, the animator is still installed.
    AppState& empty = make();
    empty.setMode(HarmonyMode::triadic);
    auto third = show(empty);
    EXPECT_EQ(strip->count(), qint64(empty.currentBands()->swatches.size()));
    EXPECT_EQ(empty.listTimeline(), strip->timeline());
}

} // namespace
