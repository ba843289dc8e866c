/*
 * Checks the row of workspace controls in its builder and harmony forms, then two of its parts
 * built on their own: the palette field with its menu and the stepper. Most tests go one of two
 * ways: they change the AppState and read the widgets back, or they click a widget and read the
 * state. Picking a colour, choosing a file, pasting and opening the library run through handlers
 * held in shared objects, and the tests replace these with counters or ready answers. Some
 * controls are enabled only when their handler is installed, so the order of installing a handler
 * and building a widget matters.
 */
#include "Views/Workspace/Frame/ControlRow.h"

#include "TestSupport.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Text/LabelledField.h"
#include "Views/Workspace/Frame/PaletteField.h"
#include "Views/Workspace/Frame/SourceButtons.h"
#include "Views/Workspace/Frame/Stepper.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Workspace/WindowFixture.h"

#include <QMenu>
#include <QTest>

namespace {

class ControlRowTest : public WindowFixture {
protected:
    // The sampler hands back `picked` at once.
    void pickGives(std::optional<TvColor> picked)
    {
        // The colour is captured by value, since the handler outlives this call. It answers before
        // returning, so a test can check the state straight after the click.
        WorkspaceServices::shared().pickColour = [picked](std::function<void(std::optional<TvColor>)> done) {
            done(picked);
        };
    }

    static AppState::ImageSource picture()
    {
        AppState::ImageSource source;
        // QImage leaves the pixels unset here, so tests may rely on there being a picture but not
        // on its colours.
        source.image = QImage(40, 20, QImage::Format_RGB32);
        source.name = QStringLiteral("Picture");
        return source;
    }

