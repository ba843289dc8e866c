/*
 * Drives the motion that opens and closes list rows and scrolls the list with them, on a clock the
 * tests advance by hand. A change to the state, such as a new selection, reaches the registered
 * timeline, which plans target heights and an offset, then writes the heights to the state's row
 * cells and the offset to a fake scroll port. The port adds up those same cells for its document
 * height, so heights and scrolling act on each other as in a real list. A fixture wires state,
 * port, tracker and timeline together, and the tests read the outcome midway or after a second,
 * when the motion is over.
 */
#include "Views/Kit/Motion/ListTimeline.h"

#include "Platform/ManualScheduler.h"
#include "Views/Workspace/WindowFixture.h"
#include "TestSupport.h"

#include <QtGlobal>

#include <cmath>

namespace {

// A scroll view of the rows' displayed heights, `viewport` points tall.
class FakePort final : public ScrollPort {
public:
    explicit FakePort(const AppState& state, int rows) : m_state(state), m_rows(rows) {}

    // Five closed builder rows of 60 fill this height exactly.
    double viewport = 300;
    // Tests assign this directly to place the list or to mimic a jump; such a move bypasses
    // setOffset and is not counted in moves.
    double y = 0;
    bool document = true;
    int moves = 0;
    // Seconds, and constant: it does not run down as the clock advances. Zero means there is no
    // refresh to wait for.
    double refreshIn = 0;

    double viewportHeight() const override { return viewport; }
    double offset() const override { return y; }
    void setOffset(double value) override
    {
        y = value;
        ++moves;
    }
    bool hasDocument() const override { return document; }
    double untilNextRefresh() const override { return refreshIn; }
    // Summed afresh at each call, so the document grows and shrinks as the timeline writes
    // heights. A row without a height yet counts as closed.
    double documentHeight() const override
    {
        double h = 0;
        for (int i = 0; i < m_rows; ++i) {
            const auto* cell = m_state.displayedRowHeights().existing(i);
            h += cell && cell->height() ? *cell->height() : m_state.closedRowHeight();
        }
        return h;
    }
    // Stands in for a layout pass: announces a new document frame without changing anything
    // itself.
    void layOut() { emit documentFrameChanged(); }

private:
    const AppState& m_state;
    int m_rows;
};

// Motion is switched on for each test, since most expectations here need steps spread over time; a
// test of reduced motion sets the hint again before it builds its list.
class ListTimelineTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        hints.setValues({.reduceMotion = false});
    }

    // A builder list of `rows` swatches shown in a port, with its timeline registered.
    void makeBuilder(int rows)
    {
        state = &builder(rows);
        // Cleared before the new timeline is registered, so that this change starts no motion in
        // it.
        state->setSelectedSwatch(std::nullopt);
        state->displayedRowHeights().replaceAll(rows, 60);
        makeTimeline(ListTimeline::Kind::builder, rows);
    }

    void makeTimeline(ListTimeline::Kind kind, int rows)
    {
        // The tracker and the state are handed plain pointers, so the port and the timeline stay
        // owned here. Calling this again destroys the earlier ones, which is why the looping tests
        // first unregister their timeline.
        port = std::make_unique<FakePort>(*state, rows);
        tracker = std::make_shared<ScrollTracker>();
        tracker->setScrollView(port.get());
        timeline = std::make_unique<ListTimeline>(kind, *state, tracker, &clock);
        state->setListTimeline(timeline.get());
    }

    // The height the row has now, or -1, which no expectation matches, if it has none.
    double shown(qint64 row) const
    {
        const auto* cell = state->displayedRowHeights().existing(row);
        return cell && cell->height() ? *cell->height() : -1;
    }

    // Members are destroyed from the last to the first, so the timeline goes while the clock, port
    // and tracker it works with still exist.
    ManualScheduler clock;
    AppState* state = nullptr;
    std::unique_ptr<FakePort> port;
    std::shared_ptr<ScrollTracker> tracker;
    std::unique_ptr<ListTimeline> timeline;
};

