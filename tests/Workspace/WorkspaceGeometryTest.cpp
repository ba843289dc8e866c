// The sizing rules of a workspace window, as tables over the pure functions,
// and the same rules read through a workspace.
#include "LinkedWorkspaceFixture.h"

#include "Workspace/WorkspaceGeometry.h"

#include <cmath>
#include <limits>

namespace WG = WorkspaceGeometry;
using Orientation = WorkspaceSeam::CompactOrientation;

namespace {

// The height of 900 is what the expected numbers rest on; the top edge at 25 does not enter them.
const WG::Screen screen900 = QRectF(0, 25, 1440, 900);
const WG::Screen tallScreen = QRectF(0, 0, 2560, 2000);
const WG::Screen noScreen = std::nullopt;

// A palette with a count of 0 is not ready, which is what leads the sizing functions to their
// "nothing to show" results.
WG::Layout palette(qint64 count)
{
    WG::Layout l;
    l.paletteBuilder = true;
    l.isReady = count > 0;
    l.rows = count;
    l.paletteCount = count;
    return l;
}

// Ready whatever the number of swatches, and paletteCount keeps its default, since rows carries
// the size of a harmony.
WG::Layout harmony(qint64 swatches)
{
    WG::Layout l;
    l.paletteBuilder = false;
    l.isReady = true;
    l.rows = swatches;
    return l;
}

// Takes the layout by value, so a base layout can be varied many times without changing it. The
// changes inside the lambdas are separate assignments joined by commas.
template <typename F> WG::Layout with(WG::Layout l, F change)
{
    change(l);
    return l;
}

} // namespace

TEST(WorkspaceGeometry, OpeningRows)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        WG::Layout layout;
        WG::Screen screen;
        qint64 rows;
    };
    // The room is divided by the row height, rounded down and held between 4 and 24. For a palette
    // 501 / 60 = 8.35 gives 8; a picture of 46 and a detail of 100 leave 355, and 355 / 60 = 5.9
    // gives 5.
    const Case cases[] = {
        {"harmony, 900 high: 501 / 74", harmony(5), screen900, 6},
        {"palette, 900 high: 501 / 60", palette(5), screen900, 8},
        {"no screen stands for 501", palette(5), noScreen, 8},
        {"no screen, harmony", harmony(5), noScreen, 6},
        {"picture and open detail take room",
         with(palette(5), [](auto& l) { l.pictureAllowance = 46, l.expansionCost = 100; }), screen900, 5},
        {"a tiny screen still gives 4", palette(5), QRectF(0, 0, 300, 100), 4},
        {"a very tall screen gives at most 24", palette(5), QRectF(0, 0, 1000, 5000), 24},
        {"an unmeasurable detail gives the fewest", with(palette(5), [&](auto& l) { l.expansionCost = nan; }),
         screen900, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WG::openingRows(c.layout, c.screen), c.rows) << c.name;
}

TEST(WorkspaceGeometry, OpeningCeilingLeavesTheOpenDetailOut)
{
    const auto l = with(palette(5), [](auto& l) { l.pictureAllowance = 46, l.expansionCost = 100; });
    // The open detail still lowers the row count, since 501 - 46 - 100 leaves room for 5 rows, but
    // its own 100 is not added to the height: 300 + 147 + 46 = 493.
    EXPECT_EQ(WG::openingCeiling(l, screen900), 5 * 60 + 147 + 46);
    // The ceiling uses the 6 rows that fit the screen, not the 3 swatches present.
    EXPECT_EQ(WG::openingCeiling(harmony(3), screen900), 6 * 74 + 147);
}

