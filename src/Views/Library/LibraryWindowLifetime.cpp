/*
 * Mirrors a window's Show and Hide events into the shared workspace registry.
 */
#include "Views/Library/LibraryWindowLifetime.h"

#include "Workspace/Workspaces.h"

#include <QEvent>
#include <QWidget>

LibraryWindowLifetime::LibraryWindowLifetime(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    // A window already visible here may send no further Show, so its present state is recorded
    // first.
    Workspaces::shared().setLibraryWindowOpen(window->isVisible());
    window->installEventFilter(this);
}

bool LibraryWindowLifetime::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Show)
            Workspaces::shared().setLibraryWindowOpen(true);
        else if (event->type() == QEvent::Hide)
            Workspaces::shared().setLibraryWindowOpen(false);
    }
    // False lets the window handle the event too.
    return false;
}
