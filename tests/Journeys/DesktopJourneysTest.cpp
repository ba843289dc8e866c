// The program living on a desktop: which windows carry the menu bar and how
// they are sized for it, every menu in reach at the smallest width, where new
// and restored windows go, and the window that receives a colour coming
// forward.
#include "JourneyFixture.h"
#include "TestSupport.h"

#include "App/AppDelegate.h"
#include "App/MenuBarPanel.h"
#include "App/MenuCommands.h"
#include "Model/Appearance.h"
#include "Services/Palette.h"
#include "Services/PaletteFile.h"
#include "Services/PaletteLocation.h"
#include "Services/PaletteStore.h"
#include "Views/Kit/Windows/ContentScroll.h"
#include "Views/Kit/Windows/ContentSizedWindow.h"
#include "Views/Kit/Seams/TearOff.h"
#include "Views/Kit/Lists/ThinScrollBar.h"
#include "Views/Kit/Windows/ToastStrip.h"
#include "Views/Library/PaletteList.h"
#include "Views/Settings/SettingsView.h"
#include "Workspace/WorkspaceDialogs.h"

#include "../Services/ColourListBytes.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractScrollArea>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>

namespace {

// Gives the first registered window of the scene. value(0) yields null on an empty list and the
// cast yields null for a window of another type, so a scene that is not open comes back as null
// and callers assert on it before use.
ShellWindow* shellOf(const QString& scene)
{
    return qobject_cast<ShellWindow*>(WindowRegistry::shared().windows(scene).value(0));
}

// Opens the window of `scene` as a user would, from the key window.
void openScene(const QString& scene)
{
    auto& preferences = Preferences::shared();
    // The card has no entry in the table below: it is opened through the tear-off seam, which
    // wants a colour, so this branch must return first. The request's other three fields are left
    // at their empty values.
    if (scene == Scenes::card) {
        TearOff::open()(TearOff::Request{TvColor::fromHex(QStringLiteral("#3366CC")).value(), {}, {}, {}});
        return;
    }
    // Pairs each scene with its opener in the preferences. The main scene has no row here, so
    // asking for it opens nothing; the loops below skip the call for it and use the workspace
    // window already open.
    const std::pair<QString, std::function<void()>> openers[] = {
        {Scenes::bench, preferences.openBenchWindow},
        {Scenes::contrast, preferences.openContrastWindow},
        {Scenes::library, preferences.openLibraryWindow},
        {Scenes::settings, preferences.openSettingsWindow},
        {Scenes::shortcuts, preferences.openShortcutsWindow},
        {Scenes::about, preferences.openAboutWindow},
        {Scenes::acknowledgements, preferences.openAcknowledgementsWindow},
    };
    for (const auto& [id, open] : openers) {
        // An opener may be unset, and calling an empty std::function throws, so it is tested
        // first. A scene that matches no row is passed over in silence; the caller notices when
        // shellOf gives null.
        if (id == scene && open)
            open();
    }
}

} // namespace

// Adds a relaunch to the shared journey fixture, for the tests that check what survives from one
// run to the next.
class DesktopJourney : public Journey {
protected:
    // Quits as the program does (records written), closes everything and
    // starts the application again, as the next launch.
    void relaunch()
    {
        // The order matters: the records are taken while the windows still stand, and stop() comes
        // before start() so that the second run has just those records to build from. Window
        // pointers and AppState references taken before the call must not be used after it; copy
        // what is needed first, as the cascade test does with positions.
        app->delegate().recordForQuit();
        app->delegate().applicationWillTerminate();
        stop();
        start();
    }
};

// Takes the nine scenes one at a time. Each is opened, its bar or lack of one checked, then a
// command's key is pressed in it to show that shortcuts answer in windows without a bar too.
TEST_F(DesktopJourney, TheWorkingWindowsCarryTheMenuBarAndTheOthersNoneWithEveryKeyAnswering)
{
    struct Case {
        QString scene;
        bool bar;
    };
    const Case cases[] = {
        {Scenes::main, true},        {Scenes::bench, true},     {Scenes::contrast, true},
        {Scenes::library, true},     {Scenes::card, false},     {Scenes::about, false},
        {Scenes::settings, false},   {Scenes::shortcuts, false}, {Scenes::acknowledgements, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene.toStdString());
        // The main window is open from the fixture's start and stays open through the loop, since
        // the other scenes are opened beside it and closed again at the end of their turn.
        if (c.scene != Scenes::main)
            openScene(c.scene);
        settle();
        ShellWindow* window = shellOf(c.scene);
        // A null window would be dereferenced in the lines below, so this stops the test rather
        // than just recording a failure.
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([window] { return window->isVisible(); }, 2000));
        settle();
        EXPECT_EQ(window->menuBar() != nullptr, c.bar);
        if (c.bar) {
            const int bar = window->menuBarHeight();
            EXPECT_GT(bar, 10);
            // The bar is added above the content, which keeps its own size.
            const QRect content(window->content()->mapTo(window, QPoint(0, 0)), window->content()->size());
            // Both sides are in the window's own coordinates. With a bar of 24 in a window of 800
            // by 624, the content must lie at (0, 24) and measure 800 by 600: full width, directly
            // under the bar, down to the bottom edge.
            EXPECT_EQ(content, QRect(0, bar, window->width(), window->height() - bar));
        } else {
            EXPECT_EQ(window->menuBarHeight(), 0);
        }

        // A command's key answers while the window is key: the Bench (or,
        // from the Bench, the Library) comes up.
        const QString target = c.scene == Scenes::bench ? Scenes::library : Scenes::bench;
        // Closed beforehand, so that a window found after the key press was opened by that press
        // and not left from an earlier turn.
        if (QWidget* open = WindowRegistry::shared().find(target))
            open->close();
        settle();
        if (c.scene == Scenes::bench)
            press(window, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        else
            press(window, Qt::Key_B, Qt::ControlModifier);
        QWidget* opened = WindowRegistry::shared().find(target);
        // find() may give null when the key did nothing, so the pointer is tested before its
        // visibility, and again before it is closed.
        EXPECT_TRUE(opened && opened->isVisible()) << "the key did not reach its command";
        if (opened)
            opened->close();
        if (c.scene != Scenes::main)
            window->close();
        settle();
    }
}

