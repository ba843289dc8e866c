// The palette as tiles: painting the dense grid of 256 tiles, a hover move
// to the next tile, and the padded tiles of 60 with the selection bar whose
// CMYK goes through an ICC profile.
#include "Model/ColorProfiles.h"
#include "Services/Typeface.h"
#include "Views/Workspace/Palette/PaddedTiles.h"
#include "Views/Workspace/Palette/PaletteTiles.h"
#include "Views/Workspace/Palette/TileGrid.h"
#include "Workspace/AppState.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

std::vector<TvColor> palette(int n)
{
    std::vector<TvColor> colors;
    for (int i = 0; i < n; ++i)
        colors.emplace_back((i % 16) / 15.0, (i / 16 % 16) / 15.0, 0.5, i % 7 == 0 ? 0.5 : 1.0);
    return colors;
}

void BM_PaintDenseGrid256(benchmark::State& run)
{
    Typeface::registerFonts();
    AppState state(QUuid::createUuid(), false);
    state.setCustomPalette(palette(256));
    state.setWindowSize(QSizeF(452, 700));
    state.setSelectedSwatch(20);
    PaletteTiles tiles(state);
    tiles.resize(452, tiles.heightForWidth(452));
    tiles.show();
    QCoreApplication::sendPostedEvents();
    QImage target(tiles.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : run) {
        QPainter painter(&target);
        tiles.render(&painter);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PaintDenseGrid256)->Unit(benchmark::kMillisecond);

// The pointer moving to the next tile: the hover records, the two tiles and
// the readout repaint.
void BM_HoverToNextTile(benchmark::State& run)
{
    Typeface::registerFonts();
    AppState state(QUuid::createUuid(), false);
    state.setCustomPalette(palette(256));
    state.setWindowSize(QSizeF(452, 700));
    PaletteTiles tiles(state);
    tiles.resize(452, tiles.heightForWidth(452));
    tiles.show();
    QCoreApplication::processEvents();
    TileGrid* grid = tiles.grid();
    const QPointF points[2] = {grid->tileRect(40).center(), grid->tileRect(41).center()};
    int i = 0;
    for (auto _ : run) {
        const QPointF at = points[i++ % 2];
        QMouseEvent move(QEvent::MouseMove, at, grid->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(grid, &move);
        QCoreApplication::processEvents(); // the repaints
    }
}
BENCHMARK(BM_HoverToNextTile)->Unit(benchmark::kMicrosecond);

// The padded tiles of 60 with the bar; each step selects another swatch, so
// the bar's values (CMYK through the profile) are computed every time.
void BM_PaddedTiles60WithBar(benchmark::State& run)
{
    Typeface::registerFonts();
    auto& profiles = ColorProfiles::shared();
    profiles.loadIfNeeded();
    const QString before = profiles.selectedCMYK();
    for (const auto& p : profiles.cmykProfiles()) {
        if (p.path) {
            profiles.selectCMYK(p.name);
            break;
        }
    }
    run.SetLabel(profiles.selectedCMYK().toStdString());
    AppState state(QUuid::createUuid(), false);
    state.setCustomPalette(palette(60));
    state.setWindowSize(QSizeF(452, 700));
    PaddedTiles tiles(state);
    tiles.resize(452, tiles.heightForWidth(452));
    tiles.show();
    QCoreApplication::sendPostedEvents();
    QImage target(tiles.size(), QImage::Format_ARGB32_Premultiplied);
    qint64 i = 0;
    for (auto _ : run) {
        state.setSelectedSwatch(i++ % 60);
        QCoreApplication::sendPostedEvents();
        QPainter painter(&target);
        tiles.render(&painter);
        benchmark::DoNotOptimize(target.constBits());
    }
    profiles.selectCMYK(before);
}
BENCHMARK(BM_PaddedTiles60WithBar)->Unit(benchmark::kMillisecond);

} // namespace
