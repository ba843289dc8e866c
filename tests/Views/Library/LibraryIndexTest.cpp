// The library's search index: whatever was typed before, it keeps and orders
// exactly what a derivation from scratch does, and a longer query only looks
// at what the shorter one kept.
#include "Views/Library/LibraryIndex.h"

#include "Model/NaturalOrder.h"

#include "Services/PaletteCache.h"
#include "Services/PaletteExport.h"
#include "Services/PaletteNameOrder.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace LibraryDerivation;
using Entry = PaletteStore::Entry;

namespace {

bool touch(const QString& path, const QDateTime& when)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(when, QFileDevice::FileModificationTime);
}

struct Library {
    QTemporaryDir dir;
    QList<PaletteLocation> locations;
    QList<Entry> entries;

    Library()
    {
        for (const QString& nickname : {QStringLiteral("Warm"), QStringLiteral("Cold")}) {
            PaletteLocation location;
            location.nickname = nickname;
            location.path = dir.filePath(nickname);
            QDir().mkpath(location.path);
            locations << location;
        }
        // Names that tie apart from case and digits, sizes that tie, dates
        // that tie, and swatch names that only a search of them finds.
        const QStringList names{QStringLiteral("Palette 10"), QStringLiteral("palette 9"), QStringLiteral("Beach"),
                                QStringLiteral("coral"),      QStringLiteral("Coral"),     QStringLiteral("Sea"),
                                QStringLiteral("Éclat"),      QStringLiteral("Zinc 2"),    QStringLiteral("zinc 10")};
        for (int p = 0; p < 36; ++p) {
            const PaletteLocation& location = locations[p % 2];
            const QString name = names[p % names.size()] + (p >= names.size() ? QStringLiteral(" %1").arg(p) : "");
            QList<TvColor> colours;
            QList<std::optional<QString>> swatchNames;
            for (int i = 0; i < 3 + p % 4; ++i) {
                const quint32 v = quint32(p * 2654435761u + i * 40503u) & 0xFFFFFF;
                colours << TvColor(((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0);
                swatchNames << (i == 1 ? std::nullopt
                                       : std::optional(QStringLiteral("%1 Lagoon %2")
                                                           .arg(p % 3 ? QStringLiteral("Blue") : "Green")
                                                           .arg(p * 10 + i)));
            }
            const QString path = location.path + u'/' + name + QStringLiteral(".gpl");
            QFile out(path);
            out.open(QIODevice::WriteOnly);
            out.write(*PaletteExport::data(ExportFormat::gpl, colours, swatchNames, name, {}));
            out.close();
            // A few shared dates, so the date order has ties to keep.
            touch(path, QDateTime::fromSecsSinceEpoch(1'700'000'000 + (p % 5) * 3600));
            entries << Entry{name, location.id, path, std::nullopt};
        }
        entries << Entry{QStringLiteral("Crayons"), std::nullopt, std::nullopt, std::nullopt};
    }

    [[nodiscard]] Inputs inputs(const QString& search) const
    {
        Inputs in;
        in.locations = locations;
        in.available = entries;
        in.search = search;
        return in;
    }
};

struct Sorting {
    const char* name;
    bool byDate;
    bool byName;
    bool ascending;
};

QString describe(const Inputs& in)
{
    return QStringLiteral("'%1' date %2 name %3 ascending %4")
        .arg(in.search)
        .arg(in.sortByDate)
        .arg(in.sortByName)
        .arg(in.ascending);
}

} // namespace

TEST(LibraryIndex, TypingBackspaceColoursAndSortsFindWhatADerivationFinds)
{
    Library library;
    PaletteCache::shared().clear();
    LibraryIndex index;
    const Reader reader = Reader::shared();
    const Sorting sortings[] = {{"name", false, true, true},
                                {"name descending", false, true, false},
                                {"size", false, false, true},
                                {"size descending", false, false, false},
                                {"date", true, true, true},
                                {"date descending", true, false, false}};
    // As typed: letters, Backspace, blanks, swatch names, a colour, a clear.
    const QStringList typed{"",       "c",      "co",     "cor",         "co",     " co ",      "l",
                            "la",     "lag",    "lagoon", "lagoon 1",    "lagoon", "blue",      "green lagoon 2",
                            "#",      "#3a",    "#3A7BD5", "rgb(0 0 0)", "zzz",    "zzzz",      "",
                            "palette", "palette 1", "éclat", "ÉCLAT", "zinc",
                            // Across two swatch names: found in neither.
                            "30\ngreen", QStringLiteral("30") + QChar(0xFFFF) + QStringLiteral("green")};
    int found = 0;
    for (const Sorting& sorting : sortings) {
        for (const QString& search : typed) {
            Inputs in = library.inputs(search);
            in.sortByDate = sorting.byDate;
            in.sortByName = sorting.byName;
            in.ascending = sorting.ascending;
            const QList<Group> expected = matches(in, reader);
            ASSERT_EQ(index.matches(in), expected) << describe(in).toStdString();
            for (const Group& g : expected)
                found += int(g.entries.size());
        }
    }
    EXPECT_GT(found, 300) << "the searches keep something to compare";

    // After the cache is emptied, and after the listing changes.
    PaletteCache::shared().clear();
    Inputs in = library.inputs(QStringLiteral("lagoon"));
    EXPECT_EQ(index.matches(in), matches(in, reader));
    in.available.removeAt(3);
    in.available.move(0, 20);
    EXPECT_EQ(index.matches(in), matches(in, reader));
    in.locations.removeAt(0);
    EXPECT_EQ(index.matches(in), matches(in, reader));

    // A listing in name order already, as a folder's files are listed (a name
    // twice among them), and the same backwards.
    in = library.inputs(QString());
    in.available.append(in.available[4]);
    std::stable_sort(in.available.begin(), in.available.end(),
                     [](const Entry& a, const Entry& b) { return naturalCompare(a.name, b.name) < 0; });
    EXPECT_EQ(index.matches(in), matches(in, reader));
    std::reverse(in.available.begin(), in.available.end());
    EXPECT_EQ(index.matches(in), matches(in, reader));
}

TEST(LibraryIndex, AListingNotedWhereItWasMadeSortsAsADerivationDoes)
{
    Library library;
    PaletteCache::shared().clear();
    const Reader reader = Reader::shared();
    Inputs in = library.inputs(QString());
    // As listed (out of name order), in name order (a name twice), and backwards.
    QList<Entry> sorted = in.available;
    sorted.append(sorted[4]);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Entry& a, const Entry& b) { return naturalCompare(a.name, b.name) < 0; });
    QList<Entry> backwards = sorted;
    std::reverse(backwards.begin(), backwards.end());
    for (const QList<Entry>& listing : {in.available, sorted, backwards}) {
        PaletteNameOrder::note(listing);
        in.available = listing;
        ASSERT_TRUE(PaletteNameOrder::of(in.available));
        for (const bool ascending : {true, false}) {
            in.ascending = ascending;
            LibraryIndex index;
            EXPECT_EQ(index.matches(in), matches(in, reader));
        }
    }
    // Only a listing equal to the one noted is answered: one listed again
    // alike is, the noted one moved about is not.
    const QList<Entry> apart(backwards.cbegin(), backwards.cend());
    EXPECT_TRUE(PaletteNameOrder::of(apart));
    in.available.move(0, 5);
    EXPECT_FALSE(PaletteNameOrder::of(in.available));
    LibraryIndex index;
    EXPECT_EQ(index.matches(in), matches(in, reader));
}

TEST(LibraryIndex, AQueryKeepingWhatTheLastKeptGivesTheSameListsInTheirOrder)
{
    // Every file palette has a swatch named "… Lagoon …": "l", "la" and
    // "lagoon" keep each folder whole, as no query does.
    Library library;
    PaletteCache::shared().clear();
    LibraryIndex index;
    const Reader reader = Reader::shared();
    const auto folderGroups = [&](const QList<Group>& groups) {
        QList<Group> folders;
        for (const Group& g : groups) {
            if (g.id != QStringLiteral("system"))
                folders << g;
        }
        return folders;
    };
    const auto check = [&](const Inputs& in) {
        const QList<Group> got = index.matches(in);
        EXPECT_EQ(got, matches(in, reader)) << describe(in).toStdString();
        return folderGroups(got);
    };
    Inputs in = library.inputs(QString());
    const QList<Group> whole = check(in);
    ASSERT_EQ(whole.size(), 2);
    for (const QString& search : {QStringLiteral("l"), QStringLiteral("la"), QStringLiteral("lagoon")}) {
        in.search = search;
        const QList<Group> kept = check(in);
        ASSERT_EQ(kept.size(), whole.size()) << search.toStdString();
        for (qsizetype g = 0; g < kept.size(); ++g)
            EXPECT_TRUE(kept[g].entries.isSharedWith(whole[g].entries)) << search.toStdString() << " group " << g;
    }
    // The other way round, then fewer, then all again: each as derived.
    in.ascending = false;
    const QList<Group> backwards = check(in);
    ASSERT_EQ(backwards.size(), whole.size());
    EXPECT_FALSE(backwards[0].entries.isSharedWith(whole[0].entries));
    in.ascending = true;
    in.search = QStringLiteral("zinc");
    check(in);
    in.search = QStringLiteral("la");
    check(in);
    in.search.clear();
    check(in);
}

TEST(LibraryIndex, ALongerQuerySearchesOnlyWhatTheShorterKept)
{
    Library library;
    LibraryIndex index;
    const qsizetype all = library.entries.size();
    static_cast<void>(index.matches(library.inputs(QStringLiteral("l"))));
    EXPECT_EQ(index.lastSearched(), all);
    const QList<Group> kept = index.matches(library.inputs(QStringLiteral("la")));
    qsizetype shown = 0;
    for (const Group& g : kept)
        shown += g.entries.size();
    static_cast<void>(index.matches(library.inputs(QStringLiteral("lag"))));
    EXPECT_EQ(index.lastSearched(), shown) << "only the palettes \"la\" kept";
    EXPECT_LT(shown, all);
    // Backspace, or a query that does not hold the last one, searches everything.
    static_cast<void>(index.matches(library.inputs(QStringLiteral("la"))));
    EXPECT_EQ(index.lastSearched(), all);
    static_cast<void>(index.matches(library.inputs(QStringLiteral("sea"))));
    EXPECT_EQ(index.lastSearched(), all);
}

TEST(LibraryIndex, DatesAreReadOnceUntilAWatchedFolderChanges)
{
    Library library;
    LibraryIndex index;
    Inputs in = library.inputs(QString());
    in.sortByDate = true;
    const Reader reader = Reader::shared();
    EXPECT_EQ(index.matches(in), matches(in, reader));
    const qsizetype files = library.entries.size() - 1; // the colour list has no file
    EXPECT_EQ(index.datesRead(), files + 1);
    in.search = QStringLiteral("co");
    in.ascending = false;
    EXPECT_EQ(index.matches(in), matches(in, reader));
    EXPECT_EQ(index.datesRead(), files + 1) << "no file is asked again";

    // A palette saved anew (written whole, then put in place) moves to the
    // end once its folder reports it.
    in.search.clear();
    in.ascending = true;
    const Entry& touched = library.entries[0];
    QSaveFile save(*touched.url);
    ASSERT_TRUE(save.open(QIODevice::WriteOnly));
    save.write("GIMP Palette\nName: Saved\n#\n0 0 0\tBlack\n");
    ASSERT_TRUE(save.commit());
    QDeadlineTimer deadline(5000);
    while (!(index.matches(in).constFirst().entries.constLast() == touched) && !deadline.hasExpired())
        QTest::qWait(20);
    const QList<Group> groups = index.matches(in);
    EXPECT_EQ(groups, matches(in, reader));
    EXPECT_EQ(groups.constFirst().entries.constLast(), touched);
}

// Palette and swatch names whose lower case is not ASCII's: some lower in
// place, some into other lengths ("ẞ", "İ"), some past the first plane.
TEST(LibraryIndex, TypingOnFromWhereTheLastQueryWasFoundFindsWhatADerivationFinds)
{
    QTemporaryDir dir;
    PaletteLocation location;
    location.nickname = QStringLiteral("Everyday");
    location.path = dir.path();
    const QStringList words{QStringLiteral("Café crème"), QStringLiteral("日没"),         QStringLiteral("ΟΔΟΣ"),
                            QStringLiteral("Lagoon"),     QStringLiteral("İstanbul"),     QStringLiteral("GROẞE"),
                            QStringLiteral("Straße"),     QStringLiteral("𝒜lgae"),       QStringLiteral("Éclair"),
                            QStringLiteral("lala"),       QStringLiteral("Закат Лагуна")};
    QList<Entry> entries;
    for (int p = 0; p < 40; ++p) {
        QList<TvColor> colours;
        QList<std::optional<QString>> names;
        for (int i = 0; i < 2 + p % 7; ++i) {
            colours << TvColor(double(i) / 8, double(p % 5) / 4, 0.5);
            const quint32 h = quint32(p) * 2246822519u + quint32(i) * 3266489917u;
            names << QString(words[qsizetype(h % 11u)] + u' ' + words[qsizetype((h >> 8) % 11u)]);
        }
        const QString name = words[p % words.size()] + QStringLiteral(" %1").arg(p);
        const QString path = dir.filePath(QStringLiteral("%1.gpl").arg(p));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(*PaletteExport::data(ExportFormat::gpl, colours, names, name, {}));
        entries << Entry{name, location.id, path, std::nullopt};
    }
    PaletteCache::shared().clear();
    const Reader reader = Reader::shared();
    LibraryIndex index;
    Inputs all;
    all.locations = {location};
    all.available = entries;
    ASSERT_EQ(index.matches(all), matches(all, reader));
    // Half the palettes read before the search texts are taken, as when the
    // window opens during the read-ahead.
    for (qsizetype i = 0; i < entries.size(); i += 2)
        static_cast<void>(PaletteCache::shared().swatchCount(entries[i]));
    const qsizetype held = PaletteCache::shared().count();
    index.prepareSearch();
    EXPECT_EQ(PaletteCache::shared().count(), held) << "the search texts are taken without reading a palette";
    // Each line typed on letter by letter, at its end or its start, then the
    // next line from scratch.
    const QList<QStringList> typed{
        {"l", "la", "lag", "lago", "lagoo", "lagoon", "lagoon ", "lagoon l", "lagoon la"},
        {"a", "la", "ala", "lala", "lala "},
        {"é", "éc", "écl", "écla", "éclair"},
        {"c", "ca", "caf", "café", "café ", "café c", "café cr", "café crème"},
        {"σ", "οσ", "δοσ", "οδοσ", "οδοσ 1"},
        {"日", "日没", "日没 "},
        {"ß", "ssß", "aß", "raße", "straße", "straße "},
        QStringList{QString(QChar(0x307)), QStringLiteral("i") + QChar(0x307), QStringLiteral("i") + QChar(0x307) + "s"},
        {"𝒜", "𝒜l", "𝒜lgae", "𝒜lgae 𝒜"},
        {"а", "ла", "лаг", "лагуна", "т лагуна"}};
    for (const QStringList& line : typed) {
        for (const QString& search : line) {
            Inputs in;
            in.locations = {location};
            in.available = entries;
            in.search = search;
            ASSERT_EQ(index.matches(in), matches(in, reader)) << search.toStdString();
        }
    }

    // Texts taken, then the palettes read afresh with other swatch names.
    index.prepareSearch();
    PaletteCache::shared().clear();
    QFile changed(*entries[0].url);
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
    changed.write("GIMP Palette\nName: x\n#\n0 0 0\tQuetzal\n");
    changed.close();
    index.prepareSearch();
    Inputs in = all;
    in.search = QStringLiteral("quetzal");
    const QList<Group> found = index.matches(in);
    EXPECT_EQ(found, matches(in, reader));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].entries, QList<Entry>{entries[0]});
}

