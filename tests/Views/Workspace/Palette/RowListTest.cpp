// The row list under the palette columns: rows made near the view and once
// each, laid out once per batch of heights, each standing where the heights
// above it put it.
#include "PaletteColumnsFixture.h"

namespace {

// A row that moves the heights while it is being made (an open row measuring
// its inspector) calls the list back before the list has recorded it.
TEST_F(PaletteColumnsTest, ARowThatMovesTheHeightsWhileMadeIsMadeOnce)
{
    AppState& state = builder(6);
    RowHeights heights = state.displayedRowHeights();
    heights.replaceAll(0, 60);
    std::map<qint64, int> made;
    QScrollArea area;
    RowList* list = nullptr;
    list = new RowList(
        heights,
        [&](qint64 index, QWidget* parent) -> QWidget* {
            ++made[index];
            auto* row = new QWidget(parent);
            if (index == 2)
                heights.cell(4).setHeight(30);
            return row;
        },
        [](qint64) { return 60.0; }, &clock);
    area.setWidget(list);
    area.setWidgetResizable(true);
    list->setCount(6);
    area.resize(300, 600);
    area.show();
    settle();
    ASSERT_EQ(made.size(), 6u);
    for (const auto& [index, times] : made)
        EXPECT_EQ(times, 1) << index;
    EXPECT_EQ(list->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 6);
}

// Rows that grow in together step one after another at each tick: the list is
// laid out once for them all, and a row far down moves once a frame, not once
// for every row above it.
TEST_F(PaletteColumnsTest, RowsGrowingInTogetherAreLaidOutOncePerFrame)
{
    AppState& state = builder(40);
    RowHeights heights = state.displayedRowHeights();
    heights.replaceAll(0, 60);
    hints.setValues({.reduceMotion = false});
    MoveCounter counter;
    RowList list(heights, [](qint64, QWidget* parent) { return new QWidget(parent); },
                 [](qint64) { return 60.0; }, &clock);
    list.setCount(40);
    list.resize(300, 100);
    list.show();
    settle();
    ASSERT_EQ(list.builtRows().size(), 40u) << "outside a scroll area every row is made";
    QWidget* last = list.row(39);
    ASSERT_NE(last, nullptr);
    last->installEventFilter(&counter);
    int ticks = 0;
    while (clock.pending() > 0 && ticks < 100) {
        counter.moves = 0;
        clock.advance(1.0 / 120);
        ++ticks;
        EXPECT_LE(counter.moves, 1) << "tick " << ticks;
    }
    EXPECT_GT(ticks, 10) << "the rows grew in over several frames";
    for (qint64 i = 0; i < 40; ++i)
        EXPECT_EQ(list.row(i)->geometry(), QRect(0, int(i * 60), 300, 60)) << i;
    EXPECT_EQ(list.height(), 40 * 60);
}

// A step of the row animator writes its heights as one batch: a row opening
// as another closes moves the rows below neither, and the list is laid out
// once as the batch ends.
TEST_F(PaletteColumnsTest, HeightsWrittenAsOneBatchAreLaidOutOnceAsItEnds)
{
    AppState& state = builder(10);
    RowHeights heights = state.displayedRowHeights();
    heights.replaceAll(10, 60);
    MoveCounter below, between;
    RowList list(heights, [](qint64, QWidget* parent) { return new QWidget(parent); },
                 [](qint64) { return 60.0; }, &clock);
    list.setCount(10);
    list.resize(300, 100);
    list.show();
    settle();
    heights.cell(2).setHeight(200);
    ASSERT_EQ(list.row(5)->y(), 60 * 4 + 200) << "a height written alone is laid out at once";
    list.row(8)->installEventFilter(&below);
    list.row(5)->installEventFilter(&between);
    {
        RowHeightBatch batch;
        heights.cell(2).setHeight(60);
        heights.cell(6).setHeight(200);
        EXPECT_EQ(list.row(5)->y(), 60 * 4 + 200) << "nothing moves while the batch is open";
    }
    EXPECT_EQ(list.row(5)->y(), 60 * 5);
    EXPECT_EQ(list.row(8)->y(), 60 * 7 + 200);
    EXPECT_EQ(between.moves, 1);
    EXPECT_EQ(below.moves, 0) << "a row whose place the batch leaves as it was never moves";
    EXPECT_EQ(list.height(), 60 * 9 + 200);
}

// A list coming on screen makes the rows in view in the frame it shows in,
// and those just past the view a frame later, before a scroll reaches them;
// each stands where the heights above it put it.
TEST_F(PaletteColumnsTest, AListComingOnScreenMakesTheRowsInViewFirstAndThoseBeyondAFrameLater)
{
    AppState& state = builder(80);
    RowHeights heights = state.displayedRowHeights();
    heights.replaceAll(80, 60);
    QScrollArea area;
    RowList* list = plainRowsIn(area, heights, 80, 400);
    const int view = area.viewport()->height();
    const auto made = [&] {
        std::vector<qint64> out;
        for (const auto& [index, row] : list->builtRows())
            out.push_back(index);
        return out;
    };
    const auto upTo = [](qint64 last) {
        std::vector<qint64> out;
        for (qint64 i = 0; i <= last; ++i)
            out.push_back(i);
        return out;
    };
    EXPECT_EQ(made(), upTo((view - 1) / 60)) << "the rows in a view " << view << " tall";
    clock.advance(1.0 / 120);
    settle();
    EXPECT_EQ(made(), upTo((view + 120) / 60)) << "and those within 120 of it";
    for (const auto& [index, row] : list->builtRows())
        EXPECT_EQ(row->geometry(), QRect(0, int(index * 60), list->width(), 60)) << index;
}

// A step of the row animator scrolls the list in the batch of its heights:
// the scroll's move is laid out with them as the batch ends, once, and the
// rows it brings near are made and placed then.
TEST_F(PaletteColumnsTest, AScrollWithinABatchIsLaidOutWithItsHeightsAsItEnds)
{
    AppState& state = builder(40);
    RowHeights heights = state.displayedRowHeights();
    heights.replaceAll(40, 60);
    MoveCounter counter;
    QScrollArea area;
    RowList* list = plainRowsIn(area, heights, 40, 300);
    // Row 6 is made below the view, a frame after the list came on screen, and comes into it.
    clock.advance(1.0 / 120);
    settle();
    ASSERT_NE(list->row(6), nullptr);
    list->row(6)->installEventFilter(&counter);
    const auto before = list->builtRows().size();
    {
        RowHeightBatch batch;
        heights.cell(1).setHeight(120);
        area.verticalScrollBar()->setValue(500);
        EXPECT_EQ(list->y(), -500);
        EXPECT_EQ(list->row(6)->y(), 6 * 60) << "nothing is laid out while the batch is open";
        EXPECT_EQ(list->builtRows().size(), before) << "nor made";
    }
    EXPECT_EQ(counter.moves, 1) << "row 6 moves once, to where the new height puts it";
    EXPECT_EQ(list->row(6)->y(), 7 * 60);
    EXPECT_GT(list->builtRows().size(), before) << "the rows the scroll brings near are made";
    for (qint64 i = 6; i < 14; ++i) {
        ASSERT_NE(list->row(i), nullptr) << i;
        EXPECT_EQ(list->row(i)->geometry(), QRect(0, int((i + 1) * 60), list->width(), 60)) << i;
    }
}

// The list keeps its rows' heights and tops between layouts and reads again
// only the heights that changed: wherever the changes come from, each row in
// view stands where a sum of every height from the top puts it, and the list
// is as tall as their sum.
TEST_F(PaletteColumnsTest, RowsStandWhereTheSumOfTheHeightsAboveThemPutsThem)
{
    struct Case {
        const char* name;
        std::function<void(RowHeights&, RowList&, QScrollArea&)> change;
    };
    const std::vector<Case> cases = {
        {"a row in view alone", [](RowHeights& h, RowList&, QScrollArea&) { h.cell(3).setHeight(217.4); }},
        {"a row far below the view", [](RowHeights& h, RowList&, QScrollArea&) { h.cell(70).setHeight(13.6); }},
        {"one opening as another shuts, in a batch",
         [](RowHeights& h, RowList&, QScrollArea&) {
             RowHeightBatch batch;
             h.cell(2).setHeight(60);
             h.cell(5).setHeight(140.35);
         }},
        {"a row shut to nothing", [](RowHeights& h, RowList&, QScrollArea&) { h.cell(1).setHeight(0); }},
        {"a row taken out", [](RowHeights& h, RowList&, QScrollArea&) { h.removeRow(4); }},
        {"the list cut short and grown back",
         [](RowHeights& h, RowList& list, QScrollArea&) {
             list.setCount(30);
             h.clearFrom(30);
             list.setCount(80);
         }},
        {"every height at once", [](RowHeights& h, RowList&, QScrollArea&) { h.replaceAll(80, 41.7); }},
        {"a scroll past rows not made yet",
         [](RowHeights& h, RowList&, QScrollArea& area) {
             h.cell(60).setHeight(90.5);
             area.verticalScrollBar()->setValue(2400);
         }},
        {"a scroll back while the rows above change",
         [](RowHeights& h, RowList&, QScrollArea& area) {
             h.cell(0).setHeight(33.3);
             h.cell(41).setHeight(120);
             area.verticalScrollBar()->setValue(300);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState& state = builder(80);
        RowHeights heights = state.displayedRowHeights();
        unevenHeights(heights);
        heights.cell(2).setHeight(180.5);
        QScrollArea area;
        RowList* list = plainRowsIn(area, heights);
        c.change(heights, *list, area);
        settle();
        while (clock.pending() > 0)
            clock.advance(1.0 / 120);
        settle();

        double y = 0;
        const int offset = area.verticalScrollBar()->value();
        int checked = 0;
        for (qint64 i = 0; i < list->count(); ++i) {
            const double h = shownHeight(*list, heights, i);
            // Rows up to 120 points beyond the view are made ahead of a scroll.
            const bool near = y + h >= offset - 120 && y <= offset + area.viewport()->height() + 120;
            EXPECT_TRUE(!near || list->row(i)) << "row " << i << " is near the view but not made";
            if (QWidget* row = list->row(i)) {
                const int top = int(std::lround(y));
                const int bottom = int(std::lround(y + h));
                EXPECT_EQ(row->height(), bottom - top) << "row " << i;
                if (y + h >= offset && y <= offset + area.viewport()->height()) {
                    EXPECT_EQ(row->geometry(), QRect(0, top, list->width(), bottom - top)) << "row " << i;
                    ++checked;
                }
            }
            y += h;
        }
        EXPECT_GT(checked, 3);
        EXPECT_EQ(list->height(), int(std::lround(y)));
        EXPECT_DOUBLE_EQ(list->documentHeight(), y);
    }
}

// Rows grow in from nothing below rows made earlier far above them: at every
// frame each row in view stands where the heights shown above it put it,
// those of the rows made (easing) and those of the rows not made (their cells).
TEST_F(PaletteColumnsTest, RowsGrowingInStandWhereTheHeightsShownAboveThemPutThemAtEveryFrame)
{
    hints.setValues({.reduceMotion = false});
    AppState& state = builder(80);
    RowHeights heights = state.displayedRowHeights();
    unevenHeights(heights);
    QScrollArea area;
    RowList* list = plainRowsIn(area, heights);
    // The rows past the 40th lose their heights and the view goes down to them.
    heights.clearFrom(40);
    list->setCount(40);
    list->setCount(80);
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    settle();
    int frames = 0;
    int easing = 0;
    for (; frames < 60; ++frames) {
        SCOPED_TRACE(frames);
        double y = 0;
        const int offset = area.verticalScrollBar()->value();
        int checked = 0;
        for (qint64 i = 0; i < list->count(); ++i) {
            const RowHeight* shown = list->heightOf(i);
            const auto* cell = heights.existing(i);
            const double h = shownHeight(*list, heights, i);
            if (shown && (!cell || !cell->height() || *cell->height() != shown->shown()))
                ++easing;
            if (QWidget* row = list->row(i); row && y + h >= offset && y <= offset + area.viewport()->height()) {
                const int top = int(std::lround(y));
                EXPECT_EQ(row->geometry(), QRect(0, top, list->width(), int(std::lround(y + h)) - top)) << "row " << i;
                ++checked;
            }
            y += h;
        }
        EXPECT_GT(checked, 3);
        EXPECT_DOUBLE_EQ(list->documentHeight(), y);
        if (clock.pending() == 0)
            break;
        clock.advance(1.0 / 120);
        settle();
    }
    EXPECT_EQ(list->builtRows().begin()->first, 0) << "the rows made at the top are still there";
    EXPECT_GT(easing, 10) << "the rows in view were seen mid-ease";
}


} // namespace
