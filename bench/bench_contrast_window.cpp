// The Contrast window: the pair layout built and painted offscreen, a swap of
// the roles redrawn, and the role menu built over a full board, eight open
// palettes of 256 colours and a Bench of 64 columns.
#include "Contrast/ContrastBoard.h"
#include "Services/Typeface.h"
#include "Views/Contrast/ContrastRoleMenu.h"
#include "Views/Contrast/ContrastSources.h"
#include "Views/Contrast/ContrastView.h"
#include "Views/Contrast/PairColumns.h"
#include "Views/Kit/Controls/ClosureMenu.h"

#include <QImage>
#include <QMenu>

#include <benchmark/benchmark.h>

namespace {

// Times the Contrast window's pair view and its role menu without showing either. fill loads a
// board from colour and gives its first two entries the text and ground roles. The pair is timed
// once with the view built afresh and once with a standing view whose roles are swapped. The menu
// run times both the list of choices and the menu made from it.
TvColor colour(int i)
{
    return TvColor((i % 16) / 15.0, (i / 16 % 16) / 15.0, (i * 7 % 32) / 31.0, 1.0);
}

// Needs n of at least 2, since entries 0 and 1 are read without a check. With n = 2 the colours
// come from indices 1 and 6.
void fill(ContrastBoard& board, int n)
{
    for (int i = 0; i < n; ++i)
        board.hold(colour(i * 5 + 1));
    board.setTextID(board.entries()[0].id);
    board.setGroundID(board.entries()[1].id);
}

void pairBuiltAndPainted(benchmark::State& run)
{
    Typeface::registerFonts();
    ContrastBoard board;
    fill(board, 2);
    QImage target(620, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : run) {
        ContrastView view(board);
        view.resize(620, view.sizeHint().height());
        view.render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(pairBuiltAndPainted)->Unit(benchmark::kMillisecond);

void swapRedrawn(benchmark::State& run)
{
    Typeface::registerFonts();
    ContrastBoard board;
    fill(board, 2);
    ContrastView view(board);
    view.resize(620, view.sizeHint().height());
    QImage target(620, 900, QImage::Format_ARGB32_Premultiplied);
    // A first render outside the loop keeps one-off work out of the timing.
    view.render(&target);
    for (auto _ : run) {
        // Two swaps restore the first assignment, so the loop alternates between two pictures.
        PairColumns::swap(board);
        view.render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(swapRedrawn)->Unit(benchmark::kMillisecond);

void roleMenuBuilt(benchmark::State& run)
{
    Typeface::registerFonts();
    ContrastBoard board;
    fill(board, ContrastBoard::capacity);
    QList<ContrastSources::Source> sources;
    for (int p = 0; p < 8; ++p) {
        ContrastSources::Source s{QStringLiteral("Palette %1").arg(p), {}};
        for (int i = 0; i < 256; ++i)
            s.colours.append(colour(p * 256 + i));
        sources.append(s);
    }
    ContrastSources::Source bench{QStringLiteral("The Bench"), {}};
    // Indices 3000 to 3063 equal 184 to 247 modulo 256, so the 64 colours are distinct but also
    // occur in the palettes.
    for (int i = 0; i < 64; ++i)
        bench.colours.append(colour(3000 + i));
    sources.append(bench);
    ClosureMenu menu;
    for (auto _ : run) {
        auto items = ContrastRoleMenu::choices(board, board.text(), [](const QUuid&) {}, sources);
        auto built = menu.build(items);
        benchmark::DoNotOptimize(built.get());
    }
}
BENCHMARK(roleMenuBuilt)->Unit(benchmark::kMillisecond);

} // namespace
