// Folding and unfolding, turning the strip, window levels, the hot key and
// the settings a workspace forwards.
#include "LinkedWorkspaceFixture.h"

#include <QObject>

using Fold = LinkedWorkspaceFixture;
using FoldState = AppState::FoldState;
using Orientation = WorkspaceSeam::CompactOrientation;

namespace {

// The step named finish stands for the end of the animation, which the tests must signal
// themselves.
enum class Step { toggle, finish, turnVertical, turnHorizontal };

void run(AppState& state, Step step)
{
    switch (step) {
    case Step::toggle:
        state.toggleCollapsed();
        break;
    case Step::finish:
        // Despite its name, this call ends whichever transition is running: a fold and a turn as
        // well as an unfold.
        state.finishUnfold();
        break;
    case Step::turnVertical:
        state.setCompactOrientation(Orientation::vertical);
        break;
    case Step::turnHorizontal:
        state.setCompactOrientation(Orientation::horizontal);
        break;
    }
}

} // namespace

TEST_F(Fold, Transitions)
{
    using enum Step;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        FoldState state;
        int transitions;
    };
    // Ending an unfold counts as a transition, while ending a fold or a turn does not. In "open
    // again" the count goes 1 at the first toggle, stays 1 at finish, becomes 2 at the second
    // toggle and 3 at the last finish. "turned" stays at 2 after its finish.
    const Case cases[] = {
        {"fold", {toggle}, FoldState::folding, 1},
        {"a second toggle while folding is ignored", {toggle, toggle}, FoldState::folding, 1},
        {"folded", {toggle, finish}, FoldState::folded, 1},
        {"unfold", {toggle, finish, toggle}, FoldState::unfolding, 2},
        {"a toggle while unfolding is ignored", {toggle, finish, toggle, toggle}, FoldState::unfolding, 2},
        {"open again", {toggle, finish, toggle, finish}, FoldState::open, 3},
        {"turn while folded", {toggle, finish, turnVertical}, FoldState::turning, 2},
        {"turned", {toggle, finish, turnVertical, finish}, FoldState::folded, 2},
        {"a turn while turning reshapes only",
         {toggle, finish, turnVertical, turnHorizontal},
         FoldState::turning,
         3},
        {"a turn while folding reshapes only", {toggle, turnVertical}, FoldState::folding, 2},
        {"the same orientation changes nothing", {toggle, finish, turnHorizontal}, FoldState::folded, 1},
        {"turning an open window changes no frame", {turnVertical}, FoldState::open, 0},
        {"finishing with nothing running", {finish}, FoldState::open, 0},
    };
    for (const Case& c : cases) {
        // The orientation is kept in the shared preferences, so a row that turned the strip
        // vertical would otherwise change the start of the next row.
        resetSettings();
        AppState& state = paletteOf(distinctColours(3));
        // Zeroed after the palette is built, so that only the listed steps are counted.
        transitions = 0;
        for (Step step : c.steps) {
            run(state, step);
            // No step here starts the ease, which is what moves the progress to 1, so it must read
            // 0 after each step.
            EXPECT_EQ(state.foldProgress(), 0) << c.name << ": 0 at every start and end";
        }
        EXPECT_EQ(state.foldState(), c.state) << c.name;
        EXPECT_EQ(transitions, c.transitions) << c.name;
    }
}

TEST_F(Fold, FoldingKeepsTheWindowSizeAndFixesTheOrientation)
{
    AppState& state = paletteOf(distinctColours(3));
    // Set before folding, because the size at that moment is what the fold remembers. The fold
    // also starts from this frame, so full size and frame size are equal.
    state.setWindowSize(QSizeF(464, 700));
    state.toggleCollapsed();
    EXPECT_TRUE(state.isCollapsed());
    EXPECT_EQ(state.foldFullSize(), QSizeF(464, 700));
    EXPECT_EQ(state.foldFrameSize(), QSizeF(464, 700));
    EXPECT_EQ(state.ownOrientation(), Orientation::horizontal);
    // A fold has no earlier orientation to start from, so the second member is empty; a turn fills
    // it in.
    EXPECT_EQ(state.foldTransition(),
              (AppState::FoldTransition{AppState::FoldTransition::Kind::folding, {}}));
}

