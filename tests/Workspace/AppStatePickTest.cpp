// The quick pick: what each modifier of the click does with the picked colour.
#include "WorkspaceFixture.h"

#include "Platform/ScreenSampler.h"
#include "Settings/Preferences.h"

#include <QClipboard>
#include <QGuiApplication>

// Replaces the shared screen sampler with one that a test finishes by hand, so a click with its
// colour and modifiers is given through finish(). The sampler and the preferences are shared by
// the whole process, so TearDown has to put them back.
class QuickPick : public WorkspaceFixture {
protected:
    ManualScreenSampler sampler;
    ColorFormat savedFormat = ColorFormat::cssHex;
    FormatOptions savedOptions;
    std::optional<QUuid> lastKey;

    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        ScreenSampler::setShared(&sampler);
        savedFormat = Preferences::shared().format();
        savedOptions = Preferences::shared().formatOptions();
        Preferences::shared().setFormat(ColorFormat::cssHex);
        FormatOptions upper;
        upper.cssUppercase = true;
        Preferences::shared().setFormatOptions(upper);
        // Read when a pick asks for it, so a test can name the window in focus through lastKey at
        // any time after the setup.
        WorkspaceServices::shared().currentWorkspace = [this] { return lastKey; };
    }
    void TearDown() override
    {
        // Has to happen before the fixture goes, as the shared pointer would otherwise outlive the
        // sampler it points to.
        ScreenSampler::setShared(nullptr);
        Preferences::shared().setFormat(savedFormat);
        Preferences::shared().setFormatOptions(savedOptions);
        WorkspaceFixture::TearDown();
    }

    static QString clipboardText() { return QGuiApplication::clipboard()->text(); }
};

// Ctrl goes before Alt and Alt before Shift, and the rows with two keys check that order. A
// channel of 0.5 gives 127.5 and rounds to 128, so teal reads #008080. Setting only the first seed
// also makes the last one white.
TEST_F(QuickPick, EachModifierHasItsOwnOutcome)
{
    const TvColor teal{0, 0.5, 0.5, 1};
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        const char* notice;
        std::optional<TvColor> first;
        std::optional<TvColor> last;
    };
    const Case cases[] = {
        {"none", {}, "Copied #008080", std::nullopt, std::nullopt},
        {"Meta alone counts as none", Qt::MetaModifier, "Copied #008080", std::nullopt, std::nullopt},
        {"Ctrl", Qt::ControlModifier, "First seed #008080 · copied", teal, white},
        {"Ctrl wins over Alt", Qt::ControlModifier | Qt::AltModifier, "First seed #008080 · copied", teal,
         white},
        {"Alt", Qt::AltModifier, "Last seed #008080 · copied", std::nullopt, teal},
        {"Alt wins over Shift", Qt::AltModifier | Qt::ShiftModifier, "Last seed #008080 · copied",
         std::nullopt, teal},
    };
    for (const Case& c : cases) {
        AppState& state = make();
        windows[&state] = 8;
        state.setMode(HarmonyMode::ramp);
        // Each row copies the same text and remembers the same colour, so leftovers from the row
        // before would hide a pick that did neither.
        QGuiApplication::clipboard()->clear();
        recents.clear();
        state.quickPick();
        ASSERT_TRUE(sampler.finish(teal, c.modifiers)) << c.name;
        EXPECT_EQ(lastNotice(), QString::fromUtf8(c.notice)) << c.name;
        EXPECT_EQ(notices.back().window, 8) << c.name;
        EXPECT_EQ(clipboardText(), QStringLiteral("#008080")) << c.name;
        ASSERT_FALSE(recents.empty()) << c.name;
        EXPECT_EQ(recents.front(), teal) << c.name;
        EXPECT_EQ(state.first(), c.first) << c.name;
        EXPECT_EQ(state.last(), c.last) << c.name;
    }
}

TEST_F(QuickPick, NothingPickedChangesNothing)
{
    AppState& state = make();
    state.quickPick();
    // A pick may end without a colour; the held Ctrl must then not set a seed, and there is no
    // notice or recent colour either.
    sampler.finish(std::nullopt, Qt::ControlModifier);
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(recents.empty());
    EXPECT_FALSE(state.first());
}

