/*
 * Checks how a palette location is read from and written to JSON, how its tag picks a colour, and
 * which files its folder lists. Helpers at the top turn JSON literals into objects, put small
 * files on disk and build a location from a bare path, and listings are compared by file name
 * alone. The folder tests work in a temporary directory that is deleted with the test, except the
 * last, which writes beneath the home directory because that is where a tilde points.
 */
#include "Services/PaletteLocation.h"

#include "Services/SecurityScope.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Malformed text yields an empty object rather than an error, so a typo in a literal looks like a
// location with every key missing.
QJsonObject parse(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// The parent folder must exist already. The file is flushed and closed when f goes out of scope,
// so callers can list it at once. A failed assertion leaves only this helper, and the calling test
// runs on.
void touch(const QString& path, const QByteArray& bytes = QByteArray("GIMP Palette\n0 0 0 Black\n"))
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Keeps the order of the paths, so comparing the result also checks the sorting.
QStringList fileNames(const QStringList& paths)
{
    QStringList out;
    for (const QString& p : paths)
        out.append(p.section(u'/', -1));
    return out;
}

// Fields not set here keep their defaults, and the listing tests rely on that: enabled,
// stylesheets left out, no bookmark.
PaletteLocation at(const QString& path)
{
    PaletteLocation l;
    l.nickname = QStringLiteral("Test");
    l.path = path;
    return l;
}

} // namespace

TEST(PaletteLocation, DecodesWithDefaultsAndWritesSixKeys)
{
    const auto l = PaletteLocation::fromJson(
        parse(R"({"id":"0e6a1c2f-3b4d-4e5f-8a9b-0c1d2e3f4a5b","nickname":"Work","path":"~/Palettes"})"));
    // Stops the test here, since reading through an empty optional below would be undefined.
    ASSERT_TRUE(l);
    EXPECT_EQ(l->tag, 0);
    EXPECT_TRUE(l->isEnabled);
    EXPECT_FALSE(l->includesStylesheets);
    EXPECT_FALSE(l->bookmark);
    const QJsonObject back = l->toJson();
    EXPECT_EQ(back.size(), 6);
    EXPECT_FALSE(back.contains(QLatin1String("bookmark")));
    // The id was given in lower case and is written back in upper case, without braces.
    EXPECT_EQ(back.value(QLatin1String("id")).toString(),
              QStringLiteral("0E6A1C2F-3B4D-4E5F-8A9B-0C1D2E3F4A5B"));
    EXPECT_EQ(PaletteLocation::fromJson(back), l);

    PaletteLocation full = *l;
    full.tag = -3;
    full.isEnabled = false;
    full.includesStylesheets = true;
    // The length is explicit because the data starts with a zero byte, at which a plain C string
    // would end, leaving the bookmark empty.
    full.bookmark = QByteArray("\x00\x01\xfe", 3);
    EXPECT_EQ(full.toJson().size(), 7);
    EXPECT_EQ(PaletteLocation::fromJson(full.toJson()), full);
    // Unequal values may share a hash in general; this asks that at least one of the four changed
    // fields reaches it.
    EXPECT_NE(qHash(full), qHash(*l));
}

TEST(PaletteLocation, RejectsMissingRequiredKeysAndWrongTypes)
{
    // Each row spoils one key and keeps the other required ones good, so a rejection can come only
    // from that key. The braced id matters because QUuid's own parser accepts that form, and tag
    // 1.5 must be refused, not cut to 1.
    const char* rows[] = {
        R"({"nickname":"W","path":"/p"})",
        R"({"id":"0E6A1C2F-3B4D-4E5F-8A9B-0C1D2E3F4A5B","path":"/p"})",
        R"({"id":"0E6A1C2F-3B4D-4E5F-8A9B-0C1D2E3F4A5B","nickname":"W"})",
        R"({"id":null,"nickname":"W","path":"/p"})",
        R"({"id":"{0E6A1C2F-3B4D-4E5F-8A9B-0C1D2E3F4A5B}","nickname":"W","path":"/p"})",
        R"({"id":"not-a-uuid","nickname":"W","path":"/p"})",
        R"({"id":"0E6A1C2F-3B4D-4E5F-8A9B-0C1D2E3F4A5B","nickname":1,"path":"/p"})",
        R"({"id":"0E6A1C2F-3B4D-4E5F-8A9B-0C1D2E3F4A5B","nickname":"W","path":"/p","tag":"1"})",
        R"({"id":"0E6A1C2F-3B4D-4E5F-8A9B-0C1D2E3F4A5B","nickname":"W","path":"/p","tag":1.5})",
        R"({"id":"0E6A1C2F-3B4D-4E5F-8A9B-0C1D2E3F4A5B","nickname":"W","path":"/p","isEnabled":1})",
        R"({"id":"0E6A1C2F-3B4D-4E5F-8A9B-0C1D2E3F4A5B","nickname":"W","path":"/p","bookmark":"%%%"})",
        R"({"id":"0E6A1C2F-3B4D-4E5F-8A9B-0C1D2E3F4A5B","nickname":"W","path":"/p","bookmark":7})",
    };
    for (const char* row : rows)
        EXPECT_FALSE(PaletteLocation::fromJson(parse(row))) << row;
    EXPECT_FALSE(PaletteLocation::fromJson(QJsonValue(3)));
    // null in an optional key counts as missing
    const auto nulls = PaletteLocation::fromJson(parse(
        R"({"id":"0E6A1C2F-3B4D-4E5F-8A9B-0C1D2E3F4A5B","nickname":"W","path":"/p","tag":null,"isEnabled":null})"));
    ASSERT_TRUE(nulls);
    EXPECT_TRUE(nulls->isEnabled);
}

