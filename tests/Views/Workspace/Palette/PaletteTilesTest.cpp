// The dense grid of tiles with its readout: size from the window's width,
// hover, clicks, marks, backdrop and the readout's texts.
#include "Views/Workspace/TilesFixture.h"

#include "Views/Workspace/Palette/PaddedTiles.h"
#include "Views/Kit/Swatches/SwatchPaint.h"
#include "Views/Workspace/Palette/PaletteTiles.h"
#include "Views/Workspace/Palette/TileGrid.h"
#include "Views/Workspace/Palette/TileHover.h"
#include "Views/Workspace/Palette/TileReadout.h"
#include "Views/Kit/Seams/WindowParts.h"
#include "Views/Workspace/Palette/TileViews.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {

// Exercises the dense tile grid and its readout, from the window's width through to what gets
// painted. Each test first puts a palette and, where size matters, a window size into the shared
// state, because the tile measurements come from there and not from the widget's own size.
// Simulated mouse events, or an index set straight on the hover, then drive the hovered and
// selected swatch, and the readout is checked against them. Recording functions put into the
// shared seams stand in for drags, menus and the checkerboard, so a test sees what the grid asked
// for.
class PaletteTilesTest : public TilesFixture {
protected:
    // A shown grid of `n` swatches in a window `width` wide.
    std::unique_ptr<PaletteTiles> shown(AppState& state, double width = 452)
    {
        // The window size has to be in the state before the view is built and asked for its
        // height, as rows and tile sides are worked out from it.
        state.setWindowSize(QSizeF(width, 700));
        auto view = std::make_unique<PaletteTiles>(state);
        view->resize(int(width), view->heightForWidth(int(width)));
        view->show();
        settle();
        return view;
    }

    // Rounded to whole pixels for mouse events; with tiles about 34 wide the rounded point still
    // falls well inside its tile.
    static QPoint centre(const TileGrid& grid, qint64 index) { return grid.tileRect(index).center().toPoint(); }
};

TEST_F(PaletteTilesTest, TheWindowWidthGivesTilesPerRowAndSide)
{
    struct Case {
        const char* name;
        double width;
        qint64 perRow;
        double side;
    };
    // A row holds as many whole 34-point tiles as fit, at least one, and the tiles then stretch to
    // fill the width: 452 / 34 is 13.3, so 13 tiles of about 34.77. Widths of 0 and 1 fall back to
    // the figures for 452.
    const Case cases[] = {
        {"not measured", 0, 13, 452.0 / 13},
        {"one point counts as not measured", 1, 13, 452.0 / 13},
        {"usual width", 452, 13, 452.0 / 13},
        {"wide", 1000, 29, 1000.0 / 29},
        {"narrower than a tile: one tile as wide as the window", 30, 1, 30},
        {"just under two tiles", 67.9, 1, 67.9},
        {"exactly two tiles", 68, 2, 34},
    };
    for (const Case& c : cases) {
        AppState& state = palette(70);
        state.setWindowSize(QSizeF(c.width, 600));
        // Neither shown nor resized, so the measurements must be right as soon as the view is
        // built.
        PaletteTiles tiles(state);
        EXPECT_EQ(tiles.grid()->perRow(), c.perRow) << c.name;
        EXPECT_NEAR(tiles.grid()->side(), c.side, 1e-9) << c.name;
        EXPECT_EQ(tiles.grid()->perRow(), state.tilesPerRow()) << c.name << ": the model's count agrees";
        // Division rounded up, so a part-filled last row counts: 70 tiles at 13 a row give 82 /
        // 13, which is 6.
        const qint64 rows = (70 + c.perRow - 1) / c.perRow;
        // The 123 is deliberately unlike any case's width: the height must follow the window's. At
        // 452 that is 6 rows of 34.77, or 208.6, rounded up to 209, plus 44 to make 253. Taking
        // off 1e-9 keeps a product that should be whole, such as 35 rows of 34, from being rounded
        // up by floating-point error.
        EXPECT_EQ(tiles.heightForWidth(123), int(std::ceil(double(rows) * c.side - 1e-9)) + 44) << c.name;
    }
}

