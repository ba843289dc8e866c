// The palette library at scale: 5,000 palette files in 20 watched folders,
// listed and warmed into the cache, cold (the files' pages dropped from the
// page cache) and warm, beside `cat` of the same files as the input floor.
// Warming and rescanning also report how long the main thread was kept from
// its event loop (see MainThreadWatch).
#include "EverydayNames.h"

#include "Services/PaletteLocation.h"
#include "Services/ColorList.h"
#include "Services/PaletteCache.h"
#include "Services/PaletteNameOrder.h"
#include "Services/PaletteExport.h"
#include "Services/PaletteStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int folderCount = 20;
constexpr int filesPerFolder = 250;
constexpr int coloursPerPalette = 16;

void u16(QByteArray& out, quint16 v)
{
    out.append(char(v >> 8)).append(char(v));
}
void u32(QByteArray& out, quint32 v)
{
    u16(out, quint16(v >> 16));
    u16(out, quint16(v));
}

TvColor colourAt(int seed, int i)
{
    const quint32 v = quint32(seed * 2654435761u + i * 40503u) & 0xFFFFFF;
    return TvColor(((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0, 1.0);
}

QByteArray gpl(int seed)
{
    QByteArray out("GIMP Palette\nName: Bench\nColumns: 4\n#\n");
    for (int i = 0; i < coloursPerPalette; ++i) {
        const auto c = colourAt(seed, i).rgb255();
        out += QByteArray::number(c.r) + ' ' + QByteArray::number(c.g) + ' ' + QByteArray::number(c.b) +
               "\tColour " + QByteArray::number(i) + '\n';
    }
    return out;
}

QByteArray ase(int seed)
{
    QByteArray out("ASEF");
    u16(out, 1);
    u16(out, 0);
    u32(out, coloursPerPalette);
    for (int i = 0; i < coloursPerPalette; ++i) {
        const QString name = QStringLiteral("Colour %1").arg(i);
        QByteArray body;
        u16(body, quint16(name.size() + 1));
        for (QChar ch : name)
            u16(body, ch.unicode());
        u16(body, 0);
        body.append("RGB ", 4);
        const TvColor c = colourAt(seed, i);
        for (double v : {c.r, c.g, c.b})
            u32(body, std::bit_cast<quint32>(float(v)));
        u16(body, 2);
        u16(out, 1);
        u32(out, quint32(body.size()));
        out += body;
    }
    return out;
}

QByteArray aco(int seed)
{
    QByteArray out;
    u16(out, 1);
    u16(out, coloursPerPalette);
    for (int i = 0; i < coloursPerPalette; ++i) {
        const TvColor c = colourAt(seed, i);
        u16(out, 0);
        for (double v : {c.r, c.g, c.b})
            u16(out, quint16(v * 65535));
        u16(out, 0);
    }
    return out;
}

QByteArray clr(int seed)
{
    ColorList list(QStringLiteral("Bench"));
    for (int i = 0; i < coloursPerPalette; ++i)
        list.setColor(colourAt(seed, i), QStringLiteral("Colour %1").arg(i));
    return list.data();
}

struct Library {
    QTemporaryDir root{QDir::currentPath() + QStringLiteral("/tavelo-bench-library-XXXXXX")};
    QList<PaletteLocation> locations;
    QStringList files;
    QString listFile;

    Library()
    {
        for (int f = 0; f < folderCount; ++f) {
            const QString folder = root.filePath(QStringLiteral("Folder %1").arg(f));
            QDir().mkpath(folder);
            PaletteLocation l;
            l.nickname = QStringLiteral("Folder %1").arg(f);
            l.path = folder;
            locations.append(l);
            for (int i = 0; i < filesPerFolder; ++i) {
                const int seed = f * filesPerFolder + i;
                static const char* kinds[] = {"gpl", "gpl", "ase", "gpl", "aco",
                                              "ase", "clr", "gpl", "ase", "aco"};
                const char* kind = kinds[seed % 10];
                const QByteArray bytes = kind[0] == 'g'   ? gpl(seed)
                                         : kind[1] == 's' ? ase(seed)
                                         : kind[1] == 'c' ? aco(seed)
                                                          : clr(seed);
                const QString path = folder + QStringLiteral("/Palette %1.").arg(i) + QLatin1StringView(kind);
                QFile file(path);
                file.open(QIODevice::WriteOnly);
                file.write(bytes);
                files.append(path);
            }
        }
        listFile = root.filePath(QStringLiteral("files.txt"));
        QFile list(listFile);
        list.open(QIODevice::WriteOnly);
        list.write(files.join(u'\n').toUtf8());
        ::sync();
    }

    // Drops the files' pages from the page cache, so the next read goes to disk.
    void dropPages() const
    {
        for (const QString& path : files) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
            if (fd >= 0) {
                ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
                ::close(fd);
            }
        }
    }
};

Library& library()
{
    static Library lib; // removed with its folder at exit
    return lib;
}

// Watches the main thread with a 1 ms timer while the event loop runs: the
// longest wall-clock gap between ticks (which on a loaded machine includes
// time the thread was not scheduled at all) and the longest stretch of the
// thread's own CPU time between ticks (what the work itself kept it busy).
struct MainThreadWatch {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 lastCpu = 0;
    qint64 maxGapNs = 0;
    qint64 maxBusyNs = 0;

    static qint64 threadCpuNs()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
    }

    MainThreadWatch()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
        clock.start();
        lastCpu = threadCpuNs();
        timer.start();
    }
    void tick()
    {
        const qint64 now = clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        maxGapNs = std::max(maxGapNs, now - last);
        maxBusyNs = std::max(maxBusyNs, cpu - lastCpu);
        last = now;
        lastCpu = cpu;
    }
    void finish() { tick(); }
};

