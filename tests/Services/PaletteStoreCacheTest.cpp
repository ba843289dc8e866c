// The palette cache behind the store: what it keeps and gives back, its
// search, and the passes that warm it.
#include "PaletteStoreFixture.h"

namespace paletteStore {

// --- Cache --------------------------------------------------------------------

namespace {

// A search through what the cache keeps for it finds a query exactly where
// one of the lower-cased names holds it.
void expectSearchFindsWhatNamesHold(PaletteCache& cache, const Entry& entry)
{
    const QStringList lower = cache.lowerNames(entry);
    const PaletteCache::Searchable text = cache.searchable(entry);
    const QStringList queries{"c",     "clat", "éclat", "ed mi", "red mixed case", "third", "d\u00E9",
                              "σα", "lines", " ",    "~!@",   "case 7", "untitled",       "zzz",   "1",
                              "ölf", "закат", "θάλασσα", "日没", "é", "i\u0307", "\u217B", "\U00010428",
                              "\U0001F3A8", "ß", "crème b", "α 2"};
    for (const QString& query : queries) {
        const bool held = std::any_of(lower.begin(), lower.end(), [&](const QString& n) { return n.contains(query); });
        EXPECT_EQ(PaletteCache::holds(text, query.toUtf8()), held) << query.toStdString();
    }
}

} // namespace


TEST_F(StoreTest, CacheKeepsWhatItReadUntilCleared)
{
    const QString path = tree.filePath("C/three.gpl");
    write(path, "GIMP Palette\n1 2 3 \xc3\x89" "CLAT\n4 5 6\n7 8 9 Third\n");
    const Entry entry{QStringLiteral("three"), QUuid::createUuid(), path, std::nullopt};
    PaletteCache cache;
    EXPECT_EQ(cache.names(entry), (QStringList{QStringLiteral("\u00C9CLAT"), "Third"}));
    EXPECT_EQ(cache.lowerNames(entry), (QStringList{QStringLiteral("\u00E9clat"), "third"}));
    const QList<TvColor> colours = cache.colors(entry);
    ASSERT_EQ(colours.size(), 3);
    for (const LabIlluminant white : {LabIlluminant::d50, LabIlluminant::d65}) {
        const QList<TvColor::Lab> labs = cache.labs(entry, white);
        ASSERT_EQ(labs.size(), 3);
        for (qsizetype i = 0; i < 3; ++i) {
            EXPECT_EQ(labs[i].L, colours[i].lab(white).L);
            EXPECT_EQ(labs[i].b, colours[i].lab(white).b);
        }
    }

    QFile::remove(path); // gone, but the cached list stays
    EXPECT_EQ(cache.swatches(entry).size(), 3);
    cache.clear();
    EXPECT_TRUE(cache.swatches(entry).isEmpty());
    write(path, gpl(2)); // an unreadable entry is not read again until cleared
    EXPECT_TRUE(cache.swatches(entry).isEmpty());
    cache.clear();
    EXPECT_EQ(cache.swatches(entry).size(), 2);
}

// The cache keeps palettes in a smaller form than the readers give: whatever
// a palette holds comes back from it exactly as read.
TEST_F(StoreTest, CacheGivesBackEveryPaletteExactlyAsRead)
{
    ColorList bytes(QStringLiteral("Bytes"));
    bytes.setColor(TvColor(1, 0, 128 / 255.0, 1), QStringLiteral("Red Mixed CASE"));
    bytes.setColor(TvColor(0, 1, 0, 64 / 255.0), QStringLiteral("Éclat ΣΑ"));
    ColorList odd(QStringLiteral("Odd"));
    odd.setColor(TvColor(0.1, 0.2, 0.3, 1), QStringLiteral("two\nlines"));
    odd.setColor(TvColor(1.2, -0.1, 0.5, 1), QString());
    odd.setColor(TvColor(-0.0, 0.5, 0.5, 1), QStringLiteral("Lone ") + QChar(0xD800));
    ColorList empty(QStringLiteral("Empty"));
    for (const ColorList& list : {bytes, odd, empty})
        ColorListRegistry::shared().attach(list);
    write(tree.filePath("F/mixed.gpl"), "GIMP Palette\n1 2 3\n4 5 6 \xc3\x89" "CLAT\n7 8 9\tThird\n255 255 255\n");
    write(tree.filePath("F/floats.ase"), ase());

    QList<Entry> entries;
    for (const char* list : {"Bytes", "Odd", "Empty"})
        entries << Entry{QString::fromLatin1(list), std::nullopt, std::nullopt, std::nullopt};
    for (const char* file : {"F/mixed.gpl", "F/floats.ase"})
        entries << Entry{QStringLiteral("file"), QUuid::createUuid(), tree.filePath(file), std::nullopt};
    PaletteCache cache;
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.id().toStdString());
        const PaletteFile::Swatches read = PaletteCache::load(entry);
        QList<TvColor> colours;
        QStringList names;
        QStringList lower;
        for (const PaletteFile::Swatch& s : read) {
            colours << s.color;
            if (s.name) {
                names << *s.name;
                lower << s.name->toLower();
            }
        }
        EXPECT_EQ(cache.swatchCount(entry), read.size());
        EXPECT_EQ(cache.names(entry), names);
        EXPECT_EQ(cache.lowerNames(entry), lower);
        const QList<TvColor> cached = cache.colors(entry);
        ASSERT_EQ(cached.size(), colours.size());
        const QList<TvColor::Lab> labs = cache.labs(entry, LabIlluminant::d50);
        for (qsizetype i = 0; i < colours.size(); ++i) {
            EXPECT_EQ(std::signbit(cached[i].r), std::signbit(colours[i].r)) << i;
            EXPECT_EQ(cached[i], colours[i]) << i;
            EXPECT_EQ(labs[i].L, colours[i].lab(LabIlluminant::d50).L) << i;
            EXPECT_EQ(labs[i].a, colours[i].lab(LabIlluminant::d50).a) << i;
        }
        const PaletteFile::Swatches swatches = cache.swatches(entry);
        ASSERT_EQ(swatches.size(), read.size());
        for (qsizetype i = 0; i < read.size(); ++i) {
            EXPECT_EQ(swatches[i].color, read[i].color) << i;
            EXPECT_EQ(swatches[i].name, read[i].name) << i;
        }
        // What a search reads: the lower-cased names in UTF-8, a line break after each.
        QByteArray text;
        for (const QString& name : lower)
            text += name.toUtf8() + '\n';
        if (!QString::fromUtf8(text).contains(QChar(0xFFFD))) {
            EXPECT_EQ(cache.searchText(entry), text);
            expectSearchFindsWhatNamesHold(cache, entry);
        }
    }
}

