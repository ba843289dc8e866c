// Wells: opening and closing them, the mix key's pair, keeping a mix, slider
// edits as one undo step, and the mixed colour.
#include "BenchFixture.h"

#include "TaveloMix/TaveloMix.h"

namespace {

using Bench_Wells = BenchFixture;

// The order of the two ids does not matter for finding an open well, but it decides which parent
// is A when a new one is opened.
TEST_F(Bench_Wells, ToggleOpensAFreshWellAndClosesItFromEitherSide)
{
    const auto ids = stagedColumns({red, blue});
    bench->toggleWell(ids[0], ids[1]);
    ASSERT_EQ(bench->benchWells().size(), 1u);
    const BenchWell first = bench->benchWells().front();
    EXPECT_EQ(first.parentA, ids[0]);
    EXPECT_EQ(first.parentB, ids[1]);
    EXPECT_EQ(first.ratio, 0.5);
    EXPECT_EQ(first.white, 0);
    EXPECT_EQ(first.black, 0);
    EXPECT_EQ(bench->benchActive(), BenchSelection::well(first.id));

    bench->toggleWell(ids[1], ids[0]);
    EXPECT_TRUE(bench->benchWells().empty());
    EXPECT_EQ(bench->benchActive(), std::nullopt);
    EXPECT_EQ(lastNotice(), QStringLiteral("Closed the mix"));
    EXPECT_EQ(notices.back().actionTitle, QStringLiteral("Undo"));

    // The same pair now opens a new well with a new id; the closed one is not brought back. Parent
    // A is now the column named first in this call.
    bench->toggleWell(ids[1], ids[0]);
    ASSERT_EQ(bench->benchWells().size(), 1u);
    EXPECT_NE(bench->benchWells().front().id, first.id);
    EXPECT_EQ(bench->benchWells().front().parentA, ids[1]);
}

TEST_F(Bench_Wells, TheMixCandidate)
{
    const auto ids = stagedColumns({red, green, blue});
    // Occupies the link between the second and third columns, leaving only the one between the
    // first and second free.
    bench->toggleWell(ids[1], ids[2]);
    const QUuid well = bench->benchWells().front().id;
    using Pair = std::optional<std::pair<QUuid, QUuid>>;
    struct Case {
        const char* name;
        std::optional<BenchSelection> active;
        std::optional<QUuid> hovered;
        Pair expected;
    };
    // The pair is a column and its right neighbour, provided no well joins them yet. An active
    // column decides alone: the last one has no neighbour, and the hovered column is not tried
    // instead. Hovering counts when no column is active, so with a well active and the first
    // column hovered the result is columns 0 and 1.
    const Case cases[] = {
        {"nothing active, nothing hovered", std::nullopt, std::nullopt, std::nullopt},
        {"first column active", BenchSelection::column(ids[0]), ids[2], Pair({ids[0], ids[1]})},
        {"last column active beats the hovered one", BenchSelection::column(ids[2]), ids[0], std::nullopt},
        {"a well joins the active column's link", BenchSelection::column(ids[1]), std::nullopt, std::nullopt},
        {"a well active, nothing hovered", BenchSelection::well(well), std::nullopt, std::nullopt},
        {"a well active, first column hovered", BenchSelection::well(well), ids[0], Pair({ids[0], ids[1]})},
        {"hovered id on no column", std::nullopt, QUuid::createUuid(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bench->setBenchActive(c.active);
        EXPECT_EQ(bench->mixCandidate(c.hovered), c.expected);
    }
}

TEST_F(Bench_Wells, KeepingAMixAddsADerivedColumnAtTheEndAndUndoPutsTheWellBack)
{
    const auto ids = stagedColumns({red, green, blue});
    bench->toggleWell(ids[0], ids[1]);
    const BenchWell well = bench->benchWells().front();
    // Read before keeping, because the well is gone afterwards and the new column has to carry
    // exactly this colour.
    const TvColor mixed = *bench->wellColor(well);
    const std::size_t noticesBefore = notices.size();

    bench->addWellToBench(well.id);
    EXPECT_TRUE(bench->benchWells().empty());
    ASSERT_EQ(bench->benchColumns().size(), 4u);
    EXPECT_EQ(columnAt(3).source.kind, SourceKind::derived);
    EXPECT_EQ(columnAt(3).color, mixed);
    EXPECT_EQ(bench->benchActive(), BenchSelection::column(columnAt(3).id));
    EXPECT_EQ(notices.size(), noticesBefore);

    // A single undo takes back both halves, the added column and the removed well, so keeping is
    // one step. The well returns under its old id, and a selection that names it is valid again.
    AppUndo::shared().undo();
    EXPECT_EQ(bench->benchColumns().size(), 3u);
    ASSERT_EQ(bench->benchWells().size(), 1u);
    EXPECT_EQ(bench->benchWells().front().id, well.id);
    // The kept column is gone; the well, active before the keep, is active again.
    EXPECT_EQ(bench->benchActive(), std::optional<BenchSelection>(BenchSelection::well(well.id)));
}

TEST_F(Bench_Wells, AWellWithAMissingParentHasNoColourAndIsNotKept)
{
    const auto ids = stagedColumns({red, green});
    const BenchWell orphan{QUuid::createUuid(), ids[0], QUuid::createUuid(), 0.5, 0, 0};
    EXPECT_EQ(bench->wellColor(orphan), std::nullopt);
    // Puts the well in directly, with a second parent that is on no column. The steps are counted
    // after this, so only the attempt to keep it is measured.
    bench->setBenchWells({orphan});
    const auto steps = AppUndo::shared().entries().size();
    bench->addWellToBench(orphan.id);
    EXPECT_EQ(bench->benchColumns().size(), 2u);
    EXPECT_EQ(AppUndo::shared().entries().size(), steps);
}

// Parents are limited to 0 to 1 before mixing: 1.2 becomes 1, -0.1 becomes 0 and NaN becomes 0.
// Their alpha is ignored, so a parent at 0.3 still gives an opaque mix.
TEST_F(Bench_Wells, ParentsAreMixedClampedAndOpaque)
{
    const auto ids = stagedColumns({TvColor(1.2, -0.1, 0.5, 0.3), TvColor(0.2, 0.4, std::nan(""), 1)});
    bench->toggleWell(ids[0], ids[1]);
    bench->updateWell(bench->benchWells().front().id, [](BenchWell& w) {
        w.ratio = 0.3;
        w.white = 0.2;
        w.black = 0.1;
    });
    const auto expected = TaveloMix::mix({1, 0, 0.5}, {0.2, 0.4, 0}, 0.3, 0.2, 0.1);
    const TvColor mixed = *bench->wellColor(bench->benchWells().front());
    EXPECT_EQ(mixed, TvColor(expected.r, expected.g, expected.b, 1));
}

TEST_F(Bench_Wells, OneSliderDragIsOneUndoStep)
{
    const auto ids = stagedColumns({red, blue});
    bench->toggleWell(ids[0], ids[1]);
    const QUuid id = bench->benchWells().front().id;
    const auto steps = AppUndo::shared().entries().size();
    // While the button counts as held, the eight edits, from 0.55 to 0.9, join into one step.
    // Reporting the release closes that step.
    buttonDown = true;
    for (int i = 1; i <= 8; ++i)
        bench->updateWell(id, [i](BenchWell& w) { w.ratio = 0.5 + i * 0.05; });
    buttonDown = false;
    AppUndo::shared().noteLeftButtonReleased();
    EXPECT_EQ(AppUndo::shared().entries().size(), steps + 1);
    // Only the id is upper case; the prefix stays as written. The key carries the well's id, so it
    // differs from one well to another.
    EXPECT_EQ(AppUndo::shared().entries().back().key(),
              QStringLiteral("well-") + id.toString(QUuid::WithoutBraces).toUpper());
    // Written as the same expression as the last pass of the loop, so the doubles can be compared
    // without a tolerance.
    EXPECT_EQ(bench->benchWells().front().ratio, 0.5 + 8 * 0.05);

    AppUndo::shared().undo();
    EXPECT_EQ(bench->benchWells().front().ratio, 0.5);
}

// Unlike closing with toggleWell, this shows no notice, yet it can still be undone. An id that
// matches no well records no step.
TEST_F(Bench_Wells, ClosingAfterKeepingRecordsAStepWithoutANotice)
{
    const auto ids = stagedColumns({red, blue});
    bench->toggleWell(ids[0], ids[1]);
    const auto steps = AppUndo::shared().entries().size();
    const std::size_t shown = notices.size();
    bench->closeWellAfterKeeping(bench->benchWells().front().id);
    EXPECT_TRUE(bench->benchWells().empty());
    EXPECT_EQ(AppUndo::shared().entries().size(), steps + 1);
    EXPECT_EQ(notices.size(), shown);
    bench->closeWellAfterKeeping(QUuid::createUuid());
    EXPECT_EQ(AppUndo::shared().entries().size(), steps + 1);
}

TEST_F(Bench_Wells, AWellFollowsAParentTiedToASwatch)
{
    AppState& sea = palette(QStringLiteral("Sea"), {red, blue});
    const QUuid tied = drop(sea, 0).id;
    const QUuid loose = stage(white).id;
    bench->toggleWell(tied, loose);
    const TvColor before = *bench->wellColor(bench->benchWells().front());
    // Nothing touches the well or its column after this, so a changed mix shows that wellColor()
    // works from the swatch's present colour rather than from one stored when the well was opened.
    sea.setCustomPalette({green, blue});
    const TvColor after = *bench->wellColor(bench->benchWells().front());
    EXPECT_NE(before, after);
    const auto expected = TaveloMix::mix({0, 1, 0}, {1, 1, 1}, 0.5, 0, 0);
    EXPECT_EQ(after, TvColor(expected.r, expected.g, expected.b, 1));
}

} // namespace
