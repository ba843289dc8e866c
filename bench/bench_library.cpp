// The Palette Library at scale: 5,000 palettes in 40 watched folders, each of
// 5 to 64 named swatches, as palettes come. With a warm cache, each
// derivation a keystroke causes (every sort key, a text query, a colour query
// per match kind) and a frame of the list (15 rows) and of the grid (16 tiles
// of 256 cells); beside them, the derivation on a cold cache (every palette
// read) and the palettes menu built over the same library. Then the window
// itself over that library, as the user meets it: opened and painted, and
// each typed key, Backspace, colour search and change of order taken through
// the real search field and settings and painted.
#include "Services/PaletteCache.h"
#include "Services/PaletteExport.h"
#include "Settings/Preferences.h"
#include "Views/Library/LibraryDerivation.h"
#include "Views/Library/LibraryList.h"
#include "Views/Library/LibraryView.h"
#include "Views/Library/PaletteList.h"
#include "Workspace/Workspaces.h"

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int folders = 40;
constexpr int perFolder = 125;

// 5 to 64 swatches, spread over the library.
int swatchCount(int seed)
{
    return 5 + int((quint32(seed) * 2654435761u >> 7) % 60u);
}

const QStringList words{QStringLiteral("Blue"),   QStringLiteral("Coral"),  QStringLiteral("Sand"),
                        QStringLiteral("Moss"),   QStringLiteral("Slate"),  QStringLiteral("Ember"),
                        QStringLiteral("Lagoon"), QStringLiteral("Rust"),   QStringLiteral("Ivory"),
                        QStringLiteral("Plum"),   QStringLiteral("Fern"),   QStringLiteral("Dusk"),
                        QStringLiteral("Ochre"),  QStringLiteral("Teal"),   QStringLiteral("Pearl"),
                        QStringLiteral("Cobalt")};

// "Dusk Fern 3": two words and a number, as swatches are often named.
QString swatchName(int seed, int i)
{
    const quint32 h = quint32(seed) * 2246822519u + quint32(i) * 3266489917u;
    return words[qsizetype(h % 16u)] + u' ' + words[qsizetype((h >> 8) % 16u)] + u' ' + QString::number(i + 1);
}

