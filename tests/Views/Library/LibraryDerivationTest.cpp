// What the library shows: groups, the text and colour search, the orders,
// folding and caps, and where keys walk. Headless: palettes come from a table.
#include "Views/Library/LibraryDerivation.h"

#include "Services/PaletteCache.h"
#include "Services/PaletteExport.h"

#include <QColor>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace LibraryDerivation;
using Entry = PaletteStore::Entry;

namespace {

struct Library {
    QHash<QString, QList<TvColor>> colours;
    QHash<QString, QStringList> names;
    QHash<QString, QDateTime> dates;
    // Mutable because the reader is made by a const method, yet its date function has to count its
    // calls.
    mutable int dateReads = 0;

    // The functions hold a pointer to this Library, so it must outlive the reader; changes made to
    // the tables afterwards are still seen. The lowerNames and labs functions are not set here, so
    // these tests run without cached values.
    Reader reader() const
    {
        Reader r;
        r.colors = [this](const Entry& e) { return colours.value(e.id()); };
        r.names = [this](const Entry& e) { return names.value(e.id()); };
        r.modified = [this](const Entry& e) {
            ++dateReads;
            return dates.value(e.id(), distantPast());
        };
        return r;
    }
};

// The id is left as the location's constructor sets it, and the tests depend on two folders having
// different ids. The path is a dummy; a test that needs real files replaces it.
PaletteLocation folder(const QString& nickname)
{
    PaletteLocation l;
    l.nickname = nickname;
    l.path = QStringLiteral("/nowhere");
    return l;
}

// An entry that belongs to a folder: it carries the folder's id and a path such as
// /p/Swatches/Sea.gpl. No file is created.
Entry file(const QString& name, const PaletteLocation& in)
{
    return {name, in.id, QStringLiteral("/p/") + in.nickname + u'/' + name + QStringLiteral(".gpl"), std::nullopt};
}

// An entry with neither folder nor path, which the derivation puts in the "system" group.
Entry list(const QString& name)
{
    return {name, std::nullopt, std::nullopt, std::nullopt};
}

QStringList namesOf(const QList<Entry>& entries)
{
    QStringList out;
    for (const Entry& e : entries)
        out << e.name;
    return out;
}

// Takes the hue in degrees and wraps it at 360, so 363 gives 3. The hue must not be negative: fmod
// keeps the sign, and QColor expects a value from 0 to 1.
TvColor hsb(double degrees, double s, double b)
{
    const QColor c = QColor::fromHsvF(float(std::fmod(degrees, 360.0) / 360.0), float(s), float(b));
    return TvColor(c.redF(), c.greenF(), c.blueF());
}

} // namespace

TEST(LibraryGroups, FoldersInOrderOfflineMarkedSystemLast)
{
    const PaletteLocation a = folder(QStringLiteral("Swatches"));
    const PaletteLocation empty = folder(QStringLiteral("Empty"));
    const PaletteLocation gone = folder(QStringLiteral("Volume"));
    const PaletteLocation removed = folder(QStringLiteral("Removed"));
    Inputs in;
    in.locations = {a, empty, gone};
    in.offline = {gone.id};
    // The system entry comes first in the input yet must end up in the last group. "Old" lies in a
    // folder that is not among the locations, so it must appear nowhere.
    in.available = {list(QStringLiteral("Apple")), file(QStringLiteral("Sea"), a),
                    file(QStringLiteral("Old"), removed)};
    Library lib;
    const QList<Group> groups = matches(in, lib.reader());
    // Four folders and a system entry leave three groups: the online folder without entries is
    // dropped, while the offline one stays, empty, so that it can be marked.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].id, a.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(groups[0].title, QStringLiteral("SWATCHES"));
    EXPECT_EQ(namesOf(groups[0].entries), QStringList{QStringLiteral("Sea")});
    EXPECT_EQ(groups[1].title, QStringLiteral("VOLUME"));
    EXPECT_EQ(groups[1].trailing, QStringLiteral("OFFLINE"));
    EXPECT_TRUE(groups[1].offline);
    EXPECT_TRUE(groups[1].entries.isEmpty());
    EXPECT_EQ(groups[2].id, QStringLiteral("system"));
    EXPECT_EQ(namesOf(groups[2].entries), QStringList{QStringLiteral("Apple")});

    // With no locations and no entries there is not even an empty system group.
    EXPECT_TRUE(matches(Inputs{}, lib.reader()).isEmpty());
}

