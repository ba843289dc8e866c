/*
 * Tests how preferences are loaded, checked, saved and signalled, and how the palette listing they
 * own is kept current. Settings live as one JSON record under a single key, so most tests write
 * that text or read it back, and a second Preferences on the same defaults plays the next launch.
 * Listing tests swap in a lister that counts its calls and can be held, which fixes the order in
 * which background work ends. The last tests use the shared object that the backdrop, palette and
 * typeface code reads from, and undo what they change in the security scope.
 */
#include "Settings/Preferences.h"
#include "Settings/PreferencesStored.h"

#include "Settings/OpeningState.h"
#include "Platform/DesktopHints.h"
#include "Platform/UserDefaults.h"
#include "Model/ColorProfiles.h"
#include "Services/Palette.h"
#include "Services/SecurityScope.h"
#include "Services/Typeface.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Written in capitals, which is the form a location's id takes when it is saved, whatever case it
// was read in.
const QString locationId = QStringLiteral("0E6A1C2F-3B4D-4E5F-8A9B-0C1D2E3F4A5B");

// Turns the event loop until the condition holds or the time is up. It doesn't say which of the
// two happened, so callers check afterwards. With a condition that is never true it serves as a
// fixed wait, for showing that something does not happen.
void runUntil(const std::function<bool()>& condition, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Each test gets its own user defaults, colour profiles and desktop hints.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Grants and remembered bookmarks belong to the process, so they are cleared on both sides
        // of each test.
        SecurityScope::resetForTesting();
        // Set before any Preferences is made, so the object reads the desktop's appearance from
        // the test's own hints.
        DesktopHints::setShared(&hints);
    }
    void TearDown() override
    {
        // The hints are a member of this fixture, so the shared pointer must let go of them before
        // the fixture is destroyed.
        DesktopHints::setShared(nullptr);
        SecurityScope::resetForTesting();
    }

    // Builds on whatever record the defaults hold now. Calling it again therefore acts as a new
    // launch with the same settings.
    std::unique_ptr<Preferences> make() { return std::make_unique<Preferences>(defaults, profiles); }
    void writeRecord(const QByteArray& json)
    {
        defaults.setString(Preferences::recordKey, QString::fromUtf8(json));
    }
    QJsonObject record() const
    {
        // No record, damaged text and JSON that isn't an object all read as an empty object here.
        return QJsonDocument::fromJson(defaults.string(Preferences::recordKey).value_or(QString()).toUtf8())
            .object();
    }
    // Gives the record of a first launch, as the measure for tests that expect a full fall back.
    // It uses a separate defaults file, so the test's own record is left alone.
    static Preferences::Stored defaultsRecord()
    {
        UserDefaults scratch(QDir::tempPath() + QStringLiteral("/tavelo-prefs-defaults-") +
                             QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".ini"));
        // The file's name depends only on the process, so a former call may have left a record in
        // it. Without this line the result could be that old record instead of the defaults.
        scratch.remove(Preferences::recordKey);
        ColorProfiles p(QStringList{});
        Preferences fresh(scratch, p);
        return Preferences::Stored::of(fresh);
    }

    QTemporaryDir dir;
    // Needs dir to exist already, so the order of these members matters.
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.ini"))};
    ColorProfiles profiles{QStringList{}};
    FixedDesktopHints hints;
};

} // namespace

TEST_F(PreferencesTest, FirstStartWritesTheDefaults)
{
    auto prefs = make();
    const QJsonObject r = record();
    // The folder bookmark has no default, and an unset one is left out rather than written as
    // null. It makes up the difference to the 37 keys in the round trip below.
    EXPECT_EQ(r.size(), 36);
    EXPECT_FALSE(r.contains(QLatin1String("colorsFolderBookmark")));
    EXPECT_EQ(r.value(QLatin1String("format")).toString(), u"cssHex");
    EXPECT_EQ(r.value(QLatin1String("formatFavourites")).toArray().size(), 9);
    EXPECT_EQ(r.value(QLatin1String("hotKeyCombo")).toString(), u"optionCommandP");
    EXPECT_EQ(r.value(QLatin1String("opensWith")).toString(), u"resume");
    EXPECT_EQ(prefs->formatFavourites(), ColorFormats::defaultFavourites());
    EXPECT_EQ(prefs->backdropColour(), TvColor(0.5, 0.5, 0.5, 1));
    // Having no record at all is not damage, so nothing is put aside.
    EXPECT_FALSE(defaults.contains(Preferences::unreadableKey));
}

