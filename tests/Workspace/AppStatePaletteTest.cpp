// Editing the hand-built palette: adding, the 256 limit, duplicates,
// replacing, naming, removing, clearing and the notices that go with them.
#include "WorkspaceFixture.h"

#include "Model/ColorKeys.h"
#include "Model/ColorNames.h"

using Palette = WorkspaceFixture;

namespace {

// The undo history is one shared object and not part of an AppState, so this counts the steps of
// all states together.
std::size_t steps()
{
    return AppUndo::shared().entries().size();
}

} // namespace

// Colours are compared after rounding to 8 bits a channel: 0.0001 times 255 is 0.03, which rounds
// to 0 and makes the third colour equal to red. The palette then selects and reveals swatch 0 and
// records no step, which leaves 2 for the two real additions.
TEST_F(Palette, AColourAlreadyThereIsSelectedAndNotAddedAgain)
{
    AppState& state = make();
    windows[&state] = 5;
    state.addToPalette(red);
    state.addToPalette(green);
    state.addToPalette(TvColor{1.0, 0.0001, 0, 1}); // the same 8-bit colour as red
    EXPECT_EQ(state.customPalette().size(), 2u);
    EXPECT_EQ(state.selectedSwatch(), 0);
    EXPECT_EQ(state.revealSwatch(), 0);
    EXPECT_EQ(steps(), 2u);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].message, QStringLiteral("#FF0000 is already in this palette"));
    EXPECT_EQ(notices[0].window, 5);
    EXPECT_EQ(notices[0].seconds, 1.4);

    // Alpha takes part in the comparison: 0.5 times 255 is 127.5 and 0.501 times 255 is 127.8,
    // both round to 128, or 80 in hex, and so the second of these is refused.
    state.addToPalette(TvColor{0, 0, 1, 0.5});
    state.addToPalette(TvColor{0, 0, 1, 0.501}); // alpha 128 both
    EXPECT_EQ(lastNotice(), QStringLiteral("#0000FF80 is already in this palette"));

    // The flag lets an equal colour in, so a second red goes to the end at index 3 and becomes the
    // selection. The identities must grow along with the colours, one for each swatch.
    state.addToPalette(red, true);
    EXPECT_EQ(state.customPalette().size(), 4u) << "duplicates when asked for";
    EXPECT_EQ(state.selectedSwatch(), 3);
    EXPECT_EQ(state.paletteSwatchIDs().size(), 4u);
}

TEST_F(Palette, TheSameSwatchKeyIsTheEightDigitHexInLowerCase)
{
    EXPECT_EQ(ColorKeys::hexKey(TvColor{1, 0.5, 0, 0.8}), QStringLiteral("ff8000cc"));
    EXPECT_EQ(ColorKeys::hexKey(TvColor{0, 0, 1, 0.5}), ColorKeys::hexKey(TvColor{0, 0, 1, 0.501}));
    EXPECT_NE(ColorKeys::hexKey(TvColor{0, 0, 1, 0.5}), ColorKeys::hexKey(TvColor{0, 0, 1, 0.51}));
}

// A refused colour is never refused unsaid.
TEST_F(Palette, AFullPaletteRefusesAndSaysSo)
{
    AppState& state = make();
    state.setCustomPalette(distinctColours(256));
    state.resetPaletteSwatchIDs();
    // Four routes to a new swatch: a plain add, an add that allows duplicates, a blank swatch and
    // a copy. Each must leave its own notice, so a route that failed silently would bring the
    // count below 4.
    state.addToPalette(TvColor{0.3, 0.3, 0.3, 1});
    state.addToPalette(TvColor{0.3, 0.3, 0.3, 1}, true);
    state.addBlankSwatch(true);
    state.duplicateSwatch(0);
    EXPECT_EQ(state.customPalette().size(), 256u);
    ASSERT_EQ(notices.size(), 4u);
    for (const auto& notice : notices)
        EXPECT_EQ(notice.message, QStringLiteral("The palette is full at 256"));
    EXPECT_EQ(steps(), 0u);
    // A colour it holds already is shown where it is.
    state.addToPalette(distinctColours(256)[7]);
    // Swatch 7 is found and selected although there is no room, so the search for an equal colour
    // comes before the check of the limit.
    EXPECT_EQ(state.selectedSwatch(), 7);
}

