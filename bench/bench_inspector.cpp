// The band inspector: opening the detail of a swatch with its editor and
// painting it, and one CMYK slider step through an ICC profile, from the new
// value to the repainted editor and detail.
#include "Model/ColorNames.h"
#include "Model/ColorProfiles.h"
#include "Platform/ManualScheduler.h"
#include "Services/Typeface.h"
#include "Settings/Preferences.h"
#include "Views/Kit/Controls/GradientSlider.h"
#include "Views/Workspace/Bands/BandDetail.h"
#include "Views/Workspace/Bands/BandEditor.h"
#include "Workspace/AppState.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

std::vector<TvColor> palette(int n)
{
    std::vector<TvColor> colors;
    for (int i = 0; i < n; ++i)
        colors.emplace_back((i % 16) / 15.0, (i / 16 % 16) / 15.0, 0.5, 1.0);
    return colors;
}

// The first opening in a process: fonts, glyphs and caches are made on the way.
void BM_OpenDetailWithEditorCold(benchmark::State& run);
BENCHMARK(BM_OpenDetailWithEditorCold)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenDetailWithEditor(benchmark::State& run)
{
    Typeface::registerFonts();
    // The window's rows have named their colours before a detail opens.
    ColorNames::shared().name(TvColor(0.5, 0.5, 0.5));
    AppState state(QUuid::createUuid(), false);
    state.setCustomPalette(palette(12));
    state.resetPaletteSwatchIDs();
    state.setWindowSize(QSizeF(464, 700));
    state.setEditingBands({3});
    QImage target(464, 520, QImage::Format_ARGB32_Premultiplied);
    // The editor grows in: paint it at its full height, the costliest frame.
    ManualScheduler clock;
    Scheduler::setShared(&clock);
    for (auto _ : run) {
        BandDetail detail(state, state.customPalette()[3], QStringLiteral("Swatch"), 3);
        detail.resize(464, 520);
        detail.show();
        clock.advance(0.2);
        QCoreApplication::sendPostedEvents();
        QPainter painter(&target);
        detail.render(&painter);
        benchmark::DoNotOptimize(target.constBits());
    }
    Scheduler::setShared(nullptr);
}
BENCHMARK(BM_OpenDetailWithEditor)->Unit(benchmark::kMillisecond);

void BM_OpenDetailWithEditorCold(benchmark::State& run)
{
    BM_OpenDetailWithEditor(run);
}

void BM_CMYKSliderStepICC(benchmark::State& run)
{
    Typeface::registerFonts();
    auto& profiles = ColorProfiles::shared();
    profiles.loadIfNeeded();
    QString icc;
    for (const auto& profile : profiles.cmykProfiles())
        if (profile.path)
            icc = profile.name;
    if (icc.isEmpty()) {
        run.SkipWithError("no ICC CMYK profile installed");
        return;
    }
    auto& preferences = Preferences::shared();
    const QString oldProfile = preferences.cmykProfile();
    const EditorSpace oldSpace = preferences.editorSpace();
    preferences.setCmykProfile(icc);
    preferences.setEditorSpace(EditorSpace::cmyk);
    {
        AppState state(QUuid::createUuid(), false);
        state.setCustomPalette(palette(12));
        state.resetPaletteSwatchIDs();
        state.setWindowSize(QSizeF(464, 700));
        state.setEditingBands({3});
        ManualScheduler clock;
        Scheduler::setShared(&clock);
        BandDetail detail(state, state.customPalette()[3], QStringLiteral("Swatch"), 3);
        detail.resize(464, 520);
        detail.show();
        clock.advance(0.2);
        QCoreApplication::sendPostedEvents();
        QImage target(464, 520, QImage::Format_ARGB32_Premultiplied);
        GradientSlider* black = detail.editor()->componentSliders().value(3);
        int step = 0;
        for (auto _ : run) {
            emit black->changed((step++ % 50) / 100.0 + 0.2);
            QPainter painter(&target);
            detail.render(&painter);
            benchmark::DoNotOptimize(target.constBits());
        }
    }
    Scheduler::setShared(nullptr);
    preferences.setCmykProfile(oldProfile);
    preferences.setEditorSpace(oldSpace);
}
BENCHMARK(BM_CMYKSliderStepICC)->Unit(benchmark::kMillisecond);

} // namespace
