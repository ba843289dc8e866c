/*
 * Checks the menu commands: which are enabled or ticked, what they are called, which keys they
 * answer to and what they do. They act on a target workspace, which is the last key one while it
 * is registered and otherwise the first registered. Most tests change some state, call refresh()
 * and then read the action by its dotted name. Workspaces, Bench, contrast board and preferences
 * are shared by the process, so the fixture clears or saves what it needs and puts it back.
 */
#include "App/MenuCommands.h"
#include "Views/Menus/VisionSimulation.h"

#include "Views/Kit/Images/AppGlyph.h"

#include "Bench/Bench.h"
#include "Contrast/ContrastBoard.h"
#include "Services/PaletteStore.h"
#include "Services/Toasts.h"
#include "Views/Menus/MenuSeams.h"
#include "App/TaveloApp.h"
#include "Views/Workspace/WindowFixture.h"
#include "Workspace/CurrentWorkspace.h"
#include "Workspace/Workspaces.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTest>

namespace {

class MenuCommandsTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // The first registered workspace is the fallback target: none an
        // earlier test left may stand before this test's own. Closing the
        // primary writes its record, which the next primary would read.
        for (AppState* state : Workspaces::shared().registeredInOrder())
            Workspaces::shared().close(state->id());
        UserDefaults::shared().remove(AppState::recordKey);
        // Built only once the registry is empty, so that the commands do not start with another
        // test's workspace as their target.
        commands = std::make_unique<MenuCommands>();
        savedBench = {Bench::shared().benchColumns(), Bench::shared().benchWells()};
        savedSize = ContrastBoard::shared().size();
        // An empty Bench is the starting point the Bench test relies on; the contents saved above
        // return in tear-down.
        Bench::shared().restoreColumnsAndWells({}, {});
    }
    void TearDown() override
    {
        // The commands go first, so no menu is alive to react while workspaces close and the Bench
        // is refilled.
        commands.reset();
        // The list may hold ids that a test has already closed, so closing has to accept an id
        // that is no longer registered.
        for (const QUuid& id : made)
            Workspaces::shared().close(id);
        CurrentWorkspace::shared().setId(std::nullopt);
        Bench::shared().restoreColumnsAndWells(savedBench.first, savedBench.second);
        ContrastBoard::shared().setSize(savedSize);
        // The openers set by a test refer to its local counters and must not outlive it.
        Preferences::shared().openBenchWindow = nullptr;
        Preferences::shared().openContrastWindow = nullptr;
        WindowFixture::TearDown();
    }

    // Registers a workspace and notes its id for tear-down. The order of the calls matters, as the
    // first workspace made is the fallback target.
    AppState& registered()
    {
        const QUuid id = QUuid::createUuid();
        made.push_back(id);
        return Workspaces::shared().stateFor(id);
    }

    // Tests dereference the result without a check, so the name has to be one the commands know.
    QAction* a(const char* name) const { return commands->action(QString::fromLatin1(name)); }
    void refresh() const { commands->refresh(); }

    std::unique_ptr<MenuCommands> commands;
    std::vector<QUuid> made;
    std::pair<std::vector<BenchColumn>, std::vector<BenchWell>> savedBench;
    double savedSize = 16;
};

} // namespace

TEST_F(MenuCommandsTest, TheTargetIsTheLastKeyWorkspaceWhileItIsRegistered)
{
    AppState& first = registered();
    AppState& second = registered();
    // Only the second workspace has swatches. Whether saving is enabled therefore tells which of
    // the two the menu is looking at.
    second.setCustomPalette(distinctColours(2));
    CurrentWorkspace::shared().setId(second.id());
    EXPECT_EQ(&TaveloApp::frontWorkspace(), &second);
    refresh();
    EXPECT_TRUE(a("file.save")->isEnabled());
    // Closed: the first registered workspace takes over.
    Workspaces::shared().close(second.id());
    EXPECT_EQ(&TaveloApp::frontWorkspace(), &first);
    refresh();
    EXPECT_FALSE(a("file.save")->isEnabled());
}

