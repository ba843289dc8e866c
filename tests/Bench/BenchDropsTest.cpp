// Colours dropped on the Bench.
#include "BenchFixture.h"

namespace {

using Bench_Drops = BenchFixture;
using Origin = SwatchDrag::Flight::Origin;

// The rows share one Bench and build on each other, so their colours must all differ; a repeated
// colour would bring the duplicate notice in place of the one expected.
TEST_F(Bench_Drops, WhatEachKindOfDropBecomesAndSays)
{
    // There is one name for two swatches, so the second one is unnamed and its column keeps no
    // name.
    AppState& sea = palette(QStringLiteral("Sea"), {red, TvColor(0, 0, 1, 0.5)}, {QStringLiteral("Coral")});
    // The id belongs to no registered workspace, so the drop cannot be tied and becomes a plain
    // staged copy. The notice about alpha staying on the palette then does not apply.
    const QUuid closedWindow = QUuid::createUuid();
    // 10, 20 and 30 are 0A, 14 and 1E in hex and half alpha is 80, which gives the #0A141E80 of
    // the notice.
    const TvColor band = rgb(10, 20, 30, 0.5);
    struct Case {
        const char* name;
        SwatchDrag::Flight flight;
        SourceKind kind;
        std::optional<QString> keptName;
        // No value means that the drop must stay silent, not that its notice goes unchecked.
        std::optional<QString> notice;
    };
    const Case cases[] = {
        {"a named swatch of a live palette",
         {red, std::nullopt, Origin::palette(sea.id(), sea.paletteSwatchIDs()[0])},
         SourceKind::paletteSwatch,
         QStringLiteral("Coral"),
         std::nullopt},
        {"a translucent swatch of a live palette",
         {TvColor(0, 0, 1, 0.5), std::nullopt, Origin::palette(sea.id(), sea.paletteSwatchIDs()[1])},
         SourceKind::paletteSwatch,
         std::nullopt,
         QStringLiteral("Sent to Bench as opaque · alpha stays on the palette")},
        {"a translucent swatch whose window closed",
         {TvColor(0, 1, 0, 0.5), std::nullopt, Origin::palette(closedWindow, QUuid::createUuid())},
         SourceKind::staged,
         std::nullopt,
         std::nullopt},
        {"a translucent harmony band",
         {band, std::nullopt, Origin::harmony(sea.id())},
         SourceKind::staged,
         std::nullopt,
         QStringLiteral("Staged #0A141E80 on the Bench · a copy, so edits there leave the harmony as it is")},
        {"an opaque harmony band",
         {rgb(10, 20, 40), std::nullopt, Origin::harmony(sea.id())},
         SourceKind::staged,
         std::nullopt,
         QStringLiteral("Staged #0A1428 on the Bench · a copy, so edits there leave the harmony as it is")},
        {"a new loose colour with a name",
         {white, QStringLiteral("Snow"), Origin::loose()},
         SourceKind::staged,
         QStringLiteral("Snow"),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t shown = notices.size();
        // Without a target column the drop is appended, which is why the active column is also
        // compared with the last one.
        bench->receive(c.flight, std::nullopt);
        const BenchColumn column = activeColumn();
        EXPECT_EQ(column.color, c.flight.color); // alpha kept
        EXPECT_EQ(column.source.kind, c.kind);
        EXPECT_EQ(column.keptName, c.keptName);
        EXPECT_EQ(column.id, bench->benchColumns().back().id);
        if (c.notice) {
            ASSERT_EQ(notices.size(), shown + 1);
            EXPECT_EQ(lastNotice(), *c.notice);
            EXPECT_FALSE(notices.back().actionTitle);
        } else {
            EXPECT_EQ(notices.size(), shown);
        }
    }
    EXPECT_EQ(activeColumn().source.kind, SourceKind::staged);
    // Columns are appended in the order of the rows, so index 1 is the translucent live swatch.
    // Its origin holds the palette's name, window, swatch and place.
    const BenchColumn tied = columnAt(1);
    EXPECT_EQ(tied.source.origin,
              (PaletteOrigin{QStringLiteral("Sea"), sea.id(), sea.paletteSwatchIDs()[1], 1}));
}

TEST_F(Bench_Drops, ADuplicateIsPlacedAllTheSameWithOnlyTheDuplicateNotice)
{
    AppState& sea = palette(QStringLiteral("Sea"), {TvColor(0, 0, 1, 0.5)});
    AppState& land = palette(QStringLiteral("Land"), {red});
    currentID = sea.id();
    drop(sea, 0);
    const std::size_t shown = notices.size();
    // The swatch is translucent, so this drop could also announce the opaque display. Only the
    // duplicate notice appears, and a second column tied to the same swatch is added.
    drop(sea, 0);
    ASSERT_EQ(notices.size(), shown + 1);
    EXPECT_EQ(lastNotice(), QStringLiteral("#0000FF80 is already on the Bench, from this palette"));
    EXPECT_EQ(bench->benchColumns().size(), 2u);
    EXPECT_EQ(bench->benchActive(), BenchSelection::column(columnAt(1).id));

    // With another workspace current the same tied column is described by its palette's name.
    currentID = land.id();
    bench->receive({TvColor(0, 0, 1, 0.5), std::nullopt, Origin::loose()}, std::nullopt);
    EXPECT_EQ(lastNotice(), QStringLiteral("#0000FF80 is already on the Bench, from Sea"));
    // Alpha 0.6 is another colour than 0.5, so this drop is silent and the count stays at the two
    // duplicate notices.
    bench->receive({TvColor(0, 0, 1, 0.6), std::nullopt, Origin::loose()}, std::nullopt);
    EXPECT_EQ(notices.size(), shown + 2);
}

// Blue dropped on green takes index 1 and pushes green to 2. A target id that is not on the Bench
// counts as no target, so white goes to the end at index 3.
TEST_F(Bench_Drops, DroppingOnAColumnInsertsBeforeIt)
{
    const auto ids = stagedColumns({red, green});
    bench->receive({blue, std::nullopt, Origin::loose()}, ids[1]);
    EXPECT_EQ(columnAt(1).color, blue);
    bench->receive({white, std::nullopt, Origin::loose()}, QUuid::createUuid());
    EXPECT_EQ(columnAt(3).color, white);
}

// The name was stored in the column when it was dropped, so it can still be shown once the window
// that held the swatch has closed.
TEST_F(Bench_Drops, ADroppedSwatchKeepsItsNameAfterTheTieIsLost)
{
    AppState& sea = palette(QStringLiteral("Sea"), {red}, {QStringLiteral("Coral")});
    drop(sea, 0);
    close(sea);
    EXPECT_EQ(columnAt(0).source.kind, SourceKind::dormant);
    EXPECT_EQ(bench->name(columnAt(0)), QStringLiteral("Coral"));
}

} // namespace
