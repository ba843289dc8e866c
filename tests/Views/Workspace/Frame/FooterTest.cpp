/*
 * Checks that a Footer built over an AppState shows the caption, colour-vision chip, add button,
 * view toggle and export menu which that state calls for. The footer tests take a state from the
 * fixture, construct a Footer on it with the fixture's menu, and read the child widgets back. Some
 * settings are made before construction and others after it, so both the first build and the
 * response to later changes are covered. Type size, last export format and the export menu's
 * factory are held in process-wide objects, not in the AppState.
 */
#include "Views/Workspace/Frame/Footer.h"

#include "Views/Kit/Controls/ClosureMenu.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Workspace/Frame/ViewToggle.h"
#include "Views/Kit/Controls/VisionChip.h"
#include "Views/Workspace/WindowFixture.h"

#include "Model/TypeSize.h"
#include "Settings/Preferences.h"

#include <QApplication>
#include <QHBoxLayout>

namespace {

class FooterTest : public WindowFixture {
protected:
    ClosureMenu menu;
};

TEST_F(FooterTest, TheCaptionCountsColoursInTheBuilderAndSeedsElsewhere)
{
    // One row per caption wording: the mode and display choose the leading word, and the count
    // chooses between COLOUR and COLOURS. Zero takes the plural.
    struct Case {
        const char* name;
        HarmonyMode mode;
        int swatches;
        bool tiles;
        QString label;
    };
    const Case cases[] = {
        {"empty palette", HarmonyMode::paletteBuilder, 0, false, QStringLiteral("PALETTE · 0 COLOURS")},
        {"one colour, no S", HarmonyMode::paletteBuilder, 1, false, QStringLiteral("PALETTE · 1 COLOUR")},
        {"as tiles", HarmonyMode::paletteBuilder, 1, true, QStringLiteral("TILES · 1 COLOUR")},
        {"many", HarmonyMode::paletteBuilder, 12, false, QStringLiteral("PALETTE · 12 COLOURS")},
        {"harmony without seeds", HarmonyMode::triadic, 0, false, QStringLiteral("SEED · 0 COLOURS")},
    };
    for (const Case& c : cases) {
        AppState& state = builder(c.swatches);
        // The mode is set after the swatches exist, so the last row holds a harmony state that has
        // no seeds, and its caption counts 0.
        state.setMode(c.mode);
        state.setPaletteDisplay(c.tiles ? AppState::PaletteDisplay::tiles
                                        : AppState::PaletteDisplay::columns);
        Footer footer(state, menu);
        EXPECT_EQ(footer.caption()->text(), c.label) << c.name;
    }
    // Seed positions, not bands.
    AppState& ramp = make();
    ramp.setMode(HarmonyMode::ramp);
    ramp.setFirst(red);
    Footer footer(ramp, menu);
    // The ramp must have more bands than seeds, or the caption check below could not tell which of
    // the two was counted.
    ASSERT_GT(ramp.currentBands()->swatches.size(), ramp.seedIndices().size());
    EXPECT_EQ(footer.caption()->text(), QStringLiteral("SEED · %1 COLOURS").arg(ramp.seedIndices().size()));
}

TEST_F(FooterTest, TheCaptionSaysWhichFormatADragWrites)
{
    Preferences::shared().setLastExport(QStringLiteral("gpl"));
    EXPECT_EQ(Footer::dragHelp(),
              QStringLiteral("Drag out as GIMP Palette  —  the last format you exported"));
    // A stored format that matches nothing falls back to Adobe Swatch Exchange, so the help text
    // still names a format.
    Preferences::shared().setLastExport(QStringLiteral("nonsense"));
    EXPECT_EQ(Footer::dragHelp(),
              QStringLiteral("Drag out as Adobe Swatch Exchange  —  the last format you exported"));
}

TEST_F(FooterTest, TheVisionChipShowsOnlyWhileASimulationIsInForce)
{
    AppState& state = builder(1);
    Footer footer(state, menu);
    // The footer is not shown in this test, so isVisible would be false for every child; isHidden
    // reads the chip's own flag instead.
    EXPECT_TRUE(footer.visionChip()->isHidden());
    state.setVision(Vision::protanopia);
    EXPECT_FALSE(footer.visionChip()->isHidden());
    EXPECT_EQ(footer.visionChip()->shownTitle(), QStringLiteral("PROTANOPIA"));
    EXPECT_EQ(footer.visionChip()->toolTip(),
              QStringLiteral("Shown as protanopia sees it. Click to change, or Meta+Ctrl+V for the next"));
}

// At either type size, with the longest caption and colour-vision chip, a
// footer as narrow as the window goes: the caption is never cut, and reads
// shorter (its count of colours, then the count alone) before the chip's
// title gives way; the chip's title reads whole at a window's width, its
// symbol always staying; nothing overlaps.
TEST_F(FooterTest, TheCaptionIsNeverCutTheVisionChipGivesWay)
{
    for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        Preferences::shared().setTypeSize(size);
        AppState& state = builder(256);
        state.setPaletteDisplay(AppState::PaletteDisplay::tiles);
        state.setVision(Vision::achromatopsia);
        Footer footer(state, menu);
        // One footer is narrowed step by step, so the caption and the chip have to shorten in
        // place rather than be built at their final width.
        for (const int width : {620, 464, 420}) {
            footer.resize(width, footer.sizeHint().height());
            footer.show();
            // Pending layout events have to run before the geometry below is read.
            QApplication::processEvents();
            SCOPED_TRACE(QStringLiteral("type size %1, %2 pt").arg(int(size)).arg(width).toStdString());
            const TextLine* caption = footer.caption();
            EXPECT_TRUE(caption->text() == QStringLiteral("TILES · 256 COLOURS") ||
                        caption->text() == QStringLiteral("256 COLOURS") || caption->text() == QStringLiteral("256"))
                << caption->text().toStdString();
            EXPECT_EQ(caption->shownText(), caption->text());
            // The half point of slack allows for a whole-number widget width beside a fractional
            // text width: 80 passes for 80.4, but not for 80.6.
            EXPECT_GE(caption->width() + 0.5, caption->naturalWidth()) << "drawn whole";
            const VisionChip* chip = footer.visionChip();
            const QString drawn = chip->drawnTitle();
            // Three results are allowed: the whole title, no title at all with just the symbol
            // left, or a cut title ending in an ellipsis (U+2026).
            EXPECT_TRUE(drawn == chip->shownTitle() || drawn.isEmpty() || drawn.endsWith(QChar(0x2026)))
                << drawn.toStdString();
            EXPECT_GE(chip->width(), chip->minimumSizeHint().width()) << "the symbol stays";
            EXPECT_LE(caption->geometry().right(), chip->geometry().left());
            EXPECT_LE(chip->geometry().right(), footer.addButton()->geometry().left());
            if (footer.exportMenu()) {
                EXPECT_LE(footer.exportMenu()->geometry().right(), footer.width());
            }
            if (width >= 620 && size == TypeSize::regular) {
                EXPECT_EQ(caption->text(), QStringLiteral("TILES · 256 COLOURS")) << "room for the whole caption";
            }
            // This fixes the order of giving way: the chip's title may be cut once the caption is
            // down to the bare 256, and not while it still reads 256 COLOURS.
            if (caption->text() != QStringLiteral("256")) {
                EXPECT_EQ(drawn, chip->shownTitle()) << "room for the whole title";
            }
        }
    }
    // The type size belongs to the shared preferences, not to this footer, so it is put back to
    // regular.
    Preferences::shared().setTypeSize(TypeSize::regular);
}