TEST(WorkspaceGeometry, TileGrid)
{
    struct Case {
        const char* name;
        QSizeF window;
        qint64 rows;
        qint64 perRow;
        qint64 tileRows;
        double height;
    };
    // Tiles per row is the width over 34, rounded down and at least 1; the tiles then stretch to
    // fill the width. At 700 wide, 700 / 34 = 20.6 gives 20 tiles of 35, so 40 swatches take 2
    // rows: 70 + 52 + 147 = 269. An unmeasured window counts as 452 wide, while a measured width
    // is used whole.
    const Case cases[] = {
        {"unmeasured: 452 / 34", QSizeF(), 26, 13, 2, 2 * (452.0 / 13) + 52 + 147},
        {"one more row", QSizeF(), 27, 13, 3, 3 * (452.0 / 13) + 52 + 147},
        {"empty still one row", QSizeF(), 0, 13, 1, 452.0 / 13 + 52 + 147},
        {"a width of 1 is not measured", QSizeF(1, 500), 13, 13, 1, 452.0 / 13 + 52 + 147},
        {"464 wide", QSizeF(464, 700), 14, 13, 2, 2 * (464.0 / 13) + 52 + 147},
        {"700 wide", QSizeF(700, 700), 40, 20, 2, 2 * (700.0 / 20) + 52 + 147},
        {"30 wide: one per row", QSizeF(30, 300), 3, 1, 3, 3 * 30.0 + 52 + 147},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WG::tilesPerRow(c.window), c.perRow) << c.name;
        EXPECT_EQ(WG::tileRows(c.rows, c.window), c.tileRows) << c.name;
        EXPECT_DOUBLE_EQ(WG::tilesHeight(c.rows, c.window), c.height) << c.name;
    }
    // An infinite width has to be capped before it becomes an integer, as C++ leaves that
    // conversion undefined.
    EXPECT_EQ(WG::tilesPerRow(QSizeF(std::numeric_limits<double>::infinity(), 10)), qint64(1) << 30);
}

