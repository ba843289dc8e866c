// Columns tied to palette swatches: following them, going dormant, coming
// back, and the colour, name, badge and origin texts that depend on the tie.
#include "BenchFixture.h"

#include "Model/ColorNames.h"
#include "Model/ColorProfiles.h"

#include <QSignalSpy>

namespace {

using Bench_Provenance = BenchFixture;

// currentColor() and name() look the live swatch up, while the column's own fields hold what the
// last pass stored. After the pass both must agree, so that the column can outlive its swatch.
TEST_F(Bench_Provenance, ATiedColumnFollowsItsSwatchAtOnceAndHoldsItAfterThePass)
{
    AppState& sea = palette(QStringLiteral("Sea"), {red, blue}, {QStringLiteral("Coral"), std::nullopt});
    drop(sea, 0);
    EXPECT_EQ(bench->name(columnAt(0)), QStringLiteral("Coral"));

    // Setting the colours alone leaves the stored colour red; the rename that follows brings the
    // pass, which stores green and "Leaf" together.
    sea.setCustomPalette({green, blue});
    sea.renameSwatch(0, QStringLiteral("Leaf")); // ends with the pass
    EXPECT_EQ(bench->currentColor(columnAt(0)), green);
    EXPECT_EQ(bench->name(columnAt(0)), QStringLiteral("Leaf"));
    EXPECT_EQ(columnAt(0).color, green);
    EXPECT_EQ(columnAt(0).keptName, QStringLiteral("Leaf"));
}

// The tie goes by swatch id, not by place. Blue moves from index 2 to 0 and takes its id along, so
// the column still reads blue.
TEST_F(Bench_Provenance, ATiedColumnFollowsItsSwatchToAnotherPlace)
{
    AppState& sea = palette(QStringLiteral("Sea"), {red, green, blue});
    drop(sea, 2);
    const auto ids = sea.paletteSwatchIDs();
    sea.setCustomPalette({blue, red, green});
    sea.setPaletteSwatchIDs({ids[2], ids[0], ids[1]});
    // Read before the pass, when the origin still says index 2, where green is now; reading by the
    // stored index would give the wrong colour.
    EXPECT_EQ(bench->currentColor(columnAt(0)), blue);
    bench->reconcileBenchProvenance();
    // The pass changes only the remembered place, from 2 to 0, and keeps window and swatch.
    EXPECT_EQ(columnAt(0).source,
              BenchColumn::Source::paletteSwatch({QStringLiteral("Sea"), sea.id(), ids[2], 0}));
}

// The palette is still shown and the swatch was taken out of it, so there is nothing to wait for:
// the column becomes staged, not dormant, and its badge no longer names the palette.
TEST_F(Bench_Provenance, RemovingTheSwatchStagesTheColumnWithItsLastColourAndName)
{
    AppState& sea = palette(QStringLiteral("Sea"), {red, blue}, {std::nullopt, QStringLiteral("Deep")});
    drop(sea, 1);
    sea.setSelectedSwatch(1);
    sea.removeSelectedSwatch();
    EXPECT_EQ(columnAt(0).source.kind, SourceKind::staged);
    EXPECT_EQ(columnAt(0).color, blue);
    EXPECT_EQ(columnAt(0).keptName, QStringLiteral("Deep"));
    EXPECT_EQ(bench->badgeText(columnAt(0)), QStringLiteral("STAGED"));
}

TEST_F(Bench_Provenance, ReadOutsDuringARemovalNeverReadPastThePalette)
{
    // A removal shortens the colours before the identities: a view that
    // redraws on the colours' signal finds the swatch at an index past them.
    AppState& sea = palette(QStringLiteral("Sea"), {red, blue}, {std::nullopt, QStringLiteral("Deep")});
    // A copy made before the removal; it holds blue and "Deep", which the read-outs fall back on
    // when the live index is out of range.
    const BenchColumn column = drop(sea, 1);
    std::optional<TvColor> seen;
    std::optional<QString> named;
    QObject::connect(&sea, &AppState::customPaletteChanged, [&] {
        seen = bench->currentColor(column);
        named = bench->name(column);
        // The pass and the capture for quitting are run in this half-finished state too, since
        // both look up swatches and may come at such a moment.
        bench->reconcileBenchProvenance();
        bench->captureForQuit();
    });
    sea.setSelectedSwatch(1);
    sea.removeSelectedSwatch();
    EXPECT_EQ(seen, blue); // the held colour
    EXPECT_EQ(named, QStringLiteral("Deep"));
}

TEST_F(Bench_Provenance, AnotherPaletteInTheWindowMakesTheColumnDormantUntilThePaletteReturns)
{
    AppState& sea = palette(QStringLiteral("Sea"), {red, blue});
    drop(sea, 1);
    show(sea, QStringLiteral("Land"), {green});
    bench->reconcileBenchProvenance();
    // Unlike a removed swatch, a palette that has been replaced may come back, so the column keeps
    // its origin and the badge goes on naming it.
    EXPECT_EQ(columnAt(0).source.kind, SourceKind::dormant);
    EXPECT_EQ(bench->badgeText(columnAt(0)), QStringLiteral("STAGED · FROM SEA"));
    EXPECT_EQ(bench->currentColor(columnAt(0)), blue);

    // The palette shown again in its own window, with new identities: that
    // window shows the palette without the swatch, so the column stays dormant.
    show(sea, QStringLiteral("Sea"), {red, blue});
    bench->reconcileBenchProvenance();
    EXPECT_EQ(columnAt(0).source.kind, SourceKind::dormant);

    // In another palette-building window it is found by name and colour.
    show(sea, QStringLiteral("Land"), {green});
    // Blue is second here, behind white. The tie is made anew with this window's id, its swatch id
    // and index 1, and the column takes over the name "Deep".
    AppState& other = palette(QStringLiteral("Sea"), {white, blue}, {std::nullopt, QStringLiteral("Deep")});
    bench->reconcileBenchProvenance();
    EXPECT_EQ(columnAt(0).source, BenchColumn::Source::paletteSwatch(
                                      {QStringLiteral("Sea"), other.id(), other.paletteSwatchIDs()[1], 1}));
    EXPECT_EQ(bench->name(columnAt(0)), QStringLiteral("Deep"));
    currentID = other.id();
    EXPECT_EQ(Bench::describeOrigin(columnAt(0), &other), QStringLiteral("from this palette"));
}

// The column keeps the swatch's alpha of 0.5 although it is shown opaque, and the search by colour
// compares alpha as well. The opaque blue in the new window is therefore another colour.
TEST_F(Bench_Provenance, TheSameColourWithAnotherAlphaIsNotFoundAgain)
{
    AppState& sea = palette(QStringLiteral("Sea"), {TvColor(0, 0, 1, 0.5)});
    drop(sea, 0);
    EXPECT_EQ(bench->currentColor(columnAt(0)), blue); // shown opaque
    show(sea, QStringLiteral("Land"), {});
    palette(QStringLiteral("Sea"), {blue});
    bench->reconcileBenchProvenance();
    EXPECT_EQ(columnAt(0).source.kind, SourceKind::dormant);
}

// Without a name there is nothing to search other windows by, so a second untitled palette with
// the same red is not taken for the first. The badge has no palette to mention either.
TEST_F(Bench_Provenance, AnUntitledPaletteIsFollowedOnlyWhileItsWindowIsOpen)
{
    AppState& untitled = palette(std::nullopt, {red});
    drop(untitled, 0);
    close(untitled);
    EXPECT_EQ(columnAt(0).source.kind, SourceKind::dormant);
    EXPECT_EQ(bench->badgeText(columnAt(0)), QStringLiteral("STAGED"));
    palette(std::nullopt, {red});
    bench->reconcileBenchProvenance();
    EXPECT_EQ(columnAt(0).source.kind, SourceKind::dormant);
}

TEST_F(Bench_Provenance, WhichSwatchIsFoundByNameAndColour)
{
    // Used for window and swatch alike, so the lookup by id must fail and the search by name and
    // colour is what gets tested.
    const QUuid unknown = QUuid::createUuid();
    struct Case {
        const char* name;
        qint64 remembered;
        std::vector<TvColor> colours;
        Bench::PaletteSwatchResolution::Kind kind;
        qint64 index;
    };
    using K = Bench::PaletteSwatchResolution::Kind;
    // The remembered place is tried first, so with blue at 1 and 2 and 2 remembered, the answer is
    // 2. Otherwise the first match counts, and a remembered place outside the palette is passed
    // over without being read.
    const Case cases[] = {
        {"the remembered place holds the colour", 2, {red, blue, blue}, K::attached, 2},
        {"else the first place holding it", 0, {red, blue, blue}, K::attached, 1},
        {"a remembered place past the end", 9, {red, blue}, K::attached, 1},
        {"a remembered place below zero", -1, {blue}, K::attached, 0},
        {"no swatch of the colour", 0, {red}, K::dormant, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row opens a palette called "Sea"; one left from the row before would come first
        // and be searched in its place.
        registered.clear();
        AppState& state = palette(QStringLiteral("Sea"), c.colours);
        const auto r = bench->resolve({QStringLiteral("Sea"), unknown, unknown, c.remembered}, blue);
        EXPECT_EQ(r.kind, c.kind);
        // For a dormant result the state and index mean nothing, so the index in that row is only
        // a filler.
        if (r.kind == K::attached) {
            EXPECT_EQ(r.state, &state);
            EXPECT_EQ(r.index, c.index);
        }
    }
}

TEST_F(Bench_Provenance, ColoursAreMatchedInTheWorkingSpaceChosenNow)
{
    // Puts the default space back in the destructor, so the choice does not carry over to other
    // tests even if this one ends early.
    struct SpaceGuard {
        ~SpaceGuard() { ColorProfiles::shared().selectRGB(ColorProfiles::defaultRGBName); }
    } guard;
    const TvColor orange(0.9, 0.45, 0.1, 1);
    AppState& sea = palette(QStringLiteral("Sea"), {red, orange});
    const QUuid unknown = QUuid::createUuid();
    const PaletteOrigin lost{QStringLiteral("Sea"), unknown, unknown, 0};
    EXPECT_EQ(bench->resolve(lost, orange),
              (Bench::PaletteSwatchResolution{Bench::PaletteSwatchResolution::Kind::attached, &sea, 1}));
    ColorProfiles::shared().selectRGB(QStringLiteral("Display P3"));
    // The numbers on both sides are read in the newly chosen space, so equal colours still match
    // after the switch, while a blue channel off by 0.01 does not.
    EXPECT_EQ(bench->resolve(lost, orange).index, 1);
    EXPECT_EQ(bench->resolve(lost, TvColor(0.9, 0.45, 0.11, 1)).kind,
              Bench::PaletteSwatchResolution::Kind::dormant);
}

// The harmony window is passed over because of its mode, which makes the window with red the first
// candidate. Blue is not found there, and the search ends without going on to the third window,
// which does hold it.
TEST_F(Bench_Provenance, OnlyTheFirstPaletteBuildingWindowOfTheNameIsSearched)
{
    AppState& harmony = palette(QStringLiteral("Sea"), {blue});
    harmony.setMode(HarmonyMode::analogous);
    palette(QStringLiteral("Sea"), {red});
    AppState& second = palette(QStringLiteral("Sea"), {blue});
    const QUuid unknown = QUuid::createUuid();
    EXPECT_EQ(bench->resolve({QStringLiteral("Sea"), unknown, unknown, 0}, blue).kind,
              Bench::PaletteSwatchResolution::Kind::dormant);
    EXPECT_EQ(bench->resolve({QStringLiteral("Sea"), unknown, unknown, 0}, red).kind,
              Bench::PaletteSwatchResolution::Kind::attached);
    (void)second;
}

// The twin has the palette's name and the colour, so the column stays tied through it. The stored
// origin keeps the closed window's ids, and each lookup goes by name and colour again.
TEST_F(Bench_Provenance, AClosedWindowsColumnIsFoundInAnotherWindowOfThePalette)
{
    AppState& sea = palette(QStringLiteral("Sea"), {red, blue});
    AppState& twin = palette(QStringLiteral("Sea"), {blue});
    const BenchColumn column = drop(sea, 1);
    close(sea);
    // Still tied, by the old window and swatch ids.
    EXPECT_EQ(columnAt(0).source.kind, SourceKind::paletteSwatch);
    EXPECT_EQ(columnAt(0).source.origin.windowID, column.source.origin.windowID);
    EXPECT_EQ(columnAt(0).source.origin.swatchID, column.source.origin.swatchID);
    // With no workspace to compare with, the origin is given by the palette's name.
    EXPECT_EQ(Bench::describeOrigin(columnAt(0), nullptr), QStringLiteral("from Sea"));

    // Recoloured there, the swatch is not found by colour any more.
    twin.setCustomPalette({green});
    // Even before the pass the lookup fails, since the twin no longer has blue, and the held
    // colour is shown. The pass then makes the column dormant.
    EXPECT_EQ(bench->currentColor(columnAt(0)), blue);
    bench->reconcileBenchProvenance();
    EXPECT_EQ(columnAt(0).source.kind, SourceKind::dormant);
}

// A live swatch's own name comes first, then the name kept in the column, then one borrowed from
// an open palette with the same colour, and last the general list of colour names.
TEST_F(Bench_Provenance, NamesInTheirOrder)
{
    AppState& sea =
        palette(QStringLiteral("Sea"), {red, blue, green}, {QStringLiteral("Coral"), std::nullopt});
    palette(QStringLiteral("Other"), {blue}, {QStringLiteral("Ink")});
    const BenchColumn swatchNamed = drop(sea, 0);
    const BenchColumn unnamed = drop(sea, 1);
    // No pass follows, so the unnamed column still holds blue. Named by that, it would borrow
    // "Ink" from the other palette; named by its live white, it gets the listed name.
    sea.setCustomPalette({red, white, green}); // the live swatch is white now
    // These three are never put on the Bench; name() works from the column it is given.
    const BenchColumn kept{QUuid::createUuid(), white, BenchColumn::Source::staged(), QStringLiteral("Kept")};
    const BenchColumn borrowed{QUuid::createUuid(), blue, BenchColumn::Source::staged(), std::nullopt};
    // Half transparent, but the listed name is that of the opaque colour.
    const BenchColumn listed{QUuid::createUuid(), TvColor(0.3, 0.6, 0.9, 0.5), BenchColumn::Source::derived(),
                             std::nullopt};
    EXPECT_EQ(bench->name(swatchNamed), QStringLiteral("Coral"));
    EXPECT_EQ(bench->name(unnamed), ColorNames::shared().name(white)); // its colour now
    EXPECT_EQ(bench->name(kept), QStringLiteral("Kept"));
    EXPECT_EQ(bench->name(borrowed), QStringLiteral("Ink"));
    EXPECT_EQ(bench->name(listed), ColorNames::shared().name(TvColor(0.3, 0.6, 0.9, 1)));
}

// With no current id set, the first registered palette is also the current one and lends "First".
// Making the second window current puts its name ahead, although its place in the registry is
// unchanged.
TEST_F(Bench_Provenance, TheCurrentWorkspaceLendsItsNameFirst)
{
    palette(QStringLiteral("A"), {blue}, {QStringLiteral("First")});
    AppState& b = palette(QStringLiteral("B"), {blue}, {QStringLiteral("Second")});
    const BenchColumn loose{QUuid::createUuid(), blue, BenchColumn::Source::staged(), std::nullopt};
    EXPECT_EQ(bench->name(loose), QStringLiteral("First"));
    currentID = b.id();
    EXPECT_EQ(bench->name(loose), QStringLiteral("Second"));
}

TEST_F(Bench_Provenance, BadgesAndOrigins)
{
    AppState& sea = palette(QStringLiteral("Sea"), {red});
    sea.setUntitledName(QStringLiteral("Untitled Palette"));
    AppState& other = palette(std::nullopt, {blue});
    other.setUntitledName(QStringLiteral("Untitled Palette 2"));
    const QUuid closed = QUuid::createUuid();
    // No palette has this swatch. Badge and origin text follow from the kind of source, the name
    // and the window, so the tied rows read as tied all the same.
    const QUuid swatch = QUuid::createUuid();
    using Source = BenchColumn::Source;
    struct Case {
        const char* name;
        Source source;
        QString badge;
        QString origin;
    };
    const Case cases[] = {
        {"tied, seen from its window", Source::paletteSwatch({QStringLiteral("Sea"), sea.id(), swatch, 0}),
         QStringLiteral("PALETTE"), QStringLiteral("from this palette")},
        {"tied to an untitled window", Source::paletteSwatch({std::nullopt, other.id(), swatch, 0}),
         QStringLiteral("PALETTE"), QStringLiteral("from Untitled Palette 2")},
        {"dormant, window closed", Source::dormant({QStringLiteral("Moss green"), closed, swatch, 0}),
         QStringLiteral("STAGED · FROM MOSS GREEN"), QStringLiteral("from Moss green")},
        {"dormant, no name", Source::dormant({std::nullopt, closed, swatch, 0}), QStringLiteral("STAGED"),
         QStringLiteral("from another window")},
        {"staged", Source::staged(), QStringLiteral("STAGED"), QStringLiteral("staged")},
        {"derived", Source::derived(), QStringLiteral("DERIVED · STAGED"), QStringLiteral("mixed here")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BenchColumn column{QUuid::createUuid(), red, c.source, std::nullopt};
        EXPECT_EQ(bench->badgeText(column), c.badge);
        // Asked from the first window, so a source in that window reads "from this palette", while
        // the other open window goes by its untitled name. A closed window with no palette name
        // leaves only "from another window".
        EXPECT_EQ(Bench::describeOrigin(column, &sea), c.origin);
    }
}

// The pass runs often, so it must stay silent when nothing has changed. Here two swatches change,
// which gives two signals, and the staged green adds none.
TEST_F(Bench_Provenance, ThePassAnnouncesEachChangedColumnAndNothingElse)
{
    AppState& sea = palette(QStringLiteral("Sea"), {red, blue});
    drop(sea, 0);
    drop(sea, 1);
    stage(green);
    QSignalSpy columns(bench.get(), &Bench::benchColumnsChanged);
    // The pass follows changes made elsewhere, so it leaves the undo list alone; a step of its own
    // would come between the user and the change to be undone.
    const auto steps = AppUndo::shared().entries().size();
    bench->reconcileBenchProvenance();
    EXPECT_EQ(columns.count(), 0);
    sea.setCustomPalette({white, black});
    bench->reconcileBenchProvenance();
    EXPECT_EQ(columns.count(), 2);
    EXPECT_EQ(AppUndo::shared().entries().size(), steps);
}

} // namespace