// Names past ASCII are not lowered where an ASCII query cannot begin in
// them, and a name that did not hold the last query is not searched for a
// longer one: neither loses a palette a derivation keeps. Only the Kelvin
// sign lowers into ASCII, one code unit for one ("İ" lowers into two); a name
// holding either is found by its ASCII letter, and a name that held the
// shorter query but not the longer still has its swatch names searched.
TEST(LibraryIndex, NamesSkippedUnloweredOrUnsearchedFindWhatADerivationFinds)
{
    QList<char16_t> intoAscii;
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
        if (QChar::toLower(c) < 0x80)
            intoAscii << char16_t(c);
    }
    EXPECT_EQ(intoAscii, QList<char16_t>{0x212A});

    QTemporaryDir dir;
    PaletteLocation location;
    location.nickname = QStringLiteral("Everyday");
    location.path = dir.path();
    struct Named {
        QString name;
        QStringList swatches;
    };
    const QList<Named> palettes{
        {QStringLiteral("\u212Aelvin"), {QStringLiteral("Ash")}},
        {QStringLiteral("Dar\u212A"), {QStringLiteral("Ash")}},
        {QStringLiteral("\u0130zmir"), {QStringLiteral("Ash")}},
        {QStringLiteral("Lala"), {QStringLiteral("Café Lagoon"), QStringLiteral("Sand")}},
        {QStringLiteral("Lagoon"), {QStringLiteral("Sand")}},
        {QStringLiteral("Θάλασσα"), {QStringLiteral("Lagoon blue")}},
        {QStringLiteral("Éclair"), {QStringLiteral("Sand"), QStringLiteral("lagoon")}},
        {QStringLiteral("Sea"), {QStringLiteral("Kelp"), QStringLiteral("\u212Aelp")}}};
    QList<Entry> entries;
    for (qsizetype p = 0; p < palettes.size(); ++p) {
        QList<TvColor> colours;
        QList<std::optional<QString>> names;
        for (qsizetype i = 0; i < palettes[p].swatches.size(); ++i) {
            colours << TvColor(double(i) / 4, double(p) / 8, 0.5);
            names << palettes[p].swatches[i];
        }
        const QString path = dir.filePath(QStringLiteral("%1.gpl").arg(p));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(*PaletteExport::data(ExportFormat::gpl, colours, names, palettes[p].name, {}));
        entries << Entry{palettes[p].name, location.id, path, std::nullopt};
    }
    PaletteCache::shared().clear();
    const Reader reader = Reader::shared();
    LibraryIndex index;
    const QList<QStringList> typed{{"k", "ke", "kel", "kelv", "kelvin"},
                                   {"r", "ar", "ark", "dark"},
                                   {"i", "iz", "izm", "zmir"},
                                   {"l", "la", "lag", "lago", "lagoon", "lagoon "},
                                   {"a", "la", "ala", "lala"},
                                   {"k", "ke", "kel", "kelp"}};
    for (const QStringList& line : typed) {
        for (const QString& search : line) {
            Inputs in;
            in.locations = {location};
            in.available = entries;
            in.search = search;
            const QList<Group> expected = matches(in, reader);
            ASSERT_EQ(index.matches(in), expected) << search.toStdString();
        }
    }
    Inputs in;
    in.locations = {location};
    in.available = entries;
    in.search = QStringLiteral("kel");
    const QList<Group> found = index.matches(in);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].entries.size(), 2) << "the Kelvin sign's name, and the kelp's swatches";
}

