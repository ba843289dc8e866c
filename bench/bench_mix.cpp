// Pigment mixing at the rates the Bench needs: one well's colour, and the
// 15-colour ramp the well editor redraws while the pointer moves.
#include "TaveloMix/TaveloMix.h"

#include <benchmark/benchmark.h>

namespace {

const TaveloMix::SRGB blue{0.1, 0.2, 0.9};
const TaveloMix::SRGB yellow{0.95, 0.85, 0.1};

void BM_Mix(benchmark::State& state)
{
    double t = 0;
    for (auto _ : state) {
        t = t >= 1 ? 0 : t + 0.013; // vary the ratio so nothing is folded away
        benchmark::DoNotOptimize(TaveloMix::mix(blue, yellow, t, 0.2, 0.1));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Mix);

// A mix that needs the chroma search of the gamut map.
void BM_MixOutOfGamut(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TaveloMix::mix({1, 0, 0}, {1, 1, 0}, 0.5));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MixOutOfGamut);

void BM_Ramp15(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TaveloMix::ramp(blue, yellow, 0.2, 0.1, 15));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Ramp15)->Unit(benchmark::kMicrosecond);

} // namespace