TEST_F(PreferencesTest, RecordRoundTrips)
{
    // The length is given because the data starts with a zero byte, where a plain C string would
    // already end. Zero and 0xff also show that bookmarks survive as bytes and not as text.
    QByteArray bookmarkBytes("\x00\x01\x02\xff", 4);
    {
        // Nearly every setting gets a value other than its default, so one that is not saved or
        // not read back shows up as a difference. The block ends the first object before the
        // second is made.
        auto p = make();
        p->setFormat(ColorFormat::swiftUIColor);
        p->setFormatFavourites({ColorFormat::cssHex, ColorFormat::androidXML});
        p->setFormatOptions(FormatOptions{4, true, true, true, false});
        // The second colour lies outside 0 to 1 on purpose: finite values are stored as they are,
        // without clamping.
        p->setRecents({TvColor(0.1, 0.2, 0.3, 0.4), TvColor(1.25, -0.5, 0.0, 1.0)});
        p->setAppearance(Appearance::dark);
        p->setTypeSize(TypeSize::largest);
        p->setSwatchBackdrop(SwatchBackdrop::custom);
        p->setBackdropColour(TvColor(0.3, 0.6, 0.9, 0.3));
        p->setEditorPicker(EditorPicker::wheel);
        p->setEditorSpace(EditorSpace::cmyk);
        p->setAlwaysOnTop(true);
        p->setCollapseWhenInactive(true);
        p->setShowsWatermark(true);
        p->setSettingsTab(SettingsTab::shortcuts);
        p->setCmykProfile(QStringLiteral("Some Press"));
        p->setRgbProfile(QStringLiteral("Display P3"));
        p->setLabIlluminant(LabIlluminant::d65);
        p->setEnabledIntegrations({QStringLiteral("photoshop"), QStringLiteral("anything")});
        p->setHotKeyEnabled(false);
        p->setHotKeyCombo(HotKeyCombo::controlOptionCommandC);
        PaletteLocation l;
        l.nickname = QStringLiteral("Away");
        l.path = QStringLiteral("/nonexistent/palettes");
        l.tag = 5;
        l.bookmark = bookmarkBytes;
        p->setPaletteLocations({l});
        p->setIncludeSystemPalettes(false);
        p->setRescanOnLaunch(false);
        // One key starts with the control character 1, which JSON can only hold escaped.
        p->setPaletteViews(
            {{QStringLiteral("a"), QStringLiteral("tiles")}, {QString(QChar(1)) + "last-view", "columns"}});
        p->setLibraryExpanded({QStringLiteral("x")});
        p->setLibraryCollapsed({QStringLiteral("y"), QStringLiteral("z")});
        p->setLibraryTiles(true);
        p->setLibraryMatch(QStringLiteral("hue"));
        p->setLibrarySortByName(false);
        p->setLibrarySortAscending(false);
        p->setLibrarySortByDate(true);
        p->setPictureShare(QStringLiteral("tenth"));
        p->setOpensWith(QStringLiteral("clean"));
        p->setLastExport(QStringLiteral("gpl"));
        p->setHangSide(QStringLiteral("left"));
        p->setCompactOrientation(QStringLiteral("vertical"));
        p->setColorsFolderBookmark(bookmarkBytes);
    }
    // Parsed from the saved text before the second object is made, because that object may write
    // the record again.
    const Preferences::Stored written =
        *Preferences::Stored::fromJson(defaults.string(Preferences::recordKey)->toUtf8());
    EXPECT_EQ(record().size(), 37);
    auto again = make();
    EXPECT_EQ(Preferences::Stored::of(*again), written);
    EXPECT_EQ(again->paletteLocations().first().bookmark, bookmarkBytes);
    EXPECT_EQ(again->colorsFolderBookmark(), bookmarkBytes); // kept though it resolves to nothing
    EXPECT_FALSE(SecurityScope::granted());
    EXPECT_EQ(profiles.selectedRGB(), u"Display P3");
    EXPECT_EQ(profiles.selectedCMYK(), u"Device CMYK"); // no such profile: the device space
    EXPECT_EQ(again->cmykProfile(), u"Some Press");     // but the name is kept
    EXPECT_EQ(profiles.labIlluminant(), LabIlluminant::d65);
}

TEST_F(PreferencesTest, DamagedRecordsFallBackWholeAndAreKept)
{
    struct Row {
        const char* name;
        const char* json;
    };
    // One value of the wrong type discards the whole record. Several rows show this with a valid
    // format of cssRGB beside the bad value: the format must still come out as cssHex.
    const Row rows[] = {
        {"not JSON", "{\"format\": \"cssRGB\", "},
        {"an array", "[\"cssRGB\"]"},
        {"a number", "42"},
        {"format a number", R"({"format":7,"alwaysOnTop":true})"},
        {"options without cssPrefixHash",
         R"({"format":"cssRGB","formatOptions":{"decimals":2,"useFractions":false,"removeWhitespace":false,"cssUppercase":false}})"},
        {"decimals not whole",
         R"({"formatOptions":{"decimals":2.5,"useFractions":false,"removeWhitespace":false,"cssUppercase":false,"cssPrefixHash":true}})"},
        {"a flag as text", R"({"format":"cssRGB","alwaysOnTop":"yes"})"},
        {"a colour without alpha", R"({"format":"cssRGB","recents":[{"r":1,"g":0,"b":0}]})"},
        {"a backdrop colour as text", R"({"format":"cssRGB","backdropColour":"red"})"},
        {"a favourite that is a number", R"({"format":"cssRGB","formatFavourites":["cssHex",3]})"},
        {"a location without a path", R"({"format":"cssRGB","paletteLocations":[{"id":")"
                                      "0E6A1C2F-3B4D-4E5F-8A9B-0C1D2E3F4A5B"
                                      R"(","nickname":"x"}]})"},
        {"a location tag as text", R"({"format":"cssRGB","paletteLocations":[{"id":")"
                                   "0E6A1C2F-3B4D-4E5F-8A9B-0C1D2E3F4A5B"
                                   R"(","nickname":"x","path":"/p","tag":"1"}]})"},
        {"a view that is a number", R"({"format":"cssRGB","paletteViews":{"a":1}})"},
        {"a null inside a list", R"({"format":"cssRGB","libraryExpanded":["a",null]})"},
        {"a bookmark that is not Base64", R"({"format":"cssRGB","colorsFolderBookmark":"%%%"})"},
        {"an appearance that is an object", R"({"format":"cssRGB","appearance":{}})"},
    };
    // The defaults don't depend on the row, so they are worked out once.
    const Preferences::Stored fresh = defaultsRecord();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An earlier row's copy would make the next one go under another key, as the following
        // test shows, and the comparison below would then read the wrong text.
        defaults.remove(Preferences::unreadableKey);
        writeRecord(row.json);
        auto p = make();
        EXPECT_EQ(Preferences::Stored::of(*p), fresh);
        EXPECT_EQ(p->format(), ColorFormat::cssHex);
        EXPECT_FALSE(p->alwaysOnTop());
        // The old record is kept aside before the defaults replace it.
        EXPECT_EQ(defaults.string(Preferences::unreadableKey), QString::fromUtf8(row.json));
        // The text now under the record key must be readable, so that the next launch doesn't fall
        // back again.
        EXPECT_TRUE(Preferences::Stored::fromJson(defaults.string(Preferences::recordKey)->toUtf8()));
    }
}

