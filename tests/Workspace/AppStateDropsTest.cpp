// Colours dropped on a workspace: every outcome and its notice, moves between
// windows as one undo step, "Move instead", reordering and seed drops.
#include "LinkedWorkspaceFixture.h"

#include "Model/ColorKeys.h"

using Drops = LinkedWorkspaceFixture;
using Flight = SwatchDrag::Flight;
using Origin = Flight::Origin;

namespace {

// A colour without a name or a source workspace, so a drop of it can be nothing but an add.
Flight loose(const TvColor& color, bool cardOpen = false)
{
    return Flight{color, std::nullopt, Origin::loose(), cardOpen};
}

// Records the swatch by its identity and its workspace's id, not by its index, so the receiver can
// still find it after the source palette has changed. The index must lie inside the palette, as it
// is used unchecked.
Flight fromPalette(const AppState& state, qint64 index, bool cardOpen = false)
{
    const QUuid swatch = state.paletteSwatchIDs()[std::size_t(index)];
    return Flight{state.customPalette()[std::size_t(index)], state.ownName(index),
                  Origin::palette(state.id(), swatch), cardOpen};
}

} // namespace

TEST_F(Drops, AColourAlreadyHereIsRefusedAndShown)
{
    AppState& state = paletteOf({red, green, blue});
    windows[&state] = 9;
    state.setSelectedSwatch(0);
    // The same 8-bit colour, however the digits are cased or the value rounds.
    const Flight flight = loose(TvColor{0, 1, 0.0001, 1});
    // Green at 1, red and blue at 0 and 0.0001: the last rounds to 0, so this matches swatch 1.
    // The drop index 0 plays no part in a refusal.
    EXPECT_FALSE(state.receive(flight, 0, false));
    EXPECT_EQ(state.customPalette().size(), 3u);
    EXPECT_EQ(state.selectedSwatch(), 0);
    EXPECT_EQ(state.revealSwatch(), 1) << "the list scrolls to the colour already there";
    EXPECT_EQ(steps(), 0u);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].message, QStringLiteral("#00FF00 is already in this palette"));
    EXPECT_EQ(notices[0].seconds, 1.4);
    EXPECT_EQ(notices[0].window, 9);
}

// refusal is asked again and again while a colour hovers, so it returns its reason each time but
// posts a notice only when the refused colour changes. receive posts its own in any case, and a
// welcome colour gives neither reason nor notice.
TEST_F(Drops, AHoveringRefusalSpeaksOnceAndTheDropAgain)
{
    AppState& state = paletteOf({red, green});
    EXPECT_EQ(state.refusal(loose(red)), QStringLiteral("already here"));
    EXPECT_EQ(state.refusal(loose(red)), QStringLiteral("already here"));
    EXPECT_EQ(notices.size(), 1u) << "asked at every movement, told once";
    EXPECT_EQ(state.refusal(loose(green)), QStringLiteral("already here"));
    EXPECT_EQ(notices.size(), 2u) << "another colour is told";
    EXPECT_FALSE(state.receive(loose(green), std::nullopt, false));
    EXPECT_EQ(notices.size(), 3u) << "the drop tells again";
    EXPECT_FALSE(state.refusal(loose(blue)));
    EXPECT_EQ(notices.size(), 3u);
}

TEST_F(Drops, AFullPaletteRefusesButADuplicateIsToldAsADuplicate)
{
    AppState& state = paletteOf(distinctColours(256));
    const TvColor outside{0.3, 0.31, 0.32, 1};
    EXPECT_EQ(state.refusal(loose(outside)), QStringLiteral("full"));
    EXPECT_EQ(lastNotice(), QStringLiteral("The palette is full at 256"));
    EXPECT_EQ(state.refusal(loose(outside)), QStringLiteral("full"));
    EXPECT_EQ(notices.size(), 1u);
    // Both reasons hold for this colour, so the answer shows that the duplicate check comes before
    // the check for a full palette.
    EXPECT_EQ(state.refusal(loose(state.customPalette()[5])), QStringLiteral("already here"));
    EXPECT_EQ(lastNotice(), state.customPalette()[5].hex() + QStringLiteral(" is already in this palette"));
    EXPECT_FALSE(state.receive(loose(outside), std::nullopt, false));
    EXPECT_EQ(state.customPalette().size(), 256u);
}

