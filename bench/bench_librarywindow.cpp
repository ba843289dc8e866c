// The Palette Library window in the real program (on the offscreen platform),
// from a cold start: the program made and launched with 5,000 palettes in 40
// watched folders (5 to 64 named swatches each), its read-ahead left to finish
// as at any start, then the window opened the first time through the program
// and "lagoon" typed into its search field key by key. Each figure is the
// main thread's CPU from the action until the window has painted the result
// into its surface. Aims: opening within 20 ms, every key within 8 ms, the
// first included; and the window painted before it is first exposed.
#include "App/Program.h"
#include "App/TaveloApp.h"
#include "Services/PaletteCache.h"
#include "Services/PaletteExport.h"
#include "Settings/Preferences.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

// Under callgrind (--collect-atstart=no) each phase is collected and dumped
// on its own: the opening, the first key and the later keys.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define PHASE_START() CALLGRIND_START_INSTRUMENTATION
#define PHASE_END(name) CALLGRIND_DUMP_STATS_AT(name)
#else
#define PHASE_START()
#define PHASE_END(name)
#endif

#include <algorithm>
#include <ctime>

#include <sys/resource.h>
#include <memory>

namespace {

// Pages the main thread was handed (each a trap into the system, about
// 10 µs on a virtual machine): memory a phase touched for the first time.
long threadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

const QStringList words{QStringLiteral("Blue"),   QStringLiteral("Coral"),  QStringLiteral("Sand"),
                        QStringLiteral("Moss"),   QStringLiteral("Slate"),  QStringLiteral("Ember"),
                        QStringLiteral("Lagoon"), QStringLiteral("Rust"),   QStringLiteral("Ivory"),
                        QStringLiteral("Plum"),   QStringLiteral("Fern"),   QStringLiteral("Dusk"),
                        QStringLiteral("Ochre"),  QStringLiteral("Teal"),   QStringLiteral("Pearl"),
                        QStringLiteral("Cobalt")};

// 5,000 palettes in 40 folders, written once.
QList<PaletteLocation> writeLibrary(const QString& root)
{
    QList<PaletteLocation> locations;
    int seed = 0;
    for (int f = 0; f < 40; ++f) {
        PaletteLocation location;
        location.nickname = QStringLiteral("Folder %1").arg(f);
        location.path = root + QStringLiteral("/f%1").arg(f);
        QDir().mkpath(location.path);
        locations << location;
        for (int p = 0; p < 125; ++p, ++seed) {
            const int count = 5 + int((quint32(seed) * 2654435761u >> 7) % 60u);
            QList<TvColor> colours;
            QList<std::optional<QString>> names;
            for (int i = 0; i < count; ++i) {
                const quint32 v = quint32(seed * 2654435761u + i * 40503u) & 0xFFFFFF;
                colours << TvColor(((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0, 1.0);
                const quint32 h = quint32(seed) * 2246822519u + quint32(i) * 3266489917u;
                names << words[qsizetype(h % 16u)] + u' ' + words[qsizetype((h >> 8) % 16u)] + u' ' +
                             QString::number(i + 1);
            }
            const QString name = QStringLiteral("%1 %2").arg(words[seed % 16]).arg(seed);
            QFile out(location.path + u'/' + name + QStringLiteral(".gpl"));
            if (out.open(QIODevice::WriteOnly))
                out.write(*PaletteExport::data(ExportFormat::gpl, colours, names, name, {}));
        }
    }
    return locations;
}

// Sees the Library window's first paint and first expose, and counts its paints.
class Watch : public QObject {
public:
    int paints = 0;
    bool exposed = false;
    bool paintedBeforeExposed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QString title = QStringLiteral("Palette Library");
        if (event->type() == QEvent::Paint) {
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow() &&
                                                                 widget->windowTitle() == title) {
                if (paints == 0 && !exposed)
                    paintedBeforeExposed = true;
                ++paints;
            }
        } else if (event->type() == QEvent::Expose) {
            if (auto* window = qobject_cast<QWindow*>(watched); window && window->title() == title)
                exposed = exposed || window->isExposed();
        }
        return QObject::eventFilter(watched, event);
    }
};

// Runs the loop until the window has painted once more (or 3 s have passed),
// then until nothing more is waiting.
void untilPainted(const Watch& watch, int before)
{
    QElapsedTimer clock;
    clock.start();
    while (watch.paints <= before && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void BM_LibraryWindowFromColdStart(benchmark::State& state)
{
    static QTemporaryDir dir;
    const QList<PaletteLocation> locations = writeLibrary(dir.path());
    // Never ended: the program would outlive the application object at exit.
    static TaveloApp* app = Program::makeApplication().release();
    app->launch({});
    Preferences::shared().setPaletteLocations(locations);
    // The read-ahead of every start, left to finish.
    QElapsedTimer clock;
    clock.start();
    while (PaletteCache::shared().count() < 5000 && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (PaletteCache::shared().count() < 5000) {
        state.SkipWithError("the library was not read ahead within 60 s");
        return;
    }
    Watch watch;
    qApp->installEventFilter(&watch);
    for (auto _ : state) {
        PHASE_START();
        const long openingFaults = threadFaults();
        const double opening = threadCpuMs();
        QWidget* window = app->openWindow(TaveloApp::libraryScene);
        untilPainted(watch, 0);
        PHASE_END("open");
        state.counters["open_cpu_ms"] = threadCpuMs() - opening;
        state.counters["open_faults"] = double(threadFaults() - openingFaults);
        state.counters["painted_before_exposed"] = watch.paintedBeforeExposed ? 1 : 0;
        auto* field = window ? window->findChild<QLineEdit*>() : nullptr;
        if (!field) {
            state.SkipWithError("no search field");
            return;
        }
        double first = 0;
        double slowest = 0;
        double later = 0;
        const QString word = QStringLiteral("lagoon");
        for (qsizetype i = 0; i < word.size(); ++i) {
            const long typingFaults = threadFaults();
            const double typing = threadCpuMs();
            const int paints = watch.paints;
            const int key = Qt::Key_A + (word[i].unicode() - u'a');
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(word[i]));
            QCoreApplication::sendEvent(field, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(word[i]));
            QCoreApplication::sendEvent(field, &release);
            untilPainted(watch, paints);
            const double ms = threadCpuMs() - typing;
            PHASE_END(i == 0 ? "first key" : "later key");
            if (i == 0) {
                first = ms;
                state.counters["first_key_faults"] = double(threadFaults() - typingFaults);
            } else {
                later += ms;
            }
            slowest = std::max(slowest, ms);
        }
        state.counters["first_key_cpu_ms"] = first;
        state.counters["later_key_cpu_ms"] = later / double(word.size() - 1);
        state.counters["slowest_key_cpu_ms"] = slowest;
    }
    qApp->removeEventFilter(&watch);
}
BENCHMARK(BM_LibraryWindowFromColdStart)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