// Each row sets up a palette, adds one list and expects a single notice that sums up the whole
// list, not one per colour. A step is recorded only if at least one colour went in.
TEST_F(Palette, AddingListsTellsWhatWasAddedAndSkipped)
{
    struct Case {
        const char* name;
        int present;                  // swatches already in the palette (distinct colours 0...)
        std::vector<TvColor> colours; // the list given
        std::size_t expectedCount;
        QString notice;
        bool recordsStep;
    };
    const auto fresh = distinctColours(10, 1000);
    // In the row cut at 256 there is room for 6 of the 10 fresh colours, which leaves 4 to be told
    // as left out. With red given twice, the second is found as already there, so a list is also
    // checked against itself.
    const Case cases[] = {
        {"one present",
         3,
         {distinctColours(3)[1]},
         3,
         QStringLiteral("#110000 is already in this palette"),
         false},
        {"three present", 3, distinctColours(3), 3, QStringLiteral("All 3 already in this palette"), false},
        {"twice in one list",
         0,
         {red, red},
         1,
         QStringLiteral("Added 1 to the palette \u00B7 1 already there"),
         true},
        {"fresh ones", 1, {red, green}, 3, QStringLiteral("Added 2 to the palette"), true},
        {"cut at 256", 250, fresh, 256, QStringLiteral("Added 6 to the palette \u00B7 4 colours past the first 256 left out"), true},
        {"full", 256, {distinctColours(1, 3000)}, 256, QStringLiteral("The palette is full at 256"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The history is shared, so without this reset a step from one row would be counted in the
        // next.
        AppUndo::shared().reset();
        notices.clear();
        AppState& state = make();
        state.setCustomPalette(distinctColours(c.present));
        state.resetPaletteSwatchIDs();
        state.addAllToPalette(c.colours, {});
        EXPECT_EQ(state.customPalette().size(), c.expectedCount);
        EXPECT_EQ(state.paletteSwatchIDs().size(), c.expectedCount);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].message, c.notice);
        EXPECT_EQ(notices[0].seconds, 2.8);
        EXPECT_EQ(steps(), c.recordsStep ? 1u : 0u);
    }
}

// Offered names pair with colours by position and are stored untouched, unlike in renameSwatch,
// which trims. The empty name stays distinct from the name the list does not reach, which becomes
// nullopt.
TEST_F(Palette, AddingAListKeepsOfferedNamesUnchanged)
{
    AppState& state = make();
    state.setSelectedSwatch(0);
    state.addAllToPalette({red, green, blue}, {QStringLiteral(" Rot "), QString()});
    EXPECT_EQ(state.paletteNameList(),
              (std::vector<std::optional<QString>>{QStringLiteral(" Rot "), QString(), std::nullopt}));
    EXPECT_FALSE(state.selectedSwatch());
    EXPECT_EQ(state.revealSwatch(), 2);
}

TEST_F(Palette, ReplacingThePaletteMakesANewUntitledUnsavedPalette)
{
    AppState& state = make();
    state.setMode(HarmonyMode::ramp);
    state.setCurrentPaletteName(QStringLiteral("Old"));
    state.setExpandedBands({1});
    state.setEditingBands({1});
    state.setSelectedSwatch(1);
    endNestedLoops();
    std::vector<std::optional<QString>> names(300);
    names[0] = QStringLiteral("first");
    names[299] = QStringLiteral("dropped");
    state.replacePalette(distinctColours(300), names);
    EXPECT_EQ(state.customPalette().size(), 256u);
    EXPECT_EQ(state.paletteSwatchIDs().size(), 256u);
    EXPECT_EQ(state.ownName(0), QStringLiteral("first"));
    // Names are cut with the colours: the one at 299 lies past the limit and goes, and swatches
    // without a name take no entry, so 1 entry is left of 300.
    EXPECT_EQ(state.paletteNames().size(), 1);
    EXPECT_FALSE(state.currentPaletteName());
    EXPECT_TRUE(state.paletteIsDirty());
    EXPECT_EQ(state.mode(), HarmonyMode::paletteBuilder);
    EXPECT_FALSE(state.selectedSwatch());
    EXPECT_TRUE(state.expandedBands().empty());
    EXPECT_TRUE(state.editingBands().empty());
    EXPECT_TRUE(state.paletteJustChanged());
    EXPECT_EQ(state.displayedRowHeights().cell(255).height(), 60);
    endNestedLoops();
    EXPECT_FALSE(state.paletteJustChanged());
    EXPECT_EQ(steps(), 1u);
    EXPECT_TRUE(notices.empty());
}

