// The colour value: hex text and CMYK per colour in several spaces, and naming.
#include "Model/ColorNames.h"
#include "Model/TvColor.h"
#include "Model/ColorProfiles.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Times colour conversion and naming over repeatable, scattered 8-bit colours. sampleColors makes
// its list before timing starts, and the loops that use it go round it by masking the index, which
// needs a power-of-two size. The hex runs switch the profile in the shared ColorProfiles and put
// the default back, while the CMYK runs use an instance of their own. Naming is timed on a fresh
// object, with new colours and with repeated ones.
std::vector<TvColor> sampleColors(std::size_t n)
{
    std::vector<TvColor> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // An odd multiplier cut to 24 bits gives a different colour for each index below 2^24.
        // Index 1 gives 0x3779B1: red 55, green 121, blue 177.
        const std::size_t v = (i * 2654435761u) & 0xFFFFFF;
        out.emplace_back(((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0, 1.0);
    }
    return out;
}

void hexIn(benchmark::State& state, const char* space)
{
    ColorProfiles::shared().selectRGB(QString::fromLatin1(space));
    const auto colors = sampleColors(4096);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(colors[i++ & 4095].hex());
    }
    ColorProfiles::shared().selectRGB(ColorProfiles::defaultRGBName);
}
BENCHMARK_CAPTURE(hexIn, sRGB, "sRGB IEC61966-2.1");
BENCHMARK_CAPTURE(hexIn, DisplayP3, "Display P3");

void cmykThrough(benchmark::State& state, const char* profile)
{
    ColorProfiles profiles;
    profiles.loadIfNeeded();
    profiles.selectCMYK(QString::fromLatin1(profile));
    // Compares the selected name with the one asked for, so a missing profile isn't timed as if it
    // were there.
    if (QString::fromLatin1(profile) != profiles.selectedCMYK()) {
        state.SkipWithError("profile not installed");
        return;
    }
    const ColorSpace& space = profiles.cmykSpace();
    const auto colors = sampleColors(4096);
    std::size_t i = 0;
    for (auto _ : state) {
        const TvColor& c = colors[i++ & 4095];
        benchmark::DoNotOptimize(space.cmykFromSRGB(c.r, c.g, c.b));
    }
}
BENCHMARK_CAPTURE(cmykThrough, DeviceCMYK, "Device CMYK");
// The description of Debian's ghostscript default CMYK profile.
BENCHMARK_CAPTURE(cmykThrough, ICCProfile, "Artifex CMYK SWOP Profile");

void namesColdLoad(benchmark::State& state)
{
    for (auto _ : state) {
        ColorNames names;
        benchmark::DoNotOptimize(names.count());
    }
}
BENCHMARK(namesColdLoad)->Unit(benchmark::kMillisecond);

void namesUncached(benchmark::State& state)
{
    ColorNames names;
    names.count();
    std::size_t i = 0;
    for (auto _ : state) {
        // A new 8-bit colour every time, so every call searches.
        const std::size_t v = (i++ * 2654435761u) & 0xFFFFFF;
        benchmark::DoNotOptimize(
            names.name(TvColor(((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0)));
    }
}
// Far below the 16,777,216 possible values, so no colour comes back within a run to meet a cached
// answer.
BENCHMARK(namesUncached)->Iterations(200000);

void namesCached(benchmark::State& state)
{
    ColorNames names;
    const auto colors = sampleColors(1024);
    for (const TvColor& c : colors)
        names.name(c);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(names.name(colors[i++ & 1023]));
}
BENCHMARK(namesCached);

} // namespace
