#include "PaletteColumnsFixture.h"

#include <QTest>

namespace {

TEST_F(PaletteColumnsTest, ThePaletteIsCutIntoColumnsOfTheGivenRows)
{
    using Columns = std::vector<std::vector<qint64>>;
    auto range = [](qint64 from, qint64 to) {
        std::vector<qint64> out;
        for (qint64 i = from; i < to; ++i)
            out.push_back(i);
        return out;
    };
    EXPECT_EQ(PaletteColumns::columns(20, 8), (Columns{range(0, 8), range(8, 16), range(16, 20)}));
    EXPECT_EQ(PaletteColumns::columns(3, 1), (Columns{{0}, {1}, {2}}));
    EXPECT_EQ(PaletteColumns::columns(3, 0), (Columns{{0}, {1}, {2}}));
    EXPECT_EQ(PaletteColumns::columns(0, 8), (Columns{{}}));
    EXPECT_EQ(PaletteColumns::columns(5, 5), (Columns{range(0, 5)}));
}

TEST_F(PaletteColumnsTest, ColumnAndColourBlockWidthsFollowTheWindow)
{
    struct Case {
        double window, column, block;
    };
    for (const Case& c : {Case{600, 600, 368}, Case{400, 400, 232}, Case{1, 464, 232}, Case{0, 464, 232},
                          Case{1000, 1000, 768}})
    {
        EXPECT_EQ(PaletteColumns::columnWidth(c.window), c.column) << c.window;
        EXPECT_EQ(WorkspaceGeometry::colourAreaWidth(QSizeF(c.window, 500)), c.block) << c.window;
    }
}

TEST_F(PaletteColumnsTest, TheColumnOnScreenInstallsItsAnimatorAndTakesOnlyItsOwnBack)
{
    AppState& state = builder(6);
    auto first = show(state);
    ListTimeline* mine = first->timeline();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(state.listTimeline(), mine);
    EXPECT_EQ(mine->kind(), ListTimeline::Kind::builder);

    // The next list comes on screen before this one leaves.
    auto second = show(state);
    EXPECT_EQ(state.listTimeline(), second->timeline());
    first->hide();
    EXPECT_EQ(state.listTimeline(), second->timeline());
    EXPECT_EQ(first->timeline(), nullptr);

    // This one leaves first: the workspace has none until the next comes.
    second.reset();
    EXPECT_EQ(state.listTimeline(), nullptr);
    auto third = show(state);
    EXPECT_EQ(state.listTimeline(), third->timeline());
}

TEST_F(PaletteColumnsTest, RowsComingOnScreenStartAtTheirTargets)
{
    AppState& state = builder(4);
    state.setSelectedSwatch(2);
    state.displayedRowHeights().replaceAll(0, 60); // every cell empty
    auto view = show(state);
    EXPECT_EQ(state.displayedRowHeights().cell(0).height(), 60.0);
    EXPECT_EQ(state.displayedRowHeights().cell(2).height(), state.expansionCost());
    ASSERT_NE(view->list(0), nullptr);
    EXPECT_EQ(view->list(0)->count(), 4);
    EXPECT_EQ(view->list(0)->documentHeight(), 3 * 60 + state.expansionCost());
    auto* row = qobject_cast<PaletteRow*>(view->list(0)->row(1));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->height(), 60);
    EXPECT_EQ(row->width(), int(state.valuesAreaWidth() + 368));
    EXPECT_TRUE(row->showsNames());
}

// A long list shown in place of the tiles, its rows' heights not known yet:
// the column gives them their heights before it makes any, so none grows in,
// and it makes only the rows near the view.
TEST_F(PaletteColumnsTest, AListComingOnScreenMakesOnlyTheRowsNearTheViewAtFullHeight)
{
    hints.setValues({.reduceMotion = false});
    AppState& state = builder(256);
    state.displayedRowHeights().replaceAll(0, 60); // every cell empty
    auto view = show(state);
    const RowList* list = view->list(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->documentHeight(), 256 * 60);
    EXPECT_GE(list->builtRows().size(), 9u) << "the rows in view";
    EXPECT_LT(list->builtRows().size(), 20u) << "and none far below";
    for (const auto& [index, row] : list->builtRows()) {
        EXPECT_EQ(list->heightOf(index)->shown(), 60) << index << ": no row grows in";
        EXPECT_EQ(row->height(), 60) << index;
    }
}

