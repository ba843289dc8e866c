// What Ctrl+S writes back, read from the file's own bytes: an unchanged file
// comes back as it was, whatever its lines' encodings, line breaks and names'
// blanks; an edited one keeps every line the edit did not touch; a NUL is
// written as U+FFFD, and the notice says so.
#include "KeptFixture.h"

#include "Model/ColorNames.h"
#include "Workspace/ExportRunner.h"

#include "../Services/PaletteBytes.h"

using namespace PaletteBytes;

namespace {

// A GIMP palette put together from several sources: UTF-8 names, and one
// comment with © as a single Latin-1 byte, as older files have it.
const QByteArray mixedGpl = QByteArray("GIMP Palette\nName: Sunset \xC3\x86r\xC3\xB8 \xE6\x97\xA5\xE6\xB2\xA1\n"
                                       "Columns: 4\n# Copyright \xA9 2003\n"
                                       "255 128   0\t\xC3\x86r\xC3\xB8 \xE6\x97\xA5\xE6\xB2\xA1 "
                                       "\xC3\xBCn\xC3\xAF\x63\xC3\xB8\x64\xC3\xA9\n") +
                            QByteArray(" 10  20  30\tDon\x92t\n 40  50  60\t\x80uro\n");

// Windows-1252 through and through, with the bytes it leaves undefined.
const QByteArray windowsGpl = QByteArray("GIMP Palette\nName: Caf\xE9\n  1   2   3\tDon\x92t\n"
                                         "  4   5   6\t\x80uro \x85\n  7   8   9\tOdd \x81\x8D\x8F\x90\x9D\n");

// Names that end in blanks, among them names that are their colour's own.
const QByteArray blanksGpl = QByteArray("GIMP Palette\nName: Blanks\n#\n0 0 0 Black  \n0 0 0\tBlack\t\n"
                                        "0 0 0 Black\xC2\xA0\n255 255 255 White \n 55 102 152\tSummerday Blue   \n");

const QStringList blankNames{QStringLiteral("Black  "), QStringLiteral("Black\t"), QStringLiteral("Black\u00A0"),
                             QStringLiteral("White "), QStringLiteral("Summerday Blue   ")};

QByteArray blanksAse()
{
    const TvColor summerday = *TvColor::fromHex(QStringLiteral("#376698"));
    return aseHeader(5) + aseColor(blankNames[0], "RGB ", {0, 0, 0}) + aseColor(blankNames[1], "RGB ", {0, 0, 0}) +
           aseColor(blankNames[2], "RGB ", {0, 0, 0}) + aseColor(blankNames[3], "RGB ", {1, 1, 1}) +
           aseColor(blankNames[4], "RGB ", {float(summerday.r), float(summerday.g), float(summerday.b)});
}

// A byte order mark, an empty line before the first, line breaks of every
// kind, and a last line without one.
const QByteArray endsGpl("\xEF\xBB\xBF\r\nGIMP Palette\r\nName: Ends\r\n  1   2   3\tCR LF\n  4   5   6\tLF\r"
                         "  7   8   9\tCR\r\n\r\n# no final break\n 10  11  12\tlast");

const QByteArray nulGpl("GIMP Palette\nName: Nul\n  1   2   3\ta\0b\n  4   5   6\ttail\0\n", 57);

QByteArray nulAse()
{
    return aseHeader(2) + aseColor(QStringLiteral("a") + QChar(0) + u'b', "RGB ", {0.5f, 0.25f, 0.75f}) +
           aseColor(QStringLiteral("plain"), "RGB ", {1, 0, 0});
}

// A group the file never ends.
QByteArray openGroupAse()
{
    return aseHeader(2) + aseGroup(0xC001, QStringLiteral("Open")) + aseColor(QStringLiteral("Inside"), "RGB ",
                                                                              {0.1f, 0.2f, 0.3f});
}

} // namespace

