/*
 * Covers the two ways a palette leaves the program: ExportRunner writes to a path chosen in a
 * panel, and PaletteDrag writes a file into its own folder for a drag. The fixture replaces the
 * panel with a callback that records each request and returns a preset answer. The two ways are
 * linked by the last export format in Preferences, which a successful export sets and a drag
 * reads. Files are then read back to check names, counts and what stays untouched after a failure.
 */
#include "Workspace/ExportRunner.h"
#include "Workspace/PaletteDrag.h"

#include "Services/ColorList.h"
#include "Services/PaletteFile.h"
#include "Settings/Preferences.h"
#include "Workspace/WorkspaceDialogs.h"
#include "Workspace/WorkspaceFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

class ExportTest : public WorkspaceFixture {
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        // The last format is a shared preference that these tests overwrite, so the earlier value
        // is kept for TearDown.
        savedLastExport = Preferences::shared().lastExport();
        // Stands in for the file panel. An empty answer acts as a cancelled panel, and the
        // recorded requests show what name and message were proposed.
        WorkspaceDialogs::shared().chooseExportFile = [this](const WorkspaceDialogs::ExportPanel& panel) {
            panels.push_back(panel);
            return answer;
        };
        // Starts each test without the drag folder, so that its creation and its permissions are
        // part of what is tested.
        QDir(PaletteDrag::folderPath()).removeRecursively();
    }
    void TearDown() override
    {
        Preferences::shared().setLastExport(savedLastExport);
        // The panel callback captures this fixture, so it must be gone before the fixture is.
        WorkspaceDialogs::resetToDefaults();
        const QString folder = PaletteDrag::folderPath();
        // Removing a link deletes the link and not its target. On a real folder this call fails
        // and the recursive removal below does the work; were a link still there, that removal
        // would reach into the folder it points to.
        QFile::remove(folder); // a link a test left
        QDir(folder).removeRecursively();
        WorkspaceFixture::TearDown();
    }

    // Makes a state with n distinct colours. Without a name the palette stays untitled, and n = 0
    // gives a state with nothing to export.
    AppState& palette(const std::optional<QString>& name, int n)
    {
        AppState& state = make();
        state.setCustomPalette(distinctColours(n));
        if (name)
            state.setCurrentPaletteName(*name);
        return state;
    }

    QTemporaryDir dir;
    std::optional<QString> answer;
    std::vector<WorkspaceDialogs::ExportPanel> panels;
    QString savedLastExport;
};

} // namespace

TEST_F(ExportTest, ProposesThePalettesNameAndSaysWhatItWrote)
{
    // Starts from another format, so that the change to json below proves the export recorded it.
    Preferences::shared().setLastExport(QStringLiteral("ase"));
    AppState& sea = palette(QStringLiteral("Sea"), 12);
    windows[&sea] = 3;
    // The chosen name differs from the proposed Sea.json, which keeps the proposal and the written
    // path apart.
    answer = dir.filePath(QStringLiteral("out.json"));
    ExportRunner::run(ExportFormat::json, sea);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].name, QStringLiteral("Sea.json"));
    EXPECT_EQ(panels[0].message, QStringLiteral("JSON"));
    EXPECT_TRUE(QFileInfo::exists(*answer));
    EXPECT_EQ(Preferences::shared().lastExport(), QStringLiteral("json"));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].message, QStringLiteral("Exported 12 swatches as JSON"));
    EXPECT_EQ(notices[0].window, std::optional<qint64>(3));

    // A harmony proposes "Tavelo" and the mode's title; palette formats say
    // other applications can open them.
    AppState& triad = make();
    triad.setFirst(TvColor(0.8, 0.2, 0.1));
    triad.setMode(HarmonyMode::triadic);
    answer = std::nullopt; // cancelled
    ExportRunner::run(ExportFormat::gpl, triad);
    EXPECT_EQ(panels.back().name, QStringLiteral("Tavelo Triadic.gpl"));
    EXPECT_TRUE(panels.back().message.endsWith(u" \u2014 other applications can open this as a palette."));
    EXPECT_EQ(notices.size(), 1u); // a cancelled panel says nothing
    // The cancelled gpl export must leave the format of the last successful one.
    EXPECT_EQ(Preferences::shared().lastExport(), QStringLiteral("json"));
}

TEST_F(ExportTest, AColourListIsNamedAfterThePaletteNotTheFile)
{
    AppState& sea = palette(QStringLiteral("Sea"), 3);
    answer = dir.filePath(QStringLiteral("Other.clr"));
    ExportRunner::run(ExportFormat::clr, sea);
    const auto list = ColorList::open(*answer, QStringLiteral("Other"));
    ASSERT_TRUE(list);
    // The list is read back from the chosen path, and three colours in must give three entries
    // out.
    EXPECT_EQ(list->entries().size(), 3);
    EXPECT_EQ(Preferences::shared().lastExport(), QStringLiteral("clr"));
}

