// A workspace's colours on the Bench and the contrast board: links, staged
// copies, roles, sending one or all, a full board, and sorting.
#include "LinkedWorkspaceFixture.h"

#include "Model/ColorKeys.h"

using BenchLinks = LinkedWorkspaceFixture;
using ContrastLinks = LinkedWorkspaceFixture;
using Place = AppState::ToastPlace;
using Role = ContrastBoard::Role;
using Mode = ContrastBoard::Mode;

namespace {

// An alpha of 0.5 is 127.5 out of 255, which rounds to 128, so notices spell this colour
// #FF000080.
const TvColor translucentRed{1, 0, 0, 0.5};

// A harmony workspace whose bands are the triad of `base`.
AppState& triadOf(AppState& state, const TvColor& base)
{
    // A triad has three bands, so valid band indices run from 0 to 2. Band 0 keeps the colour of
    // `base`, and the tests below rely on that.
    state.setFirst(base);
    state.setMode(HarmonyMode::triadic);
    return state;
}

} // namespace

// --- Bench ------------------------------------------------------------------------------

TEST_F(BenchLinks, ATranslucentSwatchIsLinkedWithItsAlpha)
{
    AppState& state = paletteOf({white, translucentRed});
    state.setCurrentPaletteName(QStringLiteral("Harbour"));
    state.renameSwatch(1, QStringLiteral("Coral"));
    // Gives the workspace a window number, so the test can tell that the notice went to this
    // workspace's own window.
    windows[&state] = 3;
    EXPECT_FALSE(state.isPaletteSwatchBenched(1));

    state.toggleBenchedSwatch(1);
    EXPECT_EQ(lastNotice(), QStringLiteral("Sent to Bench as opaque \u00B7 alpha stays on the palette"));
    EXPECT_EQ(notices.back().window, 3);
    ASSERT_EQ(benchColumns.size(), 1u);
    const BenchColumn& column = benchColumns[0];
    EXPECT_EQ(column.source, Source::paletteSwatch);
    EXPECT_EQ(column.color, translucentRed) << "alpha stays in the stored colour";
    // The origin ties the column to the swatch by palette name, workspace id, swatch id and index.
    // The id under test is read from the workspace, since it is made at run time.
    EXPECT_EQ(column.origin, (WorkspaceLinks::PaletteOrigin{QStringLiteral("Harbour"), state.id(),
                                                            state.paletteSwatchIDs()[1], 1}));
    EXPECT_EQ(column.keptName, QStringLiteral("Coral"));
    EXPECT_EQ(benchActive, column.id);
    EXPECT_EQ(benchOpens, 1);
    EXPECT_TRUE(state.isPaletteSwatchBenched(1));
    EXPECT_FALSE(state.isPaletteSwatchBenched(0));

    // Toggling again takes it off; the notice replaces the Bench's own, without Undo.
    state.toggleBenchedSwatch(1);
    EXPECT_TRUE(benchColumns.empty());
    // Taking the column off still leaves one step in the Bench's undo count, even though the
    // notice offers no action for it.
    EXPECT_EQ(benchUndoSteps, 1);
    EXPECT_EQ(lastNotice(), QStringLiteral("Took #FF000080 off the Bench"));
    EXPECT_FALSE(notices.back().actionTitle);
    EXPECT_EQ(benchOpens, 1);
}

