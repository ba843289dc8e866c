// Construction, change notification and deferred work of the workspace model.
#include "WorkspaceFixture.h"

using AppStateModel = WorkspaceFixture;

TEST_F(AppStateModel, ANonPrimaryWorkspaceStartsFromTheInitialValues)
{
    // The record differs from the initial values in step count, blend space and mode, so if this
    // workspace read it, the checks below would fail.
    writeRecord(R"({"stepCount":9,"blendSpace":"okLab","mode":"ramp"})");
    AppState& state = make(false);
    EXPECT_EQ(state.mode(), HarmonyMode::paletteBuilder);
    EXPECT_EQ(state.stepCount(), 5);
    EXPECT_EQ(state.blendSpace(), BlendSpace::sRGB);
    EXPECT_EQ(state.shadesPerAnchor(), 1);
    EXPECT_FALSE(state.first());
    EXPECT_FALSE(state.last());
    EXPECT_TRUE(state.customPalette().empty());
    EXPECT_EQ(state.measuredEditorHeight(), 226);
    EXPECT_EQ(state.vision(), Vision::typical);
    EXPECT_EQ(state.untitledName(), QStringLiteral("Untitled Palette"));
    EXPECT_FALSE(AppState::restoredThisProcess());
    const auto& quotes = Quote::all();
    EXPECT_EQ(quotes.size(), 7u);
    // The quote may be any from the list, so the test checks only that it belongs there.
    EXPECT_NE(std::find(quotes.begin(), quotes.end(), state.quote()), quotes.end());
}

TEST_F(AppStateModel, OnlyTheFirstPrimaryWorkspaceRestores)
{
    writeRecord(R"({"stepCount":9,"blendSpace":"okLab","mode":"ramp"})");
    // The first primary workspace uses up the one restore of the process. The second is primary
    // too, yet starts at 5 steps instead of the recorded 9.
    AppState& first = make(true);
    AppState& second = make(true);
    EXPECT_TRUE(AppState::restoredThisProcess());
    EXPECT_EQ(first.stepCount(), 9);
    EXPECT_EQ(first.mode(), HarmonyMode::ramp);
    EXPECT_EQ(second.stepCount(), 5);
    EXPECT_EQ(second.mode(), HarmonyMode::paletteBuilder);
}

TEST_F(AppStateModel, WritesNotifyOnlyOnRealChanges)
{
    AppState& state = make();
    QSignalSpy dirty(&state, &AppState::paletteIsDirtyChanged);
    state.setPaletteIsDirty(true);
    state.setPaletteIsDirty(true);
    EXPECT_EQ(dirty.count(), 1);
    state.setPaletteIsDirty(false);
    EXPECT_EQ(dirty.count(), 2);

    QSignalSpy size(&state, &AppState::windowSizeChanged);
    state.setWindowSize(QSizeF(400, 300));
    state.setWindowSize(QSizeF(400, 300.0000000001)); // Qt's own == would call this equal
    EXPECT_EQ(size.count(), 2);

    QSignalSpy height(&state, &AppState::measuredHeightChanged);
    // NaN is unequal even to itself, so a comparison of old and new value finds a change on both
    // writes.
    state.setMeasuredHeight(std::nan(""));
    state.setMeasuredHeight(std::nan(""));
    EXPECT_EQ(height.count(), 2) << "a NaN always counts as a change";
}

TEST_F(AppStateModel, AnEqualSeedNotifiesNobodyButStillRunsItsAfterChangeSteps)
{
    AppState& state = make(true);
    state.setFirst(red);
    // Lets time pass after the first seed before the count is taken, so that the one extra entry
    // below can be put down to the second, equal write.
    advance(1);
    const int before = int(scheduled.size());
    QSignalSpy first(&state, &AppState::firstChanged);
    state.setFirst(TvColor{1, 0, 0, 1});
    EXPECT_EQ(first.count(), 0);
    EXPECT_EQ(int(scheduled.size()), before + 1) << "the after-change steps save the workspace";
}

