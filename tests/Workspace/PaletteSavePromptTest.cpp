// Installing the palette as a colour list: every clash route against the
// questions asked, the log, what is written and what goes to the Trash.
#include "FilesFixture.h"

#include "Workspace/PaletteSavePrompt.h"
#include "TestSupport.h"

#include <QDirIterator>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace {

// A Qt message handler is a plain function with no object to hold state, so the captured lines and
// the handler to go back to live at file level. SetUp resets both for each test.
QStringList s_log;
QtMessageHandler s_previous = nullptr;

// Lines of the install category are kept and not passed on; everything else goes to the handler
// that was there before. It may be installed only by SetUp's assignment, since it calls s_previous
// without a check.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && QByteArrayView(context.category) == "app.tavelo.Tavelo.Install") {
        s_log << message;
        return;
    }
    s_previous(type, context, message);
}

// This follows the desktop trash layout, where the items themselves lie in the "files" folder
// below this one. The location comes from QStandardPaths, so it moves with the data folder set for
// the run.
QString trashFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

// The names of the items in the Trash.
QStringList trashed()
{
    return QDir(trashFolder() + QStringLiteral("/files")).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

// Adds a clean Trash, a captured log and ready-made workspaces to the files fixture. Tests queue
// button indexes in alertAnswers, call the prompt, then compare the questions in asked(), the
// lines in s_log, the list files and the Trash.
class Install : public FilesFixture {
protected:
    // As a member it is built before SetUp and destroyed after TearDown, so it spans the whole
    // time the capturing handler is in place.
    TestSupport::LogCategoryOn infoLines{"app.tavelo.Tavelo.Install"};

    void SetUp() override
    {
        FilesFixture::SetUp();
        // The two calls cover both things that may stand at this path: removeRecursively clears a
        // folder, QFile::remove a plain file. Without them, an item trashed by an earlier test
        // would be counted in this one.
        QDir(trashFolder()).removeRecursively();
        QFile::remove(trashFolder());
        s_log.clear();
        s_previous = qInstallMessageHandler(capture);
    }

    void TearDown() override
    {
        // The previous handler goes back first, so lines logged during the rest of the cleanup no
        // longer reach s_log.
        qInstallMessageHandler(s_previous);
        QFile::remove(trashFolder());
        QDir(trashFolder()).removeRecursively();
        FilesFixture::TearDown();
    }

    // The questions asked so far, by their first line.
    QStringList asked() const
    {
        // The alerts add up over a test unless it clears them, so the result covers every install
        // call since the last clear, in the order asked.
        QStringList out;
        for (const auto& a : alerts)
            out << a.message;
        return out;
    }

    QString listFile(const QString& name) const { return PaletteStore::fileFor(name); }

    // A workspace bound by name to the colour list `name` (as after an install).
    AppState& boundToList(const QString& name, const std::vector<TvColor>& colours)
    {
        // The list is written first and then loaded through its entry, so the palette is tied to
        // that list and not merely given its name. That tie is what leads to the rename and update
        // questions.
        installList(name, colours);
        AppState& state = make();
        state.loadPalette(listEntry(name));
        return state;
    }

    // A workspace whose palette carries the name `name` but no list or file.
    AppState& named(const QString& name, const std::vector<TvColor>& colours)
    {
        // Only the name is set. A list of the same name on disk is then not this palette's own,
        // and installing over it asks to replace, not to update.
        AppState& state = make();
        state.setCustomPalette(colours);
        state.resetPaletteSwatchIDs();
        state.setCurrentPaletteName(name);
        return state;
    }
};

} // namespace