TEST_F(Drops, ALooseColourIsAddedWhereItFalls)
{
    struct Case {
        const char* name;
        std::optional<qint64> index;
        bool cardOpen;
        std::optional<qint64> selected;
        qint64 at;
        std::optional<qint64> selectedAfter;
    };
    // The selection stays on its swatch: with 3 selected, inserting at 2 or 3 pushes it to 4, and
    // inserting at 4 leaves it alone. A missing index or one past the end, such as 40, lands at 5.
    // An open card moves the selection to the new swatch.
    const Case cases[] = {
        {"before the selection", 2, false, 3, 2, 4},
        {"at the selection", 3, false, 3, 3, 4},
        {"after the selection", 4, false, 3, 4, 3},
        {"no index: at the end", std::nullopt, false, 1, 5, 1},
        {"past the end: at the end", 40, false, std::nullopt, 5, std::nullopt},
        {"an open card selects the new swatch", 1, true, 3, 1, 1},
    };
    for (const Case& c : cases) {
        // The undo history and the notices outlive a round, so both are emptied for the counts of
        // 1 below to hold.
        AppUndo::shared().reset();
        notices.clear();
        AppState& state = paletteOf(distinctColours(5));
        state.setSelectedSwatch(c.selected);
        // Read after the palette and selection are set up, so that the difference is due to the
        // drop alone.
        const int changes = contentChanges;
        Flight flight = loose(TvColor{0.2, 0.4, 0.6, 1}, c.cardOpen);
        flight.name = QStringLiteral("Lagoon");
        ASSERT_TRUE(state.receive(flight, c.index, false)) << c.name;
        ASSERT_EQ(state.customPalette().size(), 6u) << c.name;
        EXPECT_EQ(state.customPalette()[std::size_t(c.at)], flight.color) << c.name;
        EXPECT_EQ(state.ownName(c.at), QStringLiteral("Lagoon")) << c.name;
        EXPECT_EQ(state.paletteSwatchIDs().size(), 6u) << c.name;
        EXPECT_EQ(state.selectedSwatch(), c.selectedAfter) << c.name;
        EXPECT_EQ(state.revealSwatch(), c.at) << c.name;
        EXPECT_EQ(contentChanges, changes + 1) << c.name;
        EXPECT_EQ(steps(), 1u) << c.name;
        EXPECT_TRUE(state.paletteIsDirty()) << c.name;
        ASSERT_EQ(notices.size(), 1u) << c.name;
        // 0.2, 0.4 and 0.6 times 255 are 51, 102 and 153, which is 33, 66 and 99 in hex.
        EXPECT_EQ(notices[0].message, QStringLiteral("Added #336699")) << c.name;
        EXPECT_EQ(notices[0].seconds, 1.4) << c.name;
        EXPECT_FALSE(notices[0].actionTitle) << c.name;
    }
}

// Whether alpha is written depends on its value before rounding. 0.9985 and 0.9995 both round to
// 255, yet the first is written with FF and the second without alpha, so the limit lies between
// them.
TEST_F(Drops, TheNoticeWritesTranslucentColoursWithTheirAlpha)
{
    AppState& state = paletteOf({});
    ASSERT_TRUE(state.receive(loose(TvColor{1, 0, 0, 0.9985}), std::nullopt, false));
    EXPECT_EQ(lastNotice(), QStringLiteral("Added #FF0000FF"));
    ASSERT_TRUE(state.receive(loose(TvColor{0, 0, 1, 0.5}), std::nullopt, false));
    EXPECT_EQ(lastNotice(), QStringLiteral("Added #0000FF80"));
    ASSERT_TRUE(state.receive(loose(TvColor{0, 1, 0, 0.9995}), std::nullopt, false));
    EXPECT_EQ(lastNotice(), QStringLiteral("Added #00FF00"));
}

