// The menu bar on a desktop: which windows carry it and how they are sized
// for it, every menu in reach at the smallest width, its items where a screen
// reader looks for them, and the Palettes menu at thousands of palettes.
#include "DesktopJourneyFixture.h"

#include "App/MenuCommands.h"
#include "Services/PaletteLocation.h"
#include "Services/PaletteStore.h"
#include "Views/Library/PaletteList.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>

#include <iostream>
#include <string>

// Drives the application's real windows through the DesktopJourney fixture: a test opens a scene
// by name, fetches its ShellWindow with shellOf, and compares the menu bar's geometry, keys,
// accessibility data or menu contents with what a user would meet. The main scene is used without
// being opened, while other scenes are opened first. Calls to settle() follow opening, moving,
// resizing and closing, so that geometry is read only after the change has taken effect.
// Preferences::shared() and WindowRegistry::shared() are common state, so tests that change
// preferences put plain values back at their end.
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
        if (c.scene != Scenes::main)
            openScene(c.scene);
        settle();
        ShellWindow* window = shellOf(c.scene);
        ASSERT_NE(window, nullptr);
        // Waits up to two seconds for the window to show; a timeout ends the test here, because
        // sizes and key presses mean little on a hidden window.
        ASSERT_TRUE(QTest::qWaitFor([window] { return window->isVisible(); }, 2000));
        settle();
        EXPECT_EQ(window->menuBar() != nullptr, c.bar);
        if (c.bar) {
            const int bar = window->menuBarHeight();
            // Rules out a bar that exists but has collapsed, which the content check below would
            // accept, as it only subtracts whatever height the bar reports.
            EXPECT_GT(bar, 10);
            // The bar is added above the content, which keeps its own size.
            const QRect content(window->content()->mapTo(window, QPoint(0, 0)), window->content()->size());
            // The content must start right under the bar and fill the rest: in a window 900 by 640
            // with a bar of 24, that is the rectangle at (0, 24) sized 900 by 616.
            EXPECT_EQ(content, QRect(0, bar, window->width(), window->height() - bar));
        } else {
            EXPECT_EQ(window->menuBarHeight(), 0);
        }

        // A command's key answers while the window is key: the Bench (or,
        // from the Bench, the Library) comes up.
        const QString target = c.scene == Scenes::bench ? Scenes::library : Scenes::bench;
        // A target left open would satisfy the check below without the key having done anything,
        // so it is closed first.
        if (QWidget* open = WindowRegistry::shared().find(target))
            open->close();
        settle();
        if (c.scene == Scenes::bench)
            press(window, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        else
            press(window, Qt::Key_B, Qt::ControlModifier);
        // This runs for the scenes without a bar too, so the shortcuts cannot depend on the window
        // having a menu bar of its own.
        QWidget* opened = WindowRegistry::shared().find(target);
        EXPECT_TRUE(opened && opened->isVisible()) << "the key did not reach its command";
        if (opened)
            opened->close();
        // The main window stays open through the whole loop; each other scene is closed so that
        // the next case starts from the same set of windows.
        if (c.scene != Scenes::main)
            window->close();
        settle();
    }
}

