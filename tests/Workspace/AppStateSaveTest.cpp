// Saving the hand-built palette: back to its file, as a new file, into the
// colour lists, and windows on one source keeping in step.
#include "FilesFixture.h"

#include <sys/stat.h>
#include <unistd.h>

using Save = FilesFixture;

namespace {

// 8-bit colours, optionally as ASE stores them (32-bit floats).
std::vector<TvColor> steps255(std::initializer_list<int> values, bool asFloat = false)
{
    std::vector<TvColor> out;
    // The detour through float drops the digits a 32-bit file cannot hold. Without it, 3 / 255 as
    // a double would not equal the value read back from the file, and the exact comparisons would
    // fail.
    auto c = [&](int v) { return asFloat ? double(float(v / 255.0)) : v / 255.0; };
    // One number gives all three channels: 3 becomes 3, 252 and 1 over 255, as v / 2 is an integer
    // division.
    for (int v : values)
        out.emplace_back(c(v), c(255 - v), c(v / 2), 1.0);
    return out;
}

} // namespace

// Load, edit, save back, load again: the same palette, names included.
TEST_F(Save, EachWritableFormatRoundTripsThroughSaveBack)
{
    struct Case {
        const char* file;
        ExportFormat format;
        std::vector<TvColor> colours; // exactly representable in the format
        TvColor added;
    };
    // The CLR case uses tenths and alphas below 1, because that format keeps both exactly. The
    // other two stay opaque and on the 255 grid.
    const std::vector<Case> cases = {
        {"Sea.ase", ExportFormat::ase, steps255({3, 99, 250}, true), steps255({42}, true)[0]},
        {"Sea.gpl", ExportFormat::gpl, steps255({10, 200, 77}), steps255({128})[0]},
        {"Sea.clr",
         ExportFormat::clr,
         {{0.3, 0.6, 0.9, 1}, {1, 0.1, 0.2, 0.4}, {0, 0, 0, 1}},
         {0.7, 0.2, 0.1, 0.25}},
    };
    for (const Case& c : cases) {
        const QString file = writePalette(QString::fromUtf8(c.file), c.format, c.colours,
                                          {QStringLiteral("Foam"), std::nullopt, std::nullopt});
        AppState& state = loaded(file);
        // The load has to be exact before any editing, or a difference at the end could not be
        // blamed on the save.
        ASSERT_EQ(state.customPalette(), c.colours) << c.file;
        // Adding gives four colours, and the name goes to index 2. Removing index 1 then moves it
        // to index 1, so the saved names are Foam, Night and none. A name left behind by its
        // colour would show in the comparison below.
        state.addToPalette(c.added);
        state.renameSwatch(2, QStringLiteral("Night"));
        state.setSelectedSwatch(1);
        state.removeSelectedSwatch();
        ASSERT_TRUE(state.paletteIsDirty());
        state.savePalette();
        EXPECT_FALSE(state.paletteIsDirty()) << c.file;
        EXPECT_EQ(lastNotice(), QStringLiteral("Saved ") + QString::fromUtf8(c.file)) << c.file;

        // A new workspace reads the file from disk, so the comparison is with what was written and
        // not with what the first one still holds in memory.
        AppState& again = make();
        again.loadPalette(fileEntry(file));
        EXPECT_EQ(again.customPalette(), state.customPalette()) << c.file;
        EXPECT_EQ(again.paletteNameList(), state.paletteNameList()) << c.file;
    }
}

// The new palette must arrive as another file that takes over the name. The hard link still points
// to the old bytes, which therefore have to be unchanged after the save.
TEST_F(Save, AFileIsReplacedWholeNeverWrittenInPlace)
{
    const QString file = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {red, green});
    const QByteArray before = readBytes(file);
    // A second name for the same bytes: a write in place would change it too.
    const QString link = path(QStringLiteral("link.gpl"));
    // The link sits in the same folder as the file, since a hard link cannot cross file systems.
    // Both paths are converted to the encoding the system call expects.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
    AppState& state = loaded(file);
    state.addToPalette(blue);
    state.savePalette();
    EXPECT_EQ(colorsOf(file), (std::vector<TvColor>{red, green, blue}));
    EXPECT_EQ(readBytes(link), before);
}

