// The Bench window: painting the whole view with 24 columns and 6 wells at
// 1400 pt, and one step of an editor slider or a well slider, from the value
// to the repainted pane.
#include "Bench/Bench.h"
#include "Platform/DesktopHints.h"
#include "Services/Typeface.h"
#include "Views/Bench/BenchEditor.h"
#include "Views/Bench/BenchView.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Measures how long the Bench takes to draw offscreen. World builds the scene: reduced motion in
// the process-wide hints, 24 columns and six wells. paintWindow renders a whole view over it,
// while editorStep changes one value and renders the editor pane. Both show the widget and drain
// pending events before timing, and both declare it after World so that it is destroyed first.
struct World {
    FixedDesktopHints hints;
    std::unique_ptr<Bench> bench;

    World()
    {
        Typeface::registerFonts();
        hints.setValues({.reduceMotion = true});
        DesktopHints::setShared(&hints);
        bench = std::make_unique<Bench>();
        for (int i = 0; i < 24; ++i)
            bench->addStagedToBench(TvColor((i % 6) / 5.0, (i / 6) / 3.0, 0.5, 1));
        // Columns 0 to 11 are joined in pairs, 0 with 1 up to 10 with 11, so 12 to 23 stay out of
        // wells. The local list keeps the ids steady while toggleWell changes the Bench.
        const auto columns = bench->benchColumns();
        for (int i = 0; i < 6; ++i)
            bench->toggleWell(columns[std::size_t(2 * i)].id, columns[std::size_t(2 * i + 1)].id);
    }
    // Runs before the members are destroyed, so the shared pointer is cleared while hints still
    // exists.
    ~World() { DesktopHints::setShared(nullptr); }
};

void paintWindow(benchmark::State& run)
{
    World world;
    BenchView view(*world.bench);
    view.resize(1400, 576);
    view.show();
    QCoreApplication::processEvents();
    QImage target(1400, 576, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : run) {
        view.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(paintWindow)->Unit(benchmark::kMillisecond);

void editorStep(benchmark::State& run, bool well)
{
    World world;
    const auto& columns = world.bench->benchColumns();
    if (well)
        world.bench->setBenchActive(BenchSelection::well(world.bench->benchWells().front().id));
    else
        world.bench->setBenchActive(BenchSelection::column(columns[20].id));
    BenchEditor pane(*world.bench);
    pane.resize(1400, BenchEditor::paneHeight);
    pane.show();
    QCoreApplication::processEvents();
    QImage target(1400, BenchEditor::paneHeight, QImage::Format_ARGB32_Premultiplied);
    int i = 0;
    for (auto _ : run) {
        // Runs from 0.00 to 0.99 and round again: i = 150 gives 0.5, and each step differs from
        // the last.
        const double v = (i++ % 100) / 100.0;
        if (well) {
            const QUuid id = world.bench->benchWells().front().id;
            world.bench->updateWell(id, [v](BenchWell& w) { w.ratio = v; });
        } else {
            static_cast<BenchColourEditor*>(pane.contentView())->edit(0, v);
        }
        pane.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK_CAPTURE(editorStep, colour, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(editorStep, well, true)->Unit(benchmark::kMillisecond);

} // namespace
