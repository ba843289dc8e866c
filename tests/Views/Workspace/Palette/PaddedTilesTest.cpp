// The padded tiles and their footer: the grid that tightens as the palette
// grows, the selection bar (texts, pills, memo) and the empty panel.
#include "Views/Workspace/TilesFixture.h"

#include "Model/ColorProfiles.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"
#include "Views/Workspace/Frame/BarPill.h"
#include "Views/Workspace/Empty/EmptyPanel.h"
#include "Views/Workspace/Palette/PaddedTiles.h"
#include "Views/Workspace/Palette/SelectionBar.h"

#include <QMenu>
#include <QTest>

namespace {

// Drives the padded tiles through the workspace state instead of calling the view's own setters.
// Each test fills a palette in an AppState, shows a view on it, then clicks or changes the state
// and reads back the result from the selection bar, the empty panel or the state itself. The
// contrast board, the colour profiles and the swatch hooks are shared objects outside any one
// state, so a value set there reaches further than the view under test.
class PaddedTilesTest : public TilesFixture {
protected:
    std::unique_ptr<PaddedTiles> shown(AppState& state, double width = 452)
    {
        // The state learns the window size before the view is built on it, so the view starts with
        // the same width it is resized to below. The height comes from heightForWidth, which
        // leaves room for both grid and footer.
        state.setWindowSize(QSizeF(width, 700));
        auto view = std::make_unique<PaddedTiles>(state);
        view->resize(int(width), view->heightForWidth(int(width)));
        view->show();
        settle();
        return view;
    }

