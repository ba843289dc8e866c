// Column operations: staging, finding a staged colour, editing, moving,
// removing and clearing.
#include "BenchFixture.h"

namespace {

using Bench_Columns = BenchFixture;

// A tie doesn't stand in the way of staging: blue already has a column tied to its swatch, and
// staging it still adds a second, separate column. The notice only tells the user about the first
// one.
TEST_F(Bench_Columns, StagingAColourOnTheBenchSaysWhereItCameFromAndStagesItAgain)
{
    AppState& sea = palette(QStringLiteral("Sea"), {red, blue});
    // The current workspace decides the wording. With this one current the notice says "from this
    // palette"; from another workspace the same column is described by the palette's name.
    currentID = sea.id();
    const QUuid tied = drop(sea, 1).id;
    // Counted after the drop, so that what the drop itself announced stays out of the sums below.
    const std::size_t shown = notices.size();

    const QUuid again = stage(blue).id;
    ASSERT_EQ(notices.size(), shown + 1);
    EXPECT_EQ(lastNotice(), QStringLiteral("#0000FF is already on the Bench, from this palette"));
    EXPECT_FALSE(notices.back().actionTitle);
    EXPECT_NE(again, tied);
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    EXPECT_EQ(kinds(), (std::vector{SourceKind::paletteSwatch, SourceKind::staged}));
    // The new column also becomes the active one. The fixture's stage() and drop() depend on this,
    // since they return whatever column is active after the call.
    EXPECT_EQ(bench->benchActive(), BenchSelection::column(again));

    // Other alpha digits make another colour; the notice writes eight digits
    // only for a translucent colour.
    const QUuid translucent = stage(TvColor(0, 0, 1, 0.5)).id;
    // An alpha of 0.5 is written as 80, so #0000FF80 is compared with #0000FF, does not match, and
    // no notice is added.
    EXPECT_EQ(notices.size(), shown + 1);
    // Staged already: that column comes forward and nothing is added.
    stage(white);
    // White was staged in between and took the selection, so getting the translucent column's id
    // back shows that it was made active again, not merely left active.
    EXPECT_EQ(stage(TvColor(0, 0, 1, 0.5)).id, translucent);
    EXPECT_EQ(lastNotice(), QStringLiteral("#0000FF80 is already on the Bench, staged"));
    // The four are the tied blue, the staged blue, the translucent blue and white; the repeated
    // staging added none.
    EXPECT_EQ(kinds().size(), 4u);
}

// The name is looked up while the column is being staged and stored in keptName. Blue finds "Deep"
// on the second swatch; green is in no open palette, so it gets no name at all rather than an
// empty one.
TEST_F(Bench_Columns, AStagedColumnKeepsTheNameAnOpenPaletteGivesItsColour)
{
    palette(QStringLiteral("Sea"), {red, blue}, {std::nullopt, QStringLiteral("Deep")});
    EXPECT_EQ(stage(blue).keptName, QStringLiteral("Deep"));
    EXPECT_EQ(stage(green).keptName, std::nullopt);
}

// One column of each kind is put on the Bench, so that the lookup has tied red, staged white, a
// derived mix and a staged translucent colour to tell apart.
TEST_F(Bench_Columns, TheStagedColumnHoldingAColour)
{
    AppState& sea = palette(QStringLiteral("Sea"), {red});
    drop(sea, 0);
    // This opens a mix between white and the tied red. Keeping that mix on the next line adds the
    // derived column, expected at index 2 behind the two parents.
    bench->toggleWell(stage(white).id, columnAt(0).id);
    bench->addWellToBench(bench->benchWells().front().id);
    const TvColor derived = columnAt(2).color;
    const TvColor glass(0.2, 0.4, 0.6, 0.5);
    const QUuid glassID = stage(glass).id;

    // Tied and derived columns are never the staged one, even of the same colour.
    EXPECT_EQ(bench->stagedColumn(red), std::nullopt);
    EXPECT_EQ(bench->stagedColumn(derived), std::nullopt);
    ASSERT_TRUE(bench->stagedColumn(white));
    // A translucent colour staged earlier is found again by that same colour.
    ASSERT_TRUE(bench->stagedColumn(glass));
    EXPECT_EQ(bench->stagedColumn(glass)->id, glassID);
    // The query has alpha 1 and the column 0.5, yet it is found, so this lookup does not need
    // equal alpha. The colour channels do have to agree: 0.61 in place of 0.6 for blue finds
    // nothing.
    EXPECT_EQ(bench->stagedColumn(TvColor(0.2, 0.4, 0.6, 1))->id, glassID);
    EXPECT_EQ(bench->stagedColumn(TvColor(0.2, 0.4, 0.61, 0.5)), std::nullopt);
}

// An edit of a tied column is written through to the palette, so its undo step belongs to the
// palette and the column stays tied. Only the colour channels are taken from the edit.
TEST_F(Bench_Columns, EditingATiedColumnEditsItsSwatchAndKeepsTheSwatchAlpha)
{
    AppState& sea = palette(QStringLiteral("Sea"), {red, TvColor(0, 0, 1, 0.4)});
    const QUuid id = drop(sea, 1).id;
    // Taken after the drop, so that only the steps made by the edits are counted.
    const auto steps = AppUndo::shared().entries().size();

    bench->updateBenchColumn(id, TvColor(0.1, 0.2, 0.3, 1));
    // The edit came with alpha 1, but the swatch had 0.4 and keeps it; the result is 0.1, 0.2, 0.3
    // with alpha 0.4.
    EXPECT_EQ(sea.customPalette()[1], TvColor(0.1, 0.2, 0.3, 0.4));
    ASSERT_EQ(AppUndo::shared().entries().size(), steps + 1);
    const auto& step = AppUndo::shared().entries().back();
    ASSERT_TRUE(std::holds_alternative<AppUndo::Entry::Palette>(step.step));
    // The key is built from the column's id, so repeated edits of one column share it. QUuid
    // writes its digits in lower case, hence the conversion to upper case.
    EXPECT_EQ(step.key(), QStringLiteral("bench-") + id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(columnAt(0).source.kind, SourceKind::paletteSwatch);
    // The Bench shows a tied colour opaque, so alpha reads as 1 here although the swatch itself
    // holds 0.4.
    EXPECT_EQ(bench->currentColor(columnAt(0)), TvColor(0.1, 0.2, 0.3, 1));

    // One drag in the editor is one palette step.
    bench->updateBenchColumn(id, TvColor(0.3, 0.2, 0.1, 1));
    EXPECT_EQ(AppUndo::shared().entries().size(), steps + 1);
    AppUndo::shared().undo();
    // A single undo passes over both edits and lands on the blue from before the first one, not on
    // the colour between them.
    EXPECT_EQ(sea.customPalette()[1], TvColor(0, 0, 1, 0.4));
}

// A dormant column has no live swatch to write to, so the edit gives up the remembered origin and
// changes the column's own colour.
TEST_F(Bench_Columns, EditingADormantColumnStagesItAndUndoKeepsItStaged)
{
    AppState& sea = palette(QStringLiteral("Sea"), {red});
    const QUuid id = drop(sea, 0).id;
    // The same window now shows another palette with new swatch ids. The pass below then stores
    // the dormant state, which the edit must start from.
    show(sea, QStringLiteral("Land"), {green});
    bench->reconcileBenchProvenance();
    ASSERT_EQ(columnAt(0).source.kind, SourceKind::dormant);

    bench->updateBenchColumn(id, blue);
    EXPECT_EQ(columnAt(0).source.kind, SourceKind::staged);
    EXPECT_EQ(columnAt(0).color, blue);
    // The window id in the old origin still matches this workspace, but the palette now shown
    // there must not receive the edit.
    EXPECT_EQ(sea.customPalette(), std::vector<TvColor>{green});
    AppUndo::shared().undo();
    EXPECT_EQ(columnAt(0).color, red);
    // Undo brings back the colour red but not the dormant origin, so the column does not tie
    // itself to a palette again afterwards.
    EXPECT_EQ(columnAt(0).source.kind, SourceKind::staged);
}

// The palette is still open under its name and only the swatch id is gone, so the edit may not
// fall on whichever swatch now sits at the remembered index.
TEST_F(Bench_Columns, EditingATiedColumnWhoseSwatchWentStagesIt)
{
    AppState& sea = palette(QStringLiteral("Sea"), {red, green});
    const QUuid id = drop(sea, 0).id;
    sea.setPaletteSwatchIDs({QUuid::createUuid(), sea.paletteSwatchIDs()[1]}); // same palette, swatch gone
    // No pass has run since the id was replaced, so the column still claims its tie. The edit
    // itself has to look the swatch up and stage the column when it is not found.
    bench->updateBenchColumn(id, blue);
    EXPECT_EQ(columnAt(0).source.kind, SourceKind::staged);
    EXPECT_EQ(columnAt(0).color, blue);
    EXPECT_EQ(sea.customPalette(), (std::vector<TvColor>{red, green}));
}

// The swatch's id is still listed at index 1 while the palette holds one colour, so a write by
// that index would go past the end. The edit is dropped whole: the column is neither recoloured
// nor staged, and no undo step is made.
TEST_F(Bench_Columns, AnEditOfASwatchIndexOutsideThePaletteChangesNothing)
{
    AppState& sea = palette(QStringLiteral("Sea"), {red, green});
    const QUuid id = drop(sea, 1).id;
    // Identities ahead of colours, as in the middle of a removal.
    sea.setCustomPalette({red});
    const auto steps = AppUndo::shared().entries().size();
    // A copy, and its equality covers id, colour, source and kept name, so a change of kind alone
    // would also be caught.
    const BenchColumn before = columnAt(0);
    bench->updateBenchColumn(id, blue);
    EXPECT_EQ(columnAt(0), before);
    EXPECT_EQ(sea.customPalette(), std::vector<TvColor>{red});
    EXPECT_EQ(AppUndo::shared().entries().size(), steps);
}

// The moved column takes the place of the one it is dropped on. Going right it ends up behind the
// target, going left in front of it: 0 onto 2 gives 1, 2, 0 and 2 onto 0 gives 2, 0, 1.
TEST_F(Bench_Columns, Moving)
{
    struct Case {
        const char* name;
        int from;
        int to;
        // Indices into the ids as first staged, in the order expected after the move.
        std::vector<int> order;
    };
    const Case cases[] = {
        {"first onto last", 0, 2, {1, 2, 0}},
        {"last onto first", 2, 0, {2, 0, 1}},
        {"onto itself", 0, 0, {0, 1, 2}},
        {"middle onto last", 1, 2, {0, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bench->setBenchColumns({});
        const auto ids = stagedColumns({red, green, blue});
        bench->toggleWell(ids[0], ids[1]);
        // Counted after the mix is opened, because opening one is an undoable step of its own; the
        // move must add none.
        const auto steps = AppUndo::shared().entries().size();
        bench->moveBenchColumn(ids[std::size_t(c.from)], ids[std::size_t(c.to)]);
        std::vector<QUuid> expected;
        for (int i : c.order)
            expected.push_back(ids[std::size_t(i)]);
        std::vector<QUuid> got;
        for (const auto& col : bench->benchColumns())
            got.push_back(col.id);
        EXPECT_EQ(got, expected);
        EXPECT_EQ(AppUndo::shared().entries().size(), steps);
        EXPECT_EQ(bench->benchWells().front().parentA, ids[0]); // wells keep their parents
        // The check above reads the first well, so a well left over from this row would be
        // compared with the next row's ids.
        bench->setBenchWells({});
    }
}

// The middle column is removed because it is a parent of both mixes, so neither can survive it.
TEST_F(Bench_Columns, RemovingAColumnTakesItsWellsAndOneUndoBringsAllBack)
{
    const auto ids = stagedColumns({red, green, blue});
    bench->toggleWell(ids[0], ids[1]);
    bench->toggleWell(ids[1], ids[2]);
    const auto columns = bench->benchColumns();
    // With a mix active, the removal takes away the selected item too, and the selection has to be
    // emptied rather than point at a missing well.
    bench->setBenchActive(BenchSelection::well(bench->benchWells().front().id));

    bench->removeBenchColumn(ids[1]);
    EXPECT_TRUE(bench->benchWells().empty());
    EXPECT_EQ(bench->benchColumns().size(), 2u);
    EXPECT_EQ(bench->benchActive(), std::nullopt);
    EXPECT_EQ(lastNotice(), QStringLiteral("Took #00FF00 off the Bench"));
    EXPECT_EQ(notices.back().actionTitle, QStringLiteral("Undo"));

    // The undo is run through the notice's own action, which must restore the column at its old
    // place and both wells in one go.
    notices.back().action();
    EXPECT_EQ(bench->benchColumns(), columns);
    EXPECT_EQ(bench->benchWells().size(), 2u);
}

TEST_F(Bench_Columns, RemovingATiedColumnNamesItsSwatchsColourNow)
{
    AppState& sea = palette(QStringLiteral("Sea"), {TvColor(1, 0, 0, 0.5)});
    const QUuid id = drop(sea, 0).id;
    // No pass follows, so the column still holds the red it was dropped with. The notice has to
    // read the live swatch: 0.2 is 51 of 255, hex 33, which gives #003300, without alpha digits
    // because a tied colour is shown opaque.
    sea.setCustomPalette({TvColor(0, 0.2, 0, 0.5)});
    bench->removeBenchColumn(id);
    EXPECT_EQ(lastNotice(), QStringLiteral("Took #003300 off the Bench"));
}

TEST_F(Bench_Columns, Clearing)
{
    const auto steps = AppUndo::shared().entries().size();
    // Clearing an empty Bench leaves neither a step nor a notice, so undo never lands on a
    // clearing that changed nothing.
    bench->clearBench();
    EXPECT_EQ(AppUndo::shared().entries().size(), steps);
    EXPECT_TRUE(notices.empty());

    const auto ids = stagedColumns({red, green, blue});
    bench->toggleWell(ids[0], ids[1]);
    bench->toggleWell(ids[1], ids[2]);
    bench->clearBench();
    EXPECT_TRUE(bench->benchColumns().empty());
    EXPECT_TRUE(bench->benchWells().empty());
    EXPECT_EQ(bench->benchActive(), std::nullopt);
    // The number counts columns only; the two mixes are not part of it.
    EXPECT_EQ(lastNotice(), QStringLiteral("Cleared 3 from the Bench"));
    AppUndo::shared().undo();
    EXPECT_EQ(bench->benchColumns().size(), 3u);
    EXPECT_EQ(bench->benchWells().size(), 2u);
}

// Only clearing speaks of clearing when undone; every other step is a Bench
// change, and none joins the step before it.
TEST_F(Bench_Columns, UndoingAStepNamesWhatItUndid)
{
    using Act = std::function<void(Bench&, const std::vector<QUuid>&)>;
    const Act nothing = [](Bench&, const auto&) {};
    // toggleWell opens the mix of two columns when there is none and closes it when there is one,
    // so using this both as setup and as the step gives the closing row.
    const Act mix = [](Bench& b, const auto& ids) { b.toggleWell(ids[0], ids[1]); };
    struct Row {
        const char* name;
        // The first brings the Bench into the state the row needs, the second is the step that
        // gets undone.
        Act before, act;
        const char* undone;
    };
    const std::vector<Row> rows{
        {"remove a column", nothing, [](Bench& b, const auto& ids) { b.removeBenchColumn(ids[1]); },
         "Undid Bench change"},
        {"open a mix", nothing, mix, "Undid Bench change"},
        {"close a mix", mix, mix, "Undid Bench change"},
        {"keep a mix", mix, [](Bench& b, const auto&) { b.addWellToBench(b.benchWells().front().id); },
         "Undid Bench change"},
        {"clear", mix, [](Bench& b, const auto&) { b.clearBench(); }, "Undid clearing the Bench"},
    };
    for (const Row& r : rows) {
        bench->clearBench();
        const auto ids = stagedColumns({red, green, blue});
        r.before(*bench, ids);
        // Taken between setup and step. If the step were joined to the setup before it, one undo
        // would go back too far and these values would differ.
        const auto columns = bench->benchColumns();
        const auto wells = bench->benchWells().size();
        r.act(*bench, ids);
        AppUndo::shared().undo();
        EXPECT_EQ(lastNotice(), QString::fromUtf8(r.undone)) << r.name;
        EXPECT_EQ(bench->benchColumns(), columns) << r.name << ": one undo takes back just this";
        EXPECT_EQ(bench->benchWells().size(), wells) << r.name;
    }
}

TEST_F(Bench_Columns, ClearingAsksOnlyWhenSomethingWouldBeLost)
{
    std::vector<Bench::Question> asked;
    // Both locals are captured by reference, so a later change of the answer reaches the question
    // already set.
    bool answer = false;
    bench->setClearQuestion([&](const Bench::Question& q) {
        asked.push_back(q);
        return answer;
    });
    AppState& sea = palette(QStringLiteral("Sea"), {red, green});
    drop(sea, 0);
    drop(sea, 1);
    // Both columns are tied to swatches of an open palette, so nothing would be lost and the Bench
    // is cleared without a question.
    bench->clearBenchAsking();
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(bench->benchColumns().empty());

    drop(sea, 0);
    stage(green); // in an open palette: not lost
    const auto ids = stagedColumns({blue, white});
    bench->toggleWell(ids[0], ids[1]);
    // This mixes red and green, both found in the open palette. It still counts as lost, since the
    // mix itself is in no palette: two mixes, with blue and white as the two colours.
    bench->toggleWell(columnAt(0).id, columnAt(1).id);
    bench->clearBenchAsking();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message, QStringLiteral("Clear the Bench?"));
    EXPECT_EQ(
        asked[0].informative,
        QStringLiteral("Not in any open palette: 2 mixes and 2 colours. Ctrl+Z brings the Bench back."));
    EXPECT_EQ(asked[0].confirm, QStringLiteral("Clear"));
    EXPECT_EQ(asked[0].cancel, QStringLiteral("Cancel"));
    EXPECT_EQ(bench->benchColumns().size(), 4u); // "Cancel"

    // Without wells and without white, blue is the only loose colour left, so the text drops the
    // mixes and uses the singular.
    bench->setBenchWells({});
    bench->removeBenchColumn(ids[1]);
    answer = true;
    bench->clearBenchAsking();
    EXPECT_EQ(asked.back().informative,
              QStringLiteral("Not in any open palette: 1 colour. Ctrl+Z brings the Bench back."));
    EXPECT_TRUE(bench->benchColumns().empty());
}

// No question is set in this test. Red is in no open palette and would be lost, so the clearing is
// given up rather than done unasked.
TEST_F(Bench_Columns, WithNoOneToAskNothingLooseIsCleared)
{
    stage(red);
    bench->clearBenchAsking();
    EXPECT_EQ(bench->benchColumns().size(), 1u);
}

// Each call gets an id that nothing on the Bench has. The move also names a real target, so that
// only the unknown moved column can be what stops it.
TEST_F(Bench_Columns, UnknownIdsDoNothing)
{
    stagedColumns({red, green});
    const auto columns = bench->benchColumns();
    const auto steps = AppUndo::shared().entries().size();
    const QUuid nobody = QUuid::createUuid();
    bench->updateBenchColumn(nobody, blue);
    bench->moveBenchColumn(nobody, columns[0].id);
    bench->removeBenchColumn(nobody);
    bench->removeWell(nobody);
    bench->updateWell(nobody, [](BenchWell& w) { w.ratio = 1; });
    EXPECT_EQ(bench->benchColumns(), columns);
    EXPECT_EQ(AppUndo::shared().entries().size(), steps);
}

} // namespace