// The menu bar's height is added to the window, not taken from the content. With a bar of 24 the
// Library's window is 664 high around a content of 640.
TEST_F(DesktopJourney, TheLibraryAndWorkspaceContentKeepTheirSizeBelowTheBar)
{
    openScene(Scenes::library);
    settle();
    ShellWindow* library = shellOf(Scenes::library);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->content()->height(), 640);
    EXPECT_EQ(library->height(), 640 + library->menuBarHeight());

    ShellWindow* main = frontWindow();
    // The size the workspace's state reports is the content's, without the bar. A size that
    // counted the bar would differ from the window's height less the bar, which is what the next
    // line compares it with.
    const QSizeF reported = front().windowSize();
    EXPECT_EQ(int(reported.height()), main->height() - main->menuBarHeight());
    EXPECT_EQ(main->content()->height(), main->height() - main->menuBarHeight());
}

// Narrows each window that has a bar to its minimum width, then asks of each menu that a click on
// it would land: on the bar itself when the title shows, on the overflow button when it is folded
// away.
TEST_F(DesktopJourney, AtTheSmallestWidthEveryMenuIsWithinReach)
{
    for (const QString& scene : {Scenes::main, Scenes::bench, Scenes::contrast, Scenes::library}) {
        SCOPED_TRACE(scene.toStdString());
        if (scene != Scenes::main)
            openScene(scene);
        settle();
        ShellWindow* window = shellOf(scene);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->menuBar(), nullptr);
        // The height is kept, so the width alone decides which menus fold.
        window->resize(window->minimumWidth(), window->height());
        settle();
        QMenuBar* bar = window->menuBar();
        // Qt's own name for the button a QMenuBar shows when its items do not fit. The lookup
        // gives null if there is no such child, hence the null tests wherever it is used.
        auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        for (QAction* menu : bar->actions()) {
            SCOPED_TRACE(menu->text().toStdString());
            const QRect item = bar->actionGeometry(menu);
            // A title counts as shown when it has a size, lies wholly within the bar and is not
            // overlapped by a visible overflow button. Failing one of these, it is treated as
            // folded.
            if (!item.isEmpty() && bar->rect().contains(item) && !(overflow && overflow->isVisible() &&
                                                                   overflow->geometry().intersects(item))) {
                // Menu titles are actions painted by the bar, not widgets, so the widget under the
                // middle of a title must be the bar. Anything else found there would be lying over
                // it and taking the click.
                EXPECT_EQ(window->childAt(bar->mapTo(window, item.center())), bar);
                continue;
            }
            // Folded into the overflow button, which must take the click.
            ASSERT_TRUE(overflow && overflow->isVisible());
            EXPECT_EQ(window->childAt(overflow->mapTo(window, overflow->rect().center())), overflow);
        }
        if (scene != Scenes::main)
            window->close();
        settle();
    }
}

// At each window's default width every menu of the bar shows by its title,
// none folded into the overflow button; the bar keeps its one size of text at
// every type size, as the desktop's own bar would.
TEST_F(DesktopJourney, AtTheDefaultWidthsEveryMenuShowsOnTheBar)
{
    // Both the regular and the largest type size are tried, since the bar's font has to stay the
    // same while the rest of the text changes.
    for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        Preferences::shared().setTypeSize(size);
        settle();
        for (const QString& scene : {Scenes::main, Scenes::bench, Scenes::contrast, Scenes::library}) {
            SCOPED_TRACE(scene.toStdString() + ", type size " + std::to_string(int(size)));
            if (scene != Scenes::main)
                openScene(scene);
            settle();
            ShellWindow* window = shellOf(scene);
            ASSERT_NE(window, nullptr);
            QMenuBar* bar = window->menuBar();
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->font(), MenuCommands::barFont());
            // font() gives the font asked for, QFontInfo the one really in use, so this also fails
            // when the family is not loaded and Qt falls back on another.
            EXPECT_EQ(QFontInfo(bar->font()).family(), QStringLiteral("IBM Plex Sans"));
            auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
            for (QAction* menu : bar->actions()) {
                const QRect item = bar->actionGeometry(menu);
                EXPECT_TRUE(!item.isEmpty() && bar->rect().contains(item))
                    << menu->text().toStdString() << " at width " << window->width();
            }
            // No button at all passes as well as a hidden one.
            EXPECT_FALSE(overflow && overflow->isVisible());
            if (scene != Scenes::main)
                window->close();
            settle();
        }
    }
    // The type size is held in the shared preferences, so it is set back once both sizes have been
    // tried.
    Preferences::shared().setTypeSize(TypeSize::regular);
}