    // In the view's own coordinates, rounded to a whole pixel, as the mouse events need.
    static QPoint centre(const PaddedTiles& tiles, qint64 index) { return tiles.tileRect(index).center().toPoint(); }
    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
};

TEST_F(PaddedTilesTest, TheGridTightensAsThePaletteGrows)
{
    struct Case {
        const char* name;
        double width;
        qint64 count;
        qint64 perRow;
        double inset;
        double gap;
        double side;
    };
    // Side is (width - 2 * inset - (perRow - 1) * gap) / perRow. For 12 colours at 452 that is
    // (452 - 36 - 35) / 6 = 63.5. With 42 colours, halfway from 24 to 60, perRow is 6 + 0.5 * (13
    // - 6) = 9.5, rounded to 10, inset and gap halve to 9 and 3.5, and side is (452 - 18 - 31.5) /
    // 10 = 40.25. At width 30 the formula turns negative, so the minimum of 8 holds.
    const Case cases[] = {
        {"one colour", 452, 1, 6, 18, 7, 63.5},
        {"twelve", 452, 12, 6, 18, 7, 63.5},
        {"up to 24 always six, also wide", 1000, 24, 6, 18, 7, (1000 - 36 - 35) / 6.0},
        {"42: half crowded, 9.5 rounds up", 452, 42, 10, 9, 3.5, 40.25},
        {"60: the dense grid", 452, 60, 13, 0, 0, 452.0 / 13},
        {"not measured: 452", 1, 12, 6, 18, 7, 63.5},
        {"very narrow: sides stop at 8", 30, 5, 6, 18, 7, 8},
        {"narrow window falls toward its dense count", 150, 60, 4, 0, 0, 37.5},
        {"empty palette", 452, 0, 6, 18, 7, 63.5},
    };
    for (const Case& c : cases) {
        const auto m = PaddedTiles::metrics(c.count, QSizeF(c.width, 500));
        EXPECT_EQ(m.perRow, c.perRow) << c.name;
        EXPECT_DOUBLE_EQ(m.inset, c.inset) << c.name;
        EXPECT_DOUBLE_EQ(m.gap, c.gap) << c.name;
        // The side comes out of a division, so it gets a small tolerance.
        EXPECT_NEAR(m.side, c.side, 1e-9) << c.name;
    }
}

TEST_F(PaddedTilesTest, TheFooterIsTheBarOrTheCountAtOneHeight)
{
    AppState& state = palette(12);
    auto tiles = shown(state);
    // Read while nothing is selected, so the bar's height can be compared with it once a selection
    // swaps the panel for the bar.
    const int footer = tiles->footerHeight();
    EXPECT_GT(footer, 100);
    EXPECT_FALSE(tiles->bar()->isVisible());
    EXPECT_TRUE(tiles->emptyPanel()->isVisible());
    EXPECT_EQ(tiles->emptyPanel()->text(), QStringLiteral("12 COLOURS"));
    const int height = tiles->heightForWidth(452);

    state.setSelectedSwatch(4);
    EXPECT_TRUE(tiles->bar()->isVisible());
    EXPECT_FALSE(tiles->emptyPanel()->isVisible());
    EXPECT_EQ(tiles->bar()->index(), 4);
    EXPECT_EQ(tiles->bar()->codeLine()->text(), AppState::noticeCode(state.customPalette()[4]));
    EXPECT_EQ(tiles->bar()->nameLine()->text(), state.swatchName(4));
    EXPECT_EQ(tiles->heightForWidth(452), height) << "the footer keeps its height";
    EXPECT_EQ(tiles->bar()->height(), footer);

    // A selection outside the palette shows the count.
    state.setSelectedSwatch(40);
    EXPECT_TRUE(tiles->emptyPanel()->isVisible());

    AppState& none = palette(0);
    auto empty = shown(none);
    EXPECT_EQ(empty->emptyPanel()->text(), QStringLiteral("0 COLOURS"));
    // The height depends neither on the selection nor on the number of colours.
    EXPECT_EQ(empty->footerHeight(), footer);
    AppState& one = palette(1);
    // The temporary view lives until the end of this statement, long enough for its text to be
    // read.
    EXPECT_EQ(shown(one)->emptyPanel()->text(), QStringLiteral("1 COLOUR"));
}

TEST_F(PaddedTilesTest, AClickTogglesTheSelectionAndThePointerOnlyRecordsTheHover)
{
    AppState& state = palette(12);
    auto tiles = shown(state);
    QTest::mouseClick(tiles.get(), Qt::LeftButton, {}, centre(*tiles, 5));
    EXPECT_EQ(state.selectedSwatch(), 5);
    QTest::mouseClick(tiles.get(), Qt::LeftButton, {}, centre(*tiles, 5));
    EXPECT_EQ(state.selectedSwatch(), std::nullopt);
    // The gap between tiles is no tile.
    const QRectF a = tiles->tileRect(0);
    // At 12 colours the gap is 7, so 3.5 past the right edge of tile 0 is midway to tile 1.
    // Nothing is selected beforehand, so a hit on either tile would show up as a selection.
    QTest::mouseClick(tiles.get(), Qt::LeftButton, {}, QPoint(int(a.right() + 3.5), int(a.center().y())));
    EXPECT_EQ(state.selectedSwatch(), std::nullopt);

    QTest::mouseMove(tiles.get(), centre(*tiles, 2));
    EXPECT_EQ(state.hoveredSwatch(), 2);
    QTest::mouseMove(tiles.get(), centre(*tiles, 3));
    EXPECT_EQ(state.hoveredSwatch(), 3);
    // The state outlives the view, so it can still be asked for the hover after the view is
    // destroyed.
    tiles.reset();
    EXPECT_EQ(state.hoveredSwatch(), std::nullopt) << "a view that goes away gives up its hover";
}

TEST_F(PaddedTilesTest, MarksSitOnOneCapsuleWithoutATint)
{
    AppState& state = palette(12);
    recordMarks();
    state.toggleBenchedSwatch(0);
    ContrastBoard::shared().hold(state.customPalette()[0]);
    auto tiles = shown(state);
    // Showing the view may already have painted marks; only those of the grab below are to be
    // counted.
    drawn.clear();
    (void)tiles->grab(QRect(0, 0, tiles->width(), int(tiles->gridHeight())));
    // Must stop the test on failure, since the lines below index both entries.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].mark, 'B');
    EXPECT_EQ(drawn[1].mark, 'C');
    EXPECT_FALSE(drawn[0].tint);
    EXPECT_EQ(drawn[0].box.width(), 8);
    EXPECT_EQ(drawn[1].box.left() - drawn[0].box.right(), 2);
    // Padded 3 inside a capsule set 3 in from the corner.
    EXPECT_NEAR(drawn[1].box.right(), tiles->tileRect(0).right() - 6, 1e-6);
}

TEST_F(PaddedTilesTest, TheBarShowsTheValuesOfItsColour)
{
    AppState& state = palette(0);
    // Alpha is judged after rounding to a byte: 0.999 * 255 = 254.7 gives 255, which counts as
    // opaque and leaves the alpha out, while 0.998 * 255 = 254.5 falls just short and gives 254,
    // written FE in the code and 254 in the RGBA text.
    state.setCustomPalette({TvColor(1, 0, 0, 0.999), TvColor(1, 0, 0, 0.998)});
    auto tiles = shown(state);
    SelectionBar& bar = *tiles->bar();
    state.setSelectedSwatch(0);
    EXPECT_EQ(bar.codeLine()->text(), QStringLiteral("#FF0000"));
    EXPECT_EQ(bar.title(0)->text(), QStringLiteral("RGB"));
    EXPECT_EQ(bar.value(0)->text(), QStringLiteral("255 0 0"));
    EXPECT_EQ(bar.value(1)->text(), QStringLiteral("0 100% 50%"));
    EXPECT_EQ(bar.value(2)->text(), QStringLiteral(".63 .258 29"));
    EXPECT_EQ(bar.title(3)->text(), QStringLiteral("CMYK"));
    state.setSelectedSwatch(1);
    EXPECT_EQ(bar.codeLine()->text(), QStringLiteral("#FF0000FE"));
    EXPECT_EQ(bar.title(0)->text(), QStringLiteral("RGBA"));
    EXPECT_EQ(bar.value(0)->text(), QStringLiteral("255 0 0 254"));
}

TEST_F(PaddedTilesTest, TheValuesAreComputedOncePerColourAndProfile)
{
    AppState& state = palette(3);
    auto tiles = shown(state);
    SelectionBar& bar = *tiles->bar();
    state.setSelectedSwatch(1);
    // The baseline is taken after the selection has filled the bar; the later counts are relative
    // to it.
    const int first = bar.computations();
    bar.refresh();
    tiles->update();
    settle();
    EXPECT_EQ(bar.computations(), first) << "a redraw of the same colour computes nothing";

    TvColor translucent = state.customPalette()[1];
    translucent.a = 0.5;
    // Asks for a colour the bar is not showing, so the count moves without any change of
    // selection.
    bar.formattedValues(translucent);
    EXPECT_EQ(bar.computations(), first + 1) << "alpha alone makes another colour";
    bar.formattedValues(translucent);
    EXPECT_EQ(bar.computations(), first + 1);

    // A change of profile makes the kept texts stale.
    auto& profiles = ColorProfiles::shared();
    const QString before = profiles.selectedRGB();
    const QString valuesBefore = bar.value(0)->text();
    profiles.selectRGB(QStringLiteral("Display P3"));
    // Nothing settles between the signal and the checks, so the bar has to refresh within the
    // emit. The count is then two above the baseline: one for the translucent colour, one for the
    // shown colour in the new profile.
    emit Preferences::shared().rgbProfileChanged();
    EXPECT_EQ(bar.computations(), first + 2);
    EXPECT_NE(bar.value(0)->text(), valuesBefore) << "the RGB text is in the new profile";
    EXPECT_EQ(bar.codeLine()->text(), AppState::noticeCode(state.customPalette()[1]));
    // The profiles are shared, so the earlier choice is put back and announced again. The checks
    // above are all EXPECT, which lets a failing test still get here.
    profiles.selectRGB(before);
    emit Preferences::shared().rgbProfileChanged();
}

TEST_F(PaddedTilesTest, ThePillsFollowTheBenchAndTheBoard)
{
    AppState& state = palette(3);
    auto tiles = shown(state);
    SelectionBar& bar = *tiles->bar();
    state.setSelectedSwatch(1);
    EXPECT_FALSE(bar.benchPill()->isActive());
    EXPECT_EQ(bar.benchPill()->toolTip(), QStringLiteral("Add to the Bench"));
    EXPECT_FALSE(bar.contrastPill()->isActive());
    EXPECT_EQ(bar.contrastPill()->toolTip(), QStringLiteral("Send to Contrast"));

    click(bar.benchPill());
    EXPECT_TRUE(state.isPaletteSwatchBenched(1));
    EXPECT_TRUE(bar.benchPill()->isActive());
    EXPECT_EQ(bar.benchPill()->toolTip(), QStringLiteral("Remove from the Bench"));

    // Held from elsewhere: the pill turns without any action in the bar.
    ContrastBoard::shared().hold(state.customPalette()[1]);
    EXPECT_TRUE(bar.contrastPill()->isActive());
    EXPECT_EQ(bar.contrastPill()->toolTip(), QStringLiteral("Remove from Contrast"));
    // An active pill takes its colours from the palette in force at the pill itself, so the
    // expected values are looked up there too.
    EXPECT_EQ(bar.contrastPill()->fill(), ViewEnvironment::palette(bar.contrastPill()).seal);
    EXPECT_EQ(bar.contrastPill()->foreground(), ViewEnvironment::palette(bar.contrastPill()).ground);
    click(bar.contrastPill());
    EXPECT_TRUE(ContrastBoard::shared().heldHexes().isEmpty());
    EXPECT_FALSE(bar.contrastPill()->isActive());
}

TEST_F(PaddedTilesTest, RemoveTakesTheBarsSwatchAndTheBarMovesOn)
{
    AppState& state = palette(3);
    // A copy, so it keeps the old order after the removal: the former third colour is then
    // expected at index 1.
    const auto colours = state.customPalette();
    auto tiles = shown(state);
    state.setSelectedSwatch(1);
    click(tiles->bar()->removePill());
    ASSERT_EQ(state.customPalette().size(), 2u);
    EXPECT_EQ(state.customPalette()[1], colours[2]);
    ASSERT_TRUE(state.selectedSwatch());
    // Which swatch is selected next is left open; the bar only has to show the colour of whichever
    // it is.
    EXPECT_EQ(tiles->bar()->colour(), state.customPalette()[size_t(*state.selectedSwatch())]);

    AppState& single = palette(1);
    auto one = shown(single);
    single.setSelectedSwatch(0);
    click(one->bar()->removePill());
    // With no swatch left to move on to, the footer goes back to the count.
    EXPECT_TRUE(single.customPalette().empty());
    EXPECT_TRUE(one->emptyPanel()->isVisible());
    EXPECT_EQ(one->emptyPanel()->text(), QStringLiteral("0 COLOURS"));
}

TEST_F(PaddedTilesTest, TearOffCallsTheHookOnlyWhenThereIsOne)
{
    AppState& state = palette(3);
    auto tiles = shown(state);
    state.setSelectedSwatch(2);
    click(tiles->bar()->tearOffPill());
    EXPECT_EQ(state.customPalette().size(), 3u) << "without the hook nothing happens";

    std::vector<std::tuple<TvColor, QUuid, qint64>> requests;
    // Set after the view was built, and the next click already reaches it: the hook is looked up
    // when the pill is clicked. It captures the vector by reference, so it may only run while this
    // test does.
    SwatchSeams::shared().tearOff = [&](const TvColor& c, const QUuid& w, qint64 band) {
        requests.emplace_back(c, w, band);
    };
    click(tiles->bar()->tearOffPill());
    ASSERT_EQ(requests.size(), 1u);
    // The hook receives the swatch's colour, the id of its workspace and its index in the palette.
    EXPECT_EQ(requests[0], std::make_tuple(state.customPalette()[2], state.id(), qint64(2)));
}

TEST_F(PaddedTilesTest, CopyAsWaitsForItsMenu)
{
    AppState& state = palette(3);
    auto tiles = shown(state);
    state.setSelectedSwatch(0);
    EXPECT_FALSE(tiles->bar()->copyAsPill()->isEnabled());
    EXPECT_EQ(tiles->bar()->copyAsPill()->toolTip(), QStringLiteral("Copy this colour as…"));
    // An empty function is enough: the pill is enabled because a menu hook is set, whatever it
    // adds. The check uses a view built after the hook was set.
    SwatchSeams::shared().copyAsMenu = [](QMenu&, const TvColor&, AppState&) {};
    auto again = shown(state);
    EXPECT_TRUE(again->bar()->copyAsPill()->isEnabled());
}

} // namespace