// GIMP palettes of UTF-8 text are read straight into the cache's form: what
// comes back, and what a search finds, is what the reader and the name rule
// give, case by case.
TEST_F(StoreTest, CachedGimpPalettesReadAsTheReaderReadsThem)
{
    const QByteArray cases[] = {
        "GIMP Palette\nName: Plain\n#\n  1   2   3\tFirst\n255 255 255 Second Name\n",
        "GIMP Palette\r\nName: Windows\r\n10 20 30\tCR LF\r\n40 50 60\r\n",
        "GIMP Palette\r7 8 9 Old Mac\r\r1 1 1\tUntitled\r",
        "\n\nGIMP Palettes and more\n1 2 3 Ok\n",
        "   GIMP Palette\n1 2 3 Indented header\n",
        "GIMP Palette\n\t 1\t2 3 \t Tabs\t \n# 4 5 6 comment\n  # 7 8 9 indented comment\n",
        "GIMP Palette\n1 2 3 \x01" "Ctrl\x1f" "Inside\x7f\n4 5 6 \x7f\x01 \n7 8 9  UNTITLED \n10 11 12 untitledx\n",
        "GIMP Palette\n1 2 3\x0bVertical\x0c" "Feed\n",
        "GIMP Palette\n256 0 0 Too big\n1 2 Only two\n1 2 3x Glued\n1 2 99999999999999999999 Overflow\n",
        "GIMP Palette\n-1 2 3 Minus\n+1 2 3 Plus\n1,2,3 Commas\n",
        "GIMP Palette\nName: Nothing\n#\n",
        "Not a palette\n1 2 3 x\n",
        "",
        "GIMP Palette",
        "GIMP Palette\n0 0 0\n",
        "GIMP Palette\n12 34 56 MiXeD Case 7 ~!@\n",
        "GIMP Palette\n1 2 3 \xc3\x89" "CLAT\n4 5 6 Plain\n",
        "GIMP Palette\n1 2 3 Latin \xe9\n",
        // UTF-8 names: upper and lower case past ASCII, several scripts.
        "GIMP Palette\n1 2 3 Caf\xc3\xa9 cr\xc3\xa8me\n4 5 6 \xe6\x97\xa5\xe6\xb2\xa1\n"
        "7 8 9 \xd0\x97\xd0\x90\xd0\x9a\xd0\x90\xd0\xa2 \xce\x98\xce\xac\xce\xbb\xce\xb1\xcf\x83\xcf\x83\xce\xb1 2\n"
        "10 11 12 \xc3\x96LFARBE\r\n13 14 15 \xe2\x80\x8b" "A\n",
        // Spaces and controls past ASCII at the ends and inside: NEL, no-break
        // space, ideographic space, line separator, a format character alone.
        "GIMP Palette\n1 2 3 \xc2\x85\xc2\xa0" "Ends\xe3\x80\x80\n4 5 6 In\xc2\x85side\xe2\x80\xa8x\n"
        "7 8 9 \xe2\x80\x8b\n10 11 12 \xc2\xa0\xc2\x85\n13 14 15 \xc2\x9f\n",
        // "Untitled" in other forms: full-width, dotted capital I, with a no-break space.
        "GIMP Palette\n1 2 3 \xef\xbc\xb5ntitled\n4 5 6 UNT\xc4\xb0TLED\n7 8 9 \xc2\xa0Untitled\xc2\xa0\n",
        // Characters whose lower case takes other bytes, or more of them.
        "GIMP Palette\n1 2 3 \xc4\xb0stanbul\n4 5 6 \xc8\xba\n7 8 9 \xe2\x85\xab\n10 11 12 \xf0\x90\x90\x80\n",
        "GIMP Palette\n1 2 3 \xf0\x9f\x8e\xa8 Stra\xc3\x9f\xc3\x89\n",
        // Not strict UTF-8: a byte order mark, overlong, surrogate, noncharacter, cut short.
        "\xef\xbb\xbfGIMP Palette\n1 2 3 Bom \xc3\xa9\n",
        "GIMP Palette\n1 2 3 Over\xc0\xaflong\n",
        "GIMP Palette\n1 2 3 Sur\xed\xa0\x80rogate\n",
        "GIMP Palette\n1 2 3 Non\xef\xbf\xbe\n",
        "GIMP Palette\n1 2 3 Cut \xe6\x97",
    };
    int n = 0;
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        const QString path = tree.filePath(QStringLiteral("G/case%1.gpl").arg(n++));
        write(path, bytes);
        const Entry entry{QStringLiteral("case"), QUuid::createUuid(), path, std::nullopt};
        const PaletteFile::Swatches read = PaletteFile::gpl(bytes).value_or(PaletteFile::Swatches());
        PaletteCache cache;
        const PaletteFile::Swatches cached = cache.swatches(entry);
        ASSERT_EQ(cached.size(), read.size());
        QStringList lower;
        for (qsizetype i = 0; i < read.size(); ++i) {
            EXPECT_EQ(cached[i].color, read[i].color) << i;
            EXPECT_EQ(cached[i].name, read[i].name) << i;
            if (read[i].name)
                lower << read[i].name->toLower();
        }
        EXPECT_EQ(cache.lowerNames(entry), lower);
        EXPECT_EQ(cache.swatchCount(entry), read.size());
        QByteArray text;
        for (const QString& name : lower)
            text += name.toUtf8() + '\n';
        EXPECT_EQ(cache.searchText(entry), text);
        expectSearchFindsWhatNamesHold(cache, entry);
    }
}

