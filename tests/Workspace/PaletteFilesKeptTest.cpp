// Palette files keep what they hold: a palette opened from a file and saved
// with Save, Save As or an export loses nothing without a word.
#include "FilesFixture.h"

#include "Model/ColorNames.h"
#include "Model/ColorProfiles.h"
#include "Workspace/ExportRunner.h"
#include "Workspace/PaletteSaveAsPanel.h"

#include "../Services/ColourListBytes.h"
#include "../Services/PaletteBytes.h"

#include <QDateTime>
#include <QDirIterator>

#include <cerrno>
#include <cstdio>
#include <csignal>
#include <cstring>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>

using namespace PaletteBytes;

namespace {

// A value as a single float holds it (as an ASE file does).
double single(double value)
{
    volatile float stored = float(value);
    return stored;
}

TvColor singles(const TvColor& c)
{
    return TvColor(single(c.r), single(c.g), single(c.b), 1);
}

class Kept : public FilesFixture {
protected:
    void TearDown() override
    {
        ColorProfiles::shared().selectRGB(ColorProfiles::defaultRGBName);
        FilesFixture::TearDown();
    }

    // A file of the shared test data, copied into the test's folder.
    QString copied(const QString& name)
    {
        const QString file = path(name);
        writeBytes(file, readBytes(QStringLiteral(TAVELO_TEST_DATA "/palettes/") + name));
        return file;
    }

    static QString gplOf(int count)
    {
        QString text = QStringLiteral("GIMP Palette\nName: Big\nColumns: 16\n#\n");
        for (int i = 0; i < count; ++i)
            text += QStringLiteral("%1 %2 %3\tC%4\n").arg(i % 256).arg(i / 256).arg(7).arg(i);
        return text;
    }

    // Sets a file's modification time some seconds back.
    static void age(const QString& file, int seconds)
    {
        const qint64 when = QDateTime::currentSecsSinceEpoch() - seconds;
        const timeval times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(::utimes(QFile::encodeName(file).constData(), times), 0);
    }
};

const QString sunset = QString::fromUtf8("GIMP Palette\nName: Sunset Ærø 日没\nColumns: 4\n# Made by hand\n#\n"
                                         "255 128   0\tOrange\n# Second row\n 10 200   3\tMoss\n"
                                         "  1   2   3\t👩\u200D👩\u200D👧\n# The end\n");

QByteArray mixedAse()
{
    return aseHeader(8) + aseGroup(0xC001, "Warm") + aseColor("Precise", "RGB ", {0.123456f, 0.654321f, 0.999f}) +
           aseColor("Spot", "RGB ", {0.5f, 0.25f, 0.75f}) + aseGroup(0xC002, "") +
           aseColor("Grey", "Gray", {0.5f}) + aseColor("Ink", "CMYK", {1, 0, 0, 0}) +
           aseColor("Lab", "LAB ", {0.5f, 20, -30}) + aseColor("Over", "RGB ", {1.2f, -0.1f, 0.5f});
}

// Groups as other programs write them: an empty one, and one within another.
QByteArray groupedAse()
{
    return aseHeader(10) + aseGroup(0xC001, "Empty") + aseGroup(0xC002, "") + aseGroup(0xC001, "Outer") +
           aseColor("A", "RGB ", {1, 0, 0}) + aseGroup(0xC001, "Inner") + aseColor("B", "Gray", {0.5f}) +
           aseGroup(0xC002, "") + aseColor("C", "RGB ", {0, 1, 0}) + aseGroup(0xC002, "") +
           aseColor("", "RGB ", {0, 0, 1});
}

// Lines without names, as GIMP's own palettes have them; an empty line; names
// holding Unicode line ends, which end no line of a GIMP palette.
const QString web =
    QString::fromUtf8("GIMP Palette\nName: Web\nColumns: 6\n#\n255 255 255\n255 255 204\n\n"
                      "  0   0   0\n 10  20  30\tDusk\u2028Dawn\n 40  50  60\tNext\u0085line\n");

// Names as GIMP's own palettes have them: a name met again, a line without
// a name, "Untitled", and names holding NEL, VT and FF, which end no line.
const QString ega = QString::fromUtf8("GIMP Palette\nName: Ega\nColumns: 8\n#\n  0   0   0\tSky\n"
                                      "  0   0 170\tSky\n  0 170   0\tSky 2\n255 255 255\n"
                                      "  0   0   0\tUntitled\n 10  20  30\tNext\u0085line\u000Bvt\u000Cff\n"
                                      "  0 170 170\tSky\n");

QByteArray repeatsAse()
{
    return aseHeader(5) + aseColor("Sky", "RGB ", {0.1f, 0.2f, 0.3f}) + aseColor("Sky", "RGB ", {0.4f, 0.5f, 0.6f}) +
           aseColor("Sky 2", "RGB ", {0.7f, 0.8f, 0.9f}) + aseColor("", "RGB ", {1, 1, 1}) +
           aseColor("Untitled", "RGB ", {0, 0, 0});
}

// A colour list with an empty key, "Untitled" and a key that starts with U+FEFF.
QByteArray blankKeys()
{
    ColorList list(QStringLiteral("blank"));
    list.setColor(TvColor(1, 1, 1, 1), QString());
    list.setColor(TvColor(0, 0, 0, 1), QStringLiteral("Untitled"));
    list.setColor(TvColor(0.5, 0.25, 0.75, 1), QString::fromUtf16(u"\uFEFF\uFFFFH"));
    return list.data();
}

// What each swatch of a file is held as, by its file ("" for no name).
QStringList heldIn(const QString& file)
{
    const auto opened = PaletteFile::readDocument(file);
    return opened ? opened->held : QStringList{QStringLiteral("unreadable")};
}

// A colour list's keys as other programs write them.
QByteArray keyedList()
{
    ColorList list(QStringLiteral("keys"));
    list.setColor(TvColor(1, 0, 0, 1), QStringLiteral("Untitled"));
    list.setColor(TvColor(0, 1, 0, 1), QStringLiteral("  padded  "));
    list.setColor(TvColor(0, 0, 1, 0.5), QStringLiteral("Sea"));
    return list.data();
}

} // namespace