TEST_F(ListTimelineTest, AnOpenRowTakesItsMeasuredHeightElseTheLargestElse220)
{
    struct Case {
        const char* name;
        std::map<qint64, double> measured;
        double expected;
    };
    // The row opened is 3. Its own 180 wins over the larger 300 of row 1; without a measure of its
    // own it borrows the largest, 300 rather than 250.
    const Case cases[] = {
        {"measured before", {{3, 180}, {1, 300}}, 180},
        {"never measured: the largest", {{1, 300}, {5, 250}}, 300},
        {"nothing measured", {}, 220},
    };
    for (const Case& c : cases) {
        makeBuilder(8);
        state->setMeasuredExpansionHeights(c.measured);
        state->setSelectedSwatch(3);
        clock.advance(1);
        EXPECT_DOUBLE_EQ(shown(3), c.expected) << c.name;
        EXPECT_DOUBLE_EQ(shown(2), 60) << c.name;
        state->setListTimeline(nullptr);
    }
}

TEST_F(ListTimelineTest, AnExpandedBandWithoutMeasureOpensTo220)
{
    state = &make();
    state->setMode(HarmonyMode::ramp);
    state->setFirst(red);
    endNestedLoops(); // the mode has settled: band changes go to the timeline
    const int rows = int(state->currentBands()->swatches.size());
    ASSERT_GE(rows, 3);
    makeTimeline(ListTimeline::Kind::harmony, rows);
    // In a builder list, row 1 would borrow this 400 as the largest measure. A harmony band does
    // not, and opens to 220.
    state->setMeasuredExpansionHeights({{0, 400}});
    state->setExpandedBands({1});
    clock.advance(1);
    EXPECT_DOUBLE_EQ(shown(1), 220);
    EXPECT_DOUBLE_EQ(timeline->closedHeight(), 74);
}

TEST_F(ListTimelineTest, AClosingRowLingersUntilItIsNearlyShut)
{
    makeBuilder(6);
    state->setSelectedSwatch(2);
    clock.advance(1);
    ASSERT_DOUBLE_EQ(shown(2), 220);
    state->setSelectedSwatch(std::nullopt);
    EXPECT_EQ(state->closingSwatches(), std::set<qint64>{2});
    clock.advance(0.05);
    // Still more than half a point above its closed height of 60, so the row has to stay in the
    // closing set.
    EXPECT_GT(shown(2), 60.5);
    EXPECT_EQ(state->closingSwatches(), std::set<qint64>{2});
    clock.advance(1);
    EXPECT_DOUBLE_EQ(shown(2), 60);
    EXPECT_TRUE(state->closingSwatches().empty());
}

TEST_F(ListTimelineTest, ARowAboveTheViewScrollsIntoViewBeforeItGrows)
{
    makeBuilder(20);
    port->y = 600; // rows 0...9 are above the view
    // Row 2 spans 120 to 180, wholly above the view's top at 600. The scroll therefore goes first
    // and the heights wait for it.
    state->setSelectedSwatch(2);
    EXPECT_TRUE(timeline->heightsWaiting());
    clock.advance(0.05);
    EXPECT_DOUBLE_EQ(shown(2), 60) << "no growth while the row is out of view";
    EXPECT_LT(port->y, 600);
    clock.advance(1);
    EXPECT_DOUBLE_EQ(shown(2), 220);
    EXPECT_DOUBLE_EQ(port->y, 120) << "scrolled to the row's top";
    EXPECT_FALSE(timeline->isRunning());
}