TEST(WorkspaceGeometry, Columns)
{
    struct Case {
        const char* name;
        WG::Layout layout;
        qint64 rows;
        qint64 columns;
    };
    const auto tiles = with(palette(30), [](auto& l) { l.tiles = true; });
    // Columns are rounded up: 30 / 8 = 3.75 gives 4. A row count of 0 is raised to 1 before
    // dividing, which gives 30 columns and avoids a division by zero.
    const Case cases[] = {
        {"30 swatches in columns of 8", palette(30), 8, 4},
        {"a row count below 1 counts as 1", palette(30), 0, 30},
        {"an empty palette has one column", palette(0), 8, 1},
        {"tiles: one", tiles, 8, 1},
        {"harmony: one", harmony(30), 8, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WG::paletteColumns(c.layout, c.rows), c.columns) << c.name;

    // The palette forms one column of all its swatches, so it opens with one.
    EXPECT_EQ(WG::columnsOpenAt(palette(30)), 1);
    EXPECT_EQ(WG::columnsOpenAt(tiles), 1);
    EXPECT_EQ(WG::columnsOpenAt(harmony(30)), 1);
    // 100 swatches in rows of 5 would form 20 columns, so the limit of 3 decides here.
    EXPECT_EQ(WG::columnsOpenAt(with(palette(100), [](auto& l) { l.rows = 5; })), 3) << "never more than 3";
}

TEST(WorkspaceGeometry, FoldedStrip)
{
    struct Case {
        qint64 count;
        // Swatches shown, rows used and swatches left over, in that order.
        WG::CompactShown shown;
        QSizeF horizontal;
    };
    // A row takes 7 swatches and there are at most 3 rows. 21 fill the strip exactly; from 22 on
    // only 20 are shown and the rest is counted, so 30 gives 20 and 10. Each further row adds 28
    // to the height: 44, 72, 100. An empty strip keeps one row.
    const Case cases[] = {
        {0, {0, 1, 0}, {295, 44}},    {7, {7, 1, 0}, {295, 44}},    {8, {8, 2, 0}, {295, 72}},
        {21, {21, 3, 0}, {295, 100}}, {22, {20, 3, 2}, {295, 100}}, {30, {20, 3, 10}, {295, 100}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WG::compactShown(c.count), c.shown) << c.count;
        const auto layout = with(palette(c.count), [](auto& l) { l.folded = true; });
        EXPECT_EQ(WG::openingSize(layout, screen900), c.horizontal) << c.count;
        const auto vertical = with(layout, [](auto& l) { l.orientation = Orientation::vertical; });
        // The vertical strip is the horizontal one with width and height swapped, so one table
        // serves both.
        EXPECT_EQ(WG::openingSize(vertical, screen900), c.horizontal.transposed()) << c.count;
    }
}

TEST(WorkspaceGeometry, OpeningSize)
{
    struct Case {
        const char* name;
        WG::Layout layout;
        WG::Screen screen;
        double height;
    };
    // The height is held by a ceiling that wins over the floor. On the 900 high screen a palette
    // of 2 gets 8 * 60 + 147 = 627, though the floor is 886; on the tall screen the floor applies.
    // An open detail is added on top of the ceiling: 501 - 220 leaves 4 rows, so 240 + 147 + 220 =
    // 607. Without swatches the height is the measured quote plus chrome, 200 + 30 + 20 = 250, or
    // 290 when unmeasured, and a picture adds its allowance to either.
    const Case cases[] = {
        {"nothing to show, quote not measured", palette(0), screen900, 290},
        {"nothing to show, measured quote and chrome",
         with(palette(0),
              [](auto& l) { l.quoteHeight = 200, l.topChromeHeight = 30, l.bottomChromeHeight = 20; }),
         screen900, 250},
        {"a palette emptied under its picture: the pane above the measured starters",
         with(palette(0),
              [](auto& l) {
                  l.quoteHeight = 200, l.topChromeHeight = 30, l.bottomChromeHeight = 20, l.pictureAllowance = 300;
              }),
         screen900, 550},
        {"a picture's empty palette, not measured", with(palette(0), [](auto& l) { l.pictureAllowance = 300; }),
         screen900, 590},
        {"harmony of 5 under a low ceiling", harmony(5), screen900, 6 * 74 + 147},
        {"harmony of 5: 226 + 220 + 296 + 147", harmony(5), tallScreen, 889},
        {"harmony of 3 opens at the floor", harmony(3), tallScreen, 886},
        {"harmony with a picture", with(harmony(5), [](auto& l) { l.pictureAllowance = 46; }), tallScreen,
         889 + 46},
        {"palette of 2 at the floor, not at 2 rows", palette(2), tallScreen, 886},
        {"palette of 2 under a low ceiling", palette(2), screen900, 8 * 60 + 147},
        {"palette taller than its ceiling by the open detail",
         with(palette(20), [](auto& l) { l.expansionCost = 220; }), screen900, 220 + 4 * 60 + 147},
        {"tiles, measured",
         with(palette(80),
              [](auto& l) {
                  l.tiles = true, l.measuredHeight = 500, l.topChromeHeight = 30, l.bottomChromeHeight = 20;
              }),
         screen900, 550},
        {"tiles under a picture pane",
         with(palette(5),
              [](auto& l) {
                  l.tiles = true, l.measuredHeight = 90, l.topChromeHeight = 30, l.bottomChromeHeight = 20,
                  l.pictureAllowance = 300;
              }),
         screen900, 90 + 50 + 300},
        // At a larger type the chrome is taller: the rows that fit are reckoned with it.
        {"palette of 6 with the chrome measured taller",
         with(palette(6), [](auto& l) { l.topChromeHeight = 120, l.bottomChromeHeight = 40; }), screen900,
         8 * 60 + 160},
        {"tiles, not measured", with(palette(26), [](auto& l) { l.tiles = true; }), screen900,
         2 * (452.0 / 13) + 52 + 147},
    };
    for (const Case& c : cases) {
        const QSizeF size = WG::openingSize(c.layout, c.screen);
        // The opening width is the same for each of these layouts; only the height depends on
        // content and screen.
        EXPECT_EQ(size.width(), 464) << c.name;
        EXPECT_DOUBLE_EQ(size.height(), c.height) << c.name;
    }
}

TEST(WorkspaceGeometry, PicturePane)
{
    struct Case {
        const char* name;
        QSize pixels;
        QSizeF window;
        const char* share;
        WG::Screen screen;
        double height;
    };
    // The pane starts from the picture's height at the window's width, then is capped by its share
    // of the room, by 650, and raised to a floor. A 1000 by 100 picture at 464 wide is 46.4 high,
    // so it gets the floor: 130 for a half, 64 for a tenth. A square one would be 464 high and is
    // cut to (900 - 147) * 0.5 = 376.5. A picture of 0 by 0 has no proportions to scale by, so the
    // cap alone sets its height.
    const Case cases[] = {
        {"wide picture, half: the floor", {1000, 100}, {464, 0}, "half", screen900, 130},
        {"wide picture, tenth: its floor", {1000, 100}, {464, 0}, "tenth", screen900, 64},
        {"square, half of the room", {100, 100}, {464, 900}, "half", screen900, (900 - 147) * 0.5},
        {"square, a quarter", {100, 100}, {464, 900}, "quarter", screen900, (900 - 147) * 0.25},
        {"an unknown share counts as half", {100, 100}, {464, 900}, "most", screen900, (900 - 147) * 0.5},
        {"tall picture in a tall window: 650 at most", {100, 1000}, {464, 2000}, "half", screen900, 650},
        {"natural height below the floor", {400, 100}, {464, 900}, "half", screen900, 130},
        {"unmeasured window on a screen", {100, 100}, {}, "half", QRectF(0, 0, 800, 700), (700 - 207) * 0.5},
        {"unmeasured window, no screen: 840", {100, 100}, {}, "half", noScreen, (840 - 147) * 0.5},
        {"an empty picture is held by the cap", {0, 0}, {464, 900}, "half", screen900, (900 - 147) * 0.5},
    };
    for (const Case& c : cases) {
        const WG::PicturePane pane{c.pixels, c.window, QString::fromLatin1(c.share)};
        EXPECT_DOUBLE_EQ(WG::picturePaneHeight(pane, c.screen), c.height) << c.name;
    }
    // Here neither limit takes part: 464 * 100 / 200 = 232 lies between the floor of 130 and the
    // cap of 376.5.
    EXPECT_DOUBLE_EQ(WG::picturePaneHeight({{200, 100}, {464, 900}, QStringLiteral("half")}, screen900), 232);
}

TEST(WorkspaceGeometry, ScrollingTheSwitchAndTheValuesArea)
{
    struct Case {
        const char* name;
        WG::Layout layout;
        bool scrolls;
        bool toggle;
        // The values area is 220 wide beside content that scrolls and 232 otherwise.
        double values;
    };
    // A height of 400 is less than the content of the 10-row layouts but more than the 290 of an
    // empty one.
    const auto tall = [](WG::Layout l) {
        l.windowSize = QSizeF(464, 400);
        return l;
    };
    // 10 swatches: 600 + 147 = 747 of content.
    const Case cases[] = {
        {"palette taller than its window", tall(palette(10)), true, true, 220},
        {"within the slack of 24", with(palette(10), [](auto& l) { l.windowSize = QSizeF(464, 723); }), false,
         false, 232},
        {"just past the slack", with(palette(10), [](auto& l) { l.windowSize = QSizeF(464, 722.5); }), true,
         true, 220},
        {"a stale size keeps the wide values area",
         with(tall(palette(10)), [](auto& l) { l.windowSizeStale = true; }), true, true, 232},
        {"tiles show the switch",
         with(palette(3),
              [](auto& l) {
                  l.tiles = true, l.windowSize = {464, 900};
              }),
         false, true, 232},
        {"a harmony never scrolls its palette", tall(harmony(10)), false, false, 220},
        {"nothing to show", tall(palette(0)), false, false, 232},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WG::paletteNeedsScrolling(c.layout), c.scrolls) << c.name;
        EXPECT_EQ(WG::viewToggleVisible(c.layout), c.toggle) << c.name;
        EXPECT_EQ(WG::valuesAreaWidth(c.layout), c.values) << c.name;
    }
}