// After a failed write the workspace must look as it did before, so that the user can try again or
// save elsewhere.
TEST_F(Save, AFailedWriteKeepsTheBindingAndTheUnsavedFlag)
{
    const QString file = writePalette(QStringLiteral("Gone/Sea.gpl"), ExportFormat::gpl, {red});
    AppState& state = loaded(file);
    state.addToPalette(blue);
    // The folder goes only after the file is loaded, so the workspace is bound to a path that can
    // no longer be written.
    QDir(QFileInfo(file).path()).removeRecursively();
    state.savePalette();
    EXPECT_TRUE(lastNotice().startsWith(QStringLiteral("The file “Sea.gpl” couldn’t be saved")))
        << lastNotice().toStdString();
    EXPECT_TRUE(state.paletteIsDirty());
    EXPECT_EQ(state.currentPaletteURL(), QUrl::fromLocalFile(file));
    // A failed save must not count as a new version of the source, or the next attempt would bring
    // up the question about another window's save.
    EXPECT_FALSE(state.sourceMovedSinceLoad()) << "nothing was saved";
}

TEST_F(Save, AnUpperCaseExtensionStillWritesItsFormat)
{
    const QString file = writePalette(QStringLiteral("SEA.ASE"), ExportFormat::ase, {red});
    AppState& state = loaded(file);
    state.addToPalette(blue);
    state.savePalette();
    // The bytes are decoded as ASE whatever the name says. If that fails, an empty list stands in
    // and the size check reports it.
    EXPECT_EQ(PaletteFile::ase(readBytes(file)).value_or(PaletteFile::Swatches()).size(), 2);
}

// The notice lists the colours whose alpha was lost, by name and percentage. CLR keeps alpha, so
// its notice has no such part.
TEST_F(Save, SavingBackSaysWhichAlphaTheFormatDropped)
{
    struct Case {
        const char* file;
        ExportFormat format;
        // 0.996 is still reported although it rounds to 100%, while 0.999 counts as opaque and is
        // left out.
        std::vector<double> alphas;
        const char* notice;
    };
    const std::vector<Case> cases = {
        {"A.ase",
         ExportFormat::ase,
         {0.5},
         "Saved A.ase · ASE holds no alpha, so Glass (50%) went in opaque"},
        {"B.gpl",
         ExportFormat::gpl,
         {0.5, 0.996, 0.999},
         "Saved B.gpl · GPL holds no alpha, so Glass (50%), Mist (100%) went in opaque"},
        {"C.clr", ExportFormat::clr, {0.5, 0.2}, "Saved C.clr"},
    };
    for (const Case& c : cases) {
        const QString file = writePalette(QString::fromUtf8(c.file), c.format, {red});
        AppState& state = loaded(file);
        std::vector<TvColor> palette;
        for (double a : c.alphas)
            palette.push_back(TvColor{0.2, 0.4, 0.6, a});
        // Setting the colours directly keeps the file binding, so the save below goes back to the
        // file that was loaded.
        state.setCustomPalette(palette);
        state.resetPaletteSwatchIDs();
        // Names go by position. The list is longer than some of the palettes, and the names beyond
        // the last colour do not reach the notice.
        state.setPaletteNames({QStringLiteral("Glass"), QStringLiteral("Mist"), QStringLiteral("Solid")});
        state.savePalette();
        EXPECT_EQ(lastNotice(), QString::fromUtf8(c.notice));
    }
}

