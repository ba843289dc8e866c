// The library's operations from a workspace: twin tags, rename, duplicate,
// trash and put back.
#include "FilesFixture.h"

using Library = FilesFixture;

TEST_F(Library, TwinsAreToldApartByKindAndWindow)
{
    const QString ase = writePalette(QStringLiteral("Sea.ase"), ExportFormat::ase, {red});
    installList(QStringLiteral("Sea"), {blue});

    AppState& one = loaded(ase);
    // The installed colour list of the same name does not count yet: only what open windows show
    // can make a twin.
    EXPECT_FALSE(one.twinTag()) << "alone";
    EXPECT_EQ(one.listName(), QStringLiteral("Sea"));
    // Both windows show the same file, so the kind cannot separate them and a window number is
    // used.
    AppState& two = loaded(ase);
    EXPECT_EQ(one.twinTag(), QStringLiteral("window 1"));
    EXPECT_EQ(two.twinTag(), QStringLiteral("window 2"));
    EXPECT_EQ(two.listName(), QStringLiteral("Sea · window 2"));

    // With a second kind present, the kind comes first and a number is added only where it still
    // repeats: two ASE windows become ASE 1 and ASE 2, and the single colour list needs no number.
    AppState& list = make();
    list.loadPalette(listEntry(QStringLiteral("Sea")));
    EXPECT_EQ(one.twinTag(), QStringLiteral("ASE 1"));
    EXPECT_EQ(two.twinTag(), QStringLiteral("ASE 2"));
    EXPECT_EQ(list.twinTag(), QStringLiteral("colour list"));

    // One ASE window is left beside the colour list, so the kind alone is enough and the number
    // goes away.
    two.setMode(HarmonyMode::triadic); // a harmony window is no twin
    EXPECT_EQ(one.twinTag(), QStringLiteral("ASE"));
    EXPECT_EQ(list.twinTag(), QStringLiteral("colour list"));
}

TEST_F(Library, AnUntitledWindowAndAListOfItsNameAreTagged)
{
    // A window without a palette name can still clash, because its untitled name is compared with
    // the names other windows show.
    AppState& untitled = make();
    ASSERT_EQ(untitled.untitledName(), QStringLiteral("Untitled Palette"));
    installList(QStringLiteral("Untitled Palette"), {red});
    AppState& list = make();
    list.loadPalette(listEntry(QStringLiteral("Untitled Palette")));
    EXPECT_EQ(untitled.twinTag(), QStringLiteral("unsaved"));
    EXPECT_EQ(untitled.listName(), QStringLiteral("Untitled Palette · unsaved"));
    EXPECT_EQ(list.twinTag(), QStringLiteral("colour list"));
}

TEST_F(Library, RenamingAColourListUnbindsOtherWindowsShowingItByName)
{
    installList(QStringLiteral("Moss"), {green});
    // A file with the same base name as the list. Its window shows Moss too, but is bound to the
    // file, so the rename must leave it alone.
    const QString mossFile = writePalette(QStringLiteral("Moss.gpl"), ExportFormat::gpl, {red});
    // The list and the file were written directly to disk, so preferences are refreshed before the
    // entries are used.
    Preferences::shared().refreshPalettes();
    AppState& here = make();
    here.loadPalette(listEntry(QStringLiteral("Moss")));
    AppState& byName = make();
    byName.loadPalette(listEntry(QStringLiteral("Moss")));
    // Gives this window a colour the list does not have, so the check below can show that its
    // content survives the loss of the name.
    byName.addToPalette(blue);
    AppState& byFile = loaded(mossFile);
    const QString oldUntitled = byName.untitledName();

    // The workspace that renames follows to the new name. The other window showing the list by
    // name becomes untitled, with a fresh untitled name and unsaved colours.
    here.renamePalette(QStringLiteral("Moss"), QStringLiteral("Fern"));
    EXPECT_EQ(here.currentPaletteName(), QStringLiteral("Fern"));
    EXPECT_EQ(lastNotice(), QStringLiteral("Renamed Moss to Fern · the old list is in the Trash"));
    EXPECT_FALSE(QFileInfo::exists(colors + QStringLiteral("/Moss.clr")));
    EXPECT_TRUE(PaletteStore::loadNamed(QStringLiteral("Moss")).isEmpty());
    EXPECT_FALSE(byName.currentPaletteName());
    EXPECT_NE(byName.untitledName(), oldUntitled);
    EXPECT_EQ(byName.customPalette(), (std::vector<TvColor>{green, blue})) << "colours stay";
    EXPECT_TRUE(byName.paletteIsDirty());
    EXPECT_EQ(byFile.currentPaletteName(), QStringLiteral("Moss"));
    // The check fails only for an entry named Moss with neither a location nor a file path, which
    // is how the old list was cached. Entries with a path are allowed.
    for (const auto& e : Preferences::shared().availablePalettes())
        EXPECT_FALSE(!e.location && e.name == QStringLiteral("Moss") && !e.url);
}

