// Colour code in every format, and the slowest lightness search.
#include "Model/ColorFormat.h"
#include "Model/Contrast.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int colourCount = 100'000;

const std::vector<TvColor>& colours()
{
    static const std::vector<TvColor> all = [] {
        std::mt19937 random(7);
        std::uniform_real_distribution<double> unit(0, 1);
        std::vector<TvColor> out;
        out.reserve(colourCount);
        for (int i = 0; i < colourCount; ++i) {
            // One colour in four is translucent, so the alpha siblings are written too.
            const double alpha = i % 4 == 0 ? unit(random) : 1.0;
            out.push_back({unit(random), unit(random), unit(random), alpha});
        }
        return out;
    }();
    return all;
}

const QString name = QStringLiteral("Burnt Orange");

// Every format for every colour: items are codes written.
void everyFormat(benchmark::State& state, FormatOptions options)
{
    const auto formats = allCases<ColorFormat>();
    for (auto _ : state) {
        for (const TvColor& c : colours()) {
            for (const ColorFormat f : formats)
                benchmark::DoNotOptimize(ColorFormats::string(f, c, name, options));
        }
    }
    state.SetItemsProcessed(state.iterations() * colourCount * qint64(formats.size()));
}

void BM_CodesEveryFormat(benchmark::State& state)
{
    everyFormat(state, {});
}
BENCHMARK(BM_CodesEveryFormat)->Unit(benchmark::kMillisecond);

void BM_CodesEveryFormatAllSwitches(benchmark::State& state)
{
    FormatOptions options;
    options.useFractions = true;
    options.removeWhitespace = true;
    options.cssUppercase = true;
    everyFormat(state, options);
}
BENCHMARK(BM_CodesEveryFormatAllSwitches)->Unit(benchmark::kMillisecond);

// One format at a time, to find the slowest.
void BM_CodesOneFormat(benchmark::State& state)
{
    const ColorFormat format = allCases<ColorFormat>()[std::size_t(state.range(0))];
    state.SetLabel(caseName(format).toStdString());
    const FormatOptions options;
    for (auto _ : state) {
        for (const TvColor& c : colours())
            benchmark::DoNotOptimize(ColorFormats::string(format, c, name, options));
    }
    state.SetItemsProcessed(state.iterations() * colourCount);
}
BENCHMARK(BM_CodesOneFormat)->DenseRange(0, 42)->Unit(benchmark::kMillisecond);

// The longest walk: a test no candidate passes (a ratio above 21), from a
// vivid colour whose chroma must be eased by bisection at almost every step.
void BM_ReachWorstCase(benchmark::State& state)
{
    const TvColor moving{0.0, 0.0, 1.0, 1.0};
    const TvColor ground{0.5, 0.5, 0.5, 1.0};
    long candidates = 0;
    for (auto _ : state) {
        candidates = 0;
        const auto reached = Contrast::reach(moving, [&](const TvColor& c) {
            ++candidates;
            return Contrast::wcagRatio(c, ground) + 1e-9 >= 21.5;
        });
        benchmark::DoNotOptimize(reached);
    }
    state.counters["candidates"] = double(candidates);
}
BENCHMARK(BM_ReachWorstCase)->Unit(benchmark::kMillisecond);

} // namespace