// Ctrl+S of a file nobody changed writes the bytes it held, in whatever
// encoding each line was, with its own line breaks and its names' blanks.
TEST_F(Kept, CtrlSOfAnUnchangedFileWritesBackItsOwnBytes)
{
    const std::pair<const char*, QByteArray> files[] = {
        {"mixed.gpl", mixedGpl},     {"windows.gpl", windowsGpl}, {"blanks.gpl", blanksGpl},
        {"blanks.ase", blanksAse()}, {"ends.gpl", endsGpl},       {"nul.gpl", nulGpl},
        {"nul.ase", nulAse()},       {"open.ase", openGroupAse()},
    };
    for (const auto& [name, bytes] : files) {
        const QString file = path(QString::fromLatin1(name));
        writeBytes(file, bytes);
        AppState& state = loaded(file);
        ASSERT_FALSE(state.customPalette().empty()) << name;
        state.savePalette();
        EXPECT_EQ(lastNotice(), QStringLiteral("Saved ") + QString::fromLatin1(name));
        EXPECT_EQ(readBytes(file), bytes) << name;
        EXPECT_TRUE(alerts.empty()) << name;
    }
}

// Each line is read in its own encoding: one Latin-1 byte garbles no UTF-8
// name, and Windows-1252's quotes and euro sign read as themselves.
TEST_F(Kept, EachLineShowsInItsOwnEncoding)
{
    const QString mixed = path(QStringLiteral("mixed.gpl"));
    writeBytes(mixed, mixedGpl);
    AppState& state = loaded(mixed);
    const auto names = state.paletteNameList();
    ASSERT_EQ(names.size(), std::size_t(3));
    EXPECT_EQ(names[0], QString::fromUtf8("Ærø 日没 ünïcødé"));
    EXPECT_EQ(names[1], QString::fromUtf8("Don’t"));
    EXPECT_EQ(names[2], QString::fromUtf8("€uro"));
    EXPECT_EQ(state.currentPaletteName(), QStringLiteral("mixed"));
    const auto opened = PaletteFile::readDocument(mixed);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->document.name, QString::fromUtf8("Sunset Ærø 日没"));
    EXPECT_EQ(opened->document.header[2], QString::fromUtf8("# Copyright © 2003"));
}

// Edited, the file keeps every line the edit did not touch as it held them;
// a swatch whose colour changed keeps its name's single-byte encoding, and a
// renamed one goes in as UTF-8. Nothing else changed, so nothing is told.
TEST_F(Kept, AnEditedFileKeepsTheBytesOfEveryOtherLine)
{
    const QString file = path(QStringLiteral("mixed.gpl"));
    writeBytes(file, mixedGpl);
    AppState& state = loaded(file);
    state.applyEdit(TvColor(0, 0, 1, 1), 1);
    state.renameSwatch(2, QString::fromUtf8("€uro 日"));
    state.savePalette();
    EXPECT_EQ(lastNotice(), QStringLiteral("Saved mixed.gpl"));
    const QByteArray head = mixedGpl.left(mixedGpl.indexOf(" 10  20  30"));
    EXPECT_EQ(readBytes(file), head + QByteArray("  0   0 255\tDon\x92t\n 40  50  60\t\xE2\x82\xACuro \xE6\x97\xA5\n"));
    const auto back = PaletteFile::readNamed(file);
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)[1].name, QString::fromUtf8("Don’t"));
    EXPECT_EQ((*back)[2].name, QString::fromUtf8("€uro 日"));
}