TEST_F(Save, AnEmptyPaletteIsNeverSaved)
{
    AppState& state = make();
    // The name and the unsaved flag make the palette look ready to save, so having no colours is
    // the only reason left to stop.
    state.setCurrentPaletteName(QStringLiteral("Sea"));
    state.setPaletteIsDirty(true);
    state.savePalette();
    // Questions can be held back until nested loops end. Letting those run makes sure that none
    // was merely waiting when the checks below are made.
    endNestedLoops();
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(prompts.empty());
    EXPECT_FALSE(QFileInfo::exists(PaletteStore::fileFor(QStringLiteral("Sea"))));
}

TEST_F(Save, AnUntitledPaletteIsInstalledUnderTheNameGiven)
{
    AppState& state = make();
    state.setCustomPalette({red, green});
    state.resetPaletteSwatchIDs();
    // The answer is trimmed, and the slash stays in the name shown to the user. Only the file name
    // replaces it, giving Sun-Moon.clr.
    promptAnswers = {QStringLiteral("  Sun/Moon ")};
    state.savePalette();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].buttons, (QStringList{QStringLiteral("Install"), QStringLiteral("Cancel")}));
    EXPECT_EQ(state.currentPaletteName(), QStringLiteral("Sun/Moon"));
    // A colour list is bound by its name alone, so there is no URL to compare or to save back to.
    EXPECT_FALSE(state.currentPaletteURL());
    EXPECT_FALSE(state.paletteIsDirty());
    EXPECT_TRUE(QFileInfo::exists(colors + QStringLiteral("/Sun-Moon.clr")));
    EXPECT_EQ(lastNotice(), QStringLiteral("Saved Sun/Moon to the system colour picker"));
    const auto& listed = Preferences::shared().availablePalettes();
    ASSERT_EQ(listed.size(), 1);
    // The list of palettes must know the new one straight after the save, with the shown name, the
    // real path and the count of its two colours.
    EXPECT_EQ(listed[0], (PaletteStore::Entry{QStringLiteral("Sun/Moon"), std::nullopt,
                                              colors + QStringLiteral("/Sun-Moon.clr"), 2}));
    EXPECT_EQ(benchReconciles > 0, true);

    // Another list of a name already there is asked about, not overwritten.
    installList(QStringLiteral("Taken"), {blue});
    // A second workspace is used because the first is now bound to a name of its own and would
    // save without a prompt.
    AppState& other = make();
    other.setCustomPalette({white});
    promptAnswers = {QStringLiteral("Taken")};
    other.savePalette();
    ASSERT_EQ(prompts.size(), 2u);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, QStringLiteral("Replace “Taken”?"));
    // The list on disk still holds its blue, so the question came before any write.
    EXPECT_EQ(PaletteStore::loadNamed(QStringLiteral("Taken")).front().color, blue);
}

// Formats that can be read but not written are saved as a colour list under the same name. The
// workspace lets go of the source file and is bound to the list from then on.
TEST_F(Save, ReadOnlyFormatsTurnIntoColourLists)
{
    // ACO: one RGB colour, version 1.
    QByteArray aco;
    // Each value is a 16-bit word, written with the high byte first.
    for (quint16 v : {1, 1, 0, 65535, 0, 0, 0})
        aco.append(char(v >> 8)).append(char(v & 0xff));
    writeBytes(path(QStringLiteral("Warm.aco")), aco);
    writeBytes(path(QStringLiteral("Site.css")), ":root { --brand: #336699; }\n");

    AppState& warm = loaded(path(QStringLiteral("Warm.aco")));
    warm.savePalette();
    EXPECT_FALSE(warm.currentPaletteURL());
    EXPECT_EQ(warm.currentPaletteName(), QStringLiteral("Warm"));
    EXPECT_TRUE(QFileInfo::exists(colors + QStringLiteral("/Warm.clr")));
    EXPECT_EQ(lastNotice(), QStringLiteral("ACO can’t be written back · saved to the colour picker"));
    // Only the CSS case offers an export as a way back to its format, so this notice has no
    // button.
    EXPECT_FALSE(notices.back().actionTitle);

    // Owned here and not by the fixture, so that the workspace can be destroyed in the middle of
    // the test.
    auto site = std::make_unique<AppState>(QUuid::createUuid(), false);
    site->loadPalette(fileEntry(path(QStringLiteral("Site.css"))));
    site->savePalette();
    EXPECT_EQ(lastNotice(), QStringLiteral("CSS is never written back · saved to the colour picker"));
    ASSERT_EQ(notices.back().actionTitle, QStringLiteral("Export as CSS"));
    // A copy of the action is kept, as a notice on screen can outlive its workspace.
    const auto action = notices.back().action;
    action();
    ASSERT_EQ(exports.size(), 1u);
    EXPECT_EQ(exports[0].first, ExportFormat::css);
    // With the workspace destroyed, the same action must do nothing. It may not hold a bare
    // pointer to it, and the export count stays at 1.
    site.reset();
    action();
    EXPECT_EQ(exports.size(), 1u) << "the workspace is gone";
}

