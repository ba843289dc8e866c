#include "Services/PaletteStore.h"

#include "Model/ColorNames.h"
#include "Services/ColorList.h"
#include "Services/ColorListRegistry.h"
#include "Services/PaletteCache.h"
#include "Services/SecurityScope.h"

#include "PaletteBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <QThread>

#include <cmath>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Entry = PaletteStore::Entry;

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray gpl(int count)
{
    QByteArray out("GIMP Palette\nName: Test\n#\n");
    for (int i = 0; i < count; ++i)
        out += QByteArray::number(i) + " 20 30 Colour " + QByteArray::number(i) + "\n";
    return out;
}

QByteArray ase()
{
    using namespace PaletteBytes;
    return aseHeader(2) + aseColor(QStringLiteral("Red"), "RGB ", {1, 0, 0}) +
           aseColor(QStringLiteral("Blue"), "RGB ", {0, 0, 1});
}

QByteArray aco()
{
    using namespace PaletteBytes;
    QByteArray out = acoHeader(1, 1);
    for (std::uint16_t v : {0, 65535, 32768, 0, 0})
        u16(out, v);
    return out;
}

QByteArray clr()
{
    ColorList list(QStringLiteral("x"));
    list.setColor(TvColor(0.1, 0.2, 0.3, 1), QStringLiteral("Slate"));
    return list.data();
}

QStringList names(const QList<Entry>& entries)
{
    QStringList out;
    for (const Entry& e : entries)
        out.append(e.name);
    return out;
}

void runUntil(const std::function<bool()>& condition, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Every test starts with an empty Colors folder, no grant, no attached list.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::unsetenv("APP_SANDBOX_CONTAINER_ID");
        SecurityScope::resetForTesting();
        ColorListRegistry::shared().clear();
        PaletteStore::trashedThisSession().clear();
        PaletteStore::setFolderChooser({});
        PaletteStore::setColorsFolderBookmarkSink({});
        colors = PaletteStore::colorsDirectory();
        QFile::remove(colors);
        QDir(colors).removeRecursively();
        QDir().mkpath(colors);
    }
    void TearDown() override
    {
        ::unsetenv("APP_SANDBOX_CONTAINER_ID");
        SecurityScope::resetForTesting();
        ColorListRegistry::shared().clear();
        PaletteStore::setFolderChooser({});
    }
    static void attach(const QString& name)
    {
        ColorList list(name);
        list.setColor(TvColor(1, 0, 0, 1), QStringLiteral("Red"));
        ColorListRegistry::shared().attach(list);
    }
    PaletteLocation folder(const QString& path)
    {
        PaletteLocation l;
        l.nickname = QFileInfo(path).fileName();
        l.path = path;
        return l;
    }

    QString colors;
    QTemporaryDir tree;
};

} // namespace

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
    write(colors + "/Mine.clr", clr());
    write(colors + "/Other.CLR", clr());
    write(colors + "/readme.txt", "x");
    EXPECT_EQ(names(PaletteStore::available()), (QStringList{"Apple", "Crayons", "Mine", "Other"}));
    for (const Entry& e : PaletteStore::available()) {
        EXPECT_FALSE(e.url);
        EXPECT_FALSE(e.location);
        EXPECT_FALSE(e.swatches);
    }

    PaletteStore::trashedThisSession().insert(QStringLiteral("Mine"));
    EXPECT_EQ(names(PaletteStore::available()), (QStringList{"Apple", "Crayons", "Other"}));

    QDir(colors).removeRecursively(); // a missing folder only loses its files
    EXPECT_EQ(names(PaletteStore::available()), (QStringList{"Apple", "Crayons"}));
}