TEST(PaletteLocation, TagColoursWrapAround)
{
    EXPECT_EQ(PaletteLocation::tagColour(0).hex(), u"#C2502C");
    // Colours repeat every eight tags: 9 lands on 1, and -1 on 7, where a plain C++ remainder
    // would stay at -1.
    EXPECT_EQ(PaletteLocation::tagColour(9).hex(), u"#3AAE9E");
    EXPECT_EQ(PaletteLocation::tagColour(8).hex(), u"#C2502C");
    EXPECT_EQ(PaletteLocation::tagColour(-1).hex(), u"#6E7A85");
    // The lowest value is -2^63, a multiple of eight, so it lands on colour 0. It has no positive
    // counterpart in 64 bits, so negating it first would overflow.
    EXPECT_EQ(PaletteLocation::tagColour(std::numeric_limits<qint64>::min()).hex(), u"#C2502C");
    EXPECT_EQ(PaletteLocation::tagColour(7).a, 1.0);
}

// A palette is listed by its name, as the Library orders names: a copy named
// "Sea copy" after "Sea", though "Sea copy.gpl" sorts before "Sea.gpl" as a
// file name; one name in two formats by the whole file name.
TEST(PaletteLocation, ListsPalettesInTheOrderOfTheirNames)
{
    QTemporaryDir dir;
    for (const char* name : {"Sea copy.gpl", "Sea.gpl", "Sea.ase", "Sea 2.aco", "Reef.gpl"})
        touch(dir.filePath(QString::fromUtf8(name)));
    // Both "Sea" files tie on the name, so "ase" goes before "gpl"; "Sea 2" precedes "Sea copy"
    // because digits sort before letters.
    EXPECT_EQ(fileNames(at(dir.path()).files()),
              (QStringList{"Reef.gpl", "Sea.ase", "Sea.gpl", "Sea 2.aco", "Sea copy.gpl"}));
}

TEST(PaletteLocation, ListsPaletteFilesInFinderOrder)
{
    QTemporaryDir dir;
    for (const char* name : {"B.gpl", "a.ase", "Palette 10.aco", "Palette 9.aco", ".hidden.ase", "notes.txt",
                             "X.ASE", "list.clr"})
        touch(dir.filePath(QString::fromUtf8(name)));
    QDir().mkpath(dir.filePath(QStringLiteral("Folder.gpl"))); // judged by name
    touch(dir.filePath(QStringLiteral("Sheet.CSS")), QByteArray(":root { --brand: #ff0000; }"));
    touch(dir.filePath(QStringLiteral("plain.css")), QByteArray("body { margin: 0 }"));

    PaletteLocation l = at(dir.path());
    EXPECT_TRUE(l.isOnline());
    // Case is ignored, so "a" precedes "B", and digit runs compare as numbers, so 9 precedes 10.
    // The hidden file, the text file and both stylesheets are left out.
    EXPECT_EQ(fileNames(l.files()), (QStringList{"a.ase", "B.gpl", "Folder.gpl", "list.clr", "Palette 9.aco",
                                                 "Palette 10.aco", "X.ASE"}));
    EXPECT_TRUE(l.files().first().startsWith(QDir::cleanPath(dir.path()) + u'/'));
    // Thousands of paths stay in the listing: each holds no room beyond itself.
    for (const QString& file : l.files())
        EXPECT_EQ(file.capacity(), file.size()) << file.toStdString();

    l.includesStylesheets = true;
    // A stylesheet is judged by its content as well as its extension: Sheet.CSS defines a colour,
    // while plain.css holds none and stays out even with the flag on.
    EXPECT_TRUE(fileNames(l.files()).contains(QStringLiteral("Sheet.CSS")));
    EXPECT_FALSE(fileNames(l.files()).contains(QStringLiteral("plain.css")));

    l.isEnabled = false;
    EXPECT_TRUE(l.files().isEmpty());
}