// Two questions are kept apart here: whether this very swatch is linked, which decides between
// adding and removing, and whether an equal colour is on the Bench, which only changes the wording
// of the notice.
TEST_F(BenchLinks, AddingTellsWhatTheBenchAlreadyHolds)
{
    AppState& state = paletteOf({red, green});
    benchWindowOpen = true;
    // This column has red's colour but no origin, so it doesn't count as a link to swatch 0. The
    // toggle below therefore adds a column instead of removing this one.
    BenchColumn staged{QUuid::createUuid(), red, Source::staged, {}, {}};
    benchColumns.push_back(staged);

    state.toggleBenchedSwatch(0);
    EXPECT_EQ(lastNotice(), QStringLiteral("#FF0000 is already on the Bench, staged"));
    ASSERT_EQ(benchColumns.size(), 2u) << "a linked column beside the staged one";
    EXPECT_EQ(benchColumns[1].source, Source::paletteSwatch);

    state.toggleBenchedSwatch(1);
    EXPECT_EQ(lastNotice(), QStringLiteral("Added #00FF00 to the Bench"));
    EXPECT_EQ(benchOpens, 0) << "the window was open";

    AppState& other = paletteOf({red});
    other.toggleBenchedSwatch(0);
    EXPECT_EQ(lastNotice(), QStringLiteral("#FF0000 is already on the Bench, staged")) << "the first match";
    // With the staged red gone, the columns are red and green from the first palette, then red
    // from `other`. The first toggle below takes the last one off, and the second adds it again.
    // The first match is then the first palette's red, so the notice names that palette.
    benchColumns.erase(benchColumns.begin());
    other.toggleBenchedSwatch(0);
    other.toggleBenchedSwatch(0);
    EXPECT_EQ(lastNotice(), QStringLiteral("#FF0000 is already on the Bench, from Untitled Palette"));
}

TEST_F(BenchLinks, ADormantLinkIsNotBenched)
{
    AppState& state = paletteOf({red});
    // The column points at swatch 0 but is dormant. It doesn't make the swatch benched, so the
    // toggle adds a link instead of removing one, yet its colour still counts when the notice says
    // what the Bench holds.
    benchColumns.push_back(linkColumn(state, 0, Source::dormant));
    EXPECT_FALSE(state.isPaletteSwatchBenched(0));
    state.toggleBenchedSwatch(0);
    ASSERT_EQ(benchColumns.size(), 2u) << "a second, live link";
    EXPECT_EQ(lastNotice(), QStringLiteral("#FF0000 is already on the Bench, from this palette"));
    EXPECT_TRUE(state.isPaletteSwatchBenched(0));
}

TEST_F(BenchLinks, IndicesOutsideDoNothing)
{
    AppState& state = paletteOf({red});
    // One swatch makes 0 the only valid index: -1 lies below the range, 1 is just past its end,
    // and 5 is well outside.
    for (qint64 index : {-1, 1, 5}) {
        state.toggleBenchedSwatch(index);
        EXPECT_FALSE(state.isPaletteSwatchBenched(index));
    }
    EXPECT_TRUE(benchColumns.empty());
    EXPECT_TRUE(notices.empty());

    triadOf(state, red);
    // The same workspace now shows three bands, so the index just past the end is 3 here, not 1.
    for (qint64 index : {-1, 3, 5}) {
        state.toggleBenchedBand(index);
        EXPECT_FALSE(state.isBandBenched(index));
    }
    EXPECT_TRUE(benchColumns.empty());
    EXPECT_TRUE(notices.empty());
}

TEST_F(BenchLinks, ABandIsStagedAndTakenOffAgain)
{
    AppState& state = triadOf(make(), red);
    // The expected notice is built from the band's own hex, so the test doesn't depend on how the
    // triad's hues are worked out.
    const TvColor band = state.currentBands()->swatches[1];
    EXPECT_FALSE(state.isBandBenched(1));

    state.toggleBenchedBand(1);
    ASSERT_EQ(benchColumns.size(), 1u);
    EXPECT_EQ(benchColumns[0].source, Source::staged);
    EXPECT_EQ(lastNotice(),
              QStringLiteral("Staged ") + band.hex() +
                  QStringLiteral(" on the Bench \u00B7 a copy, so edits there leave the harmony as it is"));
    EXPECT_EQ(benchOpens, 1);
    EXPECT_TRUE(state.isBandBenched(1));

    state.toggleBenchedBand(1);
    EXPECT_TRUE(benchColumns.empty());
    EXPECT_FALSE(state.isBandBenched(1));

    // Staging and taking off leave nothing behind that would block a third toggle, so the band
    // goes back on the Bench as it did the first time.
    state.toggleBenchedBand(1);
    EXPECT_EQ(benchColumns.size(), 1u) << "staged anew";
}