// Open a file, press Save without changing anything: the file is what it
// was, byte for byte, whatever RGB space is chosen.
TEST_F(Kept, SaveOfAnUnchangedPaletteWritesTheSameBytes)
{
    const std::pair<const char*, QByteArray> files[] = {
        {"sunset.gpl", sunset.toUtf8()}, {"mixed.ase", mixedAse()}, {"groups.ase", groupedAse()},
        {"web.gpl", web.toUtf8()},       {"keys.clr", keyedList()},   {"Ega.gpl", ega.toUtf8()},
        {"repeats.ase", repeatsAse()},   {"blank.clr", blankKeys()},
    };
    for (const char* space : {"sRGB IEC61966-2.1", "Display P3"}) {
        ColorProfiles::shared().selectRGB(QString::fromLatin1(space));
        for (const auto& [name, bytes] : files) {
            const QString file = path(QString::fromLatin1(name));
            writeBytes(file, bytes);
            AppState& state = loaded(file);
            ASSERT_EQ(state.customPalette().size(), std::size_t(PaletteFile::readNamed(file)->size()));
            state.savePalette();
            EXPECT_EQ(lastNotice(), QStringLiteral("Saved ") + QString::fromLatin1(name)) << space;
            EXPECT_EQ(readBytes(file), bytes) << name << " in " << space;
            state.savePalette(); // and again
            EXPECT_EQ(readBytes(file), bytes) << name << " in " << space;
            EXPECT_TRUE(alerts.empty());
        }
    }
}

// Edited and saved, an ASE file keeps each other entry's own model, values
// and type, and its groups; a GPL file its header, comments and lines.
TEST_F(Kept, SaveOfAnEditedPaletteKeepsWhatTheFileHeld)
{
    ColorProfiles::shared().selectRGB(QStringLiteral("Display P3"));
    const QString ase = copied(QStringLiteral("mixed.ase"));
    AppState& state = loaded(ase);
    ASSERT_EQ(state.paletteNameList()[0], QStringLiteral("Precise"));
    state.applyEdit(TvColor(0.1, 0.2, 0.3, 1), 1); // the spot colour
    state.addToPalette(TvColor(0.25, 0.5, 0.75, 1));
    state.savePalette();
    PaletteFile::Document back;
    const auto swatches = PaletteFile::aseDocument(readBytes(ase), back);
    ASSERT_TRUE(swatches);
    ASSERT_EQ(back.groups.size(), 1);
    EXPECT_EQ(back.records[0].color, singles(TvColor(0.123456, 0.654321, 0.999)));
    EXPECT_EQ(back.records[0].group, 0);
    EXPECT_EQ(back.records[1].type, 1); // spot, edited
    EXPECT_EQ(back.records[1].color, singles(TvColor(0.1, 0.2, 0.3)));
    EXPECT_EQ(back.records[2].type, 0); // global
    EXPECT_TRUE(back.records[3].afterName.startsWith("Gray"));
    EXPECT_TRUE(back.records[4].afterName.startsWith("CMYK"));
    EXPECT_TRUE(back.records[5].afterName.startsWith("LAB "));
    EXPECT_EQ(back.records[6].color, singles(TvColor(1.2, -0.1, 0.5)));
    EXPECT_EQ(back.records.constLast().color, TvColor(0.25, 0.5, 0.75, 1));

    const QString gpl = path(QStringLiteral("sunset.gpl"));
    writeBytes(gpl, sunset.toUtf8());
    AppState& other = loaded(gpl);
    other.addToPalette(TvColor(0, 0, 1, 1));
    other.savePalette();
    EXPECT_EQ(QString::fromUtf8(readBytes(gpl)),
              sunset.left(sunset.indexOf(QStringLiteral("# The end"))) + QStringLiteral("  0   0 255\t") +
                  ColorNames::shared().name(TvColor(0, 0, 1, 1)) + QStringLiteral("\n# The end\n"));
}