// Opens two windows in a row to check the cascade, moves them apart, then relaunches and compares
// the places of all three.
TEST_F(DesktopJourney, NewWindowsCascadeFromTheFrontOneAndRestoredOnesComeBackWhereTheyWere)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // The pointer is given a fixed place on the primary screen, so that the outcome does not hang
    // on where it happened to lie.
    QCursor::setPos(screen->geometry().center());
    const QRect available = screen->availableGeometry();
    // One cascade step is a title bar's height, both across and down. With a step of 30 the three
    // windows stand at (60, 40), (90, 70) and (120, 100) from the corner of the available area.
    const int step = WindowRegistry::titleBarHeight();

    ShellWindow* first = frontWindow();
    first->move(available.topLeft() + QPoint(60, 40));
    settle();
    ASSERT_TRUE(newWindowFrom(first));
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 2; }, 2000));
    ShellWindow* second = frontWindow();
    // The new window must be the front one by now; were it still the first, the position checks
    // below would compare a window with itself.
    ASSERT_NE(second, first);
    settle();
    EXPECT_EQ(second->pos(), first->pos() + QPoint(step, step));
    EXPECT_TRUE(available.contains(second->frameGeometry()));

    ASSERT_TRUE(newWindowFrom(second));
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 3; }, 2000));
    ShellWindow* third = frontWindow();
    settle();
    EXPECT_EQ(third->pos(), second->pos() + QPoint(step, step));

    // Moved apart, then quit and launched again.
    second->move(available.topLeft() + QPoint(300, 200));
    third->move(available.topLeft() + QPoint(320, 120));
    settle();
    // Positions are copied out as points, because the window pointers are not to be used after the
    // relaunch.
    QList<QPoint> wanted;
    for (QWidget* window : {static_cast<QWidget*>(first), static_cast<QWidget*>(second),
                            static_cast<QWidget*>(third)})
        wanted.append(window->pos());
    relaunch();
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 3; }, 3000));
    settle();
    QList<QPoint> restored;
    for (QWidget* window : workspaceWindows()) {
        EXPECT_TRUE(window->isVisible());
        restored.append(window->pos());
    }
    // The windows may come back in another order than they were opened in, so both lists are
    // sorted before they are compared. Sorting by x alone is enough while no two windows share an
    // x.
    std::sort(wanted.begin(), wanted.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
    std::sort(restored.begin(), restored.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
    EXPECT_EQ(restored, wanted);
}

TEST_F(DesktopJourney, ANewWindowCascadingPastTheScreensCornerStaysWholeOnIt)
{
    // The front window nearly in the bottom-right corner: one step more would
    // cross both edges, so the new window starts again at the left one and is
    // whole on the screen at the size it takes once its content is in.
    QScreen* screen = QGuiApplication::primaryScreen();
    QCursor::setPos(screen->geometry().center());
    const QRect available = screen->availableGeometry();
    ShellWindow* first = frontWindow();
    const QSize size = first->frameGeometry().size();
    // QRect::right() is the last pixel inside, so one is added to get the edge. On an area 1920
    // wide from 0, a window 800 wide goes to 1919 + 1 - 800 - 4 = 1116 and ends 4 pixels short of
    // the edge. The same holds downwards.
    first->move(available.right() + 1 - size.width() - 4, available.bottom() + 1 - size.height() - 4);
    settle();
    ASSERT_TRUE(newWindowFrom(first));
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 2; }, 2000));
    ShellWindow* second = frontWindow();
    ASSERT_NE(second, first);
    settle();
    // Checked ahead of the containment test, which would prove little for a window still as low as
    // an empty frame.
    EXPECT_GT(second->height(), WindowRegistry::titleBarHeight() * 4) << "the content is in";
    EXPECT_TRUE(available.contains(second->frameGeometry()));
    // The horizontal place is pinned to the left edge; for the vertical one it is enough that the
    // frame stays within the area.
    EXPECT_EQ(second->x(), available.left());
}

// Settings opens in the screen's centre, unless a window of ours is showing
// there already: it then cascades from the front window rather than hide it.
TEST_F(DesktopJourney, SettingsOpenedOverTheCentredLibraryCascadesFromIt)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    QCursor::setPos(screen->geometry().center());
    const QRect available = screen->availableGeometry();
    // With the workspace window minimised, the Library is the window left showing when Settings
    // opens.
    frontWindow()->showMinimized();
    settle();
    openScene(Scenes::library);
    settle(10);
    ShellWindow* library = shellOf(Scenes::library);
    ASSERT_TRUE(library && library->isVisible());
    openScene(Scenes::settings);
    settle(10);
    ShellWindow* settings = shellOf(Scenes::settings);
    ASSERT_TRUE(settings && settings->isVisible());
    // Asks for a shift sideways, not merely downwards, so the left edges are compared on their own
    // as well as the corners.
    EXPECT_NE(settings->frameGeometry().left(), library->frameGeometry().left());
    EXPECT_NE(settings->frameGeometry().topLeft(), library->frameGeometry().topLeft());
    // The cascade must not push Settings off the screen either.
    EXPECT_TRUE(available.contains(settings->frameGeometry()));
}

TEST_F(DesktopJourney, NewWindowKeepsOpeningWindowsAfterOthersOpenedAndClosed)
{
    // Workspace windows and the other kinds opened with their keys and closed
    // with theirs, round after round; the key for a new window then still opens one.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ShellWindow* home = frontWindow();
        ASSERT_NE(home, nullptr);
        press(home, Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 2; }, 2000));
        ShellWindow* added = frontWindow();
        // The keys that follow go to the added window, so it has to be a different one from the
        // window that stays.
        ASSERT_NE(added, home);
        press(added, Qt::Key_B, Qt::ControlModifier);
        // The card and About are opened through their callbacks, while the Bench and the Library
        // come up by their keys.
        openScene(Scenes::card);
        openScene(Scenes::about);
        press(added, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        for (const QString& scene : {Scenes::bench, Scenes::card, Scenes::about, Scenes::library}) {
            const QList<QWidget*> open = WindowRegistry::shared().windows(scene);
            // Exactly one window of each kind: none would mean the opening failed, and two that
            // something was left from an earlier round.
            ASSERT_EQ(open.size(), 1) << scene.toStdString();
            press(open.front(), Qt::Key_W, Qt::ControlModifier);
            // The registry may drop a closed window a little after the key, so the test waits for
            // the list to empty instead of reading it at once.
            EXPECT_TRUE(QTest::qWaitFor([scene] { return WindowRegistry::shared().windows(scene).isEmpty(); }, 2000))
                << scene.toStdString() << " stays open";
        }
        press(added, Qt::Key_W, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 1; }, 2000));
    }
    // The last workspace window closed too: the key still answers from a window of another kind.
    press(frontWindow(), Qt::Key_W, Qt::ControlModifier);
    // From here no workspace window exists, so the key pressed below can be answered from the
    // Library alone.
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().isEmpty(); }, 2000));
    openScene(Scenes::library);
    QWidget* library = WindowRegistry::shared().find(Scenes::library);
    ASSERT_NE(library, nullptr);
    press(library, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 1; }, 2000));
    EXPECT_TRUE(workspaceWindows().front()->isVisible());
}