TEST_F(Fold, UnfoldingGoesBackToTheRememberedSize)
{
    // The unfold target has two sources. Without a stored size it is the size before the fold, 464
    // by 700; with one stored under "window", that size wins and gives 600 by 800.
    for (const bool remembered : {false, true}) {
        AppState& state = paletteOf(distinctColours(3));
        state.setWindowSize(QSizeF(464, 700));
        state.toggleCollapsed();
        state.finishUnfold();
        // The window has now shrunk to the strip. This small size must become the starting frame
        // of the unfold without replacing the remembered full size.
        state.setWindowSize(QSizeF(295, 44));
        if (remembered)
            state.setModeSizes({{QStringLiteral("window"), QSizeF(600, 800)}});
        state.toggleCollapsed();
        EXPECT_EQ(state.foldFullSize(), remembered ? QSizeF(600, 800) : QSizeF(464, 700));
        EXPECT_EQ(state.foldFrameSize(), QSizeF(295, 44));
        EXPECT_TRUE(state.unfolding());
        EXPECT_TRUE(state.isCollapsed()) << "folded until the unfold ends";
        // The width is 464 in both rounds, even when the unfold is heading for a stored width of
        // 600.
        EXPECT_EQ(state.openingSize().width(), 464) << "sized as unfolded meanwhile";
        state.finishUnfold();
        EXPECT_FALSE(state.isCollapsed());
        EXPECT_FALSE(state.unfolding());
    }
}

TEST_F(Fold, TurningStartsFromTheFrameAndTheOldOrientation)
{
    AppState& state = paletteOf(distinctColours(3));
    state.toggleCollapsed();
    state.finishUnfold();
    // The turn takes its starting frame from the window size at the moment it begins, so the
    // strip's size is set first.
    state.setWindowSize(QSizeF(295, 44));
    state.setCompactOrientation(Orientation::vertical);
    // The transition keeps the orientation being left, horizontal, while the preference and the
    // workspace's own orientation already hold the new one.
    EXPECT_EQ(state.foldTransition(),
              (AppState::FoldTransition{AppState::FoldTransition::Kind::turning, Orientation::horizontal}));
    EXPECT_EQ(state.foldFrameSize(), QSizeF(295, 44));
    EXPECT_EQ(Preferences::shared().compactOrientation(), QStringLiteral("vertical"));
    EXPECT_EQ(state.ownOrientation(), Orientation::vertical);
}

TEST_F(Fold, TheShapersEaseCarriesItsDuration)
{
    AppState& state = paletteOf(distinctColours(3));
    QSignalSpy ease(&state, &AppState::foldEaseBegan);
    state.toggleCollapsed();
    // Beginning the ease sets the progress to 1 at once and sends the duration out with the
    // signal, so a listener knows how long the movement takes. Finishing sets the progress back to
    // 0.
    state.beginFoldEase(0.3);
    ASSERT_EQ(ease.count(), 1);
    EXPECT_EQ(ease.front().front().toDouble(), 0.3);
    EXPECT_EQ(state.foldProgress(), 1);
    state.finishUnfold();
    EXPECT_EQ(state.foldProgress(), 0);
}

TEST_F(Fold, WritingTheSameFoldStillSavesAndAppliesTheLevel)
{
    AppState& state = paletteOf(distinctColours(3), true);
    int levelPasses = 0;
    WorkspaceServices::shared().applyWindowLevel = [&](AppState&) { ++levelPasses; };
    advance(1);
    // Taken after time has advanced and just before the write, so the check below sees only the
    // one save this write adds.
    const int before = pendingSaves();
    // The window is already open, so this changes no value. It must still cause one save and one
    // level pass, but no fold transition.
    state.setIsCollapsed(false);
    EXPECT_EQ(levelPasses, 1);
    EXPECT_EQ(pendingSaves(), before + 1);
    EXPECT_EQ(transitions, 0);
}

// --- Window levels ------------------------------------------------------------------

class WindowLevels : public LinkedWorkspaceFixture {
protected:
    // Plain objects are enough here, since windows are only told apart by address.
    QObject workspaceA, workspaceB, library, hidden;
    // A window not written yet reads as the enum's zero value, which the tests below expect to be
    // the normal level.
    std::map<const QObject*, WorkspaceLinks::WindowLevel> levels;
    std::map<const QObject*, AppState*> owners;
    int levelWrites = 0;