TEST(LibraryGroups, TextSearchLooksAtNamesThenSwatchNames)
{
    const PaletteLocation a = folder(QStringLiteral("A"));
    Inputs in;
    in.locations = {a};
    in.available = {file(QStringLiteral("Blue Hour"), a), file(QStringLiteral("BLUEPRINT"), a),
                    file(QStringLiteral("Sea"), a), file(QStringLiteral("Coral"), a), list(QStringLiteral("Crayons"))};
    Library lib;
    // "Sea" can match only through its second swatch name, and "Coral" has a swatch name that does
    // not match, so a hit on any swatch is enough and merely having names is not.
    lib.names[in.available[2].id()] = {QStringLiteral("Foam"), QStringLiteral("Blue Lagoon")};
    lib.names[in.available[3].id()] = {QStringLiteral("Red")};
    // The blanks and the tab around the word must be trimmed and case ignored, or "Blue Hour" and
    // "BLUEPRINT" would not be found.
    in.search = QStringLiteral("  blue\t");
    const QList<Group> groups = matches(in, lib.reader());
    ASSERT_EQ(groups.size(), 1) << "a group that keeps nothing is left out";
    EXPECT_EQ(namesOf(groups[0].entries),
              (QStringList{QStringLiteral("Blue Hour"), QStringLiteral("BLUEPRINT"), QStringLiteral("Sea")}));

    // A search of blanks filters nothing, so all four files and the system entry come back. It
    // still counts as a search for folding: the collapsed group opens, and folds again only once
    // the text is truly empty.
    in.search = QStringLiteral("   ");
    in.collapsed = {QStringLiteral("system")};
    const QList<Group> all = matches(in, lib.reader());
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].entries.size(), 4);
    EXPECT_FALSE(isFolded(all[1], in)) << "blanks unfold every group";
    in.search.clear();
    EXPECT_TRUE(isFolded(all[1], in));
}