// Sends a colour from the tray panel's menu to the palette of a window that is not active, then
// expects that window to be the active one.
TEST_F(DesktopJourney, TheWindowThatReceivesAColourFromTheTrayPanelComesForward)
{
    ShellWindow* first = frontWindow();
    // The reference is taken while the first window is in front and stays with that window's state
    // when another comes forward. The same is done for the second window once it has opened.
    AppState& home = front();
    home.setMode(HarmonyMode::paletteBuilder);
    home.setCustomPalette({TvColor::fromHex(QStringLiteral("#112233")).value()});
    ASSERT_TRUE(newWindowFrom(first));
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 2; }, 2000));
    ShellWindow* second = frontWindow();
    AppState& other = front();
    other.setMode(HarmonyMode::paletteBuilder);
    other.setCustomPalette({TvColor::fromHex(QStringLiteral("#445566")).value()});
    // The first window is key; the colour goes to the second's palette.
    activate(first);
    // Must hold before the colour is sent: if the second window were active already, the last
    // check would pass without anything coming forward.
    ASSERT_EQ(QApplication::activeWindow(), first);

    MenuBarPanel panel;
    // Makes the first window's state the panel's target. The lambda holds a reference, so that
    // state has to live as long as the panel, which goes at the end of the test.
    panel.target = [&home] { return &home; };
    const TvColor colour = TvColor::fromHex(QStringLiteral("#CC8844")).value();
    // The menu is owned here. The submenu and the actions found below are reached through it as
    // bare pointers, so it has to stay alive until the action has been triggered.
    const std::unique_ptr<QMenu> more = panel.moreMenu(colour);
    QMenu* add = nullptr;
    for (QAction* item : more->actions())
        if (item->menu() && item->text() == QStringLiteral("Add to Palette"))
            add = item->menu();
    ASSERT_NE(add, nullptr);
    QAction* toOther = nullptr;
    // The list's name may not be enough to tell the two entries apart, so one that says “this
    // window” is passed over: that would add the colour to the target's own palette.
    for (QAction* item : add->actions())
        if (item->text().startsWith(other.listName()) && !item->text().contains(QStringLiteral("this window")))
            toOther = item;
    ASSERT_NE(toOther, nullptr);
    toOther->trigger();
    settle();
    // One colour was set above and one is added, which makes two.
    EXPECT_EQ(other.customPalette().size(), 2u);
    EXPECT_TRUE(QTest::qWaitFor([second] { return QApplication::activeWindow() == second; }, 2000));
}

// Switches the appearance with several windows open and checks after each switch that the
// application, windows, menus and scroll bars all carry the new colours.
TEST_F(DesktopJourney, OneAppearanceReachesEveryOpenWindowMenuAndScrollBarAtOnce)
{
    for (const QString& scene : {Scenes::contrast, Scenes::library, Scenes::settings})
        openScene(scene);
    settle();
    struct Case {
        const char* name;
        Appearance appearance;
        const Palette& theme;
    };
    // Dark comes twice, so that something which follows the first change but not the way back is
    // caught too.
    const Case cases[] = {
        {"dark", Appearance::dark, Palette::sumi()},
        {"light", Appearance::light, Palette::washi()},
        {"dark again", Appearance::dark, Palette::sumi()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::shared().setAppearance(c.appearance);
        settle();
        // Everything below is compared with the theme of this case, so there is no use in going on
        // when another one is current.
        ASSERT_EQ(Palette::current(), c.theme);
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), c.theme.ground) << "Qt's own controls";
        EXPECT_EQ(QApplication::palette().color(QPalette::Text), c.theme.ink);
        for (const QString& scene : {Scenes::main, Scenes::contrast, Scenes::library, Scenes::settings}) {
            SCOPED_TRACE(scene.toStdString());
            ShellWindow* window = shellOf(scene);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->palette().color(QPalette::Window), c.theme.ground);
            // The window's own ground shows along its bottom-left corner.
            const QImage face = window->grab().toImage();
            // Compared as rgb() values, because QColor's own equality also weighs the colour's
            // spec, its alpha and its finer components.
            EXPECT_EQ(face.pixelColor(1, face.height() - 2).rgb(), c.theme.ground.rgb());
            if (QMenuBar* bar = window->menuBar()) {
                EXPECT_EQ(bar->palette().color(QPalette::Button), c.theme.raised) << "the menu bar";
            }
        }
        // The menus are checked without being opened, so the new colours must have reached hidden
        // ones as well.
        for (QMenu* menu : MenuCommands::instance()->menus())
            EXPECT_EQ(menu->palette().color(QPalette::Window), c.theme.raised) << "a menu";
        // Built after the switch, so it shows what a scroll bar made from now on starts with.
        QScrollBar bar(Qt::Vertical);
        EXPECT_EQ(bar.palette().color(QPalette::Button), c.theme.raised) << "a scroll bar";
    }
    // The appearance is a shared preference and is set back to following the system.
    Preferences::shared().setAppearance(Appearance::system);
}