    void SetUp() override
    {
        // The base set-up runs first, so the hooks assigned below are the ones in force when a
        // test starts.
        LinkedWorkspaceFixture::SetUp();
        auto& l = WorkspaceLinks::shared();
        l.applicationWindows = [this] {
            std::vector<WorkspaceLinks::AppWindow> out;
            // All windows are reported with their recorded level; the hidden one alone is marked
            // as not visible.
            for (QObject* w : {&workspaceA, &workspaceB, &library, &hidden})
                out.push_back({w, w != &hidden, levels[w]});
            return out;
        };
        // Null means the window belongs to no workspace. Looking it up with find keeps the query
        // from adding empty entries to the map.
        l.stateOfWindow = [this](const QObject* w) -> AppState* {
            const auto it = owners.find(w);
            return it == owners.end() ? nullptr : it->second;
        };
        // The write is stored as well as counted, so the next listing of windows reports the new
        // level and a second pass can see that nothing differs.
        l.setWindowLevel = [this](QObject* w, WorkspaceLinks::WindowLevel level) {
            ++levelWrites;
            levels[w] = level;
        };
    }
};

TEST_F(WindowLevels, AlwaysOnTopFloatsWorkspaceWindowsOnly)
{
    using Level = WorkspaceLinks::WindowLevel;
    AppState& a = paletteOf(distinctColours(3));
    AppState& b = paletteOf(distinctColours(3));
    AppState& c = paletteOf(distinctColours(3));
    // Each exclusion is tested alone: the hidden window has a workspace but is not visible, and
    // the library window is visible but has no workspace.
    owners = {{&workspaceA, &a}, {&workspaceB, &b}, {&hidden, &c}};

    // Not finished here: the strip must float as soon as the fold begins.
    b.toggleCollapsed();
    EXPECT_EQ(levels[&workspaceB], Level::floating) << "a folded strip floats";
    EXPECT_EQ(levels[&workspaceA], Level::normal);

    a.setAlwaysOnTop(true);
    EXPECT_EQ(levels[&workspaceA], Level::floating);
    EXPECT_EQ(levels[&library], Level::normal) << "not a workspace window";
    EXPECT_EQ(levels[&hidden], Level::normal) << "not visible";

    a.setAlwaysOnTop(false);
    EXPECT_EQ(levels[&workspaceA], Level::normal);
    EXPECT_EQ(levels[&workspaceB], Level::floating) << "still folded";

    // The level is changed behind the application's back. The next pass has one window to correct,
    // workspaceA, since workspaceB already floats as it should, so exactly one write is expected.
    levels[&workspaceA] = Level::floating;
    levelWrites = 0;
    a.setAlwaysOnTop(false);
    EXPECT_EQ(levels[&workspaceA], Level::normal) << "an unchanged setting still applies the levels";
    EXPECT_EQ(levelWrites, 1) << "only a level that differs is set";

    // The fold begun above is still running, and a toggle during a fold is ignored. It has to be
    // finished before the next toggle can start the unfold.
    b.finishUnfold();
    b.toggleCollapsed();
    b.finishUnfold();
    EXPECT_EQ(levels[&workspaceB], Level::normal) << "unfolded, back to normal";
}

// --- Folding while the application is inactive ------------------------------------------

TEST_F(Fold, InactiveApplicationsFoldOnlyWhatFoldedItself)
{
    AppState& a = paletteOf(distinctColours(3));
    AppState& b = paletteOf(distinctColours(3));
    // Folded by hand before the application goes inactive, so this window must never get the
    // automatic mark.
    b.toggleCollapsed();
    b.finishUnfold();

    a.applicationResignedActive();
    EXPECT_FALSE(a.isCollapsed()) << "the setting is off";

    a.setCollapseWhenInactive(true);
    a.applicationResignedActive();
    b.applicationResignedActive();
    EXPECT_TRUE(a.isCollapsed());
    EXPECT_TRUE(a.collapsedAutomatically());
    EXPECT_FALSE(b.collapsedAutomatically()) << "the user folded it";
    // Ends the automatic fold, so that becoming active starts from a folded window.
    a.finishUnfold();

    // Both windows get the same call, but only the one carrying the automatic mark unfolds.
    a.applicationBecameActive();
    b.applicationBecameActive();
    EXPECT_EQ(a.foldState(), FoldState::unfolding);
    EXPECT_EQ(b.foldState(), FoldState::folded);
    a.finishUnfold();
    EXPECT_FALSE(a.collapsedAutomatically());

    // Turning the setting off forgets the mark; the window then stays folded.
    a.applicationResignedActive();
    a.finishUnfold();
    a.setCollapseWhenInactive(false);
    EXPECT_FALSE(a.collapsedAutomatically());
    // The setting is switched on again so that the missing mark, not the setting, is what keeps
    // the window folded.
    a.setCollapseWhenInactive(true);
    a.applicationBecameActive();
    EXPECT_EQ(a.foldState(), FoldState::folded);
}