TEST_F(PaletteTilesTest, AtSixtyAndSixtyOneTheTilesHaveOneSide)
{
    for (double width : {1.0, 30.0, 200.0, 452.0, 700.0, 1000.0}) {
        AppState& state = palette(61);
        state.setWindowSize(QSizeF(width, 600));
        PaletteTiles dense(state);
        // The padded view is measured for 60 swatches and the dense one holds 61, so adding one
        // colour at this boundary must not change the tile size. The padding has to be gone by
        // then too, hence the zero gap and inset.
        const PaddedTiles::Metrics padded = PaddedTiles::metrics(60, state.windowSize());
        EXPECT_EQ(padded.perRow, dense.grid()->perRow()) << width;
        EXPECT_NEAR(padded.side, dense.grid()->side(), 1e-9) << width;
        EXPECT_EQ(padded.gap, 0) << width;
        EXPECT_EQ(padded.inset, 0) << width;
    }
}

TEST_F(PaletteTilesTest, AMoveFromTileToTileLeavesTheHoverOnTheNewTileInEitherOrder)
{
    TileHover hover;
    QSignalSpy changes(&hover, &TileHover::indexChanged);
    hover.entered(1);
    hover.entered(2); // B's enter first
    // A leave clears the hover only if it names the recorded tile. Tile 2 is recorded by now, so
    // this late leave from tile 1 changes nothing and sends no signal.
    hover.left(1);    // then A's leave
    EXPECT_EQ(hover.index(), 2);
    hover.left(2); // A's leave first
    hover.entered(3);
    EXPECT_EQ(hover.index(), 3);
    hover.entered(3);
    // The four are entering 1, entering 2, leaving 2 and entering 3.
    EXPECT_EQ(changes.count(), 4) << "entering the recorded tile again notifies nobody";
}

TEST_F(PaletteTilesTest, ThePointerNamesTheTileItIsOverAndTheReadoutFollows)
{
    AppState& state = palette(70);
    auto tiles = shown(state);
    TileGrid& grid = *tiles->grid();
    TileReadout& readout = *tiles->readout();
    EXPECT_EQ(readout.countText(), QStringLiteral("70 COLOURS"));

    QTest::mouseMove(&grid, centre(grid, 0));
    EXPECT_EQ(state.hoveredSwatch(), 0);
    EXPECT_EQ(grid.pointerTile(), 0);
    // With 13 tiles a row, 14 is the second tile of the second row, so this also checks that the
    // row is counted in.
    QTest::mouseMove(&grid, centre(grid, 14));
    EXPECT_EQ(state.hoveredSwatch(), 14);
    EXPECT_EQ(tiles->hover().index(), 14);
    EXPECT_TRUE(readout.showsColour());
    EXPECT_EQ(readout.codeText(), AppState::noticeCode(state.customPalette()[14]));
    EXPECT_EQ(readout.nameText(), state.swatchName(14));

    // Selecting does not move the readout.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, centre(grid, 14));
    QTest::mouseMove(&grid, centre(grid, 3));
    EXPECT_EQ(readout.codeText(), AppState::noticeCode(state.customPalette()[3]));

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&grid, &leave);
    EXPECT_EQ(state.hoveredSwatch(), std::nullopt);
    EXPECT_FALSE(readout.showsColour());
    EXPECT_EQ(readout.countText(), QStringLiteral("70 COLOURS"));
}

TEST_F(PaletteTilesTest, AGridThatGoesAwayGivesUpTheHoveredSwatch)
{
    AppState& state = palette(70);
    auto tiles = shown(state);
    QTest::mouseMove(tiles->grid(), centre(*tiles->grid(), 5));
    ASSERT_EQ(state.hoveredSwatch(), 5);
    tiles.reset();
    EXPECT_EQ(state.hoveredSwatch(), std::nullopt);

    // Another view's hover is left alone.
    auto again = shown(state);
    // Set on the state directly, not through the grid's own hover, so the grid must give up only a
    // hover it recorded itself.
    state.setHoveredSwatch(9);
    again.reset();
    EXPECT_EQ(state.hoveredSwatch(), 9);
}