// Fills the preferences with two folders of very different size and walks the Load Palette menu
// down to its last item, which has to lead to the Library.
TEST_F(DesktopJourney, ThePalettesMenuStaysUsableAtThreeThousandPalettes)
{
    // One real folder of 14 palettes (their icons show) and one of 3,000.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PaletteLocation small;
    small.nickname = QStringLiteral("Studio");
    small.path = dir.path();
    PaletteLocation large;
    large.nickname = QStringLiteral("Archive");
    large.path = QStringLiteral("/nowhere");
    QList<PaletteStore::Entry> entries;
    for (int i = 0; i < 14; ++i) {
        const QString path = dir.filePath(QStringLiteral("S%1.gpl").arg(i));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("GIMP Palette\nName: S\n#\n 10  20  30 A\n 200 100  50 B\n");
        file.close();
        // An entry is tied to its folder by the location's id, not by nickname or path. This one
        // also carries the path of a real file, from which its icon can be made.
        entries.append({QStringLiteral("S%1").arg(i), small.id, path, std::nullopt});
    }
    // The numbers are padded to four digits, 0 to P0000 and 2999 to P2999, so that sorting by text
    // keeps their order and the first item is known. No file stands behind these entries.
    for (int i = 0; i < 3000; ++i)
        entries.append({QStringLiteral("P%1").arg(i, 4, 10, QChar(u'0')), large.id, std::nullopt, std::nullopt});
    Preferences::shared().setPaletteLocations({small, large});
    Preferences::shared().setAvailablePalettes(entries);

    QAction* load = command(QStringLiteral("palette.load"));
    ASSERT_TRUE(load && load->menu());
    QMenu* menu = load->menu();
    QElapsedTimer clock;
    clock.start();
    // The menu is filled when it is about to show, so the signal is sent by hand and nothing pops
    // up. The time taken is printed for reading; no limit is set on it.
    emit menu->aboutToShow();
    std::cout << "[ measured ] the Load Palette menu with 3,014 palettes built in " << clock.elapsed() << " ms\n";
    QMenu* studio = nullptr;
    QMenu* archive = nullptr;
    for (QAction* item : menu->actions()) {
        // Matched by its beginning, so that whatever the title carries after the nickname does not
        // matter.
        if (item->menu() && item->text().startsWith(QStringLiteral("Studio")))
            studio = item->menu();
        if (item->menu() && item->text().startsWith(QStringLiteral("Archive")))
            archive = item->menu();
    }
    ASSERT_TRUE(studio && archive);
    EXPECT_LE(menu->actions().size(), 10) << "the menu itself holds the folders, not their palettes";

    // The folder's submenu gets the same signal before its items are counted, as it would on being
    // opened.
    emit studio->aboutToShow();
    ASSERT_EQ(studio->actions().size(), 14);
    for (QAction* item : studio->actions())
        EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString() << ": a submenu's item shows its icon";

    emit archive->aboutToShow();
    const QList<QAction*> items = archive->actions();
    ASSERT_GE(items.size(), 12);
    // The one item beyond the limit is the last, which stands for the rest and is triggered below.
    EXPECT_LE(items.size(), PaletteList::menuLimit + 1);
    EXPECT_EQ(items.front()->text(), QStringLiteral("P0000"));
    // The menu fits the screen, and the rest are one step away, in the Library.
    EXPECT_LE(archive->sizeHint().height(), QGuiApplication::primaryScreen()->availableGeometry().height());
    // The closing item must name the folder's full count, not the number left out of the menu.
    ASSERT_TRUE(items.back()->text().contains(QStringLiteral("3000")));
    items.back()->trigger();
    settle();
    QWidget* library = WindowRegistry::shared().find(Scenes::library);
    EXPECT_TRUE(library && library->isVisible());
    // Both lists live in the shared preferences and are emptied, as they name files in a folder
    // that is removed at the end of the test.
    Preferences::shared().setPaletteLocations({});
    Preferences::shared().setAvailablePalettes({});
}

TEST_F(DesktopJourney, UnreadableFilesGivenTogetherAreAllNamedInTheirNotice)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<QUrl> files;
    // Two kinds of file with the same unusable text, so that the notice has to gather failures
    // from more than one format.
    for (const char* name : {"Reef.gpl", "Dune.gpl", "Moss.ase"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a palette at all");
        file.close();
        files.append(QUrl::fromLocalFile(path));
    }
    ShellWindow* window = frontWindow();
    // The three are handed over in a single call. Opened one by one, they could each put up a
    // notice in place of the one before.
    app->openFiles(files);
    settle();
    // A single message is read and searched for the three names, looked for without their
    // suffixes.
    const QString shown = window->noticeStrip()->shownMessage();
    for (const char* name : {"Reef", "Dune", "Moss"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(name))) << shown.toStdString();
}

