// The Settings window's tab switch (build, lay out, paint) to the Code pane and
// to the Library pane holding 20 watched folders, and opening the Keyboard
// Shortcuts window (build, lay out, paint).
#include "Settings/Preferences.h"
#include "Views/Settings/LocationRow.h"
#include "Views/Settings/SettingsView.h"
#include "Views/Settings/ShortcutsView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QPromise>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void paint(QWidget& widget)
{
    QPixmap canvas(widget.size());
    widget.render(&canvas);
}

void switchTo(benchmark::State& state, SettingsTab tab)
{
    QTemporaryDir dir;
    QList<PaletteLocation> locations;
    for (int i = 0; i < 20; ++i) {
        const QString folder = dir.filePath(QStringLiteral("folder-%1").arg(i));
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/a.gpl"));
        file.open(QIODevice::WriteOnly);
        file.write("GIMP Palette\n0 0 0 black\n");
        PaletteLocation location;
        location.nickname = QStringLiteral("Folder %1").arg(i);
        location.path = folder;
        location.tag = i;
        locations << location;
    }
    auto& p = Preferences::shared();
    p.setPaletteLocations(locations);
    p.setSettingsTab(SettingsTab::general);
    QWidget window;
    new SettingsView({}, &window);
    window.resize(452, 800);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        p.setSettingsTab(tab);
        QApplication::processEvents();
        paint(window);
        state.PauseTiming();
        p.setSettingsTab(SettingsTab::general);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_SettingsTabToCode(benchmark::State& state)
{
    switchTo(state, SettingsTab::code);
}
BENCHMARK(BM_SettingsTabToCode)->Unit(benchmark::kMillisecond);

void BM_SettingsTabToLibraryWith20Locations(benchmark::State& state)
{
    switchTo(state, SettingsTab::library);
}
BENCHMARK(BM_SettingsTabToLibraryWith20Locations)->Unit(benchmark::kMillisecond);

// What a switch costs without any window: writing and saving the setting, for
// reading the two above on a loaded machine.
void BM_SettingsTabWriteOnly(benchmark::State& state)
{
    auto& p = Preferences::shared();
    for (auto _ : state) {
        p.setSettingsTab(SettingsTab::code);
        state.PauseTiming();
        p.setSettingsTab(SettingsTab::general);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SettingsTabWriteOnly)->Unit(benchmark::kMillisecond);

void BM_OpenKeyboardShortcuts(benchmark::State& state)
{
    for (auto _ : state) {
        QWidget window;
        auto* view = new ShortcutsView(&window);
        window.resize(view->size());
        window.show();
        QApplication::processEvents();
        paint(window);
    }
}
BENCHMARK(BM_OpenKeyboardShortcuts)->Unit(benchmark::kMillisecond);

} // namespace