TEST(WorkspaceGeometry, ContentHeight)
{
    EXPECT_EQ(WG::contentHeight(palette(0)), 290);
    // A measured quote replaces the fallback of 290.
    EXPECT_EQ(WG::contentHeight(with(palette(0), [](auto& l) { l.quoteHeight = 123; })), 123);
    EXPECT_EQ(WG::contentHeight(palette(3)), 3 * 60 + 147);
    const auto open = with(harmony(4), [](auto& l) {
        l.pictureAllowance = 46, l.expansionCost = 10, l.harmonyExpansionCost = 100;
    });
    // The two detail costs are separate terms and add up: 296 + 147 + 46 + 10 + 100 = 599.
    EXPECT_EQ(WG::contentHeight(open), 4 * 74 + 147 + 46 + 10 + 100);
    // Each height counts only by what exceeds the closed row of 74: 60 gives 0, 300 gives 226, 74
    // gives 0.
    EXPECT_EQ(WG::harmonyExpansionCost({60, 300, 74}, 74), 226) << "a row shorter than closed adds nothing";
}

// --- Through a workspace -----------------------------------------------------------

using Geometry = LinkedWorkspaceFixture;

// Repeats numbers from the tables above through AppState, to show that it passes on the screen,
// the selection and the mode.
TEST_F(Geometry, AWorkspaceReadsTheScreenAndItsOwnState)
{
    AppState& state = paletteOf(distinctColours(20));
    // 20 swatches would need 1347, more than the ceiling, so the screen decides and 8 rows open.
    EXPECT_EQ(state.openingRows(), 8);
    EXPECT_EQ(state.openingCeiling(), 8 * 60 + 147);
    EXPECT_EQ(state.openingSize(), QSizeF(464, 8 * 60 + 147));
    EXPECT_EQ(state.columnsOpenAt(), 1);

    state.setSelectedSwatch(2);
    // An unmeasured detail is taken as 220, which leaves 501 - 220 = 281 and so 4 rows.
    EXPECT_EQ(state.expansionCost(), 220) << "no measurements yet";
    EXPECT_EQ(state.openingRows(), 4);
    EXPECT_EQ(state.openingSize().height(), 220 + 4 * 60 + 147);

    screen.reset();
    state.setSelectedSwatch(std::nullopt);
    EXPECT_EQ(state.openingRows(), 8) << "501 without a screen";

    // The 20 swatches no longer count once the mode is a harmony, as that is built from seeds and
    // none is set.
    state.setMode(HarmonyMode::triadic);
    EXPECT_EQ(state.openingSize(), QSizeF(464, 290)) << "a harmony without seeds has nothing to show";
}

