// The settings record and the colour-vision simulation: one save of a large
// record (50 watched folders, 500 palette view entries, 12 recent colours),
// its decoding, and simulating a million colours.
#include "Settings/Preferences.h"
#include "Settings/PreferencesStored.h"

#include "Platform/UserDefaults.h"
#include "Model/ColorProfiles.h"
#include "Services/Vision.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Builds one large settings record in a temporary folder and times saving it, parsing it back and,
// separately, simulating colour vision over a million colours. The members are declared in the
// order they depend on each other: the folder exists before the defaults file placed in it, and
// the preferences are built last from both the defaults and the profiles. The two record
// benchmarks share this one instance through fixture(), while the simulation makes its own input.
struct Fixture {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.ini"))};
    ColorProfiles profiles{QStringList{}};
    Preferences prefs{defaults, profiles};

    Fixture()
    {
        QList<PaletteLocation> locations;
        for (int i = 0; i < 50; ++i) {
            PaletteLocation l;
            l.nickname = QStringLiteral("Folder %1").arg(i);
            l.path = QStringLiteral("/nonexistent/palettes/folder-%1").arg(i);
            l.tag = i % 8;
            // The modulo keeps the fill letter within a to z, so folder 26 starts again at 'a'.
            l.bookmark = QByteArray(120, char('a' + i % 26));
            locations.append(l);
        }
        prefs.setPaletteLocations(locations);
        QMap<QString, QString> views;
        for (int i = 0; i < 500; ++i)
            views.insert(QStringLiteral("/home/someone/Palettes/Palette number %1.ase").arg(i),
                         i % 2 ? QStringLiteral("tiles") : QStringLiteral("columns"));
        prefs.setPaletteViews(views);
        QList<TvColor> recents;
        for (int i = 0; i < 12; ++i)
            recents.append(TvColor(i / 12.0, 0.5, 1 - i / 12.0, 1));
        prefs.setRecents(recents);
    }
};

Fixture& fixture()
{
    // Built on the first call and then kept; callers fetch it before their timed loop, so filling
    // the record is not measured.
    static Fixture f;
    return f;
}

void persistLargeRecord(benchmark::State& state)
{
    Preferences& p = fixture().prefs;
    for (auto _ : state)
        p.persist();
    state.counters["bytes"] = double(fixture().defaults.string(Preferences::recordKey)->size());
}
BENCHMARK(persistLargeRecord)->Unit(benchmark::kMicrosecond);

void decodeLargeRecord(benchmark::State& state)
{
    // Saving first puts the record in place even when a filter runs this benchmark alone.
    fixture().prefs.persist();
    const QByteArray json = fixture().defaults.string(Preferences::recordKey)->toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(Preferences::Stored::fromJson(json));
}
BENCHMARK(decodeLargeRecord)->Unit(benchmark::kMicrosecond);

// Colours of 8-bit components, as palettes hold them; of components just off
// the 8-bit steps; or of any double in 0...1 (edited and blended colours).
enum class Components { eightBit, offGrid, anyValue };

void simulateMillion(benchmark::State& state, Vision vision, Components components)
{
    std::vector<TvColor> colours;
    colours.reserve(1'000'000);
    // Xorshift state must not be zero, or it would stay zero; a fixed start gives every run the
    // same colours.
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        // The top 53 bits fit a double exactly, so the result lies in 0 up to but not including 1.
        return double(seed >> 11) / double(1ull << 53);
    };
    for (std::size_t i = 0; i < 1'000'000; ++i) {
        // Multiplying by an odd number modulo 2^24 never repeats within the million indices, so
        // the packed colours are all distinct: i = 1 gives 0x3779B1, components 55, 121 and 177.
        const std::size_t v = (i * 2654435761u) & 0xFFFFFF;
        if (components == Components::anyValue) {
            colours.emplace_back(next(), next(), next(), 1.0);
            continue;
        }
        // Dividing by 255.37 moves nonzero components off the 8-bit steps yet keeps them below 1:
        // 128 lands at about 127.81 steps.
        const double scale = components == Components::eightBit ? 255.0 : 255.37;
        colours.emplace_back(((v >> 16) & 0xFF) / scale, ((v >> 8) & 0xFF) / scale, (v & 0xFF) / scale, 1.0);
    }
    for (auto _ : state) {
        // Summing a component of each result keeps the simulation from being optimised away.
        double sum = 0;
        for (const TvColor& c : colours)
            sum += Visions::simulate(vision, c).g;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK_CAPTURE(simulateMillion, protanopia8bit, Vision::protanopia, Components::eightBit)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(simulateMillion, tritanopia8bit, Vision::tritanopia, Components::eightBit)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(simulateMillion, achromatopsia8bit, Vision::achromatopsia, Components::eightBit)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(simulateMillion, protanopiaOffGrid, Vision::protanopia, Components::offGrid)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(simulateMillion, protanopiaAnyValue, Vision::protanopia, Components::anyValue)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(simulateMillion, tritanopiaAnyValue, Vision::tritanopia, Components::anyValue)
    ->Unit(benchmark::kMillisecond);

} // namespace