TEST_F(Install, TheRenameQuestionSettlesTheListThePaletteCameFrom)
{
    struct Case {
        const char* name;
        int answer;
        bool coralKept;
        bool reefWritten;
        const char* logged;
    };
    // The answers are button indexes: 0 is Rename, 1 Keep Both and 2 Cancel. Closing the question
    // gives -1, which must act just like Cancel.
    const std::vector<Case> cases = {
        {"rename", 0, false, true, "rename"},
        {"keep both", 1, true, true, "keep both"},
        {"cancel", 2, true, false, "cancelled"},
        {"closed", -1, true, false, "cancelled"},
    };
    for (const Case& c : cases) {
        // Each case starts with no lists on disk, in the registry or in the session's record of
        // trashed ones. Otherwise the Reef written by "rename" would still be there in "keep both"
        // and bring up a second question.
        QDir(colors).removeRecursively();
        QDir().mkpath(colors);
        ColorListRegistry::shared().clear();
        PaletteStore::trashedThisSession().clear();
        alerts.clear();
        s_log.clear();
        AppState& state = boundToList(QStringLiteral("Coral"), {red, green});
        // The added colour makes the palette differ from the Coral list on disk. Reef must receive
        // all three colours, which shows that the workspace is written and the old file is not
        // simply renamed.
        state.addToPalette(blue);
        alertAnswers = {c.answer};
        PaletteSavePrompt::install(state, QStringLiteral("Reef"), {});
        ASSERT_EQ(asked(), QStringList{QStringLiteral("Rename “Coral” to “Reef”, or keep both?")}) << c.name;
        EXPECT_EQ(alerts[0].buttons,
                  (QStringList{QStringLiteral("Rename"), QStringLiteral("Keep Both"), QStringLiteral("Cancel")}));
        EXPECT_EQ(alerts[0].informative,
                  QStringLiteral("Rename moves the old list to the Trash. Keep Both leaves “Coral” in the colour "
                                 "picker as it is."));
        EXPECT_EQ(QFileInfo::exists(listFile(QStringLiteral("Coral"))), c.coralKept) << c.name;
        EXPECT_EQ(QFileInfo::exists(listFile(QStringLiteral("Reef"))), c.reefWritten) << c.name;
        if (c.reefWritten) {
            EXPECT_EQ(colorsOf(listFile(QStringLiteral("Reef"))), (std::vector<TvColor>{red, green, blue}));
        }
        EXPECT_EQ(state.currentPaletteName(), c.reefWritten ? QStringLiteral("Reef") : QStringLiteral("Coral"));
        // This stops the test before the two indexed reads below if the log is shorter than
        // expected.
        ASSERT_GE(s_log.size(), 2) << c.name;
        EXPECT_EQ(s_log[0], QStringLiteral("install as Reef: belongs to Coral url=none swatches=3"));
        EXPECT_EQ(s_log[1], QString::fromUtf8(c.logged)) << c.name;
    }
}

TEST_F(Install, NeitherRenameNorKeepBothOverwritesAnotherListUnasked)
{
    // Found here: saving under a name held by another list replaced it silently.
    struct Case {
        const char* name;
        std::deque<int> answers;
        bool reefReplaced;
        bool coralKept;
    };
    // The first answer goes to the rename question, the second to the replace question, where 0
    // replaces and 1 or -1 stops. In "rename, cancel" Coral must survive although Rename was
    // chosen: the old list may go to the Trash only once the new name is settled.
    const std::vector<Case> cases = {
        {"keep both, replace", {1, 0}, true, true},
        {"keep both, cancel", {1, 1}, false, true},
        {"rename, replace", {0, 0}, true, false},
        {"rename, cancel", {0, -1}, false, true},
    };
    for (const Case& c : cases) {
        QDir(colors).removeRecursively();
        QDir().mkpath(colors);
        // Each case looks for Reef.clr in the Trash, so one left by the case before would make a
        // cancelled replace look like a real one.
        QDir(trashFolder()).removeRecursively();
        ColorListRegistry::shared().clear();
        PaletteStore::trashedThisSession().clear();
        alerts.clear();
        installList(QStringLiteral("Reef"), {blue});
        AppState& state = boundToList(QStringLiteral("Coral"), {red, green});
        alertAnswers = c.answers;
        PaletteSavePrompt::install(state, QStringLiteral("Reef"), {});
        ASSERT_EQ(asked().size(), 2) << c.name;
        EXPECT_EQ(asked()[1], QStringLiteral("Replace “Reef”?")) << c.name;
        EXPECT_EQ(colorsOf(listFile(QStringLiteral("Reef"))),
                  c.reefReplaced ? (std::vector<TvColor>{red, green}) : (std::vector<TvColor>{blue}))
            << c.name;
        EXPECT_EQ(QFileInfo::exists(listFile(QStringLiteral("Coral"))), c.coralKept) << c.name;
        // A replaced list must be recoverable: Reef.clr is in the Trash exactly when its colours
        // were overwritten.
        EXPECT_EQ(trashed().contains(QStringLiteral("Reef.clr")), c.reefReplaced) << c.name;
    }
}