// Matches are found by the 8-bit colour, so the 0.501 alpha at index 4 is replaced along with the
// two at 0.5. Only colours change: the identities stay, and a single action undoes the whole
// replacement.
TEST_F(Palette, ReplacingOneColourEverywhereIsOneUndoableStep)
{
    AppState& state = make();
    const TvColor translucent{0, 0, 1, 0.5};
    state.setCustomPalette({translucent, red, translucent, green, TvColor{0, 0, 1, 0.501}});
    state.resetPaletteSwatchIDs();
    const auto ids = state.paletteSwatchIDs();
    state.replaceInPalette(translucent, red);
    EXPECT_EQ(state.customPalette(), (std::vector<TvColor>{red, red, red, green, red}));
    EXPECT_EQ(state.paletteSwatchIDs(), ids);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].message, QStringLiteral("Replaced #0000FF80 with #FF0000"));
    EXPECT_EQ(notices[0].actionTitle, QStringLiteral("Undo"));
    notices[0].action();
    EXPECT_EQ(state.customPalette()[0], translucent);
    EXPECT_EQ(state.customPalette()[4], (TvColor{0, 0, 1, 0.501}));

    notices.clear();
    // White is not in the palette, so there is nothing to tell or record. The history is empty
    // because the Undo above took the earlier step off it.
    state.replaceInPalette(white, black);
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(AppUndo::shared().entries().empty());
}

TEST_F(Palette, RenamingTrimsAndRecordsOnlyRealChanges)
{
    AppState& state = make();
    state.setCustomPalette({red, green});
    state.resetPaletteSwatchIDs();
    state.setPaletteIsDirty(false);
    state.renameSwatch(1, QStringLiteral("  Leaf\n"));
    EXPECT_EQ(state.ownName(1), QStringLiteral("Leaf"));
    EXPECT_TRUE(state.paletteIsDirty());
    EXPECT_EQ(state.swatchName(1), QStringLiteral("Leaf"));
    state.renameSwatch(1, QStringLiteral("Leaf"));
    EXPECT_EQ(steps(), 1u);
    // Nothing is left of this name after trimming, which removes the swatch's own name and counts
    // as a real change. The unchanged name before it and the index past the end after it record
    // nothing, so the count stops at 2.
    state.renameSwatch(1, QStringLiteral("   "));
    EXPECT_FALSE(state.ownName(1));
    EXPECT_EQ(steps(), 2u);
    state.renameSwatch(7, QStringLiteral("nowhere"));
    EXPECT_EQ(steps(), 2u);
    EXPECT_EQ(state.swatchName(0), ColorNames::shared().name(red));
    EXPECT_EQ(state.swatchName(2), QString());
}

TEST_F(Palette, RemovingSelectsTheNeighbour)
{
    AppState& state = make();
    state.setCustomPalette({red, green, blue});
    state.resetPaletteSwatchIDs();
    const auto ids = state.paletteSwatchIDs();
    // Nothing is selected yet, so the last swatch goes. The selection then lands on the new last
    // one at index 1.
    state.removeSelectedSwatch();
    EXPECT_EQ(state.customPalette(), (std::vector<TvColor>{red, green}));
    EXPECT_EQ(state.selectedSwatch(), 1);
    state.setSelectedSwatch(0);
    // Removing index 0 moves green into its place, so the selection stays at 0 but now means green
    // with its old identity. Once the palette is empty there is no selection left.
    state.removeSelectedSwatch();
    EXPECT_EQ(state.customPalette(), std::vector<TvColor>{green});
    EXPECT_EQ(state.paletteSwatchIDs(), std::vector<QUuid>{ids[1]});
    EXPECT_EQ(state.selectedSwatch(), 0);
    state.removeSelectedSwatch();
    EXPECT_TRUE(state.customPalette().empty());
    EXPECT_FALSE(state.selectedSwatch());
    EXPECT_EQ(steps(), 3u);
}