TEST_F(Library, RenamingOneOfThePlatformsOwnListsOnlySavesTheNewOne)
{
    AppState& state = make();
    state.setCustomPalette({red});
    state.setCurrentPaletteName(QStringLiteral("Apple"));
    // The platform's own list cannot be moved to the Trash, so the notice speaks of saving and not
    // of renaming.
    state.renamePalette(QStringLiteral("Apple"), QStringLiteral("Pear"));
    EXPECT_EQ(state.currentPaletteName(), QStringLiteral("Pear"));
    EXPECT_EQ(lastNotice(), QStringLiteral("Saved Pear to the system colour picker"));
}

TEST_F(Library, DuplicatingAColourListAsksForAFreeName)
{
    installList(QStringLiteral("Moss"), {green, red});
    // Takes the first suggestion, "Moss copy", so the prompt has to offer "Moss copy 2".
    installList(QStringLiteral("Moss copy"), {blue});
    Preferences::shared().refreshPalettes();
    AppState& state = make();
    // This workspace has no window number of its own in the test; the notice is expected at the
    // key window.
    keyWindow = 9;
    // The first answer is taken, so the prompt returns with that text. The second is blank and
    // falls back to it, so it is refused again. The third is free and ends the loop, which makes
    // three prompts.
    promptAnswers = {QStringLiteral("Moss copy"), QStringLiteral("  "), QStringLiteral("Forest/Deep")};
    state.duplicatePalette(listEntry(QStringLiteral("Moss")));
    EXPECT_TRUE(prompts.empty()) << "after nested loops";
    endNestedLoops();
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_EQ(prompts[0].message, QStringLiteral("Duplicate “Moss” as"));
    EXPECT_EQ(prompts[0].text, QStringLiteral("Moss copy 2"));
    EXPECT_EQ(prompts[0].informative,
              QStringLiteral("The copy goes into the colour picker beside the original."));
    EXPECT_EQ(prompts[0].buttons, (QStringList{QStringLiteral("Duplicate"), QStringLiteral("Cancel")}));
    EXPECT_EQ(prompts[1].informative, QStringLiteral("“Moss copy” is already there. Choose another name."));
    EXPECT_EQ(prompts[1].text, QStringLiteral("Moss copy"));
    // Only spaces: the suggestion, still taken.
    EXPECT_EQ(prompts[2].text, QStringLiteral("Moss copy"));
    // The slash becomes a dash in the file name only; the list keeps Forest/Deep as its name.
    EXPECT_TRUE(QFileInfo::exists(colors + QStringLiteral("/Forest-Deep.clr")));
    EXPECT_EQ(PaletteStore::loadNamed(QStringLiteral("Forest/Deep")).size(), 2);
    EXPECT_EQ(lastNotice(), QStringLiteral("Duplicated as Forest/Deep"));
    EXPECT_EQ(notices.back().window, 9);
    const QList<PaletteStore::Entry> listed = Preferences::shared().availablePalettes();
    EXPECT_TRUE(listed.contains(PaletteStore::Entry{QStringLiteral("Forest/Deep"), std::nullopt,
                                                    colors + QStringLiteral("/Forest-Deep.clr"), 2}));
    // Listed where a fresh scan puts it (before Moss), so every list of
    // palettes shows it in one order, not at the end until the next scan.
    const auto names = [](const QList<PaletteStore::Entry>& entries) {
        QStringList out;
        for (const PaletteStore::Entry& e : entries)
            if (!e.location)
                out << e.name;
        return out;
    };
    EXPECT_EQ(names(listed), names(PaletteStore::available()));
    // A missing name would give -1 and pass here, but the contains check above rules that out.
    EXPECT_LT(names(listed).indexOf(QStringLiteral("Forest/Deep")), names(listed).indexOf(QStringLiteral("Moss")));
}

