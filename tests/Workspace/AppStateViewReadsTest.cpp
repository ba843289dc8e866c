/*
 * Checks the measurements AppState reports to its view: the content height, the height of the
 * picture pane and whether the view toggle shows. Each test takes a state from make(), feeds it a
 * mode, colours, a window size or a picture through setters, then reads the derived value back.
 * The picture share is the one input that is held in the shared Preferences instead of the state.
 */
#include "Settings/Preferences.h"
#include "WorkspaceFixture.h"

#include <QImage>

namespace {

class AppStateViewReadsTest : public WorkspaceFixture {
protected:
    void TearDown() override
    {
        // Shared preferences outlast the test's own states, so a share set in one test would carry
        // into the next.
        Preferences::shared().setPictureShare(QStringLiteral("half"));
        WorkspaceFixture::TearDown();
    }

    static AppState::ImageSource picture(int width, int height)
    {
        AppState::ImageSource source;
        source.image = QImage(width, height, QImage::Format_RGB32);
        return source;
    }
};

TEST_F(AppStateViewReadsTest, ContentHeightIsTheQuoteUntilReadyThenTheRowsAndWhatIsOpen)
{
    AppState& state = make();
    state.setMode(HarmonyMode::ramp);
    EXPECT_DOUBLE_EQ(state.contentHeight(), 290);
    state.setQuoteHeight(333);
    EXPECT_DOUBLE_EQ(state.contentHeight(), 333);

    state.setFirst(red);
    const double rows = double(state.currentBands()->swatches.size());
    // Each band takes a row of 74 and 147 is added once, so five rows would give 370 + 147 = 517.
    // The quote height of 333 no longer counts.
    EXPECT_DOUBLE_EQ(state.contentHeight(), rows * 74 + 147);
    state.setExpandedBands({1});
    state.displayedRowHeights().cell(1).setHeight(300);
    // The open row's 300 replaces its usual 74, so the total grows by 226 and not by 300.
    EXPECT_DOUBLE_EQ(state.contentHeight(), rows * 74 + 147 + (300 - 74)) << "an open band counts as shown";
}

TEST_F(AppStateViewReadsTest, ThePicturePaneIsItsNaturalHeightWithinTheShareAndFloor)
{
    struct Case {
        const char* name;
        QSize pixels;
        double windowHeight;
        QString share;
        double expected;
    };
    // The natural height scales the picture to the 464 wide window: 400 x 200 gives 232, 100 x 400
    // gives 1856. The cap is the share of the window height less 147, so half of 753 is 376.5. At
    // a window height of 300 the caps of 76.5 and 15.3 are raised to the floors of 130 and 64, and
    // at 3000 the cap of 1426.5 is cut to 650.
    const Case cases[] = {
        {"wide picture: natural", {400, 200}, 900, QStringLiteral("half"), 232},
        {"tall picture: the half cap", {100, 400}, 900, QStringLiteral("half"), (900 - 147) * 0.5},
        {"a tenth", {400, 200}, 900, QStringLiteral("tenth"), (900 - 147) * 0.1},
        {"a quarter", {100, 400}, 900, QStringLiteral("quarter"), (900 - 147) * 0.25},
        {"unknown share reads as half", {100, 400}, 900, QStringLiteral("most"), (900 - 147) * 0.5},
        {"short window: the floor", {100, 400}, 300, QStringLiteral("half"), 130},
        {"short window, a tenth: its floor", {100, 400}, 300, QStringLiteral("tenth"), 64},
        {"never above 650", {10, 4000}, 3000, QStringLiteral("half"), 650},
    };
    for (const Case& c : cases) {
        AppState& state = make();
        state.setWindowSize(QSizeF(464, c.windowHeight));
        Preferences::shared().setPictureShare(c.share);
        state.setImageSource(picture(c.pixels.width(), c.pixels.height()));
        EXPECT_DOUBLE_EQ(state.picturePaneHeight(), c.expected) << c.name;
        // The allowance is the pane plus a fixed 121.5, so the first row gives 353.5.
        EXPECT_DOUBLE_EQ(state.pictureAllowance(), c.expected + 32 + 89.5) << c.name;
    }
    AppState& state = make();
    state.setImageSource(picture(400, 200));
    // With the picture in its own window the pane takes no height, and the allowance is a flat 46.
    state.setIsPictureWindowOpen(true);
    EXPECT_DOUBLE_EQ(state.picturePaneHeight(), 0);
    EXPECT_DOUBLE_EQ(state.pictureAllowance(), 46);
}

TEST_F(AppStateViewReadsTest, TheViewToggleShowsForTilesOrAPaletteThatScrolls)
{
    AppState& state = make();
    state.setCustomPalette(distinctColours(4));
    // Four colours at 60 each plus 147 make 387. A window of 363 is overrun by exactly 24, which
    // still hides the toggle; 362 is overrun by 25 and shows it.
    state.setWindowSize(QSizeF(464, 4 * 60 + 147 - 24));
    state.setPaletteDisplay(AppState::PaletteDisplay::columns);
    EXPECT_FALSE(state.viewToggleVisible()) << "exactly 24 over the window";
    state.setWindowSize(QSizeF(464, 4 * 60 + 147 - 25));
    EXPECT_TRUE(state.viewToggleVisible());
    // At 2000 nothing overruns, so the tiles alone must keep the toggle visible.
    state.setWindowSize(QSizeF(464, 2000));
    state.setPaletteDisplay(AppState::PaletteDisplay::tiles);
    EXPECT_TRUE(state.viewToggleVisible());
    EXPECT_EQ(state.columnsOpenAt(), 1);
    // The display is still tiles here, so it is the ramp mode that hides the toggle.
    state.setMode(HarmonyMode::ramp);
    EXPECT_FALSE(state.viewToggleVisible());
}

} // namespace