TEST_F(PreferencesTest, AnOlderUnreadableRecordIsNotOverwritten)
{
    defaults.setString(Preferences::unreadableKey, QStringLiteral("older"));
    writeRecord("{broken");
    auto p = make();
    EXPECT_EQ(defaults.string(Preferences::unreadableKey), u"older");
    // The older copy stays, and the new one goes under the same key with ".2" added.
    EXPECT_EQ(defaults.string(Preferences::unreadableKey + QStringLiteral(".2")), u"{broken");
}

TEST_F(PreferencesTest, LenientKeysFallBackOneByOne)
{
    // These values have the right JSON type but an unknown name, or are null, so each falls back
    // alone and alwaysOnTop is kept. "D65" fails only because of its capital letter; the known
    // name is d65.
    writeRecord(R"({"format":"noSuchFormat","appearance":"purple","alwaysOnTop":true,"typeSize":null,
        "formatFavourites":["cssRGB","bogus"],"labIlluminant":"D65","hotKeyCombo":"commandP",
        "editorPicker":"wheel","unknownKey":123,"cmykProfile":"",
        "paletteLocations":[{"id":")"
                "0e6a1c2f-3b4d-4e5f-8a9b-0c1d2e3f4a5b"
                R"(","nickname":"x","path":"/nowhere"}]})");
    auto p = make();
    EXPECT_EQ(p->format(), ColorFormat::cssHex);
    EXPECT_EQ(p->appearance(), Appearance::system);
    EXPECT_TRUE(p->alwaysOnTop());
    EXPECT_EQ(p->typeSize(), TypeSize::regular);
    // An unknown name inside the list is dropped by itself, and the rest of the list stays.
    EXPECT_EQ(p->formatFavourites(), QSet<ColorFormat>{ColorFormat::cssRGB});
    EXPECT_EQ(p->labIlluminant(), LabIlluminant::d50);
    EXPECT_EQ(p->hotKeyCombo(), HotKeyCombo::optionCommandP);
    EXPECT_EQ(p->editorPicker(), EditorPicker::wheel);
    EXPECT_EQ(p->cmykProfile(), QString());
    ASSERT_EQ(p->paletteLocations().size(), 1);
    // The record doesn't say whether the location is enabled, which counts as yes.
    EXPECT_TRUE(p->paletteLocations()[0].isEnabled);
    // The rewrite drops the unknown key and writes what was applied.
    const QJsonObject r = record();
    EXPECT_FALSE(r.contains(QLatin1String("unknownKey")));
    EXPECT_EQ(r.value(QLatin1String("appearance")).toString(), u"system");
    EXPECT_EQ(r.value(QLatin1String("format")).toString(), u"cssHex");
    // The id was read in small letters and is written back in capitals.
    EXPECT_EQ(r.value(QLatin1String("paletteLocations"))
                  .toArray()[0]
                  .toObject()
                  .value(QLatin1String("id"))
                  .toString(),
              locationId);
    // Falling back key by key is not treated as damage, so no copy is kept.
    EXPECT_FALSE(defaults.contains(Preferences::unreadableKey));
}

TEST_F(PreferencesTest, FavouritesEmptyStaysEmptyAndMissingGivesTheNine)
{
    // An empty list is a choice and is respected. Only a record without the key gets the default
    // favourites.
    writeRecord(R"({"formatFavourites":[]})");
    EXPECT_TRUE(make()->formatFavourites().isEmpty());
    writeRecord(R"({"format":"cssRGB"})");
    auto p = make();
    EXPECT_EQ(p->formatFavourites(), ColorFormats::defaultFavourites());
    EXPECT_EQ(p->format(), ColorFormat::cssRGB);
}

