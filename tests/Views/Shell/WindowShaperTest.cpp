/*
 * Runs the shared window shaper on real widgets bound to workspace states and checks both the
 * frames and the sizes the states remember. The fixture supplies the lookups between window, state
 * and screen, and its service hooks carry state changes to the shaper, so many tests just change a
 * state. Much of the shaping happens on a later turn, so geometry is read after the fixture's
 * settle(), except where a test checks what holds before it. The shaper's own settle(w) is
 * something else: it reports that a resize of w has ended, which is how a size becomes the user's.
 */
#include "Views/Shell/WindowShaper.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"

#include "Platform/ManualScheduler.h"
#include "Settings/Preferences.h"
#include "App/MenuCommands.h"
#include "Views/Shell/Scenes.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Workspace/WindowFixture.h"

#include <QApplication>
#include <QMenuBar>
#include <QTest>

#include <memory>

namespace {

// Plain windows (no menu bar) bound to workspaces of the fixture, on one or
// two made-up screens side by side; the first's visible area spans x 40 to 1440
// (a panel on its left), both have 25 pt of panel on top.
class WindowShaperTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // Time for the shaper moves by advance() alone, which lets a test land exactly on the 1.5
        // s limit.
        Scheduler::setShared(&scheduler);
        auto& shaper = WindowShaper::shared();
        // One shaper serves all tests, so what an earlier one left is dropped before the lookups
        // go in.
        shaper.reset();
        // A window without an entry gets null, so an entry must be made before the window is
        // attached.
        shaper.stateOf = [this](const QWidget* window) -> AppState* {
            const auto it = states.find(window);
            return it == states.end() ? nullptr : it->second;
        };
        shaper.windowOf = [this](const AppState& state) -> QWidget* {
            for (auto& [window, s] : states)
                if (s == &state)
                    return const_cast<QWidget*>(window);
            return nullptr;
        };
        // A screen is told apart by the address of its element in screens. A window belongs to the
        // second one from x 1440 on, judged by its left edge alone: one at x 1430 counts as on the
        // first, however wide.
        shaper.screenOf = [](const QWidget* window) -> std::optional<WindowShaper::Screen> {
            const bool second = window->x() >= 1440;
            return WindowShaper::Screen{second ? &screens[1] : &screens[0],
                                        second ? QRect(1440, 25, 1440, 875) : QRect(40, 25, 1400, 875)};
        };
        auto& s = WorkspaceServices::shared();
        // These two hooks are the path from a changed state to the shaper; without them a new
        // palette or a fold would leave the window as it was.
        s.contentChanged = [](AppState& state) { WindowShaper::shared().contentChanged(state); };
        s.transition = [](AppState& state) { WindowShaper::shared().transition(state); };
    }

    void TearDown() override
    {
        // The shaper lets go of its windows before they are destroyed, and settle() then runs what
        // is still queued while the manual scheduler is in place. The scheduler is a member of
        // this fixture, so it must stop being the shared one before the fixture ends.
        WindowShaper::shared().reset();
        windows.clear();
        states.clear();
        settle();
        Scheduler::setShared(nullptr);
        WindowFixture::TearDown();
    }

    // A shown window of `size` at `at`, bound to `state` but not attached.
    QWidget* window(AppState& state, QSize size = {400, 300}, QPoint at = {100, 100})
    {
        // The vector owns the window; the pointer handed out is good until the vector is cleared.
        windows.push_back(std::make_unique<QWidget>());
        QWidget* w = windows.back().get();
        w->setGeometry(QRect(at, size));
        w->show();
        states[w] = &state;
        return w;
    }

    QWidget* attached(AppState& state, QSize size = {400, 300}, QPoint at = {100, 100})
    {
        QWidget* w = window(state, size, at);
        // The empty last argument means there is no earlier frame to open at; the test of a
        // reopened window passes one.
        WindowShaper::shared().attach(w, state, std::nullopt);
        settle();
        return w;
    }

    // Attached, then sized by the user.
    QWidget* sized(AppState& state, QSize size, QPoint at)
    {
        QWidget* w = attached(state, size, at);
        // Attaching may have given the window its content's size, so the wanted one is set again
        // before the resize is reported as ended. Without that report the size would not count as
        // the user's.
        w->setGeometry(QRect(at, size));
        WindowShaper::shared().settle(w);
        settle();
        return w;
    }

    // Stands for the two screens by address; the values are not read.
    static constexpr char screens[2] = {0, 1};
    ManualScheduler scheduler;
    std::vector<std::unique_ptr<QWidget>> windows;
    // Does not own the states. A test that destroys a window early must take its entry out as
    // well.
    std::map<const QWidget*, AppState*> states;
};