    static const QString hint;
};

// The ending shared by all the dropper's help texts: the part before it names what a plain click
// fills, and this part gives the modifier keys, which do not depend on the state.
const QString ControlRowTest::hint =
    QStringLiteral("  —  hold Ctrl for the first seed, Alt for the last, Shift to add to the palette");

TEST_F(ControlRowTest, TheBuilderFormHasThreeSourceButtonsTheCountAndNoStepper)
{
    AppState& state = builder(0);
    ControlRow row(state);
    ASSERT_TRUE(row.isBuilderForm());
    EXPECT_TRUE(row.paletteField());
    EXPECT_FALSE(row.stepper());
    ASSERT_TRUE(row.sourceButtons()->pictureButton());
    ASSERT_TRUE(row.countLine());
    EXPECT_EQ(row.countLine()->text(), QStringLiteral("0"));
    // The count follows without settle(), so the row takes up a palette change at once.
    state.addToPalette(red);
    EXPECT_EQ(row.countLine()->text(), QStringLiteral("1"));

    state.setImageSource(picture());
    // The accessor returns null in this state, so ask for the count line again after a change
    // instead of keeping the pointer.
    EXPECT_FALSE(row.countLine()) << "no count while a picture is the source";
}

TEST_F(ControlRowTest, TheHarmonyFormHasTwoSourceButtonsAndEndsWithTheStepper)
{
    AppState& state = make();
    state.setMode(HarmonyMode::triadic);
    ControlRow row(state);
    EXPECT_FALSE(row.isBuilderForm());
    EXPECT_FALSE(row.paletteField());
    EXPECT_FALSE(row.sourceButtons()->pictureButton());
    ASSERT_TRUE(row.stepper());
    // The same ControlRow changes its form under the new mode; nobody has to build another.
    state.setMode(HarmonyMode::paletteBuilder);
    EXPECT_TRUE(row.paletteField()) << "the form swaps with the mode";
}

TEST_F(ControlRowTest, TheDropperSaysAndDoesWhatAPickFills)
{
    struct Case {
        const char* name;
        HarmonyMode mode;
        std::optional<TvColor> first;
        std::optional<TvColor> last;
        QString help;
    };
    // The expected target follows from the mode and the seeds. The builder adds to the palette;
    // elsewhere an unset first seed comes first, then in a ramp a last seed nobody has chosen, and
    // with both chosen the first is picked again.
    const Case cases[] = {
        {"builder adds", HarmonyMode::paletteBuilder, std::nullopt, std::nullopt,
         QStringLiteral("Pick a colour to add to the palette") + hint},
        {"no first seed", HarmonyMode::triadic, std::nullopt, std::nullopt,
         QStringLiteral("Pick the first seed") + hint},
        {"ramp with a defaulted last seed", HarmonyMode::ramp, red, std::nullopt,
         QStringLiteral("Pick the last seed") + hint},
        {"both seeds set", HarmonyMode::ramp, red, green, QStringLiteral("Re-pick the first seed") + hint},
    };
    for (const Case& c : cases) {
        AppState& state = make();
        state.setMode(c.mode);
        if (c.first)
            state.setFirst(*c.first);
        if (c.last) {
            state.setLast(*c.last);
            // Marks the last seed as chosen by the user. Without this flag the ramp treats it as a
            // default and offers to pick it, as in the third case.
            state.setLastIsExplicit(true);
        }
        ControlRow row(state);
        EXPECT_EQ(row.sourceButtons()->dropperButton()->toolTip(), c.help) << c.name;
        // The static function and the button must agree, so that the text can be had without a
        // row.
        EXPECT_EQ(ControlRow::dropperHelp(state), c.help) << c.name;
    }
}

TEST_F(ControlRowTest, APickGoesWhereTheDropperSays)
{
    pickGives(blue);
    AppState& palette = builder(0);
    ControlRow paletteRow(palette);
    paletteRow.sourceButtons()->dropperButton()->click();
    ASSERT_EQ(palette.customPalette().size(), 1u);
    EXPECT_EQ(palette.customPalette().front(), blue);

    AppState& seeds = make();
    seeds.setMode(HarmonyMode::ramp);
    seeds.setFirst(red);
    seeds.setLast(green);
    seeds.setLastIsExplicit(true);
    ControlRow seedRow(seeds);
    // With both seeds chosen, footerPick() has nothing to name, yet the click must still land
    // somewhere: blue replaces the red first seed and the green last seed stays.
    ASSERT_FALSE(seeds.footerPick());
    seedRow.sourceButtons()->dropperButton()->click();
    EXPECT_EQ(seeds.first(), blue) << "a re-pick replaces the first seed";
    EXPECT_EQ(seeds.last(), green);
}

TEST_F(ControlRowTest, ThePictureButtonPutsAPictureAwayOrAsksForOne)
{
    AppState& state = builder(2);
    int chosen = 0;
    WorkspaceDialogs::shared().choosePicture = [&](const WorkspaceDialogs::OpenPanel&) {
        ++chosen;
        return std::optional<QString>();
    };
    ControlRow row(state);
    // The pointer is held across the changes below: the button is updated in place when the
    // picture comes and goes.
    GlyphButton* button = row.sourceButtons()->pictureButton();
    EXPECT_FALSE(button->isOn());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Extract from a picture"));

    state.setImageSource(picture());
    state.setKeptFromBefore({red});
    EXPECT_TRUE(button->isOn());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Put the picture away and pick your own"));
    // What a click does depends on whether there is a picture. This one removes it, along with the
    // colours kept from before, and the next one, with no picture left, opens the chooser.
    button->click();
    EXPECT_FALSE(state.imageSource());
    EXPECT_TRUE(state.keptFromBefore().empty());
    EXPECT_EQ(chosen, 0) << "no file panel when putting the picture away";
    button->click();
    EXPECT_EQ(chosen, 1);
}

TEST_F(ControlRowTest, ActionsOfComponentsNotThereAreDisabled)
{
    AppState& state = builder(0);
    {
        // Built before a paste handler is installed, hence the disabled button. The picture button
        // needs no such handler.
        ControlRow row(state);
        EXPECT_FALSE(row.sourceButtons()->pasteButton()->isEnabled());
        EXPECT_TRUE(row.sourceButtons()->pictureButton()->isEnabled()) << "the workspace's own chooser";
    }
    int pasted = 0;
    WindowParts::shared().pasteColours = [&](AppState&) { ++pasted; };
    // A fresh row, built after the handler was installed, so the test does not depend on a living
    // row noticing the change.
    ControlRow row(state);
    GlyphButton* paste = row.sourceButtons()->pasteButton();
    EXPECT_EQ(paste->glyphText(), QStringLiteral("#")) << "a text, not a symbol";
    EXPECT_TRUE(paste->symbol().isEmpty());
    EXPECT_EQ(paste->toolTip(), QStringLiteral("Type or paste values"));
    paste->click();
    EXPECT_EQ(pasted, 1);
}

TEST_F(ControlRowTest, SourceButtonsAre26By22AndTheRuleIs26Tall)
{
    AppState& state = builder(0);
    ControlRow row(state);
    row.resize(464, row.sizeHint().height());
    row.show();
    settle();
    EXPECT_EQ(row.sourceButtons()->dropperButton()->size(), QSize(26, 22));
    EXPECT_EQ(row.sourceButtons()->height(), 22 + 6);
    // Counts the rules by the class name in their meta-object. findChildren() also returns hidden
    // widgets, so the rule of a form that is not on show is included.
    const auto tallRules = [&row] {
        int tall = 0;
        for (QWidget* w : row.findChildren<QWidget*>())
            tall += (QByteArray(w->metaObject()->className()) == "Rule" && w->height() == 26) ? 1 : 0;
        return tall;
    };
    EXPECT_EQ(tallRules(), 1) << "the builder's form; the other is made when first shown";
    const QRect sources = row.sourceButtons()->geometry();
    // The point (0, height) lies on the lower edge of the buttons. Mapping it into the row gives
    // the distance from the top, whatever widgets lie between them.
    EXPECT_EQ(row.sourceButtons()->mapTo(&row, QPoint(0, sources.height())).y(), row.height() - 16)
        << "16 below the row's controls";
    state.setMode(HarmonyMode::triadic);
    settle();
    // The builder's form is hidden and kept after the switch, so its rule still counts beside that
    // of the harmony form.
    EXPECT_EQ(tallRules(), 2) << "one rule in each form";
    ASSERT_NE(row.stepper(), nullptr);
    EXPECT_TRUE(row.stepper()->isVisible());
    EXPECT_EQ(row.sourceButtons()->dropperButton()->size(), QSize(26, 22));
    EXPECT_EQ(row.sourceButtons()->mapTo(&row, QPoint(0, row.sourceButtons()->height())).y(), row.height() - 16);
}

// --- The palette field -------------------------------------------------------------

TEST_F(ControlRowTest, TheCaptionCarriesTheTwinTag)
{
    struct Case {
        std::optional<QString> tag;
        QString caption;
    };
    // Without a tag the caption stands alone. "colour list" is shortened to LIST, while the other
    // tags are put in capitals as they are.
    const Case cases[] = {
        {std::nullopt, QStringLiteral("PALETTE")},
        {QStringLiteral("colour list"), QStringLiteral("PALETTE · LIST")},
        {QStringLiteral("unsaved"), QStringLiteral("PALETTE · UNSAVED")},
        {QStringLiteral("window 2"), QStringLiteral("PALETTE · WINDOW 2")},
    };
    AppState& state = builder(1);
    for (const Case& c : cases) {
        WindowParts::shared().twinTag = [&c](const AppState&) { return c.tag; };
        PaletteField field(state);
        EXPECT_EQ(field.caption(), c.caption);
    }
}

TEST_F(ControlRowTest, TheNameCarriesADotExactlyWhileUnsavedAndIsCutAt160)
{
    AppState& state = builder(1);
    PaletteField field(state);
    state.setPaletteIsDirty(true);
    // The dot is a suffix in the shown name alone: a space and U+2022 after the name. A palette
    // without a name of its own shows the state's untitled name.
    EXPECT_EQ(field.shownName(), state.untitledName() + QStringLiteral(" \u2022"));
    state.setPaletteIsDirty(false);
    EXPECT_EQ(field.shownName(), state.untitledName());

    state.setCurrentPaletteName(QStringLiteral("An exceedingly long palette name that will not fit"));
    field.resize(field.sizeHint());
    field.show();
    // The name is cut to the width it is given, so the layout has to be done before shownText()
    // can be checked.
    settle();
    EXPECT_LE(field.nameLine()->parentWidget()->width(), PaletteField::labelMaxWidth);
    EXPECT_TRUE(field.nameLine()->shownText().endsWith(QStringLiteral("…")));
}

TEST_F(ControlRowTest, TheMenuDisablesWhatAnEmptyPaletteCannotDo)
{
    AppState& state = builder(0);
    int libraryOpened = 0;
    int installed = 0;
    // Installed from the start, so that the disabled entry below is due to the empty palette and
    // not to an absent handler.
    WindowParts::shared().installInColourPicker = [&](AppState&) { ++installed; };
    PaletteField field(state);
    // Finds the entries by their text and leaves out separators. The menu owns the actions, so the
    // map is good only as long as that menu lives. at() throws on a title that is not there, which
    // fails the test instead of passing over a renamed entry.
    auto titles = [](QMenu& menu) {
        std::map<QString, QAction*> out;
        for (QAction* a : menu.actions())
            if (!a->isSeparator())
                out[a->text()] = a;
        return out;
    };
    {
        auto menu = field.buildMenu();
        auto items = titles(*menu);
        EXPECT_TRUE(items.at(QStringLiteral("New Palette"))->isEnabled());
        EXPECT_FALSE(items.at(QStringLiteral("Install in Colour Picker…"))->isEnabled());
        EXPECT_TRUE(items.at(QStringLiteral("Palette Library…"))->isEnabled());
        EXPECT_FALSE(items.at(QStringLiteral("Clear Palette"))->isEnabled());
        items.at(QStringLiteral("Palette Library…"))->trigger(); // no opener yet: nothing
        Preferences::shared().openLibraryWindow = [&] { ++libraryOpened; };
        items.at(QStringLiteral("Palette Library…"))->trigger();
        EXPECT_EQ(libraryOpened, 1);
    }
    // What is enabled is settled when a menu is built, so the test builds a second one after
    // filling the palette.
    state.setCustomPalette({red, green});
    auto menu = field.buildMenu();
    auto items = titles(*menu);
    EXPECT_TRUE(items.at(QStringLiteral("Install in Colour Picker…"))->isEnabled());
    items.at(QStringLiteral("Install in Colour Picker…"))->trigger();
    EXPECT_EQ(installed, 1);
    // The palette holds unsaved swatches: the user answers the save question "Discard".
    WorkspaceServices::shared().confirmDiscardingChanges = [](AppState&, const QString&) { return true; };
    items.at(QStringLiteral("Clear Palette"))->trigger();
    endNestedLoops();
    EXPECT_TRUE(state.customPalette().empty());
    EXPECT_EQ(field.toolTip(), QStringLiteral("The palette, and what can be done with it"));
}

TEST_F(ControlRowTest, TheLibraryPreloadFollowsTheListing)
{
    AppState& state = builder(1);
    PaletteStore::Entry first;
    first.name = QStringLiteral("Reds");
    // The test creates neither this file nor the one below: preloadedFor() tells which listing the
    // preload was started for, not what could be read.
    first.url = TestSupport::homeDir() + QStringLiteral("/reds.gpl");
    Preferences::shared().setAvailablePalettes({first});
    PaletteField field(state);
    field.show();
    // Nothing is read before the field's first frame is out.
    EXPECT_TRUE(field.preloadedFor().isEmpty());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    // The preload starts some time after the window is exposed, so this polls instead of comparing
    // once.
    QTRY_COMPARE(field.preloadedFor(), QStringList{*first.url});
    PaletteStore::Entry entry;
    entry.name = QStringLiteral("Greys");
    entry.url = TestSupport::homeDir() + QStringLiteral("/missing.gpl");
    Preferences::shared().setAvailablePalettes({entry});
    // Once preloading has started, a new listing replaces the old one at once, with no waiting.
    EXPECT_EQ(field.preloadedFor(), QStringList{*entry.url});
    // Off screen the reading stops.
    field.hide();
    EXPECT_FALSE(field.isPreloading());
}

// --- The stepper ---------------------------------------------------------------------

TEST_F(ControlRowTest, TheStepperKeepsCountedModesWithin3To15)
{
    for (const HarmonyMode mode : {HarmonyMode::ramp, HarmonyMode::analogous, HarmonyMode::monochromatic}) {
        AppState& state = make();
        state.setMode(mode);
        state.setStepCount(3);
        Stepper stepper(state);
        EXPECT_FALSE(stepper.minusButton()->isEnabled()) << caseName(mode).toStdString();
        // The tolerance allows for rounding: 0.16 × 255 = 40.8, and 41 / 255 is about 0.1608.
        EXPECT_NEAR(stepper.minusButton()->currentInk().alphaF(), 0.16, 0.002) << "dimmed to 0.16";
        EXPECT_TRUE(stepper.plusButton()->isEnabled());
        stepper.plusButton()->click();
        EXPECT_EQ(stepper.numberText(), QStringLiteral("4"));
        EXPECT_TRUE(stepper.minusButton()->isEnabled());
        // Starts one below the upper limit, so a single click reaches 15 and must switch the plus
        // button off. The living stepper takes up the count set from outside.
        state.setStepCount(14);
        stepper.plusButton()->click();
        EXPECT_EQ(state.stepCount(), 15);
        EXPECT_FALSE(stepper.plusButton()->isEnabled());
        // Calls the method directly, past the disabled button, to show that the limit does not
        // rest on the button alone.
        stepper.increment(); // at the limit: nothing
        EXPECT_EQ(state.stepCount(), 15);
    }
}

TEST_F(ControlRowTest, FixedModesShowTheirAnchorsWithBothButtonsOff)
{
    const std::pair<HarmonyMode, const char*> cases[] = {
        {HarmonyMode::complementary, "2"}, {HarmonyMode::splitComplementary, "3"},
        {HarmonyMode::triadic, "3"},       {HarmonyMode::tetradic, "4"},
        {HarmonyMode::square, "4"},
    };
    for (const auto& [mode, number] : cases) {
        AppState& state = make();
        state.setMode(mode);
        // A count that none of these modes has: the stepper must show the mode's own number of
        // anchors and leave the stored 9 out of account.
        state.setStepCount(9);
        Stepper stepper(state);
        EXPECT_EQ(stepper.numberText(), QString::fromLatin1(number)) << number;
        EXPECT_FALSE(stepper.minusButton()->isEnabled());
        EXPECT_FALSE(stepper.plusButton()->isEnabled());
    }
}

TEST_F(ControlRowTest, TheStepperIsAPill27Tall)
{
    AppState& state = make();
    state.setMode(HarmonyMode::ramp);
    Stepper stepper(state);
    stepper.resize(stepper.sizeHint());
    EXPECT_EQ(stepper.sizeHint().height(), 27);
    EXPECT_GE(stepper.sizeHint().width(), 80);
    // U+2212 looks much like the hyphen on the keyboard but is a different character, so a hyphen
    // typed in its place would fail here.
    EXPECT_EQ(stepper.minusButton()->glyphText(), QStringLiteral("\u2212")) << "the minus sign, not a hyphen";
}

} // namespace
