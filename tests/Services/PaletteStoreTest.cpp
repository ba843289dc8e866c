// The palette store: where it looks, what it lists and loads, saving, the
// trash, and asking for a folder in a sandbox.
#include "PaletteStoreFixture.h"

namespace paletteStore {

// XDG_DATA_HOME must be set for the run and point at scratch data, since SetUp deletes and remakes
// the Colors folder beneath it. A grant replaces the whole path, with nothing appended to the
// granted folder.
TEST_F(StoreTest, ColorsFolderFollowsXdgDataHomeUnlessGranted)
{
    EXPECT_EQ(colors,
              QDir::cleanPath(QString::fromLocal8Bit(std::getenv("XDG_DATA_HOME")) + "/Tavelo/Colors"));
    SecurityScope::setGranted(tree.path());
    EXPECT_EQ(PaletteStore::colorsDirectory(), tree.path());
}

TEST_F(StoreTest, SystemListsAreAttachedListsAndFilesOnceEach)
{
    for (const char* n : {"Apple", "Crayons", "Mine"})
        attach(QString::fromUtf8(n));
    // "Mine" is now both attached and on disk, yet must be listed once. Other.CLR shows that the
    // suffix is matched whatever its case, and readme.txt that other suffixes are left out.
    write(colors + "/Mine.clr", clr());
    write(colors + "/Other.CLR", clr());
    write(colors + "/readme.txt", "x");
    EXPECT_EQ(names(PaletteStore::available()), (QStringList{"Apple", "Crayons", "Mine", "Other"}));
    // System entries carry only a name, even "Other", which is known solely from its file.
    for (const Entry& e : PaletteStore::available()) {
        EXPECT_FALSE(e.url);
        EXPECT_FALSE(e.location);
        EXPECT_FALSE(e.swatches);
    }

    // The trashed set hides a name even while its list is still attached and its file still
    // exists.
    PaletteStore::trashedThisSession().insert(QStringLiteral("Mine"));
    EXPECT_EQ(names(PaletteStore::available()), (QStringList{"Apple", "Crayons", "Other"}));

    QDir(colors).removeRecursively(); // a missing folder only loses its files
    EXPECT_EQ(names(PaletteStore::available()), (QStringList{"Apple", "Crayons"}));
}

TEST_F(StoreTest, EntryIdentityAndEditability)
{
    // An entry with a url is identified by that path, and one without by its name, so a file and a
    // list both called "Sunset" stay distinct.
    const Entry file{QStringLiteral("Sunset"), QUuid::createUuid(), QStringLiteral("/a/Sunset.ase"),
                     std::nullopt};
    const Entry list{QStringLiteral("Sunset"), std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(file.id(), u"/a/Sunset.ase");
    EXPECT_EQ(list.id(), u"Sunset");
    EXPECT_FALSE(file.isEditable());
    EXPECT_TRUE(list.isEditable());
    // The platform names are never editable. The comparison is case-sensitive, which is why
    // "apple" below counts as a user's own list.
    for (const char* n : {"Apple", "System", "Crayons", "Web Safe Colors", "Web Safe Colours"})
        EXPECT_FALSE((Entry{QString::fromUtf8(n), {}, {}, {}}.isEditable())) << n;
    EXPECT_TRUE((Entry{QStringLiteral("apple"), {}, {}, {}}.isEditable()));
}

TEST_F(StoreTest, LibraryListsSystemEntriesThenEachFolderInOrder)
{
    const QString a = tree.filePath("A");
    const QString b = tree.filePath("B");
    write(a + "/Sunset.ase", ase());
    write(a + "/dawn.gpl", gpl(2));
    write(b + "/Sea.aco", aco());
    write(colors + "/Mine.clr", clr());
    const PaletteLocation first = folder(a);
    const PaletteLocation second = folder(b);
    const PaletteLocation same = folder(a); // one folder watched twice is listed twice
    const QList<Entry> system = PaletteStore::available();

    const QList<Entry> all = PaletteStore::available({first, second, same}, system);
    // System entries come first, then each folder in the order given. Inside a folder, names sort
    // without regard to case: "dawn" precedes "Sunset", although a plain character comparison
    // would put the capital S first.
    EXPECT_EQ(names(all), (QStringList{"Mine", "dawn", "Sunset", "Sea", "dawn", "Sunset"}));
    EXPECT_EQ(all[1].location, first.id);
    EXPECT_EQ(all[1].url, QDir::cleanPath(a) + "/dawn.gpl");
    EXPECT_EQ(all[4].location, same.id);
    EXPECT_EQ(names(PaletteStore::available({second}, std::nullopt)), QStringList{"Sea"});

    // The Colors folder watched as a folder: skipped with system lists, listed without.
    const PaletteLocation colorsFolder = folder(colors);
    // "Mine" comes from the system entries here, so listing the folder as well would show the same
    // file twice.
    EXPECT_EQ(names(PaletteStore::available({colorsFolder}, system)), QStringList{"Mine"});
    const QList<Entry> asFolder = PaletteStore::available({colorsFolder}, std::nullopt);
    ASSERT_EQ(asFolder.size(), 1);
    EXPECT_EQ(asFolder[0].location, colorsFolder.id);
}

TEST_F(StoreTest, OddTreesContributeNothingAndNeverHang)
{
    const QString odd = tree.filePath("Odd");
    write(odd + "/good.gpl", gpl(3));
    write(odd + "/junk.ase", "not a palette at all");
    write(odd + "/empty.aco", "");
    QDir().mkpath(odd + "/folder.clr");
    // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
    // does here. If loading tried that, the warm pass below would never finish.
    ASSERT_EQ(::mkfifo(QFile::encodeName(odd + "/pipe.gpl").constData(), 0600), 0);
    // A link to itself can never be resolved, so opening it fails. The next link fails because its
    // target does not exist.
    ASSERT_EQ(::symlink("loop.ase", QFile::encodeName(odd + "/loop.ase").constData()), 0);
    ASSERT_EQ(::symlink("/nowhere/at/all.aco", QFile::encodeName(odd + "/broken.aco").constData()), 0);
    // Written first and stripped of its permissions afterwards, because write() has to open the
    // file.
    write(odd + "/locked.gpl", gpl(1));
    ::chmod(QFile::encodeName(odd + "/locked.gpl").constData(), 0);
    // This link leads back to the folder that holds it, so a walk that followed folder links would
    // descend again and again.
    ASSERT_EQ(::symlink(".", QFile::encodeName(odd + "/self").constData()), 0);

    const QList<Entry> entries = PaletteStore::available({folder(odd)}, std::nullopt);
    // Listing goes by the file name alone: broken links, a folder and a pipe all appear if their
    // suffix fits. Whether there are colours inside is settled only when the cache loads them.
    EXPECT_EQ(names(entries),
              (QStringList{"broken", "empty", "folder", "good", "junk", "locked", "loop", "pipe"}));
    PaletteCache cache;
    bool done = false;
    // Completion arrives through a callback, so the event loop has to run until it is called. The
    // swatch counts are read only after that.
    cache.warm(entries, [&] { done = true; });
    runUntil([&] { return done; });
    ASSERT_TRUE(done);
    for (const Entry& e : entries) {
        const qsizetype n = cache.swatches(e).size();
        if (e.name == u"good")
            EXPECT_EQ(n, 3);
        else if (e.name == u"locked")
            EXPECT_EQ(n, ::geteuid() == 0 ? 1 : 0); // root reads it anyway
        else
            EXPECT_EQ(n, 0) << e.name.toStdString();
    }
}

TEST_F(StoreTest, LoadNamedReadsAttachedListsThenFilesAndClampsAlpha)
{
    ColorList attached(QStringLiteral("Bright"));
    // Only alpha is limited to 0 to 1: 1.4 becomes 1 and -0.5 becomes 0, while the red of 1.2 and
    // the green of -0.1 survive as extended values. NaN compares false with both bounds, so an
    // ordinary clamp would let it through; 0 is expected instead.
    attached.setColor(TvColor(1.2, -0.1, 0.5, 1.4), QStringLiteral("Over"));
    attached.setColor(TvColor(0.2, 0.2, 0.2, -0.5), QStringLiteral("Under"));
    attached.setColor(TvColor(0.2, 0.2, 0.2, std::nan("")), QStringLiteral("Nan"));
    ColorListRegistry::shared().attach(attached);
    const PaletteFile::Swatches bright = PaletteStore::loadNamed(QStringLiteral("Bright"));
    ASSERT_EQ(bright.size(), 3);
    EXPECT_EQ(bright[0].color, TvColor(1.2, -0.1, 0.5, 1.0));
    EXPECT_EQ(bright[0].name, u"Over");
    EXPECT_EQ(bright[1].color.a, 0.0);
    EXPECT_EQ(bright[2].color.a, 0.0);

    // A slash cannot be part of a file name, so the list "Reds/Blues" is looked up as
    // Reds-Blues.clr. No list is attached under that name, so loading falls through to the file.
    write(colors + "/Reds-Blues.clr", clr());
    const PaletteFile::Swatches fromFile = PaletteStore::loadNamed(QStringLiteral("Reds/Blues"));
    ASSERT_EQ(fromFile.size(), 1);
    EXPECT_EQ(fromFile[0].name, u"Slate");
    EXPECT_TRUE(PaletteStore::loadNamed(QStringLiteral("Nothing")).isEmpty());
    // A pipe with a fitting name must give an empty result rather than block the caller.
    ASSERT_EQ(::mkfifo(QFile::encodeName(colors + "/Pipe.clr").constData(), 0600), 0);
    EXPECT_TRUE(PaletteStore::loadNamed(QStringLiteral("Pipe")).isEmpty());
}

// --- Installed colour lists ---------------------------------------------------

TEST_F(StoreTest, SaveNamesKeysAndWritesTheFile)
{
    const TvColor navy(0.0, 0.0, 0.5, 1);
    const QList<TvColor> colours{TvColor(0.5, 0.7, 0.9, 1), navy, TvColor(0.4, 0.6, 0.8, 1),
                                 TvColor(0.3, 0.5, 0.7, 0.5), TvColor(1, 1, 1, 1)};
    const QList<std::optional<QString>> given{QStringLiteral("Sky"), std::nullopt, QStringLiteral("Sky"),
                                              QStringLiteral("Sky")}; // shorter than the colours
    ASSERT_EQ(PaletteStore::save(colours, given, QStringLiteral("A/B")), std::nullopt);
    const auto list = ColorList::open(colors + "/A-B.clr", QStringLiteral("A/B"));
    ASSERT_TRUE(list);
    const QString navyName = ColorNames::shared().name(navy);
    // The second colour has no name and the fifth lies past the end of the given names, so both
    // take one from ColorNames. The repeated "Sky" becomes "Sky 2" and then "Sky 3", because keys
    // within a list must differ.
    EXPECT_EQ(list->allKeys(), (QStringList{"Sky", navyName, "Sky 2", "Sky 3",
                                            ColorNames::shared().name(TvColor(1, 1, 1, 1))}));
    // The fourth colour is the one with alpha 0.5, so this shows that renamed keys still belong to
    // their own colours.
    EXPECT_EQ(list->color(QStringLiteral("Sky 3"))->a, 0.5);
    // The registry keeps the name as typed; only the file name has its slash replaced.
    EXPECT_EQ(ColorListRegistry::shared().names(), QStringList{"A/B"});
    EXPECT_TRUE(names(PaletteStore::available()).contains(QStringLiteral("A/B")));
    EXPECT_EQ(PaletteStore::loadNamed(QStringLiteral("A/B")).size(), 5);

    EXPECT_EQ(PaletteStore::save({}, {}, QStringLiteral("Empty")), u"There are no swatches to save.");
    // An empty name is a name.
    ASSERT_EQ(PaletteStore::save({navy}, {QString()}, QStringLiteral("Blank")), std::nullopt);
    EXPECT_EQ(ColorList::open(colors + "/Blank.clr", "Blank")->allKeys(), QStringList{QString()});
}

TEST_F(StoreTest, SaveReportsAFolderThatCannotBeMade)
{
    QDir(colors).removeRecursively();
    // A plain file in the folder's place makes creating the folder fail even for root, whom a
    // change of permissions would not stop.
    write(colors, "a file where the folder should be");
    const auto error = PaletteStore::save({TvColor(1, 0, 0, 1)}, {}, QStringLiteral("X"));
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->isEmpty());
    // A failed save must not leave its list attached, or the list would be offered with no file
    // behind it.
    EXPECT_TRUE(ColorListRegistry::shared().names().isEmpty());
}

TEST_F(StoreTest, TrashAndPutBackFollowTheFreedesktopTrash)
{
    ASSERT_EQ(PaletteStore::save({TvColor(1, 0, 0, 1)}, {}, QStringLiteral("Mine")), std::nullopt);
    const auto trashed = PaletteStore::trash(QStringLiteral("Mine"));
    ASSERT_TRUE(trashed.succeeded()) << trashed.message.toStdString();
    EXPECT_FALSE(QFile::exists(colors + "/Mine.clr"));
    EXPECT_TRUE(QFile::exists(trashed.url));
    // The Freedesktop trash keeps an item in "files" and its record in the sibling folder "info",
    // under the same name with .trashinfo added. The path is therefore derived from where the item
    // landed.
    const QString info = QFileInfo(trashed.url).dir().absoluteFilePath("../info/") +
                         QFileInfo(trashed.url).fileName() + ".trashinfo";
    EXPECT_TRUE(QFile::exists(info));
    EXPECT_TRUE(PaletteStore::trashedThisSession().contains(QStringLiteral("Mine")));
    EXPECT_FALSE(names(PaletteStore::available()).contains(QStringLiteral("Mine")));

    // A file that now stands at the old place is never replaced.
    write(colors + "/Mine.clr", "newer");
    EXPECT_FALSE(PaletteStore::putBack(QStringLiteral("Mine"), trashed.url));
    // A refused return changes nothing: the name stays hidden and the trashed file remains
    // available for the second attempt below.
    EXPECT_TRUE(PaletteStore::trashedThisSession().contains(QStringLiteral("Mine")));
    QFile f(colors + "/Mine.clr");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("newer"));
    f.close();
    // The old place must be free again before the return can succeed.
    QFile::remove(colors + "/Mine.clr");