TEST_F(WindowShaperTest, DesiredSizeAndTheFixedRuleFollowTheFoldTheRememberedSizeAndReadiness)
{
    // A height of 0 in the size column stands for whatever openingSize() gives, which depends on
    // the content and cannot be a constant here.
    struct Case {
        const char* name;
        int swatches;
        bool remembered;
        bool fold;
        QSizeF size;
        bool blooming;
        bool fixed;
    };
    // A folded strip is 44 high with one line and 28 more for each further one: 7 swatches give 44
    // and 8 give 72. At seven to a line, 30 would need five lines and 156, but the expected 100 is
    // three lines, so the strip stops growing there. A remembered size plays no part while folded.
    const Case cases[] = {
        {"nothing to show, no size", 0, false, false, {464, 290}, false, true},
        {"nothing to show, a size", 0, true, false, {500, 500}, false, false},
        {"ready, no size", 3, false, false, {464, 0}, true, false},
        {"ready, a size", 3, true, false, {500, 500}, false, false},
        {"folded with 7", 7, true, true, {295, 44}, false, true},
        {"folded with 8", 8, true, true, {295, 72}, false, true},
        {"folded with 30", 30, false, true, {295, 100}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState& state = builder(c.swatches);
        if (c.remembered)
            state.setModeSizes({{QStringLiteral("window"), QSizeF(500, 500)}});
        if (c.fold)
            state.setIsCollapsed(true);
        const auto desired = WindowShaper::desiredSize(state);
        if (c.size.height() > 0)
            EXPECT_EQ(desired.size, c.size);
        else
            EXPECT_EQ(desired.size, state.openingSize());
        EXPECT_EQ(desired.blooming, c.blooming);
        // An empty workspace is fixed just while it has no remembered size; a folded one is fixed
        // either way.
        EXPECT_EQ(WindowShaper::isFixed(state), c.fixed);
    }
}

TEST_F(WindowShaperTest, EasesTakeLongerForLargerChangesAndFoldsAFixedTime)
{
    struct Case {
        QSizeF to;
        bool fold;
        bool reduce;
        double seconds;
    };
    // The side that changes more sets the time: 750 by 420 changes by 350 and 20 and takes 0.30 s,
    // the same as 400 by 750. No change takes 0.18 s, 700 points take 0.42 s, and 1600 take no
    // longer. A fold takes 0.24 s even with no change, and reduced motion gives 0 in both cases.
    const QSizeF from(400, 400);
    const Case cases[] = {
        {{400, 400}, false, false, 0.18}, {{400, 750}, false, false, 0.30}, {{750, 420}, false, false, 0.30},
        {{400, 1100}, false, false, 0.42}, {{400, 2000}, false, false, 0.42}, {{295, 44}, true, false, 0.24},
        {{400, 400}, true, false, 0.24},  {{400, 1100}, false, true, 0.0},   {{295, 44}, true, true, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(WindowShaper::easeSeconds(from, c.to, c.fold, c.reduce), c.seconds, 1e-9)
            << c.to.width() << "x" << c.to.height() << " fold " << c.fold << " reduce " << c.reduce;
}

TEST_F(WindowShaperTest, AnEmptyWorkspaceTakesItsOpeningSizeKeepsItsTopEdgeAndCannotBeEnlarged)
{
    AppState& state = builder(0);
    // Starts well above the empty size, so the shrink to 464 by 290 is seen, with the corner at
    // (200, 150) kept.
    QWidget* w = attached(state, {700, 700}, {200, 150});
    EXPECT_EQ(w->geometry(), QRect(200, 150, 464, 290));
    EXPECT_EQ(state.windowSize(), QSizeF(464, 290));
    EXPECT_EQ(w->maximumSize(), QSize(464, 290)) << "a fixed window's maximum follows its frame";
    // The empty size is a fixed one and must not pass for a remembered size, or the window would
    // open at it once it has content.
    EXPECT_TRUE(state.modeSizes().empty());

    WindowShaper::shared().attach(w, state, std::nullopt);
    settle();
    EXPECT_EQ(w->geometry(), QRect(200, 150, 464, 290)) << "a second attach only logs";
}

TEST_F(WindowShaperTest, TheFirstShapingOfAReadyWorkspaceIsRememberedAndTheWindowFollowsItsContent)
{
    AppState& state = builder(3);
    state.setPaletteDisplay(AppState::PaletteDisplay::tiles);
    QWidget* w = attached(state);
    const QSizeF opening = state.openingSize();
    EXPECT_EQ(w->size(), opening.toSize());
    // Checked with an assertion that stops the test, since at() below throws when the entry is
    // missing.
    ASSERT_EQ(state.modeSizes().count(QStringLiteral("window")), 1u);
    EXPECT_EQ(state.modeSizes().at(QStringLiteral("window")).toSize(), opening.toSize());

    // No caller asks: the change of content alone refits it.
    state.setCustomPalette(distinctColours(40));
    state.setMeasuredHeight(260);
    settle();
    // Makes sure the content really asks for another size; otherwise the next check would pass
    // with a window that never moved.
    EXPECT_NE(state.openingSize(), opening);
    EXPECT_EQ(w->size(), state.openingSize().toSize()) << "a window sized by its content follows it";
    EXPECT_EQ(state.modeSizes().at(QStringLiteral("window")), state.openingSize());

    state.setCustomPalette({});
    settle();
    EXPECT_EQ(w->size(), QSize(464, 290)) << "emptied, it takes an empty window's size";
    // Emptying also drops the remembered size, which is what makes the workspace count as fixed
    // again.
    EXPECT_TRUE(state.modeSizes().empty());
}

// A size the user gave holds while the window shows the same kind of
// content, whatever its measured parts or the type size do; another kind of
// content (here tiles for the list) takes its own fitted size.
TEST_F(WindowShaperTest, AUsersSizeHoldsUntilTheKindOfContentChanges)
{
    AppState& state = builder(3);
    QWidget* w = sized(state, QSize(600, 500), QPoint(100, 100));
    state.setCustomPalette(distinctColours(12));
    // The palette, the measured detail and the type size each change what the content would ask
    // for; none of them may move a window the user sized.
    state.setMeasuredExpansionHeights({{2, 320}});
    TypeSizeChange change(TypeSizeChange::Step::measures, 1.0, 1.3);
    QCoreApplication::sendEvent(w, &change);
    settle();
    EXPECT_EQ(w->size(), QSize(600, 500));

    state.setPaletteDisplay(AppState::PaletteDisplay::tiles);
    state.setMeasuredHeight(340);
    settle();
    EXPECT_EQ(w->size(), state.openingSize().toSize());
    // 487 in all, against the user's 500, so the window has plainly left the old height.
    EXPECT_EQ(w->size().height(), int(340 + 147)) << "the tiles and the default chrome";
}

// A new type size: a window that took its size from its content takes it
// again, as one opened at that size would; a size the user gave stays.
TEST_F(WindowShaperTest, ANewTypeSizeRefitsAWindowSizedByItsContentAndLeavesAUsersSize)
{
    for (const bool userSized : {false, true}) {
        SCOPED_TRACE(userSized ? "sized by the user" : "sized by its content");
        AppState& state = builder(3);
        // Tiles, whose laid-out height grows with the type size.
        state.setPaletteDisplay(AppState::PaletteDisplay::tiles);
        QWidget* w = userSized ? sized(state, QSize(600, 500), QPoint(100, 100)) : attached(state);
        const QSize before = w->size();
        // Sets the tiles taller than the whole window was, so the content's own size is sure to
        // differ from the present one in both rounds.
        state.setMeasuredHeight(before.height() + 54);
        TypeSizeChange change(TypeSizeChange::Step::measures, 1.0, 1.3);
        QCoreApplication::sendEvent(w, &change);
        settle();
        const QSize expected = userSized ? before : state.openingSize().toSize();
        // Without this difference the two rounds would expect the same size and prove nothing.
        EXPECT_NE(state.openingSize().toSize(), before);
        EXPECT_EQ(w->size(), expected);
        EXPECT_EQ(state.modeSizes().at(QStringLiteral("window")), QSizeF(expected)) << "remembered as it is";
    }
}

// A window put away and opened again: a size the user gave holds; one its
// content gave is no size of the user's, and the window fits what it shows
// now, as a fresh one would.
TEST_F(WindowShaperTest, AWindowOpenedAgainFitsItsContentAnewUnlessTheUserSizedIt)
{
    for (const bool userSized : {false, true}) {
        SCOPED_TRACE(userSized ? "sized by the user" : "sized by its content");
        AppState& first = builder(3);
        first.setPaletteDisplay(AppState::PaletteDisplay::tiles);
        QWidget* w = userSized ? sized(first, QSize(600, 500), QPoint(100, 100)) : attached(first);
        const QRect frame = w->geometry();
        // As the workspace's record keeps them.
        const auto sizes = first.modeSizes();
        // The second state is given just the remembered sizes and the old frame, as after a
        // restart. The first window stays open beside it, bound to its own state.
        AppState& again = builder(3);
        again.setPaletteDisplay(AppState::PaletteDisplay::tiles);
        again.setModeSizes(sizes);
        // Here its tiles ask for more room than where it was put away.
        again.setMeasuredHeight(frame.height() + 80);
        QWidget* v = window(again, frame.size(), frame.topLeft());
        // The frame is passed in both rounds, yet it decides the size just where the user gave it;
        // a size that came from the content is worked out anew.
        WindowShaper::shared().attach(v, again, QRectF(frame));
        settle();
        const QSize expected = userSized ? QSize(600, 500) : again.openingSize().toSize();
        // Shows that fitting anew and keeping the old frame would give different answers here.
        EXPECT_NE(again.openingSize().toSize(), frame.size());
        EXPECT_EQ(v->size(), expected);
        EXPECT_EQ(again.modeSizes().at(QStringLiteral("window")), QSizeF(expected)) << "remembered as it is";
    }
}

// Hanging and releasing is no size of the user's: a window its content sized
// goes on following it; one the user sized keeps that size.
TEST_F(WindowShaperTest, AReleaseGivesBackTheSizeItHungWithAndNoSizeOfTheUsers)
{
    for (const bool userSized : {false, true}) {
        SCOPED_TRACE(userSized ? "sized by the user" : "sized by its content");
        AppState& state = builder(6);
        QWidget* w = userSized ? sized(state, QSize(600, 500), QPoint(100, 100)) : attached(state);
        const QSize before = w->size();
        auto& shaper = WindowShaper::shared();
        shaper.toggleHang(w, state, HangSide::right);
        settle();
        ASSERT_TRUE(state.isHung());
        // No side is named, and the window hangs, so the toggle releases it.
        shaper.toggleHang(w, state, std::nullopt);
        settle();
        ASSERT_FALSE(state.isHung());
        EXPECT_EQ(w->size(), before);

        // Tells the two rounds apart after the release: nine colours in place of six refit the
        // window if it still follows its content. A release that recorded its size as the user's
        // would fail here.
        state.setCustomPalette(distinctColours(9));
        settle();
        EXPECT_EQ(w->size(), userSized ? before : state.openingSize().toSize());
    }
}

// A swatch's detail opens within the window's size; a refit leaves it out,
// so the window comes back to the size it had when the detail opened.
TEST_F(WindowShaperTest, ARefitLeavesOutAnOpenDetail)
{
    AppState& state = builder(8);
    QWidget* w = attached(state);
    const QSize before = w->size();
    state.setSelectedSwatch(2);
    state.setMeasuredExpansionHeights({{2, 320}});
    settle();
    ASSERT_EQ(w->size(), before) << "a detail opens within the window";
    // The open detail is now part of openingSize(), so a refit that used it as it stands would
    // change the window.
    ASSERT_NE(state.openingSize().toSize(), before);

    // Forces a refit while the detail is open; the content's size without the detail equals the
    // size before.
    TypeSizeChange change(TypeSizeChange::Step::measures, 1.0, 1.3);
    QCoreApplication::sendEvent(w, &change);
    settle();
    EXPECT_EQ(w->size(), before);
    EXPECT_EQ(state.modeSizes().at(QStringLiteral("window")), QSizeF(before));
}

// A size given to a shown window while a refit waits for the layout is the
// later word; without one the window takes its content's size.
TEST_F(WindowShaperTest, ARefitYieldsToASizeGivenAfterIt)
{
    for (const bool resized : {false, true}) {
        SCOPED_TRACE(resized ? "resized after the refit asked" : "left alone");
        AppState& state = builder(8);
        QWidget* w = attached(state);
        state.setPaletteDisplay(AppState::PaletteDisplay::tiles);
        state.setMeasuredHeight(w->height() + 120);
        // True says a refit was taken up. It has not been applied yet, which leaves room for the
        // resize below to come after it.
        ASSERT_TRUE(WindowShaper::shared().refit(state));
        if (resized)
            w->resize(400, 250);
        settle();
        EXPECT_EQ(w->size(), resized ? QSize(400, 250) : state.openingSize().toSize());
        // Both marks must be cleared whether the refit was carried out or gave way; one left set
        // would make the state look unfinished.
        EXPECT_FALSE(state.windowEasing());
        EXPECT_FALSE(state.windowSizeStale());
    }
}

TEST_F(WindowShaperTest, AUsersResizeIsRememberedUnlessItEndsWithinASecondAndAHalfOfAScreenChange)
{
    AppState& state = builder(3);
    QWidget* w = attached(state);
    auto& shaper = WindowShaper::shared();

    w->resize(600, 500);
    // This call makes the resize count: until the end is reported, the new size is not taken as
    // remembered.
    shaper.settle(w);
    EXPECT_EQ(state.modeSizes().at(QStringLiteral("window")), QSizeF(600, 500));
    EXPECT_EQ(state.windowSize(), QSizeF(600, 500));

    // A screen change stamps the window; a resize settling 1 s later is undone.
    if (QWindow* handle = w->windowHandle())
        emit handle->screenChanged(handle->screen());
    // The signal names the screen the window is already on; its arrival is what sets the stamp.
    // One second is inside the 1.5 s limit.
    scheduler.advance(1.0);
    w->resize(700, 520);
    shaper.settle(w);
    settle();
    EXPECT_EQ(w->size(), QSize(600, 500)) << "put back to the remembered size";
    EXPECT_EQ(state.modeSizes().at(QStringLiteral("window")), QSizeF(600, 500));

    // The stamp was used up: the next resize is the user's.
    w->resize(650, 510);
    // No time has passed since the undone resize, still 1 s after the change, so this one is kept
    // because the stamp is gone and not because it ran out.
    shaper.settle(w);
    EXPECT_EQ(state.modeSizes().at(QStringLiteral("window")), QSizeF(650, 510));

    // A resize 1.5 s or more after the change counts too.
    if (QWindow* handle = w->windowHandle())
        emit handle->screenChanged(handle->screen());
    // Exactly on the limit, which already counts as the user's resize; the manual clock makes the
    // comparison exact.
    scheduler.advance(1.5);
    w->resize(610, 505);
    shaper.settle(w);
    EXPECT_EQ(state.modeSizes().at(QStringLiteral("window")), QSizeF(610, 505));
}

TEST_F(WindowShaperTest, FoldingEasesToTheStripAndUnfoldingBackToTheRememberedSize)
{
    AppState& state = builder(8);
    // Sized by the user, so there is a remembered size for the unfold to go back to.
    QWidget* w = sized(state, {520, 600}, {100, 100});

    state.toggleCollapsed();
    EXPECT_EQ(state.windowSize(), QSizeF(520, 600)) << "the unfolded size stands while folding";
    settle();
    // Eight swatches take two lines, 44 + 28 = 72.
    EXPECT_EQ(w->geometry(), QRect(100, 100, 295, 72)) << "two lines; left and top edges kept";
    EXPECT_FALSE(state.foldTransition());
    EXPECT_TRUE(state.isCollapsed());
    EXPECT_EQ(state.windowSize(), QSizeF(295, 72));
    EXPECT_EQ(w->maximumSize(), QSize(295, 72)) << "a folded window is fixed";
    // The minimum has to come down with the maximum, or the content's own minimum would hold the
    // window open above the strip.
    EXPECT_EQ(w->minimumSize(), QSize(295, 72)) << "not floored by the content's minimum";

    state.setCustomPalette(distinctColours(3));
    WindowShaper::shared().contentChanged(state);
    settle();
    // Three colours fit one line, so the strip drops from 72 to 44 while it stays folded.
    EXPECT_EQ(w->size(), QSize(295, 44)) << "the strip follows its lines";

    state.toggleCollapsed();
    settle();
    EXPECT_FALSE(state.isCollapsed());
    EXPECT_FALSE(state.unfolding());
    // The remembered size outlives both strip sizes; neither 72 nor 44 was stored over it.
    EXPECT_EQ(w->geometry(), QRect(100, 100, 520, 600));
}

TEST_F(WindowShaperTest, AFoldedWindowIsItsStripAloneAndItsMenuKeysStillAnswer)
{
    MenuCommands commands;
    int bench = 0;
    // Captures a local counter by reference, so the callback is taken off again at the end of the
    // test.
    Preferences::shared().openBenchWindow = [&] { ++bench; };
    AppState& state = builder(8);
    auto* shell = new ShellWindow;
    // From here the vector owns the window, and TearDown destroys it with the others.
    windows.emplace_back(shell);
    // A workspace window, as the registry marks one: it carries the menu bar.
    shell->setProperty("tavelo.scene", Scenes::main);
    commands.attach(shell);
    // The bar's height depends on the style and font, so it is read and not written down. With 0
    // the sums below would say nothing about the bar, hence the assertion.
    const int bar = shell->menuBarHeight();
    ASSERT_GT(bar, 0);
    // The bar's room comes on top of the content: a state size of 520 by 600 is a frame of 600 +
    // bar.
    shell->setGeometry(QRect(100, 100, 520, 600 + bar));
    shell->show();
    states[shell] = &state;
    WindowShaper::shared().attach(shell, state, std::nullopt);
    settle();
    // Set a second time because attaching may have changed it; the report that follows makes it
    // the user's size.
    shell->setGeometry(QRect(100, 100, 520, 600 + bar));
    WindowShaper::shared().settle(shell);
    settle();
    // Qt gives a window's shortcuts their key presses only while that window is active.
    QApplication::setActiveWindow(shell);
    const auto pressBench = [&] { QTest::keyClick(shell, Qt::Key_B, Qt::ControlModifier); };

    state.toggleCollapsed();
    settle();
    EXPECT_TRUE(shell->menuBar()->isHidden());
    EXPECT_EQ(shell->geometry(), QRect(100, 100, 295, 72)) << "the strip's own height, no bar";
    EXPECT_EQ(state.foldFrameSize(), QSizeF(295, 72));
    pressBench();
    EXPECT_EQ(bench, 1) << "a menu key answers while the bar is hidden";

    state.toggleCollapsed();
    EXPECT_FALSE(shell->menuBar()->isHidden()) << "the bar is back as the unfold starts";
    // Read before settle(), at the first step of the unfold. Without the added room the returning
    // bar would cut into the strip's 72.
    EXPECT_EQ(shell->height(), 72 + bar) << "with its room added, the strip keeps its height";
    settle();
    EXPECT_FALSE(state.isCollapsed());
    EXPECT_EQ(shell->geometry(), QRect(100, 100, 520, 600 + bar));
    // The state's size leaves the bar out, so folding and unfolding do not add its height each
    // time.
    EXPECT_EQ(state.windowSize(), QSizeF(520, 600));
    pressBench();
    EXPECT_EQ(bench, 2) << "once, with the bar shown";
    Preferences::shared().openBenchWindow = nullptr;
}

TEST_F(WindowShaperTest, ANewEaseReplacesTheRunningOneAndOnlyItsEndClearsTheEasing)
{
    // With reduced motion an ease takes 0 s and there would be none running to replace.
    hints.setValues({.reduceMotion = false});
    AppState& state = builder(3);
    QWidget* w = sized(state, {400, 300}, {100, 100});
    auto& shaper = WindowShaper::shared();
    shaper.ease(w, QRect(100, 100, 400, 301), state); // 0.18 s
    shaper.ease(w, QRect(100, 100, 400, 800), state); // 0.30 s, from where the first got to
    // Long enough for the first ease's 0.18 s to run out while the second still runs, which is
    // when a late end of the first could clear the flag.
    QTest::qWait(240);
    EXPECT_TRUE(shaper.isEasing(w));
    EXPECT_TRUE(state.windowEasing()) << "the replaced ease's end does not clear the flag";
    // The state holds the target size as soon as the ease starts, not the size the window has
    // reached so far.
    EXPECT_EQ(state.windowSize(), QSizeF(400, 800));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shaper.isEasing(w); }, 2000));
    EXPECT_EQ(w->geometry(), QRect(100, 100, 400, 800));
    EXPECT_FALSE(state.windowEasing());
}