// Palette files opened through the program and saved with Ctrl+S: a colour
// list's CMYK and grey colours are said to go in as sRGB, on the save that
// writes them so only, and a GIMP palette keeps its CR LF line breaks.
TEST_F(DesktopJourney, SavingAnOpenedFileSaysWhatGoesInAsSRGBAndKeepsItsLineBreaks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // True only when the file opened and took all the bytes. The file closes on return, so its
    // contents are on disk before the program reads them.
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const QString clr = dir.filePath(QStringLiteral("Spaces.clr"));
    // One CMYK, one grey and one RGB colour: two of the three are of other colour spaces, which is
    // the 2 in the notice expected below.
    ASSERT_TRUE(write(clr, ColourListBytes::olderForms({
                               {"Ink", {{"NSColorSpace", "5"}, {"NSCMYK", "0 1 1 0 1"}}},
                               {"Grey", {{"NSColorSpace", "3"}, {"NSWhite", "0.5"}}},
                               {"Screen", {{"NSColorSpace", "2"}, {"NSRGB", "0.5 0.25 1"}}},
                           })));
    // The window that shows a file once it is open.
    const auto windowWith = [](const QString& path) -> ShellWindow* {
        ShellWindow* found = nullptr;
        (void)QTest::qWaitFor([&] {
            for (AppState* state : Workspaces::shared().registeredInOrder()) {
                if (state->currentPaletteURL() == QUrl::fromLocalFile(path))
                    found = qobject_cast<ShellWindow*>(Scenes::windowOf(*state));
            }
            return found != nullptr;
        }, 3000);
        return found;
    };
    const QString gpl = dir.filePath(QStringLiteral("Dusk.gpl"));
    // The spacing is uneven on purpose of the check: a space before one name, a tab before the
    // other, and numbers not lined up. The bytes are compared whole at the end, so all of this
    // must survive and not the line breaks alone.
    const QByteArray crlf("GIMP Palette\r\nName: Dusk\r\n#\r\n255 128   0 Orange\r\n 10 200 3\tMoss\r\n");
    ASSERT_TRUE(write(gpl, crlf));

    app->openFiles({QUrl::fromLocalFile(clr)});
    ShellWindow* window = windowWith(clr);
    ASSERT_NE(window, nullptr);
    press(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(window->noticeStrip()->shownMessage(),
              QStringLiteral("Saved Spaces.clr · 2 colours of other colour spaces went in as sRGB"));
    // The first save left sRGB colours in the file, so the second has nothing to convert and its
    // notice is the plain one.
    press(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(window->noticeStrip()->shownMessage(), QStringLiteral("Saved Spaces.clr"));

    app->openFiles({QUrl::fromLocalFile(gpl)});
    // The palette may have opened in another window, so the pointer is looked up again.
    window = windowWith(gpl);
    ASSERT_NE(window, nullptr);
    press(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(window->noticeStrip()->shownMessage(), QStringLiteral("Saved Dusk.gpl"));
    QFile written(gpl);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), crlf);
}

// Ctrl+S on a file the user may not change, and on one that could be read
// only in part: each is said in a question that offers Save As, and the file
// stays as it was.
TEST_F(DesktopJourney, SaveNeverWritesOverAReadOnlyOrPartlyReadFileUnasked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An unreadable file gives empty bytes, which would not match the palette text it is compared
    // with below.
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString gpl = dir.filePath(QStringLiteral("Sunset.gpl"));
    const QByteArray sunset("GIMP Palette\nName: Sunset\n#\n255 128   0\tOrange\n 10 200   3\tMoss\n");
    {
        // The inner scope closes the file, and so flushes it, before its write permission is taken
        // away.
        QFile file(gpl);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(sunset) == sunset.size());
    }
    ASSERT_TRUE(
        QFile::setPermissions(gpl, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QString ase = dir.filePath(QStringLiteral("overlong-name.ase"));
    // Works on a copy, so that a save which did write would leave the test data as it is.
    ASSERT_TRUE(QFile::copy(TestSupport::dataPath(QStringLiteral("palettes/overlong-name.ase")), ase));
    const QByteArray damaged = bytesOf(ase);

    // Answers the question on screen with Cancel, noting what it said and offered.
    QString asked;
    QStringList offered;
    // Has to be called before the key press, since the question keeps the press waiting until it
    // is answered. The timer goes on ticking meanwhile and looks for the box every 10 ms. It
    // writes to the test's own strings, so it must have fired before they go.
    const auto answerCancel = [&] {
        auto* timer = new QTimer(qApp);
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, &asked, &offered] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // No question yet: leave the timer running and look again at the next tick.
            if (!box)
                return;
            asked = box->text();
            offered.clear();
            QAbstractButton* cancel = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                offered << button->text();
                if (button->text() == QStringLiteral("Cancel"))
                    cancel = button;
            }
            if (cancel) {
                // Stopped before the click, so that it cannot answer a second question by mistake.
                // It is removed with deleteLater because this code runs inside the timer's own
                // signal.
                timer->stop();
                timer->deleteLater();
                cancel->click();
            }
        });
        timer->start();
    };
    const auto windowWith = [](const QString& path) -> ShellWindow* {
        ShellWindow* found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                for (AppState* state : Workspaces::shared().registeredInOrder()) {
                    if (state->currentPaletteURL() == QUrl::fromLocalFile(path))
                        found = qobject_cast<ShellWindow*>(Scenes::windowOf(*state));
                }
                return found != nullptr;
            },
            3000);
        return found;
    };

    app->openFiles({QUrl::fromLocalFile(gpl)});
    ShellWindow* window = windowWith(gpl);
    ASSERT_NE(window, nullptr);
    AppState& state = front();
    // Confirms that the front state is the one holding the file's two colours before it is edited.
    ASSERT_EQ(state.customPalette().size(), 2u);
    // Deleting a swatch leaves an unsaved change, so that the test can see afterwards whether
    // Cancel kept it.
    state.setSelectedSwatch(0);
    press(window, Qt::Key_Delete);
    ASSERT_EQ(state.customPalette().size(), 1u);
    answerCancel();
    press(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(asked, QStringLiteral("You may not change “Sunset.gpl”."));
    EXPECT_TRUE(offered.contains(QStringLiteral("Save As…"))) << offered.join(u',').toStdString();
    // Three things must hold after Cancel: the bytes are untouched, the change still counts as
    // unsaved, and no notice claims a save.
    EXPECT_EQ(bytesOf(gpl), sunset);
    EXPECT_TRUE(state.paletteIsDirty());
    EXPECT_FALSE(window->noticeStrip()->shownMessage().startsWith(QStringLiteral("Saved")));
    // Cleared by hand, so that the pending change plays no part when the next file is opened.
    state.setPaletteIsDirty(false);

    app->openFiles({QUrl::fromLocalFile(ase)});
    window = windowWith(ase);
    ASSERT_NE(window, nullptr);
    // The load says so in the notice of that window.
    ASSERT_TRUE(Toasts::shared().current());
    EXPECT_TRUE(Toasts::shared().current()->message.contains(QStringLiteral("only part of the file could be read")))
        << Toasts::shared().current()->message.toStdString();
    // Armed anew, as the earlier timer removed itself after its one answer.
    answerCancel();
    press(window, Qt::Key_S, Qt::ControlModifier);
    // Nothing was edited this time: Ctrl+S alone has to bring up the question for a partly read
    // file.
    EXPECT_EQ(asked, QStringLiteral("Only part of “overlong-name.ase” could be read."));
    EXPECT_TRUE(offered.contains(QStringLiteral("Save As…")));
    EXPECT_EQ(bytesOf(ase), damaged);
}

