/*
 * Reads and sets the colour-vision simulation of whichever window is active. frontVision() and
 * setFront() try the owners in the same order: the window's workspace, then the Bench, then the
 * Contrast window through two callbacks. Keep the two in step, or a menu could show one window's
 * simulation and change another's.
 */
#include "Views/Menus/VisionSimulation.h"

#include "Bench/Bench.h"
#include "Views/Shell/AppWindows.h"
#include "Workspace/Workspaces.h"

#include <QApplication>
#include <QWidget>

namespace VisionSimulation {

// One instance, made at the first call and shared by all callers. Both callbacks start empty, so
// each is tested before it is called.
ContrastSeam& contrastSeam()
{
    static ContrastSeam seam;
    return seam;
}

Vision frontVision()
{
    const QWidget* key = QApplication::activeWindow();
    if (!key)
        return Vision::typical;
    if (const AppState* state = Workspaces::shared().stateOfWindow(key))
        return state->vision();
    const auto kind = AppWindows::kind(key);
    if (kind == AppWindows::Kind::bench)
        return Bench::shared().vision();
    if (kind == AppWindows::Kind::contrast && contrastSeam().vision)
        return contrastSeam().vision();
    return Vision::typical;
}

void setFront(Vision vision)
{
    const QWidget* key = QApplication::activeWindow();
    if (!key)
        return;
    if (AppState* state = Workspaces::shared().stateOfWindow(key)) {
        state->setVision(vision);
        return;
    }
    const auto kind = AppWindows::kind(key);
    if (kind == AppWindows::Kind::bench)
        Bench::shared().setVision(vision);
    else if (kind == AppWindows::Kind::contrast && contrastSeam().setVision)
        contrastSeam().setVision(vision);
}

Vision next(Vision vision)
{
    const auto& cases = EnumCases<Vision>::cases;
    std::size_t at = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].first == vision)
            at = i;
    }
    // With three cases, the last at index 2 gives (2 + 1) % 3 = 0, the first again.
    return cases[(at + 1) % cases.size()].first;
}

QString label(Vision vision)
{
    const QString detail = Visions::detail(vision);
    return detail.isEmpty() ? Visions::title(vision) : Visions::title(vision) + QStringLiteral("  \u00B7  ") + detail;
}

} // namespace VisionSimulation
