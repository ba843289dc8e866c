// The contrast grids: the matrix over a full board (ten by ten shown) named
// against eight open palettes of 256 named swatches, built and painted at
// 950 pt and repainted; the ladder's 31 rungs painted.
#include "Contrast/ContrastBoard.h"
#include "Services/Typeface.h"
#include "Views/Contrast/ContrastLadder.h"
#include "Views/Contrast/ContrastMatrix.h"
#include "Views/Contrast/ContrastViewState.h"

#include <QAbstractButton>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

// Times the contrast grids drawn into an image without being shown. colour turns an index into a
// repeatable colour, openPalettes offers eight palettes through ContrastBoard's static source, and
// fill loads the board itself. The matrix is timed once with construction inside the loop and once
// with rendering alone, the ladder by its rungs only. The matrix runs must clear the source at the
// end, or later benchmarks would still see the palettes.
TvColor colour(int i)
{
    return TvColor((i % 16) / 15.0, (i / 16 % 16) / 15.0, (i * 7 % 32) / 31.0, 1.0);
}

void openPalettes()
{
    QList<ContrastBoard::OpenPalette> palettes;
    for (int p = 0; p < 8; ++p) {
        ContrastBoard::OpenPalette palette;
        palette.workspace = QUuid::createUuid();
        for (int i = 0; i < 256; ++i) {
            const QUuid swatch = QUuid::createUuid();
            // colour repeats every 256 indices, so the eight palettes hold the same 256 colours
            // under different ids and names: index 256 gives black just as 0 does.
            palette.colours.append(colour(p * 256 + i));
            palette.swatchIDs.append(swatch);
            palette.names.insert(swatch, QStringLiteral("Swatch %1-%2").arg(p).arg(i));
        }
        palettes.append(palette);
    }
    // Both callbacks capture the list by value, since they must work after this function's locals
    // are gone.
    ContrastBoard::setWorkspaceSource({[palettes] { return palettes; },
                                       [palettes]() -> std::optional<ContrastBoard::OpenPalette> {
                                           return palettes.first();
                                       }});
}

void fill(ContrastBoard& board)
{
    // The step 37 is odd, so the indices 3, 40, 77 and on stay distinct modulo 256, and the first
    // 256 of them give different colours.
    for (int i = 0; i < ContrastBoard::capacity; ++i)
        board.hold(colour(i * 37 + 3));
}

void matrixBuiltAndPainted(benchmark::State& run)
{
    Typeface::registerFonts();
    openPalettes();
    ContrastBoard board;
    fill(board);
    ContrastViewState state;
    state.setLiveWidth(950);
    QImage target(950, 1100, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : run) {
        ContrastMatrix matrix(board, state);
        matrix.resize(matrix.sizeHint());
        matrix.render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
    ContrastBoard::setWorkspaceSource({});
}
BENCHMARK(matrixBuiltAndPainted)->Unit(benchmark::kMillisecond);

void matrixRepainted(benchmark::State& run)
{
    Typeface::registerFonts();
    openPalettes();
    ContrastBoard board;
    fill(board);
    ContrastViewState state;
    state.setLiveWidth(950);
    ContrastMatrix matrix(board, state);
    matrix.resize(matrix.sizeHint());
    QImage target(950, 1100, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : run) {
        matrix.render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
    ContrastBoard::setWorkspaceSource({});
}
BENCHMARK(matrixRepainted)->Unit(benchmark::kMillisecond);

void ladderPainted(benchmark::State& run)
{
    Typeface::registerFonts();
    ContrastBoard board;
    fill(board);
    ContrastLadder ladder(board);
    ladder.resize(620, 1800);
    // Takes the widget that holds the rung buttons, so nothing of the ladder outside it is
    // painted. The list must not be empty.
    QWidget* rungs = ladder.rungButtons().first()->parentWidget();
    rungs->resize(620, rungs->sizeHint().height());
    QImage target(620, rungs->height(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : run) {
        rungs->render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(ladderPainted)->Unit(benchmark::kMillisecond);

} // namespace