// Read, Save As each writable format, read again: the colours as the format
// holds them, the names, and a notice for what the format could not keep.
TEST_F(Kept, SaveAsEachFormatReadsBackAsSaved)
{
    const QString gpl = path(QStringLiteral("sunset.gpl"));
    writeBytes(gpl, sunset.toUtf8());
    const QString ase = copied(QStringLiteral("mixed.ase"));
    const QString aco = copied(QStringLiteral("v1v2.aco"));
    const QString clr = path(QStringLiteral("glass.clr"));
    {
        ColorList list(QStringLiteral("glass"));
        list.setColor(TvColor(0.2, 0.4, 0.6, 0.5), QStringLiteral("Glass"));
        list.setColor(TvColor(0.9, 0.1, 0.1, 1), QStringLiteral("Red"));
        ASSERT_FALSE(list.write(clr));
    }
    struct Target {
        ExportFormat format;
        const char* extension;
    };
    const Target targets[] = {{ExportFormat::ase, "ase"}, {ExportFormat::gpl, "gpl"}, {ExportFormat::clr, "clr"}};
    for (const QString& source : {gpl, ase, aco, clr}) {
        for (const Target& target : targets) {
            AppState& state = loaded(source);
            const std::vector<TvColor> colours = state.customPalette();
            const auto nameList = state.paletteNameList();
            const QList<std::optional<QString>> names(nameList.begin(), nameList.end());
            const QString out = path(QFileInfo(source).completeBaseName() + QStringLiteral(" copy.") +
                                     QString::fromLatin1(target.extension));
            state.saveAs(out, target.format);
            const QString label = QFileInfo(out).fileName();
            ASSERT_TRUE(lastNotice().startsWith(QStringLiteral("Saved ") + label)) << label.toStdString();
            const auto back = PaletteFile::readNamed(out);
            ASSERT_TRUE(back) << label.toStdString();
            ASSERT_EQ(back->size(), qsizetype(colours.size())) << label.toStdString();
            // Each name as its file held it (an entry held without a name
            // goes in without one); a colour list alone numbers names met again.
            const auto opened = PaletteFile::readDocument(source);
            ASSERT_TRUE(opened);
            const QList<std::optional<QString>> held(opened->held.begin(), opened->held.end());
            const QList<PaletteExport::Entry> expected = PaletteExport::entries(
                QList<TvColor>(colours.begin(), colours.end()), PaletteExport::namesAsHeld(names, held),
                target.format == ExportFormat::clr ? PaletteExport::Repeats::keyed : PaletteExport::Repeats::kept);
            bool alphaDropped = false, clipped = false;
            for (qsizetype i = 0; i < back->size(); ++i) {
                const TvColor& in = colours[std::size_t(i)];
                const TvColor& read = (*back)[i].color;
                EXPECT_EQ((*back)[i].name, PaletteFile::kept(expected[i].name)) << label.toStdString() << i;
                // A colour list holds the values as they are; an ASE file read
                // from ASE keeps each entry in its own model (Gray, CMYK, Lab).
                if (target.format == ExportFormat::clr || (source == ase && target.format == ExportFormat::ase)) {
                    EXPECT_EQ(read, in) << label.toStdString() << i;
                } else if (target.format == ExportFormat::ase) {
                    EXPECT_EQ(read, singles(in)) << label.toStdString() << i;
                } else {
                    const auto rgb = in.rgb255In(ColorSpace::sRGB());
                    EXPECT_EQ(read, TvColor(rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0, 1)) << label.toStdString();
                    const auto outside = [](double v) { return v < -0.5 / 255 || v > 1 + 0.5 / 255; };
                    clipped = clipped || outside(in.r) || outside(in.g) || outside(in.b);
                }
                alphaDropped = alphaDropped || (target.format != ExportFormat::clr && in.a < 0.999);
            }
            EXPECT_EQ(lastNotice().contains(QStringLiteral("holds no alpha")), alphaDropped) << label.toStdString();
            EXPECT_EQ(lastNotice().contains(QStringLiteral("went in clipped")), clipped) << label.toStdString();
            const bool fromAse = source == ase && target.format != ExportFormat::ase;
            EXPECT_EQ(lastNotice().contains(QStringLiteral("holds less than ASE")), fromAse) << label.toStdString();
        }
    }
}

// A colour list's CMYK, grey and calibrated colours are written in sRGB: the
// save that does it says so, for the swatches still there, and a later save
// of the same file has nothing more to say.
TEST_F(Kept, AColourListsOtherSpacesAreToldOnTheSaveThatWritesThemInSRGB)
{
    const QString clr = path(QStringLiteral("spaces.clr"));
    writeBytes(clr, ColourListBytes::olderForms({
                        {"Ink", {{"NSColorSpace", "5"}, {"NSCMYK", "0 1 1 0 1"}}},
                        {"Grey", {{"NSColorSpace", "3"}, {"NSWhite", "0.5"}}},
                        {"Paper", {{"NSColorSpace", "1"}, {"NSRGB", "1 1 1"}}},
                        {"Screen", {{"NSColorSpace", "2"}, {"NSRGB", "0.5 0.25 1"}}},
                    }));
    AppState& state = loaded(clr);
    ASSERT_EQ(state.customPalette().size(), 4u);
    state.setSelectedSwatch(1);
    state.removeSelectedSwatch();
    state.savePalette();
    EXPECT_EQ(lastNotice(), QStringLiteral("Saved spaces.clr · 2 colours of other colour spaces went in as sRGB"));
    state.savePalette();
    EXPECT_EQ(lastNotice(), QStringLiteral("Saved spaces.clr"));

    AppState& again = loaded(clr);
    again.saveAs(path(QStringLiteral("spaces.gpl")), ExportFormat::gpl);
    EXPECT_EQ(lastNotice(), QStringLiteral("Saved spaces.gpl"));
    writeBytes(clr, ColourListBytes::olderForms({{"Ink", {{"NSColorSpace", "5"}, {"NSCMYK", "0 1 1 0 1"}}}}));
    // An export into a palette format says it as Save As does.
    AppState& exported = loaded(clr);
    const QString lastExport = Preferences::shared().lastExport();
    std::optional<QString> answer = path(QStringLiteral("ink-export.ase"));
    WorkspaceDialogs::shared().chooseExportFile = [&answer](const WorkspaceDialogs::ExportPanel&) { return answer; };
    ExportRunner::run(ExportFormat::ase, exported);
    EXPECT_EQ(lastNotice(),
              QStringLiteral("Exported 1 swatches as Adobe Swatch Exchange · 1 colour of another colour space went "
                             "in as sRGB"));
    Preferences::shared().setLastExport(lastExport);
    AppState& once = loaded(clr);
    once.saveAs(path(QStringLiteral("ink.ase")), ExportFormat::ase);
    EXPECT_EQ(lastNotice(), QStringLiteral("Saved ink.ase · 1 colour of another colour space went in as sRGB"));
}