TEST(LibraryGroups, EachSortKeyWithTiesAndReversal)
{
    const PaletteLocation a = folder(QStringLiteral("A"));
    const QList<Entry> entries{file(QStringLiteral("Palette 10"), a), file(QStringLiteral("beach"), a),
                               file(QStringLiteral("Palette 2"), a), file(QStringLiteral("Coral"), a),
                               file(QStringLiteral("Unread"), a)};
    Library lib;
    // The sizes are 3, 2, 3 and 1, and "Unread" has no colours at all. The two palettes of size 3
    // form the tie, with "Palette 10" given before "Palette 2".
    lib.colours[entries[0].id()] = QList<TvColor>(3, TvColor(1, 0, 0));
    lib.colours[entries[1].id()] = QList<TvColor>(2, TvColor(1, 0, 0));
    lib.colours[entries[2].id()] = QList<TvColor>(3, TvColor(1, 0, 0));
    lib.colours[entries[3].id()] = QList<TvColor>(1, TvColor(1, 0, 0));
    const QDateTime t0(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    // "beach" and "Palette 2" share a date to form a tie, and "Unread" gets none, so it reads as
    // the distant past and sorts before the dated ones.
    lib.dates[entries[0].id()] = t0.addDays(3);
    lib.dates[entries[1].id()] = t0.addDays(1);
    lib.dates[entries[2].id()] = t0.addDays(1);
    lib.dates[entries[3].id()] = t0;

    struct Row {
        const char* name;
        bool byDate;
        bool byName;
        bool ascending;
        QStringList order;
    };
    // Names compare without regard to case and with numbers by value, so 2 comes before 10. Ties
    // keep the input order when ascending, and descending is the exact reverse: by size, "Palette
    // 10" then "Palette 2" becomes "Palette 2" then "Palette 10". With both flags set the date
    // decides.
    const std::vector<Row> rows = {
        {"name", false, true, true, {"beach", "Coral", "Palette 2", "Palette 10", "Unread"}},
        {"name, descending", false, true, false, {"Unread", "Palette 10", "Palette 2", "Coral", "beach"}},
        {"size, unread first, ties kept", false, false, true, {"Unread", "Coral", "beach", "Palette 10", "Palette 2"}},
        {"size descending mirrors ties", false, false, false, {"Palette 2", "Palette 10", "beach", "Coral", "Unread"}},
        {"date over name, undated first", true, true, true, {"Unread", "Coral", "beach", "Palette 2", "Palette 10"}},
        {"date descending", true, false, false, {"Palette 10", "Palette 2", "beach", "Coral", "Unread"}},
    };
    for (const Row& row : rows) {
        Inputs in;
        in.sortByDate = row.byDate;
        in.sortByName = row.byName;
        in.ascending = row.ascending;
        // Reset for each row, so the count below covers a single sort. Five entries must cost five
        // reads; reading inside the comparison would cost more.
        lib.dateReads = 0;
        EXPECT_EQ(namesOf(keep(entries, in, lib.reader())), row.order) << row.name;
        if (row.byDate) {
            EXPECT_EQ(lib.dateReads, entries.size()) << "each date read once: " << row.name;
        }
    }
}

TEST(LibraryColourSearch, WhichTextIsAColour)
{
    struct Row {
        const char* search;
        std::optional<QString> hex;
    };
    // Six hex digits count as a colour with or without the hash, but three without it do not, and
    // colour names stay text searches. In the hsl row green is half of 255, 127.5, which rounds to
    // 128, or 80 in hex.
    const std::vector<Row> rows = {
        {"#ff8800", QStringLiteral("#FF8800")},  {"  #FF8800 ", QStringLiteral("#FF8800")},
        {"ff8800", QStringLiteral("#FF8800")},   {"rgb(255, 136, 0)", QStringLiteral("#FF8800")},
        {"hsl(30, 100%, 50%)", QStringLiteral("#FF8000")},
        {"blue", std::nullopt},                  {"rgb", std::nullopt},
        {"abc", std::nullopt},                   {"", std::nullopt},
    };
    for (const Row& row : rows) {
        const auto colour = searchedColour(QString::fromUtf8(row.search));
        EXPECT_EQ(colour ? std::optional<QString>(colour->hex()) : std::nullopt, row.hex) << row.search;
    }
    EXPECT_TRUE(searchedColour(QStringLiteral("facade"))) << "a hex word is a colour, not a text search";
}

TEST(LibraryColourSearch, MatchKindsAndTheirBounds)
{
    // Both bounds include their limit: 1 for exact and 3 for close. A distance that is not a
    // number must fail, since it would otherwise pass for a match.
    EXPECT_TRUE(withinBound(1.0, ColourMatch::exact));
    EXPECT_FALSE(withinBound(1.0001, ColourMatch::exact));
    EXPECT_TRUE(withinBound(3.0, ColourMatch::close));
    EXPECT_FALSE(withinBound(3.0001, ColourMatch::close));
    EXPECT_FALSE(withinBound(std::nan(""), ColourMatch::close));

    const TvColor searched = hsb(355, 0.8, 0.9);
    struct Row {
        const char* name;
        TvColor swatch;
        std::optional<double> gap;
    };
    // Hue distance goes the short way round the circle: from 355 to 3 is 8 degrees, not 352. A gap
    // of 8 matches and 11 does not. Low brightness does not rule a swatch out, but low saturation
    // does, even at the very same hue.
    const std::vector<Row> rows = {
        {"3° across zero", hsb(3, 0.8, 0.9), 8},
        {"6° is 11 away", hsb(6, 0.8, 0.9), std::nullopt},
        {"dark but saturated", hsb(358, 0.9, 0.15), 3},
        {"too grey", hsb(355, 0.1, 0.9), std::nullopt},
    };
    for (const Row& row : rows) {
        const auto gap = matchTest(row.swatch, searched, ColourMatch::hue, LabIlluminant::d50);
        // Asserted, not expected, so that both values are known to be present before they are
        // dereferenced below.
        ASSERT_EQ(gap.has_value(), row.gap.has_value()) << row.name;
        if (gap) {
            // The tolerance covers the rounding of the trip from hue to RGB floats and back.
            EXPECT_NEAR(*gap, *row.gap, 0.01) << row.name;
        }
    }
    EXPECT_FALSE(matchTest(hsb(355, 0.8, 0.9), hsb(355, 0.14, 0.9), ColourMatch::hue, LabIlluminant::d50))
        << "a searched colour of saturation 0.14 matches nothing by hue";
    // A grey has no hue to compare, so even two identical greys do not match by hue, while the
    // same pair matches as exact.
    EXPECT_FALSE(matchTest(TvColor(0.5, 0.5, 0.5), TvColor(0.5, 0.5, 0.5), ColourMatch::hue, LabIlluminant::d50));
    EXPECT_TRUE(matchTest(TvColor(0.5, 0.5, 0.5), TvColor(0.5, 0.5, 0.5), ColourMatch::exact, LabIlluminant::d50));

    EXPECT_EQ(matchInForce(QStringLiteral("near")), ColourMatch::close);
    EXPECT_EQ(matchInForce(QStringLiteral("hue")), ColourMatch::hue);
}

TEST(LibraryColourSearch, HighlightIsTheFirstClosestAndOrdersTheGroup)
{
    const TvColor target(1, 0.5, 0);
    // Blue is out of reach, the second colour is close but not equal, and the last two are both at
    // distance 0. The result must be index 2: a nearer colour replaces the best so far, an equal
    // one does not.
    const QList<TvColor> colours{TvColor(0, 0, 1), TvColor(1, 0.5, 0.01), target, target};
    const auto best = highlight(colours, target, ColourMatch::close, LabIlluminant::d50);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->index, 2) << "the earliest of equal distances";
    EXPECT_EQ(best->distance, 0);
    // No swatches and no searched colour both give no highlight, not an index.
    EXPECT_FALSE(highlight({}, target, ColourMatch::close, LabIlluminant::d50));
    EXPECT_FALSE(highlight(colours, std::nullopt, ColourMatch::close, LabIlluminant::d50));

    const PaletteLocation a = folder(QStringLiteral("A"));
    const QList<Entry> entries{file(QStringLiteral("Near"), a), file(QStringLiteral("Orange named"), a),
                               file(QStringLiteral("Same"), a)};
    Library lib;
    lib.colours[entries[0].id()] = {TvColor(1, 0.5, 0.01)};
    lib.colours[entries[1].id()] = {TvColor(0, 0, 1)};
    lib.colours[entries[2].id()] = {target};
    Inputs in;
    // Green is 128/255 here, about 0.502, so neither orange is an exact hit, but both lie within
    // the close bound. "Same" is the nearer and comes first although it was given last; the entry
    // holding only blue is dropped.
    in.search = QStringLiteral("#FF8000");
    in.ascending = false; // never applied to a colour search
    EXPECT_EQ(namesOf(keep(entries, in, lib.reader())), (QStringList{QStringLiteral("Same"), QStringLiteral("Near")}));
}