TEST_F(BenchLinks, ATranslucentBandToggledTwiceLeavesTheBench)
{
    AppState& state = triadOf(make(), translucentRed);
    const TvColor band = state.currentBands()->swatches[0];
    // Guards the premise: if the harmony dropped the seed's alpha, the rest of the test would pass
    // without ever handling a translucent band.
    ASSERT_LT(band.a, 0.999);

    state.toggleBenchedBand(0);
    // The '#' is added by hand because hexWithAlpha() returns bare digits, while hex(), used for
    // the opaque band above, already brings its own.
    EXPECT_EQ(lastNotice(),
              QStringLiteral("Staged #") + band.hexWithAlpha() +
                  QStringLiteral(" on the Bench \u00B7 a copy, so edits there leave the harmony as it is"));
    EXPECT_TRUE(state.isBandBenched(0));
    // The Bench may keep it as opaque: the same key finds it either way.
    benchColumns[0].color.a = 1;
    EXPECT_TRUE(state.isBandBenched(0));

    // At this point the column has alpha 1 and the band 0.5. Both give the key ff0000ff, because
    // opaqueKey writes full alpha whatever the colour has. A key that included alpha would miss
    // the column and stage a second copy.
    state.toggleBenchedBand(0);
    EXPECT_TRUE(benchColumns.empty()) << "one key on both sides: toggling takes it off";
    EXPECT_EQ(ColorKeys::opaqueKey(translucentRed), ColorKeys::opaqueKey(red));
    EXPECT_EQ(ColorKeys::opaqueKey(translucentRed), QStringLiteral("ff0000ff"));
}

TEST_F(BenchLinks, ABandMatchingALiveSwatchIsStagedQuietly)
{
    AppState& palette = paletteOf({blue});
    // The link leads to a swatch that is blue now, while the column's stored colour is set to
    // green. The two differ so that the test shows which of them the band is compared with.
    BenchColumn column = linkColumn(palette, 0);
    column.color = green; // stored before the swatch was edited to blue
    benchColumns.push_back(column);
    AppState& state = triadOf(make(), blue);
    ASSERT_EQ(state.currentBands()->swatches[0].hex(), blue.hex());

    state.toggleBenchedBand(0);
    // Had the stored green been compared, blue would have matched nothing and a "Staged" notice
    // would have appeared. Only the notice is left out: the copy is still added, making two
    // columns, and the Bench still opens.
    EXPECT_TRUE(notices.empty()) << "the column's present colour is the band's";
    EXPECT_EQ(benchColumns.size(), 2u);
    EXPECT_EQ(benchOpens, 1);
}

TEST_F(BenchLinks, BandFormsDoNothingForAPalette)
{
    AppState& state = paletteOf({red});
    // Index 0 is a valid swatch here, so the call is turned down for want of bands, not for its
    // range.
    state.toggleBenchedBand(0);
    EXPECT_FALSE(state.isBandBenched(0));
    EXPECT_TRUE(benchColumns.empty());
}

// --- Contrast ------------------------------------------------------------------------------