TEST_F(MenuCommandsTest, StatesFollowTheTargetWorkspace)
{
    AppState& state = registered();
    CurrentWorkspace::shared().setId(state.id());
    struct Row {
        const char* name;
        bool builderEmpty;
        bool builderFull;
        bool harmony;
    };
    // Enabled states in: an empty palette builder, one with swatches and a
    // selection, a harmony with seeds (its hand-built palette kept).
    const std::vector<Row> rows{
        {"file.save", false, true, true},          {"palette.newColour", true, true, false},
        {"palette.picture", true, true, false},    {"palette.addHarmony", false, false, true},
        {"palette.sendAll", false, true, true},    {"palette.export", false, true, true},
        {"palette.removeSelected", false, true, false}, {"palette.clear", false, true, true},
        {"view.list", true, true, false},          {"view.collapse", true, true, true},
        {"view.expand", false, false, false},      {"file.clear", false, false, false},
        {"view.vision", false, false, false},
    };
    // Refreshes once and compares every row with one column: 0 is the empty builder, 1 the filled
    // one and any other number the harmony.
    const auto check = [&](int column, const char* when) {
        refresh();
        for (const auto& r : rows) {
            const bool expected = column == 0 ? r.builderEmpty : column == 1 ? r.builderFull : r.harmony;
            EXPECT_EQ(a(r.name)->isEnabled(), expected) << r.name << " in " << when;
        }
    };
    // The three checks share one workspace and each builds on the state left by the one before, so
    // their order cannot be changed.
    check(0, "an empty builder");
    state.setCustomPalette(distinctColours(3));
    // The selection is what enables removing a swatch; the clear and export items need only the
    // swatches.
    state.setSelectedSwatch(1);
    check(1, "a builder with swatches");
    EXPECT_EQ(a("palette.picture")->text(), QStringLiteral("Choose Picture\u2026"));
    state.setFirst(TvColor(0.8, 0.3, 0.1));
    state.setMode(HarmonyMode::triadic);
    check(2, "a harmony");
    // No key window: the clear command has nothing to clear.
    EXPECT_EQ(a("file.clear")->text(), QStringLiteral("Clear This Window"));
    EXPECT_EQ(a("view.right")->text(), QStringLiteral("Hang on Right Edge"));
}

TEST_F(MenuCommandsTest, ChoosingTheCheckedItemKeepsItChecked)
{
    AppState& state = registered();
    CurrentWorkspace::shared().setId(state.id());
    refresh();
    QAction* srgb = a("palette.space.sRGB");
    ASSERT_TRUE(srgb->isChecked());
    // Triggering a checkable action flips its tick, so choosing the space already in use could
    // leave none ticked. Events are processed before the check, so that a correction made a moment
    // later is seen as well.
    srgb->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(srgb->isChecked());
    // No refresh() here or above: the ticks have to follow the change of space by themselves.
    a("palette.space.okLab")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(state.blendSpace(), BlendSpace::okLab);
    EXPECT_TRUE(a("palette.space.okLab")->isChecked());
    EXPECT_FALSE(srgb->isChecked());
}

