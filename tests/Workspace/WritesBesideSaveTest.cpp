// The writes beside Save As keep and tell as it does: an export follows the
// name typed, an export over the palette's own file asks with what it loses,
// an install writes the names its notice is worded from, and a copy a
// stopped save left is named at once. Each compares the file's bytes.
#include "KeptFixture.h"

#include "Services/PaletteStore.h"
#include "Workspace/ExportRunner.h"

#include <QJsonDocument>

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A Photoshop swatch file of version 2: RGB colours with their names.
QByteArray acoOf(const std::vector<std::pair<std::array<int, 3>, QString>>& swatches)
{
    QByteArray out;
    const auto u16 = [&out](int v) {
        out.append(char(v >> 8 & 0xFF));
        out.append(char(v & 0xFF));
    };
    u16(2);
    u16(int(swatches.size()));
    for (const auto& [rgb, name] : swatches) {
        u16(0);
        for (int c : rgb)
            u16(c * 257);
        u16(0);
        const qsizetype units = name.size() + 1;
        u16(int(units >> 16));
        u16(int(units & 0xFFFF));
        for (QChar ch : name)
            u16(ch.unicode());
        u16(0);
    }
    return out;
}

// Two names met again, three nameless swatches and a name with blanks at its end.
const QByteArray port("GIMP Palette\nName: Port\n#\n 20  60 110\tHarbour\n 30  70 120\tHarbour\n255 255 255\n"
                      "  0   0   0\n200  30  40\n 40 160  60\tKeep  \n");

} // namespace

// The name typed says what the file holds: its extension wins over the
// format of the menu, and the notice says so; a name of a palette format
// nothing here writes gets no file.
TEST_F(Kept, AnExportFollowsTheNameTyped)
{
    const QString sea = path(QStringLiteral("Sea.gpl"));
    writeBytes(sea, port);
    AppState& state = loaded(sea);
    const qsizetype count = qsizetype(state.customPalette().size());
    struct Row {
        ExportFormat chosen;
        const char* typed;
        std::function<bool(const QByteArray&)> holds;
        QString notice;
    };
    const auto readsAs = [](const char* extension) {
        return [extension](const QByteArray& bytes) {
            return PaletteFile::readBytes(bytes, QString::fromLatin1(extension)).has_value();
        };
    };
    const std::vector<Row> rows = {
        {ExportFormat::gpl, "x.ase", readsAs("ase"),
         QStringLiteral("Exported %1 swatches as Adobe Swatch Exchange · written as Adobe Swatch Exchange, as its "
                        "name says, not as GIMP Palette")},
        {ExportFormat::json, "y.gpl", readsAs("gpl"),
         QStringLiteral("Exported %1 swatches as GIMP Palette · written as GIMP Palette, as its name says, not as "
                        "JSON")},
        {ExportFormat::ase, "z.JSON",
         [](const QByteArray& bytes) { return QJsonDocument::fromJson(bytes).isObject(); },
         QStringLiteral("Exported %1 swatches as JSON · written as JSON, as its name says, not as Adobe Swatch "
                        "Exchange")},
        {ExportFormat::gpl, "w.clr", readsAs("clr"), QStringLiteral("Exported %1 swatches as ")},
        // A name of no format keeps the format chosen and says how to name it.
        {ExportFormat::css, "v.txt", [](const QByteArray& bytes) { return bytes.contains(":root"); },
         QStringLiteral("Exported %1 swatches as CSS · the name “v.txt” does not say it holds CSS · end it in .css")},
        {ExportFormat::gpl, "z.txt", readsAs("gpl"),
         QStringLiteral("Exported %1 swatches as GIMP Palette · the name “z.txt” does not say it holds GIMP Palette "
                        "· end it in .gpl")},
        {ExportFormat::ase, "Plain", readsAs("ase"),
         QStringLiteral("Exported %1 swatches as Adobe Swatch Exchange · the name “Plain” does not say it holds "
                        "Adobe Swatch Exchange · end it in .ase")},
    };
    for (const Row& row : rows) {
        const QString target = path(QString::fromLatin1(row.typed));
        WorkspaceDialogs::shared().chooseExportFile = [&](const WorkspaceDialogs::ExportPanel&) {
            return std::optional<QString>(target);
        };
        ExportRunner::run(row.chosen, state);
        EXPECT_TRUE(row.holds(readBytes(target))) << row.typed << ": " << readBytes(target).left(40).toStdString();
        EXPECT_TRUE(lastNotice().startsWith(row.notice.arg(count))) << row.typed << ": " << lastNotice().toStdString();
    }
    EXPECT_FALSE(lastNotice().contains(QStringLiteral("as its name says")));

    const QString aco = path(QStringLiteral("u.aco"));
    WorkspaceDialogs::shared().chooseExportFile = [&](const WorkspaceDialogs::ExportPanel&) {
        return std::optional<QString>(aco);
    };
    ExportRunner::run(ExportFormat::gpl, state);
    EXPECT_FALSE(QFile::exists(aco));
    EXPECT_EQ(lastNotice(), QStringLiteral("u.aco names a palette format Tavelo does not write · end it in .gpl"));
}

