// The pair view's judgement: the footer rebuilt over a full board against
// eight open palettes of 256 swatches, the WCAG panel with its reading
// redrawn for a new preview colour, Reach's search at its worst, and one frame
// of a lightness drag: the slider's move tried through the chip, specimen,
// panels and Reach, and the whole window drawn.
#include "Contrast/ContrastBoard.h"
#include "Services/Typeface.h"
#include "Views/Contrast/ContrastFooter.h"
#include "Views/Contrast/ContrastGrades.h"
#include "Views/Contrast/ContrastReach.h"
#include "App/ContrastScene.h"
#include "Views/Contrast/LightnessRow.h"
#include "Views/Kit/Controls/GradientSlider.h"
#include "Views/Contrast/ContrastView.h"
#include "Views/Contrast/ContrastViewState.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

namespace {

// Times the work behind the pair view, from single parts up to a full drag frame. colour supplies
// repeatable input that starts again after 256 indices. The footer is refreshed against a static
// palette source that has to be cleared afterwards, the grades are redrawn after each change of
// preview, and the route search runs without widgets. The drag sends mouse events to the slider of
// a shown view, in the order press, moves, release, and renders the whole view after each move.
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
    // The palettes' greens are multiples of 1/15, and 0.5 lies midway between 7/15 and 8/15, so no
    // held colour can equal a palette colour.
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
        // The index moves on by one, so each preview differs from the one before. Setting it is
        // timed along with the redraw.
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
    // Indices 256 to 287 repeat the colours of 0 to 31, so the 288 entries hold 256 distinct
    // colours.
    for (int i = 0; i < 32 + 256; ++i)
        toHand.append(colour(i));
    const TvColor text(1, 0, 0.2, 1);
    const TvColor ground(0.1, 0.2, 1, 1);
    for (auto _ : run) {
        // 21 is the highest WCAG ratio, and only black against white attains it, so moving one of
        // these colours while the other stays can't get there.
        auto result = ContrastReach::routes(text, ground, 21, toHand);
        benchmark::DoNotOptimize(result.found.size());
    }
}
BENCHMARK(reachAtItsWorst)->Unit(benchmark::kMillisecond);

void lightnessDragFrame(benchmark::State& run)
{
    Typeface::registerFonts();
    ContrastScene::wireParts();
    ContrastBoard board;
    for (int i = 0; i < ContrastBoard::capacity; ++i)
        board.hold(colour(i * 5));
    // Entries 3 and 30 are read by index, so the board must hold at least 31 colours by now.
    board.setTextID(board.entries()[3].id);
    board.setGroundID(board.entries()[30].id);
    ContrastView view(board);
    view.resize(700, view.sizeHint().height());
    view.show();
    QApplication::processEvents();
    GradientSlider* slider = nullptr;
    for (LightnessRow* row : view.findChildren<LightnessRow*>()) {
        if (row->isVisible())
            slider = row->slider();
    }
    if (!slider) {
        run.SkipWithError("no lightness slider");
        return;
    }
    QImage target(view.size(), QImage::Format_ARGB32_Premultiplied);
    const QPointF start(6, 6);
    // The press comes before the loop, and the moves then carry the left button as held, so the
    // slider sees one long drag.
    QMouseEvent press(QEvent::MouseButtonPress, start, slider->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(slider, &press);
    int i = 0;
    for (auto _ : run) {
        // Keeps the pointer at least 6 from either end of the slider: with a width of 212, i = 50
        // gives x = 106.
        const QPointF at(6 + (++i % 100) / 100.0 * (slider->width() - 12), 6);
        QMouseEvent move(QEvent::MouseMove, at, slider->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(slider, &move);
        view.render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
    QMouseEvent release(QEvent::MouseButtonRelease, start, slider->mapToGlobal(start), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(slider, &release);
}
BENCHMARK(lightnessDragFrame)->Unit(benchmark::kMillisecond);

} // namespace