TEST_F(PaletteColumnsTest, SelectionRevealAndTargetBringTheirColumnIntoView)
{
    AppState& state = builder(20);
    auto view = show(state);
    view->setRows(8);
    EXPECT_EQ(view->columnCount(), 3);

    state.setSelectedSwatch(17);
    EXPECT_EQ(view->scrolledTo(), 2);
    view->setTarget(0);
    EXPECT_EQ(view->scrolledTo(), 0);
    state.setSelectedSwatch(std::nullopt);
    EXPECT_EQ(view->scrolledTo(), 0);

    state.setRevealSwatch(30);
    EXPECT_EQ(view->scrolledTo(), 2);
    EXPECT_EQ(state.revealSwatch(), std::nullopt);

    view->setTarget(1);
    EXPECT_EQ(view->scrolledTo(), 1);
    EXPECT_EQ(view->target(), std::nullopt);
    view->setTarget(7); // no such column: nothing scrolls, the request is still cleared
    EXPECT_EQ(view->scrolledTo(), 1);
    EXPECT_EQ(view->target(), std::nullopt);
}

TEST_F(PaletteColumnsTest, WithThreeColumnsTheRowsShowNoNames)
{
    AppState& state = builder(20);
    auto view = show(state);
    view->setRows(8);
    settle();
    auto* row = qobject_cast<PaletteRow*>(view->list(0)->row(0));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->showsNames());
    view->setRows(10);
    settle();
    row = qobject_cast<PaletteRow*>(view->list(0)->row(0));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->showsNames());
}

TEST_F(PaletteColumnsTest, ANewSelectionClearsAnotherWalkAndClosesTheOldEditor)
{
    AppState& state = builder(8);
    auto view = show(state);
    state.setSelectedSwatch(3);
    state.setEditingBands({3});
    state.setWalkCursor(6);
    state.setSelectedSwatch(5);
    EXPECT_EQ(state.walkCursor(), std::nullopt);
    EXPECT_TRUE(state.editingBands().empty());

    state.setWalkCursor(2);
    state.setSelectedSwatch(2);
    EXPECT_EQ(state.walkCursor(), 2);
}

TEST_F(PaletteColumnsTest, AWindowLeavingTheEdgeBringsTheSelectionBackIntoView)
{
    AppState& state = builder(20);
    auto view = show(state, {600, 300});
    QScrollArea* area = view->columnArea(0);
    ASSERT_NE(area, nullptr);
    state.setSelectedSwatch(15);
    clock.advance(2);
    EXPECT_GT(area->verticalScrollBar()->value(), 500);
    const auto scrollTop = [&] {
        area->verticalScrollBar()->setValue(0);
        clock.advance(2);
    };
    scrollTop();
    state.setIsHung(true);
    clock.advance(1);
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
    state.setIsHung(false);
    clock.advance(2);
    EXPECT_GT(area->verticalScrollBar()->value(), 500);

    // A measured open height plans the list again.
    auto measured = state.measuredExpansionHeights();
    measured[15] = 300;
    state.setMeasuredExpansionHeights(measured);
    clock.advance(2);
    EXPECT_EQ(state.displayedRowHeights().cell(15).height(), 300.0);
}