TEST_F(ExportTest, AFailedWriteSaysWhyAndChangesNothing)
{
    Preferences::shared().setLastExport(QStringLiteral("ase"));
    AppState& sea = palette(QStringLiteral("Sea"), 3);
    // The parent of the chosen path is a file: nothing can be written there.
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    // Both a text format and the colour list are tried, as each must report its own failure.
    for (ExportFormat format : {ExportFormat::json, ExportFormat::clr}) {
        // Emptied for each format, so that exactly one notice per failed export can be counted.
        notices.clear();
        answer = blocker + QStringLiteral("/Sea.") + ExportFormats::fileExtension(format);
        ExportRunner::run(format, sea);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_FALSE(notices[0].message.startsWith(u"Exported")) << notices[0].message.toStdString();
        EXPECT_FALSE(notices[0].message.isEmpty());
        // A failed export must not become the last format, or the next drag would use it.
        EXPECT_EQ(Preferences::shared().lastExport(), QStringLiteral("ase"));
    }
    // An existing file is replaced whole when the write succeeds.
    answer = blocker;
    // This time the path is the blocking file itself, which can be written. Its old text has no
    // double hyphen, so finding one proves that the CSS arrived.
    ExportRunner::run(ExportFormat::css, sea);
    QFile again(blocker);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_TRUE(again.readAll().contains("--"));

    // Nothing to export: no panel at all.
    panels.clear();
    // With no colours the export ends before the panel is asked for.
    ExportRunner::run(ExportFormat::json, palette(std::nullopt, 0));
    EXPECT_TRUE(panels.empty());
}

TEST_F(ExportTest, DragOutWritesTheLastFormatUnderACleanName)
{
    struct Case {
        const char* lastExport;
        std::optional<QString> name;
        QString file;
    };
    // In the first row the slash and the colon each become a hyphen and the space stays, so "A/B:
    // C" turns into "A-B- C". In the second an unknown format falls back to ase and a blank name
    // to Palette.
    const std::vector<Case> cases{
        {"png", QStringLiteral("A/B: C"), QStringLiteral("A-B- C.png")},
        {"nonsense", QStringLiteral("   "), QStringLiteral("Palette.ase")},
        {"gpl", std::nullopt, QStringLiteral("Untitled Palette.gpl")},
    };
    for (const auto& c : cases) {
        Preferences::shared().setLastExport(QString::fromLatin1(c.lastExport));
        AppState& state = palette(c.name, 4);
        const auto path = PaletteDrag::write(state);
        ASSERT_TRUE(path) << c.lastExport;
        // For the untitled row the expected name is asked of the state, and the table's file name
        // is not compared.
        const QString expected = c.name ? c.file : state.untitledName() + QStringLiteral(".gpl");
        EXPECT_EQ(QFileInfo(*path).fileName(), expected);
        EXPECT_TRUE(PaletteDrag::isOurOwn(*path));
        // A picture cannot be read back as a palette, so only the other formats are checked for
        // their four colours.
        if (!expected.endsWith(u".png")) {
            const auto read = PaletteFile::readNamed(*path);
            ASSERT_TRUE(read);
            EXPECT_EQ(read->size(), 4);
        }
    }
    // The folder is the user's alone.
    EXPECT_EQ(QFileInfo(PaletteDrag::folderPath()).permissions() & 0x0077, 0);

    // A ramp leaves as "Tavelo Colour Ramp" with every colour of its bands.
    Preferences::shared().setLastExport(QStringLiteral("gpl"));
    // This state has a first colour and a mode but no palette of its own, so the drag has to take
    // its colours from the bands.
    AppState& ramp = make();
    ramp.setFirst(TvColor(0.1, 0.2, 0.3));
    ramp.setMode(HarmonyMode::ramp);
    const auto rampPath = PaletteDrag::write(ramp);
    ASSERT_TRUE(rampPath);
    EXPECT_EQ(QFileInfo(*rampPath).fileName(), QStringLiteral("Tavelo Colour Ramp.gpl"));
    const auto read = PaletteFile::readNamed(*rampPath);
    ASSERT_TRUE(read);
    // The file must hold as many entries as the bands have swatches.
    EXPECT_EQ(read->size(), qsizetype(ramp.currentBands()->swatches.size()));

    // Nothing to drag: nothing written.
    EXPECT_FALSE(PaletteDrag::write(palette(QStringLiteral("Empty"), 0)));
    // A file in a subfolder, or elsewhere, is not ours.
    EXPECT_FALSE(PaletteDrag::isOurOwn(PaletteDrag::folderPath() + QStringLiteral("/sub/x.gpl")));
    EXPECT_FALSE(PaletteDrag::isOurOwn(dir.filePath(QStringLiteral("x.gpl"))));
}

TEST_F(ExportTest, AFolderThatIsNotPrivateIsNotUsed)
{
    AppState& state = palette(QStringLiteral("Sea"), 2);
    const QString folder = PaletteDrag::folderPath();
    // The folder is made here first, so the code under test finds one that others can already
    // read.
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther); // 0755
    // The folder is refused as it stands, and write() gives up with it, leaving it empty.
    EXPECT_FALSE(PaletteDrag::folder());
    EXPECT_FALSE(PaletteDrag::write(state));
    EXPECT_TRUE(QDir(folder).isEmpty());

    // A link planted in its place, even to a private folder.
    QDir(folder).removeRecursively();
    // The target is private to its owner, so its permissions give no ground for refusal; the link
    // itself must be the reason.
    QTemporaryDir elsewhere;
    QFile::setPermissions(elsewhere.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The link takes the very path of the drag folder, which is why the real one had to be removed
    // first.
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
    EXPECT_FALSE(PaletteDrag::write(state));
    // Nothing may have been written through the link into the folder behind it.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}
