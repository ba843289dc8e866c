// The colour menus and drop routing: building a copy-as menu, one drag move
// routed over 256 row zones in a scroll area, finding the library palettes
// that hold a colour among 500 cached palettes of 64 colours, and the tray
// panel built and shown with 12 recent colours.
#include "Services/PaletteCache.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Controls/ClosureMenu.h"
#include "Views/Kit/Seams/ColourMenuSeams.h"
#include "Views/Kit/Drops/DropRouter.h"
#include "Views/Menus/CopyAsMenu.h"
#include "App/MenuCommands.h"
#include "App/TrayPanel.h"
#include "Workspace/CurrentWorkspace.h"
#include "Workspace/Workspaces.h"
#include "Workspace/AppState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {

// The state and colour are made once, while each iteration fills a new, empty menu. The menu is
// never shown, so the time covers making and destroying its actions, without layout or paint.
void BM_CopyAsMenu(benchmark::State& loop)
{
    AppState state(QUuid::createUuid(), false);
    const TvColor color(0.2, 0.5, 0.7, 0.5);
    for (auto _ : loop) {
        QMenu menu;
        CopyAsMenu::fill(menu, color, state, {}, {QStringLiteral("photoshop"), QStringLiteral("illustrator")});
        benchmark::DoNotOptimize(menu.actions().size());
    }
}
BENCHMARK(BM_CopyAsMenu)->Unit(benchmark::kMillisecond);

void BM_RouteOverRows(benchmark::State& loop)
{
    QWidget root;
    root.resize(400, 800);
    auto* scroll = new QScrollArea(&root);
    scroll->setGeometry(0, 0, 400, 700);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    auto& router = DropRouter::on(&root);
    DropZone window;
    window.role = DropZone::Role::window;
    // The root's own zone answers nothing to every drag, while the row zones below answer swatch.
    window.classify = [](const DragInfo&) { return DropZone::Kind::nothing; };
    router.add(&root, window);
    // The rows take at least 256 x 40 = 10240 pixels of height against a scroll area of 700, so
    // most zones are scrolled out of view while still registered with the router.
    for (int i = 0; i < 256; ++i) {
        auto* row = new QWidget;
        row->setFixedHeight(40);
        rows->addWidget(row);
        DropZone zone;
        zone.classify = [](const DragInfo&) { return DropZone::Kind::swatch; };
        router.add(row, zone);
    }
    scroll->setWidget(content);
    root.show();
    // The rows need their final geometry before points are routed over them.
    QCoreApplication::processEvents();
    const DragInfo info;
    int y = 0;
    for (auto _ : loop) {
        // Since 37 and 700 share no factor, y visits all 700 heights before repeating: 37, 74 and
        // on to 666, then 3. A step is a little less than a row's height, so most moves land on
        // another row.
        y = (y + 37) % 700;
        benchmark::DoNotOptimize(router.move(QPoint(100, y), info));
    }
}
BENCHMARK(BM_RouteOverRows)->Unit(benchmark::kMicrosecond);

// Writes the palettes as real files and reads each through the cache before the loop, so the timed
// part is the search alone. The temporary directory lives to the end of the function, which keeps
// the listed paths valid.
void BM_InLibrary(benchmark::State& loop)
{
    QTemporaryDir dir;
    QList<PaletteStore::Entry> listing;
    for (int p = 0; p < 500; ++p) {
        QByteArray gpl = "GIMP Palette\n";
        // Each line is red, green, blue and a name. Palette 40, colour 10 gives red 290 % 256 = 34
        // and green 30, so neighbouring palettes overlap in red without being equal.
        for (int c = 0; c < 64; ++c)
            gpl += QByteArray::number((p * 7 + c) % 256) + ' ' + QByteArray::number(c * 3) + " 17 c\n";
        const QString path = dir.filePath(QStringLiteral("p%1.gpl").arg(p));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(gpl);
        // Closing flushes the text to disk, which the cache needs when it reads the file by its
        // path.
        file.close();
        listing.append({QStringLiteral("p%1").arg(p), QUuid::createUuid(), path, std::nullopt});
    }
    Preferences::shared().setAvailablePalettes(listing);
    ColourMenuSeams::shared().openInNewWindow = [](const PaletteStore::Entry&) {};
    for (const auto& entry : listing)
        (void)PaletteCache::shared().colors(entry); // cached, as the library keeps them
    // White is in none of the files, whose blue is 17 throughout, so no match can cut the search
    // short.
    const TvColor color(1, 1, 1);
    for (auto _ : loop)
        benchmark::DoNotOptimize(ClosureMenu::inLibrary(color).size());
}
BENCHMARK(BM_InLibrary)->Unit(benchmark::kMillisecond);

// Eight workspaces of 64 colours are open and the fourth is current. Nothing changes between
// iterations, so this times a repeated refresh of the same state.
void BM_MenuRefresh(benchmark::State& loop)
{
    std::vector<AppState*> open;
    for (int i = 0; i < 8; ++i) {
        AppState& state = Workspaces::shared().stateFor(QUuid::createUuid());
        std::vector<TvColor> colours;
        for (int c = 0; c < 64; ++c)
            colours.emplace_back(c / 64.0, 0.5, 1 - c / 64.0, 1.0);
        state.setCustomPalette(colours);
        // Keeps the address of a state owned by Workspaces, so it relies on that state staying in
        // place while more are added.
        open.push_back(&state);
    }
    CurrentWorkspace::shared().setId(open[3]->id());
    MenuCommands commands;
    for (auto _ : loop)
        commands.refresh();
}
BENCHMARK(BM_MenuRefresh)->Unit(benchmark::kMicrosecond);

// One click on the tray icon: the rows built for 12 recent colours (names,
// swatches, the add-all strip and its destinations), laid out, shown and painted.
void BM_TrayPanel12Recents(benchmark::State& loop)
{
    Typeface::registerFonts();
    QList<TvColor> recents;
    // Entries 0, 3, 6 and 9 get a last component of 0.5 and the others 1.0, so the rows cover both
    // cases.
    for (int i = 0; i < 12; ++i)
        recents.append(TvColor(i / 12.0, 0.4, 1 - i / 12.0, i % 3 ? 1.0 : 0.5));
    Preferences::shared().setRecents(recents);
    TrayPanel tray;
    for (auto _ : loop) {
        tray.toggle();
        tray.popup()->repaint();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(tray.popup()->height());
        // Leaves the panel closed, so that the next toggle opens it again instead of closing it.
        tray.closePanel();
    }
    // The preferences are shared by the whole process, so the recents are emptied for whatever
    // runs next.
    Preferences::shared().setRecents({});
}
BENCHMARK(BM_TrayPanel12Recents)->Unit(benchmark::kMillisecond);

} // namespace