// A row opening as the one above it shuts, with the list scrolled part of a
// row: after each frame of the motion, and as it ends, the window shows what
// a paint of the whole of it shows, however little each frame redrew.
TEST_F(PaletteColumnsTest, EachFrameOfARowOpeningLeavesTheWindowAsAWholePaintDrawsIt)
{
    ColourSpine::install();
    AppState& state = builder(60);
    state.setSelectedSwatch(20);
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette ground = host.palette();
    ground.setColor(QPalette::Window, QColor(250, 246, 238));
    host.setPalette(ground);
    PaletteColumns* view = settledIn(host, state);
    QScrollArea* area = view->columnArea(0);
    ASSERT_NE(area, nullptr);
    hints.setValues({.reduceMotion = false});
    const auto check = [&](const std::string& step) {
        SCOPED_TRACE(step);
        settle();
        const QImage partly = shown(host);
        host.repaint();
        const QImage whole = shown(host);
        ASSERT_FALSE(whole.isNull());
        EXPECT_EQ(partly, whole);
    };
    // The list keeps its length while one row opens as another shuts, and
    // grows or shrinks while a row opens or shuts alone.
    for (const qint64 next : {21, 22, 20, -1, 24}) {
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + 23);
        check("scrolled");
        state.setSelectedSwatch(next < 0 ? std::nullopt : std::optional<qint64>(next));
        for (int frame = 0; frame < 40 && clock.pending() > 0; ++frame) {
            clock.advance(1.0 / 120);
            check("row " + std::to_string(next) + ", frame " + std::to_string(frame));
        }
    }
}

// As a row opens in the list, its inspector is drawn from one picture for the
// whole motion: the inspector settling its own layout after the first frame
// moves nothing in it and takes no second picture. Each frame the window
// still shows what a paint of the whole of it shows.
TEST_F(PaletteColumnsTest, AnOpeningRowsInspectorIsPicturedOnceForItsWholeMotion)
{
    QWidget host;
    auto [state, list] = openAtTwenty(host, false);
    ASSERT_NE(list, nullptr);
    for (const qint64 next : {21, 23}) {
        SCOPED_TRACE(next);
        state.setSelectedSwatch(next);
        int heldFrames = 0;
        int most = 0;
        for (int frame = 0; frame < 40 && clock.pending() > 0; ++frame) {
            clock.advance(1.0 / 120);
            settle();
            auto* row = qobject_cast<PaletteRow*>(list->row(next));
            ASSERT_NE(row, nullptr);
            ASSERT_NE(row->detail(), nullptr);
            const auto* held = row->findChild<HeldPicture*>();
            if (held && held->view() == row->detail()) {
                ++heldFrames;
                most = std::max(most, held->taken());
            }
            const QImage partly = shown(host);
            host.repaint();
            EXPECT_EQ(partly, shown(host)) << "frame " << frame;
        }
        EXPECT_GT(heldFrames, 3) << "the inspector is held while its row opens";
        EXPECT_EQ(most, 1);
    }
}