TEST_F(Install, ThePlatformsOwnListsAndMissingListsSkipTheRenameQuestion)
{
    for (const QString& current : {QStringLiteral("Apple"), QStringLiteral("Crayons"), QStringLiteral("Gone")}) {
        alerts.clear();
        // The previous round wrote Reef. Left in place, it would raise the replace question and
        // hide whether the rename question was skipped.
        QFile::remove(listFile(QStringLiteral("Reef")));
        // A file of that name in the Colors folder does not make it editable.
        if (current != u"Gone")
            installList(current, {red});
        AppState& state = named(current, {red, green});
        PaletteSavePrompt::install(state, QStringLiteral("Reef"), {});
        EXPECT_TRUE(alerts.empty()) << current.toStdString();
        EXPECT_EQ(colorsOf(listFile(QStringLiteral("Reef"))), (std::vector<TvColor>{red, green}));
    }
}

TEST_F(Install, ThePalettesOwnListIsUpdatedOnlyWhenChangedAndAsked)
{
    AppState& state = boundToList(QStringLiteral("Tide"), {red});
    // Gives this workspace a window number of its own, so the notice can be shown to go to the
    // window that asked for the install.
    windows[&state] = 7;
    const QByteArray before = readBytes(listFile(QStringLiteral("Tide")));
    // Nothing has changed since the list was loaded, so the install ends with a short notice, with
    // no question and no write.
    PaletteSavePrompt::install(state, QStringLiteral("Tide"), {});
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(lastNotice(), QStringLiteral("“Tide” is already in the colour picker"));
    EXPECT_EQ(notices.back().seconds, 1.4);
    EXPECT_EQ(notices.back().window, 7);
    EXPECT_EQ(s_log.last(), QStringLiteral("already installed"));

    state.addToPalette(green);
    // Answer 1 declines the update. The bytes are then compared with those read at the start, so
    // even a rewrite with equal colours would show if it changed the file.
    alertAnswers = {1};
    PaletteSavePrompt::install(state, QStringLiteral("Tide"), {});
    ASSERT_EQ(asked(), QStringList{QStringLiteral("Update “Tide”?")});
    EXPECT_EQ(alerts[0].informative, QStringLiteral("The colour picker's “Tide” is this palette as it was. Update "
                                                    "writes your changes over it."));
    EXPECT_EQ(readBytes(listFile(QStringLiteral("Tide"))), before);
    EXPECT_EQ(s_log.last(), QStringLiteral("update cancelled"));

    alertAnswers = {0};
    PaletteSavePrompt::install(state, QStringLiteral("Tide"), {});
    EXPECT_EQ(colorsOf(listFile(QStringLiteral("Tide"))), (std::vector<TvColor>{red, green}));
    EXPECT_TRUE(trashed().isEmpty()) << "an update rewrites in place";
    EXPECT_FALSE(state.paletteIsDirty());
    // The log is not cleared between the three installs, so only its last four lines belong to the
    // accepted update.
    EXPECT_EQ(s_log.mid(s_log.size() - 4),
              (QStringList{QStringLiteral("install as Tide: belongs to Tide url=none swatches=2"),
                           QStringLiteral("update"), QStringLiteral("save as Tide"),
                           QStringLiteral("saved: belongs to Tide swatches=2")}));
}

TEST_F(Install, APaletteFromAFileAsksBeforeReplacingAListOfItsName)
{
    installList(QStringLiteral("Sea"), {blue});
    // Palette and list are both called Sea, but the palette is bound to the file Sea.ase. A shared
    // name does not make the list its own, so the question is Replace and the old list goes to the
    // Trash.
    AppState& state = loaded(writePalette(QStringLiteral("Sea.ase"), ExportFormat::ase, {red}));
    alertAnswers = {0};
    PaletteSavePrompt::install(state, QStringLiteral("Sea"), {});
    ASSERT_EQ(asked(), QStringList{QStringLiteral("Replace “Sea”?")});
    EXPECT_EQ(alerts[0].buttons, (QStringList{QStringLiteral("Replace"), QStringLiteral("Cancel")}));
    EXPECT_EQ(trashed(), QStringList{QStringLiteral("Sea.clr")});
    EXPECT_EQ(colorsOf(listFile(QStringLiteral("Sea"))), (std::vector<TvColor>{red}));
    // After the install the palette belongs to the list and is no longer bound to the ASE file.
    EXPECT_EQ(state.currentPaletteURL(), std::nullopt);
    EXPECT_TRUE(PaletteStore::available().contains(listEntry(QStringLiteral("Sea"))))
        << "a list written again after its trashing is listed";
}