// The cache keeps a palette's colours (with or without alpha), its names and
// any lower-cased copy of them in one block: whatever the mix, each part
// comes back whole, the first and the last name are found where they are, and
// a search text taken from the cache outlives the cache's clear().
TEST_F(StoreTest, APaletteKeptInOneBlockGivesBackEachPartWhole)
{
    // Names that are plain ASCII, that lower in the same bytes past ASCII,
    // none, and names that lower into other bytes ("İ"): the first `kinds`.
    const auto nameOf = [](int i, int kinds) -> std::optional<QString> {
        static const QStringList stems{QStringLiteral("Coral"), QStringLiteral("Café Закат"), QString(),
                                       QStringLiteral("İstanbul")};
        const QString& stem = stems[qsizetype(i % kinds)];
        return stem.isEmpty() ? std::nullopt : std::optional<QString>(stem + u' ' + QString::number(i));
    };
    const auto gplOf = [&](int count, int kinds) {
        QByteArray out("GIMP Palette\n");
        for (int i = 0; i < count; ++i) {
            const auto name = nameOf(i, kinds);
            out += QByteArray::number(i % 256) + ' ' + QByteArray::number(i / 256 % 256) + " 7";
            out += name ? ' ' + name->toUtf8() + '\n' : QByteArray("\n");
        }
        return out;
    };
    // Colour lists key every swatch, so theirs are all named; they hold alpha,
    // and colours that no 8-bit word holds.
    const auto listOf = [&](const QString& name, int count, int kinds, double green) {
        ColorList list(name);
        for (int i = 0; i < count; ++i)
            list.setColor(TvColor((i % 256) / 255.0, green, 1, (i * 7 % 256) / 255.0),
                          nameOf(i, kinds).value_or(QStringLiteral("Key %1").arg(i)));
        ColorListRegistry::shared().attach(list);
        return Entry{name, std::nullopt, std::nullopt, std::nullopt};
    };
    const struct {
        const char* what;
        Entry entry;
    } cases[] = {
        {"many opaque swatches, names of every kind and none",
         {QStringLiteral("g"), QUuid::createUuid(), tree.filePath("K/all.gpl"), std::nullopt}},
        {"names that lower in place and none",
         {QStringLiteral("g"), QUuid::createUuid(), tree.filePath("K/inplace.gpl"), std::nullopt}},
        {"no names at all",
         {QStringLiteral("g"), QUuid::createUuid(), tree.filePath("K/none.gpl"), std::nullopt}},
        {"one swatch", {QStringLiteral("g"), QUuid::createUuid(), tree.filePath("K/one.gpl"), std::nullopt}},
        {"translucent swatches, names of every kind",
         listOf(QStringLiteral("Translucent"), 700, 4, 128 / 255.0)},
        {"colours beyond 8 bits, ASCII names", listOf(QStringLiteral("Fine"), 300, 1, 0.5)},
    };
    write(tree.filePath("K/all.gpl"), gplOf(3000, 4));
    write(tree.filePath("K/inplace.gpl"), gplOf(2000, 3));
    write(tree.filePath("K/none.gpl"), "GIMP Palette\n1 2 3\n4 5 6\n");
    write(tree.filePath("K/one.gpl"), "GIMP Palette\n1 2 3 \xc4\xb0\n");

    PaletteCache cache;
    std::vector<std::pair<PaletteCache::Searchable, QByteArray>> kept; // and the last name lower-cased
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PaletteFile::Swatches read = PaletteCache::load(c.entry);
        ASSERT_FALSE(read.isEmpty());
        QStringList names;
        QStringList lower;
        QByteArray text;
        for (const PaletteFile::Swatch& s : read) {
            if (s.name) {
                names << *s.name;
                lower << s.name->toLower();
                text += lower.last().toUtf8() + '\n';
            }
        }
        EXPECT_EQ(cache.swatchCount(c.entry), read.size());
        const QList<TvColor> colours = cache.colors(c.entry);
        ASSERT_EQ(colours.size(), read.size());
        for (qsizetype i = 0; i < read.size(); ++i)
            ASSERT_EQ(colours[i], read[i].color) << i;
        EXPECT_EQ(cache.names(c.entry), names);
        EXPECT_EQ(cache.lowerNames(c.entry), lower);
        EXPECT_EQ(cache.searchText(c.entry), text);
        const PaletteFile::Swatches swatches = cache.swatches(c.entry);
        ASSERT_EQ(swatches.size(), read.size());
        for (qsizetype i = 0; i < read.size(); ++i)
            ASSERT_EQ(swatches[i].name, read[i].name) << i;

        const PaletteCache::Searchable searchable = cache.searchable(c.entry);
        EXPECT_FALSE(PaletteCache::holds(searchable, "zzz"));
        if (lower.isEmpty())
            continue;
        for (const QString& name : {lower.first(), lower.last()})
            EXPECT_TRUE(PaletteCache::holds(searchable, name.toUtf8())) << name.toStdString();
        EXPECT_FALSE(PaletteCache::holds(searchable, lower.last().toUtf8() + 'x'));
        kept.emplace_back(searchable, lower.last().toUtf8());
    }

    cache.clear();
    for (const auto& c : cases) // the freed room taken again
        static_cast<void>(cache.names(c.entry));
    for (const auto& [searchable, last] : kept)
        EXPECT_TRUE(PaletteCache::holds(searchable, last)) << last.toStdString();
}