TEST_F(WindowShaperTest, ALiveResizeEndingWhileEasingIsNeitherRememberedNorUndone)
{
    hints.setValues({.reduceMotion = false});
    AppState& state = builder(3);
    QWidget* w = attached(state);
    const auto remembered = state.modeSizes().at(QStringLiteral("window"));
    // Leaves an ease running while the resize is reported as ended, so the window stands at a
    // passing size that must not be stored.
    WindowShaper::shared().ease(w, QRect(w->pos(), QSize(700, 700)), state);
    WindowShaper::shared().settle(w);
    EXPECT_EQ(state.modeSizes().at(QStringLiteral("window")), remembered);
    // Waits the ease out, so it also shows that the report did not stop it and leaves nothing
    // running for TearDown.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !WindowShaper::shared().isEasing(w); }, 2000));
}

TEST_F(WindowShaperTest, HungWindowsStandSideBySideAndCloseUpWhenOneLetsGo)
{
    // A side the setting does not know falls back to the right.
    Preferences::shared().setHangSide(QStringLiteral("diagonal")); // no side: right
    AppState& a = builder(3);
    AppState& b = builder(3);
    AppState& c = builder(3);
    QWidget* wa = sized(a, {400, 300}, {100, 100});
    QWidget* wb = sized(b, {300, 300}, {150, 120});
    QWidget* wc = sized(c, {500, 300}, {200, 140});
    auto& shaper = WindowShaper::shared();
    // Hung one after another, since the order of hanging is the order in the stack, counted from
    // the screen's edge.
    for (auto [w, s] : {std::pair{wa, &a}, {wb, &b}, {wc, &c}}) {
        shaper.toggleHang(w, *s, std::nullopt);
        settle();
    }
    // Each window keeps its width and takes the full visible height of 875. From the right edge at
    // 1440 the stack runs inwards: 1440 - 400 = 1040, then 1040 - 300 = 740, then 740 - 500 = 240.
    EXPECT_EQ(wa->geometry(), QRect(1040, 25, 400, 875));
    EXPECT_EQ(wb->geometry(), QRect(740, 25, 300, 875));
    EXPECT_EQ(wc->geometry(), QRect(240, 25, 500, 875));
    EXPECT_EQ(shaper.hungSide(wa, a), HangSide::right);

    shaper.toggleHang(wa, a, std::nullopt);
    // Read before settle(): the released window goes back at once, the stack closes up later.
    EXPECT_EQ(wa->geometry(), QRect(100, 100, 400, 300)) << "back to where it hung from";
    EXPECT_EQ(wb->geometry().x(), 740) << "the others move on a later turn";
    settle();
    // With the 400 gone, both move right by that much: 1440 - 300 = 1140 and 1140 - 500 = 640.
    EXPECT_EQ(wb->geometry(), QRect(1140, 25, 300, 875));
    EXPECT_EQ(wc->geometry(), QRect(640, 25, 500, 875));
    EXPECT_FALSE(a.isHung());

    shaper.toggleHang(wc, c, std::nullopt);
    settle();
    // The third window stood farthest from the edge, so nothing lay behind it to move up.
    EXPECT_EQ(wb->geometry(), QRect(1140, 25, 300, 875)) << "releasing the last moves no other window";
}