TEST_F(Library, ACopyOfAFileStaysInItsFolder)
{
    // An entry with a location id belongs to a folder, so its copy goes beside the file and not
    // into the colour picker.
    const QUuid location = QUuid::createUuid();
    const QString file = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {red});
    AppState& state = make();
    // The first two answers would lead out of the folder or name no file. Each is refused and
    // asked again with the reason; the third is accepted.
    promptAnswers = {QStringLiteral("../Escaped"), QStringLiteral(".."), QStringLiteral("Sea 2")};
    state.duplicatePalette(PaletteStore::Entry{QStringLiteral("Sea"), location, file, 1});
    endNestedLoops();
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_EQ(prompts[0].informative, QStringLiteral("The copy goes beside the original, in its folder."));
    EXPECT_EQ(prompts[1].informative,
              QStringLiteral("“../Escaped” can’t be a file name. Choose another name."));
    EXPECT_EQ(prompts[2].informative, QStringLiteral("“..” can’t be a file name. Choose another name."));
    // Looks in the parent folder, where the first answer would have put the copy.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(folder->path()).path() + QStringLiteral("/Escaped.gpl")));
    // The copy is compared byte for byte: duplicating does not rewrite the palette.
    EXPECT_EQ(readBytes(path(QStringLiteral("Sea 2.gpl"))), readBytes(file));
    EXPECT_EQ(Preferences::shared().availablePalettes().back(),
              (PaletteStore::Entry{QStringLiteral("Sea 2"), location, path(QStringLiteral("Sea 2.gpl")), 1}));

    // Cancel ends it; a copy that cannot be made says so.
    promptAnswers = {std::nullopt};
    state.duplicatePalette(PaletteStore::Entry{QStringLiteral("Sea"), location, file, 1});
    endNestedLoops();
    EXPECT_EQ(lastNotice(), QStringLiteral("Duplicated as Sea 2"));
    // The name is acceptable, but the source file does not exist, so the failure comes from the
    // copying and the notice names the original.
    promptAnswers = {QStringLiteral("Lost")};
    state.duplicatePalette(
        PaletteStore::Entry{QStringLiteral("Gone"), location, path(QStringLiteral("Gone.gpl")), 1});
    endNestedLoops();
    EXPECT_EQ(lastNotice(), QStringLiteral("Could not duplicate Gone"));
}

TEST_F(Library, ACopyOfAFileIsListedInItsFolderInNameOrder)
{
    const QUuid location = QUuid::createUuid();
    const QString sea = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {red});
    const QString zed = writePalette(QStringLiteral("Zed.gpl"), ExportFormat::gpl, {blue});
    const PaletteStore::Entry list{QStringLiteral("Moss"), std::nullopt, std::nullopt, std::nullopt};
    // The cached listing is set by hand with Zed after Sea. A copy simply appended would land
    // after Zed, so the expected order shows that it is inserted.
    Preferences::shared().setAvailablePalettes(
        {list, {QStringLiteral("Sea"), location, sea, 1}, {QStringLiteral("Zed"), location, zed, 1}});
    AppState& state = make();
    promptAnswers = {QStringLiteral("Sea 2")};
    state.duplicatePalette(PaletteStore::Entry{QStringLiteral("Sea"), location, sea, 1});
    endNestedLoops();
    QStringList names;
    for (const PaletteStore::Entry& e : Preferences::shared().availablePalettes())
        names << e.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("Moss"), QStringLiteral("Sea"), QStringLiteral("Sea 2"),
                                  QStringLiteral("Zed")}));
    // Where a scan of the folder lists it too.
    PaletteLocation folder;
    // This local variable hides the fixture's member of the same name for the rest of the test.
    folder.id = location;
    folder.path = QFileInfo(sea).absolutePath();
    QStringList scanned;
    for (const QString& file : folder.files())
        scanned << QFileInfo(file).completeBaseName();
    // Moss is absent because it is a colour list and not a file in this folder; the rest must
    // match the cached order.
    EXPECT_EQ(scanned, (QStringList{QStringLiteral("Sea"), QStringLiteral("Sea 2"), QStringLiteral("Zed")}));
}

TEST_F(Library, OnlyOwnFilesAndEditableListsGoToTheTrash)
{
    const QString file = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {red});
    AppState& state = make();
    // Three refusals, all silent: a file that belongs to a location, and two lists that come with
    // the platform.
    state.trashPalette(fileEntry(file, QUuid::createUuid()));
    state.trashPalette(listEntry(QStringLiteral("Apple")));
    state.trashPalette(listEntry(QStringLiteral("Web Safe Colors")));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(notices.empty());
}