TEST_F(PreferencesTest, SetsSignalOnlyOnChangeButAlwaysSave)
{
    auto p = make();
    QSignalSpy tiles(p.get(), &Preferences::libraryTilesChanged);
    QSignalSpy locations(p.get(), &Preferences::paletteLocationsChanged);
    // Counts refreshes of the palette listing, which no signal would show when the locations stay
    // equal.
    const qint64 generation = p->scanGeneration();

    // Spoils the record behind the object's back. If the next set skipped saving, the text would
    // still not parse and record() would come back empty.
    writeRecord("scribbled over");
    p->setLibraryTiles(false); // unchanged: no signal, but written again
    EXPECT_EQ(tiles.count(), 0);
    EXPECT_TRUE(record().contains(QLatin1String("libraryTiles")));
    p->setLibraryTiles(true);
    p->setLibraryTiles(true);
    // Of the calls with false, true and true, only the second changed the value.
    EXPECT_EQ(tiles.count(), 1);

    p->setPaletteLocations({}); // unchanged, still refreshes the listing
    EXPECT_EQ(locations.count(), 0);
    // Setting an equal list again is how a caller asks for a fresh listing, so the generation
    // moves on although no signal was sent.
    EXPECT_EQ(p->scanGeneration(), generation + 1);
    p->editPaletteLocations([](QList<PaletteLocation>&) {}); // in place: always reported
    EXPECT_EQ(locations.count(), 1);

    QSignalSpy transient(p.get(), &Preferences::libraryFindRequestedChanged);
    // A marker that any save would replace, so finding it below proves that none of the three
    // setters wrote the record.
    writeRecord("untouched");
    p->setLibraryFindRequested(true);
    p->setHotKeyUnavailable(true);
    p->setShortcutsTabRequested(QStringLiteral("library"));
    EXPECT_EQ(transient.count(), 1);
    EXPECT_EQ(defaults.string(Preferences::recordKey), u"untouched"); // transient fields are not saved
}

TEST_F(PreferencesTest, NonFiniteColoursNeverStopSaving)
{
    auto p = make();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // JSON has no way to write these values, so they are replaced on saving: not a number becomes
    // 0, and the infinities become 1 and -1. Without that, one bad colour could spoil the whole
    // record and every later save with it.
    p->setRecents({TvColor(nan, 0.5, inf, 1), TvColor(0.2, 0.2, 0.2, -inf)});
    p->setBackdropColour(TvColor(nan, nan, nan, nan));
    // An unrelated setting saved afterwards, to show that the record as a whole still gets
    // through.
    p->setLibraryMatch(QStringLiteral("exact"));
    const auto stored = Preferences::Stored::fromJson(defaults.string(Preferences::recordKey)->toUtf8());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->libraryMatch, u"exact");
    EXPECT_EQ(stored->recents->at(0), TvColor(0, 0.5, 1, 1));
    EXPECT_EQ(stored->recents->at(1).a, -1.0);
    EXPECT_EQ(stored->backdropColour, TvColor(0, 0, 0, 0));
}

TEST_F(PreferencesTest, BackdropComposite)
{
    auto p = make();
    QSignalSpy composite(p.get(), &Preferences::backdropCompositeChanged);
    EXPECT_EQ(p->backdropComposite(), TvColor(0.87, 0.87, 0.87, 1));
    p->setSwatchBackdrop(SwatchBackdrop::strips);
    EXPECT_EQ(composite.count(), 0); // same colour as the checkerboard
    // Changing the custom colour while strips are shown alters nothing visible, so it sends no
    // signal. It counts only once custom is chosen.
    p->setBackdropColour(TvColor(0.2, 0.4, 0.6, 0.3));
    p->setSwatchBackdrop(SwatchBackdrop::custom);
    // The chosen alpha of 0.3 is dropped, because what lies behind a swatch has to be opaque.
    EXPECT_EQ(p->backdropComposite(), TvColor(0.2, 0.4, 0.6, 1.0));
    p->setSwatchBackdrop(SwatchBackdrop::white);
    EXPECT_EQ(p->backdropComposite(), TvColor(1, 1, 1, 1));
    p->setSwatchBackdrop(SwatchBackdrop::black);
    EXPECT_EQ(p->backdropComposite(), TvColor(0, 0, 0, 1));
    // One each for custom, white and black.
    EXPECT_EQ(composite.count(), 3);

    // The ground follows the interface's appearance: the chosen one, or the desktop's while the
    // setting is system.
    p->setSwatchBackdrop(SwatchBackdrop::ground);
    const TvColor light(250 / 255.0, 247 / 255.0, 240 / 255.0, 1);
    const TvColor dark(25 / 255.0, 23 / 255.0, 19 / 255.0, 1);
    EXPECT_EQ(p->backdropComposite(), light); // system, desktop light
    hints.setValues({true});                  // the desktop turns dark
    EXPECT_EQ(p->backdropComposite(), dark);
    // The fourth came from choosing the ground and the fifth from the desktop turning dark.
    EXPECT_EQ(composite.count(), 5);
    p->setAppearance(Appearance::light);
    EXPECT_EQ(p->backdropComposite(), light);
    hints.setValues({false});
    EXPECT_EQ(composite.count(), 6); // the desktop no longer matters
    EXPECT_EQ(p->backdropComposite(), light);
    p->setAppearance(Appearance::dark);
    EXPECT_EQ(p->backdropComposite(), dark);
}