// ACO names come from the file's version-2 section; the load notice says how
// many names a save will write otherwise.
TEST_F(Kept, LoadingNamesAndTheirChanges)
{
    AppState& aco = loaded(copied(QStringLiteral("v1v2.aco")));
    EXPECT_EQ(aco.paletteNameList()[0], QString::fromUtf8("RGB 16-bit Ærø"));
    EXPECT_EQ(lastNotice(), QStringLiteral("Loaded 6 swatches from v1v2"));

    // ASE and GPL hold a name met again, and a save keeps it.
    loaded(copied(QStringLiteral("mixed.ase")));
    EXPECT_EQ(lastNotice(), QStringLiteral("Loaded 13 swatches from mixed"));
    // A Photoshop file is saved as a colour list, which numbers it apart.
    const QString twice = path(QStringLiteral("twice.aco"));
    writeBytes(twice, acoHeader(2, 2) + acoRecord2(0, 65535, 0, 0, 0, QStringLiteral("Sky")) +
                          acoRecord2(0, 0, 0, 65535, 0, QStringLiteral("Sky")));
    loaded(twice);
    EXPECT_EQ(lastNotice(), QStringLiteral("Loaded 2 swatches from twice · 1 name changed"));

    // Nameless lines are no changed names: a save leaves them nameless.
    const QString nameless = path(QStringLiteral("web.gpl"));
    writeBytes(nameless, web.toUtf8());
    loaded(nameless);
    EXPECT_EQ(lastNotice(), QStringLiteral("Loaded 5 swatches from web"));

    const QString gpl = path(QStringLiteral("family.gpl"));
    writeBytes(gpl, sunset.toUtf8());
    AppState& family = loaded(gpl);
    EXPECT_EQ(family.paletteNameList()[2], QString::fromUtf8("👩\u200D👩\u200D👧"));
}

// More colours than a palette holds: the notice says how many were left out,
// and Save asks before it writes the shorter palette over the file.
TEST_F(Kept, ACutPaletteIsNotSavedOverItsFileUnasked)
{
    const QString file = path(QStringLiteral("Big.gpl"));
    const QByteArray bytes = gplOf(300).toUtf8();
    writeBytes(file, bytes);
    AppState& state = loaded(file);
    EXPECT_EQ(state.customPalette().size(), std::size_t(AppState::maxSwatches));
    EXPECT_EQ(lastNotice(), QStringLiteral("Loaded 256 swatches from Big · 44 colours past the first 256 left out"));

    alertAnswers = {2}; // Cancel
    state.savePalette();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, QStringLiteral("“Big” holds 300 colours; this palette has only the first 256."));
    EXPECT_EQ(alerts[0].buttons, QStringList({"Save As…", "Replace", "Cancel"}));
    EXPECT_EQ(readBytes(file), bytes);

    alertAnswers = {0}; // Save As…
    state.savePalette();
    EXPECT_EQ(savePanels.size(), 1u);
    EXPECT_EQ(readBytes(file), bytes);

    alertAnswers = {1}; // Replace
    state.savePalette();
    EXPECT_EQ(PaletteFile::readNamed(file)->size(), AppState::maxSwatches);
    alerts.clear();
    state.savePalette(); // the file now holds the palette: no more question
    EXPECT_TRUE(alerts.empty());
}

// A file changed by another program since it was read is not written over
// without a question; this program's own saves, from any window, are no change.
TEST_F(Kept, AnOutsideChangeIsNotOverwrittenUnasked)
{
    const QString file = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {red, green});
    AppState& state = loaded(file);
    AppState& twin = loaded(file);
    const QByteArray outside("GIMP Palette\n1 2 3 From elsewhere\n");
    writeBytes(file, outside);
    state.addToPalette(blue);

    alertAnswers = {2};
    state.savePalette();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, QStringLiteral("“Sea.gpl” changed on disk since it was read."));
    EXPECT_EQ(readBytes(file), outside);
    EXPECT_TRUE(state.paletteIsDirty());

    alertAnswers = {1};
    state.savePalette();
    EXPECT_EQ(colorsOf(file), (std::vector<TvColor>{red, green, blue}));
    EXPECT_EQ(twin.customPalette(), state.customPalette()); // took the save

    // The twin, edited now, saves over the file this program wrote: no question.
    alerts.clear();
    twin.addToPalette(white);
    twin.savePalette();
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(colorsOf(file), (std::vector<TvColor>{red, green, blue, white}));
}

// The name and the format follow each other: a typed palette extension wins
// over the format list, and a name of no palette format gets nothing written.
TEST_F(Kept, SaveAsFollowsTheTypedExtension)
{
    AppState& state = make();
    state.setCustomPalette({red, green});
    const QString ase = path(QStringLiteral("x.ase"));
    saveChoice = WorkspaceDialogs::SaveChoice{ase, ExportFormat::gpl};
    PaletteSaveAsPanel::run(state);
    EXPECT_EQ(lastNotice(),
              QStringLiteral("Saved x.ase · written as Adobe Swatch Exchange, as its name says, not as GIMP Palette"));
    EXPECT_TRUE(readBytes(ase).startsWith("ASEF"));
    EXPECT_EQ(colorsOf(ase), (std::vector<TvColor>{red, green}));

    const QString text = path(QStringLiteral("x.txt"));
    state.saveAs(text, ExportFormat::gpl);
    EXPECT_FALSE(QFile::exists(text));
    EXPECT_EQ(lastNotice(), QStringLiteral("x.txt is not a palette file name · end it in .gpl"));
    EXPECT_EQ(state.currentPaletteURL(), QUrl::fromLocalFile(ase));
}

