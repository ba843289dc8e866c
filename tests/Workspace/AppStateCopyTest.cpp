// Copying colours as code under the names the palette gives them.
#include "WorkspaceFixture.h"

#include "Model/ColorNames.h"
#include "Settings/Preferences.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

// Checks what a copied colour leaves on the clipboard and in its notice, and which name it gets
// when written as code. The format lives in the shared Preferences, so each test starts from a
// known one and hands the earlier one back. exportName matches by 8-bit colour against the
// workspace's palette: a swatch's own name wins, then the colour-name list, with a number added
// when two swatches would share a name. Harmonies skip the palette and use the list.
class Copy : public WorkspaceFixture {
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        // Must be read before the next line overwrites it, or TearDown would restore the test's
        // own format.
        saved = Preferences::shared().format();
        Preferences::shared().setFormat(ColorFormat::cssVariable);
    }
    void TearDown() override
    {
        Preferences::shared().setFormat(saved);
        WorkspaceFixture::TearDown();
    }
    ColorFormat saved = ColorFormat::cssHex;
};

TEST_F(Copy, TheClipboardHoldsTheCodeAndTheColour)
{
    AppState& state = make();
    windows[&state] = 6;
    Preferences::shared().setFormat(ColorFormat::cssHex);
    const TvColor teal{0, 0.5, 0.5, 1};
    // The spy has to exist before the copy, as it counts just the signals sent after it is
    // attached.
    QSignalSpy ticks(&state, &AppState::copyTickChanged);
    state.copy(teal);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    // 0.5 * 255 is 127.5, which rounds to 128, or 80 in hex.
    EXPECT_EQ(mime->text(), QStringLiteral("#008080"));
    ASSERT_TRUE(mime->hasColor());
    const QColor colour = qvariant_cast<QColor>(mime->colorData());
    EXPECT_NEAR(colour.greenF(), 0.5, 1e-4); // QColor keeps 16 bits
    EXPECT_EQ(colour.redF(), 0.0);
    EXPECT_EQ(ticks.count(), 1);
    EXPECT_EQ(state.copyTick(), 1);
    EXPECT_EQ(lastNotice(), QStringLiteral("Copied #008080"));
    EXPECT_EQ(notices.back().window, 6);
}

TEST_F(Copy, ColoursAreNamedAsThePalettesFileWouldNameThem)
{
    const TvColor sky{0.53, 0.81, 0.92, 1};
    // Another 8-bit colour that the colour-name list names alike.
    TvColor skyish = sky;
    // Red is raised in steps of 1/255, so each try is a different 8-bit colour, until the list
    // gives one the same name as sky.
    for (int step = 1; step < 8; ++step) {
        skyish = TvColor{0.53 + step / 255.0, 0.81, 0.92, 1};
        if (ColorNames::shared().name(skyish) == ColorNames::shared().name(sky))
            break;
    }
    // The loop ends quietly when nothing matches, so the match is confirmed here. Without it, the
    // expected " 2" below would have no basis.
    ASSERT_EQ(ColorNames::shared().name(sky), ColorNames::shared().name(skyish));
    ASSERT_NE(sky.hexWithAlpha(), skyish.hexWithAlpha());
    const QString listName = ColorNames::shared().name(sky);

    AppState& state = make();
    state.setCustomPalette({red, sky, skyish, TvColor{0, 0, 1, 0.5}});
    state.resetPaletteSwatchIDs();
    // Names go by position: only the first swatch gets one, and the other three fall back to the
    // colour-name list.
    state.setPaletteNames({QStringLiteral("Signal")});
    struct Case {
        TvColor color;
        QString name;
    };
    // Sky comes before skyish in the palette, so it keeps the plain name and skyish takes the 2.
    // In the second row, 0.0001 * 255 rounds to 0, which makes the colour the same as red.
    const Case cases[] = {
        {red, QStringLiteral("Signal")},
        {TvColor{1, 0.0001, 0, 1}, QStringLiteral("Signal")}, // the same 8-bit colour
        {skyish, listName + QStringLiteral(" 2")},
        {sky, listName},
        {blue, ColorNames::shared().name(blue)}, // differs from the translucent one in alpha
        {green, ColorNames::shared().name(green)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(state.exportName(c.color), c.name) << c.color.hexWithAlpha().toStdString();

    state.copy(red);
    EXPECT_TRUE(lastNotice().startsWith(QStringLiteral("Copied --signal: #"))) << lastNotice().toStdString();

    state.setMode(HarmonyMode::ramp);
    EXPECT_EQ(state.exportName(red), ColorNames::shared().name(red)) << "a harmony shows no palette";
}

// The names are kept between calls: each change of the colours or of the
// names, in this workspace or another, names the swatches anew.
TEST_F(Copy, AnExportNameFollowsEachChangeOfThePaletteAndItsNames)
{
    const TvColor red{1, 0, 0, 1};
    const TvColor teal{0, 0.5, 0.5, 1};
    AppState& state = make();
    // Red appears twice, and its plain list name must come back without a number: the first
    // matching swatch answers.
    state.setCustomPalette({red, teal, red});
    state.resetPaletteSwatchIDs();
    const QString redName = ColorNames::shared().name(red);
    EXPECT_EQ(state.exportName(red), redName);
    state.setPaletteNames({QStringLiteral("Signal")});
    EXPECT_EQ(state.exportName(red), QStringLiteral("Signal"));
    state.renameSwatch(0, QStringLiteral("Ember"));
    EXPECT_EQ(state.exportName(red), QStringLiteral("Ember"));
    state.setCustomPalette({teal, red});
    state.resetPaletteSwatchIDs();
    EXPECT_EQ(state.exportName(red), redName) << "a new palette's swatches take new identities";
    // Red now sits at index 1, so the rename has to go there to show in its export name.
    state.renameSwatch(1, QStringLiteral("Harbour"));
    EXPECT_EQ(state.exportName(red), QStringLiteral("Harbour"));

    AppState& other = make();
    other.setCustomPalette({red});
    other.resetPaletteSwatchIDs();
    // The other workspace holds the same red without a name of its own; neither may pick up names
    // kept for the other.
    EXPECT_EQ(other.exportName(red), redName);
    EXPECT_EQ(state.exportName(red), QStringLiteral("Harbour"));
}

TEST_F(Copy, TheFormatIsSharedByEveryWorkspace)
{
    AppState& a = make();
    AppState& b = make();
    a.setFormat(ColorFormat::cssRGB);
    EXPECT_EQ(b.format(), ColorFormat::cssRGB);
    FormatOptions options = b.formatOptions();
    options.cssUppercase = !options.cssUppercase;
    b.setFormatOptions(options);
    EXPECT_EQ(a.formatOptions(), options);
    // Flips the option back, since SetUp and TearDown keep just the format and the options are
    // shared with later tests.
    options.cssUppercase = !options.cssUppercase;
    b.setFormatOptions(options);
}