TEST_F(PreferencesTest, FollowingTheSystemRunsTwoPassesPerSet)
{
    auto p = make();
    QSignalSpy passes(p.get(), &Preferences::systemAppearanceFollowed);
    // Lets passes started while the object was being made run out, so that only those of the next
    // set are counted.
    runUntil([] { return false; }, 150);
    passes.clear();
    p->setAppearance(Appearance::system); // unchanged, still follows
    // Waits for two and then compares with exactly two: too few and too many both fail.
    runUntil([&] { return passes.count() >= 2; });
    EXPECT_EQ(passes.count(), 2);
    passes.clear();
    p->setAppearance(Appearance::dark);
    p->setAppearance(Appearance::system);
    // Setting system in between has started its passes, but by the time they run the appearance is
    // light, so they do nothing.
    p->setAppearance(Appearance::light); // the passes find another appearance
    runUntil([] { return false; }, 250);
    EXPECT_EQ(passes.count(), 0);
}

TEST_F(PreferencesTest, ResetTouchesOnlyItsFields)
{
    // Settings on both sides of the line get values other than their defaults first. Otherwise a
    // reset that went too far, or not far enough, could pass unnoticed.
    auto p = make();
    p->setAppearance(Appearance::dark);
    p->setTypeSize(TypeSize::larger);
    p->setOpensWith(QStringLiteral("clean"));
    p->setLibraryTiles(true);
    p->setFormat(ColorFormat::cssRGB);
    p->setFormatFavourites({});
    p->setFormatOptions(FormatOptions{5, true, false, false, false});
    p->setHotKeyEnabled(false);
    p->setLabIlluminant(LabIlluminant::d65);
    p->setEnabledIntegrations({QStringLiteral("illustrator")});
    p->resetToDefaults();
    EXPECT_EQ(p->appearance(), Appearance::dark);
    EXPECT_EQ(p->typeSize(), TypeSize::larger);
    EXPECT_EQ(p->opensWith(), u"clean");
    EXPECT_TRUE(p->libraryTiles());
    EXPECT_EQ(p->format(), ColorFormat::cssHex);
    EXPECT_EQ(p->formatFavourites(), ColorFormats::defaultFavourites());
    EXPECT_EQ(p->formatOptions(), FormatOptions());
    EXPECT_TRUE(p->hotKeyEnabled());
    EXPECT_EQ(p->labIlluminant(), LabIlluminant::d50);
    EXPECT_TRUE(p->enabledIntegrations().isEmpty());
    // The reset must reach the saved record too, or the old format would be back at the next
    // launch.
    EXPECT_EQ(record().value(QLatin1String("format")).toString(), u"cssHex");
}

TEST(PreferenceEnums, OnlyExactCaseNamesConvert)
{
    EXPECT_EQ(fromCaseName<OpeningState>(u"resume"), OpeningState::resume);
    EXPECT_EQ(fromCaseName<OpeningState>(u"clean"), OpeningState::clean);
    EXPECT_FALSE(fromCaseName<OpeningState>(u"Clean"));
    EXPECT_FALSE(fromCaseName<OpeningState>(u"RESUME"));
    EXPECT_EQ(title(SwatchBackdrop::custom), u"Colour");
    // Keep this in step with the cases: checkerboard, strips, ground, white, black and custom.
    EXPECT_EQ(allCases<SwatchBackdrop>().size(), 6u);
}

// --- The library listing ------------------------------------------------------

TEST_F(PreferencesTest, OnlyTheLatestRescanPublishes)
{
    auto p = make();
    // Holds the first rescan inside the lister, so the second can start later and still finish
    // first.
    QSemaphore releaseFirst;
    // Atomic because the lister counts on a background thread while the test reads the number on
    // its own.
    std::atomic<int> calls{0};
    p->setListerForTesting(
        [&](const QList<PaletteLocation>&, const std::optional<QList<PaletteStore::Entry>>&) {
            const int n = ++calls;
            if (n == 1)
                releaseFirst.acquire(); // the first rescan finishes last
            // Each listing carries its call number in its name, so the published list tells which
            // call it came from.
            return QList<PaletteStore::Entry>{{QStringLiteral("from %1").arg(n), {}, {}, {}}};
        });
    QSignalSpy finished(p.get(), &Preferences::rescanFinished);
    p->rescanPalettes();
    // The first rescan must already be in the lister. Otherwise the second might take number 1 and
    // be the one that is held.
    runUntil([&] { return calls.load() == 1; });
    p->rescanPalettes();
    runUntil([&] { return finished.count() == 1; });
    ASSERT_EQ(finished.count(), 1);
    // The signal's argument says whether that rescan's listing was published. The overtaken one
    // below still reports, but with false, so a caller waiting for the end is not left hanging.
    EXPECT_TRUE(finished[0][0].toBool());
    EXPECT_EQ(p->availablePalettes().first().name, u"from 2");
    releaseFirst.release();
    runUntil([&] { return finished.count() == 2; });
    EXPECT_FALSE(finished[1][0].toBool());
    EXPECT_EQ(p->availablePalettes().first().name, u"from 2");

    // A refresh after a rescan has started wins over it.
    calls = 0;
    // With the counter back at 0 this rescan is number 1 again and waits for the semaphore.
    p->rescanPalettes();
    runUntil([&] { return calls.load() == 1; });
    // The refresh has its listing ready on return, while the rescan is still held. It doesn't go
    // through the test's lister, which would have named the entry "from 2".
    p->refreshPalettes();
    const QList<PaletteStore::Entry> refreshed = p->availablePalettes();
    EXPECT_NE(refreshed.value(0).name, u"from 2");
    releaseFirst.release();
    runUntil([&] { return finished.count() == 3; });
    EXPECT_FALSE(finished[2][0].toBool());
    // The held rescan had started earlier, so its result is thrown away although it arrives later.
    EXPECT_EQ(p->availablePalettes(), refreshed);
}

