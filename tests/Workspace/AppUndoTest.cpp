// The shared undo history: limits, coalescing, moves, titles and notices.
#include "WorkspaceFixture.h"

using Undo = WorkspaceFixture;

namespace {

AppUndo& history()
{
    return AppUndo::shared();
}

} // namespace

TEST_F(Undo, KeepsTheLastThirtySteps)
{
    AppState& state = make();
    for (int i = 0; i < 40; ++i) {
        // Even rounds pass no key and odd rounds a key not used before, so no step folds into
        // another. The checkpoint comes before the colours change, so step i holds i colours.
        state.checkpointPalette(i % 2 ? std::optional<QString>(QString::number(i)) : std::nullopt);
        state.setCustomPalette(distinctColours(i + 1));
    }
    ASSERT_EQ(history().entries().size(), 30u);
    // Forty steps less the limit of thirty drops steps 0 to 9, which leaves step 10 and its ten
    // colours at the front.
    const auto& oldest = std::get<AppUndo::Entry::Palette>(history().entries().front().step);
    EXPECT_EQ(oldest.colors.size(), 10u) << "the first ten steps were dropped";
}

TEST_F(Undo, ANewStepEmptiesTheRedoStepsButCoalescingAndMovesDoNot)
{
    AppState& a = make();
    AppState& b = make();
    a.checkpointPalette(QStringLiteral("edit-0"));
    a.checkpointSeeds();
    // Undoing the seed step moves it to the redos and leaves the keyed palette step on top, ready
    // to be folded into.
    history().undo();
    ASSERT_EQ(history().redos().size(), 1u);
    a.checkpointPalette(QStringLiteral("edit-0")); // folds into the step below the undone one
    EXPECT_EQ(history().entries().size(), 1u);
    EXPECT_EQ(history().redos().size(), 1u);

    // Without a key this cannot fold, so it counts as a new step.
    b.checkpointPalette(std::nullopt);
    EXPECT_TRUE(history().redos().empty()) << "a new step empties them";
    a.checkpointSeeds();
    history().undo();
    ASSERT_EQ(history().redos().size(), 1u);
    // The top entry at this point is b's palette step. It is turned into a move in place, so the
    // count stays at two and the redo step survives.
    history().extendTopToMove(a, b);
    EXPECT_EQ(history().redos().size(), 1u);
    EXPECT_TRUE(std::holds_alternative<AppUndo::Entry::Move>(history().entries().back().step));
    EXPECT_EQ(history().entries().size(), 2u);
}