TEST_F(Palette, DuplicatingCopiesColourAndOwnNameUnderANewIdentity)
{
    AppState& state = make();
    state.setCustomPalette(distinctColours(10));
    state.resetPaletteSwatchIDs();
    state.renameSwatch(3, QStringLiteral("Three"));
    // The copy goes in right after its source, at 3 + 1 = 4, and takes the selection. It needs an
    // identity of its own, since picture colours are tied to swatches by identity.
    state.duplicateSwatch(3);
    EXPECT_EQ(state.customPalette().size(), 11u);
    EXPECT_EQ(state.customPalette()[4], state.customPalette()[3]);
    EXPECT_NE(state.paletteSwatchIDs()[4], state.paletteSwatchIDs()[3]);
    EXPECT_EQ(state.ownName(4), QStringLiteral("Three"));
    EXPECT_EQ(state.selectedSwatch(), 4);
}

TEST_F(Palette, ClearingOffersAnUndoThatUndoesItsOwnStepOnly)
{
    AppState& state = make();
    state.setCustomPalette(distinctColours(12));
    state.resetPaletteSwatchIDs();
    state.renameSwatch(2, QStringLiteral("Two"));
    // With unsaved changes clearPalette would ask first and put off its work, so the mark is
    // cleared to have it run inside the call.
    state.setPaletteIsDirty(false);
    const auto ids = state.paletteSwatchIDs();
    state.clearPalette();
    EXPECT_TRUE(state.customPalette().empty());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].message, QStringLiteral("Cleared 12 swatches"));
    EXPECT_EQ(notices[0].actionTitle, QStringLiteral("Undo"));
    notices[0].action();
    EXPECT_EQ(state.customPalette().size(), 12u);
    EXPECT_EQ(state.paletteSwatchIDs(), ids);
    EXPECT_EQ(state.ownName(2), QStringLiteral("Two"));

    // Once another step covers it, the notice's Undo does nothing.
    state.setPaletteIsDirty(false);
    state.clearPalette();
    const auto clearNotice = notices.back();
    state.addToPalette(red);
    clearNotice.action();
    EXPECT_EQ(state.customPalette(), std::vector<TvColor>{red});
}

TEST_F(Palette, ANoticesUndoKnowsItsStepAlsoInAFullHistory)
{
    AppState& state = make();
    // 30 steps fill the history. Clearing and adding red then push out the two oldest, so the
    // count is 30 before and after and cannot tell whether the clear step is still on top; the
    // notice has to know the step itself.
    for (int i = 0; i < 30; ++i)
        state.addToPalette(distinctColours(1, i)[0]);
    ASSERT_EQ(steps(), 30u);
    state.setPaletteIsDirty(false);
    state.clearPalette();
    const auto clearNotice = notices.back();
    state.addToPalette(red); // the history still holds 30 steps
    ASSERT_EQ(steps(), 30u);
    clearNotice.action();
    EXPECT_EQ(state.customPalette(), std::vector<TvColor>{red}) << "the clear step is no longer on top";
}

TEST_F(Palette, ClearingUnsavedChangesAsksFirst)
{
    AppState& state = make();
    state.setCustomPalette({red});
    QStringList asked;
    bool answer = false;
    WorkspaceServices::shared().confirmDiscardingChanges = [&](AppState&, const QString& action) {
        asked << action;
        return answer;
    };
    state.clearPalette();
    EXPECT_TRUE(asked.isEmpty()) << "the question waits for nested loops to end";
    endNestedLoops();
    EXPECT_EQ(asked, QStringList{QStringLiteral("clearing it")});
    EXPECT_EQ(state.customPalette().size(), 1u);
    EXPECT_EQ(steps(), 0u);

    answer = true;
    state.newPalette();
    endNestedLoops();
    EXPECT_EQ(asked.last(), QStringLiteral("starting a new palette"));
    EXPECT_TRUE(state.customPalette().empty());
    EXPECT_EQ(lastNotice(), QStringLiteral("New palette"));
}

