#include "Views/Shell/ShellViewsFixture.h"

#include "Platform/UserDefaults.h"
#include "App/AppDelegate.h"
#include "Views/Shell/AppWindows.h"
#include "App/TaveloApp.h"
#include "Views/Shell/WindowRegistry.h"

#include <QBackingStore>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QStandardPaths>
#include <QThreadPool>

namespace {

class Shell : public ShellViewsFixture {
protected:
    std::unique_ptr<TaveloApp> app;
    QStringList opened; // single windows opened, by scene
    // The stand-in scenes stay declared after the test; they note what opens
    // only while this fixture lives.
    std::shared_ptr<int> alive = std::make_shared<int>();
    std::vector<QJsonValue> cards;
    // Counts calls of reconcileBench, so a test can tell whether a later window ran it again.
    int benchRelinks = 0;

    void SetUp() override
    {
        ShellViewsFixture::SetUp();
        // A record left by an earlier test would be reopened by this one's first window and upset
        // its counts.
        for (const char* key :
             {"TaveloExtraWorkspaces", "TaveloLaunchState", "TaveloCards", "TaveloWorkspace"})
            UserDefaults::shared().remove(QString::fromLatin1(key));
        app = std::make_unique<TaveloApp>();
        // Whether windows were restored or rescanned is asked through static functions, not of one
        // app object, so every test has to begin its launch anew here.
        TaveloApp::resetLaunchForTests();
        // Stand-ins for scenes whose content is not built yet.
        for (const QString& scene :
             {TaveloApp::libraryScene, TaveloApp::benchScene, TaveloApp::contrastScene}) {
            WindowRegistry::shared().declare({scene,
                                              WindowRegistry::Kind::single,
                                              {},
                                              {},
                                              {},
                                              false,
                                              [this, living = std::weak_ptr<int>(alive),
                                               scene](const QVariant&) -> QWidget* {
                                                  // The lambda holds a bare pointer to the fixture.
                                                  // Once alive is gone the lock fails and opened is
                                                  // left alone, but the caller still gets a window.
                                                  if (living.lock())
                                                      opened.append(scene);
                                                  return new ShellWindow;
                                              },
                                              {}});
        }
        auto& seams = ShellSeams::shared();
        // Answers as a real opener would: false for anything that isn't a JSON object, which is
        // how a damaged record shows itself.
        seams.openRecordedCard = [this](const QJsonValue& value) {
            if (!value.isObject())
                return false;
            cards.push_back(value);
            return true;
        };
        WorkspaceServices::shared().reconcileBench = [this] { ++benchRelinks; };
    }

    // The content maker is static and may hold references to a test's local variables, so it goes
    // first. The app outlives the base fixture's cleanup and is destroyed last.
    void TearDown() override
    {
        TaveloApp::setWorkspaceContent(nullptr);
        ShellViewsFixture::TearDown();
        app.reset();
    }

