// The Bench's values, its announcements and the walk of the active item.
#include "BenchFixture.h"

#include <QSignalSpy>

#include <limits>

namespace {

using Bench_Model = BenchFixture;

const QUuid idA = QUuid::createUuid();
const QUuid idB = QUuid::createUuid();

PaletteOrigin origin(qint64 index = 0, std::optional<QString> name = QStringLiteral("Sea"))
{
    // Static, so that every call returns the same window and swatch; two origins then differ only
    // in the index or name a test passes.
    static const QUuid window = QUuid::createUuid();
    static const QUuid swatch = QUuid::createUuid();
    return {std::move(name), window, swatch, index};
}

// Plain values are compared here, so no Bench or workspace is set up.
TEST(BenchValues, EqualityAsTheValuesDefineIt)
{
    const BenchColumn column{idA, red, BenchColumn::Source::staged(), QStringLiteral("Red")};
    BenchColumn renamed = column;
    renamed.keptName = std::nullopt;
    BenchColumn otherID = column;
    otherID.id = idB;
    EXPECT_NE(column, renamed);
    EXPECT_NE(column, otherID);
    EXPECT_EQ(column, BenchColumn(column));

    EXPECT_NE(BenchColumn::Source::paletteSwatch(origin(0)), BenchColumn::Source::paletteSwatch(origin(1)));
    EXPECT_NE(BenchColumn::Source::paletteSwatch(origin()), BenchColumn::Source::dormant(origin()));
    EXPECT_NE(origin(0, QStringLiteral("")), origin(0, std::nullopt));
    // An origin left in a staged source plays no part.
    EXPECT_EQ((BenchColumn::Source{SourceKind::staged, origin()}), BenchColumn::Source::staged());
    // Equal values must hash alike, or a hash container would keep both as different keys.
    EXPECT_EQ(qHash(BenchColumn::Source{SourceKind::staged, origin()}), qHash(BenchColumn::Source::staged()));

    // A column and a well may not be confused even when their ids are equal.
    EXPECT_NE(BenchSelection::column(idA), BenchSelection::well(idA));
    EXPECT_EQ(BenchSelection::well(idA), BenchSelection::well(idA));
}

TEST_F(Bench_Model, ASetterGivenTheSameValueAnnouncesNothing)
{
    const auto ids = stagedColumns({red, green});
    // The spies are made after staging, so the signals of the setup are not counted.
    QSignalSpy active(bench.get(), &Bench::benchActiveChanged);
    QSignalSpy columns(bench.get(), &Bench::benchColumnsChanged);
    QSignalSpy wells(bench.get(), &Bench::benchWellsChanged);
    QSignalSpy open(bench.get(), &Bench::isWindowOpenChanged);
    QSignalSpy frame(bench.get(), &Bench::pendingFrameChanged);

    // The column staged last is active already, so this assigns the value the Bench has.
    bench->setBenchActive(BenchSelection::column(ids[1]));
    bench->setBenchColumns(bench->benchColumns());
    bench->setIsWindowOpen(false);
    bench->setPendingFrame(std::nullopt);
    EXPECT_EQ(active.count(), 0);
    EXPECT_EQ(columns.count(), 0);
    EXPECT_EQ(open.count(), 0);
    EXPECT_EQ(frame.count(), 0);

    // Wells have no equality: every assignment counts.
    bench->setBenchWells(bench->benchWells());
    EXPECT_EQ(wells.count(), 1);
    bench->setBenchActive(BenchSelection::well(ids[1]));
    bench->setPendingFrame(QRectF(1, 2, 3, 4));
    bench->setPendingFrame(QRectF(1, 2, 3, 4));
    // The id stays the same but the kind goes from column to well, which counts as one change. The
    // second equal frame adds nothing to the first.
    EXPECT_EQ(active.count(), 1);
    EXPECT_EQ(frame.count(), 1);
}

TEST_F(Bench_Model, TheWalkOrderInterleavesWellsBetweenNeighbours)
{
    const auto ids = stagedColumns({red, green, blue});
    // A second Bench on the same settings has no columns and so no order to walk.
    EXPECT_TRUE(Bench(defaults.get()).activeOrder().empty());
    bench->toggleWell(ids[1], ids[0]); // parents in reverse order
    // Each newly opened mix is added at the back of the list, which is how both ids are picked up
    // here.
    const QUuid between = bench->benchWells().back().id;
    bench->toggleWell(ids[0], ids[2]); // not neighbours: never walked
    const QUuid apart = bench->benchWells().back().id;

    const std::vector<BenchSelection> expected{BenchSelection::column(ids[0]), BenchSelection::well(between),
                                               BenchSelection::column(ids[1]),
                                               BenchSelection::column(ids[2])};
    EXPECT_EQ(bench->activeOrder(), expected);

    // From an item outside the order, forward goes to the first, back to the last.
    bench->setBenchActive(BenchSelection::well(apart));
    bench->walkActive(1);
    EXPECT_EQ(bench->benchActive(), expected.front());
    // Set again because the first walk moved the selection to a column inside the order.
    bench->setBenchActive(BenchSelection::well(apart));
    bench->walkActive(-1);
    EXPECT_EQ(bench->benchActive(), expected.back());
}

// The target must be limited to the ends without the sum overflowing: from index 2, a step of
// highest - 1 would add up to one more than a qint64 can hold.
TEST_F(Bench_Model, WalkingStopsAtBothEndsWhateverTheStep)
{
    const auto ids = stagedColumns({red, green, blue});
    const qint64 lowest = std::numeric_limits<qint64>::min();
    const qint64 highest = std::numeric_limits<qint64>::max();
    struct Case {
        const char* name;
        // No value means that nothing is active. A forward step then starts at the first column; a
        // step of zero or below goes to the last.
        std::optional<std::size_t> from;
        qint64 step;
        std::size_t to;
    };
    const Case cases[] = {
        {"nothing active, forward", std::nullopt, 1, 0},
        {"nothing active, back", std::nullopt, -1, 2},
        {"nothing active, no step", std::nullopt, 0, 2},
        {"first, back", 0, -1, 0},
        {"last, forward", 2, 1, 2},
        {"middle, forward", 1, 1, 2},
        {"Home", 2, Bench::walkToFirst, 0},
        {"End", 0, Bench::walkToLast, 2},
        {"large step forward from the middle", 1, highest - 1, 2},
        {"large step back from the middle", 1, lowest + 1, 0},
        {"largest step back from the last", 2, lowest + 1, 0},
        {"large step forward from the last", 2, highest - 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each row, because the walk of the row before has moved the selection.
        bench->setBenchActive(c.from ? std::optional(BenchSelection::column(ids[*c.from])) : std::nullopt);
        bench->walkActive(c.step);
        EXPECT_EQ(bench->benchActive(), BenchSelection::column(ids[c.to]));
    }
}

TEST_F(Bench_Model, AnEmptyBenchWalksNowhere)
{
    // The jumps to either end are tried as well, since with no items there is no first or last one
    // to select.
    for (qint64 step : {qint64(-1), qint64(1), Bench::walkToFirst, Bench::walkToLast}) {
        bench->walkActive(step);
        EXPECT_EQ(bench->benchActive(), std::nullopt);
    }
}

TEST_F(Bench_Model, NameByIdIsTheColumnsDisplayName)
{
    const QUuid id = stage(red).id;
    EXPECT_EQ(bench->name(id), bench->name(bench->benchColumns().front()));
    // An unknown id gives no value, so a caller can tell it from a column that has a name.
    EXPECT_EQ(bench->name(QUuid::createUuid()), std::nullopt);
}

} // namespace