TEST_F(Drops, ACopyFromAnotherWindowOffersMoveInstead)
{
    AppState& source = paletteOf({red, green, blue});
    source.setCurrentPaletteName(QStringLiteral("Harbour"));
    source.renameSwatch(1, QStringLiteral("Moss"));
    AppState& target = paletteOf({white});
    // Setting up the names may leave undo steps of its own; they are dropped here so that the
    // later count covers the drop and the move alone.
    AppUndo::shared().reset();
    const Flight flight = fromPalette(source, 1);

    ASSERT_TRUE(target.receive(flight, std::nullopt, false));
    EXPECT_EQ(source.customPalette().size(), 3u) << "a copy";
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].message, QStringLiteral("Added #00FF00 from Harbour"));
    // A notice with an action stays for 3.0 seconds, against 1.4 for a plain add.
    EXPECT_EQ(notices[0].seconds, 3.0);
    EXPECT_EQ(notices[0].actionTitle, QStringLiteral("Move instead"));

    // Runs the button's action directly. It takes the swatch out of the source and swaps the
    // recorded add for a move, rather than adding a second step.
    notices[0].action();
    EXPECT_EQ(source.customPalette(), (std::vector<TvColor>{red, blue}));
    EXPECT_EQ(target.customPalette(), (std::vector<TvColor>{white, green}));
    EXPECT_EQ(target.ownName(1), QStringLiteral("Moss"));
    EXPECT_EQ(steps(), 1u) << "the add became the move";
    EXPECT_EQ(lastNotice(), QStringLiteral("Moved #00FF00 from Harbour"));
    EXPECT_EQ(notices.back().actionTitle, QStringLiteral("Undo"));

    // One undo returns green to its old place in the source and also takes it out of the target,
    // because the add was folded into the move.
    AppUndo::shared().undo();
    EXPECT_EQ(source.customPalette(), (std::vector<TvColor>{red, green, blue}));
    EXPECT_EQ(target.customPalette(), (std::vector<TvColor>{white}));
}

// The offer can outlast what it refers to. One round removes the swatch from the source, the other
// closes the source window; in both, the late action must leave the target, the undo history and
// the notices as they are.
TEST_F(Drops, MoveInsteadDoesNothingOnceTheSwatchOrAWindowIsGone)
{
    for (const bool closeSource : {false, true}) {
        AppState& source = paletteOf({red, green});
        AppState& target = paletteOf({white});
        notices.clear();
        ASSERT_TRUE(target.receive(fromPalette(source, 1), std::nullopt, false));
        // Copied out of the notice, because the list is cleared before the action runs.
        auto moveInstead = notices.back().action;
        if (closeSource) {
            // Takes the source out of the registered workspaces, as closing its window would. The
            // reference must not be used after this.
            std::erase_if(registered, [&](const auto& s) { return s.get() == &source; });
        } else {
            source.setSelectedSwatch(1);
            source.removeSelectedSwatch();
        }
        const auto before = target.customPalette();
        // Removing the swatch can record a step itself, so the comparison starts from the current
        // count instead of zero.
        const std::size_t stepsBefore = steps();
        notices.clear();
        moveInstead();
        EXPECT_EQ(target.customPalette(), before);
        EXPECT_EQ(steps(), stepsBefore);
        EXPECT_TRUE(notices.empty());
    }
}