// Copies a save leaves behind when stopped between its last two steps are
// removed by the next save of that file; other files, and a copy young enough
// to be another save's under way, stay.
TEST_F(Kept, ASaveRemovesItsOwnStaleCopies)
{
    const QString file = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {red});
    const QString stale = file + QStringLiteral(".tavelo-Ab12Cd");
    const QString fresh = file + QStringLiteral(".tavelo-Zz98Yy");
    const QStringList notOurs{file + QStringLiteral(".backup"), file + QStringLiteral(".tavelo-notes"),
                              path(QStringLiteral("Other.gpl.tavelo-Ab12Cd"))};
    for (const QString& f : QStringList{stale, fresh} + notOurs) {
        writeBytes(f, readBytes(file));
        if (f != fresh)
            age(f, 3600);
    }
    AppState& state = loaded(file);
    state.addToPalette(blue);
    state.savePalette();
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(fresh));
    for (const QString& f : notOurs)
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    // Nothing of this save is left beside the file.
    EXPECT_EQ(QDir(folder->path()).entryList({QStringLiteral("Sea.gpl.tavelo-*")}, QDir::Files),
              QStringList({QStringLiteral("Sea.gpl.tavelo-notes"), QStringLiteral("Sea.gpl.tavelo-Zz98Yy")}));
}

// Exports say what they could not keep, and a colour list keeps every colour
// however the names collide.
TEST_F(Kept, ExportsKeepEveryColourAndSayWhatTheyDrop)
{
    AppState& state = make();
    state.setMode(HarmonyMode::paletteBuilder);
    state.setCustomPalette({red, TvColor(0, 0, 1, 0.5), green, white});
    state.resetPaletteSwatchIDs();
    state.renameSwatch(0, QStringLiteral("Sky"));
    state.renameSwatch(1, QStringLiteral("Sky"));
    state.renameSwatch(2, QStringLiteral("Sky 2"));
    state.setCurrentPaletteName(QStringLiteral("Sea"));
    const QString lastExport = Preferences::shared().lastExport();
    std::optional<QString> answer;
    WorkspaceDialogs::shared().chooseExportFile = [&answer](const WorkspaceDialogs::ExportPanel&) { return answer; };

    answer = path(QStringLiteral("Sea.clr"));
    ExportRunner::run(ExportFormat::clr, state);
    EXPECT_EQ(lastNotice(), QStringLiteral("Exported 4 swatches as Apple Colour List"));
    EXPECT_EQ(colorsOf(*answer), state.customPalette());

    answer = path(QStringLiteral("Sea.gpl"));
    ExportRunner::run(ExportFormat::gpl, state);
    EXPECT_EQ(lastNotice(), QStringLiteral("Exported 4 swatches as GIMP Palette · GPL holds no alpha, so Sky 3 (50%) "
                                           "went in opaque"));
    // An export numbers a name met again with a number no other name has.
    EXPECT_EQ(namesOf(*answer), (std::vector<std::optional<QString>>{QStringLiteral("Sky"), QStringLiteral("Sky 3"),
                                                                      QStringLiteral("Sky 2"),
                                                                      ColorNames::shared().name(white)}));
    Preferences::shared().setLastExport(lastExport);
}

// A write the system refuses part-way (here: past the largest file size
// allowed, as a full disk refuses it) is reported in the system's own words,
// and the file stays as it was.
TEST_F(Kept, AWriteRefusedPartWayGivesTheSystemsReason)
{
    const QString file = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {red});
    const QByteArray before = readBytes(file);
    AppState& state = loaded(file);
    for (int i = 0; i < 40; ++i)
        state.addToPalette(TvColor(i / 40.0, 0.5, 0.25, 1));
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 200;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    state.savePalette();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(lastNotice(), QStringLiteral("The file “Sea.gpl” couldn’t be saved: ") +
                                QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(readBytes(file), before);
    EXPECT_TRUE(state.paletteIsDirty());
}

// A workspace restored bound to its file has not read it in this run: Save
// still keeps the header, comments and lines of the swatches it holds.
TEST_F(Kept, ARestoredPaletteSavesBackWhatItsFileHeld)
{
    const QString file = path(QStringLiteral("sunset.gpl"));
    writeBytes(file, sunset.toUtf8());
    const auto swatches = PaletteFile::readNamed(file);
    ASSERT_TRUE(swatches);
    AppState& state = make();
    std::vector<TvColor> colours;
    for (const auto& swatch : *swatches)
        colours.push_back(swatch.color);
    state.setMode(HarmonyMode::paletteBuilder);
    state.setCustomPalette(colours);
    state.resetPaletteSwatchIDs();
    for (qsizetype i = 0; i < swatches->size(); ++i)
        state.renameSwatch(i, *(*swatches)[i].name);
    state.setCurrentPaletteName(QStringLiteral("sunset"));
    state.setCurrentPaletteURL(QUrl::fromLocalFile(file));
    state.savePalette();
    EXPECT_EQ(lastNotice(), QStringLiteral("Saved sunset.gpl"));
    EXPECT_EQ(QString::fromUtf8(readBytes(file)), sunset);
}