TEST_F(ListTimelineTest, TargetOffsetShowsTheRowAsTheRulesSay)
{
    makeBuilder(20);
    std::vector<double> heights(20, 60);
    heights[10] = 220;
    struct Case {
        const char* name;
        std::optional<qint64> show;
        double current;
        bool editing;
        double viewport;
        double expected;
    };
    // Row 10 spans 600 to 820 and the whole list is 19 * 60 + 220 = 1360 tall. With the editor
    // open in a view of 200, the lower edge sets the offset: 820 - 200 = 620.
    const Case cases[] = {
        {"no row: stays", std::nullopt, 130, false, 300, 130},
        {"row below: just far enough for its lower edge", 10, 0, false, 300, 600 + 220 - 300},
        {"row in view: stays", 10, 600, false, 300, 600},
        {"row above: to its top", 10, 900, false, 300, 600},
        {"taller than the view: from its top", 10, 0, false, 200, 600},
        {"taller with its editor open: lower edge at the bottom", 10, 0, true, 200, 620},
        {"never beyond the end", 19, 0, false, 300, 1360 - 300},
        {"never below zero", 0, -50, false, 300, 0},
        {"a row not in the list: stays", 40, 130, false, 300, 130},
    };
    for (const Case& c : cases) {
        // Set anew in each round, so that an open editor does not carry over into the next case.
        state->setEditingBands(c.editing ? std::set<qint64>{10} : std::set<qint64>{});
        EXPECT_DOUBLE_EQ(timeline->targetOffset(c.show, heights, c.viewport, c.current), c.expected)
            << c.name;
    }
}

// A list laid out anew (a new type size) shows its open row as a list shown
// for the first time does, not as far down as an earlier size left it.
TEST_F(ListTimelineTest, ARetargetFromTheTopShowsTheOpenRowAsAFreshListDoes)
{
    makeBuilder(20);
    state->setSelectedSwatch(6); // rows 0...5 above, 60 each: its lower edge at 580
    clock.advance(1);
    ASSERT_DOUBLE_EQ(port->y, 580 - 300);
    port->y = 400; // the row in view, the list further down
    // The row spans 360 to 580, so at 400 its top is cut off. A plain retarget starts from the
    // current offset and goes up only to 360, where the row is whole.
    timeline->retarget(QStringLiteral("plain"), std::nullopt);
    clock.advance(1);
    EXPECT_NEAR(port->y, 360, 0.5) << "a plain retarget stays where the row is in view";
    // Planned as if the list stood at 0, where the row lies below the view; hence 580 - 300 = 280,
    // although 360 already shows it whole.
    timeline->retargetFromTop(QStringLiteral("type size"), std::nullopt);
    clock.advance(1);
    EXPECT_NEAR(port->y, 280, 0.5) << "from the top: just far enough for the row's lower edge";
    EXPECT_DOUBLE_EQ(shown(6), 220);
}

TEST_F(ListTimelineTest, ARetargetMidMotionContinuesFromWhereTheRowsAre)
{
    makeBuilder(8);
    state->setSelectedSwatch(1);
    clock.advance(0.06);
    const double midway = shown(1);
    ASSERT_GT(midway, 60);
    ASSERT_LT(midway, 220);
    state->setSelectedSwatch(4);
    // The new plan starts from the height on screen, not from 60 or 220, so the half-open row
    // turns back without a jump.
    EXPECT_DOUBLE_EQ(timeline->from().heights.at(1), midway);
    EXPECT_DOUBLE_EQ(shown(1), midway) << "no jump at the retarget";
    clock.advance(1);
    EXPECT_DOUBLE_EQ(shown(1), 60);
    EXPECT_DOUBLE_EQ(shown(4), 220);
}

TEST_F(ListTimelineTest, TheHoldKeepsTheOffsetOwnedFor600msAfterAMotion)
{
    makeBuilder(8);
    state->setSelectedSwatch(1);
    EXPECT_TRUE(tracker->motionOwnsOffset());
    clock.advance(0.2); // the motion ends
    ASSERT_FALSE(timeline->isRunning());
    // A motion that ended at 0.2 s holds the offset until 0.8 s. This is 0.7 s, inside the hold;
    // the 0.11 added below makes it 0.81 s, past it.
    clock.advance(0.5);
    EXPECT_TRUE(tracker->motionOwnsOffset()) << "still held";
    // A retarget with nothing to move does not cancel the pending hold.
    timeline->retarget(QStringLiteral("layout"), std::nullopt);
    clock.advance(0.11);
    EXPECT_FALSE(tracker->motionOwnsOffset());
    EXPECT_FALSE(timeline->planned());

    // A new motion inside the hold keeps ownership; its own end starts a fresh hold.
    state->setSelectedSwatch(2);
    clock.advance(0.2);
    clock.advance(0.3);
    state->setSelectedSwatch(3);
    // One second after the first of these two motions began, its own hold would be long over.
    // Ownership now can only come from the second, whose hold runs to about 0.8 s after its start.
    clock.advance(0.5);
    EXPECT_TRUE(tracker->motionOwnsOffset());
    clock.advance(0.5);
    EXPECT_FALSE(tracker->motionOwnsOffset());
}

