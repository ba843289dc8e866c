// The shared colour controls: painting the wheel's triangle for a hue not yet
// cached (a ring drag paints one a frame), the six readings of a colour with
// an ICC CMYK profile, and the backdrops of 256 translucent tiles.
#include "Model/ColorProfiles.h"
#include "Views/Kit/Swatches/Checkerboard.h"
#include "Views/Kit/Controls/TriangleRenderer.h"
#include "Views/Kit/Controls/ValuesTable.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

void triangleNewHue(benchmark::State& state)
{
    int degree = 0;
    for (auto _ : state) {
        // 190-pt wheel at 2x: 2 × (95 − 18) × 2 = 308 px.
        QImage image = TriangleRenderer::draw((degree++ % 360) / 360.0, 308);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(triangleNewHue)->Unit(benchmark::kMillisecond);

void valuesRowsICC(benchmark::State& state)
{
    auto& profiles = ColorProfiles::shared();
    profiles.loadIfNeeded();
    QString icc;
    for (const auto& profile : profiles.cmykProfiles())
        if (profile.path)
            icc = profile.name;
    if (icc.isEmpty()) {
        state.SkipWithError("no ICC CMYK profile installed");
        return;
    }
    profiles.selectCMYK(icc);
    double shade = 0;
    for (auto _ : state) {
        shade = shade > 0.99 ? 0 : shade + 0.001;
        auto rows = ValuesTable::rows(TvColor(shade, 0.4, 0.6, 0.5), true);
        benchmark::DoNotOptimize(rows.data());
    }
    profiles.selectCMYK(ColorProfiles::deviceCMYKName);
}
BENCHMARK(valuesRowsICC)->Unit(benchmark::kMicrosecond);

void tileBackdrops(benchmark::State& state)
{
    // 16 × 16 tiles of 34 pt at 2x.
    QImage canvas(16 * 34 * 2, 16 * 34 * 2, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(2);
    for (auto _ : state) {
        QPainter painter(&canvas);
        for (int i = 0; i < 256; ++i)
            Checkerboard::paint(painter, QRectF((i % 16) * 34, (i / 16) * 34, 34, 34), 5, false, Palette::washi());
    }
}
BENCHMARK(tileBackdrops)->Unit(benchmark::kMillisecond);

} // namespace