TEST_F(WindowShaperTest, EachEdgeOfEachScreenKeepsItsOwnStack)
{
    AppState& a = builder(3);
    AppState& b = builder(3);
    AppState& c = builder(3);
    QWidget* wa = sized(a, {400, 300}, {100, 100});
    QWidget* wb = sized(b, {300, 300}, {200, 100});
    // Its x of 1600 puts it on the second screen, so it shares the left side with the first window
    // but not the stack.
    QWidget* wc = sized(c, {500, 300}, {1600, 100});
    auto& shaper = WindowShaper::shared();
    shaper.toggleHang(wa, a, HangSide::left);
    shaper.toggleHang(wb, b, HangSide::right);
    shaper.toggleHang(wc, c, HangSide::left);
    settle();
    // The left stack starts at the visible area's 40, past the panel, and not at the screen's 0.
    EXPECT_EQ(wa->geometry().topLeft(), QPoint(40, 25));
    EXPECT_EQ(wb->geometry().topLeft(), QPoint(1140, 25));
    EXPECT_EQ(wc->geometry().topLeft(), QPoint(1440, 25));
    EXPECT_EQ(shaper.stack(HangSide::left, &screens[0]), std::vector<QWidget*>{wa});
    EXPECT_EQ(shaper.stack(HangSide::right, &screens[0]), std::vector<QWidget*>{wb});
    EXPECT_EQ(shaper.stack(HangSide::left, &screens[1]), std::vector<QWidget*>{wc});

    shaper.moveHang(wa, a, HangSide::right);
    settle();
    // Joins behind the window already there: 1440 less that one's 300 less its own 400 is 740.
    EXPECT_EQ(wa->geometry().topLeft(), QPoint(1440 - 300 - 400, 25)) << "it joins the right-hand stack";
    EXPECT_EQ(shaper.hungSide(wa, a), HangSide::right);
}