TEST(LibraryShown, CapsFoldsAndTheOpenedEntry)
{
    const PaletteLocation a = folder(QStringLiteral("A"));
    Group group{QStringLiteral("G"), QStringLiteral("A"), std::nullopt, false, {}};
    // Nine is the smallest count this test sees capped: five are shown. Eight, tried below, are
    // shown in full, so the cap does not begin as soon as there are more than five.
    for (int i = 0; i < 9; ++i)
        group.entries << file(QStringLiteral("P%1").arg(i), a);
    Inputs in;
    EXPECT_EQ(shownEntries(group, in).size(), 5);
    EXPECT_FALSE(offersFewer(group, in));
    // Groups are expanded by id, "G", not by the title "A". Only an expanded group offers to show
    // fewer.
    in.expanded = {QStringLiteral("G")};
    EXPECT_EQ(shownEntries(group, in).size(), 9);
    EXPECT_TRUE(offersFewer(group, in));
    in.search = QStringLiteral(" ");
    EXPECT_FALSE(offersFewer(group, in)) << "no cap rows during a search";
    in.search.clear();
    in.expanded.clear();
    group.entries.resize(8);
    EXPECT_EQ(shownEntries(group, in).size(), 8);

    // Growing the list again appends a default entry, which is enough to bring the cap back. The
    // original entries 0 to 7 are unchanged, so index 7 lies behind the cap and index 1 within the
    // five shown.
    group.entries.resize(9);
    in.opened = group.entries[7].id();
    EXPECT_FALSE(openedEntry({group}, in)) << "hidden behind the cap";
    in.opened = group.entries[1].id();
    // An opened entry is reported only while it is visible, so the same id gives a result here and
    // none once the group is folded.
    EXPECT_EQ(openedEntry({group}, in), group.entries[1]);
    in.collapsed = {QStringLiteral("G")};
    EXPECT_FALSE(openedEntry({group}, in)) << "its group folded";
    EXPECT_TRUE(visibleEntries({group}, in).isEmpty());
}