// A file marked read-only is never replaced, though its folder would let the
// new copy in: Save refuses it and offers Save As; the file stays as it was,
// on the same inode, still read-only.
TEST_F(Kept, AReadOnlyFileIsRefusedWithSaveAsOffered)
{
    const QString file = path(QStringLiteral("sunset.gpl"));
    writeBytes(file, sunset.toUtf8());
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    const auto inode = [&] {
        struct stat info {};
        return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_ino : 0;
    };
    const ino_t before = inode();
    AppState& state = loaded(file);
    state.setSelectedSwatch(0);
    state.removeSelectedSwatch();
    const QString loadedNotice = lastNotice();

    alertAnswers = {1}; // Cancel
    state.savePalette();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, QStringLiteral("You may not change “sunset.gpl”."));
    EXPECT_EQ(alerts[0].buttons, QStringList({"Save As…", "Cancel"}));
    EXPECT_TRUE(savePanels.empty());
    alertAnswers = {0}; // Save As…
    state.savePalette();
    EXPECT_EQ(savePanels.size(), 1u);
    EXPECT_EQ(readBytes(file), sunset.toUtf8());
    EXPECT_EQ(inode(), before);
    EXPECT_FALSE(QFileInfo(file).permissions() & QFileDevice::WriteOwner);
    EXPECT_TRUE(state.paletteIsDirty());
    EXPECT_EQ(lastNotice(), loadedNotice) << "no notice claims a save";

    // Save As onto it, and an export over it, are refused in the system's words.
    state.saveAs(file, ExportFormat::gpl);
    EXPECT_EQ(lastNotice(), QStringLiteral("The file “sunset.gpl” couldn’t be saved: ") +
                                QString::fromLocal8Bit(std::strerror(EACCES)));
    EXPECT_EQ(readBytes(file), sunset.toUtf8());
}

// A file read only in part (damage stopped the reader) is not written back
// over itself unasked, by Save or by Save As onto it; the load says so.
TEST_F(Kept, AFileReadOnlyInPartIsNotSavedOverItselfUnasked)
{
    const QString file = copied(QStringLiteral("overlong-name.ase"));
    const QByteArray bytes = readBytes(file);
    AppState& state = loaded(file);
    EXPECT_EQ(state.customPalette().size(), 8u);
    EXPECT_TRUE(lastNotice().contains(QStringLiteral(" · only part of the file could be read")))
        << lastNotice().toStdString();

    alertAnswers = {2}; // Cancel
    state.savePalette();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, QStringLiteral("Only part of “overlong-name.ase” could be read."));
    EXPECT_EQ(alerts[0].buttons, QStringList({"Save As…", "Replace", "Cancel"}));
    EXPECT_EQ(readBytes(file), bytes);

    alertAnswers = {2};
    state.saveAs(file, ExportFormat::ase);
    EXPECT_EQ(alerts.size(), 2u);
    EXPECT_EQ(readBytes(file), bytes);

    // Replace keeps every swatch that was read, as it was read.
    const auto swatches = PaletteFile::readNamed(file);
    alertAnswers = {1};
    state.savePalette();
    EXPECT_EQ(lastNotice(), QStringLiteral("Saved overlong-name.ase"));
    const auto back = PaletteFile::readNamed(file);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), swatches->size());
    for (qsizetype i = 0; i < back->size(); ++i) {
        EXPECT_EQ((*back)[i].color, (*swatches)[i].color) << i;
        EXPECT_EQ((*back)[i].name, (*swatches)[i].name) << i;
    }
    alerts.clear();
    state.savePalette(); // the file now holds all there is
    EXPECT_TRUE(alerts.empty());

    // A colour list with an entry this system cannot read (a pattern).
    const QString clr = path(QStringLiteral("pattern.clr"));
    const QByteArray list = ColourListBytes::olderForms({
        {"Red", {{"NSColorSpace", "2"}, {"NSRGB", "1 0 0"}}},
        {"Tiles", {{"NSColorSpace", "10"}}},
    });
    writeBytes(clr, list);
    AppState& patterned = loaded(clr);
    EXPECT_EQ(patterned.customPalette().size(), 1u);
    EXPECT_TRUE(lastNotice().contains(QStringLiteral("only part"))) << lastNotice().toStdString();
    alertAnswers = {2};
    patterned.savePalette();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, QStringLiteral("Only part of “pattern.clr” could be read."));
    EXPECT_EQ(readBytes(clr), list);
}

// Save As onto the palette's own file asks what Save asks when the palette
// holds only the first 256 of the file's colours.
TEST_F(Kept, SaveAsOntoItsOwnCutFileAsksFirst)
{
    const QString file = path(QStringLiteral("Big.gpl"));
    const QByteArray bytes = gplOf(300).toUtf8();
    writeBytes(file, bytes);
    AppState& state = loaded(file);

    alertAnswers = {2}; // Cancel
    saveChoice = WorkspaceDialogs::SaveChoice{file, ExportFormat::gpl};
    PaletteSaveAsPanel::run(state);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message,
              QStringLiteral("“Big” holds 300 colours; this palette has only the first 256."));
    EXPECT_EQ(readBytes(file), bytes);

    alertAnswers = {1}; // Replace
    PaletteSaveAsPanel::run(state);
    EXPECT_EQ(PaletteFile::readNamed(file)->size(), AppState::maxSwatches);
    alerts.clear();
    state.savePalette(); // told once: the file holds the palette now
    EXPECT_TRUE(alerts.empty());

    // Save As elsewhere asks nothing: the original stays whole.
    writeBytes(file, bytes);
    AppState& again = loaded(file);
    again.saveAs(path(QStringLiteral("Small.gpl")), ExportFormat::gpl);
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(readBytes(file), bytes);
}

