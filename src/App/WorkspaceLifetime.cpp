#include "App/WorkspaceLifetime.h"

#include "Workspace/CurrentWorkspace.h"
#include "Services/KeepOnScreen.h"
#include "Views/Shell/ShellSeams.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Shell/WindowRegistry.h"
#include "Workspace/Workspaces.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace {

QList<QRectF> visibleAreas()
{
    QList<QRectF> areas;
    // The primary screen first: a frame that is on no screen goes there.
    if (QScreen* primary = QGuiApplication::primaryScreen())
        areas.append(primary->availableGeometry());
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            areas.append(screen->availableGeometry());
    }
    return areas;
}

} // namespace

WorkspaceLifetime::WorkspaceLifetime(ShellWindow* window, const QUuid& id)
    : QObject(window), m_window(window), m_windowObject(window), m_id(id)
{
    if (window)
        window->installEventFilter(this);
}

void WorkspaceLifetime::watch()
{
    ShellWindow* window = m_window.data();
    if (!window)
        return;
    if (!m_id.isNull()) {
        auto& registry = Workspaces::shared();
        registry.registerWindow(window, m_id);
        if (AppState* state = registry.existing(m_id)) {
            std::optional<QRectF> restored = state->pendingFrame();
            if (restored) {
                state->setPendingFrame(std::nullopt);
                // A frame saved on a screen that is gone, or written damaged,
                // must not put the window out of reach.
                restored = KeepOnScreen::restored(*restored, visibleAreas());
                if (restored) {
                    window->setGeometry(restored->toRect());
                    WindowRegistry::markFramed(window);
                }
            }
            ShellSeams::shared().attachWindow(window, *state, restored);
        }
    }
    if (m_observing)
        return;
    m_observing = true;
    const QUuid id = m_id;
    connect(window, &ShellWindow::closing, this, [id] {
        if (!id.isNull())
            Workspaces::shared().close(id);
    });
    connect(window, &ShellWindow::becameKey, this, [id] {
        if (!id.isNull())
            CurrentWorkspace::shared().setId(id);
    });
    if (window->isActiveWindow() && !id.isNull())
        CurrentWorkspace::shared().setId(id);
}

bool WorkspaceLifetime::eventFilter(QObject* watched, QEvent* event)
{
    // The show event comes before the window is mapped: the frame is in
    // place before anything is drawn.
    // Event type first and a plain QObject* compare: the filter also sees
    // ChildRemoved while ~QWidget runs, when the window is no longer a ShellWindow.
    if (event->type() == QEvent::Show && !event->spontaneous()
        && watched == m_windowObject)
        watch();
    return QObject::eventFilter(watched, event);
}