// Over the palette's own file, an export in the file's own format is a Save
// As onto it, whatever the menu said; in another format (a stylesheet
// written over as CSS) it asks what the file loses, and the default keeps it.
TEST_F(Kept, AnExportOverItsOwnFileKeepsItUnlessTheUserReplacesIt)
{
    const QString ase = copied(QStringLiteral("mixed.ase"));
    const QByteArray held = readBytes(ase);
    AppState& state = loaded(ase);
    WorkspaceDialogs::shared().chooseExportFile = [&](const WorkspaceDialogs::ExportPanel&) {
        return std::optional<QString>(ase);
    };
    ExportRunner::run(ExportFormat::gpl, state);
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(readBytes(ase), held) << "saved onto itself unchanged, as ASE";
    EXPECT_TRUE(lastNotice().startsWith(QStringLiteral("Saved mixed.ase · written as Adobe Swatch Exchange, as its "
                                                       "name says, not as GIMP Palette")))
        << lastNotice().toStdString();
    state.addToPalette(TvColor(0.1, 0.2, 0.9, 1));
    state.savePalette();
    EXPECT_TRUE(alerts.empty()) << "no outside change to ask about";
    EXPECT_TRUE(readBytes(ase).startsWith("ASEF"));

    const QString css = path(QStringLiteral("Site.css"));
    const QByteArray sheet(":root {\n  --ink: #102030;\n  --paper: #F0E0D0;\n}\nbody { margin: 0; }\n");
    writeBytes(css, sheet);
    AppState& site = loaded(css);
    WorkspaceDialogs::shared().chooseExportFile = [&](const WorkspaceDialogs::ExportPanel&) {
        return std::optional<QString>(css);
    };
    alerts.clear();
    ExportRunner::run(ExportFormat::css, site); // no answer: closed as Escape does
    ASSERT_EQ(alerts.size(), 1u);
    const WorkspaceDialogs::Alert& asked = alerts[0];
    EXPECT_EQ(asked.message, QStringLiteral("“Site.css” is the file this palette was opened from."));
    EXPECT_TRUE(asked.informative.startsWith(
        QStringLiteral("Replace writes it over as CSS, and it loses: everything it held besides these colours")))
        << asked.informative.toStdString();
    ASSERT_EQ(asked.buttons, QStringList({QStringLiteral("Export As…"), QStringLiteral("Replace"),
                                          QStringLiteral("Cancel")}));
    EXPECT_EQ(asked.defaultButton, 0) << "the default keeps the file";
    EXPECT_EQ(readBytes(css), sheet);

    alerts.clear();
    alertAnswers = {1}; // Replace
    ExportRunner::run(ExportFormat::css, site);
    EXPECT_NE(readBytes(css), sheet);
    EXPECT_FALSE(readBytes(css).contains("margin"));
}

// Install, Save of a Photoshop file (which installs) and Save As to a colour
// list write the same keys, and every key that is not the name the file held
// is one the notice tells.
TEST_F(Kept, InstallWritesTheNamesItsNoticeTells)
{
    const QString gpl = path(QStringLiteral("Port.gpl"));
    writeBytes(gpl, port);
    const QString aco = path(QStringLiteral("Port.aco"));
    writeBytes(aco, acoOf({{{20, 60, 110}, QStringLiteral("Harbour")},
                           {{30, 70, 120}, QStringLiteral("Harbour")},
                           {{255, 255, 255}, QString()},
                           {{0, 0, 0}, QString()},
                           {{200, 30, 40}, QString()},
                           {{40, 160, 60}, QStringLiteral("Keep  ")}}));
    const QStringList held{QStringLiteral("Harbour"), QStringLiteral("Harbour"), QString(), QString(), QString(),
                           QStringLiteral("Keep  ")};
    const auto keys = [](const QString& file) {
        const auto opened = PaletteFile::readBytes(readBytes(file), QStringLiteral("clr"));
        return opened ? opened->keys : QStringList();
    };

    loaded(gpl).saveAs(path(QStringLiteral("Port.clr")), ExportFormat::clr);
    const QStringList saved = keys(path(QStringLiteral("Port.clr")));
    ASSERT_EQ(saved.size(), 6);

    struct Row {
        const char* label;
        std::function<void()> write;
        QString list;
    };
    const std::vector<Row> rows = {
        {"Install", [&] { ASSERT_TRUE(loaded(gpl).savePaletteAs(QStringLiteral("Port"))); },
         PaletteStore::fileFor(QStringLiteral("Port"))},
        {"Save of a Photoshop file", [&] { loaded(aco).savePalette(); }, PaletteStore::fileFor(QStringLiteral("Port"))},
    };
    for (const Row& row : rows) {
        QFile::remove(row.list);
        row.write();
        const QStringList written = keys(row.list);
        EXPECT_EQ(written, saved) << row.label;
        ASSERT_EQ(written.size(), held.size()) << row.label;
        for (qsizetype i = 0; i < written.size(); ++i) {
            if (written[i] != held[i]) {
                EXPECT_TRUE(lastNotice().contains(written[i])) << row.label << ": " << written[i].toStdString()
                                                               << " untold in " << lastNotice().toStdString();
            }
        }
        EXPECT_EQ(written[5], QStringLiteral("Keep  ")) << row.label;
        EXPECT_EQ(written[2], QString()) << row.label << ": the first nameless swatch stays nameless";
    }
}

