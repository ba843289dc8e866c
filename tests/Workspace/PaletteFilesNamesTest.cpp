// Names as a palette file held them, from format to format, and what loads
// and exports say they could not keep.
#include "KeptFixture.h"

#include "Model/ColorNames.h"
#include "Workspace/ExportRunner.h"

#include "../Services/ColourListBytes.h"
#include "../Services/PaletteBytes.h"

using namespace PaletteBytes;

namespace {

// What each swatch of a file is held as, by its file ("" for no name).
QStringList heldIn(const QString& file)
{
    const auto opened = PaletteFile::readDocument(file);
    return opened ? opened->held : QStringList{QStringLiteral("unreadable")};
}

} // namespace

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
            EXPECT_TRUE(notice.contains(
                QStringLiteral(" needs a name for every colour, so 1 nameless swatch went in as ") +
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
    // The colour list numbers the name met again, and says so.
    EXPECT_EQ(lastNotice(), QStringLiteral("Exported 4 swatches as Apple Colour List · CLR keys each colour by a "
                                           "name of its own, so 1 name met again went in as Sky 3"));
    EXPECT_EQ(colorsOf(*answer), state.customPalette());

    answer = path(QStringLiteral("Sea.gpl"));
    ExportRunner::run(ExportFormat::gpl, state);
    EXPECT_EQ(lastNotice(),
              QStringLiteral("Exported 4 swatches as GIMP Palette · GPL holds no alpha, so Sky 3 (50%) "
                             "went in opaque · 1 name met again went in numbered, as Sky 3"));
    // An export numbers a name met again with a number no other name has.
    EXPECT_EQ(namesOf(*answer), (std::vector<std::optional<QString>>{QStringLiteral("Sky"), QStringLiteral("Sky 3"),
                                                                      QStringLiteral("Sky 2"),
                                                                      ColorNames::shared().name(white)}));
    Preferences::shared().setLastExport(lastExport);
}

// Every export that numbers a name met again says so, whatever the format;
// a picture, which holds no names, says nothing of them.
TEST_F(Kept, ExportsSayWhichNamesTheyNumbered)
{
    AppState& state = make();
    state.setMode(HarmonyMode::paletteBuilder);
    state.setCustomPalette({red, green, white});
    state.resetPaletteSwatchIDs();
    state.renameSwatch(0, QStringLiteral("Sky"));
    state.renameSwatch(1, QStringLiteral("Sky"));
    state.renameSwatch(2, QStringLiteral("Sky 2"));
    state.setCurrentPaletteName(QStringLiteral("Sea"));
    const QString lastExport = Preferences::shared().lastExport();
    std::optional<QString> answer;
    WorkspaceDialogs::shared().chooseExportFile = [&answer](const WorkspaceDialogs::ExportPanel&) {
        return answer;
    };
    for (const auto& [format, caseText] : EnumCases<ExportFormat>::cases) {
        answer = path(QStringLiteral("Sea.") + ExportFormats::fileExtension(format));
        ExportRunner::run(format, state);
        const QString said =
            format == ExportFormat::png ? QString()
            : format == ExportFormat::clr
                ? QStringLiteral(" · CLR keys each colour by a name of its own, so 1 name met again "
                                 "went in as Sky 3")
                : QStringLiteral(" · 1 name met again went in numbered, as Sky 3");
        EXPECT_EQ(lastNotice(),
                  QStringLiteral("Exported 3 swatches as ") + ExportFormats::title(format) + said)
            << caseName(format).toStdString();
    }
    Preferences::shared().setLastExport(lastExport);
}

// Characters a markup format has no place for go in as U+FFFD, and the
// export says so: XML takes neither VT nor FF (nor HTML VT or NEL); HTML
// takes FF, as white space, and writes no control raw.
TEST_F(Kept, MarkupExportsSayWhichCharactersTheyReplaced)
{
    const QString vt = QString::fromUtf16(u"Tab\u000Bbed");
    const QString ff = QString::fromUtf16(u"Page\u000Cbreak");
    const QString nel = QString::fromUtf16(u"Next\u0085line");
    const QString gpl = path(QStringLiteral("Marks.gpl"));
    writeBytes(gpl, (QStringLiteral("GIMP Palette\nName: Marks\n#\n255 0 0\t") + vt +
                     QStringLiteral("\n0 255 0\t") + ff + QStringLiteral("\n0 0 255\t") + nel + u'\n')
                        .toUtf8());
    AppState& state = loaded(gpl);
    const QString shownVt = *PaletteFile::kept(vt);
    const QString shownFf = *PaletteFile::kept(ff);
    const QString shownNel = *PaletteFile::kept(nel);
    const QString lastExport = Preferences::shared().lastExport();
    std::optional<QString> answer;
    WorkspaceDialogs::shared().chooseExportFile = [&answer](const WorkspaceDialogs::ExportPanel&) {
        return answer;
    };
    const QChar fffd = QChar::ReplacementCharacter;
    struct Row {
        ExportFormat format;
        QString told;
        QStringList written;
    };
    const Row rows[] = {
        {ExportFormat::xml,
         QStringLiteral("XML cannot hold some characters of ") + shownVt + QStringLiteral(", ") + shownFf,
         {QStringLiteral("Tab") + fffd + QStringLiteral("bed"),
          QStringLiteral("Page") + fffd + QStringLiteral("break"), nel}},
        {ExportFormat::html,
         QStringLiteral("HTML cannot hold some characters of ") + shownVt + QStringLiteral(", ") + shownNel,
         {QStringLiteral("Tab") + fffd + QStringLiteral("bed"), ff,
          QStringLiteral("Next") + fffd + QStringLiteral("line")}},
    };
    for (const Row& row : rows) {
        answer = path(QStringLiteral("Marks.") + ExportFormats::fileExtension(row.format));
        ExportRunner::run(row.format, state);
        EXPECT_EQ(lastNotice(), QStringLiteral("Exported 3 swatches as ") + ExportFormats::title(row.format) +
                                    QStringLiteral(" · ") + row.told +
                                    QStringLiteral(", so they went in as ") + fffd);
        const QString out = QString::fromUtf8(readBytes(*answer));
        for (const QString& name : row.written)
            EXPECT_TRUE(out.contains(name))
                << caseName(row.format).toStdString() << " " << name.toStdString();
        EXPECT_FALSE(out.contains(QChar(0x0B))) << caseName(row.format).toStdString();
    }
    Preferences::shared().setLastExport(lastExport);
}

// A colour list's key keeps the NUL it holds until a write, which cannot
// hold it: Ctrl+S of the unchanged list writes U+FFFD there, and says so.
TEST_F(Kept, ANulInAColourListKeyIsKeptUntilTheWriteSaysWhatBecameOfIt)
{
    const QString file = path(QStringLiteral("nul.clr"));
    writeBytes(file,
               ColourListBytes::keysHoldingNul(
                   {QStringLiteral("a\u0001b"), QStringLiteral("tail\u0001"), QStringLiteral("plain")}));
    const QString nul(QChar(0));
    AppState& state = loaded(file);
    ASSERT_EQ(heldIn(file), (QStringList{QStringLiteral("a") + nul + u'b', QStringLiteral("tail") + nul,
                                         QStringLiteral("plain")}));
    const QString shownA = *PaletteFile::kept(QStringLiteral("a") + nul + u'b');
    const QString shownTail = *PaletteFile::kept(QStringLiteral("tail") + nul);
    state.savePalette();
    const QChar fffd = QChar::ReplacementCharacter;
    EXPECT_EQ(lastNotice(), QStringLiteral("Saved nul.clr · CLR cannot hold some characters of ") + shownA +
                                QStringLiteral(", ") + shownTail + QStringLiteral(", so they went in as ") +
                                fffd);
    EXPECT_EQ(heldIn(file), (QStringList{QStringLiteral("a") + fffd + u'b', QStringLiteral("tail") + fffd,
                                         QStringLiteral("plain")}));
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
              QStringLiteral("Saved Sea.ase · ASE holds names of up to 65534 characters, so "
                             "xxxxxxxxxxxxxxxxxxxxxxxx… went in cut"));
    Preferences::shared().setLastExport(lastExport);

    const QString aco = path(QStringLiteral("spot.aco"));
    writeBytes(aco, acoHeader(1, 3) + acoRecord(0, 65535, 0, 0, 0) + acoRecord(3, 1, 2, 3, 0) +
                        acoRecord(10, 4, 5, 6, 0));
    loaded(aco);
    EXPECT_EQ(lastNotice(),
              QStringLiteral("Loaded 1 swatches from spot · 2 colours in colour spaces this system "
                             "does not read left out"));
}