TEST_F(ContrastLinks, RolesSwapWhenAHeldColourTakesTheOther)
{
    AppState& state = make();
    windows[&state] = 6;
    state.sendToContrast(red, Role::text, Place::own);
    state.sendToContrast(blue, Role::ground, Place::own);
    const auto redID = board->textID();
    const auto blueID = board->groundID();
    // Starts the next send from the matrix, so the check for the pair below proves that sending a
    // colour to a role switches the mode back.
    board->setMode(Mode::matrix);

    state.sendToContrast(blue, Role::text, Place::own);
    EXPECT_EQ(board->textID(), blueID);
    // Blue was the ground and is now asked to be the text. Moving it alone would leave the ground
    // empty, so red takes the role blue gave up. The entries are reused, which is why their ids
    // still match and the board stays at two.
    EXPECT_EQ(board->groundID(), redID) << "the former text became the ground";
    EXPECT_EQ(lastNotice(), QStringLiteral("#0000FF is the text in Contrast"));
    EXPECT_EQ(notices.back().window, 6);
    EXPECT_EQ(board->mode(), Mode::pair);
    EXPECT_EQ(board->entries().size(), 2);
    EXPECT_EQ(contrastOpens, 3) << "also when the window is open";

    state.sendToContrast(blue, Role::ground, Place::own);
    EXPECT_EQ(board->groundID(), blueID);
    EXPECT_EQ(board->textID(), redID);
    EXPECT_EQ(lastNotice(), QStringLiteral("#0000FF is the ground in Contrast"));
}

TEST_F(ContrastLinks, ToggleTakesOffOrSends)
{
    AppState& state = make();
    windows[&state] = 2;
    // With Place::keyWindow the notice goes to the key window instead of the workspace's own
    // window 2. None is key here, so the notice carries no window at all.
    state.toggleContrast(translucentRed, Place::keyWindow);
    EXPECT_EQ(lastNotice(), QStringLiteral("Sent #FF000080 to Contrast"));
    EXPECT_FALSE(notices.back().window) << "no key window";
    // The first colour on an empty board takes the text role, although no role was asked for.
    EXPECT_EQ(board->textID(), board->entries().front().id);

    state.toggleContrast(red, Place::own);
    EXPECT_EQ(board->entries().size(), 2) << "another alpha is another colour";
    state.toggleContrast(translucentRed, Place::own);
    EXPECT_EQ(lastNotice(), QStringLiteral("Took #FF000080 out of Contrast"));
    EXPECT_EQ(board->entries().size(), 1);
    EXPECT_EQ(notices.back().window, 2);
}

TEST_F(ContrastLinks, AHeldColourIsSaidToBeThere)
{
    AppState& state = make();
    state.sendToContrast(red, Place::own);
    // A green of 0.0001 is about 0.03 out of 255 and rounds to 0, so this is #FF0000 again. Held
    // colours are matched after rounding, not by their exact components. The Contrast window is
    // opened even though nothing is added.
    state.sendToContrast(TvColor{1, 0.0001, 0, 1}, Place::own);
    EXPECT_EQ(lastNotice(), QStringLiteral("#FF0000 is already in Contrast"));
    EXPECT_EQ(board->entries().size(), 1);
    EXPECT_EQ(contrastOpens, 2);
}

TEST_F(ContrastLinks, AFullBoardLetsTheFirstEntryWithoutARoleGo)
{
    struct Case {
        const char* name;
        bool roles; // the first two entries are text and ground
        const char* label;
        bool newIsText;
    };
    const Case cases[] = {
        {"text and ground stay; the third goes, named", true, "Third", false},
        {"without a text role the new colour takes it", false, "First", true},
    };
    for (const Case& c : cases) {
        board->clear();
        QList<ContrastBoard::Entry> entries;
        // Thirty-two entries fill the board, so one has to leave before another can come in. Only
        // entries 0 and 2 get names, which lets the notice show which one went.
        for (const TvColor& colour : distinctColours(32))
            entries.append({QUuid::createUuid(), colour, std::nullopt});
        entries[0].givenName = QStringLiteral("First");
        entries[2].givenName = QStringLiteral("Third");
        board->setEntries(entries);
        // With both roles set, entries 0 and 1 are protected and the first one free to go is entry
        // 2, "Third". Without them the search stops at entry 0, "First", and the newcomer becomes
        // the text.
        if (c.roles) {
            board->setTextID(entries[0].id);
            board->setGroundID(entries[1].id);
        }
        AppState& state = make();
        const TvColor fresh{0.3, 0.31, 0.32, 1};
        state.sendToContrast(fresh, Place::own);
        EXPECT_EQ(board->entries().size(), 32) << c.name;
        EXPECT_EQ(board->entries().back().color, fresh) << c.name;
        EXPECT_EQ(lastNotice(), QStringLiteral("Sent ") + fresh.hex() +
                                    QStringLiteral(" to Contrast \u00B7 ") + QString::fromLatin1(c.label) +
                                    QStringLiteral(" let go to make room"))
            << c.name;
        // The equality is compared with the flag, so the first case also checks that the newcomer
        // did not take the text role.
        EXPECT_EQ(board->textID() == board->entries().back().id, c.newIsText) << c.name;
    }
}

