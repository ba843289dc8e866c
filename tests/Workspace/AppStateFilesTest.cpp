// Palettes from outside: library entries, dropped files and the save question.
#include "FilesFixture.h"

#include "Model/ColorNames.h"
#include "TestSupport.h"

#include <QLoggingCategory>
#include <QStandardPaths>

using Files = FilesFixture;

namespace {

// Alpha is 0.5 here, so the save question is expected to list this swatch as 50%.
const TvColor half{0.25, 0.5, 0.75, 0.5};

// Log lines of one category, captured while alive.
class LogCapture {
public:
    // Category and lines are static because a Qt message handler is a plain function with no user
    // data. Two captures alive at once would therefore share one category and one list.
    explicit LogCapture(const char* category) : m_on(category)
    {
        s_category = category;
        s_lines.clear();
        // Installed last, after the category is set and old lines are cleared, so the first
        // message handled is already compared with the right category. The returned handler is
        // kept for the destructor.
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    // The body runs before members are destroyed, so the earlier handler is back in place before
    // m_on goes away.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    static const QStringList& lines() { return s_lines; }

private:
    // Messages of other categories are dropped, not passed on to the previous handler, so no other
    // log output appears while a capture is alive. The category pointer can be null and is checked
    // before use.
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (context.category && QByteArray(context.category) == s_category)
            s_lines << message;
    }
    static inline QByteArray s_category;
    static inline QStringList s_lines;
    TestSupport::LogCategoryOn m_on;
    // Null is a valid value: handing it back to qInstallMessageHandler restores Qt's default
    // handler.
    QtMessageHandler m_previous = nullptr;
};

} // namespace

TEST_F(Files, LoadingAFileMakesItThePaletteBoundToTheFile)
{
    const QString file = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {red, green, blue},
                                      {QStringLiteral("Coral"), std::nullopt, QStringLiteral("Deep")});
    AppState& state = make();
    windows[&state] = 4;
    // A harmony mode and a selected swatch are set first so that the checks below prove a change:
    // the load must switch to the palette builder and drop the selection.
    state.setMode(HarmonyMode::triadic);
    state.setSelectedSwatch(1);
    state.loadPalette(fileEntry(file));
    EXPECT_EQ(state.customPalette(), (std::vector<TvColor>{red, green, blue}));
    EXPECT_EQ(state.paletteNameList(), (std::vector<std::optional<QString>>{
                                           QStringLiteral("Coral"), std::nullopt, QStringLiteral("Deep")}))
        << "the colour-list name the file wrote for green is not the swatch's own";
    EXPECT_EQ(state.currentPaletteName(), QStringLiteral("Sea"));
    EXPECT_EQ(state.currentPaletteURL(), QUrl::fromLocalFile(file));
    EXPECT_FALSE(state.paletteIsDirty());
    EXPECT_EQ(state.mode(), HarmonyMode::paletteBuilder) << "no window opener: loaded in place";
    EXPECT_FALSE(state.selectedSwatch());
    EXPECT_EQ(lastNotice(), QStringLiteral("Loaded 3 swatches from Sea"));
    EXPECT_EQ(notices.back().window, 4);
    EXPECT_EQ(AppUndo::shared().entries().size(), 1u) << "the load can be undone";
}

TEST_F(Files, ThreeHundredColoursKeepTheFirst256)
{
    // 300 colours against a limit of 256 leaves 300 - 256 = 44, the number the notice must give.
    const QString file = writePalette(QStringLiteral("Big.gpl"), ExportFormat::gpl, distinctColours(300));
    AppState& state = loaded(file);
    EXPECT_EQ(state.customPalette().size(), 256u);
    EXPECT_EQ(lastNotice(), QStringLiteral("Loaded 256 swatches from Big · 44 colours past the first 256 left out"));
}