    // A successful return undoes every effect of trashing: the file moves back, its trash record
    // goes, the name leaves the trashed set and the list is attached again.
    ASSERT_TRUE(PaletteStore::putBack(QStringLiteral("Mine"), trashed.url));
    EXPECT_TRUE(QFile::exists(colors + "/Mine.clr"));
    EXPECT_FALSE(QFile::exists(trashed.url));
    EXPECT_FALSE(QFile::exists(info));
    EXPECT_FALSE(PaletteStore::trashedThisSession().contains(QStringLiteral("Mine")));
    EXPECT_TRUE(ColorListRegistry::shared().names().contains(QStringLiteral("Mine")));
    EXPECT_TRUE(names(PaletteStore::available()).contains(QStringLiteral("Mine")));

    // Emptied from the Trash meanwhile: not back.
    EXPECT_FALSE(PaletteStore::putBack(QStringLiteral("Mine"), trashed.url));
}

TEST_F(StoreTest, TrashRefusesPlatformListsAndMissingFiles)
{
    // None of these lists has a file here, yet the failure is noPermission and not the moveFailed
    // of a missing file. The name is therefore checked before any file is moved.
    for (const char* n : {"Apple", "System", "Crayons", "Web Safe Colors", "Web Safe Colours"}) {
        const auto r = PaletteStore::trash(QString::fromUtf8(n));
        EXPECT_EQ(r.failure, PaletteStore::TrashResult::Failure::noPermission) << n;
    }
    const auto missing = PaletteStore::trash(QStringLiteral("Nothing Here"));
    EXPECT_EQ(missing.failure, PaletteStore::TrashResult::Failure::moveFailed);
    EXPECT_FALSE(missing.message.isEmpty());
    // A name enters the trashed set only after a successful move; otherwise a failed attempt would
    // hide the list.
    EXPECT_TRUE(PaletteStore::trashedThisSession().isEmpty());
}