// A search from a byte on finds the first place from there where the
// lower-cased names hold the query, whether that is at the byte itself, a
// few bytes on or far past them, in either case of its letters, where a
// byte is no letter, and where the query goes on past ASCII.
TEST_F(StoreTest, ASearchFromAPlaceFindsWhereTheLoweredNamesFirstHoldTheQuery)
{
    const QString path = tree.filePath("F/from.gpl");
    write(path, "GIMP Palette\n1 2 3 Lagoon Sand\n4 5 6 Caf\xc3\xa9 Lagoon lagoon\n7 8 9 Sea salt and sand for a long "
                "while LAGOON\n1 1 1 \xc3\x96lfarbe L\n3 3 3 At`l and @l\n2 2 2 la\n"
                "5 5 5 Tall@x TALL`y Caf\xc3\xa9s CAF\xc3\x89S \xc3\x89t\xc3\xa9 MA\xc5\xb8\n");
    const Entry entry{QStringLiteral("from"), QUuid::createUuid(), path, std::nullopt};
    PaletteCache cache;
    const PaletteCache::Searchable text = cache.searchable(entry);
    ASSERT_TRUE(text.inPlace);
    const QByteArray lowered = cache.searchText(entry);
    for (const QByteArray& query : {QByteArray("l"), QByteArray("la"), QByteArray("lag"), QByteArray("lagoon"),
                                    QByteArray("s"), QByteArray("sand"), QByteArray("\xc3\xb6l"), QByteArray("a"),
                                    QByteArray(" l"), QByteArray("@l"), QByteArray("`l"), QByteArray("zz"),
                                    QByteArray("all@"), QByteArray("ll`y"), QByteArray("l@x t"),
                                    QByteArray("caf\xc3\xa9"), QByteArray("caf\xc3\xa9s"), QByteArray("lagoon s"),
                                    QByteArray("lz"), QByteArray("a\xc3\xa9"), QByteArray("f\xc3\xa9s"),
                                    QByteArray("s \xc3\xa9t\xc3\xa9"), QByteArray("a\xc3\xbf")}) {
        for (qsizetype from = 0; from <= lowered.size(); ++from)
            ASSERT_EQ(PaletteCache::find(text, query, from), lowered.indexOf(query, from))
                << query.toStdString() << " from " << from;
    }
}