TEST_F(QuickPick, ShiftAddsToThePaletteWindowInFocusFirst)
{
    AppState& picker = make();
    AppState& focus = make();
    AppState& third = make();
    picker.setMode(HarmonyMode::ramp);
    focus.setMode(HarmonyMode::triadic);
    third.setCurrentPaletteName(QStringLiteral("Moss"));
    windows[&picker] = 1;
    windows[&third] = 3;
    // The window in focus shows triadic bands and takes no palette colours, so Shift looks further
    // and finds third, whose number 3 the notice carries rather than the picker's 1.
    lastKey = focus.id();
    picker.quickPick();
    sampler.finish(red, Qt::ShiftModifier);
    EXPECT_EQ(third.customPalette(), std::vector<TvColor>{red}) << "the first palette window in order";
    EXPECT_EQ(lastNotice(), QStringLiteral("Added #FF0000 to Moss · copied"));
    EXPECT_EQ(notices.back().window, 3);

    // The focused window builds a palette: it wins over this one.
    focus.setMode(HarmonyMode::paletteBuilder);
    picker.setMode(HarmonyMode::paletteBuilder);
    picker.quickPick();
    sampler.finish(blue, Qt::ShiftModifier);
    EXPECT_EQ(focus.customPalette(), std::vector<TvColor>{blue});
    EXPECT_TRUE(picker.customPalette().empty());

    // Already there, alpha included: the palette's own refusal only.
    picker.quickPick();
    sampler.finish(blue, Qt::ShiftModifier);
    EXPECT_EQ(lastNotice(), QStringLiteral("#0000FF is already in this palette"));
    picker.quickPick();
    sampler.finish(TvColor{0, 0, 1, 0.5}, Qt::ShiftModifier);
    EXPECT_EQ(focus.customPalette().size(), 2u);
    EXPECT_EQ(clipboardText(), QStringLiteral("#0000FF80"));
}

TEST_F(QuickPick, ShiftWithoutAPaletteWindowOrRoomStillCopies)
{
    AppState& picker = make();
    picker.setMode(HarmonyMode::ramp);
    picker.quickPick();
    sampler.finish(red, Qt::ShiftModifier);
    EXPECT_EQ(lastNotice(), QStringLiteral("No palette window open · copied #FF0000"));

    AppState& full = make();
    full.setCustomPalette(distinctColours(256));
    full.resetPaletteSwatchIDs();
    // Taken before the pick to show that exactly one notice follows: the refusal, with no word of
    // an addition or a copy after it, though the code is still copied.
    const auto shown = notices.size();
    picker.quickPick();
    sampler.finish(TvColor{0.3, 0.31, 0.32, 1}, Qt::ShiftModifier);
    ASSERT_EQ(notices.size(), shown + 1) << "nothing added, and said so";
    EXPECT_EQ(lastNotice(), QStringLiteral("The palette is full at 256"));
    EXPECT_EQ(full.customPalette().size(), 256u);
    // The channels 0.3, 0.31 and 0.32 round to 77, 79 and 82, hence 4D, 4F and 52.
    EXPECT_EQ(clipboardText(), QStringLiteral("#4D4F52"));
}

TEST_F(QuickPick, TheCodeUsesThePalettesNameForTheColour)
{
    Preferences::shared().setFormat(ColorFormat::cssVariable);
    AppState& state = make();
    state.addToPalette(red);
    state.renameSwatch(0, QStringLiteral("Signal"));
    state.quickPick();
    sampler.finish(red);
    // The variable is called after the swatch's own name, in lower case, and not after the general
    // name of the colour.
    EXPECT_EQ(clipboardText(), QStringLiteral("--signal: #FF0000;"));
    EXPECT_EQ(lastNotice(), QStringLiteral("Copied --signal: #FF0000;"));
}

TEST_F(QuickPick, SeedPicksIgnoreModifiersAndAGoneWorkspace)
{
    // Owned here and not by the fixture, so that it can be destroyed while a pick is still
    // running.
    auto state = std::make_unique<AppState>(QUuid::createUuid(), false);
    state->setMode(HarmonyMode::ramp);
    state->pickSeed(AppState::SeedRole::last);
    sampler.finish(red, Qt::ShiftModifier);
    EXPECT_EQ(state->last(), red);
    EXPECT_TRUE(notices.empty());
    state->pickSeed(AppState::SeedRole::first);
    // The pick now ends after its workspace is gone, so its callback must not rely on the
    // workspace being alive.
    state.reset();
    EXPECT_TRUE(sampler.finish(blue));
}
