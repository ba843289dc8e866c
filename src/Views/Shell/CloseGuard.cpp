/*
 * Filters close events of top-level windows for the whole application. A close that would lose
 * unsaved swatches is ignored and stopped, and askThenClose() puts the question later. When the
 * answer allows it, the window is marked in m_passing and closed again, and that second event
 * passes on the strength of the mark.
 */
#include "Views/Shell/CloseGuard.h"

#include "Workspace/AppState.h"
#include "Platform/AfterNestedLoops.h"
#include "Workspace/Workspaces.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWidget>

namespace {
CloseGuard* s_guard = nullptr;
bool s_stoodDown = false;
} // namespace

void CloseGuard::standDown(bool down)
{
    s_stoodDown = down;
}

bool CloseGuard::stoodDown()
{
    return s_stoodDown;
}

bool CloseGuard::installed()
{
    return s_guard != nullptr;
}

void CloseGuard::install()
{
    if (s_guard || !qApp)
        return;
    s_guard = new CloseGuard(qApp);
    qApp->installEventFilter(s_guard);
}

CloseGuard::CloseGuard(QObject* parent) : QObject(parent) {}

bool CloseGuard::holdsUnsavedWork(const QWidget* window)
{
    const AppState* state = Workspaces::shared().stateOfWindow(window);
    return state && state->paletteIsDirty() && !state->customPalette().empty();
}

bool CloseGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Close || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow())
        return false;
    // Tests the mark and uses it up in one step, so a permission covers a single close.
    if (m_passing.remove(window))
        return false;
    // A name still being typed counts as typed: it is committed before the
    // window decides whether it holds unsaved work.
    if (AppState* state = Workspaces::shared().stateOfWindow(window))
        state->endOpenEdits();
    if (s_stoodDown || !holdsUnsavedWork(window))
        return false;
    // Not from inside the close itself: the question comes on the next pass
    // of the application's own loop.
    event->ignore();
    askThenClose(window);
    return true;
}

void CloseGuard::askThenClose(QWidget* window)
{
    QPointer<QWidget> guarded(window);
    afterNestedLoops(this, [this, guarded] {
        if (!guarded)
            return;
        if (AppState* state = Workspaces::shared().stateOfWindow(guarded.data())) {
            if (!state->confirmDiscardingChanges(tr("closing the window")))
                return;
        }
        // Checked again, since the window may have been deleted while the question was open.
        if (!guarded)
            return;
        m_passing.insert(guarded.data());
        guarded->close();
        // Drops a mark that close() did not use, which would otherwise let a later close through
        // unasked.
        m_passing.remove(guarded.data());
    });
}