TEST_F(StoreTest, SandboxAsksForAFolderUntilOneIsGranted)
{
    ::setenv("APP_SANDBOX_CONTAINER_ID", "", 1);
    int asked = 0;
    // Empty stands for a cancelled panel. The chooser captures this by reference, so assigning a
    // path later changes its reply without installing a new chooser.
    std::optional<QString> answer;
    PaletteStore::setFolderChooser([&](const QString& start) {
        ++asked;
        EXPECT_EQ(start, colors);
        return answer;
    });
    std::optional<QByteArray> stored;
    PaletteStore::setColorsFolderBookmarkSink(
        [&](const std::optional<QByteArray>& b) { stored = SecurityScope::adoptColorsFolderBookmark(b); });

    EXPECT_EQ(PaletteStore::save({TvColor(1, 0, 0, 1)}, {}, QStringLiteral("L")), u"Saving was cancelled.");
    EXPECT_EQ(PaletteStore::trash(QStringLiteral("L")).failure,
              PaletteStore::TrashResult::Failure::userCancelled);
    // A cancelled panel is not remembered: the save and the trash request each asked once.
    EXPECT_EQ(asked, 2);

    const QString chosen = tree.filePath("Granted");
    QDir().mkpath(chosen);
    answer = chosen;
    EXPECT_EQ(PaletteStore::save({TvColor(1, 0, 0, 1)}, {}, QStringLiteral("L")), std::nullopt);
    EXPECT_EQ(asked, 3);
    // The chosen folder reached the sink as a bookmark, and adopting it there is what the grant
    // checked next depends on.
    EXPECT_TRUE(stored);
    EXPECT_EQ(SecurityScope::granted(), QDir::cleanPath(chosen));
    EXPECT_TRUE(QFile::exists(chosen + "/L.clr"));
    EXPECT_TRUE(PaletteStore::trash(QStringLiteral("L")).succeeded());
    EXPECT_EQ(asked, 3); // granted now: no more questions
}

TEST_F(StoreTest, OutsideTheSandboxNoPanelIsShown)
{
    int asked = 0;
    // This chooser would report a cancel if it were called, so the counter and the returned path
    // both show that it was not consulted.
    PaletteStore::setFolderChooser([&](const QString&) {
        ++asked;
        return std::optional<QString>();
    });
    EXPECT_EQ(PaletteStore::writableColorsFolder(), colors);
    EXPECT_EQ(asked, 0);
}

} // namespace paletteStore