TEST_F(StoreTest, WarmSkipsCachedEntriesAndLoadsListsAndFiles)
{
    write(tree.filePath("W/a.gpl"), gpl(4));
    write(tree.filePath("W/b.ase"), ase());
    write(colors + "/Mine.clr", clr());
    const QList<Entry> entries =
        PaletteStore::available({folder(tree.filePath("W"))}, PaletteStore::available());
    ASSERT_EQ(entries.size(), 3);
    PaletteCache cache;
    int passes = 0;
    cache.warm(entries, [&] { ++passes; });
    runUntil([&] { return passes == 1; });
    ASSERT_EQ(cache.count(), 3);
    EXPECT_EQ(cache.swatches(entries[0]).size(), 1);
    EXPECT_EQ(cache.swatches(entries[1]).size(), 4);
    EXPECT_EQ(cache.swatches(entries[2]).size(), 2);
    for (const Entry& entry : entries) { // what searches read came with them
        EXPECT_EQ(cache.labs(entry, LabIlluminant::d65).size(), cache.colors(entry).size());
        EXPECT_EQ(cache.lowerNames(entry).size(), cache.names(entry).size());
    }

    // All cached: done at once, nothing read (the files are gone and would read empty).
    QDir(tree.filePath("W")).removeRecursively();
    cache.warm(entries, [&] { ++passes; });
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(cache.swatches(entries[1]).size(), 4);
}

// A list warmed whole is done at once the next time, until the cache is
// emptied: then the same list is read again, as its files now are.
TEST_F(StoreTest, AListWarmedWholeIsReadAgainOnceTheCacheIsEmptied)
{
    write(tree.filePath("W/a.gpl"), gpl(2));
    const QList<Entry> entries = PaletteStore::available({folder(tree.filePath("W"))}, std::nullopt);
    ASSERT_EQ(entries.size(), 1);
    PaletteCache cache;
    int passes = 0;
    cache.warm(entries, [&] { ++passes; });
    runUntil([&] { return passes == 1; });
    ASSERT_TRUE(cache.contains(entries[0]));
    cache.warm(entries, [&] { ++passes; });
    EXPECT_EQ(passes, 2);

    write(tree.filePath("W/a.gpl"), gpl(5));
    cache.clear();
    cache.warm(entries, [&] { ++passes; });
    runUntil([&] { return passes == 3; });
    ASSERT_EQ(passes, 3);
    ASSERT_TRUE(cache.contains(entries[0]));
    EXPECT_EQ(cache.swatchCount(entries[0]), 5);
}

