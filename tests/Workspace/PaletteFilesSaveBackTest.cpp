// Save and Save As write back what a palette file held: the same bytes when
// nothing changed, each entry's own model and the file's lines when it did,
// and each format read back as it was saved.
#include "KeptFixture.h"

#include "Model/ColorNames.h"
#include "Workspace/ExportRunner.h"
#include "Workspace/PaletteSaveAsPanel.h"

#include "../Services/ColourListBytes.h"
#include "../Services/PaletteBytes.h"

#include <QDirIterator>

#include "support/TestSupport.h"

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

// Palettes as other programs ship them (tests/data/shipped): Save
// without a change writes each back byte for byte, or asks first when it
// holds more than a palette does.
TEST_F(Kept, ShippedPalettesSaveBackByteForByte)
{
    // Other programs' own palettes, as their packages install them.
    const QString shipped = TestSupport::dataPath(QStringLiteral("shipped"));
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
    EXPECT_EQ(count, 76);
}