TEST_F(WindowShaperTest, DraggingAHungWindowGivesBackItsSizeAtOnceAndTheStackClosesUpAtMouseUp)
{
    AppState& a = builder(3);
    AppState& b = builder(3);
    QWidget* wa = sized(a, {400, 300}, {100, 100});
    QWidget* wb = sized(b, {300, 300}, {200, 100});
    auto& shaper = WindowShaper::shared();
    shaper.toggleHang(wa, a, std::nullopt);
    shaper.toggleHang(wb, b, std::nullopt);
    settle();
    ASSERT_EQ(wb->geometry().x(), 740);

    // The pointer is 160 right of and 15 below the hung corner at (1040, 25). That spot lies
    // within 400 by 300 too, so the corner can stay where it is while the height drops from 875.
    shaper.disengageForDrag(wa, a, QPoint(1200, 40));
    EXPECT_FALSE(a.isHung());
    EXPECT_EQ(wa->size(), QSize(400, 300));
    EXPECT_EQ(wa->geometry().topLeft(), QPoint(1040, 25)) << "the pointer keeps its place from the top-left corner";
    // The remembered size is the one from before the hang; the full height of 875 never replaces
    // it.
    EXPECT_EQ(a.modeSizes().at(QStringLiteral("window")), QSizeF(400, 300));
    settle();
    EXPECT_EQ(wb->geometry().x(), 740) << "the stack waits for the mouse-up";
    // Restacking waits for this call, so a drag that does not report its end leaves a gap in the
    // stack.
    shaper.dragEnded(wa);
    settle();
    EXPECT_EQ(wb->geometry().x(), 1140);
}

