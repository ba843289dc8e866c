#include "Views/Pictures/PictureViews.h"

#include "Views/Pictures/ImageSourceView.h"
#include "Views/Pictures/PictureWindow.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Shell/Scenes.h"
#include "Views/Shell/WindowConfigurator.h"
#include "Views/Shell/WindowRegistry.h"
#include "Views/Kit/Seams/WindowParts.h"
#include "Views/Kit/Windows/WindowScreen.h"
#include "Workspace/AppState.h"
#include "Workspace/Workspaces.h"

#include <QEvent>
#include <QScreen>
#include <QPointer>
#include <QUuid>

#include <algorithm>

namespace {

// Keeps the workspace's isPictureWindowOpen equal to whether its window is visible.
class PictureWindowLifetime final : public QObject {
public:
    PictureWindowLifetime(QWidget* window, AppState& state) : QObject(window), m_state(&state)
    {
        window->installEventFilter(this);
    }
    ~PictureWindowLifetime() override
    {
        if (m_state)
            m_state->setIsPictureWindowOpen(false);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_state && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            m_state->setIsPictureWindowOpen(static_cast<QWidget*>(watched)->isVisible());
        return false;
    }

private:
    QPointer<AppState> m_state;
};

QUuid workspaceOf(const QVariant& value)
{
    const QUuid id = value.toUuid();
    return id.isNull() ? Workspaces::primaryID() : id;
}

// Beside the workspace's window on its screen: right of it, else left of it,
// else against the screen edge on the side with more room, top edges level.
void placeBeside(QWidget* window, const QWidget* workspace)
{
    const QScreen* screen = WindowScreen::of(workspace);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect ws = workspace->frameGeometry();
    const QSize size = window->frameGeometry().size();
    int x = ws.right() + 1;
    if (x + size.width() > area.right() + 1) {
        x = ws.left() - size.width();
        if (x < area.left())
            x = area.right() - ws.right() >= ws.left() - area.left() ? area.right() + 1 - size.width() : area.left();
    }
    x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    const int y = std::clamp(ws.top(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    window->move(x, y);
}

} // namespace

QWidget* PictureViews::makeWindow(AppState& state)
{
    auto* window = new ShellWindow;
    new WindowConfigurator(window, false);
    auto* content = new PictureWindow(state);
    window->setContent(content);
    window->setWindowTitle(content->title());
    new PictureWindowLifetime(window, state);
    return window;
}

void PictureViews::install()
{
    WindowParts::shared().imageSourceView = [](AppState& state, QWidget* parent) {
        return new ImageSourceView(state, parent);
    };
    auto& registry = WindowRegistry::shared();
    if (registry.isDeclared(Scenes::picture))
        return;
    WindowRegistry::Scene scene;
    scene.id = Scenes::picture;
    scene.kind = WindowRegistry::Kind::windowGroup;
    scene.defaultSize = QSize(780, 620);
    scene.make = [](const QVariant& value) -> QWidget* {
        QWidget* window = makeWindow(Workspaces::shared().stateFor(workspaceOf(value)));
        window->setProperty("tavelo.workspace", workspaceOf(value));
        return window;
    };
    scene.valueKey = [](const QVariant& value) { return workspaceOf(value).toString(); };
    registry.declare(std::move(scene));
    QObject::connect(&registry, &WindowRegistry::windowOpened, &registry, [](const QString& id, QWidget* window) {
        if (id != Scenes::picture)
            return;
        const QWidget* workspace = WindowRegistry::shared().find(Scenes::main, window->property("tavelo.workspace"));
        if (workspace && workspace->isVisible())
            placeBeside(window, workspace);
    });
}