TEST_F(DesktopJourney, TheLibraryAndWorkspaceContentKeepTheirSizeBelowTheBar)
{
    openScene(Scenes::library);
    settle();
    ShellWindow* library = shellOf(Scenes::library);
    ASSERT_NE(library, nullptr);
    // The fixed 640 matters: comparing only content and window would still pass if the bar had
    // taken its height out of the content. With a bar of 24 the window is 664 high.
    EXPECT_EQ(library->content()->height(), 640);
    EXPECT_EQ(library->height(), 640 + library->menuBarHeight());

    ShellWindow* main = frontWindow();
    // The size reported to the rest of the program leaves the bar out, so it has to match the
    // content's height and not the window's.
    const QSizeF reported = front().windowSize();
    EXPECT_EQ(int(reported.height()), main->height() - main->menuBarHeight());
    EXPECT_EQ(main->content()->height(), main->height() - main->menuBarHeight());
}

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
        // Only the width shrinks. The settle() after it lets the bar lay its items out again
        // before their geometry is read.
        window->resize(window->minimumWidth(), window->height());
        settle();
        QMenuBar* bar = window->menuBar();
        // This is the object name Qt gives the menu bar's own extension button. The lookup can
        // return null, so each later use tests the pointer first.
        auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        for (QAction* menu : bar->actions()) {
            SCOPED_TRACE(menu->text().toStdString());
            const QRect item = bar->actionGeometry(menu);
            // A title counts as reachable on the bar only if it has a size, lies wholly inside the
            // bar and is not under a visible overflow button. In a bar 300 wide, a title from 280
            // to 320 fails the second test and has to be reached through the button.
            if (!item.isEmpty() && bar->rect().contains(item) && !(overflow && overflow->isVisible() &&
                                                                   overflow->geometry().intersects(item))) {
                // Titles are actions drawn by the bar, not widgets, so a hit test at a title's
                // centre must return the bar itself; another result means something covers it.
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
    for (const TypeSize size : {TypeSize::regular, TypeSize::largest}) {
        // The main window is open while the size changes, and the other scenes open afterwards, so
        // both a live change and a fresh start are covered.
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
            // QFontInfo gives the family actually in use, whereas the font alone gives the one
            // asked for; a silent substitution fails here.
            EXPECT_EQ(QFontInfo(bar->font()).family(), QStringLiteral("IBM Plex Sans"));
            auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
            for (QAction* menu : bar->actions()) {
                const QRect item = bar->actionGeometry(menu);
                EXPECT_TRUE(!item.isEmpty() && bar->rect().contains(item))
                    << menu->text().toStdString() << " at width " << window->width();
            }
            EXPECT_FALSE(overflow && overflow->isVisible());
            if (scene != Scenes::main)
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
    // The three windows get different origins, so an item that reported its place from another
    // window's bar would give the wrong coordinates.
    first->move(available.topLeft() + QPoint(20, 20));
    ASSERT_TRUE(newWindowFrom(first));
    ASSERT_TRUE(QTest::qWaitFor([] { return workspaceWindows().size() == 2; }, 2000));
    ShellWindow* second = frontWindow();
    // Guards the comparison: if the new window had not come to the front, first and second would
    // be the same window.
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
        // Must stop the test on a mismatch, since the loop uses one index for both the accessible
        // children and the bar's actions.
        ASSERT_EQ(barFace->childCount(), bar->actions().size());
        for (int i = 0; i < barFace->childCount(); ++i) {
            QAccessibleInterface* item = barFace->child(i);
            ASSERT_NE(item, nullptr);
            QAction* action = bar->actions()[i];
            SCOPED_TRACE(action->text().toStdString());
            const QRect drawn = bar->actionGeometry(action);
            // Accessible rectangles are in screen coordinates and actionGeometry in the bar's,
            // hence the mapping. With the bar at (120, 300) on screen, a title at (50, 0) must
            // report (170, 300), its size unchanged.
            EXPECT_EQ(item->rect(), QRect(bar->mapToGlobal(drawn.topLeft()), drawn.size()));
            EXPECT_FALSE(item->text(QAccessible::Name).isEmpty());
        }
    }
}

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
        // Each entry names its folder by id, which is how the menu can sort palettes into
        // submenus. These carry a file path; the Archive entries below have none.
        entries.append({QStringLiteral("S%1").arg(i), small.id, path, std::nullopt});
    }
    // Zero padding to four digits makes text order equal number order, P0000 to P2999, so the
    // first item can be checked by name further down.
    for (int i = 0; i < 3000; ++i)
        entries.append({QStringLiteral("P%1").arg(i, 4, 10, QChar(u'0')), large.id, std::nullopt, std::nullopt});
    Preferences::shared().setPaletteLocations({small, large});
    Preferences::shared().setAvailablePalettes(entries);

    QAction* load = command(QStringLiteral("palette.load"));
    ASSERT_TRUE(load && load->menu());
    QMenu* menu = load->menu();
    QElapsedTimer clock;
    clock.start();
    // Emitting the signal by hand makes the menu fill itself without popping up on screen. The
    // time is printed only; no limit is tested.
    emit menu->aboutToShow();
    std::cout << "[ measured ] the Load Palette menu with 3,014 palettes built in " << clock.elapsed() << " ms\n";
    QMenu* studio = nullptr;
    QMenu* archive = nullptr;
    // Matches on the start of the title, so text after the nickname does not matter.
    for (QAction* item : menu->actions()) {
        if (item->menu() && item->text().startsWith(QStringLiteral("Studio")))
            studio = item->menu();
        if (item->menu() && item->text().startsWith(QStringLiteral("Archive")))
            archive = item->menu();
    }
    ASSERT_TRUE(studio && archive);
    EXPECT_LE(menu->actions().size(), 10) << "the menu itself holds the folders, not their palettes";

    emit studio->aboutToShow();
    ASSERT_EQ(studio->actions().size(), 14);
    for (QAction* item : studio->actions())
        EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString() << ": a submenu's item shows its icon";

    emit archive->aboutToShow();
    const QList<QAction*> items = archive->actions();
    ASSERT_GE(items.size(), 12);
    // The one above the limit is the closing item that leads on to the Library.
    EXPECT_LE(items.size(), PaletteList::menuLimit + 1);
    EXPECT_EQ(items.front()->text(), QStringLiteral("P0000"));
    // The menu fits the screen, and the rest are one step away, in the Library.
    EXPECT_LE(archive->sizeHint().height(), QGuiApplication::primaryScreen()->availableGeometry().height());
    // Checked before it is triggered, so that a palette in last place is not loaded by mistake;
    // the size check above already ensures the list has a last item.
    ASSERT_TRUE(items.back()->text().contains(QStringLiteral("3000")));
    items.back()->trigger();
    settle();
    QWidget* library = WindowRegistry::shared().find(Scenes::library);
    EXPECT_TRUE(library && library->isVisible());
    Preferences::shared().setPaletteLocations({});
    Preferences::shared().setAvailablePalettes({});
}