TEST_F(PreferencesTest, AHeldListingListsNothingUntilStartedAndThenOnceInTheBackground)
{
    // In this mode the constructor starts no listing, which leaves time to put the test's lister
    // in place first.
    Preferences p(defaults, profiles, nullptr, Preferences::StartListing::held);
    std::atomic<int> calls{0};
    p.setListerForTesting([&](const QList<PaletteLocation>&, const std::optional<QList<PaletteStore::Entry>>&) {
        ++calls;
        return QList<PaletteStore::Entry>{{QStringLiteral("Listed"), {}, {}, {}}};
    });
    const auto listed = [&p] { return !p.availablePalettes().isEmpty() && p.availablePalettes().first().name == u"Listed"; };
    // Waits a moment, because a listing started by mistake would run in the background and not be
    // seen at once.
    runUntil([] { return false; }, 100);
    EXPECT_EQ(calls.load(), 0);
    EXPECT_FALSE(listed());
    p.startHeldListing();
    // The listing is published through the event loop, so it appears only while that runs.
    runUntil(listed);
    EXPECT_TRUE(listed());
    // Started once: a second start lists nothing more.
    p.startHeldListing();
    runUntil([] { return false; }, 100);
    EXPECT_EQ(calls.load(), 1);
}

namespace {

// A lister that names each listing by its number and holds the first until
// `release` is released (never past five seconds).
auto firstHeldLister(std::atomic<int>& calls, QSemaphore& release)
{
    return [&calls, &release](const QList<PaletteLocation>&, const std::optional<QList<PaletteStore::Entry>>&) {
        // Each call keeps its own number. Reading the shared counter again after the wait would
        // give that of a later call.
        const int n = ++calls;
        if (n == 1)
            release.tryAcquire(1, 5000);
        return QList<PaletteStore::Entry>{{QStringLiteral("Listed %1").arg(n), {}, {}, {}}};
    };
}

} // namespace

// At launch the start's listing and the launch rescan list the same folders
// a moment apart: whichever comes second waits on the first instead of
// reading every folder again, and a rescan still reports its listing.
TEST_F(PreferencesTest, TheStartListingAndALaunchRescanListOnce)
{
    // Either of the two may come first at launch, and the outcome has to be the same.
    for (const bool rescanFirst : {false, true}) {
        SCOPED_TRACE(rescanFirst ? "rescan first" : "start's listing first");
        Preferences p(defaults, profiles, nullptr, Preferences::StartListing::held);
        QSemaphore release;
        std::atomic<int> calls{0};
        p.setListerForTesting(firstHeldLister(calls, release));
        QSignalSpy finished(&p, &Preferences::rescanFinished);
        if (rescanFirst)
            p.rescanPalettes();
        else
            p.startHeldListing();
        // The first listing is now under way and held, so what follows is sure to meet it while it
        // runs.
        runUntil([&] { return calls.load() == 1; });
        if (rescanFirst)
            p.startHeldListing();
        else
            p.rescanPalettes();
        // Something else sets the listing meanwhile: the rescan's listing still lands.
        p.setAvailablePalettes({{QStringLiteral("Saved"), {}, {}, {}}});
        release.release();
        runUntil([&] { return finished.count() == 1; });
        // Waits a little longer, so that a second listing or a second signal would show in the
        // counts below.
        runUntil([] { return false; }, 50);
        EXPECT_EQ(calls.load(), 1);
        ASSERT_EQ(finished.count(), 1);
        // The rescan reports true even when the work was done by the start's listing, since that
        // listing is the one published.
        EXPECT_TRUE(finished[0][0].toBool());
        ASSERT_FALSE(p.availablePalettes().isEmpty());
        EXPECT_EQ(p.availablePalettes().first().name, u"Listed 1");

        // Later rescans list afresh.
        p.rescanPalettes();
        // Only call number 1 is held, so this listing runs straight through.
        runUntil([&] { return finished.count() == 2; });
        EXPECT_EQ(calls.load(), 2);
        EXPECT_EQ(p.availablePalettes().first().name, u"Listed 2");
    }

    // Two rescans while the start's listing runs: the first waits on it and
    // is overtaken, the second lists and is the one that stays.
    Preferences p(defaults, profiles, nullptr, Preferences::StartListing::held);
    QSemaphore release;
    std::atomic<int> calls{0};
    p.setListerForTesting(firstHeldLister(calls, release));
    QSignalSpy finished(&p, &Preferences::rescanFinished);
    p.startHeldListing();
    runUntil([&] { return calls.load() == 1; });
    p.rescanPalettes();
    p.rescanPalettes();
    // The second rescan finishes while the first listing is still held: it makes call number 2
    // itself and doesn't wait.
    runUntil([&] { return finished.count() == 1; });
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished[0][0].toBool());
    EXPECT_EQ(p.availablePalettes().first().name, u"Listed 2");
    release.release();
    runUntil([&] { return finished.count() == 2; });
    ASSERT_EQ(finished.count(), 2);
    // The rescan that had waited on the start's listing ends with it. By then a newer one has
    // published, so it reports false and changes nothing.
    EXPECT_FALSE(finished[1][0].toBool());
    EXPECT_EQ(p.availablePalettes().first().name, u"Listed 2");
}

