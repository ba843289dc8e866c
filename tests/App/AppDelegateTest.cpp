/*
 * Drives AppDelegate through launch, quit, file opening and activation, and checks which
 * workspaces and windows it turns to. The fixture replaces the discard question and the file
 * opener with recorders, so a test prepares workspaces and answers, calls the delegate and then
 * reads what was recorded. Workspaces come from the fixture's registry, and what a quit writes is
 * read back from the fixture's defaults. The current workspace id is process-wide state, so it is
 * cleared before and after each test.
 */
#include "Views/Shell/ShellFixture.h"

#include "Workspace/CurrentWorkspace.h"
#include "App/AppDelegate.h"

namespace {

class Delegate : public ShellFixture {
protected:
    std::unique_ptr<AppDelegate> delegate;
    // Kept for comparing identity and order; the pointers are not dereferenced.
    std::vector<const AppState*> asked;
    std::vector<bool> answers; // per question, in order; missing answers go on
    std::vector<std::pair<const AppState*, QUrl>> openedFiles;
    // Filled only in tests that install their own openMainWindow; in the others it stays empty.
    std::vector<QUuid> mainWindows;

    void SetUp() override
    {
        ShellFixture::SetUp();
        // The base set-up has to run first, because the delegate is built from its registry and
        // defaults.
        delegate = std::make_unique<AppDelegate>(*registry, *defaults);
        WorkspaceServices::shared().confirmDiscardingChanges = [this](AppState& state, const QString&) {
            asked.push_back(&state);
            // The question is already in the list, so its index is the size minus one. With
            // answers {true, false} the first question reads true, the second false, and a third
            // would run past the end and go on with true.
            return asked.size() <= answers.size() ? answers[asked.size() - 1] : true;
        };
        ShellSeams::shared().openFile = [this](AppState& state, const QUrl& url) {
            openedFiles.emplace_back(&state, url);
        };
        CurrentWorkspace::shared().setId(std::nullopt);
    }

    void TearDown() override
    {
        // The delegate was built on the fixture's registry and defaults, so it goes before the
        // base tear-down runs.
        delegate.reset();
        CurrentWorkspace::shared().setId(std::nullopt);
        ShellFixture::TearDown();
    }

    // Registers a fresh workspace with this palette and marks it unsaved. The flag is set last, so
    // it holds whatever setting the palette does to it. An empty palette is allowed and gives an
    // unsaved workspace with no swatches.
    AppState& dirty(const std::vector<TvColor>& palette)
    {
        AppState& state = registry->stateFor(QUuid::createUuid());
        state.setCustomPalette(palette);
        state.setPaletteIsDirty(true);
        return state;
    }
};

} // namespace

TEST_F(Delegate, LaunchForgetsEverySavedFrameButTheLibrarysAndContrasts)
{
    // Two frames to keep, two to forget, the bare prefix without a window name, which is forgotten
    // too, and a key that is no frame at all and must survive.
    for (const char* key : {"NSWindow Frame library", "NSWindow Frame contrast", "NSWindow Frame Bench",
                            "NSWindow Frame main-AppWindow-1", "NSWindow Frame", "TaveloWorkspace"})
        defaults->setString(QString::fromLatin1(key), QStringLiteral("1 2 3 4"));
    delegate->applicationWillFinishLaunching();
    QStringList keys = defaults->keys();
    // Sorted because the order in which the store lists its keys is not under test.
    keys.sort();
    EXPECT_EQ(keys,
              (QStringList{QStringLiteral("NSWindow Frame contrast"),
                           QStringLiteral("NSWindow Frame library"), QStringLiteral("TaveloWorkspace")}));
}

TEST_F(Delegate, ResumingNeverAsksEvenWithUnsavedPalettes)
{
    // The palette is unsaved and not empty, which would raise the question if the preference were
    // "clean" as in the next test.
    dirty({shellRed});
    EXPECT_TRUE(delegate->applicationShouldTerminate());
    EXPECT_TRUE(asked.empty());
}