// A GIMP palette with a nameless line and an "Untitled" one, Save As an ASE
// file with Ctrl+Shift+S, a swatch deleted, Ctrl+S, then Save As a GIMP
// palette again: no name is made up on the way, and the names met again stay.
TEST_F(DesktopJourney, NamesAsTheFileHeldThemSurviveSaveAsAndSave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString gpl = dir.filePath(QStringLiteral("Nameless.gpl"));
    const QByteArray nameless("GIMP Palette\nName: Nameless\nColumns: 0\n#\n255 255 255\n  0   0   0\tUntitled\n"
                              " 10  20  30\tSky\n 40  50  60\tSky\n 70  80  90\tMoss\n");
    {
        QFile file(gpl);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(nameless) == nameless.size());
    }
    // Each swatch's name as the file holds it, "" for none.
    const auto heldIn = [](const QString& path) {
        const auto opened = PaletteFile::readDocument(path);
        QStringList held;
        for (const auto& record : opened ? opened->document.records : QList<PaletteFile::Document::Record>())
            held << record.heldName;
        return held;
    };
    app->openFiles({QUrl::fromLocalFile(gpl)});
    ShellWindow* window = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (AppState* state : Workspaces::shared().registeredInOrder()) {
                if (state->currentPaletteURL() == QUrl::fromLocalFile(gpl))
                    window = qobject_cast<ShellWindow*>(Scenes::windowOf(*state));
            }
            return window != nullptr;
        },
        3000));
    AppState& state = front();
    // Two of the five share the name “Sky”, which must neither merge them nor get one renamed.
    ASSERT_EQ(state.customPalette().size(), 5u);

    // The Save As panel answers with the file and format a user would choose.
    auto& dialogs = WorkspaceDialogs::shared();
    // The panel's callback is shared by the program, so the earlier one is kept here and put back
    // at the end.
    const auto previous = dialogs.chooseSaveFile;
    std::optional<WorkspaceDialogs::SaveChoice> choice;
    // Holds a reference to the choice, so giving it a new value before the next Save As changes
    // the answer without replacing the callback.
    dialogs.chooseSaveFile = [&choice](const WorkspaceDialogs::SavePanel&) { return choice; };
    const QString ase = dir.filePath(QStringLiteral("a.ase"));
    choice = WorkspaceDialogs::SaveChoice{ase, ExportFormat::ase};
    press(window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window->noticeStrip()->shownMessage(), QStringLiteral("Saved a.ase"));
    // The nameless swatch stays empty and the one truly called “Untitled” keeps its name, so the
    // two can still be told apart in the new format.
    EXPECT_EQ(heldIn(ase), QStringList({"", "Untitled", "Sky", "Sky", "Moss"}));

    // Index 4 is the last of the five, “Moss”, so the four names before it are expected to stay in
    // order.
    state.setSelectedSwatch(4);
    press(window, Qt::Key_Delete);
    ASSERT_EQ(state.customPalette().size(), 4u);
    // After the Save As, a plain save goes to the new ASE file and not back to the one first
    // opened.
    press(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(window->noticeStrip()->shownMessage(), QStringLiteral("Saved a.ase"));
    EXPECT_EQ(heldIn(ase), QStringList({"", "Untitled", "Sky", "Sky"}));

    const QString back = dir.filePath(QStringLiteral("b.gpl"));
    choice = WorkspaceDialogs::SaveChoice{back, ExportFormat::gpl};
    press(window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window->noticeStrip()->shownMessage(), QStringLiteral("Saved b.gpl"));
    QFile written(back);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The palette's name now follows the new file, “b” in place of “Nameless”, while the white
    // swatch's line ends after its numbers, with neither a tab nor a name.
    EXPECT_EQ(written.readAll(), QByteArray("GIMP Palette\nName: b\nColumns: 0\n#\n255 255 255\n  0   0   0\tUntitled\n"
                                            " 10  20  30\tSky\n 40  50  60\tSky\n"));
    dialogs.chooseSaveFile = previous;
}

// Makes one of two windows hold a single unsaved swatch, asks the program to quit and answers
// Cancel, noting the question's wording.
TEST_F(DesktopJourney, TheQuitQuestionCountsItsSwatchesAndNamesItsPaletteAmongSeveral)
{
    Preferences::shared().setOpensWith(QStringLiteral("clean"));
    ShellWindow* first = frontWindow();
    ASSERT_TRUE(newWindowFrom(first));
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 2; }, 2000));
    AppState& state = front();
    state.setMode(HarmonyMode::paletteBuilder);
    // Exactly one swatch, so that the singular wording is called for.
    state.setCustomPalette({TvColor::fromHex(QStringLiteral("#AA3300")).value()});
    state.setPaletteIsDirty(true);

    QString asked;
    // Started before quit() is called, which does not return until the question has been answered.
    // The timer then finds the box, notes its text and cancels it.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &asked] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The two texts of the box are joined, so the checks do not depend on which of them holds
        // the name or the count.
        asked = box->text() + u'\n' + box->informativeText();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QStringLiteral("Cancel")) {
                // Stopped and released before the click, so that no further tick can answer
                // another box.
                timer->stop();
                timer->deleteLater();
                button->click();
                return;
            }
        }
    });
    timer->start();
    // Cancelling must make quit() report false, and the application goes on running for the lines
    // below.
    EXPECT_FALSE(app->quit());
    EXPECT_TRUE(asked.contains(state.listName())) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("has 1 swatch that"))) << asked.toStdString();
    EXPECT_FALSE(asked.contains(QStringLiteral("1 swatches")));
    // The palette was marked unsaved by hand and is marked back the same way, and the opening
    // preference is set to “resume” again.
    state.setPaletteIsDirty(false);
    Preferences::shared().setOpensWith(QStringLiteral("resume"));
}