TEST_F(Drops, AMoveFromAnotherWindowIsOneStepAndFollowsTheBench)
{
    AppState& source = paletteOf({red, green, blue});
    source.setCurrentPaletteName(QStringLiteral("Harbour"));
    source.renameSwatch(1, QStringLiteral("Moss"));
    source.setSelectedSwatch(2);
    AppState& target = paletteOf({white});
    target.setCurrentPaletteName(QStringLiteral("Quay"));
    // Two columns are linked to the source: the first to the swatch about to move, the second to
    // red, which stays and must keep its link.
    benchColumns = {linkColumn(source, 1), linkColumn(source, 0)};
    AppUndo::shared().reset();
    // Taken before the move, while green still has index 1. Its swatch identity is needed
    // afterwards to check that the source has dropped the name.
    const Flight flight = fromPalette(source, 1);

    ASSERT_TRUE(target.receive(flight, 0, true));
    EXPECT_EQ(source.customPalette(), (std::vector<TvColor>{red, blue}));
    EXPECT_FALSE(source.paletteNames().contains(flight.origin.swatch)) << "its name went with it";
    // Blue was at 2 and slides to 1 when green leaves from before it.
    EXPECT_EQ(source.selectedSwatch(), 1) << "the selection stays on blue";
    EXPECT_EQ(target.customPalette(), (std::vector<TvColor>{green, white}));
    EXPECT_EQ(target.ownName(0), QStringLiteral("Moss"));
    ASSERT_EQ(steps(), 1u);
    // The step is a single Move entry covering both windows, so one undo restores both palettes.
    // Two separate palette steps would need two undos.
    EXPECT_TRUE(std::holds_alternative<AppUndo::Entry::Move>(AppUndo::shared().entries()[0].step));
    EXPECT_EQ(lastNotice(), QStringLiteral("Moved #00FF00 from Harbour"));
    EXPECT_EQ(notices.back().actionTitle, QStringLiteral("Undo"));

    // The column that followed the swatch follows it into the new window.
    const auto& moved = benchColumns[0];
    // The link is rewritten in full: palette name, workspace, swatch identity and index all point
    // to the target now. The target gives the swatch its place at index 0.
    EXPECT_EQ(moved.origin, (WorkspaceLinks::PaletteOrigin{QStringLiteral("Quay"), target.id(),
                                                           target.paletteSwatchIDs()[0], 0}));
    EXPECT_EQ(moved.color, green);
    EXPECT_EQ(benchColumns[1].origin.windowID, source.id()) << "other columns stay";
    EXPECT_GE(benchReconciles, 1);

    AppUndo::shared().undo();
    EXPECT_EQ(source.customPalette(), (std::vector<TvColor>{red, green, blue}));
    EXPECT_EQ(target.customPalette(), (std::vector<TvColor>{white}));
}

// The flight carries the colour itself, so the drop still works after its source is gone. With
// nothing left to take the swatch from, the requested move becomes an add, recorded as an ordinary
// palette step.
TEST_F(Drops, AMoveWhoseSourceClosedIsAPlainAdd)
{
    AppState& source = paletteOf({red, green});
    AppState& target = paletteOf({white});
    const Flight flight = fromPalette(source, 1);
    std::erase_if(registered, [&](const auto& s) { return s.get() == &source; });
    AppUndo::shared().reset();
    ASSERT_TRUE(target.receive(flight, std::nullopt, true));
    EXPECT_EQ(lastNotice(), QStringLiteral("Added #00FF00"));
    ASSERT_EQ(steps(), 1u);
    EXPECT_TRUE(std::holds_alternative<AppUndo::Entry::Palette>(AppUndo::shared().entries()[0].step));
}

TEST_F(Drops, OtherOriginsAreAddedAndAMoveRefusalIsExplainedOnce)
{
    AppState& state = paletteOf({white});
    windows[&state] = 4;
    // Each of these is dropped with a move requested, but none names a palette swatch that could
    // be removed, so each ends as an add.
    const Flight flights[] = {
        {red, std::nullopt, Origin::bench(QUuid::createUuid()), false},
        {green, std::nullopt, Origin::harmony(QUuid::createUuid()), false},
        {blue, std::nullopt, Origin::loose(), false},
    };
    for (const Flight& flight : flights) {
        ASSERT_TRUE(state.receive(flight, std::nullopt, true));
        EXPECT_EQ(lastNotice(), QStringLiteral("Added ") + flight.color.hex());
    }
    notices.clear();
    state.explainMoveRefusal();
    state.explainMoveRefusal();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].message,
              QStringLiteral("Only a palette's swatch moves \u00B7 let go of Ctrl to add"));
    EXPECT_EQ(notices[0].seconds, 2.5);
    EXPECT_EQ(notices[0].window, 4);
}