// Per run, the longest stretches seen; reported as the worst run and the
// median run (on a shared, loaded machine single stalls of the whole process
// show up in the worst figure).
struct Blocks {
    std::vector<double> gapMs;
    std::vector<double> busyMs;
    void take(const MainThreadWatch& w)
    {
        gapMs.push_back(w.maxGapNs / 1e6);
        busyMs.push_back(w.maxBusyNs / 1e6);
    }
    static double median(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    }
    static double worst(const std::vector<double>& v)
    {
        return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
    }
    void report(benchmark::State& state) const
    {
        state.counters["mainGapMsMedian"] = median(gapMs);
        state.counters["mainGapMsWorst"] = worst(gapMs);
        state.counters["mainBusyMsMedian"] = median(busyMs);
        state.counters["mainBusyMsWorst"] = worst(busyMs);
    }
};

void warmAll(PaletteCache& cache, const QList<PaletteStore::Entry>& entries, Blocks& blocks)
{
    MainThreadWatch watch;
    QEventLoop loop;
    bool done = false;
    cache.warm(entries, [&] {
        done = true;
        loop.quit();
    });
    if (!done)
        loop.exec();
    watch.finish();
    blocks.take(watch);
}

void catAll(benchmark::State& state, bool cold)
{
    Library& lib = library();
    const QByteArray command = "xargs -d '\\n' -a '" + QFile::encodeName(lib.listFile) + "' cat > /dev/null";
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            lib.dropPages();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(std::system(command.constData()));
    }
    state.counters["files"] = double(lib.files.size());
}
BENCHMARK_CAPTURE(catAll, cold, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(catAll, warm, false)->Unit(benchmark::kMillisecond)->UseRealTime();

void listLibrary(benchmark::State& state, bool cold)
{
    Library& lib = library();
    qsizetype count = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            lib.dropPages();
            state.ResumeTiming();
        }
        count = PaletteStore::available(lib.locations, std::nullopt).size();
    }
    state.counters["entries"] = double(count);
}
BENCHMARK_CAPTURE(listLibrary, cold, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(listLibrary, warm, false)->Unit(benchmark::kMillisecond)->UseRealTime();

// The listing in the background, as a rescan runs it, with the main thread watched.
void listInBackground(benchmark::State& state)
{
    Library& lib = library();
    Blocks blocks;
    for (auto _ : state) {
        MainThreadWatch watch;
        QEventLoop loop;
        QFutureWatcher<QList<PaletteStore::Entry>> future;
        QObject::connect(&future, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        future.setFuture(
            QtConcurrent::run([&] { return PaletteStore::available(lib.locations, std::nullopt); }));
        loop.exec();
        watch.finish();
        blocks.take(watch);
        benchmark::DoNotOptimize(future.result().size());
    }
    blocks.report(state);
}
BENCHMARK(listInBackground)->Unit(benchmark::kMillisecond)->UseRealTime();

void warmCache(benchmark::State& state, bool coldPages)
{
    Library& lib = library();
    const QList<PaletteStore::Entry> entries = PaletteStore::available(lib.locations, std::nullopt);
    Blocks blocks;
    qsizetype swatches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (coldPages)
            lib.dropPages();
        PaletteCache cache;
        state.ResumeTiming();
        warmAll(cache, entries, blocks);
        state.PauseTiming();
        swatches = cache.swatches(entries.last()).size();
        state.ResumeTiming();
    }
    state.counters["entries"] = double(entries.size());
    blocks.report(state);
    state.counters["lastSwatches"] = double(swatches);
}
BENCHMARK_CAPTURE(warmCache, coldPages, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(warmCache, warmPages, false)->Unit(benchmark::kMillisecond)->UseRealTime();

// Everything already cached: the pass only looks the keys up.
void warmCachedEntries(benchmark::State& state)
{
    Library& lib = library();
    const QList<PaletteStore::Entry> entries = PaletteStore::available(lib.locations, std::nullopt);
    PaletteCache cache;
    Blocks blocks;
    warmAll(cache, entries, blocks);
    blocks = {};
    for (auto _ : state)
        warmAll(cache, entries, blocks);
    blocks.report(state);
}
BENCHMARK(warmCachedEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

// The library the start-up benchmark watches: 5,000 GIMP palettes of 5 to 64
// named swatches (171,368 in all) with everyday names, most past ASCII,
// written as the program writes them.
struct StartLibrary {
    QTemporaryDir root{QDir::currentPath() + QStringLiteral("/tavelo-bench-start-XXXXXX")};
    QList<PaletteStore::Entry> entries;

    StartLibrary()
    {
        const QString folder = root.filePath(QStringLiteral("Palettes"));
        QDir().mkpath(folder);
        for (int p = 0; p < 5000; ++p) {
            const int count = 5 + int((quint32(p) * 2654435761u >> 7) % 60u);
            QList<TvColor> colours;
            QList<std::optional<QString>> names;
            for (int i = 0; i < count; ++i) {
                const quint32 v = (quint32(p) * 2654435761u + quint32(i) * 40503u) & 0xFFFFFFu;
                colours << TvColor(((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0, 1.0);
                names << EverydayNames::swatch(p, i);
            }
            const QString name = EverydayNames::palette(p);
            const QByteArray out = *PaletteExport::data(ExportFormat::gpl, colours, names, name, {});
            QFile file(folder + u'/' + name + QStringLiteral(".gpl"));
            file.open(QIODevice::WriteOnly);
            file.write(out);
        }
        PaletteLocation location;
        location.nickname = QStringLiteral("Palettes");
        location.path = folder;
        entries = PaletteStore::available({location}, std::nullopt);
    }
};

double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double heapMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// The read-ahead of a start with that library: the CPU of every thread of the
// process over the pass, and the heap the filled cache holds. Aims: 150 ms of
// CPU and 8 MiB.
void readAheadStartLibrary(benchmark::State& state)
{
    static StartLibrary lib;
    Blocks blocks;
    std::vector<double> cpu;
    double held = 0;
    qsizetype swatches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double heapBefore = heapMiB();
        {
            PaletteCache cache;
            const double cpuBefore = processCpuMs();
            state.ResumeTiming();
            warmAll(cache, lib.entries, blocks);
            state.PauseTiming();
            cpu.push_back(processCpuMs() - cpuBefore);
            held = heapMiB() - heapBefore;
            swatches = 0;
            for (const PaletteStore::Entry& e : lib.entries)
                swatches += cache.colors(e).size();
        }
        state.ResumeTiming();
    }
    state.counters["cpuMs"] = Blocks::median(cpu);
    state.counters["heldMiB"] = held;
    state.counters["swatches"] = double(swatches);
    blocks.report(state);
}
BENCHMARK(readAheadStartLibrary)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The check of the start listing's name order, neighbour by neighbour, done
// where the listing is made: most neighbours part at a number after the same
// word ("Café crème 12", "Café crème 13"), which needs no collator.
void noteStartListingOrder(benchmark::State& state)
{
    static StartLibrary lib;
    for (auto _ : state) {
        PaletteNameOrder::note({}); // forgets the last listing noted
        PaletteNameOrder::note(lib.entries);
    }
    benchmark::DoNotOptimize(PaletteNameOrder::of(lib.entries));
}
BENCHMARK(noteStartListingOrder)->Unit(benchmark::kMillisecond);

} // namespace

namespace {
// The readers alone, one file after another on this thread: what warming costs
// without any hand-over.
void loadSequentially(benchmark::State& state)
{
    Library& lib = library();
    const QList<PaletteStore::Entry> entries = PaletteStore::available(lib.locations, std::nullopt);
    for (auto _ : state) {
        qsizetype n = 0;
        for (const PaletteStore::Entry& e : entries)
            n += PaletteCache::load(e).size();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(loadSequentially)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

namespace {
// A second floor: open, read whole and close each file with plain system calls.
void readRaw(benchmark::State& state, bool cold)
{
    Library& lib = library();
    std::vector<QByteArray> paths;
    for (const QString& p : lib.files)
        paths.push_back(QFile::encodeName(p));
    char buffer[64 * 1024];
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            lib.dropPages();
            state.ResumeTiming();
        }
        qint64 total = 0;
        for (const QByteArray& p : paths) {
            const int fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                total += n;
            ::close(fd);
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK_CAPTURE(readRaw, cold, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(readRaw, warm, false)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

#include "Platform/UserDefaults.h"
#include "Settings/Preferences.h"
#include "Model/ColorProfiles.h"

namespace {
// A rescan of the whole library through the settings, the main thread watched
// from the start of the rescan until its listing is published.
void rescanThroughSettings(benchmark::State& state)
{
    Library& lib = library();
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.ini")));
    ColorProfiles profiles{QStringList{}};
    Preferences prefs(defaults, profiles);
    prefs.setPaletteLocations(lib.locations);
    Blocks blocks;
    double rescanCallMs = 0;
    for (auto _ : state) {
        MainThreadWatch watch;
        QEventLoop loop;
        QObject::connect(&prefs, &Preferences::rescanFinished, &loop, &QEventLoop::quit);
        QElapsedTimer call;
        call.start();
        prefs.rescanPalettes();
        rescanCallMs = std::max(rescanCallMs, call.nsecsElapsed() / 1e6);
        loop.exec();
        watch.finish();
        blocks.take(watch);
    }
    state.counters["entries"] = double(prefs.availablePalettes().size());
    state.counters["rescanCallMs"] = rescanCallMs;
    blocks.report(state);
}
BENCHMARK(rescanThroughSettings)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