// What an export drops is said, as Save As says it: what an ASE file held,
// names too long for ASE, colours the text formats clip; and Photoshop
// swatches in colour spaces this system does not read are told on loading.
TEST_F(Kept, ExportsAndLoadsSayWhatTheyDrop)
{
    AppState& ase = loaded(copied(QStringLiteral("mixed.ase")));
    std::optional<QString> answer;
    WorkspaceDialogs::shared().chooseExportFile = [&answer](const WorkspaceDialogs::ExportPanel&) {
        return answer;
    };
    const QString lastExport = Preferences::shared().lastExport();
    struct Row {
        ExportFormat format;
        const char* file;
    };
    for (const Row& row : {Row{ExportFormat::ase, "Mixed.ase"}, Row{ExportFormat::gpl, "Mixed.gpl"},
                           Row{ExportFormat::clr, "Mixed.clr"}}) {
        answer = path(QString::fromLatin1(row.file));
        ExportRunner::run(row.format, ase);
        EXPECT_TRUE(
            lastNotice().contains(QStringLiteral(" · an export keeps less than the ASE file: 3 Gray, CMYK "
                                                 "or Lab colours went in as sRGB, 2 global or spot colours "
                                                 "went in as normal ones, the groups went flat")))
            << lastNotice().toStdString();
    }

    AppState& state = make();
    state.setMode(HarmonyMode::paletteBuilder);
    state.setCustomPalette({red, TvColor(1.2, -0.1, 0.5, 1)});
    state.resetPaletteSwatchIDs();
    state.renameSwatch(0, QString(70000, u'x'));
    state.renameSwatch(1, QStringLiteral("Wide"));
    state.setCurrentPaletteName(QStringLiteral("Sea"));
    answer = path(QStringLiteral("Sea.ase"));
    ExportRunner::run(ExportFormat::ase, state);
    EXPECT_EQ(lastNotice(),
              QStringLiteral("Exported 2 swatches as Adobe Swatch Exchange · ASE holds names of up to "
                             "65534 characters, so xxxxxxxxxxxxxxxxxxxxxxxx… went in cut"));
    answer = path(QStringLiteral("Sea.css"));
    ExportRunner::run(ExportFormat::css, state);
    EXPECT_EQ(lastNotice(),
              QStringLiteral("Exported 2 swatches as CSS · CSS holds only sRGB IEC61966-2.1, so Wide "
                             "went in clipped"));
    state.saveAs(path(QStringLiteral("Sea.ase")), ExportFormat::ase);
    EXPECT_EQ(lastNotice(),
              QStringLiteral("Saved Sea.ase · ASE holds names of up to 65534 characters, so 1 name "
                             "went in cut"));
    Preferences::shared().setLastExport(lastExport);

    const QString aco = path(QStringLiteral("spot.aco"));
    writeBytes(aco, acoHeader(1, 3) + acoRecord(0, 65535, 0, 0, 0) + acoRecord(3, 1, 2, 3, 0) +
                        acoRecord(10, 4, 5, 6, 0));
    loaded(aco);
    EXPECT_EQ(lastNotice(),
              QStringLiteral("Loaded 1 swatches from spot · 2 colours in colour spaces this system "
                             "does not read left out"));
}

// The names a file holds go with the palette from file to file, whatever the
// formats: a nameless swatch stays nameless, "Untitled" stays "Untitled",
// NEL, VT and FF stay in a name, and a name met again stays where the format
// holds it; only a colour list, which keys by name, numbers it apart.
TEST_F(Kept, NamesAsHeldSurviveEveryChangeOfFormat)
{
    const QString next = QString::fromUtf16(u"Next\u0085line\u000Bvt\u000Cff");
    const QString gpl = path(QStringLiteral("Ega.gpl"));
    writeBytes(gpl, ega.toUtf8());
    const QStringList asRead{"Sky", "Sky", "Sky 2", "", "Untitled", next, "Sky"};
    ASSERT_EQ(heldIn(gpl), asRead);
    const QStringList keyed{"Sky", "Sky 3", "Sky 2", "", "Untitled", next, "Sky 4"};
    struct Step {
        const char* file;
        ExportFormat format;
        QStringList held;
    };
    const Step steps[] = {
        {"a.ase", ExportFormat::ase, asRead}, {"b.gpl", ExportFormat::gpl, asRead}, {"c.ase", ExportFormat::ase, asRead},
        // The keys a colour list numbered are the list's own: the palette's names stay.
        {"d.clr", ExportFormat::clr, keyed},  {"e.gpl", ExportFormat::gpl, asRead}, {"f.clr", ExportFormat::clr, keyed},
    };
    AppState& state = loaded(gpl);
    for (const Step& step : steps) {
        const QString file = path(QString::fromLatin1(step.file));
        state.saveAs(file, step.format);
        ASSERT_TRUE(lastNotice().startsWith(QStringLiteral("Saved "))) << lastNotice().toStdString();
        EXPECT_EQ(heldIn(file), step.held) << step.file;
        state.savePalette(); // and Ctrl+S on it
        EXPECT_EQ(heldIn(file), step.held) << step.file << " saved again";
    }

    // Save As a.ase, a swatch deleted, Ctrl+S: the rest keep their names as held.
    AppState& again = loaded(gpl);
    const QString ase = path(QStringLiteral("again.ase"));
    again.saveAs(ase, ExportFormat::ase);
    again.setSelectedSwatch(0);
    again.removeSelectedSwatch();
    again.savePalette();
    EXPECT_EQ(heldIn(ase), asRead.mid(1));
    // Then Save As a GIMP palette: still as held.
    const QString back = path(QStringLiteral("again.gpl"));
    again.saveAs(back, ExportFormat::gpl);
    EXPECT_EQ(heldIn(back), asRead.mid(1));

    // From an ASE file and from a Photoshop file alike.
    const QString held = path(QStringLiteral("held.ase"));
    writeBytes(held, aseHeader(3) + aseColor("", "RGB ", {1, 1, 1}) + aseColor("Untitled", "RGB ", {0, 0, 0}) +
                         aseColor(next, "RGB ", {0.5f, 0.5f, 0.5f}));
    const QString aco = path(QStringLiteral("held.aco"));
    writeBytes(aco, acoHeader(2, 3) + acoRecord2(0, 65535, 65535, 65535, 0, QString()) +
                        acoRecord2(0, 0, 0, 0, 0, QStringLiteral("Untitled")) +
                        acoRecord2(0, 32896, 32896, 32896, 0, next));
    for (const QString& source : {held, aco}) {
        for (const char* target : {"held-copy.gpl", "held-copy.clr", "held-copy.ase"}) {
            AppState& from = loaded(source);
            const QString file = path(QString::fromLatin1(target));
            from.saveAs(file, *AppState::fileFormat(QUrl::fromLocalFile(file)));
            EXPECT_EQ(heldIn(file), QStringList({"", "Untitled", next})) << source.toStdString() << " to " << target;
        }
    }
}

