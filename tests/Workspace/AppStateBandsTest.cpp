// Seeds, the step count, modes and the bands they generate.
#include "WorkspaceFixture.h"

#include "Model/Harmony.h"

namespace {

// Drives a workspace through its modes, seeds, step count and view state, and checks the bands of
// colours that come out. The table pairs inputs with the expected band lengths; the parameterised
// test passes one row at a time through the setters, then compares currentBands with both the
// table and a direct call of Harmony::bands. The other tests make their own workspaces and cover
// the cached result, the default last seed, clamping, the reset on a mode change, and undo. Where
// fixture counters such as transitions are checked for one action, they are cleared or read just
// before it.
struct BandShape {
    const char* name;
    HarmonyMode mode;
    qint64 steps;
    // Ramp takes no notice of this: its row with 6 shades still expects one band of 4.
    qint64 shades;
    BlendSpace space;
    std::vector<std::size_t> lengths; // the length of each band
};

// Ramp and analogous at one shade give one band as long as the step count. The anchored modes put
// their anchors in a single band at one shade, but give one band per anchor above that: triadic
// with 4 shades is {4, 4, 4}, whatever its 9 steps say.
const BandShape bandShapes[] = {
    {"ramp five sRGB", HarmonyMode::ramp, 5, 1, BlendSpace::sRGB, {5}},
    {"ramp fifteen okLab", HarmonyMode::ramp, 15, 1, BlendSpace::okLab, {15}},
    {"ramp ignores shades", HarmonyMode::ramp, 4, 6, BlendSpace::sRGB, {4}},
    {"monochromatic seven", HarmonyMode::monochromatic, 7, 1, BlendSpace::okLab, {7}},
    {"complementary anchors", HarmonyMode::complementary, 5, 1, BlendSpace::sRGB, {2}},
    {"complementary shades", HarmonyMode::complementary, 5, 3, BlendSpace::okLab, {3, 3}},
    {"split complementary", HarmonyMode::splitComplementary, 5, 1, BlendSpace::sRGB, {3}},
    {"triadic shades", HarmonyMode::triadic, 9, 4, BlendSpace::sRGB, {4, 4, 4}},
    {"tetradic", HarmonyMode::tetradic, 5, 1, BlendSpace::okLab, {4}},
    {"square shades", HarmonyMode::square, 5, 2, BlendSpace::okLab, {2, 2, 2, 2}},
    {"analogous follows steps", HarmonyMode::analogous, 6, 1, BlendSpace::sRGB, {6}},
    {"analogous at least three", HarmonyMode::analogous, 3, 1, BlendSpace::okLab, {3}},
    {"analogous largest", HarmonyMode::analogous, 15, 15, BlendSpace::okLab,
     std::vector<std::size_t>(15, 15)},
};

// WorkspaceFixture is already a test class, as TEST_F uses it directly, so just the parameter
// interface is added. Deriving from TestWithParam instead would bring in a second ::testing::Test
// base.
class BandGeneration : public WorkspaceFixture, public ::testing::WithParamInterface<BandShape> {};

} // namespace