// A folder renamed while its palettes stay is titled by its new nickname.
TEST(LibraryIndex, AGroupIsTitledByItsFoldersNicknameAsItStands)
{
    Library library;
    LibraryIndex index;
    const Reader reader = Reader::shared();
    Inputs in = library.inputs(QString());
    for (const QString& nickname : {QStringLiteral("Warm"), QStringLiteral("Sunny"), QStringLiteral("Été")}) {
        in.locations[0].nickname = nickname;
        const QList<Group> groups = index.matches(in);
        EXPECT_EQ(groups, matches(in, reader)) << nickname.toStdString();
        ASSERT_FALSE(groups.isEmpty());
        EXPECT_EQ(groups[0].title, nickname.toUpper());
    }
}

// Names long enough to be looked at several code units at a time: the query
// in either case at every place in names of a few lengths, beside units that
// differ from its first only in the case bit, and in none.
TEST(LibraryIndex, AQueryAnywhereInALongNameFindsWhatADerivationFinds)
{
    QTemporaryDir dir;
    PaletteLocation location;
    location.nickname = QStringLiteral("Long");
    location.path = dir.path();
    struct Case {
        QString query;  // as typed
        QString placed; // as it stands in the names
        QString filler; // around it, holding no match
    };
    // "İ" and a surrogate pair do not lower one unit for one: "İz" lowers to
    // "i̇z", and the Deseret "𐐀" to "𐐨" only as a pair.
    const QList<Case> cases{
        {QStringLiteral("lagoon"), QStringLiteral("LaGoon"), QStringLiteral("L\u014C\u0142lagoo{x")},
        {QStringLiteral("[a"), QStringLiteral("[A"), QStringLiteral("{a[b;\u00C0")},
        {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("\u0011Q2\u00D1")},
        {QStringLiteral("ke"), QStringLiteral("\u212AE"), QStringLiteral("KxkK\u212A")},
        {QStringLiteral("é"), QStringLiteral("É"), QStringLiteral("e\u00C8E")},
        {QStringLiteral("i\u0307z"), QStringLiteral("\u0130z"), QStringLiteral("ixZ-")},
        {QStringLiteral("\U00010428"), QStringLiteral("\U00010400"), QStringLiteral("ab")}};
    QList<Entry> entries;
    const auto add = [&](const QString& name) {
        const QString path = dir.filePath(QStringLiteral("%1.gpl").arg(entries.size()));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(*PaletteExport::data(ExportFormat::gpl, {TvColor(0.2, 0.4, 0.6)}, {QStringLiteral("Ash")}, name, {}));
        entries << Entry{name, location.id, path, std::nullopt};
    };
    for (const Case& c : cases) {
        for (const int length : {7, 8, 9, 15, 16, 17, 24}) {
            QString filler;
            while (filler.size() < length)
                filler += c.filler;
            filler.truncate(length);
            add(filler);
            for (int at = 0; at + c.placed.size() <= length; ++at)
                add(QString(filler).replace(at, c.placed.size(), c.placed));
        }
    }
    PaletteCache::shared().clear();
    const Reader reader = Reader::shared();
    for (const Case& c : cases) {
        LibraryIndex index;
        Inputs in;
        in.locations = {location};
        in.available = entries;
        in.search = c.query;
        const QList<Group> expected = matches(in, reader);
        ASSERT_EQ(expected.size(), 1) << c.query.toStdString();
        EXPECT_GT(expected[0].entries.size(), 40) << c.query.toStdString();
        EXPECT_EQ(index.matches(in), expected) << c.query.toStdString();
    }
}