TEST_F(MenuCommandsTest, EachKeyFiresOnceAndTwinsOnlyShowTheirKey)
{
    QWidget window;
    commands->attach(&window);
    window.show();
    // Qt fires a window's shortcuts only while that window is active.
    QApplication::setActiveWindow(&window);
    int bench = 0;
    int contrast = 0;
    Preferences::shared().openBenchWindow = [&] { ++bench; };
    Preferences::shared().openContrastWindow = [&] { ++contrast; };
    QTest::keyClick(&window, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(bench, 1);
    EXPECT_EQ(contrast, 1);
    // The Bench command exists twice, and this twin only shows the key. The text after the tab
    // appears in the menu's shortcut column but binds nothing. If both were bound, Qt would find
    // the key ambiguous and fire neither.
    EXPECT_TRUE(a("bench.open")->shortcut().isEmpty());
    EXPECT_TRUE(a("bench.open")->text().endsWith(u"\tCtrl+B"));
    // Every bound key is bound once.
    QMap<QString, QString> seen;
    for (const QString& name : commands->actionNames()) {
        // Remembers which action took each key first, so a failure can name both actions.
        for (const QKeySequence& key : a(name.toLatin1().constData())->shortcuts()) {
            const QString text = key.toString();
            EXPECT_FALSE(seen.contains(text)) << text.toStdString() << " on " << name.toStdString() << " and "
                                              << seen.value(text).toStdString();
            seen.insert(text, name);
        }
    }
}

TEST_F(MenuCommandsTest, ReturnInAWorkspaceFieldLoadsNothing)
{
    // An enabled command with a bare key such as Return could take that key away from a text
    // field, so these three stay off here. Rescanning does not need the library in front and stays
    // on.
    refresh();
    // No library window in front: the bare-key commands are off.
    EXPECT_FALSE(a("library.load")->isEnabled());
    EXPECT_FALSE(a("library.openNew")->isEnabled());
    EXPECT_FALSE(a("library.trash")->isEnabled());
    EXPECT_TRUE(a("library.rescan")->isEnabled());
}

TEST_F(MenuCommandsTest, NextVisionWrapsAndContrastSizesStayInBounds)
{
    // The cycle ends with achromatopsia and starts over at typical, which leads on to protanopia.
    EXPECT_EQ(VisionSimulation::next(Vision::achromatopsia), Vision::typical);
    EXPECT_EQ(VisionSimulation::next(Vision::typical), Vision::protanopia);
    EXPECT_EQ(VisionSimulation::label(Vision::typical), QStringLiteral("Typical Vision"));
    EXPECT_TRUE(VisionSimulation::label(Vision::protanopia).startsWith(u"Protanopia  \u00B7  Red"));

    auto& board = ContrastBoard::shared();
    // With no window active, the size command still has to change the shared board.
    QApplication::setActiveWindow(nullptr);
    // The size may run from 9 to 96: a step up at 96 and a step down at 9 both leave it where it
    // is.
    board.setSize(96);
    MenuCommands::sizeContrast(1);
    EXPECT_DOUBLE_EQ(board.size(), 96);
    board.setSize(9);
    MenuCommands::sizeContrast(-1);
    EXPECT_DOUBLE_EQ(board.size(), 9);
    // The step is added to the size as it stands, without rounding to whole numbers first, so 17.5
    // becomes 18.5.
    board.setSize(17.5);
    MenuCommands::sizeContrast(1);
    EXPECT_DOUBLE_EQ(board.size(), 18.5);
}

TEST_F(MenuCommandsTest, BenchItemsFollowTheActiveItem)
{
    refresh();
    EXPECT_FALSE(a("bench.mix")->isEnabled());
    EXPECT_FALSE(a("bench.keep")->isEnabled());
    EXPECT_FALSE(a("bench.remove")->isEnabled());
    EXPECT_EQ(a("bench.remove")->text(), QStringLiteral("Remove from the Bench"));
    auto& bench = Bench::shared();
    bench.addStagedToBench(TvColor(1, 0, 0));
    bench.addStagedToBench(TvColor(0, 0, 1));
    refresh();
    EXPECT_FALSE(a("bench.mix")->isEnabled()); // the last column is active
    EXPECT_TRUE(a("bench.remove")->isEnabled());
    // With two columns, mixing is off on the second and on for the first, so the first is made the
    // active one.
    const auto first = bench.benchColumns().front().id;
    bench.setBenchActive(BenchSelection::column(first));
    refresh();
    ASSERT_TRUE(a("bench.mix")->isEnabled());
    a("bench.mix")->trigger();
    refresh();
    // Mixing makes the mix the active item. The same command that removed a column now closes the
    // mix, and keeping becomes possible.
    EXPECT_EQ(a("bench.remove")->text(), QStringLiteral("Close the Mix"));
    EXPECT_TRUE(a("bench.keep")->isEnabled());
}

// The Palette, Bench and Window items show the application's own glyphs,
// drawn in the menu's ink like any other item's icon.
TEST_F(MenuCommandsTest, GlyphItemsDrawTheApplicationsGlyphs)
{
    // A fixed size and a pixel ratio of 1 give images that can be compared pixel by pixel on any
    // screen.
    const auto drawn = [](const QIcon& icon) { return icon.pixmap(QSize(24, 24), 1.0).toImage(); };
    struct Case {
        const char* item;
        const std::optional<SvgImage>& glyph;
    };
    const Case cases[] = {{"palette.builder", AppGlyph::addToPalette()},
                          {"bench.open", AppGlyph::durivid()},
                          {"window.bench", AppGlyph::durivid()}};
    for (const Case& c : cases) {
        ASSERT_TRUE(c.glyph) << c.item;
        const QIcon icon = a(c.item)->icon();
        // Checked before the drawings are compared, because two missing icons would draw alike and
        // pass.
        ASSERT_FALSE(icon.isNull()) << c.item;
        EXPECT_EQ(drawn(icon), drawn(c.glyph->menuIcon())) << c.item;
    }
}

// The measure is switched by the matrix's head; the Contrast menu offers no
// choice of it.
TEST_F(MenuCommandsTest, TheContrastMenuLeavesTheMeasureToTheMatrix)
{
    // Checked by prefix, so a command for one single measure would be caught as well.
    for (const QString& name : commands->actionNames())
        EXPECT_FALSE(name.startsWith(QStringLiteral("contrast.measure"))) << name.toStdString();
}

// Revealing the colour lists before any is saved shows their folder, made for
// it, and never a folder that is not there; where it cannot be made, it says so.
TEST_F(MenuCommandsTest, RevealingTheColourListsShowsAFolderThatIsThere)
{
    auto& seams = MenuSeams::shared();
    // The seam is shared and the replacement refers to a local list, so the original is kept and
    // put back at the end.
    const auto savedReveal = seams.reveal;
    QStringList revealed;
    seams.reveal = [&](const QString& path) { revealed << path; };
    const QString folder = PaletteStore::colorsDirectory();
    QDir(folder).removeRecursively();
    // If the folder were still there, the test could not show that the command makes it.
    ASSERT_FALSE(QFileInfo::exists(folder));
    refresh();
    a("library.revealLists")->trigger();
    EXPECT_EQ(revealed, QStringList{folder});
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // A file in the folder's place: nothing to show, and the notice says so.
    revealed.clear();
    // An old notice is cleared away, so the one read below must come from this command.
    Toasts::shared().dismiss();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    {
        // An ordinary file under the folder's name keeps the folder from being made. The inner
        // scope closes it again before the command runs.
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    a("library.revealLists")->trigger();
    EXPECT_TRUE(revealed.isEmpty());
    ASSERT_TRUE(Toasts::shared().current().has_value());
    EXPECT_EQ(Toasts::shared().current()->message, QStringLiteral("There are no colour lists yet"));
    // The blocking file has to go, or later tests could not make the folder either.
    QFile::remove(folder);
    Toasts::shared().dismiss();
    seams.reveal = savedReveal;
}