TEST_F(Drops, ReleasingMovesTheSelectionWithThePalette)
{
    struct Case {
        const char* name;
        std::vector<TvColor> colours;
        qint64 leaving;
        std::optional<qint64> selected;
        std::optional<qint64> after;
    };
    // Removing a swatch before the selection lowers the index by one, from 2 to 1. When the
    // selected last swatch leaves, the selection falls back to the new last one, and an emptied
    // palette has none.
    const Case cases[] = {
        {"the only swatch", {red}, 0, 0, std::nullopt},
        {"before the selection", {red, green, blue}, 0, 2, 1},
        {"the selected last swatch", {red, green, blue}, 2, 2, 1},
        {"after the selection", {red, green, blue}, 2, 0, 0},
        {"no selection", {red, green}, 0, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        AppState& source = paletteOf(c.colours);
        source.setSelectedSwatch(c.selected);
        AppState& target = paletteOf({white});
        ASSERT_TRUE(target.receive(fromPalette(source, c.leaving), std::nullopt, true)) << c.name;
        EXPECT_EQ(source.customPalette().size(), c.colours.size() - 1) << c.name;
        EXPECT_EQ(source.paletteSwatchIDs().size(), c.colours.size() - 1) << c.name;
        EXPECT_EQ(source.selectedSwatch(), c.after) << c.name;
    }
}

TEST_F(Drops, Reordering)
{
    struct Case {
        qint64 from;
        qint64 to;
        std::optional<qint64> selected;
        bool moves;
    };
    // Swatch 2 is selected at the start of each row, and the selection follows its swatch. Moving
    // 0 to 4 pulls it back to 1, moving 4 to 0 pushes it to 3, and moving 2 itself takes it along
    // to 4. The same position twice, or an index outside 0 to 4, changes nothing.
    const Case cases[] = {
        {0, 4, 1, true}, {4, 0, 3, true},  {2, 4, 4, true},   {1, 3, 1, true},  {3, 1, 3, true},
        {3, 4, 2, true}, {3, 3, 2, false}, {-1, 2, 2, false}, {1, 5, 2, false},
    };
    for (const Case& c : cases) {
        AppUndo::shared().reset();
        const auto colours = distinctColours(5);
        AppState& state = paletteOf(colours);
        // The row with -1 has no swatch to name, so the first one is named instead. The reset
        // after this drops any step the renaming left.
        state.renameSwatch(c.from >= 0 && c.from < 5 ? c.from : 0, QStringLiteral("Named"));
        AppUndo::shared().reset();
        const auto ids = state.paletteSwatchIDs();
        state.setSelectedSwatch(2);
        state.moveSwatch(c.from, c.to);
        EXPECT_EQ(state.selectedSwatch(), c.selected) << c.from << " to " << c.to;
        EXPECT_EQ(steps(), c.moves ? 1u : 0u) << c.from << " to " << c.to;
        if (!c.moves) {
            EXPECT_EQ(state.customPalette(), colours);
            continue;
        }
        // The target index is the swatch's final position, counted after it has been lifted out,
        // so no correction is needed when moving towards the end.
        EXPECT_EQ(state.customPalette()[std::size_t(c.to)], colours[std::size_t(c.from)]);
        EXPECT_EQ(state.paletteSwatchIDs()[std::size_t(c.to)], ids[std::size_t(c.from)]);
        EXPECT_EQ(state.ownName(c.to), QStringLiteral("Named")) << "the name follows the swatch";
    }
}

// The role a drop takes depends on mode and seeds. Triadic takes the first seed, whether missing
// or present; a ramp with a first seed takes the last one while it is still the default, then none
// once it is set. The palette builder has no seed to fill.
TEST_F(Drops, SeedDrops)
{
    AppState& state = make();
    state.setMode(HarmonyMode::triadic);
    EXPECT_EQ(state.seedDropRole(), AppState::SeedRole::first) << "no first seed yet";
    state.receiveSeed(loose(blue), AppState::SeedRole::first);
    EXPECT_EQ(state.first(), blue);
    EXPECT_EQ(lastNotice(), QStringLiteral("First seed #0000FF"));
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(state.seedDropRole(), AppState::SeedRole::first) << "replaces the first seed";

    state.setMode(HarmonyMode::ramp);
    EXPECT_EQ(state.seedDropRole(), AppState::SeedRole::last) << "the last seed is still the default";
    state.receiveSeed(loose(TvColor{0.5, 0.5, 0.5, 0.5}), AppState::SeedRole::last);
    // Each 0.5 rounds to 128, or 80 in hex, for the three channels and alpha alike.
    EXPECT_EQ(lastNotice(), QStringLiteral("Last seed #80808080")) << "a translucent seed is named with its alpha";
    EXPECT_FALSE(state.seedDropRole()) << "set by the user";

    state.setMode(HarmonyMode::paletteBuilder);
    EXPECT_FALSE(state.seedDropRole());
}
