/*
 * Registers two window scenes that differ only in id, title and view. Each hands the registry a
 * maker instead of a finished window; a call to it builds a new ShellWindow around a new view.
 */
#include "App/AboutScenes.h"

#include "App/FixedViewFrame.h"
#include "Views/About/AboutView.h"
#include "Views/About/AcknowledgementsView.h"
#include "Views/Shell/ShellWindow.h"
#include "App/TaveloApp.h"
#include "Views/Kit/Windows/EscapeCloses.h"
#include "Views/Shell/WindowRegistry.h"

#include <QCoreApplication>

namespace {

template <typename View> QWidget* frame()
{
    auto* window = new ShellWindow;
    // The window is the view's parent, so deleting the window deletes the view.
    FixedViewFrame::fill(window, new View(window));
    EscapeCloses::attach(window);
    return window;
}

void declareOne(const QString& id, const QString& title, std::function<QWidget*()> make)
{
    WindowRegistry::Scene scene;
    scene.id = id;
    scene.kind = WindowRegistry::Kind::single;
    scene.title = title;
    // The frame takes its content's size itself.
    scene.resizing = WindowRegistry::Resizing::automatic;
    scene.centred = true;
    scene.make = [make = std::move(make)](const QVariant&) { return make(); };
    WindowRegistry::shared().declare(std::move(scene));
}

} // namespace

void AboutScenes::declare()
{
    // Titles are translated when this runs, so a translator has to be installed before it for them
    // to appear translated.
    declareOne(TaveloApp::aboutScene, QCoreApplication::translate("AboutScenes", "About Tavelo"),
               [] { return frame<AboutView>(); });
    declareOne(TaveloApp::acknowledgementsScene, QCoreApplication::translate("AboutScenes", "Acknowledgements"),
               [] { return frame<AcknowledgementsView>(); });
}
