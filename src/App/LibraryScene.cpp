/*
 * Describes the palette library to the window registry and builds its window when the registry
 * asks. The window gets its chrome, frame and lifetime helpers before its content, then a starting
 * size and a handler that paints it ahead when it is shown.
 */
#include "App/LibraryScene.h"

#include "Views/Library/LibraryView.h"
#include "Views/Library/LibraryWindowFrame.h"
#include "Views/Library/LibraryWindowLifetime.h"
#include "Views/Shell/ShellWindow.h"
#include "App/TaveloApp.h"
#include "Views/Shell/WindowConfigurator.h"
#include "Views/Shell/WindowRegistry.h"

#include <QCoreApplication>

QWidget* LibraryScene::makeWindow()
{
    auto* window = new ShellWindow;
    window->setWindowTitle(QCoreApplication::translate("LibraryScene", "Palette Library"));
    new WindowConfigurator(window);
    new LibraryWindowFrame(window);
    new LibraryWindowLifetime(window);
    window->setContent(new LibraryView(window));
    // The same size as the scene's defaultSize below, so a window made without the registry starts
    // alike; change the two together.
    window->resize(LibraryView::fixedWidth, 640);
    // Painted before it is mapped, as the workspace windows are.
    QObject::connect(window, &ShellWindow::shown, window, [window] { TaveloApp::paintAhead(window); });
    return window;
}

void LibraryScene::declare()
{
    WindowRegistry::Scene scene;
    scene.id = TaveloApp::libraryScene;
    scene.kind = WindowRegistry::Kind::single;
    scene.title = QCoreApplication::translate("LibraryScene", "Palette Library");
    scene.defaultSize = QSize(LibraryView::fixedWidth, 640);
    scene.resizing = WindowRegistry::Resizing::contentMinimum;
    scene.make = [](const QVariant&) { return makeWindow(); };
    WindowRegistry::shared().declare(std::move(scene));
}
