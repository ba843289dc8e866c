// The Bench's read-outs at the rate the Bench window redraws them: for 64
// columns against 8 open palettes of 256 swatches, resolving each tie and
// reading each column's colour and name, in sRGB and in a working space that
// needs a conversion for every key; ten wells mixed again; and one frame of a
// well-slider drag (the edit, its coalesced undo step and the redraw).
#include "Bench/Bench.h"
#include "Workspace/AppState.h"
#include "Workspace/AppUndo.h"
#include "Bench/BenchWorkspaces.h"
#include "Model/ColorNames.h"
#include "Platform/UserDefaults.h"
#include "Model/ColorProfiles.h"
#include "TaveloMix/TaveloMix.h"

#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int workspaceCount = 8;
constexpr int swatchCount = 256;
constexpr int columnCount = 64;

// How the columns are tied to the palettes.
enum class Ties {
    own,    // each swatch in its own open window: found by identity
    byName, // each window closed, the palette open in another: found by name and colour
    mixed,  // half own, a quarter by name, the rest loose colours named by an open palette or the list
};

class Registry final : public BenchWorkspaces {
public:
    std::vector<AppState*> states;
    [[nodiscard]] std::vector<AppState*> ordered() const override { return states; }
};

TvColor swatchColour(int workspace, int i)
{
    return {(i % 16) / 15.0, (i / 16) / 15.0, (workspace + 0.5) / workspaceCount, i % 5 ? 1.0 : 0.5};
}

// Eight palette-building workspaces of 256 swatches, every other one named,
// and a Bench of 64 columns tied to them as `ties` says.
struct World {
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("bench.ini"))};
    std::vector<std::unique_ptr<AppState>> workspaces;
    Registry registry;
    std::unique_ptr<Bench> bench;

    World(Ties ties, const QString& space)
    {
        QLoggingCategory::setFilterRules(QStringLiteral("app.tavelo.Tavelo.Bench.info=false"));
        ColorProfiles::shared().selectRGB(space);
        for (int w = 0; w < workspaceCount; ++w) {
            auto state = std::make_unique<AppState>(QUuid::createUuid(), false);
            std::vector<TvColor> colours;
            std::vector<std::optional<QString>> names;
            for (int i = 0; i < swatchCount; ++i) {
                colours.push_back(swatchColour(w, i));
                names.push_back(i % 2 ? std::nullopt : std::optional(QStringLiteral("Swatch %1").arg(i)));
            }
            state->setCustomPalette(colours);
            state->resetPaletteSwatchIDs();
            state->setPaletteNames(names);
            state->setCurrentPaletteName(QStringLiteral("Palette %1").arg(w));
            registry.states.push_back(state.get());
            workspaces.push_back(std::move(state));
        }
        BenchWorkspaces::setShared(&registry);
        bench = std::make_unique<Bench>(&defaults);

        std::vector<BenchColumn> columns;
        for (int c = 0; c < columnCount; ++c) {
            const int w = c % workspaceCount;
            // Late in the palette, and not at the remembered place: the longest search.
            const int i = swatchCount - 1 - 2 * (c / workspaceCount);
            const AppState& state = *workspaces[std::size_t(w)];
            const TvColor colour = state.customPalette()[std::size_t(i)];
            PaletteOrigin origin{state.currentPaletteName(), state.id(),
                                 state.paletteSwatchIDs()[std::size_t(i)], i};
            const int kind = ties == Ties::mixed ? c % 4 : (ties == Ties::own ? 0 : 1);
            BenchColumn column{QUuid::createUuid(), colour, BenchColumn::Source::paletteSwatch(origin),
                               std::nullopt};
            if (kind == 1) {
                column.source.origin.windowID = QUuid::createUuid(); // its window closed
                column.source.origin.index = 0;
            } else if (kind == 2) {
                column.source = BenchColumn::Source::staged(); // named by an open palette
            } else if (kind == 3) {
                column.source = BenchColumn::Source::derived();
                column.color = TvColor(0.31, 0.47, 0.13 + c / 1000.0, 1); // named by the list
            }
            columns.push_back(std::move(column));
        }
        bench->setBenchColumns(std::move(columns));
        readAll(); // warm the name list and the palette keys
    }

    ~World()
    {
        BenchWorkspaces::setShared(nullptr);
        bench.reset();
        ColorProfiles::shared().selectRGB(ColorProfiles::defaultRGBName);
    }

    // What the column cards read on one redraw.
    void readAll() const
    {
        for (const BenchColumn& c : bench->benchColumns()) {
            if (const PaletteOrigin* origin = c.source.paletteOrigin())
                benchmark::DoNotOptimize(bench->resolve(*origin, c.color));
            benchmark::DoNotOptimize(bench->currentColor(c));
            benchmark::DoNotOptimize(bench->name(c));
        }
    }
};