// --- The hot key -----------------------------------------------------------------------

class HotKey : public LinkedWorkspaceFixture {
protected:
    // One log shared by all the hooks, so the tests can compare the order of calls as well as
    // their presence.
    std::vector<QString> calls;
    WorkspaceLinks::HotKeyHandlers handlers;
    std::vector<AppState*> picks;
    std::optional<QUuid> current;

    void SetUp() override
    {
        LinkedWorkspaceFixture::SetUp();
        auto& l = WorkspaceLinks::shared();
        // The handlers are kept so that a test can report a registration result or a key press
        // itself.
        l.installHotKeyHandlers = [this](WorkspaceLinks::HotKeyHandlers h) {
            calls.push_back(QStringLiteral("install"));
            handlers = std::move(h);
        };
        l.releaseHotKey = [this] { calls.push_back(QStringLiteral("release")); };
        l.setWantedHotKey = [this](HotKeyCombo combo) {
            calls.push_back(QStringLiteral("want ") + caseName(combo));
        };
        l.observeSessionChanges = [this] { calls.push_back(QStringLiteral("observe")); };
        l.attemptHotKey = [this](HotKeyCombo combo, const QString& reason) {
            calls.push_back(QStringLiteral("attempt ") + caseName(combo) + u' ' + reason);
        };
        l.currentWorkspaceID = [this] { return current; };
        l.quickPick = [this](AppState& state) { picks.push_back(&state); };
    }
};

TEST_F(HotKey, EnablingRegistersTheChosenCombination)
{
    AppState& state = make();
    state.setHotKeyCombo(HotKeyCombo::optionCommandK);
    // The full sequence is compared: handlers go in before the attempt, so its result has
    // somewhere to arrive, and the wanted combination is set before it is tried.
    EXPECT_EQ(calls, (std::vector<QString>{QStringLiteral("install"), QStringLiteral("want optionCommandK"),
                                           QStringLiteral("observe"),
                                           QStringLiteral("attempt optionCommandK asked")}));
    EXPECT_EQ(Preferences::shared().hotKeyCombo(), HotKeyCombo::optionCommandK);

    // The result comes back through the handler. A failure sets the unavailable flag and a later
    // success clears it.
    handlers.onRegistration(false);
    EXPECT_TRUE(Preferences::shared().hotKeyUnavailable()) << "shown as taken";
    handlers.onRegistration(true);
    EXPECT_FALSE(Preferences::shared().hotKeyUnavailable());
}

TEST_F(HotKey, DisablingReleasesItAndClearsTheTakenFlag)
{
    AppState& state = make();
    Preferences::shared().setHotKeyUnavailable(true);
    // Cleared so that the list below holds only what disabling causes: handlers are installed and
    // the key released, with no attempt to register.
    calls.clear();
    state.setHotKeyEnabled(false);
    EXPECT_EQ(calls, (std::vector<QString>{QStringLiteral("install"), QStringLiteral("release")}));
    EXPECT_FALSE(Preferences::shared().hotKeyUnavailable());
    EXPECT_FALSE(state.hotKeyEnabled());
}

TEST_F(HotKey, APressPicksForTheLastKeyWorkspaceElseTheFrontmost)
{
    AppState& first = make();
    AppState& second = make();
    // Needed before the first press, because the stored handlers are empty until this call
    // installs them.
    AppState::applyHotKey();
    // Three presses cover the choice: no current id falls back to the first workspace, a known id
    // picks its own workspace, and an id that matches none falls back again.
    handlers.onPress();
    current = second.id();
    handlers.onPress();
    current = QUuid::createUuid(); // a window that has closed
    handlers.onPress();
    EXPECT_EQ(picks, (std::vector<AppState*>{&first, &second, &first}));
}

TEST_F(Fold, SettingsAreTheSharedSettings)
{
    AppState& a = make();
    AppState& b = make();
    a.setTypeSize(TypeSize::largest);
    EXPECT_EQ(b.typeSize(), TypeSize::largest);
    EXPECT_EQ(Preferences::shared().typeSize(), TypeSize::largest);
    // The test flips whatever value is current, so it does not depend on the default.
    const bool watermark = a.showsWatermark();
    b.setShowsWatermark(!watermark);
    EXPECT_EQ(a.showsWatermark(), !watermark);
    EXPECT_EQ(Preferences::shared().showsWatermark(), !watermark);
    // Put back through one workspace, which is enough because both settings live in the shared
    // preferences.
    a.setShowsWatermark(watermark);
    a.setTypeSize(TypeSize::regular);
}