TEST_F(WindowShaperTest, AHungWindowStaysHungWhenWidenedAndLetsGoWhenItsHeightChanges)
{
    AppState& a = builder(3);
    QWidget* w = sized(a, {400, 300}, {100, 100});
    auto& shaper = WindowShaper::shared();
    shaper.toggleHang(w, a, std::nullopt);
    settle();

    // Wider by 50 with the right edge still at 990 + 450 = 1440 and the full height of 875, so it
    // still fits its hang.
    w->setGeometry(QRect(990, 25, 450, 875));
    shaper.settle(w);
    EXPECT_TRUE(a.isHung());
    // The new width is taken over into the frame kept for the release, so letting go later gives
    // 450 and not the old 400.
    EXPECT_EQ(shaper.preHangFrame(w)->width(), 450);

    // The height alone breaks the hang. The window stays where the user put it instead of going
    // back to its earlier frame, and this size becomes the remembered one.
    w->setGeometry(QRect(990, 25, 450, 700));
    shaper.settle(w);
    EXPECT_FALSE(a.isHung());
    EXPECT_EQ(w->geometry(), QRect(990, 25, 450, 700)) << "released where it is";
    EXPECT_EQ(a.modeSizes().at(QStringLiteral("window")), QSizeF(450, 700));
}