TEST_F(ListTimelineTest, WithReducedMotionAMotionLandsInOneStepAndFinishes)
{
    hints.setValues({.reduceMotion = true});
    makeBuilder(20);
    port->y = 600;
    state->setSelectedSwatch(2); // a row above the view: the case that waited for the scroll
    // Read before the clock has advanced: the landing happens inside the selection call itself.
    EXPECT_DOUBLE_EQ(shown(2), 220);
    EXPECT_DOUBLE_EQ(port->y, 120);
    EXPECT_EQ(timeline->ticks(), 1);
    EXPECT_FALSE(timeline->isRunning());
    clock.advance(0.6);
    EXPECT_FALSE(tracker->motionOwnsOffset());
}

TEST_F(ListTimelineTest, TheWatchdogLandsAMotionThatCannotEnd)
{
    makeBuilder(20);
    port->y = 600;
    state->setMeasuredExpansionHeights({{2, 600}});
    // With its editor open, row 2 is to span 120 to 720, so the offset aims at 720 - 300 = 420.
    // Still closed, the row ends at 180, above that view, and its growth waits for a sight of it
    // that never comes.
    state->setEditingBands({2}); // the target shows the row's lower edge: the scroll never reaches the row
    QStringList lines;
    const TestSupport::LogCategoryOn infoLines("app.tavelo.Tavelo.ListTimeline");
    // The message handler is a plain function pointer, so the lambda cannot capture; it reaches
    // the local list through this static pointer instead. The previous handler must be back before
    // that list goes out of scope.
    static QStringList* sink = nullptr;
    sink = &lines;
    const auto previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& m) {
            if (QByteArray(context.category) == "app.tavelo.Tavelo.ListTimeline")
                sink->append(m);
        });
    state->setSelectedSwatch(2);
    // Just short of the watchdog's 640 ms; the next 0.1 s passes it.
    clock.advance(0.6);
    EXPECT_TRUE(timeline->isRunning());
    EXPECT_DOUBLE_EQ(shown(2), 60);
    clock.advance(0.1);
    qInstallMessageHandler(previous);
    EXPECT_FALSE(timeline->isRunning());
    EXPECT_DOUBLE_EQ(shown(2), 600) << "landed at its target";
    EXPECT_DOUBLE_EQ(port->y, 420);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.front(),
              QStringLiteral("watchdog: the motion did not finish in 640 ms (heights waiting for "
                             "168, offset 420 of 420); landed and stopped"))
        << lines.front().toStdString();
}

TEST_F(ListTimelineTest, WithoutAScrollViewTheRowsTakeTheirHeightsAtOnce)
{
    makeBuilder(5);
    // Taken away before the selection, so the timeline finds nothing to scroll. It then sets the
    // heights within the call and claims no offset.
    tracker->setScrollView(nullptr);
    state->setSelectedSwatch(3);
    EXPECT_DOUBLE_EQ(shown(3), 220);
    EXPECT_FALSE(timeline->isRunning());
    EXPECT_FALSE(tracker->motionOwnsOffset());
}

TEST_F(ListTimelineTest, ALayoutPassDuringTheMotionKeepsThePlannedOffset)
{
    makeBuilder(20);
    state->setSelectedSwatch(15); // below the view: the list scrolls down
    clock.advance(0.05);
    // The offset of the latest step, partway to the target of 900 + 220 - 300 = 820.
    const auto planned = timeline->planned();
    ASSERT_TRUE(planned);
    port->y = 0; // the rows were laid out anew and the view jumped
    // The announcement alone must put the offset back, as the clock does not advance here.
    port->layOut();
    EXPECT_DOUBLE_EQ(port->y, *planned);
    EXPECT_DOUBLE_EQ(tracker->offset(), *planned) << "the tracker was told at the step, not again";
}