    // Writes the list as compact JSON text in one string setting, the form in which the tests
    // plant records for the next launch.
    static void store(const QString& key, const QJsonArray& array)
    {
        UserDefaults::shared().setString(
            key, QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
    }

    // Goes through AppState::Stored so the planted record has the app's own format, with
    // everything but the name left at its default.
    static QJsonObject namedRecord(const QString& name)
    {
        AppState::Stored stored;
        stored.currentPaletteName = name;
        return *stored.toJson();
    }

    // The default argument is evaluated at each call, so leaving it out opens a new workspace
    // every time, while passing a known identifier asks for that workspace's window. The cast is
    // unchecked and relies on main scene windows being ShellWindow objects.
    ShellWindow* openWorkspace(const QUuid& id = QUuid::createUuid())
    {
        return static_cast<ShellWindow*>(app->openWindow(TaveloApp::mainScene, id));
    }
};

} // namespace

TEST_F(Shell, AWorkspaceWindowIsAThemedFrameAroundItsContentTitledByThePalette)
{
    AppState* made = nullptr;
    TaveloApp::setWorkspaceContent([&made](AppState& state, ShellWindow&) {
        made = &state;
        return new QLabel(QStringLiteral("content"));
    });
    const QUuid id = QUuid::createUuid();
    ShellWindow* window = openWorkspace(id);
    ASSERT_NE(window, nullptr);
    // The maker must be handed the very state registered under this identifier, not a copy, since
    // the title below follows changes made through it.
    EXPECT_EQ(made, Workspaces::shared().existing(id));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    // The content's default size; the menu bar adds its own height.
    EXPECT_EQ(window->size(), QSize(464, 290 + window->menuBarHeight()));
    EXPECT_EQ(qobject_cast<QLabel*>(window->content())->text(), QStringLiteral("content"));
    // No palette has a name yet, so the title falls back to the state's untitled name; naming the
    // palette changes it at once, with no event loop turn between.
    EXPECT_EQ(window->windowTitle(), made->untitledName());
    made->setCurrentPaletteName(QStringLiteral("Harbour"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Harbour"));
    EXPECT_EQ(openWorkspace(id), window) << "a workspace has one window";
    EXPECT_EQ(Workspaces::shared().stateOfWindow(window), made);
}

TEST_F(Shell, LaunchPaintsTheFirstWindowBeforeItShowsAndWritesSettingsAfterItsFirstFrame)
{
    TaveloApp::setWorkspaceContent(
        [](AppState&, ShellWindow&) { return new QLabel(QStringLiteral("content")); });
    // The file itself: settings objects of one process share what they hold unwritten.
    QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/Tavelo/Tavelo.ini"));
    // Opens and closes the file at each call, so every poll reads its present content. A file that
    // does not exist yet counts as not written.
    const auto onDisk = [&file] {
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const bool found = file.readAll().contains("TaveloProbe=written");
        file.close();
        return found;
    };
    app->launch({});
    const QList<QWidget*> windows = WindowRegistry::shared().windows(TaveloApp::mainScene);
    ASSERT_EQ(windows.size(), 1);
    QWidget* window = windows.front();
    // Its surface was made at the size it shows at, and painted, before the server was asked to show it.
    ASSERT_NE(window->backingStore(), nullptr);
    EXPECT_EQ(window->backingStore()->size(), window->size());
    // A write made while the first frame is still to come is held, not lost.
    UserDefaults::shared().setString(QStringLiteral("TaveloProbe"), QStringLiteral("written"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Written a moment after the change, past the frames it starts.
    EXPECT_TRUE(QTest::qWaitFor(onDisk, UserDefaults::writeDelayMs * 5));
    // The work that waited for the frame ran.
    EXPECT_TRUE(waitFor([] { return TaveloApp::hasRestoredWindowsThisLaunch(); }));
    // The settings outlast this test, so the probe key is taken out again.
    UserDefaults::shared().remove(QStringLiteral("TaveloProbe"));
}

TEST_F(Shell, LaunchLendsTheFirstFrameOneThreadAndGivesThePoolItsCountBackAfterIt)
{
    TaveloApp::setWorkspaceContent(
        [](AppState&, ShellWindow&) { return new QLabel(QStringLiteral("content")); });
    QThreadPool* pool = QThreadPool::globalInstance();
    const int count = pool->maxThreadCount();
    // With a pool of one thread, the lent count and the full count would be the same and the
    // checks below would prove nothing.
    ASSERT_GT(count, 1);
    app->launch({});
    const QList<QWidget*> windows = WindowRegistry::shared().windows(TaveloApp::mainScene);
    ASSERT_EQ(windows.size(), 1);
    // No event has been processed since launch() returned, so the first frame is still to come. A
    // pool of 8 reads 1 here and 8 again after the frame.
    EXPECT_EQ(pool->maxThreadCount(), 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.front()));
    // The library's reading after the frame has the whole pool again.
    EXPECT_TRUE(waitFor([&] { return pool->maxThreadCount() == count; }));
    // Lets the restoring that launch put off finish here and not run into TearDown.
    EXPECT_TRUE(waitFor([] { return TaveloApp::hasRestoredWindowsThisLaunch(); }));
}

TEST_F(Shell, TheFirstWindowShownReopensWhatWasOpenAtTheLastQuit)
{
    store(QStringLiteral("TaveloExtraWorkspaces"),
          {namedRecord(QStringLiteral("Two")), namedRecord(QStringLiteral("Three"))});
    UserDefaults::shared().setString(QStringLiteral("TaveloLaunchState"),
                                     QStringLiteral(R"({"libraryOpen":true})"));
    ShellSeams::shared().benchWasOpenAtLastQuit = [] { return true; };
    const QJsonObject card{{QStringLiteral("color"), QJsonObject{}}};
    store(QStringLiteral("TaveloCards"), {card, QStringLiteral("not a card"), card});

    openWorkspace();
    ASSERT_TRUE(waitFor([] { return TaveloApp::hasRestoredWindowsThisLaunch(); }));
    QStringList names;
    for (const AppState* state : Workspaces::shared().registeredInOrder())
        names.append(state->currentPaletteName().value_or(QString()));
    // The window opened by hand comes first and has no name; the stored workspaces follow in the
    // order they were stored.
    EXPECT_EQ(names, (QStringList{QString(), QStringLiteral("Two"), QStringLiteral("Three")}));
    EXPECT_EQ(WindowRegistry::shared().windows(TaveloApp::mainScene).size(), 3);
    // The library comes from the stored launch state and the bench from the seam's answer. Nothing
    // recorded the contrast scene as open, so it must be missing.
    EXPECT_EQ(opened, (QStringList{TaveloApp::libraryScene, TaveloApp::benchScene}));
    EXPECT_EQ(cards.size(), 2u) << "a damaged card costs only itself";
    EXPECT_GE(benchRelinks, 1);
    EXPECT_TRUE(TaveloApp::hasRescannedThisLaunch());

    // Later windows restore nothing more but install the actions again.
    Preferences::shared().openNewWindow = nullptr;
    const int relinks = benchRelinks;
    openWorkspace();
    ASSERT_TRUE(waitFor([] { return bool(Preferences::shared().openNewWindow); }));
    EXPECT_EQ(WindowRegistry::shared().windows(TaveloApp::mainScene).size(), 4);
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(benchRelinks, relinks);
}

TEST_F(Shell, OpeningCleanReopensNothingButStillInstallsAndRescans)
{
    // Everything stored below would be reopened under the other setting, so each empty result
    // comes from this choice and not from a lack of records.
    Preferences::shared().setOpensWith(QStringLiteral("clean"));
    store(QStringLiteral("TaveloExtraWorkspaces"), {namedRecord(QStringLiteral("Two"))});
    UserDefaults::shared().setString(QStringLiteral("TaveloLaunchState"),
                                     QStringLiteral(R"({"libraryOpen":true})"));
    store(QStringLiteral("TaveloCards"), {QJsonObject{}});
    openWorkspace();
    ASSERT_TRUE(waitFor([] { return TaveloApp::hasRestoredWindowsThisLaunch(); }));
    EXPECT_EQ(WindowRegistry::shared().windows(TaveloApp::mainScene).size(), 1);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(cards.empty());
    EXPECT_TRUE(TaveloApp::hasRescannedThisLaunch());
    EXPECT_TRUE(bool(Preferences::shared().openMainWindow));

    const QUuid id = QUuid::createUuid();
    // Calling the installed action shows that it works, not merely that it is set: a window for
    // this identifier must turn up in the registry.
    Preferences::shared().openMainWindow(id);
    EXPECT_NE(WindowRegistry::shared().find(TaveloApp::mainScene, id), nullptr);
}

TEST_F(Shell, TheShortcutsWindowOpensAtTheTabOfTheKeyWindow)
{
    // Emptied first, so the wait below ends only once the workspace window has put its own opener
    // in place. Replacing it any sooner would let that late install overwrite the recorder.
    Preferences::shared().openShortcutsWindow = nullptr;
    ShellWindow* workspace = openWorkspace();
    // The window's appear action installs the real opener; this one replaces it.
    ASSERT_TRUE(waitFor([] { return bool(Preferences::shared().openShortcutsWindow); }));
    QStringList requested;
    // Reads the requested tab at the moment of the call, so openShortcuts() has to set the tab
    // before it calls the opener.
    Preferences::shared().openShortcutsWindow = [&] {
        requested.append(Preferences::shared().shortcutsTabRequested().value_or(QString()));
    };
    auto* contrast = new ShellWindow;
    AppWindows::registerWindow(contrast, AppWindows::Kind::contrast);
    // This window is never registered under a kind, so it stands for any window without a tab of
    // its own and gets "palette", as the workspace does.
    auto* settings = new ShellWindow;

    for (QWidget* key : {static_cast<QWidget*>(contrast), static_cast<QWidget*>(settings),
                         static_cast<QWidget*>(workspace)}) {
        key->resize(300, 200);
        key->show();
        key->activateWindow();
        // Activation arrives through the event loop, and asking for the shortcuts before it would
        // read the window that was key earlier.
        ASSERT_TRUE(QTest::qWaitForWindowActive(key));
        TaveloApp::openShortcuts();
    }
    EXPECT_EQ(requested, (QStringList{QStringLiteral("contrast"), QStringLiteral("palette"),
                                      QStringLiteral("palette")}));
}

TEST_F(Shell, ClearClearsThePaletteOrTheSeedsOfTheWorkspaceInFront)
{
    ShellWindow* window = openWorkspace();
    AppState* state = Workspaces::shared().stateOfWindow(window);
    ASSERT_NE(state, nullptr);
    // In the mode a new workspace starts with, clearing empties the custom palette.
    state->setCustomPalette({TvColor{1, 0, 0, 1}});
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    TaveloApp::clearFrontWindow();
    EXPECT_FALSE(state->customPalette().empty()) << "the command runs once menus have closed";
    ASSERT_TRUE(waitFor([&] { return state->customPalette().empty(); }));

    // In a harmony mode the seed colours are what gets cleared, so the same command now has to
    // empty first().
    state->setMode(HarmonyMode::complementary);
    state->setFirst(TvColor{0, 0, 1, 1});
    TaveloApp::clearFrontWindow();
    ASSERT_TRUE(waitFor([&] { return !state->first().has_value(); }));
}

TEST_F(Shell, HangItemsReadTheFrontWindowsEdge)
{
    // The seams read this variable by reference and never change it, so the test sets by hand
    // which edge the window seems to hang on.
    std::optional<HangSide> hung;
    std::vector<QString> calls;
    auto& seams = ShellSeams::shared();
    seams.hungSide = [&](QWidget*, AppState&) { return hung; };
    // A side asks to hang there and no side asks for release, which the recorded text keeps apart.
    seams.toggleHang = [&](QWidget*, AppState&, std::optional<HangSide> side) {
        calls.push_back(side ? QStringLiteral("toggle ") + caseName(*side) : QStringLiteral("release"));
    };
    seams.moveHang = [&](QWidget*, AppState&, HangSide side) {
        calls.push_back(QStringLiteral("move ") + caseName(side));
    };

    TaveloApp::hang(HangSide::left);
    EXPECT_TRUE(calls.empty()) << "a front workspace without a window does nothing";
    EXPECT_EQ(TaveloApp::hangTitle(HangSide::left), QStringLiteral("Hang on Left Edge"));

    ShellWindow* window = openWorkspace();
    // The window is never activated here, so the current workspace is set directly for the
    // commands to find it.
    CurrentWorkspace::shared().setId(Workspaces::shared().stateOfWindow(window)->id());
    TaveloApp::hang(HangSide::right);
    hung = HangSide::left;
    EXPECT_EQ(TaveloApp::hangTitle(HangSide::left), QStringLiteral("Release from Left Edge"));
    EXPECT_EQ(TaveloApp::hangSymbol(HangSide::left), QStringLiteral("arrow.up.left.and.arrow.down.right"));
    EXPECT_EQ(TaveloApp::hangTitle(HangSide::right), QStringLiteral("Hang on Right Edge"));
    EXPECT_EQ(TaveloApp::hangSymbol(HangSide::right), QStringLiteral("arrow.right.to.line"));
    TaveloApp::hang(HangSide::right);
    TaveloApp::hang(HangSide::left);
    // Traced through: hanging right while free toggles right; hanging right while on the left
    // moves right; hanging left while already there releases.
    EXPECT_EQ(calls, (std::vector<QString>{QStringLiteral("toggle right"), QStringLiteral("move right"),
                                           QStringLiteral("release")}));
}
