// The workspace model: generating bands (a cache miss at the largest counts,
// and a hit), writing the saved record of a full palette, and an undo step
// over a full palette.
#include "Workspace/AppState.h"
#include "Workspace/AppUndo.h"
#include "Workspace/WorkspaceServices.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Fills a palette to AppState::maxSwatches. The first component cycles through 16 levels and the
// second rises once per 16 entries, by integer division; every third entry, from 0, gets 0.5 as
// its last component. Entry 18 is therefore (2/15, 1/15, 0.5, 0.5).
std::vector<TvColor> fullPalette()
{
    std::vector<TvColor> colors;
    for (int i = 0; i < int(AppState::maxSwatches); ++i)
        colors.emplace_back((i % 16) / 15.0, (i / 16) / 15.0, 0.5, i % 3 ? 1.0 : 0.5);
    return colors;
}

// Names the even positions and leaves the odd ones empty, so named and unnamed swatches are mixed:
// n = 5 names 0, 2 and 4.
std::vector<std::optional<QString>> someNames(std::size_t n)
{
    std::vector<std::optional<QString>> names(n);
    for (std::size_t i = 0; i < n; i += 2)
        names[i] = QStringLiteral("Swatch %1").arg(i);
    return names;
}

// Sets the workspace up outside the timed loop, then times setFirst together with the currentBands
// call that follows it.
void bandsMiss(benchmark::State& state, HarmonyMode mode, BlendSpace space)
{
    AppState workspace(QUuid::createUuid(), false);
    workspace.setMode(mode);
    workspace.setStepCount(AppState::maxSteps);
    workspace.setShadesPerAnchor(AppState::maxRestoredShades);
    workspace.setBlendSpace(space);
    // The seeds differ only in the third component, by 0.01, so both ask for nearly the same work
    // while still being different colours.
    const TvColor seeds[2] = {TvColor{0.8, 0.3, 0.1, 1}, TvColor{0.8, 0.3, 0.11, 1}};
    std::size_t i = 0;
    std::size_t colours = 0;
    for (auto _ : state) {
        // The low bit of i picks seed 0, 1, 0, 1, so no iteration repeats the colour of the one
        // before it.
        workspace.setFirst(seeds[i++ & 1]); // a new key each time
        colours = workspace.currentBands()->swatches.size();
        benchmark::DoNotOptimize(colours);
    }
    state.counters["colours"] = double(colours);
}
BENCHMARK_CAPTURE(bandsMiss, analogous_okLab, HarmonyMode::analogous, BlendSpace::okLab)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bandsMiss, analogous_sRGB, HarmonyMode::analogous, BlendSpace::sRGB)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bandsMiss, square_okLab, HarmonyMode::square, BlendSpace::okLab)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bandsMiss, ramp_okLab, HarmonyMode::ramp, BlendSpace::okLab)->Unit(benchmark::kMicrosecond);

void bandsHit(benchmark::State& state)
{
    AppState workspace(QUuid::createUuid(), false);
    workspace.setMode(HarmonyMode::analogous);
    workspace.setStepCount(AppState::maxSteps);
    workspace.setShadesPerAnchor(AppState::maxRestoredShades);
    workspace.setBlendSpace(BlendSpace::okLab);
    workspace.setFirst(TvColor{0.8, 0.3, 0.1, 1});
    // This call generates the bands before timing starts. No setting changes afterwards, so the
    // loop repeats the same request.
    benchmark::DoNotOptimize(workspace.currentBands());
    for (auto _ : state)
        benchmark::DoNotOptimize(workspace.currentBands());
}
BENCHMARK(bandsHit);

void persistNowFullPalette(benchmark::State& state)
{
    AppState workspace(QUuid::createUuid(), false);
    workspace.setCustomPalette(fullPalette());
    workspace.resetPaletteSwatchIDs();
    // The list is sized from the palette the workspace actually holds, so there is one entry per
    // swatch.
    workspace.setPaletteNames(someNames(workspace.customPalette().size()));
    workspace.setFirst(TvColor{0.2, 0.4, 0.6, 1});
    workspace.setModeSizes({{QStringLiteral("window"), QSizeF(452, 700)}});
    for (auto _ : state)
        workspace.persistNow();
}
BENCHMARK(persistNowFullPalette)->Unit(benchmark::kMicrosecond);

// Sets up and tears down the process-wide undo state around one workspace, so that one benchmark's
// history and hooks do not reach the next.
struct UndoWorld {
    std::unique_ptr<AppState> workspace;
    UndoWorld() : workspace(std::make_unique<AppState>(QUuid::createUuid(), false))
    {
        AppUndo::shared().reset();
        // A fixed answer of false keeps the run independent of the real mouse button.
        AppUndo::shared().setLeftButtonProbe([] { return false; });
        auto* w = workspace.get();
        // The lookup holds a raw pointer, and any id but this workspace's gives null. It is valid
        // only while the workspace lives.
        WorkspaceServices::shared().existing = [w](const QUuid& id) { return id == w->id() ? w : nullptr; };
        w->setCustomPalette(fullPalette());
        w->resetPaletteSwatchIDs();
        w->setPaletteNames(someNames(w->customPalette().size()));
    }
    ~UndoWorld()
    {
        // The destructor body runs before the workspace member is destroyed, so the lookup is
        // replaced while its pointer is still good.
        WorkspaceServices::resetToDefaults();
        AppUndo::shared().reset();
    }
};

void checkpointFullPalette(benchmark::State& state)
{
    UndoWorld world;
    for (auto _ : state)
        world.workspace->checkpointPalette(std::nullopt);
}
BENCHMARK(checkpointFullPalette)->Unit(benchmark::kMicrosecond);

void checkpointAndUndoFullPalette(benchmark::State& state)
{
    UndoWorld world;
    const auto colors = fullPalette();
    for (auto _ : state) {
        // The palette is not edited between checkpoint and undo, so the time is that of the pair;
        // compare it with checkpointFullPalette to judge the undo's share.
        world.workspace->checkpointPalette(std::nullopt);
        AppUndo::shared().undo();
    }
}
BENCHMARK(checkpointAndUndoFullPalette)->Unit(benchmark::kMicrosecond);

} // namespace