// A name a format had to make (a colour list's key for a nameless swatch or
// a name met again) and what a format could not hold stay that file's: the
// palette keeps its names, and every later file holds each name as the
// first file did, told in the notice wherever it could not.
TEST_F(Kept, NamesAFormatMadeStayInThatFile)
{
    const TvColor blue(33 / 255.0, 150 / 255.0, 243 / 255.0, 1);
    const TvColor grey(128 / 255.0, 128 / 255.0, 128 / 255.0, 1);
    const QString blueName = ColorNames::shared().name(blue);
    const QString greyName = ColorNames::shared().name(grey);
    ASSERT_NE(blueName, greyName);
    const QString nameless = path(QStringLiteral("nameless.gpl"));
    writeBytes(nameless, "GIMP Palette\nName: Nameless\n#\n  0   0   0\n 33 150 243\n128 128 128\n");
    const QString edge = path(QStringLiteral("names_edge.ase"));
    writeBytes(edge, aseHeader(5) + aseColor("Sky", "RGB ", {1, 0, 0}) + aseColor("Sky", "RGB ", {0, 0, 1}) +
                         aseColor("", "RGB ", {0, 0, 0}) + aseColor("", "RGB ", {0.5f, 0.5f, 0.5f}) +
                         aseColor("  padded  ", "RGB ", {0, 1, 0}));
    const QString padded = path(QStringLiteral("padded.gpl"));
    writeBytes(padded, "GIMP Palette\nName: Padded\n#\n 10  20  30\tpadded  \n 40  50  60\t Lead\n");
    const QString greyHalf = ColorNames::shared().name(TvColor(0.5, 0.5, 0.5, 1));

    const QString keys = QStringLiteral(" · CLR keys each colour by a name of its own, so ");
    const QString noBlanks =
        QStringLiteral(" · GPL holds no blanks at the start of a name and no line breaks in one, so ");
    struct Step {
        const char* file;
        QStringList held;
        QString notice; // after "Saved " and the file's name
    };
    struct Row {
        const char* label;
        QString source;
        std::vector<Step> steps;
    };
    const std::vector<Row> rows = {
        {"three nameless swatches",
         nameless,
         {{"c.clr", {"", blueName, greyName}, keys + "2 nameless swatches went in as " + blueName + ", " + greyName},
          {"d.gpl", {"", "", ""}, ""},
          {"e.ase", {"", "", ""}, ""},
          {"f.clr", {"", blueName, greyName}, keys + "2 nameless swatches went in as " + blueName + ", " + greyName}}},
        {"a name met again, nameless ones, blanks at both ends",
         edge,
         {{"c.clr",
           {"Sky", "Sky 2", "", greyHalf, "  padded  "},
           keys + "1 nameless swatch went in as " + greyHalf + ", and 1 name met again went in as Sky 2"},
          {"d.gpl", {"Sky", "Sky", "", "", "padded  "}, noBlanks + "padded went in without them"},
          {"e.ase", {"Sky", "Sky", "", "", "  padded  "}, ""},
          {"f.gpl", {"Sky", "Sky", "", "", "padded  "}, noBlanks + "padded went in without them"}}},
        {"blanks at a GIMP name's end",
         padded,
         {{"c.ase", {"padded  ", "Lead"}, ""}, {"d.clr", {"padded  ", "Lead"}, ""}, {"e.gpl", {"padded  ", "Lead"}, ""}}},
    };
    for (const Row& row : rows) {
        AppState& state = loaded(row.source);
        const auto names = state.paletteNameList();
        for (const Step& step : row.steps) {
            const QString file = path(QString::fromLatin1(step.file));
            state.saveAs(file, *AppState::fileFormat(QUrl::fromLocalFile(file)));
            EXPECT_EQ(lastNotice(), QStringLiteral("Saved ") + QString::fromLatin1(step.file) + step.notice)
                << row.label;
            EXPECT_EQ(heldIn(file), step.held) << row.label << ", " << step.file;
            // The palette's own names stay as they were read.
            EXPECT_EQ(state.paletteNameList(), names) << row.label << ", " << step.file;
        }
    }

    // Exported after the colour list named them, the swatches go out as the
    // palette holds them; a name's end blanks go to ASE and colour lists.
    AppState& state = loaded(nameless);
    state.saveAs(path(QStringLiteral("n.clr")), ExportFormat::clr);
    AppState& blanks = loaded(padded);
    const QString lastExport = Preferences::shared().lastExport();
    std::optional<QString> answer;
    WorkspaceDialogs::shared().chooseExportFile = [&answer](const WorkspaceDialogs::ExportPanel&) { return answer; };
    struct Out {
        AppState* from;
        const char* file;
        QStringList held;
        QString notice;
    };
    for (const Out& out : {Out{&state, "n.gpl", {"", "", ""}, ""}, Out{&state, "n.ase", {"", "", ""}, ""},
                           Out{&blanks, "p.ase", {"padded  ", "Lead"}, ""},
                           Out{&blanks, "p.clr", {"padded  ", "Lead"}, ""}}) {
        answer = path(QString::fromLatin1(out.file));
        const auto format = *AppState::fileFormat(QUrl::fromLocalFile(*answer));
        ExportRunner::run(format, *out.from);
        EXPECT_EQ(lastNotice(), QStringLiteral("Exported %1 swatches as %2")
                                    .arg(out.held.size())
                                    .arg(ExportFormats::title(format)))
            << out.file;
        EXPECT_EQ(heldIn(*answer), out.held) << out.file;
    }
    Preferences::shared().setLastExport(lastExport);
}