const QString sRGB = ColorProfiles::defaultRGBName;
const QString displayP3 = QStringLiteral("Display P3");

void columnsReadOut(benchmark::State& state, Ties ties, const QString& space)
{
    World world(ties, space);
    for (auto _ : state)
        world.readAll();
    state.counters["columns"] = columnCount;
}
BENCHMARK_CAPTURE(columnsReadOut, own_sRGB, Ties::own, sRGB)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(columnsReadOut, own_DisplayP3, Ties::own, displayP3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(columnsReadOut, byName_sRGB, Ties::byName, sRGB)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(columnsReadOut, byName_DisplayP3, Ties::byName, displayP3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(columnsReadOut, mixed_sRGB, Ties::mixed, sRGB)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(columnsReadOut, mixed_DisplayP3, Ties::mixed, displayP3)->Unit(benchmark::kMicrosecond);

// The same read-outs right after a palette edit: the edited palette's keys
// are worked out again once, on the first read.
void columnsReadOutAfterAnEdit(benchmark::State& state, const QString& space)
{
    World world(Ties::mixed, space);
    AppState& edited = *world.workspaces.front();
    auto colours = edited.customPalette();
    int tick = 0;
    for (auto _ : state) {
        colours[0].r = (++tick % 2) * 0.5;
        edited.setCustomPalette(colours);
        world.readAll();
    }
}
BENCHMARK_CAPTURE(columnsReadOutAfterAnEdit, sRGB, sRGB)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(columnsReadOutAfterAnEdit, DisplayP3, displayP3)->Unit(benchmark::kMicrosecond);

// Eleven columns tied to the palettes, with a well between each neighbouring pair.
struct WellWorld : World {
    WellWorld() : World(Ties::own, sRGB)
    {
        auto columns = bench->benchColumns();
        columns.resize(11);
        bench->setBenchColumns(columns);
        for (std::size_t i = 0; i + 1 < columns.size(); ++i)
            bench->toggleWell(columns[i].id, columns[i + 1].id);
        AppUndo::shared().reset();
        // One long drag: the left button is down throughout the same gesture.
        AppUndo::shared().setLeftButtonProbe([] { return true; });
    }
    ~WellWorld() { AppUndo::shared().reset(); }
};

void tenWellsRecomputed(benchmark::State& state)
{
    WellWorld world;
    for (auto _ : state) {
        for (const BenchWell& w : world.bench->benchWells())
            benchmark::DoNotOptimize(world.bench->wellColor(w));
    }
    state.counters["wells"] = double(world.bench->benchWells().size());
}
BENCHMARK(tenWellsRecomputed)->Unit(benchmark::kMicrosecond);

// One step of dragging the ratio slider of the active well: the edit with its
// coalesced undo step, then what redraws: every well card, the well editor's
// three five-colour gradients and its parents' names, and the column cards.
void sliderDragFrame(benchmark::State& state)
{
    WellWorld world;
    Bench& bench = *world.bench;
    const QUuid active = bench.benchWells()[4].id;
    double ratio = 0;
    for (auto _ : state) {
        ratio = ratio >= 1 ? 0 : ratio + 0.01;
        bench.updateWell(active, [ratio](BenchWell& w) { w.ratio = ratio; });
        for (const BenchWell& w : bench.benchWells())
            benchmark::DoNotOptimize(bench.wellColor(w));
        const BenchWell& edited = bench.benchWells()[4];
        const auto a = bench.name(edited.parentA);
        const auto b = bench.name(edited.parentB);
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        const TvColor ca =
            bench.currentColor(*std::find_if(bench.benchColumns().begin(), bench.benchColumns().end(),
                                             [&](const BenchColumn& c) { return c.id == edited.parentA; }));
        const TvColor cb =
            bench.currentColor(*std::find_if(bench.benchColumns().begin(), bench.benchColumns().end(),
                                             [&](const BenchColumn& c) { return c.id == edited.parentB; }));
        const TaveloMix::SRGB sa{ca.r, ca.g, ca.b};
        const TaveloMix::SRGB sb{cb.r, cb.g, cb.b};
        benchmark::DoNotOptimize(TaveloMix::ramp(sa, sb, edited.white, edited.black, 5));
        for (int i = 0; i < 5; ++i) {
            benchmark::DoNotOptimize(TaveloMix::mix(sa, sb, edited.ratio, i / 4.0, edited.black));
            benchmark::DoNotOptimize(TaveloMix::mix(sa, sb, edited.ratio, edited.white, i / 4.0));
        }
        world.readAll();
    }
    state.counters["undoSteps"] = double(AppUndo::shared().entries().size());
}
BENCHMARK(sliderDragFrame)->Unit(benchmark::kMicrosecond);

} // namespace