TEST_F(Palette, ANewPaletteFromAnUnchangedOneStartsAtOnce)
{
    AppState& state = make();
    state.setCustomPalette({red});
    state.setCurrentPaletteName(QStringLiteral("Named"));
    state.setCurrentPaletteURL(QUrl::fromLocalFile(QStringLiteral("/p/Named.gpl")));
    state.setPaletteIsDirty(false);
    state.setImageSource(AppState::ImageSource{});
    state.setMode(HarmonyMode::ramp);
    int questions = 0;
    WorkspaceServices::shared().confirmDiscardingChanges = [&](AppState&, const QString&) {
        return ++questions, true;
    };
    state.newPalette();
    EXPECT_EQ(questions, 0);
    // No endNestedLoops comes first: without a question the new palette is made inside the call,
    // and the picture, name and file go with the old one.
    EXPECT_TRUE(state.customPalette().empty());
    EXPECT_FALSE(state.imageSource());
    EXPECT_FALSE(state.currentPaletteName());
    EXPECT_FALSE(state.currentPaletteURL());
    EXPECT_FALSE(state.paletteIsDirty());
    EXPECT_EQ(state.mode(), HarmonyMode::paletteBuilder);
    EXPECT_EQ(lastNotice(), QStringLiteral("New palette"));
    EXPECT_EQ(benchReconciles, 1);
}

TEST_F(Palette, EnteringThePaletteBuilderAppendsTheBandsUpTo256)
{
    AppState& state = make();
    state.setCustomPalette(distinctColours(250));
    state.setMode(HarmonyMode::triadic);
    state.setFirst(TvColor{0.9, 0.4, 0.1, 1});
    state.setShadesPerAnchor(5);
    // Three anchors with 5 shades each make 15 bands. With 250 swatches present, 6 of them fit and
    // 9 are left out, as the notice says.
    ASSERT_EQ(state.currentBands()->swatches.size(), 15u);
    const auto bands = state.currentBands()->swatches;
    state.enterPaletteBuilder();
    EXPECT_EQ(state.mode(), HarmonyMode::paletteBuilder);
    ASSERT_EQ(state.customPalette().size(), 256u);
    EXPECT_EQ(std::vector<TvColor>(state.customPalette().begin() + 250, state.customPalette().end()),
              std::vector<TvColor>(bands.begin(), bands.begin() + 6));
    EXPECT_EQ(lastNotice(), QStringLiteral("Added 6 swatches to the palette · 9 colours past the first 256 left out"));
    EXPECT_EQ(steps(), 1u);
    EXPECT_TRUE(state.first()) << "the seeds stay";

    state.enterPaletteBuilder();
    EXPECT_EQ(steps(), 1u) << "already building: nothing added";
}

TEST_F(Palette, ABlankSwatchOpensWithItsEditor)
{
    AppState& state = make();
    state.setCustomPalette({red});
    state.resetPaletteSwatchIDs();
    state.setPaletteDisplay(AppState::PaletteDisplay::tiles);
    // With false the swatch is added and its editor opened, and the view stays as it is. With true
    // the tiles also give way to columns, and the hex field of the new swatch, at index 2, is
    // asked for.
    state.addBlankSwatch(false);
    EXPECT_EQ(state.customPalette().back(), white);
    EXPECT_EQ(state.editingBands(), std::set<qint64>{1});
    EXPECT_EQ(state.expandedBands(), std::set<qint64>{1});
    EXPECT_EQ(state.paletteDisplay(), AppState::PaletteDisplay::tiles);
    EXPECT_FALSE(state.hexFieldRequest());

    state.addBlankSwatch(true);
    EXPECT_EQ(state.customPalette().size(), 3u) << "white again: duplicates allowed";
    EXPECT_EQ(state.paletteDisplay(), AppState::PaletteDisplay::columns);
    EXPECT_EQ(state.hexFieldRequest(), 2);
}