TEST_F(AppStateModel, APictureSourceNotifiesOnEveryWrite)
{
    AppState& state = make();
    QSignalSpy spy(&state, &AppState::imageSourceChanged);
    // The source is written as empty twice. An equality check in the setter would swallow the
    // second signal.
    state.setImageSource(std::nullopt);
    state.setImageSource(std::nullopt);
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(AppStateModel, EditorBuffersCompareEveryPart)
{
    using Buffer = AppState::EditorBuffer;
    // Each copy below differs from this buffer in a single field, so a failing line points to the
    // part that the comparison ignores.
    const Buffer base{EditorSpace::hsb, 2, {0.1, 0.5, 0.9}, TvColor{0.2, 0.3, 0.4, 1}};
    Buffer typed = base;
    typed.parts[1] = 0.51;
    Buffer alpha = base;
    alpha.produced.a = 0.5;
    Buffer space = base;
    space.space = EditorSpace::hsl;
    EXPECT_EQ(base, Buffer(base));
    EXPECT_NE(base, typed);
    EXPECT_NE(base, alpha);
    EXPECT_NE(base, space);
}

TEST_F(AppStateModel, ModeJustChangedFallsOnlyAfterNestedLoopsEnd)
{
    AppState& state = make();
    state.setMode(HarmonyMode::ramp);
    EXPECT_TRUE(state.modeJustChanged());
    // The flag is not lowered inside setMode: that step waits in the deferred queue until
    // endNestedLoops() lets it run, so code running in between still sees the flag up.
    EXPECT_FALSE(deferred.empty());
    endNestedLoops();
    EXPECT_FALSE(state.modeJustChanged());
}

TEST_F(AppStateModel, UntitledNamesTakeTheFirstFreeNumber)
{
    AppState& a = make();
    AppState& b = make();
    EXPECT_EQ(a.untitledName(), QStringLiteral("Untitled Palette"));
    EXPECT_EQ(b.untitledName(), QStringLiteral("Untitled Palette 2"));
    // A window whose name is cleared gets an untitled name unlike the one it had.
    b.setCurrentPaletteName(QStringLiteral("Sea"));
    // Number 2 is free again by now, but b held it before it was named. It is passed over in
    // favour of 3.
    b.setCurrentPaletteName(std::nullopt);
    EXPECT_EQ(b.untitledName(), QStringLiteral("Untitled Palette 3"));
}

// A window whose palette name is cleared tells of it with its new untitled
// name already taken: a title read then is not the one another untitled
// window took meanwhile.
TEST_F(AppStateModel, ANameClearedIsToldWithTheNewUntitledNameTaken)
{
    AppState& a = make();
    AppState& b = make();
    b.setCurrentPaletteName(QStringLiteral("Sea"));
    AppState& c = make();
    ASSERT_EQ(c.untitledName(), QStringLiteral("Untitled Palette 2")) << "the name b held while named";
    QStringList told;
    // listName() is read inside the handler, at the moment of the signal. Reading it only
    // afterwards would miss a name that was still the old one when listeners were told.
    QObject::connect(&b, &AppState::currentPaletteNameChanged, [&] { told.append(b.listName()); });
    b.setCurrentPaletteName(std::nullopt);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.front(), QStringLiteral("Untitled Palette 3"));
    EXPECT_EQ(told.front(), b.listName());
    EXPECT_NE(told.front(), c.listName());
    EXPECT_NE(told.front(), a.listName());
}

TEST_F(AppStateModel, ThePaletteDisplayIsRememberedPerUntitledWindowAndAsTheLastChoice)
{
    AppState& state = make();
    EXPECT_EQ(state.paletteDisplay(), AppState::PaletteDisplay::columns);
    state.setPaletteDisplay(AppState::PaletteDisplay::tiles);
    // QChar(1) is the control character U+0001, not the digit. The setting is stored under this
    // exact text, with the id in capitals and without braces, so a change to any part would make
    // the lookup miss it.
    const QString ownKey =
        QChar(1) + QStringLiteral("window-") + state.id().toString(QUuid::WithoutBraces).toUpper();
    EXPECT_EQ(WorkspaceServices::shared().paletteView(ownKey), QStringLiteral("tiles"));
    AppState& other = make();
    EXPECT_EQ(other.paletteDisplay(), AppState::PaletteDisplay::tiles) << "taken from the last choice";
    // Only the explicit change to tiles counts as a transition. The second workspace starts out in
    // tiles without one.
    EXPECT_EQ(transitions, 1);
}
