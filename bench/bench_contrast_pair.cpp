// The pair view's judgement: the footer rebuilt over a full board against
// eight open palettes of 256 swatches, the WCAG panel with its reading
// redrawn for a new preview colour, and Reach's search at its worst.
#include "Contrast/ContrastBoard.h"
#include "Services/Typeface.h"
#include "Views/Contrast/ContrastFooter.h"
#include "Views/Contrast/ContrastGrades.h"
#include "Views/Contrast/ContrastReach.h"
#include "Views/Contrast/ContrastView.h"
#include "Views/Contrast/ContrastViewState.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

TvColor colour(int i)
{
    return TvColor((i % 16) / 15.0, (i / 16 % 16) / 15.0, (i * 7 % 32) / 31.0, 1.0);
}

void footerRebuilt(benchmark::State& run)
{
    Typeface::registerFonts();
    QList<ContrastBoard::OpenPalette> palettes;
    for (int p = 0; p < 8; ++p) {
        ContrastBoard::OpenPalette palette;
        palette.workspace = QUuid::createUuid();
        for (int i = 0; i < 256; ++i) {
            palette.colours.append(colour(p * 256 + i));
            palette.swatchIDs.append(QUuid::createUuid());
        }
        palettes.append(palette);
    }
    ContrastBoard::setWorkspaceSource({[palettes] { return palettes; },
                                       [palettes]() -> std::optional<ContrastBoard::OpenPalette> {
                                           return palettes.first();
                                       }});
    ContrastBoard board;
    for (int i = 0; i < ContrastBoard::capacity; ++i)
        board.hold(TvColor(0.013 * i, 0.5, 0.27, 1)); // none of them in a palette
    ContrastViewState state;
    ContrastFooter footer(board, state);
    for (auto _ : run) {
        footer.refresh();
        benchmark::DoNotOptimize(footer.shownTexts());
    }
    ContrastBoard::setWorkspaceSource({});
}
BENCHMARK(footerRebuilt)->Unit(benchmark::kMillisecond);

void gradesForANewPreview(benchmark::State& run)
{
    Typeface::registerFonts();
    ContrastBoard board;
    board.send(colour(3));
    board.send(colour(200));
    ContrastView view(board);
    ContrastGrades grades(view);
    grades.resize(620, grades.sizeHint().height());
    QImage target(620, 400, QImage::Format_ARGB32_Premultiplied);
    int i = 0;
    for (auto _ : run) {
        view.state().setPreview(ContrastViewState::Side::text, colour(++i % 256));
        grades.render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(gradesForANewPreview)->Unit(benchmark::kMillisecond);

void reachAtItsWorst(benchmark::State& run)
{
    // Saturated colours whose walks both fail, against 32 held and 256 swatches to hand.
    QList<TvColor> toHand;
    for (int i = 0; i < 32 + 256; ++i)
        toHand.append(colour(i));
    const TvColor text(1, 0, 0.2, 1);
    const TvColor ground(0.1, 0.2, 1, 1);
    for (auto _ : run) {
        auto result = ContrastReach::routes(text, ground, 21, toHand);
        benchmark::DoNotOptimize(result.found.size());
    }
}
BENCHMARK(reachAtItsWorst)->Unit(benchmark::kMillisecond);

} // namespace