TEST_F(FooterTest, TheVisionMenuListsFiveCasesWithTheCurrentChecked)
{
    AppState& state = builder(1);
    state.setVision(Vision::tritanopia);
    const auto items = VisionChip::menuItems(state);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].title, QStringLiteral("\u2003Typical Vision")) << "typical has no detail";
    // The case in force starts with a check mark where the others have an em space, so a title has
    // one leading character either way.
    EXPECT_TRUE(items[3].title.startsWith(QStringLiteral("\u2713 Tritanopia  \u00B7  ")));
    EXPECT_TRUE(items[1].title.startsWith(QStringLiteral("\u2003Protanopia  \u00B7  Red")));
    int changes = 0;
    // Counting the signal, not just comparing the state, shows that choosing the current case does
    // not even announce a change.
    QObject::connect(&state, &AppState::visionChanged, [&] { ++changes; });
    items[3].action();
    EXPECT_EQ(changes, 0) << "choosing the case in force changes nothing";
    items[4].action();
    EXPECT_EQ(state.vision(), Vision::achromatopsia);
}

TEST_F(FooterTest, TheAddButtonIsTheBuildersAndStopsAt256)
{
    // One short of the limit, so a single click reaches 256 and must disable the button.
    AppState& state = builder(255);
    Footer footer(state, menu);
    ASSERT_FALSE(footer.addButton()->isHidden());
    EXPECT_EQ(footer.addButton()->toolTip(), QStringLiteral("Add an empty swatch"));
    EXPECT_EQ(footer.addButton()->size(), QSize(18, 16));
    footer.addButton()->click();
    EXPECT_EQ(state.customPalette().size(), 256u);
    EXPECT_FALSE(footer.addButton()->isEnabled());
    state.setMode(HarmonyMode::ramp);
    EXPECT_TRUE(footer.addButton()->isHidden());
}