TEST_F(Palette, ABlankSwatchWithAPictureAsksThePictureForOneMoreColour)
{
    AppState& state = make();
    state.setCustomPalette({red, green});
    state.resetPaletteSwatchIDs();
    AppState::ImageSource source;
    source.found = {{red, 0.5, {}, state.paletteSwatchIDs()[0], false},
                    {green, 0.3, {}, state.paletteSwatchIDs()[1], false}};
    source.count = 2;
    state.setImageSource(source);
    int extractions = 0;
    // This hook only counts and extracts nothing, so the palette stays at 2 swatches while the
    // count asked of the picture goes from 2 to 3.
    WorkspaceServices::shared().reextract = [&](AppState&) { ++extractions; };
    state.addBlankSwatch(false);
    EXPECT_EQ(extractions, 1);
    EXPECT_EQ(state.imageSource()->count, 3);
    EXPECT_EQ(state.customPalette().size(), 2u);
}

TEST_F(Palette, PictureColoursFollowPaletteEdits)
{
    AppState& state = make();
    state.setCustomPalette({red, green, blue});
    state.resetPaletteSwatchIDs();
    const auto ids = state.paletteSwatchIDs();
    AppState::ImageSource source;
    source.found = {{red, 0.5, {}, ids[0], false}, {green, 0.3, {}, ids[1], false}};
    source.count = 2;
    state.setImageSource(source);
    state.setSelectedSwatch(1);
    // Recolouring leaves the picture's entry as it was. The removal that follows brings the
    // entries in line: red's goes, the count falls to 1, and the recoloured swatch's entry takes
    // over white and becomes an own colour.
    state.updateSelectedSwatch(white);
    EXPECT_EQ(state.imageSource()->found[1].color, green) << "a recolouring alone changes nothing";
    state.setSelectedSwatch(0);
    state.removeSelectedSwatch();
    ASSERT_EQ(state.imageSource()->found.size(), 1u);
    EXPECT_EQ(state.imageSource()->count, 1);
    EXPECT_EQ(state.imageSource()->found[0].color, white);
    EXPECT_TRUE(state.imageSource()->found[0].isOwn);
}

TEST_F(Palette, NamesPairWithIdentitiesByPosition)
{
    AppState& state = make();
    state.setCustomPalette({red, green, blue});
    state.resetPaletteSwatchIDs();
    state.setPaletteNames(
        std::vector<std::optional<QString>>{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // A shorter list stands for the whole: the swatches past its end lose their names instead of
    // keeping b and c.
    state.setPaletteNames(std::vector<std::optional<QString>>{QStringLiteral("x")});
    EXPECT_EQ(state.paletteNameList(),
              (std::vector<std::optional<QString>>{QStringLiteral("x"), std::nullopt, std::nullopt}));
}

TEST_F(Palette, RecentColoursAreNewestFirstAndTwelveAtMost)
{
    for (const TvColor& c : distinctColours(13))
        AppState::remember(c);
    auto recents = WorkspaceServices::shared().recents();
    ASSERT_EQ(recents.size(), 12u);
    EXPECT_EQ(recents.front(), distinctColours(13).back());
    EXPECT_EQ(recents.back(), distinctColours(13)[1]);
    AppState::remember(distinctColours(13)[5]);
    recents = WorkspaceServices::shared().recents();
    EXPECT_EQ(recents.size(), 12u);
    EXPECT_EQ(recents.front(), distinctColours(13)[5]);
}

TEST_F(Palette, EveryEditMarksThePaletteUnsavedAndSaves)
{
    AppState& state = make(true);
    QSignalSpy version(&state, &AppState::customPaletteVersionChanged);
    state.addToPalette(red);
    EXPECT_TRUE(state.paletteIsDirty());
    EXPECT_TRUE(state.hasPendingSave());
    EXPECT_EQ(version.count(), 1);
    state.setPaletteIsDirty(false);
    // While this flag is set, a new palette is not marked as unsaved, but the version signal still
    // fires. It has to be lowered again before edits that should raise the mark.
    state.setReplacingPalette(true);
    state.setCustomPalette({blue});
    state.setReplacingPalette(false);
    EXPECT_FALSE(state.paletteIsDirty());
    EXPECT_EQ(version.count(), 2);
}