TEST_F(Files, AHarmonyWithAWindowSendsTheLoadToANewWindow)
{
    const QString file = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {red, green});
    AppState& state = make();
    windows[&state] = 2;
    // The workspace must hold a harmony worth keeping. With a window opener available, that sends
    // the load elsewhere, unlike the in-place load in the first test.
    state.setFirst(blue);
    state.setMode(HarmonyMode::triadic);
    std::vector<QUuid> opened;
    Preferences::shared().openMainWindow = [&](const QUuid& id) { opened.push_back(id); };
    // Both hooks must be in place before the load. This one builds a workspace under the id asked
    // for and gives ownership to registered, so the raw pointer it returns stays valid after the
    // lambda ends.
    WorkspaceServices::shared().stateFor = [&](const QUuid& id) -> AppState* {
        registered.push_back(std::make_unique<AppState>(id, false));
        return registered.back().get();
    };
    state.loadPalette(fileEntry(file));
    // A hard stop, because the next line indexes the first id.
    ASSERT_EQ(opened.size(), 1u);
    AppState* fresh = WorkspaceServices::shared().existing(opened[0]);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->customPalette(), (std::vector<TvColor>{red, green}));
    EXPECT_EQ(fresh->currentPaletteName(), QStringLiteral("Sea"));
    EXPECT_EQ(state.mode(), HarmonyMode::triadic);
    EXPECT_TRUE(state.customPalette().empty());
    EXPECT_EQ(lastNotice(), QStringLiteral("Sea opened in a new window, so this harmony stays"));
    // The notice goes to the window that asked, number 2, not to the new one.
    EXPECT_EQ(notices.back().window, 2);
}

TEST_F(Files, UnsavedSwatchesAreAskedAboutAfterNestedLoops)
{
    const QString file = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {red, green});
    AppState& state = make();
    state.setCustomPalette({blue, white, black});
    state.resetPaletteSwatchIDs();
    // The call returns with the question still pending; endNestedLoops lets it run. Checking
    // alerts on both sides of that call shows the question is deferred.
    state.loadPalette(fileEntry(file));
    EXPECT_TRUE(alerts.empty()) << "not inside the menu that asked";
    // Answers are indexes into the button list checked below: 0 is Save, 1 is Discard and 2 is
    // Cancel.
    alertAnswers = {2}; // Cancel
    endNestedLoops();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, QStringLiteral("Save changes to this palette?"));
    EXPECT_EQ(alerts[0].informative,
              QStringLiteral("The palette has 3 swatches that are not saved to the system colour picker. "
                             "They will be lost by loading Sea."));
    EXPECT_EQ(alerts[0].buttons,
              (QStringList{QStringLiteral("Save…"), QStringLiteral("Discard"), QStringLiteral("Cancel")}));
    EXPECT_EQ(state.customPalette().size(), 3u);

    // The file changes meanwhile: what was read when asked is what loads.
    state.loadPalette(fileEntry(file));
    // The rewrite has to fall between the load and the deferred question. The file then holds one
    // black swatch, yet the result must be the two colours read earlier.
    writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {black});
    alertAnswers = {1}; // Discard
    endNestedLoops();
    EXPECT_EQ(state.customPalette(), (std::vector<TvColor>{red, green}));
}

TEST_F(Files, AnEmptyUnsavedPaletteLoadsWithoutAsking)
{
    const QString file = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {red});
    AppState& state = make();
    // The dirty flag alone does not lead to a question: with no swatches there is nothing to lose.
    state.setPaletteIsDirty(true);
    state.loadPalette(fileEntry(file));
    EXPECT_EQ(state.customPalette(), std::vector<TvColor>{red}) << "at once";
    // Drained after the load has already finished, to show that no late question was queued
    // either.
    endNestedLoops();
    EXPECT_TRUE(alerts.empty());
}