TEST_P(BandGeneration, FollowsModeStepsShadesAndSpace)
{
    const BandShape& c = GetParam();
    AppState& state = make();
    const TvColor seed{0.8, 0.3, 0.1, 1};
    state.setFirst(seed);
    state.setMode(c.mode);
    state.setStepCount(c.steps);
    state.setShadesPerAnchor(c.shades);
    state.setBlendSpace(c.space);

    // One result is held for all the checks below, so the lengths, the flat list and the colours
    // are read from the same object.
    const auto bands = state.currentBands();
    std::vector<std::size_t> lengths;
    std::size_t total = 0;
    for (const auto& band : bands->bands) {
        lengths.push_back(band.size());
        total += band.size();
    }
    EXPECT_EQ(lengths, c.lengths);
    // This has to stop the test on a mismatch, because the last loop indexes swatches once for
    // each colour of each band and would run past the end of a shorter list.
    ASSERT_EQ(bands->swatches.size(), total);
    // The workspace hands the generation its seeds as they are, white for a missing last.
    EXPECT_EQ(bands->bands, Harmony::bands(seed, white, c.mode, int(c.steps), int(c.shades), c.space));
    // The position runs on across bands instead of restarting: with lengths {3, 3}, the first
    // colour of band 1 is swatch 3. Flat indices used elsewhere, such as seedIndices, count the
    // same way.
    std::size_t flat = 0;
    for (const auto& band : bands->bands) {
        for (const auto& colour : band)
            EXPECT_EQ(bands->swatches[flat++], colour);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, BandGeneration, ::testing::ValuesIn(bandShapes), [](const auto& info) {
    std::string name = info.param.name;
    // GoogleTest accepts only letters, digits and underscores in a parameter name, so "ramp five
    // sRGB" becomes "ramp_five_sRGB". The names must also stay distinct after this replacement.
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

using Bands = WorkspaceFixture;

// No mode is set here, so the test relies on a new workspace starting in the palette builder.
TEST_F(Bands, ThePaletteBuilderCutsThePaletteIntoRowsOfSixteen)
{
    // The edges of the cut: an empty palette gives no row at all instead of one empty row, 16
    // swatches just fill a row, and the 17th opens a second row of one. 256 is the size at which a
    // palette counts as full.
    const struct {
        int swatches;
        std::vector<std::size_t> rows;
    } cases[] = {{0, {}}, {1, {1}}, {16, {16}}, {17, {16, 1}}, {256, std::vector<std::size_t>(16, 16)}};
    for (const auto& c : cases) {
        AppState& state = make();
        state.setCustomPalette(distinctColours(c.swatches));
        std::vector<std::size_t> rows;
        for (const auto& band : state.currentBands()->bands)
            rows.push_back(band.size());
        EXPECT_EQ(rows, c.rows) << c.swatches << " swatches";
        // Cutting into rows must neither drop nor reorder anything: the flat list is the palette
        // itself.
        EXPECT_EQ(state.currentBands()->swatches, state.customPalette());
    }
}

TEST_F(Bands, AHarmonyWithoutAFirstSeedHasNoBands)
{
    AppState& state = make();
    state.setMode(HarmonyMode::triadic);
    // The result can still be dereferenced without a seed. Callers get an object with no bands in
    // it, not a null one.
    EXPECT_TRUE(state.currentBands()->bands.empty());
    EXPECT_TRUE(state.seedIndices().empty());
    EXPECT_FALSE(state.baseLocation());
    EXPECT_FALSE(state.isReady());
}

TEST_F(Bands, TheCacheAnswersUnchangedInputsAndFollowsEveryInput)
{
    AppState& state = make();
    state.setMode(HarmonyMode::ramp);
    state.setFirst(red);
    // Holding this result keeps its object alive, so a rebuilt one cannot land at the same address
    // and make the pointer comparisons below meaningless.
    const auto a = state.currentBands();
    // Compares addresses, not contents: bands rebuilt with equal colours would fail here.
    EXPECT_EQ(state.currentBands().get(), a.get()) << "a hit returns the cached bands";
    state.setStepCount(7);
    const auto b = state.currentBands();
    EXPECT_NE(b.get(), a.get());
    EXPECT_EQ(b->swatches.size(), 7u);
    state.setLast(blue);
    // A ramp ends on its last seed exactly, so the final swatch shows whether the new seed reached
    // the bands.
    EXPECT_EQ(state.currentBands()->swatches.back(), blue);
    state.setMode(HarmonyMode::paletteBuilder);
    state.setCustomPalette({green});
    EXPECT_EQ(state.currentBands()->swatches, std::vector<TvColor>{green});
    // Mode, seeds and step count stay as they were, so the palette is the one input that can
    // invalidate the cached bands here.
    state.setCustomPalette({green, red});
    EXPECT_EQ(state.currentBands()->swatches.size(), 2u) << "the palette version is part of the key";
}

TEST_F(Bands, TheFirstSeedDefaultsTheLastToWhite)
{
    AppState& state = make(true);
    state.setMode(HarmonyMode::ramp);
    // Cleared after the mode change, so that the count below can come from the first seed alone.
    contentChanges = 0;
    state.setFirst(red);
    EXPECT_EQ(state.last(), white);
    EXPECT_FALSE(state.lastIsExplicit());
    EXPECT_FALSE(state.defaultingLast());
    EXPECT_TRUE(state.hasPendingSave());
    EXPECT_GT(contentChanges, 0) << "the window is reshaped once the workspace is ready";
    // While the last seed is merely the default, the footer still offers to pick it. Once blue is
    // set explicitly below, there is nothing left for it to pick.
    EXPECT_EQ(state.footerPick(), AppState::FooterPick::lastSeed);

    state.setLast(blue);
    EXPECT_TRUE(state.lastIsExplicit());
    EXPECT_FALSE(state.footerPick());
    state.setFirst(std::nullopt);
    EXPECT_EQ(state.last(), blue) << "clearing the first seed leaves the last";
}

TEST_F(Bands, TheStepCountIsClampedAndSavesOnlyOnAChange)
{
    AppState& state = make(true);
    // Counts are held to 3 through 15: 2 and -5 rise to 3, 99 falls to 15, and the two limits
    // themselves pass unchanged. The row with 8 must stay last, because the check after the loop
    // writes 8 again and expects no change.
    const struct {
        qint64 written;
        qint64 stored;
    } cases[] = {{2, 3}, {99, 15}, {-5, 3}, {3, 3}, {15, 15}, {8, 8}};
    for (const auto& c : cases) {
        state.setStepCount(c.written);
        EXPECT_EQ(state.stepCount(), c.stored) << c.written;
    }
    advance(1);
    // Taken after the loop's own saves, so only a save caused by the repeated 8 could make the
    // list grow.
    const auto before = scheduled.size();
    state.setStepCount(8);
    EXPECT_EQ(scheduled.size(), before) << "an unchanged count does not save";
}

TEST_F(Bands, ChangingTheModeResetsTheViewState)
{
    AppState& state = make();
    state.setMode(HarmonyMode::ramp);
    state.setFirst(red);
    endNestedLoops();
    // Fills each piece of view state that a mode change is expected to clear. It runs before both
    // mode changes, since the first one empties what it set.
    auto dirtyViewState = [&] {
        state.setExpandedBands({1});
        state.setClosingBands({2});
        state.setEditingBands({1});
        state.setSelectedSwatch(1);
        state.setClosingSwatches({3});
        state.setMeasuredExpansionHeights({{1, 300}});
        state.displayedRowHeights().cell(0).setHeight(99);
        // Row 9 lies beyond the three swatches of the palette set later, so entering the palette
        // builder has to drop its height instead of resetting it.
        state.displayedRowHeights().cell(9).setHeight(99);
    };

    dirtyViewState();
    // The counters are cleared after the state is dirtied, so that they show the mode change
    // alone.
    transitions = 0;
    closedPictureWindows.clear();
    state.setMode(HarmonyMode::complementary);
    EXPECT_TRUE(state.expandedBands().empty());
    EXPECT_TRUE(state.closingBands().empty());
    EXPECT_TRUE(state.editingBands().empty());
    EXPECT_FALSE(state.selectedSwatch());
    EXPECT_TRUE(state.closingSwatches().empty());
    EXPECT_TRUE(state.measuredExpansionHeights().empty());
    EXPECT_TRUE(state.modeJustChanged());
    // Leaving one harmony for another closes this workspace's picture windows, once and by its own
    // id. Entering the palette builder, further down, closes none.
    EXPECT_EQ(closedPictureWindows, std::vector<QUuid>{state.id()});
    EXPECT_EQ(transitions, 1);
    EXPECT_EQ(state.displayedRowHeights().cell(0).height(), 99) << "between harmonies the rows stay";

    endNestedLoops();
    // The palette has to be in place before the switch, because its three swatches decide which
    // rows get a height on entry.
    state.setCustomPalette(distinctColours(3));
    dirtyViewState();
    closedPictureWindows.clear();
    state.setMode(HarmonyMode::paletteBuilder);
    EXPECT_TRUE(closedPictureWindows.empty());
    for (qint64 row = 0; row < 3; ++row)
        EXPECT_EQ(state.displayedRowHeights().cell(row).height(), 60) << row;
    // A cell without a height answers with an empty value, which tells a dropped row from one
    // reset to 60.
    EXPECT_FALSE(state.displayedRowHeights().cell(9).height());
}

// Setting the mode a workspace already has skips the whole reset: the selection survives and no
// transition runs. A save is still scheduled, unlike an unchanged step count, which schedules
// none.
TEST_F(Bands, TheSameModeOnlySaves)
{
    AppState& state = make(true);
    state.setSelectedSwatch(2);
    advance(1);
    transitions = 0;
    state.setMode(HarmonyMode::paletteBuilder);
    EXPECT_EQ(state.selectedSwatch(), 2);
    EXPECT_FALSE(state.modeJustChanged());
    EXPECT_EQ(transitions, 0);
    EXPECT_EQ(pendingSaves(), 1);
}

TEST_F(Bands, SeedIndicesAndTheBaseLocation)
{
    AppState& state = make();
    state.setFirst(TvColor{0.2, 0.5, 0.7, 1});
    state.setMode(HarmonyMode::ramp);
    // No step count is set, so index 4 rests on the default of five steps: a ramp has its first
    // seed at 0 and its last at steps - 1.
    EXPECT_EQ(state.seedIndices(), (std::set<qint64>{0, 4}));
    EXPECT_EQ(state.seedRole(0), AppState::SeedRole::first);
    EXPECT_EQ(state.seedRole(4), AppState::SeedRole::last);
    EXPECT_FALSE(state.seedRole(2));

    state.setMode(HarmonyMode::complementary);
    state.setShadesPerAnchor(3);
    // The first colour of band 0 is the seed itself.
    EXPECT_EQ(state.baseLocation(), (AppState::BandLocation{0, 0}));
    // Band 0, offset 0 is flat index 0. Complementary has no last seed among its swatches, so one
    // index remains even with two bands of three.
    EXPECT_EQ(state.seedIndices(), std::set<qint64>{0});
    EXPECT_EQ(state.seedRole(0), AppState::SeedRole::first);

    state.setMode(HarmonyMode::paletteBuilder);
    EXPECT_TRUE(state.seedIndices().empty());
    EXPECT_FALSE(state.seedRole(0));
    // The palette is empty here, yet index 7 comes back as a swatch target: editTarget does not
    // check the index against the palette.
    EXPECT_EQ(state.editTarget(7), (AppState::EditTarget{AppState::EditTarget::Kind::swatch, 7}));
}

TEST_F(Bands, DisplayedCountAndSecondColour)
{
    AppState& state = make();
    state.setStepCount(7);
    // The count follows steps or anchors, never shades: split complementary with 3 shades shows 3,
    // not 9. The second colour applies to a ramp and to the harmony rows with more than one shade.
    // The palette builder row counts 0 because its palette is empty, and its 5 shades do not bring
    // in a second colour.
    const struct {
        HarmonyMode mode;
        qint64 shades;
        qint64 count;
        bool second;
    } cases[] = {
        {HarmonyMode::ramp, 1, 7, true},           {HarmonyMode::analogous, 1, 7, false},
        {HarmonyMode::monochromatic, 1, 7, false}, {HarmonyMode::monochromatic, 2, 7, true},
        {HarmonyMode::complementary, 1, 2, false}, {HarmonyMode::splitComplementary, 3, 3, true},
        {HarmonyMode::triadic, 1, 3, false},       {HarmonyMode::tetradic, 1, 4, false},
        {HarmonyMode::square, 1, 4, false},        {HarmonyMode::paletteBuilder, 5, 0, false},
    };
    for (const auto& c : cases) {
        state.setMode(c.mode);
        // Written for each row because one workspace serves them all; otherwise the 3 shades of
        // split complementary would carry over into triadic.
        state.setShadesPerAnchor(c.shades);
        EXPECT_EQ(state.displayedCount(), c.count) << caseName(c.mode).toStdString();
        EXPECT_EQ(state.secondColorApplies(), c.second) << caseName(c.mode).toStdString();
    }
}

// The ramp has no first seed and therefore no bands, yet index 1 still yields green: the colour is
// looked up in the palette, not in the bands on show. Index 2 is one past the end and gives no
// colour.
TEST_F(Bands, SelectedColourReadsThePaletteInEveryMode)
{
    AppState& state = make();
    state.setCustomPalette({red, green});
    state.setMode(HarmonyMode::ramp);
    state.setSelectedSwatch(1);
    EXPECT_EQ(state.selectedColor(), green);
    state.setSelectedSwatch(2);
    EXPECT_FALSE(state.selectedColor());
}

TEST_F(Bands, RestoringSeedsIsNotAUserEdit)
{
    AppState& state = make();
    state.setMode(HarmonyMode::ramp);
    contentChanges = 0;
    // The last argument restores whether the last seed was explicit, so blue comes back as a
    // default although it is not white.
    state.restoreSeeds(red, blue, false);
    EXPECT_EQ(state.first(), red);
    EXPECT_EQ(state.last(), blue);
    EXPECT_FALSE(state.lastIsExplicit());
    EXPECT_EQ(contentChanges, 0) << "no reshaping while restoring";
    EXPECT_TRUE(AppUndo::shared().entries().empty());
}

TEST_F(Bands, ClearingTheSeedsSaysClearedAndIsOneUndoStep)
{
    AppState& state = make();
    // Ties the workspace to a window number, which the notice must carry so that it appears in the
    // right window.
    windows[&state] = 42;
    state.setMode(HarmonyMode::ramp);
    state.setFirst(red);
    state.setLast(blue);
    state.setExpandedBands({1});
    state.setSelectedSwatch(1);
    state.clearSeeds();
    EXPECT_FALSE(state.first());
    EXPECT_FALSE(state.last());
    EXPECT_FALSE(state.lastIsExplicit());
    EXPECT_TRUE(state.expandedBands().empty());
    EXPECT_FALSE(state.selectedSwatch());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].message, QStringLiteral("Cleared"));
    EXPECT_GE(notices[0].seconds, 1.4);
    EXPECT_EQ(notices[0].window, 42);
    EXPECT_FALSE(notices[0].actionTitle);
    // The count also shows that setFirst and setLast record nothing themselves, and that clearing
    // both seeds makes one step, not two.
    ASSERT_EQ(AppUndo::shared().entries().size(), 1u);

    AppUndo::shared().undo();
    EXPECT_EQ(state.first(), red);
    EXPECT_EQ(state.last(), blue);
    // The step keeps the explicit flag with the colours; without it, blue would return as a mere
    // default.
    EXPECT_TRUE(state.lastIsExplicit());

    // Seeds already empty: nothing to bring back, no step.
    state.clearSeeds();
    // The call before this one clears the seeds that undo brought back and records a step. This
    // one finds them empty, so the count stays at 1.
    state.clearSeeds();
    EXPECT_EQ(AppUndo::shared().entries().size(), 1u);
}

// Unlike setFirst and setLast, setSeed records a step at each call, even when blue replaces blue.
// The first undo therefore changes nothing visible, and the second takes the last seed back to its
// default white, with the explicit flag down again.
TEST_F(Bands, SetSeedRecordsAStepEvenForTheSameColour)
{
    AppState& state = make();
    state.setMode(HarmonyMode::ramp);
    state.setSeed(AppState::SeedRole::first, red);
    state.setSeed(AppState::SeedRole::last, blue);
    state.setSeed(AppState::SeedRole::last, blue);
    EXPECT_EQ(AppUndo::shared().entries().size(), 3u);
    EXPECT_TRUE(state.lastIsExplicit());
    AppUndo::shared().undo();
    AppUndo::shared().undo();
    EXPECT_EQ(state.first(), red);
    EXPECT_EQ(state.last(), white);
    EXPECT_FALSE(state.lastIsExplicit());
    EXPECT_EQ(lastNotice(), QStringLiteral("Undid seed change"));
}

TEST_F(Bands, EditsOfSwatchesFoldIntoOneStepAndSeedEditsRecordNone)
{
    AppState& state = make();
    state.setCustomPalette(distinctColours(6));
    for (int i = 0; i < 10; ++i) {
        state.applyEdit(TvColor{0.1 * i, 0, 0, 1}, 3);
        // Moves the undo clock by hand, so the ten edits lie 100 ms apart whatever the machine's
        // speed. Folding depends on this spacing as well as on the swatch staying the same.
        undoClock = undoClock.addMSecs(100);
    }
    EXPECT_EQ(AppUndo::shared().entries().size(), 1u);
    EXPECT_EQ(state.selectedSwatch(), 3);
    // The fold keeps the latest colour: the last pass has i = 9, so red is 0.9.
    EXPECT_EQ(state.customPalette()[3], (TvColor{0.9, 0, 0, 1}));
    state.applyEdit(red, 4);
    EXPECT_EQ(AppUndo::shared().entries().size(), 2u) << "another swatch starts a new step";

    state.setMode(HarmonyMode::ramp);
    state.setFirst(red);
    const auto steps = AppUndo::shared().entries().size();
    // In a ramp, index 0 is the first seed, so the edit goes to the seed instead of palette swatch
    // 0 and adds no undo step.
    state.applyEdit(blue, 0);
    EXPECT_EQ(state.first(), blue);
    EXPECT_EQ(AppUndo::shared().entries().size(), steps);
}

// One detail at most is open, so expanding 2 closes 5, while the editor entries of both remain.
// Closing a detail does not remove its editor entry; toggleEditor does, which is why taking out 5
// leaves {2}.
TEST_F(Bands, TogglingDetailsAndEditors)
{
    AppState& state = make();
    state.setCustomPalette(distinctColours(8));
    state.toggleExpanded(5);
    state.toggleExpanded(2);
    EXPECT_EQ(state.expandedBands(), std::set<qint64>{2});
    EXPECT_EQ(state.selectedSwatch(), 2);
    EXPECT_EQ(state.editingBands(), (std::set<qint64>{2, 5}));
    state.toggleExpanded(2);
    EXPECT_TRUE(state.expandedBands().empty());
    EXPECT_TRUE(state.editingBands().contains(2)) << "closing the detail leaves the editor entry";
    state.toggleEditor(5);
    EXPECT_EQ(state.editingBands(), std::set<qint64>{2});
}

TEST_F(Bands, APaletteFooterPickTurnsIntoAFirstSeedWhenTheModeChanged)
{
    AppState& state = make();
    std::function<void(std::optional<TvColor>)> pending;
    // Stands in for the colour picker and keeps its callback, so that the test can change the mode
    // between the question and the answer.
    WorkspaceServices::shared().pickColour = [&](auto done) { pending = std::move(done); };
    state.runFooterPick();
    // Calling an empty std::function throws, so the test stops here if the picker was never asked.
    ASSERT_TRUE(pending);
    state.setMode(HarmonyMode::triadic);
    // The answer goes where the mode at this moment sends it, not where the pick began: triadic
    // has no first seed, so red becomes that seed and the palette stays empty.
    pending(red);
    EXPECT_EQ(state.first(), red);
    EXPECT_TRUE(state.customPalette().empty());
}
