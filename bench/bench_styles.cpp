// Colours from stylesheets and pasted text.
//   Stylesheet/bootstrap: Stylesheet::read over bootstrap's compiled stylesheet
//     (bench/data/bootstrap.css, fetched by bench/fetch-data.sh); throughput in
//     bytes of the file per second. Target: at least 50 MB/s.
//   PasteColours/10000Lines: PasteColours::parse of 10,000 lines in a mix of
//     notations. Target: under 20 ms.
#include "Services/PasteColours.h"
#include "Services/Stylesheet.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

// TAVELO_BENCH_DATA must be defined by the build as a string literal, because QStringLiteral
// accepts nothing else; without it this does not compile.
QString dataPath(const QString& name)
{
    return QDir(QStringLiteral(TAVELO_BENCH_DATA)).filePath(name);
}

void stylesheetRead(benchmark::State& state)
{
    QFile file(dataPath(QStringLiteral("bootstrap.css")));
    // A missing file marks the benchmark as failed. The return is needed too, since SkipWithError
    // does not leave the function by itself.
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("bench/data/bootstrap.css is missing: run bench/fetch-data.sh");
        return;
    }
    // The raw bytes are kept beside the decoded text because throughput is counted in file bytes,
    // while QString::size() would count UTF-16 units.
    const QByteArray bytes = file.readAll();
    const QString text = QString::fromUtf8(bytes);
    qsizetype swatches = 0;
    for (auto _ : state) {
        const auto read = Stylesheet::read(text);
        // A read that yields no result shows up as -1 in the swatches counter, which keeps it
        // apart from a stylesheet with 0 swatches.
        swatches = read ? read->size() : -1;
        benchmark::DoNotOptimize(swatches);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.counters["swatches"] = double(swatches);
}
BENCHMARK(stylesheetRead)->Name("Stylesheet/bootstrap")->Unit(benchmark::kMillisecond);

void pasteColoursParse(benchmark::State& state)
{
    // The last entry is plain prose, so the timing also covers a line that names no colour.
    const QString notations[] = {
        QStringLiteral("#1E90FF"),
        QStringLiteral("  #abc"),
        QStringLiteral("rgb(255 128 0 / 50%)"),
        QStringLiteral("rgba(12, 34, 56, 0.5)"),
        QStringLiteral("hsl(210, 100%, 56%)"),
        QStringLiteral("oklch(70% 0.1 120)"),
        QStringLiteral("ff8800"),
        QStringLiteral("0x80FF8800"),
        QStringLiteral("Color.FromArgb(255, 18, 52, 86)"),
        QStringLiteral("NSColor(srgbRed: 18/255, green: 52/255, blue: 86/255, alpha: 1)"),
        QStringLiteral("[UIColor colorWithRed:0.1 green:0.2 blue:0.3 alpha:1.0]"),
        QStringLiteral("Color(hue: 0.5, saturation: 1, brightness: 1)"),
        QStringLiteral("255, 128, 0"),
        QStringLiteral("<color name=\"accent\">#80FF0000</color>"),
        QStringLiteral("not a colour at all"),
    };
    QString text;
    // The text is built before the timed loop. The 15 entries repeat in order: 666 full rounds
    // make 9,990 lines, and the first 10 entries fill the rest. Every line ends in a newline, the
    // last included.
    for (int i = 0; i < 10'000; ++i)
        text += notations[i % std::size(notations)] + u'\n';
    qsizetype count = 0;
    for (auto _ : state) {
        count = PasteColours::parse(text).size();
        benchmark::DoNotOptimize(count);
    }
    // This is the count from the last run of the loop; a change in it means that timings before
    // and after do not compare like with like.
    state.counters["colours"] = double(count);
}
BENCHMARK(pasteColoursParse)->Name("PasteColours/10000Lines")->Unit(benchmark::kMillisecond);

} // namespace