TEST(PaletteLocation, ExtensionsAreWhatFollowsTheLastDotInAnyCase)
{
    QTemporaryDir dir;
    // "gpl" has no dot, "odd.gp\xc4\xba" ends in an accented letter that only resembles l, and
    // "..gpl" has the right ending but starts with a dot, which hides it.
    for (const char* name : {"Caf\xc3\xa9.GPL", "a.b.gpl", "gpl", "trailing.", "two.gpl.txt", "\xc3\xa9t\xc3\xa9.Gpl",
                             "odd.gp\xc4\xba", "long.extension", "..gpl"})
        touch(dir.filePath(QString::fromUtf8(name)));
    EXPECT_EQ(fileNames(at(dir.path()).files()),
              (QStringList{"a.b.gpl", QString::fromUtf8("Caf\xc3\xa9.GPL"), QString::fromUtf8("\xc3\xa9t\xc3\xa9.Gpl")}));
}

TEST(PaletteLocation, MissingAndOddFoldersAreOfflineWithNoFiles)
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("file-not-folder")));
    // The two links point at each other, so following either never reaches a folder. Relative
    // targets resolve from the link's own directory, and a link can be made before its target
    // exists.
    ASSERT_EQ(::symlink("loop-a", QFile::encodeName(dir.filePath(QStringLiteral("loop-b"))).constData()), 0);
    ASSERT_EQ(::symlink("loop-b", QFile::encodeName(dir.filePath(QStringLiteral("loop-a"))).constData()), 0);
    QDir().mkpath(dir.filePath(QStringLiteral("vanishing")));
    PaletteLocation vanishing = at(dir.filePath(QStringLiteral("vanishing")));
    EXPECT_TRUE(vanishing.isOnline());
    // A link is followed: to a folder it is online, to a file it is not.
    ASSERT_EQ(::symlink("vanishing", QFile::encodeName(dir.filePath(QStringLiteral("linked"))).constData()), 0);
    ASSERT_EQ(::symlink("file-not-folder", QFile::encodeName(dir.filePath(QStringLiteral("to-file"))).constData()), 0);
    EXPECT_TRUE(at(dir.filePath(QStringLiteral("linked"))).isOnline());
    EXPECT_FALSE(at(dir.filePath(QStringLiteral("to-file"))).isOnline());
    QDir(dir.filePath(QStringLiteral("vanishing"))).removeRecursively();
    EXPECT_FALSE(at(dir.filePath(QStringLiteral("linked"))).isOnline()) << "a link to nothing";

    // The first location was online before its folder was removed, so this also shows that the
    // state is looked up afresh on each call.
    for (const PaletteLocation& l :
         {vanishing, at(dir.filePath(QStringLiteral("file-not-folder"))),
          at(dir.filePath(QStringLiteral("loop-a"))), at(QStringLiteral("/nonexistent/volume/Palettes"))}) {
        EXPECT_FALSE(l.isOnline()) << l.path.toStdString();
        EXPECT_TRUE(l.files().isEmpty());
    }
}

TEST(PaletteLocation, TildeExpandsAndAStaleBookmarkFallsBackToThePath)
{
    const QString home = QDir::homePath();
    QDir().mkpath(home + QStringLiteral("/Tilde Palettes"));
    touch(home + QStringLiteral("/Tilde Palettes/One.gpl"));
    PaletteLocation l = at(QStringLiteral("~/Tilde Palettes"));
    EXPECT_EQ(l.url(), QDir::cleanPath(home + QStringLiteral("/Tilde Palettes")));
    EXPECT_EQ(fileNames(l.files()), QStringList{"One.gpl"});
    EXPECT_EQ(abbreviateTilde(home + QStringLiteral("/Tilde Palettes")), u"~/Tilde Palettes");
    EXPECT_EQ(abbreviateTilde(home), u"~");
    // This path starts with the same characters as the home directory but names a sibling of it,
    // so the match must end at a slash or at the end of the path.
    EXPECT_EQ(abbreviateTilde(home + QStringLiteral("x/y")), home + QStringLiteral("x/y"));

    // A bookmark that no longer resolves: the folder is looked for at its path.
    l.bookmark = QByteArray("no longer a folder");
    EXPECT_TRUE(l.isOnline());
    EXPECT_EQ(fileNames(l.files()), QStringList{"One.gpl"});
}