TEST_F(Delegate, OpeningCleanAsksInOrderAndTheFirstCancelStopsTheQuit)
{
    Preferences::shared().setOpensWith(QStringLiteral("clean"));
    AppState& first = dirty({shellRed});
    dirty({}); // unsaved but empty: nothing to lose
    AppState& second = dirty({shellGreen});
    dirty({shellBlue});
    // Removed after the workspaces are set up, so a value found later can only come from the quit
    // itself.
    defaults->remove(Workspaces::launchKey);

    // The empty palette raises no question and so uses up no answer: true goes to the first
    // workspace and false to the second. A further question would be answered true and show up in
    // the list.
    answers = {true, false};
    EXPECT_FALSE(delegate->applicationShouldTerminate());
    EXPECT_EQ(asked, (std::vector<const AppState*>{&first, &second})) << "the fourth is never asked";
    EXPECT_EQ(defaults->string(Workspaces::launchKey), std::nullopt) << "a cancelled quit records nothing";

    // The length of this list is the index into the answers, so both are reset together. This time
    // the red, green and blue palettes are asked about, which makes three.
    asked.clear();
    answers = {true, true, true};
    EXPECT_TRUE(delegate->applicationShouldTerminate());
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_TRUE(defaults->string(Workspaces::launchKey).has_value());
}

TEST_F(Delegate, TheQuitRecordsEveryVisibleCardAndLogsOneThatCannotBeWritten)
{
    const QJsonObject a{{QStringLiteral("color"), QJsonObject{{QStringLiteral("r"), 1},
                                                              {QStringLiteral("g"), 0},
                                                              {QStringLiteral("b"), 0},
                                                              {QStringLiteral("a"), 1}}}};
    const QJsonObject b{{QStringLiteral("color"), QJsonObject{{QStringLiteral("r"), 0},
                                                              {QStringLiteral("g"), 0},
                                                              {QStringLiteral("b"), 1},
                                                              {QStringLiteral("a"), 1}}}};
    // The middle record has no JSON, only a name for the log. It must drop out without leaving a
    // gap in the array or stopping the card after it. The lambda refers to locals of this test and
    // is replaced below by one that captures nothing.
    ShellSeams::shared().openCardRecords = [&] {
        return std::vector<ShellSeams::CardRecord>{{a, QStringLiteral("red")},
                                                   {std::nullopt, QStringLiteral("a card of NaN")},
                                                   {b, QStringLiteral("blue")}};
    };
    delegate->recordForQuit();
    EXPECT_EQ(readArray(AppDelegate::cardsKey), (QJsonArray{a, b}));
    EXPECT_EQ(logCount(QStringLiteral("colour card a card of NaN could not be recorded")), 1);

    ShellSeams::shared().openCardRecords = [] { return std::vector<ShellSeams::CardRecord>(); };
    delegate->recordForQuit();
    // No open cards still means a write: the empty array replaces the two cards of the quit
    // before, which would otherwise stay on record.
    EXPECT_EQ(defaults->string(AppDelegate::cardsKey), QStringLiteral("[]"));
    EXPECT_TRUE(defaults->string(Workspaces::extrasKey).has_value());
    EXPECT_TRUE(defaults->string(Workspaces::launchKey).has_value());
}