TEST_F(Files, WhatCannotBeReadIsSaidAndChangesNothing)
{
    // The loop covers three failures: a valid header without colours, bytes that do not fit the
    // extension, and a file that does not exist.
    writeBytes(path(QStringLiteral("Empty.gpl")), "GIMP Palette\nName: Empty\n#\n");
    writeBytes(path(QStringLiteral("Junk.ase")), "not a palette");
    AppState& state = make();
    state.setCustomPalette({red});
    for (const QString& name :
         {QStringLiteral("Empty.gpl"), QStringLiteral("Junk.ase"), QStringLiteral("Missing.clr")}) {
        state.loadPalette(fileEntry(path(name)));
        // Read straight after the call, without draining nested loops: an unreadable file is
        // reported at once, even with a swatch in the palette.
        EXPECT_EQ(lastNotice(), QFileInfo(name).completeBaseName() + QStringLiteral(" could not be read"));
    }
    // A colour list that yields nothing has its own wording, "is empty", while files "could not be
    // read".
    state.loadPalette(listEntry(QStringLiteral("Nowhere")));
    EXPECT_EQ(lastNotice(), QStringLiteral("Nowhere is empty"));
    EXPECT_EQ(state.customPalette(), std::vector<TvColor>{red});
}

TEST_F(Files, AColourListRenamedOutsideLoadsUnderItsNewName)
{
    // Preferences know only the old name while only the new one is installed. Loading through the
    // stale entry must still reach the installed list and take its current name.
    Preferences::shared().setAvailablePalettes({listEntry(QStringLiteral("Old Name"))});
    installList(QStringLiteral("New Name"), {red, blue});
    AppState& state = make();
    state.loadPalette(listEntry(QStringLiteral("Old Name")));
    EXPECT_EQ(state.currentPaletteName(), QStringLiteral("New Name"));
    EXPECT_FALSE(state.currentPaletteURL());
    EXPECT_EQ(state.customPalette(), (std::vector<TvColor>{red, blue}));
}

TEST_F(Files, OpeningTellsPalettesFromPictures)
{
    struct Case {
        const char* file;
        const char* expect; // the palette's name, or the picture notice
    };
    // The last extension decides the kind, in either letter case. For the name, a second palette
    // extension is stripped too, so Sea.ase.gpl gives Sea, while an unknown one stays, so
    // palette.old.gpl gives palette.old.
    const Case cases[] = {
        {"Colours.GPL", "Colours"},
        {"Sea.ase.gpl", "Sea"},
        {"palette.old.gpl", "palette.old"},
        {"photo.png", "photo.png could not be read as an image"},
        {"noextension", "noextension could not be read as an image"},
    };
    for (const Case& c : cases) {
        const QString file = path(QString::fromUtf8(c.file));
        // Files ending in gpl get real palette bytes; the others get plain text, so opening them
        // as a picture has to fail with the notice.
        if (file.endsWith(QStringLiteral("gpl"), Qt::CaseInsensitive))
            writePalette(QString::fromUtf8(c.file), ExportFormat::gpl, {red});
        else
            writeBytes(file, "text, not a picture");
        AppState& state = make();
        state.open(QUrl::fromLocalFile(file));
        // A new workspace has no palette name, so having one means the file was taken as a
        // palette. A file taken the wrong way fails too, since its expected text belongs to the
        // other branch.
        if (state.currentPaletteName())
            EXPECT_EQ(*state.currentPaletteName(), QString::fromUtf8(c.expect)) << c.file;
        else
            EXPECT_EQ(lastNotice(), QString::fromUtf8(c.expect)) << c.file;
    }
}

TEST_F(Files, OurOwnDraggedPaletteIsIgnoredWhenDroppedBack)
{
    // The location is what matters: this folder below the runtime directory is where the
    // application recognises its own drags.
    const QString dragged = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
                            QStringLiteral("/Tavelo/dragged-palettes/Sea.gpl");
    QDir().mkpath(QFileInfo(dragged).path());
    // The content is a valid palette, so an empty result comes from the file being ignored and not
    // from a failed read.
    writeBytes(dragged, *PaletteExport::data(ExportFormat::gpl, {red}, {}, QStringLiteral("Sea"), {}));
    AppState& state = make();
    state.open(QUrl::fromLocalFile(dragged));
    EXPECT_TRUE(state.customPalette().empty());
    EXPECT_TRUE(notices.empty());
}