TEST_F(Install, AFailedMoveToTheTrashWritesNothing)
{
    installList(QStringLiteral("Sea"), {blue});
    AppState& state = named(QStringLiteral("Dune"), {red});
    // A sandboxed run whose folder is refused at the trashing, granted after.
    int asked = 0;
    // Refuses the first request and grants any later one. If the install went on after the failed
    // move, its write would ask again and succeed, so a count of one and an unchanged Sea show
    // that it stopped.
    PaletteStore::setFolderChooser([&](const QString& start) -> std::optional<QString> {
        return ++asked == 1 ? std::nullopt : std::optional<QString>(start);
    });
    ::setenv("APP_SANDBOX_CONTAINER_ID", "test", 1);
    alertAnswers = {0};
    PaletteSavePrompt::install(state, QStringLiteral("Sea"), {});
    ::unsetenv("APP_SANDBOX_CONTAINER_ID");
    // The chooser and the environment variable outlast this test's locals, and the chooser holds a
    // reference to the local count, so both are undone before the checks.
    PaletteStore::setFolderChooser({});
    EXPECT_EQ(asked, 1) << "nothing is written after the failed move";
    EXPECT_EQ(colorsOf(listFile(QStringLiteral("Sea"))), (std::vector<TvColor>{blue}));
    EXPECT_EQ(lastNotice(), QStringLiteral("The operation was cancelled."));
    EXPECT_EQ(state.currentPaletteName(), QStringLiteral("Dune"));
    EXPECT_TRUE(s_log.last().startsWith(QStringLiteral("trash failed")));
}

// The slash is stored as a dash, so both names lead to one file. Ownership must be judged by that
// file: if the names alone were compared, Rename would trash the very list being installed.
TEST_F(Install, NamesWithASlashShareTheListFileOfTheirDashedTwin)
{
    AppState& state = boundToList(QStringLiteral("Sea/Sky"), {red});
    EXPECT_EQ(listFile(QStringLiteral("Sea/Sky")), listFile(QStringLiteral("Sea-Sky")));
    PaletteSavePrompt::install(state, QStringLiteral("Sea-Sky"), {});
    EXPECT_TRUE(alerts.empty()) << "its own list: no rename that would trash what it writes";
    EXPECT_TRUE(QFileInfo::exists(listFile(QStringLiteral("Sea-Sky"))));
    EXPECT_TRUE(trashed().isEmpty());
}

TEST_F(Install, TheNamePromptAndItsAnswers)
{
    AppState& untitled = make();
    untitled.setCustomPalette({red});
    // An answer of spaces only counts as no name and falls back to the proposed "Tavelo Palette".
    promptAnswers = {QStringLiteral("   ")};
    PaletteSavePrompt::run(untitled);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].message, QStringLiteral("Install in the colour picker as"));
    EXPECT_EQ(prompts[0].text, QStringLiteral("Tavelo Palette"));
    EXPECT_EQ(prompts[0].buttons, (QStringList{QStringLiteral("Install"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(prompts[0].informative.contains(QStringLiteral("~/.local/share/Tavelo/Colors")))
        << prompts[0].informative.toStdString();
    EXPECT_FALSE(prompts[0].informative.contains(QStringLiteral("every application")));
    EXPECT_EQ(untitled.currentPaletteName(), QStringLiteral("Tavelo Palette"));
    EXPECT_TRUE(QFileInfo::exists(listFile(QStringLiteral("Tavelo Palette"))));

    // An empty palette still gets the prompt; only then the notice.
    AppState& empty = make();
    s_log.clear();
    promptAnswers = {QStringLiteral("Foam")};
    PaletteSavePrompt::run(empty);
    EXPECT_EQ(prompts.size(), 2u);
    EXPECT_EQ(lastNotice(), QStringLiteral("There are no swatches to install"));
    // The check for an empty palette comes before the first "install as" line, so nothing is
    // logged even though a name was given.
    EXPECT_TRUE(s_log.isEmpty());

    // Cancelling the prompt does nothing and logs nothing.
    PaletteSavePrompt::run(untitled);
    EXPECT_TRUE(s_log.isEmpty());
}

TEST_F(Install, AnUnwritableColorsFolderReportsTheSavesNotice)
{
    AppState& state = named(QStringLiteral("Dune"), {red});
    QDir(colors).removeRecursively();
    // A plain file where the Colors folder belongs makes creating the folder fail, whatever rights
    // the test runs with.
    writeBytes(colors, "not a folder");
    PaletteSavePrompt::install(state, QStringLiteral("Dune"), {});
    EXPECT_TRUE(lastNotice().contains(QStringLiteral("could not be created"))) << lastNotice().toStdString();
    EXPECT_EQ(state.currentPaletteURL(), std::nullopt);
    // Takes the plain file away again, so that the path is free for a real folder.
    QFile::remove(colors);
}