TEST_F(PaletteTilesTest, AClickTogglesTheSelection)
{
    AppState& state = palette(70);
    auto tiles = shown(state);
    TileGrid& grid = *tiles->grid();
    QTest::mouseClick(&grid, Qt::LeftButton, {}, centre(grid, 3));
    EXPECT_EQ(state.selectedSwatch(), 3);
    QTest::mouseClick(&grid, Qt::LeftButton, {}, centre(grid, 4));
    EXPECT_EQ(state.selectedSwatch(), 4);
    QTest::mouseClick(&grid, Qt::LeftButton, {}, centre(grid, 4));
    EXPECT_EQ(state.selectedSwatch(), std::nullopt);
    // Below the last tile there is nothing to click.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(grid.width() - 2, grid.height() - 2));
    // Five full rows take 65 of the 70 tiles and the sixth holds five, which leaves the bottom
    // right corner empty.
    EXPECT_EQ(state.selectedSwatch(), std::nullopt);
    EXPECT_TRUE(notices.empty()) << "a tile's click copies nothing";
}

TEST_F(PaletteTilesTest, ADragTakesTheColourOutAndASecondaryClickOpensTheSwatchMenu)
{
    AppState& state = palette(70);
    auto tiles = shown(state);
    TileGrid& grid = *tiles->grid();
    std::vector<qint64> dragged;
    SwatchSeams::shared().dragColour = [&](AppState& s, qint64 index, QWidget* source) {
        EXPECT_EQ(&s, &state);
        EXPECT_EQ(source, &grid);
        dragged.push_back(index);
    };
    const QPoint from = centre(grid, 2);
    QTest::mousePress(&grid, Qt::LeftButton, {}, from);
    // Carries the left button as held, and moves 12 pixels, past Qt's default drag distance of 10.
    // The point is still inside tile 2, so a release there would select the tile if the drag did
    // not cancel the click.
    QMouseEvent move(QEvent::MouseMove, from + QPoint(12, 0), grid.mapToGlobal(from + QPoint(12, 0)),
                     Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&grid, &move);
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, from + QPoint(12, 0));
    EXPECT_EQ(dragged, std::vector<qint64>{2});
    EXPECT_EQ(state.selectedSwatch(), std::nullopt) << "a drag is not a click";

    std::vector<qint64> menus;
    SwatchSeams::shared().swatchMenu = [&](QMenu&, const TvColor& colour, qint64 index, AppState&) {
        EXPECT_EQ(colour, state.customPalette()[size_t(index)]);
        menus.push_back(index);
    };
    QContextMenuEvent menu(QContextMenuEvent::Mouse, centre(grid, 7), grid.mapToGlobal(centre(grid, 7)));
    QCoreApplication::sendEvent(&grid, &menu);
    EXPECT_EQ(menus, std::vector<qint64>{7});
}

TEST_F(PaletteTilesTest, MarksShowAloneAndTogetherTheBenchFirst)
{
    AppState& state = palette(70);
    recordMarks();
    state.toggleBenchedSwatch(1);
    state.toggleBenchedSwatch(2);
    ContrastBoard::shared().hold(state.customPalette()[2]);
    ContrastBoard::shared().hold(state.customPalette()[3]);
    auto tiles = shown(state);
    // Showing the view may already have painted marks; only those from the grab below are to be
    // counted.
    drawn.clear();
    (void)tiles->grid()->grab();
    // Marks are appended in the order they are drawn, so "BC" for tile 2 proves the bench mark
    // comes first, not just that both are there.
    std::map<int, std::string> byTile;
    for (const Drawn& d : drawn) {
        for (qint64 i = 0; i < 70; ++i) {
            if (tiles->grid()->tileRect(i).contains(d.box.center()))
                byTile[int(i)] += d.mark;
        }
    }
    EXPECT_EQ(byTile, (std::map<int, std::string>{{1, "B"}, {2, "BC"}, {3, "C"}}));
    for (const Drawn& d : drawn) {
        EXPECT_EQ(d.box.width(), 9);
        ASSERT_TRUE(d.tint);
    }
    // Tinted black or white, whichever reads on the tile; in its top-right corner.
    const QRectF tile = tiles->grid()->tileRect(3);
    // Tile 3 is the last one marked, so with tiles painted in index order the last mark drawn is
    // its own.
    const Drawn& c = drawn.back();
    EXPECT_EQ(*c.tint, SwatchPaint::qcolor(state.customPalette()[3].readableForeground()));
    EXPECT_NEAR(c.box.right(), tile.right() - 3, 1e-6);
    EXPECT_NEAR(c.box.top(), tile.top() + 3, 1e-6);
}

