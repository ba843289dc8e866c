// The picture views at photo size: one step of a pin drag (the workspace
// samples the picture under the pin and re-extracts, and the panel repaints)
// on a 12-megapixel picture holding 32 pins, and a frame of the picture
// window at 400 %.
#include "Model/HarmonyMode.h"
#include "Views/Pictures/ImageSourceView.h"
#include "Views/Pictures/PicturePins.h"
#include "Views/Pictures/PictureWindow.h"
#include "Workspace/AppState.h"
#include "Workspace/Workspaces.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

// A 4000 × 3000 picture of soft gradients and blocks, loaded into a palette
// workspace with 32 pins.
AppState& workspace()
{
    static AppState* state = [] {
        static QTemporaryDir dir;
        QImage picture(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient ground(0, 0, 4000, 3000);
        ground.setColorAt(0, QColor(40, 90, 160));
        ground.setColorAt(0.5, QColor(200, 180, 120));
        ground.setColorAt(1, QColor(60, 40, 30));
        painter.fillRect(picture.rect(), ground);
        for (int i = 0; i < 40; ++i)
            painter.fillRect(100 * i, 75 * i, 300, 200, QColor::fromHsv((i * 37) % 360, 180, 200));
        painter.end();
        const QString path = dir.filePath(QStringLiteral("photo.png"));
        picture.save(path, "PNG", 100);
        AppState& s = Workspaces::shared().stateFor(QUuid::createUuid());
        s.setMode(HarmonyMode::paletteBuilder);
        s.loadImage(QUrl::fromLocalFile(path));
        // Extraction runs in the background: let each step land.
        const auto settle = [] {
            QElapsedTimer wait;
            wait.start();
            while (wait.elapsed() < 1500)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        };
        settle();
        s.setExtractionCount(16);
        settle();
        for (int i = 0; i < 40 && s.imageSource() && s.imageSource()->found.size() < 32; ++i)
            s.addPin(QPointF(0.03 * (i % 30) + 0.02, 0.1 + 0.02 * i));
        settle();
        return &s;
    }();
    return *state;
}

void BM_PinDragStep(benchmark::State& bench)
{
    AppState& state = workspace();
    if (!state.imageSource() || state.imageSource()->found.size() != 32) {
        bench.SkipWithError("the picture did not take 32 pins");
        return;
    }
    ImageSourceView panel(state);
    panel.resize(800, 420);
    panel.show();
    QCoreApplication::processEvents();
    auto* pins = panel.findChild<PicturePins*>();
    QPixmap target(pins->size());
    const qint64 last = qint64(state.imageSource()->found.size()) - 1;
    int step = 0;
    for (auto _ : bench) {
        // The pin wanders, as under a dragging pointer.
        state.movePin(last, QPointF(0.3 + 0.001 * (step % 200), 0.4 + 0.0005 * (step % 300)));
        pins->render(&target);
        ++step;
    }
    bench.counters["pins"] = double(state.imageSource()->found.size());
}
BENCHMARK(BM_PinDragStep)->Unit(benchmark::kMillisecond);

void BM_PictureWindowAt400(benchmark::State& bench)
{
    AppState& state = workspace();
    PictureWindow window(state);
    window.resize(780, 620);
    window.show();
    window.setZoom(PictureZoom::quadruple);
    QCoreApplication::processEvents();
    QPixmap target(window.QWidget::size());
    for (auto _ : bench)
        window.render(&target);
}
BENCHMARK(BM_PictureWindowAt400)->Unit(benchmark::kMillisecond);

} // namespace