// The frame in which an opening row reaches its full height, with the list
// still moving it, draws its inspector from the picture as the frames before:
// no part of the inspector paints itself in that frame, and the frame matches
// a whole paint (in which the inspector paints itself). From then on a part
// that changes paints itself.
TEST_F(PaletteColumnsTest, AnInspectorReachingFullHeightIsDrawnFromItsPictureThenPaintsItself)
{
    QWidget host;
    auto [state, list] = openAtTwenty(host, true);
    ASSERT_NE(list, nullptr);
    // Paints the inspector's parts take outside the taking of its picture.
    struct Painted final : QObject {
        int parts = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++parts;
            return false;
        }
    } painted;
    for (const qint64 next : {21, 23, 22}) {
        SCOPED_TRACE(next);
        state.setSelectedSwatch(next);
        int frames = 0;
        int fullFrames = 0;
        bool watching = false;
        for (; frames < 40 && clock.pending() > 0; ++frames) {
            clock.advance(1.0 / 120);
            settle();
            auto* row = qobject_cast<PaletteRow*>(list->row(next));
            ASSERT_NE(row, nullptr);
            QWidget* detail = row->detail();
            ASSERT_NE(detail, nullptr);
            const auto* held = row->findChild<HeldPicture*>();
            if (!watching && held && held->view() == detail && held->taken() == 1) {
                watching = true;
                for (QWidget* part : detail->findChildren<QWidget*>())
                    part->installEventFilter(&painted);
                painted.parts = 0;
            }
            if (row->height() >= detail->height() && ++fullFrames == 1) {
                EXPECT_TRUE(watching);
                EXPECT_EQ(painted.parts, 0) << "no part of the inspector painted itself to reach full height";
            }
            // The whole paint below has the inspector paint itself: it is not counted.
            const int before = painted.parts;
            const QImage partly = shown(host);
            host.repaint();
            EXPECT_EQ(partly, shown(host)) << "frame " << frames;
            painted.parts = before;
        }
        EXPECT_GE(fullFrames, 1) << "the row stood at full height in a frame of its motion";
        // A part of the settled inspector that changes paints itself.
        auto* row = qobject_cast<PaletteRow*>(list->row(next));
        auto* label = row->detail()->findChild<SelectableText*>();
        ASSERT_NE(label, nullptr);
        painted.parts = 0;
        label->update();
        settle();
        EXPECT_GT(painted.parts, 0) << "the settled inspector paints itself";
        const QImage now = shown(host);
        host.repaint();
        EXPECT_EQ(now, shown(host));
        for (QWidget* part : row->detail()->findChildren<QWidget*>())
            part->removeEventFilter(&painted);
    }
}

// A row that loses the selection closes with the inspector it stood open
// with, drawn from the picture taken as it opened; one whose inspector
// changed while it stood open is pictured afresh. Every frame matches a
// whole paint.
TEST_F(PaletteColumnsTest, AClosingInspectorIsDrawnFromThePictureItOpenedWithUnlessItChanged)
{
    QWidget host;
    auto [state, opened] = openAtTwenty(host, true);
    // A structured binding is not captured by every compiler's lambdas.
    auto* const list = opened;
    ASSERT_NE(list, nullptr);
    // Runs a motion to its end; the most pictures the closing row's holder took while it held.
    const auto closes = [&](qint64 closing) {
        int most = -1;
        for (int frame = 0; frame < 40 && clock.pending() > 0; ++frame) {
            clock.advance(1.0 / 120);
            settle();
            auto* row = qobject_cast<PaletteRow*>(list->row(closing));
            const auto* held = row ? row->findChild<HeldPicture*>() : nullptr;
            if (held && held->isHeld() && held->view() == row->detail())
                most = std::max(most, held->taken());
            const QImage partly = shown(host);
            host.repaint();
            EXPECT_EQ(partly, shown(host)) << "frame " << frame;
        }
        return most;
    };
    // The loop turns before the first step of each motion, as it does between timer ticks.
    state.setSelectedSwatch(21);
    settle();
    closes(20);
    state.setSelectedSwatch(22);
    settle();
    EXPECT_EQ(closes(21), 0) << "the closing inspector is drawn from the picture it opened with";

    auto* open = qobject_cast<PaletteRow*>(list->row(22));
    ASSERT_NE(open, nullptr);
    ASSERT_NE(open->detail(), nullptr);
    HeldPicture::stale(open->detail()->findChild<SelectableText*>());
    state.setSelectedSwatch(23);
    settle();
    EXPECT_EQ(closes(22), 1) << "an inspector that changed is pictured afresh";
}