TEST_F(Geometry, ThePicturePaneAndItsAllowance)
{
    AppState& state = paletteOf(distinctColours(3));
    EXPECT_EQ(state.picturePaneHeight(), 0);
    EXPECT_EQ(state.pictureAllowance(), 0);

    AppState::ImageSource source;
    source.image = QImage(1000, 100, QImage::Format_RGB32);
    state.setImageSource(source);
    // The width matters for the pane: the picture scales to 46.4 high at 464 wide and is raised to
    // the floor of 130.
    state.setWindowSize(QSizeF(464, 700));
    EXPECT_EQ(state.picturePaneHeight(), 130);
    // The pane, the pins' room of 16 above and below it, and the rows under it.
    EXPECT_EQ(state.pictureAllowance(), 130 + 32 + 89.5);
    // The share is read from the preferences when the height is asked for, so the change shows
    // without touching the workspace.
    Preferences::shared().setPictureShare(QStringLiteral("tenth"));
    EXPECT_EQ(state.picturePaneHeight(), 64);

    // With the picture in a window of its own the pane takes no height, but an allowance of 46
    // remains and goes into the content height: 180 + 147 + 46 = 373.
    state.setIsPictureWindowOpen(true);
    EXPECT_EQ(state.picturePaneHeight(), 0);
    EXPECT_EQ(state.pictureAllowance(), 46);
    EXPECT_EQ(state.contentHeight(), 3 * 60 + 147 + 46);
}

TEST_F(Geometry, OpenBandsAddTheirExtraHeight)
{
    AppState& state = make();
    state.setFirst(red);
    state.setMode(HarmonyMode::triadic);
    // Bands 0, 1 and 2 are opened below, so the test stops here if there are fewer.
    ASSERT_GE(state.currentBands()->swatches.size(), 3u);
    EXPECT_EQ(state.harmonyExpansionCost(), 0);

    state.setExpandedBands({0, 1, 2});
    // The opened rows took their unmeasured height, 220: 146 beyond the closed 74.
    EXPECT_EQ(state.harmonyExpansionCost(), 3 * 146);
    // Sets up three sources of height. Band 0 is displayed at 60, under the closed 74, and adds 0.
    // Band 1 has no displayed height, so its measured 250 is used and adds 176. Band 2 keeps the
    // 220 it took on opening and adds 146.
    state.displayedRowHeights().cell(0).setHeight(60);
    state.displayedRowHeights().cell(1).setHeight(std::nullopt);
    state.setMeasuredExpansionHeights({{1, 250}});
    EXPECT_EQ(state.harmonyExpansionCost(), 0 + 176 + 146);

    // Band heights belong to harmonies, so the cost is 0 in the palette mode, whatever was opened
    // before.
    state.setMode(HarmonyMode::paletteBuilder);
    EXPECT_EQ(state.harmonyExpansionCost(), 0);
}