TEST_F(Files, TheSaveQuestionWarnsOfAlphaAFormatDrops)
{
    struct Case {
        const char* file;
        const char* informative;
    };
    // Only the ASE and GPL rows expect a second paragraph about alpha; the .clr and .aco rows
    // expect the plain question.
    const Case cases[] = {
        {"Sea.ase",
         "The palette has 3 swatches that are not saved to Sea.ase. They will be lost by quitting.\n\n"
         "ASE holds no alpha: Glass (50%), Mist (80%) will be saved opaque. Save As… a colour list "
         "keeps it."},
        {"Sea.gpl",
         "The palette has 3 swatches that are not saved to Sea.gpl. They will be lost by quitting.\n\n"
         "GPL holds no alpha: Glass (50%), Mist (80%) will be saved opaque. Save As… a colour list "
         "keeps it."},
        {"Sea.clr",
         "The palette has 3 swatches that are not saved to Sea.clr. They will be lost by quitting."},
        {"Sea.aco",
         "The palette has 3 swatches that are not saved to Sea.aco. They will be lost by quitting."},
    };
    for (const Case& c : cases) {
        AppState& state = make();
        // Two of the three swatches are translucent: 0.5 is shown as 50% and 0.8 as 80%. Red is
        // opaque and unnamed, so it counts among the three swatches but is not listed in the
        // warning.
        state.setCustomPalette({half, red, TvColor{0, 0, 0, 0.8}});
        state.resetPaletteSwatchIDs();
        state.setPaletteNames({QStringLiteral("Glass"), std::nullopt, QStringLiteral("Mist")});
        state.setCurrentPaletteName(QStringLiteral("Sea"));
        state.setCurrentPaletteURL(QUrl::fromLocalFile(path(QString::fromUtf8(c.file))));
        // No answer is queued for this call, and it must report that closing may not go on.
        EXPECT_FALSE(state.confirmDiscardingChanges(QStringLiteral("quitting")));
        ASSERT_FALSE(alerts.empty());
        EXPECT_EQ(alerts.back().message, QStringLiteral("Save changes to Sea?"));
        EXPECT_EQ(alerts.back().informative, QString::fromUtf8(c.informative)) << c.file;
        EXPECT_EQ(alerts.back().buttons.front(), QStringLiteral("Save")) << "bound: no name is asked for";
    }
}

TEST_F(Files, SavingFromTheQuestionGoesOnOnlyWhenSaved)
{
    const QString file = writePalette(QStringLiteral("Sea.gpl"), ExportFormat::gpl, {red});
    AppState& state = loaded(file);
    state.addToPalette(green);
    // Created before the first question and alive to the end of the test, so the lines of both
    // workspaces collect in one list.
    LogCapture log("app.tavelo.Tavelo.Save");
    alertAnswers = {0};
    EXPECT_TRUE(state.confirmDiscardingChanges(QStringLiteral("closing the window")));
    EXPECT_EQ(colorsOf(file), (std::vector<TvColor>{red, green}));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("close question: saved=true")));
    // The logged dirty=true comes from the green swatch added above.
    EXPECT_TRUE(log.lines().contains(QStringLiteral("save: url=Sea.gpl name=Sea moved=false dirty=true")));

    // An untitled palette whose name prompt is cancelled stays unsaved: stop.
    AppState& untitled = make();
    untitled.setCustomPalette({blue});
    // Save is chosen, but a palette without a file needs a name first. No prompt answer is queued,
    // so the save does not happen and the result is false.
    alertAnswers = {0};
    EXPECT_FALSE(untitled.confirmDiscardingChanges(QStringLiteral("quitting")));
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].message, QStringLiteral("Install in the colour picker as"));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("close question: saved=false")));

    alertAnswers = {1};
    EXPECT_TRUE(untitled.confirmDiscardingChanges(QStringLiteral("quitting"))) << "Discard";
    // The count is taken before the flag is cleared; an equal count afterwards proves the last
    // call returned true without asking.
    const auto asked = alerts.size();
    untitled.setPaletteIsDirty(false);
    EXPECT_TRUE(untitled.confirmDiscardingChanges(QStringLiteral("quitting")));
    EXPECT_EQ(alerts.size(), asked) << "nothing to lose: no question";
}