// The list ends where its rows do, so a scroll or a step of a row opening
// repaints what lies beside the rows only where it changed: the spine over
// the spare width is drawn again for its changed bands, not whole. The rows
// stand whole inside the list at every window width.
TEST_F(PaletteColumnsTest, AScrollRepaintsOnlyTheSpinesChangedBands)
{
    ColourSpine::install();
    for (const int width : {600, 464, 1000}) {
        SCOPED_TRACE(width);
        AppState& state = builder(60);
        state.setSelectedSwatch(20);
        QWidget host;
        PaletteColumns* view = settledIn(host, state, {width, 500});
        RowList* list = view->list(0);
        auto* spine = view->findChild<ColourSpine*>();
        ASSERT_NE(list, nullptr);
        ASSERT_NE(spine, nullptr);
        ASSERT_TRUE(spine->isVisible());
        ASSERT_GT(list->builtRows().size(), 3u);
        for (const auto& [index, row] : list->builtRows()) {
            EXPECT_TRUE(list->rect().contains(row->geometry())) << index;
            const QRect seen = row->visibleRegion().boundingRect();
            if (!seen.isEmpty()) {
                EXPECT_EQ(seen.width(), row->width()) << index;
            }
        }
        // Every row's paint in the list lies clear of the strip.
        const double stripLeft = ColourSpine::width - ColourSpine::trailingInset - ColourSpine::stripWidth;
        const int strip = spine->mapTo(&host, QPoint(int(std::floor(stripLeft)), 0)).x();
        EXPECT_LE(list->mapTo(&host, QPoint(list->width(), 0)).x(), strip);

        // The rows of the strip each paint reaches.
        struct Painted final : QObject {
            int rows = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    rows += static_cast<QPaintEvent*>(event)->region().boundingRect().height();
                return false;
            }
        } painted;
        spine->installEventFilter(&painted);
        QScrollArea* area = view->columnArea(0);
        hints.setValues({.reduceMotion = false});
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + 23);
        settle();
        EXPECT_LT(painted.rows, spine->height() / 4) << "scrolled";
        painted.rows = 0;
        state.setSelectedSwatch(21);
        int frames = 0;
        for (; frames < 40 && clock.pending() > 0; ++frames) {
            clock.advance(1.0 / 120);
            settle();
        }
        EXPECT_GT(frames, 5);
        EXPECT_LT(painted.rows, frames * spine->height() / 4) << "opened";
        spine->removeEventFilter(&painted);
    }
}

} // namespace

// Once the list is still after a change of the selection, the inspector of
// the next row in the way the selection moved is made ahead, and that row,
// opened, shows it. Not while the list still moves: its frames would wait.
TEST_F(PaletteColumnsTest, TheNextRowsInspectorIsMadeAheadOnceTheListIsStill)
{
    QWidget host;
    auto [state, list] = openAtTwenty(host, false);
    ASSERT_NE(list, nullptr);
    const auto waitPastTheDelay = [] {
        QTest::qWait(700);
        settle();
    };
    // The hidden inspector kept for swatch `index`, if any.
    const auto keptFor = [&host](qint64 index) -> BandDetail* {
        for (auto* detail : host.findChildren<BandDetail*>())
            if (!detail->isVisible() && detail->index() == index)
                return detail;
        return nullptr;
    };
    struct Step {
        qint64 select;
        qint64 next;
    };
    for (const Step& step : {Step{21, 22}, Step{22, 23}, Step{21, 20}}) {
        SCOPED_TRACE(step.select);
        state.setSelectedSwatch(step.select);
        settle();
        waitPastTheDelay();
        EXPECT_EQ(keptFor(step.next), nullptr) << "nothing is made while the rows still move";
        for (int frame = 0; frame < 60 && clock.pending() > 0; ++frame) {
            clock.advance(1.0 / 120);
            settle();
        }
        waitPastTheDelay();
        BandDetail* kept = keptFor(step.next);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(state.measuredExpansionHeights().count(step.next), 1u);
        if (step.next == 23) {
            state.setSelectedSwatch(23);
            settle();
            auto* row = qobject_cast<PaletteRow*>(list->row(23));
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->detail(), kept) << "the row opens with the inspector made ahead";
            EXPECT_EQ(kept->color(), state.customPalette()[23]);
            for (int frame = 0; frame < 60 && clock.pending() > 0; ++frame) {
                clock.advance(1.0 / 120);
                settle();
            }
            state.setSelectedSwatch(22);
            settle();
            for (int frame = 0; frame < 60 && clock.pending() > 0; ++frame) {
                clock.advance(1.0 / 120);
                settle();
            }
        }
    }
}
