/*
 * Registers the Contrast window with the window registry and builds it on demand. Declaring fills
 * the table of part makers, hands over a scene whose make function calls make(), and then listens
 * for opened windows to place this one. The window wraps a ContrastView on the one shared board,
 * so a window made later shows the same board.
 */
#include "App/ContrastScene.h"

#include "Views/Contrast/ContrastFooter.h"
#include "Views/Contrast/ContrastGrades.h"
#include "Views/Contrast/ContrastLadder.h"
#include "Views/Contrast/ContrastReach.h"
#include "Views/Contrast/ContrastReplacements.h"
#include "Views/Contrast/ContrastMatrix.h"
#include "Views/Contrast/ContrastParts.h"
#include "Views/Contrast/LightnessRow.h"
#include "Views/Contrast/ContrastView.h"
#include "Views/Contrast/ContrastWindowFrame.h"
#include "Views/Kit/Windows/ContentSizedWindow.h"
#include "Views/Shell/ShellWindow.h"
#include "App/TaveloApp.h"
#include "Views/Shell/WindowRegistry.h"

#include <QCoreApplication>

void ContrastScene::wireParts()
{
    auto& parts = ContrastParts::shared();
    // The makers capture nothing and take board and state from the view they are given, so the
    // parts of one view work on the same data.
    parts.matrix = [](ContrastView& view, QWidget* parent) -> QWidget* {
        return new ContrastMatrix(view.board(), view.state(), parent);
    };
    parts.ladder = [](ContrastView& view, QWidget* parent) -> QWidget* {
        return new ContrastLadder(view.board(), parent);
    };
    parts.lightness = [](ContrastView& view, ContrastViewState::Side side, QWidget* parent) -> QWidget* {
        return new LightnessRow(view, side, parent);
    };
    parts.grades = [](ContrastView& view, QWidget* parent) -> QWidget* { return new ContrastGrades(view, parent); };
    parts.reach = [](ContrastView& view, QWidget* parent) -> QWidget* { return new ContrastReach(view, parent); };
    parts.replacements = [](ContrastView& view, const TvColor& from, const TvColor& to) {
        return ContrastReplacements::choices(view.board(), view.state(), from, to);
    };
    parts.footer = [](ContrastView& view, QWidget* parent) -> QWidget* {
        return new ContrastFooter(view.board(), view.state(), parent);
    };
}

void ContrastScene::declare()
{
    // Wired before the scene is declared, so the makers are in place by the time the registry can
    // ask for a window.
    wireParts();
    WindowRegistry::Scene scene;
    scene.id = TaveloApp::contrastScene;
    scene.kind = WindowRegistry::Kind::single;
    scene.title = QCoreApplication::translate("ContrastScene", "Contrast");
    scene.resizing = WindowRegistry::Resizing::automatic;
    scene.make = [](const QVariant&) -> QWidget* { return make(); };
    auto& registry = WindowRegistry::shared();
    registry.declare(std::move(scene));
    // Without a frame of its own (one saved marks it framed, which the
    // placing leaves) it opens from the window it was asked from, clear of
    // that one's controls and of our other windows'.
    QObject::connect(&registry, &WindowRegistry::windowOpened, &registry, [](const QString& id, QWidget* window) {
        // The signal reports the windows of other scenes too; the id keeps those where they are.
        if (id == TaveloApp::contrastScene)
            WindowRegistry::placeFromHere(window, WindowRegistry::askingWindow(window), id);
    });
}

ShellWindow* ContrastScene::make()
{
    auto* window = new ShellWindow;
    auto* view = new ContrastView(ContrastBoard::shared(), window);
    window->setContent(view);
    // No control holds the keyboard when the window opens.
    view->setFocusPolicy(Qt::ClickFocus);
    // The view itself takes the focus; its click policy lets it do so while keeping it out of the
    // Tab order.
    view->setFocus();
    // The user sets the width; the height follows the content.
    window->setMinimumWidth(ContrastView::minimumWidth);
    // Both limits stand before the resize, which Qt holds within them. The window starts at its
    // minimum width, with the height the view asks for at this moment.
    window->setMaximumWidth(ContrastView::maximumWidth);
    window->resize(ContrastView::minimumWidth, view->sizeHint().height());
    ContentSizedWindow::attach(window, ContentSizedWindow::Follow::height);
    new ContrastWindowFrame(window);
    return window;
}