TEST(LibraryKeys, WalkTargets)
{
    struct Row {
        const char* name;
        Key key;
        qsizetype count;
        std::optional<qsizetype> from;
        bool tiles;
        std::optional<qsizetype> target;
    };
    // With nothing selected, down starts at the first entry and up at the last. In tiles a walk
    // moves a row of four: from 1 to 5, and from 8 to 12, held at 9, the last of ten. A step moves
    // by one and exists only in tiles. Nothing shown, or a key that does not walk, gives no
    // target.
    const std::vector<Row> rows = {
        {"down from nothing", Key::walk(1), 5, std::nullopt, false, 0},
        {"up from nothing", Key::walk(-1), 5, std::nullopt, false, 4},
        {"home", Key::walk(toFirst), 5, 3, true, 0},
        {"end", Key::walk(toLast), 5, 1, true, 4},
        {"down clamps", Key::walk(1), 5, 4, false, 4},
        {"tiles walk a row", Key::walk(1), 10, 1, true, 5},
        {"tiles row clamps", Key::walk(1), 10, 8, true, 9},
        {"step in tiles", Key::step(-1), 10, 5, true, 4},
        {"no step in the list", Key::step(1), 10, 5, false, std::nullopt},
        {"nothing shown", Key::walk(1), 0, std::nullopt, false, std::nullopt},
        {"not a walk", Key{Key::Kind::load, 0}, 5, 1, false, std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(walkTarget(row.key, row.count, row.from, row.tiles), row.target) << row.name;
}

TEST(LibraryTexts, CountsSortCycleAndTrashRule)
{
    // Only a count of 1 takes the singular; 0 is plural. Without the flag the wording is the same
    // for close and exact, and with it the match kind picks the phrase.
    EXPECT_EQ(countText(1, false, ColourMatch::close), QStringLiteral("1 MATCH"));
    EXPECT_EQ(countText(0, false, ColourMatch::close), QStringLiteral("0 MATCHES"));
    EXPECT_EQ(countText(2, false, ColourMatch::exact), QStringLiteral("2 MATCHES"));
    EXPECT_EQ(countText(1, true, ColourMatch::exact), QStringLiteral("1 WITH IT"));
    EXPECT_EQ(countText(1, true, ColourMatch::close), QStringLiteral("1 CLOSE TO IT"));
    EXPECT_EQ(countText(1, true, ColourMatch::hue), QStringLiteral("1 WITH ITS HUE"));
    EXPECT_EQ(placeholder(12), QStringLiteral("Search 12 palettes, a swatch name, or a colour"));

    Sort sort;
    QStringList titles;
    // Four titles for a cycle of three, so the last proves that it returns to the start. Going to
    // size or date also turns the order to descending, and returning to names makes it ascending.
    for (int i = 0; i < 4; ++i) {
        titles << sortTitle(sort.byDate, sort.byName, sort.ascending) + (sort.ascending ? u'↑' : u'↓');
        sort = nextSort(sort);
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("A–Z↑"), QStringLiteral("BY SIZE↓"), QStringLiteral("BY DATE↓"),
                                   QStringLiteral("A–Z↑")}));
    // With both flags set the sort counts as by date, so the next one is by name, and the date
    // flag must be cleared or it would still win.
    EXPECT_EQ(nextSort({true, true, false}), (Sort{false, true, true}));

    const PaletteLocation a = folder(QStringLiteral("A"));
    // A file in a folder may not be trashed, while a list without a folder may. The name alone
    // does not settle it: the same name is refused without a path and allowed with one.
    EXPECT_FALSE(mayTrash(file(QStringLiteral("Sea"), a)));
    EXPECT_TRUE(mayTrash(list(QStringLiteral("Mine"))));
    EXPECT_FALSE(mayTrash(list(QStringLiteral("Apple"))));
    EXPECT_TRUE(mayTrash({QStringLiteral("Apple"), std::nullopt, QStringLiteral("/c/Apple.clr"), std::nullopt}));
}