TEST_F(Save, AReadOnlyFormatKeepsItsFileUntilTheListIsWritten)
{
    writeBytes(path(QStringLiteral("Site.css")), ":root { --brand: #336699; }\n");
    AppState& state = loaded(path(QStringLiteral("Site.css")));
    ::setenv("APP_SANDBOX_CONTAINER_ID", "test", 1); // no Colors folder can be had
    // The variable applies to the whole process, so it is set around this one call and removed
    // before any check. The palette is already loaded by then, and only the saving meets the
    // missing folder.
    state.savePalette();
    ::unsetenv("APP_SANDBOX_CONTAINER_ID");
    EXPECT_EQ(lastNotice(), QStringLiteral("Saving was cancelled."));
    // The binding may change only after the list is on disk. Dropping it earlier would leave the
    // palette with neither its file nor a list.
    EXPECT_EQ(state.currentPaletteURL(), QUrl::fromLocalFile(path(QStringLiteral("Site.css"))));
    EXPECT_EQ(state.currentPaletteName(), QStringLiteral("Site"));
}

TEST_F(Save, SaveAsBindsToTheNewFile)
{
    AppState& state = make();
    state.setCustomPalette({red, TvColor{0, 0, 1, 0.5}});
    state.resetPaletteSwatchIDs();
    // Only the last suffix is taken off to make the palette name, so this one becomes Dusk.v2.
    const QString file = path(QStringLiteral("Dusk.v2.clr"));
    state.saveAs(file, ExportFormat::clr);
    EXPECT_EQ(state.currentPaletteName(), QStringLiteral("Dusk.v2"));
    EXPECT_EQ(state.currentPaletteURL(), QUrl::fromLocalFile(file));
    EXPECT_FALSE(state.paletteIsDirty());
    EXPECT_EQ(lastNotice(), QStringLiteral("Saved Dusk.v2.clr"));
    EXPECT_EQ(colorsOf(file), state.customPalette());

    // The folders in this path do not exist, and they are not created. The message names only the
    // last part of the path.
    state.saveAs(path(QStringLiteral("No/Such/Folder.gpl")), ExportFormat::gpl);
    EXPECT_TRUE(lastNotice().startsWith(QStringLiteral("The file “Folder.gpl” couldn’t be saved")));
    EXPECT_EQ(state.currentPaletteURL(), QUrl::fromLocalFile(file)) << "a failed write changes nothing";
}