TEST_F(ContrastLinks, SendingAll)
{
    struct Case {
        const char* name;
        int held;         // colours on the board before, none of them swatches
        int heldSwatches; // swatches already on the board
        int swatches;
        std::optional<QString> notice;
        int after;
        Mode mode;
    };
    // The counts follow from the limit of 32. A board of 10 has room for 32 - 10 = 22 of the 40
    // swatches, and with 2 of 4 already held, 4 - 2 = 2 are sent. In these cases the board turns
    // to the matrix when three or more of the palette's swatches are on it, even if none was newly
    // sent, as in "3 held".
    const Case cases[] = {
        {"5 to an empty board", 0, 0, 5, std::nullopt, 5, Mode::matrix},
        {"40 to an empty board", 0, 0, 40,
         QStringLiteral("Sent the first 32 of 40 \u00B7 Contrast is full at 32"), 32, Mode::matrix},
        {"40 to a board of 10", 10, 0, 40, QStringLiteral("Sent 22 of 40 \u00B7 Contrast is full at 32"), 32,
         Mode::matrix},
        {"a full board", 32, 0, 3, QStringLiteral("Contrast is full at 32"), 32, Mode::pair},
        {"4 of which 2 are held", 0, 2, 4, QStringLiteral("Sent 2 to Contrast \u00B7 2 already there"), 4,
         Mode::matrix},
        {"1 held", 0, 1, 1, QStringLiteral("Already in Contrast"), 1, Mode::pair},
        {"3 held", 0, 3, 3, QStringLiteral("All 3 already in Contrast"), 3, Mode::matrix},
        {"2 stay a pair", 0, 0, 2, std::nullopt, 2, Mode::pair},
    };
    for (const Case& c : cases) {
        // All cases share one board and one fixture. Without this reset, entries, notices and the
        // open count of one case would spill into the checks of the next.
        board->clear();
        notices.clear();
        contrastOpens = 0;
        const auto swatches = distinctColours(c.swatches);
        QList<ContrastBoard::Entry> entries;
        // The second argument draws these colours from elsewhere in the series, so they use up
        // room without being mistaken for the swatches.
        for (const TvColor& colour : distinctColours(c.held, 1000))
            entries.append({QUuid::createUuid(), colour, std::nullopt});
        for (int i = 0; i < c.heldSwatches; ++i)
            entries.append({QUuid::createUuid(), swatches[std::size_t(i)], std::nullopt});
        board->setEntries(entries);

        AppState& state = paletteOf(swatches);
        state.sendAllToContrast();
        if (c.notice)
            EXPECT_EQ(lastNotice(), *c.notice) << c.name;
        else
            EXPECT_TRUE(notices.empty()) << c.name;
        EXPECT_EQ(board->entries().size(), c.after) << c.name;
        EXPECT_EQ(board->mode(), c.mode) << c.name;
        EXPECT_EQ(contrastOpens, 1) << c.name;
    }
}