// Opens four windows sized by their content at the regular and the largest type size. Settings is
// measured by its pane's wanted height, the others by the fixed size of the view inside their
// scroll area.
TEST_F(DesktopJourney, AboutSettingsAndShortcutsTakeTheirContentsSizeWithinTheScreenAtEveryTypeSize)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        SCOPED_TRACE(int(size));
        Preferences::shared().setTypeSize(size);
        settle();
        for (const QString& scene : {Scenes::about, Scenes::acknowledgements, Scenes::shortcuts, Scenes::settings}) {
            SCOPED_TRACE(scene.toStdString());
            openScene(scene);
            settle(10);
            ShellWindow* window = shellOf(scene);
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(window->isVisible());
            EXPECT_EQ(window->menuBarHeight(), 0);
            EXPECT_TRUE(area.contains(window->frameGeometry()));
            if (scene == Scenes::settings) {
                // The pane's measured height, or the screen's where that is shorter, and the pane scrolls.
                auto* view = qobject_cast<SettingsView*>(window->content());
                // The wanted height is optional and is read on the next line, so both the cast and
                // the value are asserted here.
                ASSERT_TRUE(view && view->wantedHeight());
                const int wanted = int(std::lround(*view->wantedHeight()));
                // One pixel of leeway covers rounding. On an area 1040 high, a wanted height of
                // 712 gives a window of 711 to 713, and one of 1300 gives about 1040.
                EXPECT_NEAR(window->height(), std::min(wanted, area.height()), 1);
                // Compares two yes-or-no answers: the pane scrolls exactly when it wants more than
                // the screen has. The added pixel is the same leeway as above.
                EXPECT_EQ(view->paneArea()->verticalScrollBar()->maximum() > 0, wanted > area.height() + 1);
            } else {
                // The view keeps the size it fixed for itself: the window is that
                // size, or the screen's where that is smaller, and the view then scrolls.
                ASSERT_NE(ContentSizedWindow::of(window), nullptr);
                auto* scroll = qobject_cast<ContentScroll*>(window->content());
                ASSERT_NE(scroll, nullptr);
                // Direct children alone are listed, since the view has many widgets of its own.
                // The scroll area's widget is a holder around that single view.
                const QList<QWidget*> views = scroll->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
                ASSERT_EQ(views.size(), 1);
                const QWidget* view = views.front();
                EXPECT_EQ(view->size(), view->minimumSize()) << "the view is not squeezed";
                EXPECT_EQ(window->height(), std::min(view->height(), area.height()));
                // Nothing is cut: what the window does not show, it scrolls to,
                // and a view as wide as the screen allows shows its whole width.
                const QScrollBar* down = scroll->verticalScrollBar();
                const QScrollBar* across = scroll->horizontalScrollBar();
                // A scroll bar's maximum is how far the content reaches past the viewport, so the
                // sum is the height that can be brought into sight. A view of 900 in a viewport of
                // 700 needs a maximum of at least 200.
                EXPECT_GE(scroll->viewport()->height() + down->maximum(), view->height());
                EXPECT_GE(scroll->viewport()->width() + across->maximum(), view->width());
                if (view->width() <= area.width()) {
                    EXPECT_GE(scroll->viewport()->width(), view->width());
                    EXPECT_FALSE(across->isVisible());
                }
                // Lays the view's size at the area's corner to see whether it fits both ways. If
                // it does, the window must match it exactly and have nothing to scroll.
                if (area.contains(QRect(area.topLeft(), view->size()))) {
                    EXPECT_EQ(window->size(), view->size());
                    EXPECT_EQ(down->maximum(), 0) << "a view that fits does not scroll";
                }
            }
            // Every list that shows a scroll bar shows the thin one, never the style's own.
            for (const QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
                // Within this loop “area” is the scroll area and hides the screen rectangle of the
                // same name. One that never shows a vertical bar is passed over.
                if (area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                    continue;
                EXPECT_NE(qobject_cast<ThinScrollBar*>(area->verticalScrollBar()), nullptr)
                    << area->metaObject()->className();
            }
            window->close();
            settle();
        }
    }
    Preferences::shared().setTypeSize(TypeSize::regular);
}

// A screen reader finds every window's menu items on that window's own bar:
// each item of every bar reports the place it is drawn at.
TEST_F(DesktopJourney, EachWindowsMenuBarItemsReportTheirOwnPlaces)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    ShellWindow* first = frontWindow();
    ASSERT_NE(first, nullptr);
    // The three windows are put at offsets that differ both across and down, so an item that
    // reported its place on another window's bar would not match.
    first->move(available.topLeft() + QPoint(20, 20));
    ASSERT_TRUE(newWindowFrom(first));
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 2; }, 2000));
    ShellWindow* second = frontWindow();
    ASSERT_NE(second, first);
    second->move(available.topLeft() + QPoint(260, 140));
    openScene(Scenes::library);
    settle();
    ShellWindow* library = shellOf(Scenes::library);
    ASSERT_NE(library, nullptr);
    library->move(available.topLeft() + QPoint(120, 300));
    settle();

    for (ShellWindow* window : {first, second, library}) {
        SCOPED_TRACE(WindowRegistry::sceneOf(window).toStdString());
        QMenuBar* bar = window->menuBar();
        ASSERT_NE(bar, nullptr);
        QAccessibleInterface* barFace = QAccessible::queryAccessibleInterface(bar);
        ASSERT_NE(barFace, nullptr);
        // Asserted, since the loop uses one index for the bar's accessible children and for its
        // actions and relies on their being equal in number and order.
        ASSERT_EQ(barFace->childCount(), bar->actions().size());
        for (int i = 0; i < barFace->childCount(); ++i) {
            QAccessibleInterface* item = barFace->child(i);
            ASSERT_NE(item, nullptr);
            QAction* action = bar->actions()[i];
            SCOPED_TRACE(action->text().toStdString());
            const QRect drawn = bar->actionGeometry(action);
            // actionGeometry is relative to the bar, while the accessible rectangle is in screen
            // coordinates. With the bar at (300, 200) and a title at (40, 0) of 50 by 24, the item
            // must report (340, 200) with the same size.
            EXPECT_EQ(item->rect(), QRect(bar->mapToGlobal(drawn.topLeft()), drawn.size()));
            EXPECT_FALSE(item->text(QAccessible::Name).isEmpty());
        }
    }
}