// A copy left by a save stopped between writing and renaming is named as
// soon as the file opens, and at the next save, which leaves it in place; a
// copy another save is still writing (held locked) is left alone.
TEST_F(Kept, AStoppedSavesCopyIsNamedAtOnce)
{
    const QString file = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {red});
    const QString copy = file + QStringLiteral(".tavelo-Qw34Er");
    const QByteArray edit("GIMP Palette\nName: Sea\n#\n255   0   0\n  0   0 255\n");
    writeBytes(copy, edit); // just now: the program was stopped a moment ago
    const QString writing = file + QStringLiteral(".tavelo-Ty56Ui");
    writeBytes(writing, "GIMP Palette\n");
    const int fd = ::open(QFile::encodeName(writing).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    AppState& state = loaded(file);
    const QString named = QStringLiteral("a save of “Sea.gpl” was stopped before it was done, and what it was "
                                         "writing is kept in “Sea.gpl.tavelo-Qw34Er”");
    EXPECT_EQ(lastNotice(), QStringLiteral("Loaded 1 swatches from Sea · ") + named);
    state.addToPalette(TvColor(0, 1, 0, 1));
    state.savePalette();
    EXPECT_TRUE(lastNotice().startsWith(QStringLiteral("Saved Sea.gpl"))) << lastNotice().toStdString();
    EXPECT_TRUE(lastNotice().endsWith(QStringLiteral(" · ") + named)) << lastNotice().toStdString();
    EXPECT_EQ(readBytes(copy), edit);
    EXPECT_TRUE(QFile::exists(writing));
    ::close(fd);
}

// A write puts a new file in place under the name written: the file's other
// names (hard links) keep what it held, and the write's notice says so.
TEST_F(Kept, AWriteOverAFileWithOtherNamesSaysTheyKeepTheEarlierFile)
{
    struct Row {
        const char* label;
        int otherNames;
        const char* target; // the palette's own file, or another one already there
        std::function<void(AppState&, const QString&)> write;
        const char* notice;
    };
    const auto save = [](AppState& state, const QString&) { state.savePalette(); };
    const std::vector<Row> rows = {
        {"save", 1, "Sea.gpl", save, "Saved Sea.gpl"},
        {"save as", 2, "Out.gpl", [](AppState& state, const QString& file) { state.saveAs(file, ExportFormat::gpl); },
         "Saved Out.gpl"},
        {"export", 1, "Out.gpl",
         [](AppState& state, const QString& file) {
             WorkspaceDialogs::shared().chooseExportFile = [file](const WorkspaceDialogs::ExportPanel&) {
                 return std::optional<QString>(file);
             };
             ExportRunner::run(ExportFormat::gpl, state);
         },
         "Exported 2 swatches as GIMP Palette"},
        {"save, no other name", 0, "Sea.gpl", save, "Saved Sea.gpl"},
    };
    const std::map<int, QString> told = {
        {0, QString()},
        {1, QStringLiteral(" · its other name (a hard link) still holds the earlier file")},
        {2, QStringLiteral(" · its 2 other names (hard links) still hold the earlier file")}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const QString folder = path(QString::fromLatin1(row.label)) + u'/';
        const QByteArray held("GIMP Palette\nName: Sea\n#\n 10  20  30\tDeep\n");
        writeBytes(folder + QStringLiteral("Sea.gpl"), held);
        const QString target = folder + QString::fromLatin1(row.target);
        writeBytes(target, held);
        QStringList others;
        for (int i = 0; i < row.otherNames; ++i) {
            others << folder + QStringLiteral("other%1.gpl").arg(i);
            ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(others.back()).constData()), 0);
        }
        AppState& state = loaded(folder + QStringLiteral("Sea.gpl"));
        state.addToPalette(TvColor(0.5, 0.25, 0, 1));
        row.write(state, target);
        EXPECT_EQ(colorsOf(target).size(), 2u) << "the palette went in";
        for (const QString& other : others)
            EXPECT_EQ(readBytes(other), held);
        EXPECT_TRUE(lastNotice().startsWith(QString::fromUtf8(row.notice))) << lastNotice().toStdString();
        EXPECT_TRUE(lastNotice().endsWith(told.at(row.otherNames))) << lastNotice().toStdString();
        EXPECT_EQ(lastNotice().contains(QStringLiteral("hard link")), row.otherNames > 0) << lastNotice().toStdString();
    }
}