TEST_F(ListTimelineTest, AnEmptyListFindsNothingToMove)
{
    makeBuilder(0);
    timeline->retarget(QStringLiteral("empty"), std::nullopt);
    EXPECT_TRUE(timeline->targetHeights().empty());
    // Even a row beyond the end of an empty list has a top, 0, and is not an error.
    EXPECT_DOUBLE_EQ(timeline->rowTop(3, {}), 0);
    EXPECT_FALSE(timeline->isRunning());
    EXPECT_FALSE(tracker->motionOwnsOffset());
}

} // namespace

// A step writes heights; the layout that follows can build a row that
// measures itself and asks for a new plan. The plan the step walks must stay
// whole, and the new one must still be carried out.
TEST_F(ListTimelineTest, ARetargetDuringAStepWaitsForTheStepAndThenLands)
{
    // With reduced motion the step runs inside the selection call; otherwise it runs as the clock
    // advances. Both ways must cope with a request from within.
    for (const bool reduce : {true, false}) {
        hints.setValues({.reduceMotion = reduce});
        makeBuilder(8);
        bool asked = false;
        ListTimeline::Layout planBefore;
        ListTimeline::Layout planAfter;
        QObject::connect(&state->displayedRowHeights().cell(3), &RowHeightCell::heightChanged, timeline.get(),
                         [&] {
                             // Carrying out the new plan changes this height again, so without the
                             // guard each change would ask for yet another plan.
                             if (asked)
                                 return;
                             asked = true;
                             planBefore = timeline->to();
                             state->setMeasuredExpansionHeights({{3, 300}});
                             timeline->retarget(QStringLiteral("measured"), std::nullopt);
                             // Equal to planBefore only if the request was put off: the new
                             // measure of 300 must not reach the plan while the step is still
                             // walking it.
                             planAfter = timeline->to();
                         });
        state->setSelectedSwatch(3);
        clock.advance(1);
        EXPECT_TRUE(asked) << reduce;
        EXPECT_TRUE(planBefore == planAfter) << reduce;
        EXPECT_DOUBLE_EQ(shown(3), 300) << reduce;
        EXPECT_DOUBLE_EQ(shown(2), 60) << reduce;
        state->setListTimeline(nullptr);
    }
}

// On a screen that refreshes less often than the list steps, a step that
// comes well before the next refresh is passed: never the first of a motion,
// never two in a row, and the motion still lands.
TEST_F(ListTimelineTest, AStepWellBeforeTheScreensNextRefreshIsPassed)
{
    struct Case {
        const char* name;
        double refreshIn;
        std::vector<int> ticks; // after each of four steps
    };
    // A step is passed when the refresh is further off than the next step. At a constant 1 s that
    // holds for each step, yet two are never passed in a row, so every other one runs: 1, 1, 2, 2.
    const Case cases[] = {
        {"no refresh to wait for", 0, {1, 2, 3, 4}},
        {"the refresh comes before the next step", ListTimeline::stepSeconds / 4, {1, 2, 3, 4}},
        {"the next step comes before the refresh", 1, {1, 1, 2, 2}},
    };
    for (const Case& c : cases) {
        makeBuilder(6);
        // Set after makeBuilder, which creates a new port with no refresh to wait for.
        port->refreshIn = c.refreshIn;
        state->setSelectedSwatch(2);
        std::vector<int> ticks;
        std::vector<double> heights;
        for (int step = 0; step < 4; ++step) {
            clock.advance(ListTimeline::stepSeconds);
            ticks.push_back(timeline->ticks());
            heights.push_back(shown(2));
        }
        EXPECT_EQ(ticks, c.ticks) << c.name;
        EXPECT_GT(heights.front(), 60) << c.name << ": the first step moves the row";
        if (c.refreshIn > ListTimeline::stepSeconds) {
            EXPECT_DOUBLE_EQ(heights[1], heights[0]) << c.name << ": a passed step moves nothing";
        }
        // The refresh is still reported as far off, so landing here shows that passed steps slow
        // no motion to a halt.
        clock.advance(1);
        EXPECT_DOUBLE_EQ(shown(2), 220) << c.name;
        EXPECT_FALSE(timeline->isRunning()) << c.name;
        state->setListTimeline(nullptr);
    }
}
