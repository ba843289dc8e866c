/*
 * Builds the Bench window and tells the registry how to make it. The order runs from make() to the
 * first show, when BenchWindowFrame, a child of the window, sizes and registers it; until then the
 * frame callback in declare() finds no window.
 */
#include "Views/Bench/BenchWindow.h"

#include "Bench/Bench.h"
#include "Views/Bench/BenchView.h"
#include "Views/Bench/BenchWindowFrame.h"
#include "Views/Shell/AppWindows.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Shell/Scenes.h"
#include "Views/Shell/WindowConfigurator.h"
#include "Views/Shell/WindowRegistry.h"

namespace BenchWindow {

ShellWindow* make()
{
    auto* window = new ShellWindow;
    window->setWindowTitle(QObject::tr("Bench"));
    new WindowConfigurator(window);
    Bench& bench = Bench::shared();
    window->setContent(new BenchView(bench, window));
    new BenchWindowFrame(window, bench);
    return window;
}

void declare()
{
    WindowRegistry::Scene scene;
    scene.id = Scenes::bench;
    scene.kind = WindowRegistry::Kind::single;
    scene.make = [](const QVariant&) -> QWidget* { return make(); };
    WindowRegistry::shared().declare(std::move(scene));

    Bench::shared().setVisibleWindowFrame([]() -> std::optional<QRectF> {
        const QWidget* window = AppWindows::window(AppWindows::Kind::bench);
        // A hidden or minimized window gives no frame, so only a place the user can see is
        // reported.
        if (!window || !window->isVisible() || window->isMinimized())
            return std::nullopt;
        return QRectF(window->geometry());
    });
}

} // namespace BenchWindow