TEST_F(PreferencesTest, MovedFoldersAreRepairedAndMissingOnesLeftAlone)
{
    const QString home = QDir::homePath();
    // Remains of an earlier run are removed first. A New Palettes folder still there would make
    // the rename below fail.
    QDir(home + QStringLiteral("/Old Palettes")).removeRecursively();
    QDir(home + QStringLiteral("/New Palettes")).removeRecursively();
    QDir().mkpath(home + QStringLiteral("/Old Palettes"));
    // One palette in the folder makes the listing show whether the repaired path is really read.
    QFile f(home + QStringLiteral("/Old Palettes/One.gpl"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("GIMP Palette\n1 2 3 One\n");
    f.close();

    PaletteLocation moved;
    moved.nickname = QStringLiteral("Moved");
    moved.path = QStringLiteral("~/Old Palettes");
    // Made while the folder is still in its old place. The bookmark, not the path, is what later
    // leads to the new one.
    moved.bookmark = SecurityScope::bookmark(home + QStringLiteral("/Old Palettes"));
    PaletteLocation missing;
    missing.nickname = QStringLiteral("Missing");
    missing.path = QStringLiteral("~/Never There");
    missing.bookmark = QByteArray("unresolvable");
    {
        // Plays the run before the move: it saves both locations and ends with the block.
        auto p = make();
        p->setPaletteLocations({moved, missing});
    }
    ASSERT_TRUE(
        QDir().rename(home + QStringLiteral("/Old Palettes"), home + QStringLiteral("/New Palettes")));
    SecurityScope::resetForTesting(); // a new run: no memo

    auto p = make();
    ASSERT_EQ(p->paletteLocations().size(), 2);
    // The repaired path is written with the tilde again, like the one it replaces.
    EXPECT_EQ(p->paletteLocations()[0].path, u"~/New Palettes");
    EXPECT_NE(p->paletteLocations()[0].bookmark, moved.bookmark); // renewed
    EXPECT_EQ(SecurityScope::resolve(*p->paletteLocations()[0].bookmark)->stale, false);
    // Its bookmark leads nowhere, so there is no new place to put in. The path and the bookmark
    // both stay, in case the folder comes back.
    EXPECT_EQ(p->paletteLocations()[1], missing);
    ASSERT_EQ(p->availablePalettes().size(), 1);
    EXPECT_EQ(p->availablePalettes()[0].name, u"One");
    const QJsonArray saved = record().value(QLatin1String("paletteLocations")).toArray();
    // The repair is saved as well, so the next launch starts from the new path.
    EXPECT_EQ(saved[0].toObject().value(QLatin1String("path")).toString(), u"~/New Palettes");
    QDir(home + QStringLiteral("/New Palettes")).removeRecursively();
}

TEST_F(PreferencesTest, BookmarksThatStayStaleAreRenewedOncePerPass)
{
    // A platform whose every bookmark reads stale, and whose renewals do too.
    const QString folder = dir.filePath(QStringLiteral("Stubborn"));
    QDir().mkpath(folder);
    int made = 0;
    // Starts from the real platform and replaces just the two functions that deal with bookmarks.
    SecurityScope::Platform stubborn = SecurityScope::defaultPlatform();
    stubborn.resolveBookmark = [&](const QByteArray&) {
        // The true marks the bookmark as stale. As this is the answer for a renewed one too, code
        // that renewed until it was fresh would never end.
        return std::optional<SecurityScope::Resolved>({folder, true});
    };
    stubborn.makeBookmark = [&](const QString&) {
        ++made;
        return std::optional<QByteArray>(QByteArray("renewal ") + QByteArray::number(made));
    };
    SecurityScope::resetForTesting(stubborn);

    auto p = make();
    // Set to 0 after the object is made, so that only renewals from the next call are counted.
    made = 0;
    PaletteLocation l;
    l.nickname = QStringLiteral("S");
    l.path = folder;
    l.bookmark = QByteArray("first");
    p->setPaletteLocations({l}); // terminates, one renewal
    EXPECT_EQ(made, 1);
    // The renewed bookmark is kept although it would read as stale again.
    EXPECT_EQ(p->paletteLocations()[0].bookmark, QByteArray("renewal 1"));

    made = 0;
    p->setColorsFolderBookmark(QByteArray("colors")); // terminates, one renewal
    EXPECT_EQ(made, 1);
    EXPECT_EQ(p->colorsFolderBookmark(), QByteArray("renewal 1"));
    // A stale bookmark still leads to its folder, and that is enough to grant access.
    EXPECT_EQ(SecurityScope::granted(), folder);
}

TEST_F(PreferencesTest, ColorsFolderBookmarkGrantsAndSaves)
{
    auto p = make();
    const QString folder = dir.filePath(QStringLiteral("Colors"));
    QDir().mkpath(folder);
    const QByteArray bookmark = *SecurityScope::bookmark(folder);
    const QString moved = dir.filePath(QStringLiteral("Colours"));
    ASSERT_TRUE(QDir().rename(folder, moved)); // the bookmark is stale now

    p->setColorsFolderBookmark(bookmark);
    ASSERT_TRUE(p->colorsFolderBookmark());
    // Setting a stale bookmark stores its renewal, so the value read back is not the one passed
    // in.
    EXPECT_NE(*p->colorsFolderBookmark(), bookmark);
    EXPECT_EQ(SecurityScope::granted(), moved);
    // Saved as Base64 text, since JSON strings can't carry plain bytes.
    EXPECT_EQ(record().value(QLatin1String("colorsFolderBookmark")).toString(),
              QString::fromLatin1(p->colorsFolderBookmark()->toBase64()));

    // Restored at launch: granted again from the saved bookmark.
    SecurityScope::resetForTesting();
    // The reset above dropped the grant, so it can only have come back from the saved record.
    auto next = make();
    EXPECT_EQ(SecurityScope::granted(), moved);

    next->setColorsFolderBookmark(std::nullopt);
    // Clearing the bookmark takes the grant away at once and removes the key from the record.
    EXPECT_FALSE(SecurityScope::granted());
    EXPECT_FALSE(record().contains(QLatin1String("colorsFolderBookmark")));
}

TEST(SharedPreferences, ProvideTheSwatchBackdropAndKeepTheColorsFolderBookmark)
{
    // Every caller gets the same object, and its values outlast a test. The settings changed here
    // are therefore put back before the end.
    Preferences& p = Preferences::shared();
    EXPECT_EQ(&p, &Preferences::shared());
    p.setSwatchBackdrop(SwatchBackdrop::black);
    EXPECT_EQ(Backdrop::current(), TvColor(0, 0, 0, 1));
    // Despite its name the method uses the current backdrop, which is black here: half of white
    // over black is 0.5 on each channel.
    EXPECT_EQ(TvColor(1, 1, 1, 0.5).overCheckerboard(), TvColor(0.5, 0.5, 0.5, 1));
    p.setSwatchBackdrop(SwatchBackdrop::checkerboard);
    EXPECT_EQ(Backdrop::current(), TvColor(0.87, 0.87, 0.87, 1));

    // A folder chosen for colour lists in a sandboxed run lands in the settings.
    QTemporaryDir dir;
    ::setenv("APP_SANDBOX_CONTAINER_ID", "test", 1);
    // Comes after the change to the environment, so nothing remembered from the time before it is
    // used.
    SecurityScope::resetForTesting();
    // Answers in place of a folder dialog, so the test needs nobody to click.
    PaletteStore::setFolderChooser([&](const QString&) { return std::optional<QString>(dir.path()); });
    EXPECT_EQ(PaletteStore::writableColorsFolder(), QDir::cleanPath(dir.path()));
    // Choosing the folder also stored a bookmark in the shared preferences, though this test never
    // set one itself.
    EXPECT_TRUE(p.colorsFolderBookmark());
    EXPECT_EQ(SecurityScope::granted(), QDir::cleanPath(dir.path()));
    p.setColorsFolderBookmark(std::nullopt);
    // The chooser refers to dir, which is gone once the test ends, so it is taken out before then.
    PaletteStore::setFolderChooser({});
    ::unsetenv("APP_SANDBOX_CONTAINER_ID");
    SecurityScope::resetForTesting();
}

TEST(SharedPreferences, ProvideTheInterfaceSchemeAndTypeSize)
{
    Preferences& p = Preferences::shared();
    // Nothing is passed to the palette: it asks the shared preferences, so the change shows
    // straight away.
    p.setAppearance(Appearance::dark);
    EXPECT_EQ(Palette::currentScheme(), ColorScheme::dark);
    p.setAppearance(Appearance::light);
    EXPECT_EQ(Palette::currentScheme(), ColorScheme::light);
    p.setAppearance(Appearance::system);
    // Compared with the system's own answer, because the test can't know whether the desktop is
    // light or dark.
    EXPECT_EQ(Palette::currentScheme(), Palette::systemScheme());
    p.setTypeSize(TypeSize::largest);
    // The largest size takes the third factor in the table.
    EXPECT_EQ(Typeface::scale(), Typeface::typeSizeFactors[2]);
    // Ends with the regular size, so later tests in the process start from a scale of 1.
    p.setTypeSize(TypeSize::regular);
    EXPECT_EQ(Typeface::scale(), 1.0);
}