TEST_F(Geometry, TheFoldedStripAndItsOrientation)
{
    AppState& state = paletteOf(distinctColours(8));
    EXPECT_EQ(state.compactOrientation(), Orientation::horizontal);
    Preferences::shared().setCompactOrientation(QStringLiteral("vertical"));
    EXPECT_EQ(state.compactOrientation(), Orientation::vertical);
    // The text is matched with its case, and one that does not match counts as horizontal.
    Preferences::shared().setCompactOrientation(QStringLiteral("Vertical"));
    EXPECT_EQ(state.compactOrientation(), Orientation::horizontal) << "an unknown text";

    state.toggleCollapsed();
    state.finishUnfold();
    // The strip of 8 swatches has two rows, so it is 72 high, as in the table for the folded
    // strip.
    EXPECT_EQ(state.openingSize(), QSizeF(295, 72));

    // Changing the default later leaves the folded window's own orientation.
    Preferences::shared().setCompactOrientation(QStringLiteral("vertical"));
    // The window was folded while the preference read as horizontal, and it keeps that value
    // instead of asking the preferences again.
    EXPECT_EQ(state.compactOrientation(), Orientation::horizontal);
}

TEST_F(Geometry, HangSideReadsOnlyLeftAsLeft)
{
    AppState& state = make();
    const std::pair<const char*, HangSide> cases[] = {{"left", HangSide::left},
                                                      {"right", HangSide::right},
                                                      {"Left", HangSide::right},
                                                      {"", HangSide::right}};
    // Only the exact text "left" gives the left side; other case and an empty text fall back to
    // the right.
    for (const auto& [text, side] : cases) {
        Preferences::shared().setHangSide(QString::fromLatin1(text));
        EXPECT_EQ(state.hangSide(), side) << text;
    }
    // The setter writes the text back to the preferences, so the choice is stored there and not
    // only in this workspace.
    state.setHangSide(HangSide::left);
    EXPECT_EQ(Preferences::shared().hangSide(), QStringLiteral("left"));
}

TEST_F(Geometry, TheDisplayChoiceFallsBackToTheLastChoiceThenTheSize)
{
    // Nothing is stored yet, so the size decides, and 61 against 60 marks the border between tiles
    // and columns.
    AppState& first = paletteOf(distinctColours(61));
    EXPECT_EQ(first.paletteDisplay(), AppState::PaletteDisplay::tiles) << "61 swatches open as tiles";
    AppState& second = paletteOf(distinctColours(60));
    EXPECT_EQ(second.paletteDisplay(), AppState::PaletteDisplay::columns);

    paletteViews[QChar(1) + QStringLiteral("last-view")] = QStringLiteral("grid");
    EXPECT_EQ(first.paletteDisplay(), AppState::PaletteDisplay::tiles) << "an unknown text is skipped";

    // Stores the choice twice, under the workspace's own key and as the last choice that new
    // windows read.
    first.setPaletteDisplay(AppState::PaletteDisplay::columns);
    // The key must match letter for letter: the character 1, "window-", then the id without braces
    // in upper case.
    const QString ownKey =
        QChar(1) + QStringLiteral("window-") + first.id().toString(QUuid::WithoutBraces).toUpper();
    EXPECT_EQ(paletteViews[ownKey], QStringLiteral("columns"));
    // This also overwrites the last choice with tiles, so the first workspace can stay on columns
    // only through its own key.
    second.setPaletteDisplay(AppState::PaletteDisplay::tiles);
    EXPECT_EQ(first.paletteDisplay(), AppState::PaletteDisplay::columns) << "its own key comes first";
    // By size, 2 swatches would open as columns, so tiles here can come only from the last choice.
    EXPECT_EQ(paletteOf(distinctColours(2)).paletteDisplay(), AppState::PaletteDisplay::tiles)
        << "a new window takes the last choice";
}

TEST_F(Geometry, ReplacingRowHeights)
{
    RowHeights heights;
    for (qint64 i = 0; i < 8; ++i)
        heights.cell(i).setHeight(100);
    // Created after the heights are set, so the first 100 is not counted. It watches one cell
    // object, which must therefore survive replaceAll for the signal to arrive.
    QSignalSpy seventh(&heights.cell(7), &RowHeights::Cell::heightChanged);
    // Sets the first 5 cells to 60 and clears the heights beyond them, so cell 7 goes from 100 to
    // none and signals once.
    heights.replaceAll(5, 60);
    for (qint64 i = 0; i < 5; ++i)
        EXPECT_EQ(heights.cell(i).height(), 60.0) << i;
    for (qint64 i = 5; i < 8; ++i)
        EXPECT_FALSE(heights.cell(i).height()) << i;
    EXPECT_EQ(seventh.count(), 1);
    // Repeating the call finds cell 7 already without a height, so the count stays at 1.
    heights.replaceAll(5, 60);
    EXPECT_EQ(seventh.count(), 1) << "an equal height is silent";
}