// Exported, a swatch its file holds nameless goes out nameless where the
// format has a place for that, and "Untitled" as "Untitled"; a stylesheet
// names the nameless one after its colour and says so.
TEST_F(Kept, ExportsWriteNamesAsTheFileHoldsThem)
{
    const QString gpl = path(QStringLiteral("Ega.gpl"));
    writeBytes(gpl, ega.toUtf8());
    AppState& state = loaded(gpl);
    const QString whiteName = ColorNames::shared().name(white);
    const QString blackName = ColorNames::shared().name(TvColor(0, 0, 0, 1));
    const QString lastExport = Preferences::shared().lastExport();
    std::optional<QString> answer;
    WorkspaceDialogs::shared().chooseExportFile = [&answer](const WorkspaceDialogs::ExportPanel&) { return answer; };
    for (const auto& [format, caseText] : EnumCases<ExportFormat>::cases) {
        answer = path(QStringLiteral("out.") + ExportFormats::fileExtension(format));
        ExportRunner::run(format, state);
        const QString notice = lastNotice();
        ASSERT_TRUE(notice.startsWith(QStringLiteral("Exported 7 swatches"))) << notice.toStdString();
        if (format == ExportFormat::png)
            continue;
        const QString out = QString::fromUtf8(readBytes(*answer));
        const std::string label = caseName(format).toStdString();
        const bool sheet = format == ExportFormat::css || format == ExportFormat::scss ||
                           format == ExportFormat::sass || format == ExportFormat::less;
        EXPECT_FALSE(out.contains(blackName, Qt::CaseInsensitive)) << label;
        if (sheet) {
            EXPECT_TRUE(out.contains(QStringLiteral("untitled"))) << label;
            EXPECT_TRUE(notice.endsWith(QStringLiteral(" needs a name for every colour, so 1 nameless swatch went in as ") +
                                        whiteName))
                << notice.toStdString();
            continue;
        }
        EXPECT_FALSE(notice.contains(QStringLiteral("nameless"))) << notice.toStdString();
        if (format == ExportFormat::ase || format == ExportFormat::gpl || format == ExportFormat::clr) {
            const QStringList held = heldIn(*answer);
            ASSERT_EQ(held.size(), 7) << label;
            EXPECT_EQ(held[3], QString()) << label;
            EXPECT_EQ(held[4], QStringLiteral("Untitled")) << label;
        } else {
            EXPECT_FALSE(out.contains(whiteName, Qt::CaseInsensitive)) << label;
            EXPECT_TRUE(out.contains(QStringLiteral("Untitled"))) << label;
        }
    }
    Preferences::shared().setLastExport(lastExport);
}

// One colour left out is told as one.
TEST_F(Kept, OneColourLeftOutIsToldAsOne)
{
    const QString file = path(QStringLiteral("Big.gpl"));
    writeBytes(file, gplOf(257).toUtf8());
    AppState& state = loaded(file);
    alertAnswers = {2};
    state.savePalette();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].informative, QStringLiteral("Replace writes these swatches over it and the other colour is "
                                                    "gone. Save As… keeps the original whole."));
}

// Palettes as other programs ship them (a folder named by
// TAVELO_SHIPPED_PALETTES, e.g. GIMP's, Inkscape's and Krita's): Save
// without a change writes each back byte for byte, or asks first when it
// holds more than a palette does.
TEST_F(Kept, ShippedPalettesSaveBackByteForByte)
{
    const QString shipped = qEnvironmentVariable("TAVELO_SHIPPED_PALETTES");
    if (shipped.isEmpty())
        GTEST_SKIP() << "TAVELO_SHIPPED_PALETTES names no folder";
    QDirIterator it(shipped, {QStringLiteral("*.gpl")}, QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (it.hasNext()) {
        const QString source = it.next();
        const QString file = path(QStringLiteral("shipped-%1.gpl").arg(count++));
        const QByteArray bytes = readBytes(source);
        writeBytes(file, bytes);
        AppState& state = loaded(file);
        alerts.clear();
        alertAnswers = {2}; // Cancel, if asked
        state.savePalette();
        if (!alerts.empty()) {
            EXPECT_GT(PaletteFile::readNamed(file)->size(), AppState::maxSwatches) << source.toStdString();
            EXPECT_EQ(readBytes(file), bytes) << source.toStdString();
            continue;
        }
        EXPECT_EQ(readBytes(file), bytes) << source.toStdString();
    }
    EXPECT_GT(count, 0);
    std::printf("%d shipped palettes saved\n", count);
}