TEST_F(ContrastLinks, SendingAllSendsARepeatedColourOnceAndNothingFromAnEmptyWindow)
{
    AppState& empty = make();
    empty.sendAllToContrast();
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(contrastOpens, 0);

    AppState& state = paletteOf({red, green});
    // The swatches are now red, green, red. The second red finds the first one already sent and is
    // counted as "already there". Three swatches thus give two entries, and the board stays a
    // pair.
    state.addToPalette(red, true);
    state.sendAllToContrast();
    EXPECT_EQ(board->entries().size(), 2);
    EXPECT_EQ(lastNotice(), QStringLiteral("Sent 2 to Contrast \u00B7 1 already there"));
    EXPECT_EQ(board->mode(), Mode::pair);
}

TEST_F(ContrastLinks, Sorting)
{
    AppState& state = make();
    const TvColor grey{0.5, 0.5, 0.5, 1};
    // White, black, grey is neither dark to light nor the reverse, so the first sort has to move
    // something.
    board->setEntries({{QUuid::createUuid(), white, {}},
                       {QUuid::createUuid(), black, {}},
                       {QUuid::createUuid(), grey, {}}});
    const auto original = board->entries();
    auto order = [&] {
        std::vector<TvColor> out;
        for (const auto& e : board->entries())
            out.push_back(e.color);
        return out;
    };

    state.sortContrastByLightness();
    EXPECT_EQ(board->mode(), Mode::matrix) << "from the pair";
    EXPECT_EQ(order(), (std::vector<TvColor>{black, grey, white}));
    EXPECT_EQ(lastNotice(), QStringLiteral("Sorted dark to light"));
    ASSERT_EQ(notices.back().actionTitle, QStringLiteral("Undo"));
    EXPECT_EQ(steps(), 0u) << "not in the shared history";
    // Runs the notice's Undo by hand. Whole entries are compared, so their ids must come back
    // along with the order.
    notices.back().action();
    EXPECT_EQ(board->entries(), original);

    // The undo put the unsorted order back, so the first call sorts again and only the second
    // finds nothing to do.
    state.sortContrastByLightness();
    state.sortContrastByLightness();
    EXPECT_EQ(lastNotice(), QStringLiteral("Already in order, dark to light"));
    EXPECT_FALSE(notices.back().actionTitle);

    // In the ladder a sort turns the order round instead of reporting it. The entries already run
    // dark to light, so the first call gives light to dark and the next turns them back.
    board->setMode(Mode::ladder);
    state.sortContrastByLightness();
    EXPECT_EQ(order(), (std::vector<TvColor>{white, grey, black}));
    EXPECT_EQ(lastNotice(), QStringLiteral("Sorted light to dark"));
    state.sortContrastByLightness();
    EXPECT_EQ(order(), (std::vector<TvColor>{black, grey, white}));
    EXPECT_EQ(lastNotice(), QStringLiteral("Sorted dark to light"));
    EXPECT_EQ(contrastOpens, 0);

    board->setEntries({{QUuid::createUuid(), grey, {}}});
    state.sortContrastByLightness();
    // A single entry has no direction, so the notice leaves it out, even in the ladder.
    EXPECT_EQ(lastNotice(), QStringLiteral("Already in order"));
}

TEST(WorkspaceLinksDefaults, TheRealBoardAndScreen)
{
    // This test runs without the fixture, so it resets the shared links itself before looking at
    // what they are by default.
    WorkspaceLinks::resetToDefaults();
    auto& links = WorkspaceLinks::shared();
    EXPECT_EQ(&links.contrastBoard(), &ContrastBoard::shared());
    const auto frame = links.mainScreenVisibleFrame();
    // The frame is optional and is dereferenced on the next line, so an empty one has to end the
    // test here.
    ASSERT_TRUE(frame) << "the offscreen platform has a screen";
    EXPECT_GT(frame->height(), 0);
    EXPECT_TRUE(links.benchColumns().empty());
}