TEST_F(Delegate, APaletteFileOpensInANewWindowWhenTheFrontPaletteIsInUse)
{
    AppState& front = registry->stateFor(QUuid::createUuid());
    CurrentWorkspace::shared().setId(front.id());
    Preferences::shared().openMainWindow = [this](const QUuid& id) { mainWindows.push_back(id); };
    // The upper-case extension has to count as a palette too. If it did not, the file would go to
    // the front workspace like the picture, and the checks on the second call would fail.
    const QUrl palette = QUrl::fromLocalFile(QStringLiteral("/tmp/Sea.GPL"));
    const QUrl picture = QUrl::fromLocalFile(QStringLiteral("/tmp/shore.png"));

    delegate->openFiles({palette});
    ASSERT_EQ(openedFiles.size(), 1u);
    EXPECT_EQ(openedFiles[0].first, &front) << "an empty hand-built palette takes the file";

    // A single swatch is enough for the palette to count as in use. Of the two files in the next
    // call only the palette asks for a window, so the openings go from one to three while the
    // windows go from none to one.
    front.setCustomPalette({shellRed});
    delegate->openFiles({palette, picture});
    ASSERT_EQ(openedFiles.size(), 3u);
    ASSERT_EQ(mainWindows.size(), 1u);
    EXPECT_EQ(openedFiles[1].first, registry->existing(mainWindows[0]));
    EXPECT_NE(openedFiles[1].first, &front);
    EXPECT_EQ(openedFiles[2].first, &front) << "a picture always goes to the front workspace";
    EXPECT_EQ(front.customPalette(), std::vector<TvColor>{shellRed});
}

TEST_F(Delegate, WithoutAWindowOpenerAPaletteGoesToTheFrontWorkspace)
{
    // No current id and no window opener are set here, so the delegate has to settle for the only
    // registered workspace, although its palette is in use.
    AppState& front = registry->stateFor(QUuid::createUuid());
    front.setCustomPalette({shellRed});
    delegate->openFiles({QUrl::fromLocalFile(QStringLiteral("/tmp/Sea.ase"))});
    ASSERT_EQ(openedFiles.size(), 1u);
    EXPECT_EQ(openedFiles[0].first, &front);
}

// After the last window closed, a file handed over gets a window of its own
// instead of a throwaway workspace nobody sees; a start without files opens
// a window.
TEST_F(Delegate, WithEveryWindowClosedAFileAndAnActivationOpenAWindow)
{
    AppState& closing = registry->stateFor(QUuid::createUuid());
    CurrentWorkspace::shared().setId(closing.id());
    // The current id still names the closed workspace, so the delegate cannot go by the id alone
    // and has to see that nothing is registered under it.
    registry->close(closing.id());
    ASSERT_TRUE(registry->registeredInOrder().empty());
    Preferences::shared().openMainWindow = [this](const QUuid& id) { mainWindows.push_back(id); };
    int newWindows = 0;
    Preferences::shared().openNewWindow = [&newWindows] { ++newWindows; };

    const QUrl palette = QUrl::fromLocalFile(QStringLiteral("/tmp/Sea.gpl"));
    delegate->openFiles({palette});
    ASSERT_EQ(openedFiles.size(), 1u);
    ASSERT_EQ(mainWindows.size(), 1u);
    EXPECT_EQ(openedFiles[0].first, registry->existing(mainWindows[0])) << "registered, not a throwaway";

    delegate->activate();
    EXPECT_EQ(newWindows, 0) << "a workspace window is open again";
    // Closing the window that the file opened empties the registry again, and only then may an
    // activation ask for a new window.
    registry->close(mainWindows[0]);
    delegate->activate();
    EXPECT_EQ(newWindows, 1);
    // The callback refers to a local counter, so it must not outlive the test.
    Preferences::shared().openNewWindow = nullptr;
}

TEST_F(Delegate, TerminatingWritesThePrimarysPendingSave)
{
    AppState& primary = registry->stateFor(QUuid::createUuid());
    // A second workspace, so that the record read back below has to be that of the first one
    // registered and not of the latest.
    registry->stateFor(QUuid::createUuid());
    primary.addToPalette(shellGreen);
    ASSERT_TRUE(primary.hasPendingSave());
    // Any record written so far is dropped, so the one decoded below must have been written by the
    // termination.
    defaults->remove(AppState::recordKey);
    delegate->applicationWillTerminate();
    EXPECT_FALSE(primary.hasPendingSave());
    const auto decoded =
        AppState::Stored::decode(defaults->string(AppState::recordKey).value_or(QString()).toUtf8());
    ASSERT_TRUE(decoded.record);
    EXPECT_EQ(decoded.record->customPalette, std::vector<TvColor>{shellGreen});
}
