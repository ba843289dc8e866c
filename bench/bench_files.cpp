// Palette files: ASE and GPL written and read with 256 and 100,000 entries,
// and the PNG picture of a full hand-built palette (256 swatches).
#include "Services/PaletteExport.h"
#include "Services/PaletteFile.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

struct Palette {
    QList<TvColor> colors;
    QList<std::optional<QString>> names;
};

// Named swatches (names given, so the colour-name list is not measured);
// one colour in `translucentEvery` translucent (0: none).
Palette palette(qsizetype count, int translucentEvery = 4)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0, 1);
    Palette p;
    p.colors.reserve(count);
    p.names.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        p.colors.append({unit(random), unit(random), unit(random),
                         translucentEvery > 0 && i % translucentEvery == 0 ? 0.5 : 1.0});
        p.names.append(QStringLiteral("Swatch number %1").arg(i));
    }
    return p;
}

void write(benchmark::State& state, ExportFormat format)
{
    const Palette p = palette(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(PaletteExport::data(format, p.colors, p.names, QStringLiteral("Bench"), {}));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void read(benchmark::State& state, ExportFormat format)
{
    const Palette p = palette(state.range(0));
    const QByteArray bytes = *PaletteExport::data(format, p.colors, p.names, QStringLiteral("Bench"), {});
    const auto reader = format == ExportFormat::ase ? PaletteFile::ase : PaletteFile::gpl;
    for (auto _ : state)
        benchmark::DoNotOptimize(reader(bytes));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_AseWrite(benchmark::State& state)
{
    write(state, ExportFormat::ase);
}
void BM_AseRead(benchmark::State& state)
{
    read(state, ExportFormat::ase);
}
void BM_GplWrite(benchmark::State& state)
{
    write(state, ExportFormat::gpl);
}
void BM_GplRead(benchmark::State& state)
{
    read(state, ExportFormat::gpl);
}
// Opaque swatches, and one in four translucent: their checkerboard gives
// more than 256 colours, so the picture is written without a colour table.
void BM_PngExport(benchmark::State& state)
{
    const Palette p = palette(state.range(0), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(PaletteExport::data(ExportFormat::png, p.colors, p.names, {}, {}));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_AseWrite)->Arg(256)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AseRead)->Arg(256)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GplWrite)->Arg(256)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GplRead)->Arg(256)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngExport)->Args({256, 0})->Args({256, 4})->Unit(benchmark::kMillisecond);