TEST(LibraryColourSearch, CachedNamesAndLabFindTheSameAsWorkingThemOut)
{
    // The cache keeps lower-cased names and Lab values so a keystroke only
    // compares; every search must find and order exactly as before.
    QTemporaryDir dir;
    PaletteLocation a = folder(QStringLiteral("A"));
    a.path = dir.path();
    QList<Entry> entries;
    for (int p = 0; p < 60; ++p) {
        QList<TvColor> colours;
        QList<std::optional<QString>> names;
        for (int i = 0; i < 12; ++i) {
            // The colours are computed, not random, so every run compares the same data. The
            // unsigned arithmetic wraps by definition, and the mask keeps 24 bits, split into
            // three channels below.
            const quint32 v = quint32(p * 2654435761u + i * 40503u) & 0xFFFFFF;
            colours << TvColor(((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0);
            // Swatches 4 and 9 of every palette stay unnamed, so missing names are covered too.
            // Every third palette says "Zinc" and the others use a word with a letter outside
            // ASCII, which lower-casing must also handle.
            names << (i % 5 == 4 ? std::nullopt
                                 : std::optional<QString>(QStringLiteral("%1 Swatch %2 %3")
                                                              .arg(p % 3 ? QStringLiteral("\u00C9clat") : "Zinc")
                                                              .arg(p)
                                                              .arg(i)));
        }
        const QString name = QStringLiteral("Palette %1").arg(p);
        const QString path = dir.filePath(name + QStringLiteral(".gpl"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(*PaletteExport::data(ExportFormat::gpl, colours, names, name, {}));
        // Closed before the cache reads the path, so that everything written is flushed to disk.
        out.close();
        entries << Entry{name, a.id, path, std::nullopt};
    }
    PaletteCache cache;
    // This reader offers only colours and names, leaving the derivation to lower the names and
    // compute the Lab values itself.
    Reader worked;
    worked.colors = [&](const Entry& e) { return cache.colors(e); };
    worked.names = [&](const Entry& e) { return cache.names(e); };
    worked.modified = [](const Entry&) { return distantPast(); };
    // A copy of the first reader on the same cache, so the two differ in nothing but the two
    // functions added here, and any difference in the results comes from them.
    Reader cached = worked;
    cached.lowerNames = [&](const Entry& e) { return cache.lowerNames(e); };
    cached.labs = [&](const Entry& e, LabIlluminant white) { return cache.labs(e, white); };

    // Taken from a palette as the cache read it back, so at least one search is for a colour that
    // is certainly there.
    const QString someColour = cache.colors(entries[7])[3].hex();
    const QStringList searches{QStringLiteral("\u00C9CLAT swatch 1"), QStringLiteral("zinc"),
                               QStringLiteral("swatch 4 1"), QStringLiteral("nothing"), someColour,
                               QStringLiteral("#3A7BD5"), QStringLiteral("#808080")};
    int found = 0;
    for (const QString& search : searches) {
        for (const ColourMatch kind : allMatches) {
            for (const LabIlluminant white : {LabIlluminant::d50, LabIlluminant::d65}) {
                Inputs in;
                in.locations = {a};
                in.available = entries;
                in.search = search;
                in.match = rawValue(kind);
                in.illuminant = white;
                const QList<Group> expected = matches(in, worked);
                // Whole groups are compared, so the order of the entries has to agree as well as
                // which ones were found.
                EXPECT_EQ(matches(in, cached), expected) << search.toStdString() << ' ' << rawValue(kind).toStdString();
                // All entries lie in one folder, so a result that is not empty has a single group.
                // The total guards against two readers that agree only because both find nothing;
                // "zinc" alone matches 20 of the 60 palettes in every pass.
                found += expected.isEmpty() ? 0 : int(expected[0].entries.size());
            }
        }
    }
    EXPECT_GT(found, 100) << "the searches find something to compare";
}