TvColor colourAt(int seed, int i)
{
    const quint32 v = quint32(seed * 2654435761u + i * 40503u) & 0xFFFFFF;
    return TvColor(((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0, 1.0);
}

struct Library {
    QTemporaryDir dir;
    QList<PaletteLocation> locations;
    QList<PaletteStore::Entry> entries;
    QList<PaletteStore::Entry> tileEntries; // 16 palettes of 256 colours

    Library()
    {
        int seed = 0;
        for (int f = 0; f < folders; ++f) {
            PaletteLocation location;
            location.nickname = QStringLiteral("Folder %1").arg(f);
            location.path = dir.path() + QStringLiteral("/f%1").arg(f);
            QDir().mkpath(location.path);
            locations << location;
            for (int i = 0; i < perFolder; ++i, ++seed)
                entries << write(location, QStringLiteral("%1 %2").arg(words[seed % 16]).arg(seed), seed,
                                 swatchCount(seed));
        }
        for (int i = 0; i < 16; ++i)
            tileEntries << write(locations[0], QStringLiteral("Wide %1").arg(i), 9000 + i, 256);
    }

    static PaletteStore::Entry write(const PaletteLocation& location, const QString& name, int seed, int count)
    {
        QList<TvColor> colours;
        QList<std::optional<QString>> names;
        for (int i = 0; i < count; ++i) {
            colours << colourAt(seed, i);
            names << swatchName(seed, i);
        }
        const QString path = location.path + u'/' + name + QStringLiteral(".gpl");
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(*PaletteExport::data(ExportFormat::gpl, colours, names, name, {}));
        return {name, location.id, path, std::nullopt};
    }

    // As a warm pass leaves the cache: swatches, lower-cased names, Lab values.
    void warm() const
    {
        auto& cache = PaletteCache::shared();
        for (const auto& e : entries) {
            static_cast<void>(cache.lowerNames(e));
            static_cast<void>(cache.labs(e, LabIlluminant::d50));
        }
        for (const auto& e : tileEntries)
            cache.swatches(e);
    }

    LibraryDerivation::Inputs inputs() const
    {
        LibraryDerivation::Inputs in;
        in.locations = locations;
        in.available = entries;
        return in;
    }
};

Library& library()
{
    static Library lib;
    return lib;
}

void derive(benchmark::State& state, LibraryDerivation::Inputs in)
{
    library().warm();
    const auto reader = LibraryDerivation::Reader::shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(LibraryDerivation::matches(in, reader));
}

void BM_SortByName(benchmark::State& state)
{
    derive(state, library().inputs());
}
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond);

void BM_SortBySize(benchmark::State& state)
{
    auto in = library().inputs();
    in.sortByName = false;
    derive(state, in);
}
BENCHMARK(BM_SortBySize)->Unit(benchmark::kMillisecond);

void BM_SortByDate(benchmark::State& state)
{
    auto in = library().inputs();
    in.sortByDate = true;
    derive(state, in);
}
BENCHMARK(BM_SortByDate)->Unit(benchmark::kMillisecond);

void BM_TextQuery(benchmark::State& state)
{
    auto in = library().inputs();
    in.search = QStringLiteral("lagoon fern"); // matches swatch names, not palette names
    derive(state, in);
}
BENCHMARK(BM_TextQuery)->Unit(benchmark::kMillisecond);

void BM_ColourQuery(benchmark::State& state)
{
    auto in = library().inputs();
    in.search = QStringLiteral("#3A7BD5");
    in.match = LibraryDerivation::rawValue(LibraryDerivation::allMatches[state.range(0)]);
    state.SetLabel(in.match.toStdString());
    derive(state, in);
}
BENCHMARK(BM_ColourQuery)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ColdDerivationBySize(benchmark::State& state)
{
    auto in = library().inputs();
    in.sortByName = false;
    const auto reader = LibraryDerivation::Reader::shared();
    for (auto _ : state) {
        state.PauseTiming();
        PaletteCache::shared().clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(LibraryDerivation::matches(in, reader));
    }
}
BENCHMARK(BM_ColdDerivationBySize)->Unit(benchmark::kMillisecond)->Iterations(3);

void frame(benchmark::State& state, bool tiles)
{
    auto& lib = library();
    lib.warm();
    auto& p = Preferences::shared();
    p.setPaletteLocations({lib.locations[0]});
    p.setLibraryCollapsed({});
    p.setLibraryExpanded({lib.locations[0].id.toString(QUuid::WithoutBraces).toUpper()});
    p.setLibraryTiles(tiles);
    p.setAvailablePalettes(tiles ? lib.tileEntries : lib.entries.mid(0, 15));
    LibraryView view;
    view.resize(452, 1400);
    view.list()->resize(452, tiles ? 480 : 15 * 54 + 40);
    QPixmap target(view.list()->viewport()->size());
    for (auto _ : state)
        view.list()->viewport()->render(&target);
    p.setLibraryTiles(false);
}

void BM_ListFrame15Rows(benchmark::State& state)
{
    frame(state, false);
}
BENCHMARK(BM_ListFrame15Rows)->Unit(benchmark::kMillisecond);

void BM_GridFrame16Tiles(benchmark::State& state)
{
    frame(state, true);
}
BENCHMARK(BM_GridFrame16Tiles)->Unit(benchmark::kMillisecond);

void BM_PalettesMenu(benchmark::State& state)
{
    auto& lib = library();
    lib.warm();
    auto& p = Preferences::shared();
    p.setPaletteLocations(lib.locations);
    p.setAvailablePalettes(lib.entries);
    AppState& workspace = Workspaces::shared().frontmost();
    for (auto _ : state) {
        QMenu menu;
        PaletteList::fill(menu, workspace);
        benchmark::DoNotOptimize(menu.actions().size());
    }
}
BENCHMARK(BM_PalettesMenu)->Unit(benchmark::kMillisecond);

// --- The window over the whole library -------------------------------------------

// The settings as the program holds them with the library listed and the
// cache warm (the palette field and the window read it ahead).
void useWholeLibrary()
{
    auto& lib = library();
    lib.warm();
    auto& p = Preferences::shared();
    p.setPaletteLocations(lib.locations);
    p.setLibraryTiles(false);
    p.setLibraryCollapsed({});
    p.setLibraryExpanded({});
    p.setLibrarySortByDate(false);
    p.setLibrarySortByName(true);
    p.setLibrarySortAscending(true);
    p.setAvailablePalettes(lib.entries);
}

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

struct OpenWindow {
    LibraryView view;
    QPixmap frame;

    OpenWindow() : frame(LibraryView::fixedWidth, 700)
    {
        view.resize(LibraryView::fixedWidth, 700);
        view.show();
        settle();
    }
    void paint() { view.render(&frame); }
    void key(int key, const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(view.searchField(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(view.searchField(), &release);
        settle();
        paint();
    }
};

void BM_WindowOpensAndPaints(benchmark::State& state)
{
    useWholeLibrary();
    for (auto _ : state) {
        auto window = std::make_unique<OpenWindow>();
        window->paint();
        state.PauseTiming();
        window.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowOpensAndPaints)->Unit(benchmark::kMillisecond);

// One key per iteration: "lagoon" typed letter by letter, then taken back
// with Backspace, over and over.
void BM_WindowTypesAKey(benchmark::State& state)
{
    useWholeLibrary();
    OpenWindow window;
    const QString word = QStringLiteral("lagoon");
    qsizetype step = 0;
    for (auto _ : state) {
        const qsizetype at = step++ % (word.size() * 2);
        if (at < word.size())
            window.key(Qt::Key_A + (word[at].unicode() - u'a'), QString(word[at]));
        else
            window.key(Qt::Key_Backspace, QString());
    }
}
BENCHMARK(BM_WindowTypesAKey)->Unit(benchmark::kMillisecond);

// A colour typed into the search, one key per iteration: its last digit
// typed, then taken back.
void BM_WindowColourSearch(benchmark::State& state)
{
    useWholeLibrary();
    OpenWindow window;
    window.view.searchField()->setText(QStringLiteral("#3A7BD"));
    window.view.setSearch(QStringLiteral("#3A7BD"));
    settle();
    int step = 0;
    for (auto _ : state) {
        if (step++ % 2 == 0)
            window.key(Qt::Key_5, QStringLiteral("5"));
        else
            window.key(Qt::Key_Backspace, QString());
    }
}
BENCHMARK(BM_WindowColourSearch)->Unit(benchmark::kMillisecond);

// The sort key cycle: name, size, date and back, each shown.
void BM_WindowChangesOrder(benchmark::State& state)
{
    useWholeLibrary();
    OpenWindow window;
    auto& p = Preferences::shared();
    LibraryDerivation::Sort sort{p.librarySortByDate(), p.librarySortByName(), p.librarySortAscending()};
    for (auto _ : state) {
        sort = LibraryDerivation::nextSort(sort);
        p.setLibrarySortByDate(sort.byDate);
        p.setLibrarySortByName(sort.byName);
        p.setLibrarySortAscending(sort.ascending);
        settle();
        window.paint();
    }
    p.setLibrarySortByDate(false);
    p.setLibrarySortByName(true);
    p.setLibrarySortAscending(true);
}
BENCHMARK(BM_WindowChangesOrder)->Unit(benchmark::kMillisecond);

} // namespace