TEST_F(Library, TrashingAFileUntitlesItsWindowsAndPutBackRestoresIt)
{
    const QString file = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {red, green});
    const PaletteStore::Entry entry = fileEntry(file);
    // The second entry is there to show that only the trashed one leaves the listing.
    Preferences::shared().setAvailablePalettes({entry, listEntry(QStringLiteral("Other"))});
    AppState& one = loaded(file);
    AppState& two = loaded(file);
    // The workspace's window and the key window get different numbers, 1 and 7, so the check can
    // tell which one receives the notice.
    windows[&one] = 1;
    keyWindow = 7;
    one.trashPalette(entry);
    EXPECT_FALSE(QFileInfo::exists(file));
    // Every window bound to the file loses its path and name, not just the one that asked, and
    // each keeps its colours.
    for (AppState* state : {&one, &two}) {
        EXPECT_FALSE(state->currentPaletteURL());
        EXPECT_FALSE(state->currentPaletteName());
        EXPECT_EQ(state->customPalette(), (std::vector<TvColor>{red, green}));
    }
    EXPECT_NE(one.untitledName(), two.untitledName());
    EXPECT_EQ(Preferences::shared().availablePalettes(),
              QList<PaletteStore::Entry>{listEntry(QStringLiteral("Other"))});
    EXPECT_EQ(lastNotice(), QStringLiteral("Moved Sea.gpl to the Trash"));
    EXPECT_EQ(notices.back().window, 7) << "the key window, not the workspaces'";
    ASSERT_EQ(notices.back().actionTitle, QStringLiteral("Put Back"));

    // Running the notice's action restores the file and its listing, but does not bind the windows
    // to it again.
    notices.back().action();
    EXPECT_EQ(colorsOf(file), (std::vector<TvColor>{red, green}));
    EXPECT_EQ(lastNotice(), QStringLiteral("Put Sea.gpl back"));
    EXPECT_TRUE(Preferences::shared().availablePalettes().contains(entry));
    EXPECT_FALSE(one.currentPaletteURL()) << "the windows stay untitled";
}

TEST_F(Library, PutBackNeverReplacesAFileStandingThereNow)
{
    const QString file = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {red});
    AppState& state = make();
    state.trashPalette(fileEntry(file));
    // Kept as a copy so that it can be run after a new file has taken the old place.
    const auto putBack = notices.back().action;
    // Blue instead of red, so the content shows which file is there after the action has run.
    writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {blue});
    const auto shown = notices.size();
    putBack();
    EXPECT_EQ(colorsOf(file), std::vector<TvColor>{blue});
    EXPECT_EQ(notices.size(), shown) << "silent";
}

TEST_F(Library, PutBackDoesNothingOnceTheWorkspaceIsGone)
{
    const QString file = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {red});
    // Owned by the test, not made through the fixture, so that it can be destroyed before the
    // action runs.
    auto state = std::make_unique<AppState>(QUuid::createUuid(), false);
    state->trashPalette(fileEntry(file));
    const auto putBack = notices.back().action;
    // The action outlives its workspace. It must notice this and leave the file in the Trash.
    state.reset();
    putBack();
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(Library, TrashingAColourListUnbindsOnlyWindowsShowingItByName)
{
    installList(QStringLiteral("Moss"), {green});
    const QString mossFile = writePalette(QStringLiteral("Moss.gpl"), ExportFormat::gpl, {red});
    Preferences::shared().refreshPalettes();
    AppState& byName = make();
    byName.loadPalette(listEntry(QStringLiteral("Moss")));
    AppState& byFile = loaded(mossFile);
    // Only the binding by name is dissolved; the window loaded from Moss.gpl keeps its name, as it
    // does after a rename.
    byName.trashPalette(listEntry(QStringLiteral("Moss")));
    EXPECT_FALSE(byName.currentPaletteName());
    EXPECT_EQ(byFile.currentPaletteName(), QStringLiteral("Moss"));
    EXPECT_FALSE(QFileInfo::exists(colors + QStringLiteral("/Moss.clr")));
    EXPECT_EQ(lastNotice(), QStringLiteral("Moved Moss to the Trash"));
    // Stricter than the check after a rename: no entry of any kind may still be called Moss.
    for (const auto& e : Preferences::shared().availablePalettes())
        EXPECT_NE(e.name, QStringLiteral("Moss"));

    // Put Back restores the list itself, its single colour and its plain entry in the listing.
    notices.back().action();
    EXPECT_EQ(lastNotice(), QStringLiteral("Put Moss back"));
    EXPECT_EQ(PaletteStore::loadNamed(QStringLiteral("Moss")).size(), 1);
    EXPECT_TRUE(Preferences::shared().availablePalettes().contains(listEntry(QStringLiteral("Moss"))));
}