// Names keep the blanks at their ends in every file that holds them, names
// that are only their colour's list name too.
TEST_F(Kept, TrailingBlanksGoWithTheNameToEveryFormat)
{
    const QString source = path(QStringLiteral("blanks.gpl"));
    writeBytes(source, blanksGpl);
    const QString lastExport = Preferences::shared().lastExport();
    std::optional<QString> answer;
    WorkspaceDialogs::shared().chooseExportFile = [&answer](const WorkspaceDialogs::ExportPanel&) { return answer; };
    struct Row {
        const char* file;
        ExportFormat format;
        bool exported;
    };
    const Row rows[] = {{"saved.ase", ExportFormat::ase, false},
                        {"saved.clr", ExportFormat::clr, false},
                        {"exported.gpl", ExportFormat::gpl, true},
                        {"exported.ase", ExportFormat::ase, true},
                        {"exported.clr", ExportFormat::clr, true}};
    for (const Row& row : rows) {
        AppState& state = loaded(source);
        const QString out = path(QString::fromLatin1(row.file));
        if (row.exported) {
            answer = out;
            ExportRunner::run(row.format, state);
            EXPECT_TRUE(lastNotice().startsWith(QStringLiteral("Exported 5 swatches"))) << row.file;
        } else {
            state.saveAs(out, row.format);
            EXPECT_EQ(lastNotice().section(QStringLiteral(" · "), 0, 0), QStringLiteral("Saved ") + row.file);
        }
        const auto opened = PaletteFile::readDocument(out);
        ASSERT_TRUE(opened) << row.file;
        EXPECT_EQ(opened->held, blankNames) << row.file;
    }
    // The JSON export holds them too.
    AppState& state = loaded(source);
    answer = path(QStringLiteral("exported.json"));
    ExportRunner::run(ExportFormat::json, state);
    const QByteArray json = readBytes(*answer);
    EXPECT_TRUE(json.contains("\"Black  \"") && json.contains("\"White \"") && json.contains("\"Summerday Blue   \""))
        << json.toStdString();
    Preferences::shared().setLastExport(lastExport);
}

// A NUL in a name is written as U+FFFD in every format, as a colour list
// writes it, and the notice says so; a file's own entry that goes back
// unchanged keeps what it held.
TEST_F(Kept, ANulInANameGoesInAsAReplacementAndIsTold)
{
    const QString nulName = QStringLiteral("a") + QChar(0) + u'b';
    const QString shown = *PaletteFile::kept(nulName);
    const QString fffd(QChar::ReplacementCharacter);
    struct Row {
        const char* source;
        QByteArray bytes;
        const char* target;
        ExportFormat format;
        const char* told;
    };
    const Row rows[] = {
        {"nul.ase", nulAse(), "from-ase.gpl", ExportFormat::gpl, "GPL"},
        {"nul.gpl", nulGpl, "from-gpl.ase", ExportFormat::ase, "ASE"},
        {"nul.ase", nulAse(), "from-ase.clr", ExportFormat::clr, "CLR"},
    };
    for (const Row& row : rows) {
        const QString source = path(QString::fromLatin1(row.source));
        writeBytes(source, row.bytes);
        AppState& state = loaded(source);
        const QString target = path(QString::fromLatin1(row.target));
        state.saveAs(target, row.format);
        EXPECT_TRUE(lastNotice().contains(QStringLiteral(" · ") + row.told + QStringLiteral(" cannot hold some characters of ") +
                                          shown))
            << lastNotice().toStdString();
        const auto opened = PaletteFile::readDocument(target);
        ASSERT_TRUE(opened) << row.target;
        EXPECT_EQ(opened->held[0], QStringLiteral("a") + fffd + u'b') << row.target;
        if (row.format == ExportFormat::gpl) {
            EXPECT_FALSE(readBytes(target).contains('\0')) << row.target;
        }
    }
    // Edited, the swatch's line is written anew: its NUL goes in as U+FFFD, told.
    const QString file = path(QStringLiteral("edited.gpl"));
    writeBytes(file, nulGpl);
    AppState& state = loaded(file);
    state.applyEdit(TvColor(0, 0, 1, 1), 0);
    state.savePalette();
    EXPECT_EQ(lastNotice(), QStringLiteral("Saved edited.gpl · GPL cannot hold some characters of ") + shown +
                                QStringLiteral(", so they went in as ") + fffd);
    EXPECT_EQ(readBytes(file), QByteArray("GIMP Palette\nName: Nul\n  0   0 255\ta\xEF\xBF\xBD"
                                          "b\n") +
                                   nulGpl.mid(nulGpl.indexOf("  4")));
}