TEST_F(PaletteTilesTest, TheBackdropShowsOnlyUnderTranslucentTiles)
{
    AppState& state = palette(70);
    auto palette = state.customPalette();
    // These two alphas lie on either side of opaque in eight bits: 0.999 of 255 is 254.7, which
    // rounds to 255, while 0.998 is 254.49 and rounds to 254.
    palette[0].a = 0.999;
    palette[1].a = 0.998;
    state.setCustomPalette(palette);
    std::vector<std::pair<QRectF, double>> boards;
    SwatchSeams::shared().checkerboard = [&](QPainter& p, const QRectF& area, double square, const QWidget*) {
        // Mapped through the painter's transform, so an area drawn with a shifted painter can
        // still be compared with tileRect.
        boards.emplace_back(p.transform().mapRect(area), square);
    };
    auto tiles = shown(state);
    boards.clear();
    (void)tiles->grid()->grab();
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(boards[0].first, tiles->grid()->tileRect(1));
    EXPECT_EQ(boards[0].second, 5);
}

TEST_F(PaletteTilesTest, TheReadoutWritesTheCodeWithAlphaOnlyWhenTranslucent)
{
    AppState& state = palette(0);
    std::vector<TvColor> colours = distinctColours(69);
    // Follows 69 opaque colours, so it is index 69 and the blue is 70. Half of 255 is 127.5, which
    // rounds to 128, or 80 in hex.
    colours.push_back(TvColor(1, 0, 0, 0.5));
    colours.push_back(TvColor(0, 0, 1, 1));
    state.setCustomPalette(colours);
    auto tiles = shown(state);
    tiles->hover().setIndex(69);
    EXPECT_EQ(tiles->readout()->codeText(), QStringLiteral("#FF000080"));
    tiles->hover().setIndex(70);
    EXPECT_EQ(tiles->readout()->codeText(), QStringLiteral("#0000FF"));
    // A hover past the end (the palette shrank) reads as none.
    tiles->hover().setIndex(400);
    EXPECT_FALSE(tiles->readout()->showsColour());
    EXPECT_EQ(tiles->readout()->countText(), QStringLiteral("71 COLOURS"));
}

TEST_F(PaletteTilesTest, TheCountTexts)
{
    EXPECT_EQ(SwatchPaint::countText(0), QStringLiteral("0 COLOURS"));
    // Only a count of exactly one is singular; zero takes the plural.
    EXPECT_EQ(SwatchPaint::countText(1), QStringLiteral("1 COLOUR"));
    EXPECT_EQ(SwatchPaint::countText(12), QStringLiteral("12 COLOURS"));
    EXPECT_EQ(SwatchPaint::countText(256), QStringLiteral("256 COLOURS"));
}

TEST_F(PaletteTilesTest, TheWindowShowsTheTilesItsPartsMake)
{
    // Fills in the factories in WindowParts that are called below, so it must come first.
    TileViews::install();
    AppState& state = palette(70);
    state.setWindowSize(QSizeF(452, 700));
    QWidget* dense = WindowParts::shared().paletteTiles(state, nullptr);
    QWidget* padded = WindowParts::shared().paddedTiles(state, nullptr);
    EXPECT_TRUE(dynamic_cast<PaletteTiles*>(dense));
    EXPECT_TRUE(dynamic_cast<PaddedTiles*>(padded));
    EXPECT_TRUE(dense->hasHeightForWidth());
    EXPECT_TRUE(padded->hasHeightForWidth());
    // Made without a parent, so no other widget will delete them.
    delete dense;
    delete padded;
}

} // namespace
