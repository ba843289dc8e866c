#include "Views/Pictures/PictureViews.h"

#include "Views/Kit/Seams/WindowParts.h"
#include "Views/Pictures/ImageSourceView.h"
#include "Views/Pictures/PictureWindow.h"
#include "Views/Pictures/TextPill.h"
#include "Views/Shell/Scenes.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Shell/WindowConfigurator.h"
#include "Views/Shell/WindowRegistry.h"
#include "Workspace/AppState.h"
#include "Workspace/Workspaces.h"

#include <QEvent>
#include <QPointer>
#include <QUuid>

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

// The workspace's controls that close its picture window beyond those marked
// so (the mode menu): the panel's "Show here" and "Done" (with the pills
// between them), from the panel's top, where they stand once the picture has
// left the panel, down to where they stand now.
QList<QRect> closingControls(const QWidget* workspace)
{
    QList<QRect> controls;
    if (const auto* panel = workspace->findChild<ImageSourceView*>(); panel && panel->isVisible()) {
        const QWidget* first = panel->shareMenu()->isVisible() ? panel->shareMenu() : panel->enlarge();
        const QPoint left = first->mapToGlobal(QPoint(0, 0));
        const QPoint right =
            panel->done()->mapToGlobal(QPoint(panel->done()->width(), panel->done()->height()));
        const int top = panel->mapToGlobal(QPoint(0, 0)).y();
        controls.append(QRect(QPoint(left.x(), top), QPoint(right.x() - 1, right.y() - 1)));
    }
    return controls;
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
        // Beside the workspace where there is room, else where it hides the
        // least of it and none of the controls that would close it.
        if (workspace && workspace->isVisible()) {
            QPointer<const QWidget> from(workspace);
            WindowRegistry::placeFrom(window, workspace, Scenes::picture, [from] {
                return from ? closingControls(from.data()) : QList<QRect>();
            });
        }
    });
}