TEST_F(FooterTest, TheViewToggleShowsAsTheWorkspaceSaysAndSwitchesTheDisplay)
{
    AppState& state = builder(3);
    // In columns the toggle depends on whether the palette needs scrolling, so the window's height
    // is set before the footer is built.
    state.setWindowSize(QSizeF(464, 900)); // the palette fits: no scrolling
    state.setPaletteDisplay(AppState::PaletteDisplay::columns);
    Footer footer(state, menu);
    EXPECT_TRUE(footer.viewToggle()->isHidden());
    state.setPaletteDisplay(AppState::PaletteDisplay::tiles);
    ASSERT_FALSE(footer.viewToggle()->isHidden());
    ViewToggle& toggle = *footer.viewToggle();
    EXPECT_TRUE(toggle.tilesSegment()->isOn());
    EXPECT_FALSE(toggle.listSegment()->isOn());
    // The tolerance admits an alpha rounded to eight bits: 0.1 of 255 is 25.5, and both 25
    // (0.0980) and 26 (0.1020) lie within 0.002.
    EXPECT_NEAR(toggle.tilesSegment()->currentFill().alphaF(), 0.1, 0.002) << "the on segment's pill";
    EXPECT_NEAR(toggle.listSegment()->currentInk().alphaF(), 0.5, 0.01);
    toggle.tilesSegment()->click(); // already on: unchanged
    EXPECT_EQ(state.paletteDisplay(), AppState::PaletteDisplay::tiles);
    toggle.listSegment()->click();
    EXPECT_EQ(state.paletteDisplay(), AppState::PaletteDisplay::columns);
    EXPECT_TRUE(toggle.listSegment()->isOn());
    EXPECT_EQ(toggle.listSegment()->toolTip(), QStringLiteral("List"));

    // The display is back to columns, which hid the toggle in a tall window; at 200 high the same
    // three swatches overflow and it must show.
    state.setWindowSize(QSizeF(464, 200)); // now it needs scrolling
    EXPECT_FALSE(footer.viewToggle()->isHidden());
    state.setMode(HarmonyMode::ramp);
    EXPECT_TRUE(footer.viewToggle()->isHidden());
}

TEST_F(FooterTest, TheExportMenuIsTheLastChild)
{
    // The footer gets its export menu from this factory, so a plain widget is supplied before the
    // footer is built.
    WindowParts::shared().exportMenu = [](AppState&, QWidget* parent) { return new QWidget(parent); };
    AppState& state = builder(1);
    Footer footer(state, menu);
    ASSERT_TRUE(footer.exportMenu());
    // The cast is unchecked and relies on the footer's top-level layout being a horizontal box.
    auto* row = static_cast<QHBoxLayout*>(footer.layout());
    EXPECT_EQ(row->itemAt(row->count() - 1)->widget(), footer.exportMenu());
    EXPECT_EQ(row->contentsMargins(), QMargins(20, 13, 20, 15));
    EXPECT_EQ(row->spacing(), 14);
}

} // namespace