TEST_F(WindowShaperTest, AHungWindowThatFoldsLeavesItsHangAndUnfoldsToItsPreHangSize)
{
    AppState& a = builder(3);
    AppState& b = builder(3);
    QWidget* wa = sized(a, {400, 300}, {100, 100});
    QWidget* wb = sized(b, {300, 300}, {200, 100});
    auto& shaper = WindowShaper::shared();
    shaper.toggleHang(wa, a, std::nullopt);
    shaper.toggleHang(wb, b, std::nullopt);
    settle();

    b.setCustomPalette(distinctColours(5));
    // Tells the shaper outright; a hung window still keeps its place, as its frame comes from the
    // stack and not from its content.
    shaper.contentChanged(b);
    settle();
    EXPECT_EQ(wb->geometry(), QRect(740, 25, 300, 875)) << "a content change leaves a hang alone";

    a.toggleCollapsed();
    settle();
    EXPECT_FALSE(a.isHung());
    EXPECT_EQ(wa->size(), QSize(295, 44));
    // Folding takes the first window out of the stack, so the second moves to the edge: 1440 - 300
    // = 1140.
    EXPECT_EQ(wb->geometry().x(), 1140) << "its stack closed up";
    a.toggleCollapsed();
    settle();
    // Unfolds to the size from before the hang, not to the full height, and does not hang again.
    EXPECT_EQ(wa->size(), QSize(400, 300));
}

TEST_F(WindowShaperTest, ADestroyedWindowLeavesNoTraceForTheNextOne)
{
    AppState& a = builder(3);
    AppState& b = builder(3);
    auto& shaper = WindowShaper::shared();
    QWidget* wa = sized(a, {400, 300}, {100, 100});
    shaper.toggleHang(wa, a, std::nullopt);
    settle();
    // Taken out first, so the lookup from state to window cannot hand back a pointer to the
    // destroyed window.
    states.erase(wa);
    windows.clear(); // destroyed
    settle();
    EXPECT_TRUE(shaper.stack(HangSide::right, &screens[0]).empty());

    QWidget* wb = sized(b, {300, 300}, {200, 100});
    // A new widget may be given the address of the destroyed one. Notes kept under that address
    // would make the shaper take it for the old window.
    EXPECT_TRUE(shaper.isAttached(wb)) << "a new window is shaped, whatever address it got";
    shaper.toggleHang(wb, b, std::nullopt);
    settle();
    // Hung right at the edge. Had the first window kept its place in the stack, this one would
    // stand at 740.
    EXPECT_EQ(wb->geometry(), QRect(1140, 25, 300, 875));
}

} // namespace