TEST_F(StoreTest, EntryIdentityAndEditability)
{
    const Entry file{QStringLiteral("Sunset"), QUuid::createUuid(), QStringLiteral("/a/Sunset.ase"),
                     std::nullopt};
    const Entry list{QStringLiteral("Sunset"), std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(file.id(), u"/a/Sunset.ase");
    EXPECT_EQ(list.id(), u"Sunset");
    EXPECT_FALSE(file.isEditable());
    EXPECT_TRUE(list.isEditable());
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
    EXPECT_EQ(names(all), (QStringList{"Mine", "dawn", "Sunset", "Sea", "dawn", "Sunset"}));
    EXPECT_EQ(all[1].location, first.id);
    EXPECT_EQ(all[1].url, QDir::cleanPath(a) + "/dawn.gpl");
    EXPECT_EQ(all[4].location, same.id);
    EXPECT_EQ(names(PaletteStore::available({second}, std::nullopt)), QStringList{"Sea"});

    // The Colors folder watched as a folder: skipped with system lists, listed without.
    const PaletteLocation colorsFolder = folder(colors);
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
    ASSERT_EQ(::mkfifo(QFile::encodeName(odd + "/pipe.gpl").constData(), 0600), 0);
    ASSERT_EQ(::symlink("loop.ase", QFile::encodeName(odd + "/loop.ase").constData()), 0);
    ASSERT_EQ(::symlink("/nowhere/at/all.aco", QFile::encodeName(odd + "/broken.aco").constData()), 0);
    write(odd + "/locked.gpl", gpl(1));
    ::chmod(QFile::encodeName(odd + "/locked.gpl").constData(), 0);
    ASSERT_EQ(::symlink(".", QFile::encodeName(odd + "/self").constData()), 0);

    const QList<Entry> entries = PaletteStore::available({folder(odd)}, std::nullopt);
    EXPECT_EQ(names(entries),
              (QStringList{"broken", "empty", "folder", "good", "junk", "locked", "loop", "pipe"}));
    PaletteCache cache;
    bool done = false;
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

    write(colors + "/Reds-Blues.clr", clr());
    const PaletteFile::Swatches fromFile = PaletteStore::loadNamed(QStringLiteral("Reds/Blues"));
    ASSERT_EQ(fromFile.size(), 1);
    EXPECT_EQ(fromFile[0].name, u"Slate");
    EXPECT_TRUE(PaletteStore::loadNamed(QStringLiteral("Nothing")).isEmpty());
    ASSERT_EQ(::mkfifo(QFile::encodeName(colors + "/Pipe.clr").constData(), 0600), 0);
    EXPECT_TRUE(PaletteStore::loadNamed(QStringLiteral("Pipe")).isEmpty());
}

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
    EXPECT_EQ(list->allKeys(), (QStringList{"Sky", navyName, "Sky 2", "Sky 3",
                                            ColorNames::shared().name(TvColor(1, 1, 1, 1))}));
    EXPECT_EQ(list->color(QStringLiteral("Sky 3"))->a, 0.5);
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
    write(colors, "a file where the folder should be");
    const auto error = PaletteStore::save({TvColor(1, 0, 0, 1)}, {}, QStringLiteral("X"));
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->isEmpty());
    EXPECT_TRUE(ColorListRegistry::shared().names().isEmpty());
}

TEST_F(StoreTest, TrashAndPutBackFollowTheFreedesktopTrash)
{
    ASSERT_EQ(PaletteStore::save({TvColor(1, 0, 0, 1)}, {}, QStringLiteral("Mine")), std::nullopt);
    const auto trashed = PaletteStore::trash(QStringLiteral("Mine"));
    ASSERT_TRUE(trashed.succeeded()) << trashed.message.toStdString();
    EXPECT_FALSE(QFile::exists(colors + "/Mine.clr"));
    EXPECT_TRUE(QFile::exists(trashed.url));
    const QString info = QFileInfo(trashed.url).dir().absoluteFilePath("../info/") +
                         QFileInfo(trashed.url).fileName() + ".trashinfo";
    EXPECT_TRUE(QFile::exists(info));
    EXPECT_TRUE(PaletteStore::trashedThisSession().contains(QStringLiteral("Mine")));
    EXPECT_FALSE(names(PaletteStore::available()).contains(QStringLiteral("Mine")));

    // A file that now stands at the old place is never replaced.
    write(colors + "/Mine.clr", "newer");
    EXPECT_FALSE(PaletteStore::putBack(QStringLiteral("Mine"), trashed.url));
    EXPECT_TRUE(PaletteStore::trashedThisSession().contains(QStringLiteral("Mine")));
    QFile f(colors + "/Mine.clr");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("newer"));
    f.close();
    QFile::remove(colors + "/Mine.clr");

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
    for (const char* n : {"Apple", "System", "Crayons", "Web Safe Colors", "Web Safe Colours"}) {
        const auto r = PaletteStore::trash(QString::fromUtf8(n));
        EXPECT_EQ(r.failure, PaletteStore::TrashResult::Failure::noPermission) << n;
    }
    const auto missing = PaletteStore::trash(QStringLiteral("Nothing Here"));
    EXPECT_EQ(missing.failure, PaletteStore::TrashResult::Failure::moveFailed);
    EXPECT_FALSE(missing.message.isEmpty());
    EXPECT_TRUE(PaletteStore::trashedThisSession().isEmpty());
}

TEST_F(StoreTest, SandboxAsksForAFolderUntilOneIsGranted)
{
    ::setenv("APP_SANDBOX_CONTAINER_ID", "", 1);
    int asked = 0;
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
    EXPECT_EQ(asked, 2);

    const QString chosen = tree.filePath("Granted");
    QDir().mkpath(chosen);
    answer = chosen;
    EXPECT_EQ(PaletteStore::save({TvColor(1, 0, 0, 1)}, {}, QStringLiteral("L")), std::nullopt);
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(stored);
    EXPECT_EQ(SecurityScope::granted(), QDir::cleanPath(chosen));
    EXPECT_TRUE(QFile::exists(chosen + "/L.clr"));
    EXPECT_TRUE(PaletteStore::trash(QStringLiteral("L")).succeeded());
    EXPECT_EQ(asked, 3); // granted now: no more questions
}

TEST_F(StoreTest, OutsideTheSandboxNoPanelIsShown)
{
    int asked = 0;
    PaletteStore::setFolderChooser([&](const QString&) {
        ++asked;
        return std::optional<QString>();
    });
    EXPECT_EQ(PaletteStore::writableColorsFolder(), colors);
    EXPECT_EQ(asked, 0);
}
