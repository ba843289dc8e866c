/*
 * Puts the shared preferences, palette cache and scheduler into a known state before each test, so
 * that list order and item indexes can be foretold. Palettes are real files written to a temporary
 * folder, and a view can list them once they are handed to the preferences. The other helpers read
 * the list's items and send clicks and key presses straight to the widgets.
 */
#pragma once

// What the library window's tests share: a window over a folder of
// palettes, on the offscreen platform, and its keys sent by hand.
#include "Views/Workspace/WindowFixture.h"

#include "Platform/ManualScheduler.h"
#include "Platform/Scheduler.h"
#include "Services/PaletteCache.h"
#include "Services/PaletteExport.h"
#include "Services/Typeface.h"
#include "Views/Library/LibraryEntryMenu.h"
#include "Views/Library/LibraryList.h"
#include "Views/Library/LibraryMatchRow.h"
#include "Views/Library/LibrarySearchRow.h"
#include "Views/Library/LibraryTile.h"
#include "Views/Library/LibraryTilePane.h"
#include "Views/Library/LibraryView.h"
#include "Views/Library/Peek.h"
#include "Views/Library/Ribbon.h"
#include "App/MenuCommands.h"
#include "App/TaveloApp.h"
#include "Views/Kit/Controls/GlyphButton.h"
#include "Views/Kit/Motion/Fade.h"
#include "Views/Kit/Swatches/SwatchDrag.h"
#include "Views/Kit/Text/TextLine.h"
#include "Views/Kit/Windows/ViewEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <utility>
#include <QTest>

// Not file-local: its tests lie in files that may compile apart, and each
// suite has the one fixture class.
using Kind = LibraryList::Item::Kind;

class LibraryWindow : public WindowFixture {
protected:
    QTemporaryDir dir;
    PaletteLocation folder;
    // Delays run on this clock: a test lets the walk's pause pass by calling advance() with
    // walkDelay.
    ManualScheduler scheduler;
    QStringList savedCollapsed;
    QStringList savedExpanded;

    void SetUp() override
    {
        WindowFixture::SetUp();
        Scheduler::setShared(&scheduler);
        PaletteCache::shared().clear();
        folder.nickname = QStringLiteral("Swatches");
        folder.path = dir.path();
        auto& p = Preferences::shared();
        savedCollapsed = p.libraryCollapsed();
        savedExpanded = p.libraryExpanded();
        // With nothing folded or opened, three palettes list as a heading and three rows, so index
        // 1 is the first row.
        p.setLibraryCollapsed({});
        p.setLibraryExpanded({});
        p.setLibraryTiles(false);
        p.setLibraryMatch(QStringLiteral("close"));
        // By name, ascending: the rows then stand in the order library() returns its entries.
        p.setLibrarySortByDate(false);
        p.setLibrarySortByName(true);
        p.setLibrarySortAscending(true);
        p.setPaletteLocations({folder});
    }

    void TearDown() override
    {
        // The scheduler is a member and dies with the fixture, so the shared pointer must let go
        // of it first.
        Scheduler::setShared(nullptr);
        auto& p = Preferences::shared();
        p.setLibraryCollapsed(savedCollapsed);
        p.setLibraryExpanded(savedExpanded);
        p.setLibraryTiles(false);
        PaletteCache::shared().clear();
        WindowFixture::TearDown();
    }

    // Writes the file but does not list it. The name is also the file's, so a repeated one
    // overwrites the earlier palette; zero colours makes an empty one.
    PaletteStore::Entry palette(const QString& name, int colours)
    {
        const QString path = dir.path() + u'/' + name + QStringLiteral(".gpl");
        const auto c = distinctColours(colours);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(*PaletteExport::data(ExportFormat::gpl, QList<TvColor>(c.begin(), c.end()), {}, name, {}));
        return {name, folder.id, path, std::nullopt};
    }

    // `n` palettes P01…, listed.
    QList<PaletteStore::Entry> library(int n)
    {
        QList<PaletteStore::Entry> entries;
        // Padding to two digits keeps text order and number order alike up to P99.
        for (int i = 1; i <= n; ++i)
            entries << palette(QStringLiteral("P%1").arg(i, 2, 10, QChar(u'0')), 3);
        Preferences::shared().setAvailablePalettes(entries);
        return entries;
    }

    static QList<Kind> kinds(const LibraryView& view)
    {
        QList<Kind> out;
        for (const auto& item : view.list()->items())
            out << item.kind;
        return out;
    }

    static qsizetype count(const LibraryView& view, Kind kind)
    {
        return kinds(view).count(kind);
    }

    // Clicks an item of the list by its index.
    static void click(LibraryView& view, qsizetype index)
    {
        const QRectF r = view.list()->items()[index].rect;
        // Item rects count from the top of the whole list, the click from the viewport's: a centre
        // at 300 scrolled by 137 is clicked at 163. An item out of view is not scrolled to first.
        const QPoint at(int(r.left() + 5), int(r.center().y()) - view.list()->verticalScrollBar()->value());
        QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, at);
    }

    // Sends a press with no release, directly to the target even without focus, and returns once
    // it is handled.
    static void key(QWidget* target, int key, Qt::KeyboardModifiers mods = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(target, &press);
    }
};