TEST_F(Save, TheSaveAsPanelStartsFromTheBoundFile)
{
    const QString file = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {red});
    AppState& state = loaded(file);
    saveChoice = WorkspaceDialogs::SaveChoice{path(QStringLiteral("Copy.ase")), ExportFormat::ase};
    WorkspaceServices::shared().runSaveAsPanel(state);
    ASSERT_EQ(savePanels.size(), 1u);
    EXPECT_EQ(savePanels[0].folder, folder->path());
    EXPECT_EQ(savePanels[0].name, QStringLiteral("Sea.gpl"));
    EXPECT_EQ(savePanels[0].format, ExportFormat::gpl);
    // Only formats that can be written back are offered, so CSS and ACO are missing.
    EXPECT_EQ(savePanels[0].formats,
              (std::vector<ExportFormat>{ExportFormat::ase, ExportFormat::gpl, ExportFormat::clr}));
    EXPECT_EQ(state.currentPaletteName(), QStringLiteral("Copy"));

    AppState& untitled = make();
    untitled.setCustomPalette({red});
    // A palette without a file has no format of its own, so the panel starts from the one last
    // exported, and the suggested name takes that suffix.
    Preferences::shared().setLastExport(QStringLiteral("clr"));
    WorkspaceServices::shared().runSaveAsPanel(untitled);
    EXPECT_EQ(savePanels.back().format, ExportFormat::clr);
    EXPECT_EQ(savePanels.back().name, untitled.untitledName() + QStringLiteral(".clr"));
    Preferences::shared().setLastExport(QStringLiteral("css"));
    WorkspaceServices::shared().runSaveAsPanel(untitled);
    EXPECT_EQ(savePanels.back().format, ExportFormat::ase);
    Preferences::shared().setLastExport(QStringLiteral("ase"));

    AppState& empty = make();
    WorkspaceServices::shared().runSaveAsPanel(empty);
    // The three panels are the one for the bound file and the two for the untitled palette.
    EXPECT_EQ(savePanels.size(), 3u) << "no panel for an empty palette";
}

// A clean window on the same file has nothing to lose, so it takes over what the other one saved,
// without asking.
TEST_F(Save, ACleanTwinTakesTheSavedPalette)
{
    const QString file = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {red, green, blue});
    AppState& first = loaded(file);
    AppState& second = loaded(file);
    windows[&first] = 1;
    windows[&second] = 2;
    // Index 2 is the last of three colours. After the other window removes one, only two are left,
    // so this selection no longer fits and must be cleared.
    second.setSelectedSwatch(2);
    const auto oldIDs = second.paletteSwatchIDs();
    first.setSelectedSwatch(1);
    first.removeSelectedSwatch();
    first.renameSwatch(0, QStringLiteral("Coral"));
    // Cleared so that the two notices checked by index below are those of the save alone.
    notices.clear();
    first.savePalette();
    EXPECT_EQ(second.customPalette(), first.customPalette());
    EXPECT_EQ(second.paletteNameList(), first.paletteNameList());
    EXPECT_NE(second.paletteSwatchIDs()[0], oldIDs[0]) << "fresh identities";
    EXPECT_FALSE(second.selectedSwatch()) << "out of range now";
    EXPECT_FALSE(second.paletteIsDirty());
    EXPECT_FALSE(second.sourceMovedSinceLoad());
    ASSERT_EQ(notices.size(), 2u);
    // The twin is updated and told during the save, before the saving window gets its own notice.
    EXPECT_EQ(notices[0].message, QStringLiteral("Updated from another window’s save"));
    EXPECT_EQ(notices[0].window, 2);
    EXPECT_EQ(notices[1].message, QStringLiteral("Saved Sea.gpl"));
    EXPECT_EQ(notices[1].window, 1);
}