// One pass over files of several folders, in and out of each (one folder's
// path the start of another's), reads each from its own folder; a file added
// on disk afterwards is in the next listing and the next pass reads it.
TEST_F(StoreTest, APassReadsEachFileFromItsOwnFolderAndANewFileIsSeen)
{
    const QString a = tree.filePath("P");
    const QString b = tree.filePath("P2");
    write(a + "/one.gpl", gpl(1));
    write(a + "/three.gpl", gpl(3));
    write(b + "/one.gpl", gpl(2));
    write(b + "/four.ase", ase());
    const QList<Entry> listed = PaletteStore::available({folder(a), folder(b)}, std::nullopt);
    ASSERT_EQ(names(listed), (QStringList{"one", "three", "four", "one"}));
    // A, B, A, B: the pass goes back to a folder it left.
    const QList<Entry> entries{listed[0], listed[3], listed[1], listed[2]};
    PaletteCache cache;
    bool done = false;
    cache.warm(entries, [&] { done = true; });
    runUntil([&] { return done; });
    ASSERT_TRUE(done);
    EXPECT_EQ(cache.swatchCount(entries[0]), 1);
    EXPECT_EQ(cache.swatchCount(entries[1]), 2);
    EXPECT_EQ(cache.swatchCount(entries[2]), 3);
    EXPECT_EQ(cache.swatchCount(entries[3]), 2);

    write(a + "/added later.gpl", gpl(5));
    const QList<Entry> again = PaletteStore::available({folder(a), folder(b)}, std::nullopt);
    ASSERT_EQ(names(again), (QStringList{"added later", "one", "three", "four", "one"}));
    done = false;
    cache.warm(again, [&] { done = true; });
    runUntil([&] { return done; });
    ASSERT_TRUE(done);
    EXPECT_EQ(cache.count(), 5);
    EXPECT_EQ(cache.swatchCount(again[0]), 5);
}

TEST_F(StoreTest, AListStoredWhileAPassWaitsIsKept)
{
    const QString path = tree.filePath("R/race.gpl");
    write(path, gpl(5));
    const Entry entry{QStringLiteral("race"), QUuid::createUuid(), path, std::nullopt};
    PaletteCache cache;
    bool done = false;
    cache.warm({entry}, [&] { done = true; }); // the file is being read in the background
    EXPECT_FALSE(done);
    write(path, gpl(2));
    EXPECT_EQ(cache.swatches(entry).size(), 2); // read directly and stored
    runUntil([&] { return done; });
    ASSERT_TRUE(done);
    EXPECT_EQ(cache.swatches(entry).size(), 2); // the pass's result did not replace it
}

TEST_F(StoreTest, APassOlderThanAClearStoresNothingAndACancelledOneStops)
{
    // Found here: a file read before a rescan's clear() was stored after it.
    const QString path = tree.filePath("R/old.gpl");
    write(path, gpl(5));
    const Entry entry{QStringLiteral("old"), QUuid::createUuid(), path, std::nullopt};
    PaletteCache cache;
    int stored = 0;
    QObject::connect(&cache, &PaletteCache::stored, [&] { ++stored; });
    bool done = false;
    const PaletteCache::Warming pass = cache.warm({entry}, [&] { done = true; });
    EXPECT_TRUE(pass.running());
    cache.clear();
    runUntil([&] { return done; });
    ASSERT_TRUE(done);
    EXPECT_FALSE(cache.contains(entry));
    EXPECT_EQ(stored, 0);

    bool cancelledDone = false;
    PaletteCache::Warming cancelled = cache.warm({entry}, [&] { cancelledDone = true; });
    cancelled.cancel();
    EXPECT_FALSE(cancelled.running());
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    EXPECT_FALSE(cancelledDone);
    EXPECT_FALSE(cache.contains(entry));

    cache.warm({entry}, [&] { done = true; });
    done = false;
    runUntil([&] { return done; });
    EXPECT_TRUE(cache.contains(entry));
    EXPECT_GE(stored, 1);
}

} // namespace paletteStore