TEST_F(Undo, CoalescingFollowsKeyWindowGestureAndTime)
{
    struct Case {
        const char* name;
        bool held;
        bool releasedBetween;
        qint64 gapMs;
        const char* secondKey;
        bool otherWindow;
        std::size_t steps;
    };
    // With the button up, the same key folds until a limit between 1.9 and 2.1 seconds. While the
    // button stays down time does not matter, so even 60 seconds folds, but a release in between
    // ends the series after 100 ms. A different key, a missing key or another window starts a new
    // step whatever the gap.
    const Case cases[] = {
        {"button up, 1.9 s", false, false, 1900, "edit-3", false, 1},
        {"button up, 2.1 s", false, false, 2100, "edit-3", false, 2},
        {"held a long time", true, false, 60000, "edit-3", false, 1},
        {"held, released between", true, true, 100, "edit-3", false, 2},
        {"other key", false, false, 100, "edit-4", false, 2},
        {"no key", false, false, 100, nullptr, false, 2},
        {"other window", false, false, 100, "edit-3", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The history is shared, so steps from the row before would spoil the count.
        history().reset();
        // The clock and the button probe read fixture members at the moment they are called, so
        // changing undoClock and buttonDown below steers the history directly.
        history().setClock([this] { return undoClock; });
        history().setLeftButtonProbe([this] { return buttonDown; });
        AppState& a = make();
        AppState& b = make();
        buttonDown = c.held;
        a.checkpointPalette(QStringLiteral("edit-3"));
        if (c.releasedBetween)
            history().noteLeftButtonReleased();
        // The clock runs on from row to row; only the gap between the two checkpoints of a row
        // matters.
        undoClock = undoClock.addMSecs(c.gapMs);
        AppState& second = c.otherWindow ? b : a;
        second.checkpointPalette(c.secondKey ? std::optional<QString>(QString::fromLatin1(c.secondKey))
                                             : std::nullopt);
        EXPECT_EQ(history().entries().size(), c.steps);
    }
}

TEST_F(Undo, ACoalescedSeriesUndoesAsOne)
{
    AppState& state = make();
    state.setCustomPalette({red, green});
    state.resetPaletteSwatchIDs();
    state.setPaletteIsDirty(false);
    for (int i = 1; i <= 5; ++i) {
        // Five edits with gaps of 1.5 seconds span 6 seconds in all. They stay one step because
        // the limit is measured from the latest edit, not from the first.
        undoClock = undoClock.addMSecs(1500); // each edit refreshes the step
        state.applyEdit(TvColor{0, 0, i / 5.0, 1}, 1);
    }
    ASSERT_EQ(history().entries().size(), 1u);
    EXPECT_EQ(history().title(), QStringLiteral("Undo Colour Change"));
    history().undo();
    // The step keeps the colours from before the first edit, so one undo passes over all four
    // blues in between and brings back green.
    EXPECT_EQ(state.customPalette(), (std::vector<TvColor>{red, green}));
    EXPECT_FALSE(state.paletteIsDirty());
    EXPECT_EQ(lastNotice(), QStringLiteral("Undid colour change"));
}

TEST_F(Undo, Titles)
{
    // With no step on the list the title is the bare verb and its trailing space.
    EXPECT_EQ(history().title(), QStringLiteral("Undo "));
    EXPECT_EQ(history().redoTitle(), QStringLiteral("Redo "));
    AppState& state = make();
    state.checkpointPalette(std::nullopt);
    EXPECT_EQ(history().title(), QStringLiteral("Undo Palette Change"));
    state.checkpointSeeds();
    EXPECT_EQ(history().title(), QStringLiteral("Undo Seed Change"));
    // The key decides the wording of a bench step: none reads as clearing the Bench, any key used
    // here as a plain change.
    history().checkpointBench({}, {}, std::nullopt);
    EXPECT_EQ(history().title(), QStringLiteral("Undo Clearing the Bench"));
    history().checkpointBench({}, {}, QStringLiteral("well-1"));
    EXPECT_EQ(history().title(), QStringLiteral("Undo Bench Change"));
    AppState& other = make();
    other.checkpointPalette(std::nullopt);
    // The step on top belongs to the other window; extending it changes its title from a palette
    // change to a move.
    history().extendTopToMove(state, other);
    EXPECT_EQ(history().title(), QStringLiteral("Undo Moving a Colour"));
    history().undo();
    EXPECT_EQ(history().redoTitle(), QStringLiteral("Redo Moving a Colour"));
}

TEST_F(Undo, UndoAndRedoOfAPaletteStep)
{
    AppState& state = make();
    // Gives the state a window number, so that the notice can be checked for the window it is sent
    // to.
    windows[&state] = 3;
    state.addToPalette(red);
    state.addToPalette(green);
    // Each addition left its own step, so one undo takes away green alone.
    history().undo();
    EXPECT_EQ(state.customPalette(), std::vector<TvColor>{red});
    EXPECT_EQ(lastNotice(), QStringLiteral("Undid palette change"));
    EXPECT_EQ(notices.back().window, 3);
    history().redo();
    EXPECT_EQ(state.customPalette(), (std::vector<TvColor>{red, green}));
    EXPECT_EQ(lastNotice(), QStringLiteral("Redid palette change"));
    // A redo hands its step back to the undo list without counting as a new one: two entries
    // again, and no redo left.
    EXPECT_EQ(history().entries().size(), 2u);
    EXPECT_TRUE(history().redos().empty());
}

TEST_F(Undo, UndoRestoresNameFlagAndColoursWithoutMarkingTheChange)
{
    AppState& state = make();
    state.setCustomPalette(distinctColours(5));
    state.resetPaletteSwatchIDs();
    state.setSelectedSwatch(4);
    state.checkpointPalette(std::nullopt); // untitled, unsaved, five colours
    state.setCustomPalette(distinctColours(2));
    state.setCurrentPaletteName(QStringLiteral("Moss"));
    state.setCurrentPaletteURL(QUrl::fromLocalFile(QStringLiteral("/p/Moss.gpl")));
    state.setPaletteIsDirty(false);
    state.setSelectedSwatch(1);

    // The step holds no name and no file, while the state now has both, so the undo clears them
    // along with bringing back the five colours.
    history().undo();
    EXPECT_EQ(state.customPalette().size(), 5u);
    EXPECT_FALSE(state.currentPaletteName());
    EXPECT_FALSE(state.currentPaletteURL()) << "the name differs, so the file binding goes";
    EXPECT_TRUE(state.paletteIsDirty());
    // The selection is not part of what is restored. It was 4 at the checkpoint and 1 at the undo,
    // and it stays 1 because that index still exists.
    EXPECT_EQ(state.selectedSwatch(), 1);

    // Index 4 is valid among five colours, but the redo brings back the two-colour palette, where
    // it is out of range.
    state.setSelectedSwatch(4);
    history().redo();
    EXPECT_FALSE(state.selectedSwatch()) << "a selection beyond the restored colours is cleared";
}

TEST_F(Undo, UndoingBackToALoadedPaletteBringsBackItsFile)
{
    AppState& state = make();
    // As loading leaves it: the colours bound to their file, clean.
    state.setReplacingPalette(true);
    state.setCustomPalette({red, green});
    state.setReplacingPalette(false);
    state.resetPaletteSwatchIDs();
    state.setCurrentPaletteName(QStringLiteral("Moss"));
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/p/Moss.ase"));
    state.setCurrentPaletteURL(file);
    state.setPaletteIsDirty(false);

    // No checkpoint is made by hand here: replacePalette records the loaded palette with its name,
    // its file and its clean flag before it swaps the colours.
    state.replacePalette({blue}, {}); // untitled now, with its own step
    EXPECT_FALSE(state.currentPaletteURL());
    history().undo();
    EXPECT_EQ(state.currentPaletteName(), QStringLiteral("Moss"));
    EXPECT_EQ(state.currentPaletteURL(), file) << "Save must write Moss.ase again, not a colour list";
    EXPECT_FALSE(state.paletteIsDirty());
    // The redo returns to the untitled palette and drops the file again. The second undo shows
    // that the binding also survives the trip through the redo list.
    history().redo();
    EXPECT_FALSE(state.currentPaletteURL());
    history().undo();
    EXPECT_EQ(state.currentPaletteURL(), file);
}

TEST_F(Undo, StepsOfWindowsThatAreGoneRestoreNothing)
{
    AppState& state = make();
    state.addToPalette(red);
    state.checkpointSeeds();
    // With no state registered, the steps below have no window to be applied to.
    registered.clear();
    // Clears what came before, so the check at the end sees only what the two undos say.
    notices.clear();
    history().undo();
    history().undo();
    // Each undo still uses up its step, but it leaves no redo behind and posts no notice.
    EXPECT_TRUE(history().entries().empty());
    EXPECT_TRUE(history().redos().empty());
    EXPECT_TRUE(notices.empty());
}

TEST_F(Undo, AMoveRestoresBothWindows)
{
    AppState& from = make();
    AppState& to = make();
    from.setCustomPalette({red, green});
    from.resetPaletteSwatchIDs();
    to.checkpointPalette(std::nullopt);
    // This must run before either palette changes: the receiving window's colours are already in
    // the step, and the source's are added as they stand now, red and green.
    history().extendTopToMove(from, to);
    ASSERT_EQ(history().entries().size(), 1u);
    to.setCustomPalette({green});
    from.setCustomPalette({red});
    history().undo();
    EXPECT_EQ(from.customPalette(), (std::vector<TvColor>{red, green}));
    EXPECT_TRUE(to.customPalette().empty());
    ASSERT_EQ(history().redos().size(), 1u);
    // The undo kept the colours both windows had just before it, so a single redo puts the two
    // palettes back together.
    history().redo();
    EXPECT_EQ(to.customPalette(), std::vector<TvColor>{green});
    EXPECT_EQ(from.customPalette(), std::vector<TvColor>{red});
}

TEST_F(Undo, ClosingAWindowDiscardsItsStepsFromBothLists)
{
    AppState& a = make();
    AppState& b = make();
    a.checkpointPalette(std::nullopt);
    b.checkpointSeeds();
    history().checkpointBench({}, {}, std::nullopt);
    b.checkpointPalette(std::nullopt);
    history().extendTopToMove(a, b);
    a.checkpointSeeds();
    b.checkpointPalette(std::nullopt);
    // Five entries remain: a's palette, b's seeds, the bench, the move and a's seeds.
    history().undo(); // b's palette step goes to the redos
    // Discarding a takes its palette step, its seed step and the move, which names a as one of its
    // two windows. The seeds of b and the bench step stay, as does b's undone step among the
    // redos.
    history().discardEntries(a.id());
    ASSERT_EQ(history().entries().size(), 2u);
    EXPECT_TRUE(std::holds_alternative<AppUndo::Entry::Seeds>(history().entries()[0].step));
    EXPECT_TRUE(std::holds_alternative<AppUndo::Entry::Bench>(history().entries()[1].step));
    EXPECT_EQ(history().redos().size(), 1u);
}

TEST_F(Undo, ATextFieldTakesUndoEvenWithNothingToUndo)
{
    AppState& state = make();
    state.addToPalette(red);
    int textUndos = 0;
    // Returning true claims the undo for the text field. The history stops there, so the red
    // colour and its step are left alone.
    WorkspaceServices::shared().textFieldUndo = [&](bool) {
        ++textUndos;
        return true;
    };
    history().undo();
    EXPECT_EQ(textUndos, 1);
    EXPECT_EQ(state.customPalette().size(), 1u);
    EXPECT_EQ(history().entries().size(), 1u);
}

TEST_F(Undo, BenchStepsGoThroughTheBench)
{
    const BenchColumn now{QUuid::createUuid(), red, BenchColumn::Source::staged(), std::nullopt};
    const BenchColumn before{QUuid::createUuid(), green, BenchColumn::Source::derived(), std::nullopt};
    std::pair<std::vector<BenchColumn>, std::vector<BenchWell>> bench{{now}, {}};
    // Reader and writer share one local pair, so the history always sees the bench as its last
    // undo or redo left it.
    WorkspaceServices::shared().benchState = [&] { return bench; };
    WorkspaceServices::shared().setBenchState = [&](const std::vector<BenchColumn>& c, const std::vector<BenchWell>& w,
                                                    const std::optional<BenchSelection>&) { bench = {c, w}; };
    // A bench step names no workspace window, so its notice goes to the key window, here 9.
    WorkspaceServices::shared().keyWindowNumber = [] { return std::optional<qint64>(9); };
    history().checkpointBench({before}, {}, std::nullopt);
    history().undo();
    EXPECT_EQ(bench.first, std::vector<BenchColumn>{before});
    EXPECT_EQ(lastNotice(), QStringLiteral("Undid clearing the Bench"));
    EXPECT_EQ(notices.back().window, 9);
    // The redo sets what benchState returned at the moment of the undo, which is the staged red
    // column.
    history().redo();
    EXPECT_EQ(bench.first, std::vector<BenchColumn>{now});
}