// A window with changes of its own is never overwritten by another's save. It is only marked, and
// the question waits until it wants to save itself.
TEST_F(Save, AnUnsavedTwinIsAskedOnItsNextSave)
{
    const QString file = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {red});
    AppState& first = loaded(file);
    AppState& second = loaded(file);
    EXPECT_FALSE(second.sourceMovedSinceLoad()) << "nobody saved it in this process";
    // Both windows change their copy before either saves: this one holds red and blue, the other
    // red and green.
    second.addToPalette(blue);
    first.addToPalette(green);
    first.savePalette();
    EXPECT_EQ(second.customPalette(), (std::vector<TvColor>{red, blue})) << "left alone";
    EXPECT_TRUE(second.sourceMovedSinceLoad());

    second.savePalette();
    EXPECT_TRUE(alerts.empty()) << "asked once nested loops end";
    // Answers are indexes into the buttons checked below: 0 is Save As…, 1 is Replace.
    alertAnswers = {1}; // Replace
    endNestedLoops();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message,
              QStringLiteral("“Sea” was saved from another window after this one loaded it."));
    EXPECT_EQ(alerts[0].informative,
              QStringLiteral("Save As… keeps both palettes. Replace overwrites what that window saved."));
    EXPECT_EQ(alerts[0].buttons,
              (QStringList{QStringLiteral("Save As…"), QStringLiteral("Replace"), QStringLiteral("Cancel")}));
    EXPECT_EQ(colorsOf(file), (std::vector<TvColor>{red, blue}));
    // The update also runs in this direction. The first window has been clean since its save, so
    // it takes red and blue, and its own green is gone.
    EXPECT_EQ(first.customPalette(), (std::vector<TvColor>{red, blue})) << "the first, clean now, follows";

    // Save As… opens the panel for a file, the name prompt for a colour list.
    first.addToPalette(white);
    // The roles are swapped now: the second window saves first, so the first is the one with a
    // source that moved on, and it is the one asked.
    second.addToPalette(black);
    second.savePalette();
    first.savePalette();
    alertAnswers = {0};
    endNestedLoops();
    EXPECT_EQ(savePanels.size(), 1u);

    installList(QStringLiteral("Moss"), {red});
    // The same conflict with a colour list, where the two windows share a name instead of a file
    // URL. Saving elsewhere then needs a new name and no path, hence the prompt in place of the
    // panel.
    AppState& a = make();
    a.loadPalette(listEntry(QStringLiteral("Moss")));
    AppState& b = make();
    b.loadPalette(listEntry(QStringLiteral("Moss")));
    b.addToPalette(green);
    a.addToPalette(blue);
    a.savePalette();
    b.savePalette();
    alertAnswers = {0};
    endNestedLoops();
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.back().message, QStringLiteral("Install in the colour picker as"));
}

TEST_F(Save, AListNameRepeatedByAnOwnNameStillKeepsEveryColourInACLR)
{
    // Sky, "Sky 2" (its own), then Sky again: numbered, it takes the first
    // number no name of the list has, so the list keeps every colour.
    const QString file = writePalette(QStringLiteral("Sky.clr"), ExportFormat::clr, {red});
    AppState& state = loaded(file);
    state.setCustomPalette({red, green, blue});
    state.resetPaletteSwatchIDs();
    // The repeated name stands for two different colours. The second Sky would become "Sky 2", but
    // that name is taken, so it goes on to "Sky 3".
    state.setPaletteNames({QStringLiteral("Sky"), QStringLiteral("Sky 2"), QStringLiteral("Sky")});
    state.savePalette();
    EXPECT_EQ(colorsOf(file), (std::vector<TvColor>{red, green, blue}));
    EXPECT_EQ(namesOf(file), (std::vector<std::optional<QString>>{
                                 QStringLiteral("Sky"), QStringLiteral("Sky 2"), QStringLiteral("Sky 3")}));
}

// Setting an equal name sends no signal, as nothing changed for listeners, but it still asks for
// the workspace to be saved.
TEST_F(Save, SettingTheSameNameStillSavesTheWorkspace)
{
    AppState& state = make(true);
    state.setCurrentPaletteName(QStringLiteral("Sea"));
    // One second is well past the save delay, so the save from the first call is done and the one
    // counted below can only come from the second.
    advance(1);
    // Created after the first call, so that its signal is not counted.
    QSignalSpy spy(&state, &AppState::currentPaletteNameChanged);
    state.setCurrentPaletteName(QStringLiteral("Sea"));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(pendingSaves(), 1);
}
