// Watched palette folders: adding, choosing again, changing and removing.
#include "FilesFixture.h"

using Locations = FilesFixture;

namespace {

// Fills a folder with `palettes` one-colour GIMP palettes, P0.gpl onwards, and returns its path so
// that the call can be used directly as a panel answer. Each file is closed when its QFile goes
// out of scope, so the contents are on disk before a count is taken.
QString makeFolder(const QString& path, int palettes, bool stylesheet = false)
{
    QDir().mkpath(path);
    for (int i = 0; i < palettes; ++i) {
        QFile f(path + QStringLiteral("/P%1.gpl").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write("GIMP Palette\n255 0 0 Red\n");
    }
    if (stylesheet) {
        QFile f(path + QStringLiteral("/site.css"));
        f.open(QIODevice::WriteOnly);
        f.write(":root { --a: #ff0000; }\n");
    }
    return path;
}

} // namespace

TEST_F(Locations, AddingCountsThePalettesOfTheNewFolder)
{
    struct Case {
        const char* name;
        int palettes;
        bool stylesheet;
        const char* notice;
    };
    // "Sheets" holds only a stylesheet. A new location doesn't include stylesheets, so it counts
    // as having no palettes although the file does define a colour.
    const Case cases[] = {
        {"One", 1, false, "Watching One · 1 palette"},
        {"Two", 2, false, "Watching Two · 2 palettes"},
        {"Sheets", 0, true, "No palettes in Sheets yet"},
    };
    AppState& state = make();
    keyWindow = 3;
    // Tags are handed out in the order of adding, so the three locations get 0, 1 and 2.
    qint64 tag = 0;
    for (const Case& c : cases) {
        const QString dir = makeFolder(path(QString::fromUtf8(c.name)), c.palettes, c.stylesheet);
        folderAnswers = {dir};
        state.addPaletteLocation();
        EXPECT_EQ(lastNotice(), QString::fromUtf8(c.notice));
        EXPECT_EQ(notices.back().window, 3);
        const PaletteLocation added = Preferences::shared().paletteLocations().last();
        EXPECT_EQ(added.nickname, QString::fromUtf8(c.name));
        EXPECT_EQ(added.tag, tag++);
        EXPECT_TRUE(added.path.startsWith(QStringLiteral("~/"))) << added.path.toStdString();
        EXPECT_TRUE(added.isEnabled);
        EXPECT_FALSE(added.includesStylesheets);
        EXPECT_TRUE(added.bookmark);
    }
    ASSERT_EQ(folderPanels.size(), 3u);
    EXPECT_EQ(folderPanels[0].message,
              QStringLiteral("Choose a folder of palette files. Tavelo only reads it."));
    EXPECT_EQ(folderPanels[0].prompt, QStringLiteral("Watch"));

    folderAnswers = {path(QStringLiteral("Two"))};
    state.addPaletteLocation();
    EXPECT_EQ(lastNotice(), QStringLiteral("That folder is already being watched"));
    EXPECT_EQ(Preferences::shared().paletteLocations().size(), 3);

    // The one queued answer was used by the call before, so this panel returns nothing. Cancelling
    // adds no notice.
    const auto before = notices.size();
    state.addPaletteLocation(); // cancelled
    EXPECT_EQ(notices.size(), before);
}

TEST_F(Locations, ChoosingAgainKeepsTheLocationAndItsNickname)
{
    AppState& state = make();
    folderAnswers = {makeFolder(path(QStringLiteral("Old")), 1)};
    state.addPaletteLocation();
    PaletteLocation location = Preferences::shared().paletteLocations().last();
    // Puts one entry in the palette cache, so that the later count of 0 proves that choosing a
    // folder again empties it.
    PaletteCache::shared().swatches(listEntry(QStringLiteral("warm")));
    ASSERT_EQ(PaletteCache::shared().count(), 1);

    folderAnswers = {makeFolder(path(QStringLiteral("Elsewhere")), 0)};
    state.rechoosePaletteLocation(location);
    EXPECT_EQ(folderPanels.back().message,
              QStringLiteral("Choose Old again so Tavelo can read it. It only reads."));
    EXPECT_EQ(folderPanels.back().start, location.url());
    const PaletteLocation now = Preferences::shared().paletteLocations().last();
    EXPECT_EQ(now.id, location.id);
    // An added folder is nicknamed after itself, but choosing again changes only where the
    // location points: the name stays Old while the path ends in Elsewhere.
    EXPECT_EQ(now.nickname, QStringLiteral("Old"));
    EXPECT_TRUE(now.path.endsWith(QStringLiteral("/Elsewhere")));
    EXPECT_EQ(lastNotice(), QStringLiteral("Watching Old · 0 palettes"));
    EXPECT_EQ(PaletteCache::shared().count(), 0);

    // Changed and removed by identity; an unknown one changes nothing.
    PaletteLocation renamed = now;
    renamed.nickname = QStringLiteral("Renamed");
    state.updatePaletteLocation(renamed);
    EXPECT_EQ(Preferences::shared().paletteLocations().last().nickname, QStringLiteral("Renamed"));
    // A default-made location matches no stored one, so neither the update nor the removal may
    // touch the list, which stays at one.
    state.updatePaletteLocation(PaletteLocation{});
    state.removePaletteLocation(PaletteLocation{});
    EXPECT_EQ(Preferences::shared().paletteLocations().size(), 1);
    // `now` still carries the nickname Old while the stored location is called Renamed. It is
    // removed all the same, because only the id is compared.
    state.removePaletteLocation(now);
    EXPECT_TRUE(Preferences::shared().paletteLocations().isEmpty());
}
