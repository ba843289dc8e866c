// The window shaper's watch over its windows: attaching one, its first time
// as key window, and the resizes, moves and screen changes it reports.
#include "Views/Shell/WindowShaper.h"

#include "Model/EnumNames.h"
#include "Model/HarmonyMode.h"
#include "Platform/Scheduler.h"
#include "Platform/UserDefaults.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Shell/WindowShaperParts.h"
#include "Workspace/AppState.h"
#include "Workspace/WorkspaceServices.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QVariantAnimation>
#include <QWindow>

#include <cmath>

using namespace ShaperParts;

namespace {

// How long after attach a window may still be put back at its restored place; one that first
// becomes active later stays where it is.
constexpr double firstKeyWindow = 5.0;
constexpr double rescreenedWindow = 1.5;

} // namespace

void WindowShaper::watch()
{
    // An empty m_shadowless means the setting was never read. It becomes false before the lookup,
    // so a missing setting also counts as read and the dereference below always has a value.
    if (!m_shadowless) {
        m_shadowless = false;
        // Read once; tests and odd desktops go without the settings store.
        if (const auto value = WorkspaceServices::shared().defaults().boolValue(QStringLiteral("TaveloNoShadow")))
            m_shadowless = *value;
    }
    // As a filter on the application, eventFilter sees the events of every widget, attached or
    // not. An attached window's event then passes through it twice, so the handling there must
    // bear repeating.
    if (*m_shadowless)
        qApp->installEventFilter(this);
}

void WindowShaper::attach(QWidget* window, AppState& state, std::optional<QRectF> restoredFrame)
{
    if (!window)
        return;
    Entry& e = entry(window);
    if (e.attached) {
        qCDebug(shaperLog).noquote() << "attach again ignored frame=" << window->geometry();
        return;
    }
    // eventFilter ignores an entry until this is set, and forget() clears it again.
    e.attached = true;
    qCDebug(shaperLog).noquote() << "attach restored=" << (restoredFrame ? *restoredFrame : QRectF())
                                 << "ready=" << state.isReady() << "frame=" << window->geometry();
    window->installEventFilter(this);
    if (auto* shell = qobject_cast<ShellWindow*>(window)) {
        // A drag by the user ends the wait for the first key placement. The fixed maximum is set
        // here because report() leaves it alone while a live resize runs.
        connect(shell, &ShellWindow::liveResizeStarted, this, [this, shell] {
            if (Entry* found = find(shell))
                found->firstKeyArmed = false;
            AppState* s = stateOf(shell);
            if (s && isFixed(*s) && shell->maximumSize() != shell->size())
                shell->setMaximumSize(shell->size());
        });
        // Only the size at the end of a drag is settled, not those it passes through.
        connect(shell, &ShellWindow::liveResizeEnded, this, [this, shell] { settle(shell); });
        connect(shell, &ShellWindow::closing, this, [this, shell] { forget(shell); });
    }
    if (QWindow* handle = window->windowHandle()) {
        QPointer<QWidget> guarded(window);
        connect(handle, &QWindow::screenChanged, this, [this, guarded](QScreen* screen) {
            if (!guarded || !stateOf(guarded))
                return;
            // Only the time is noted here; settle() compares it with the clock when the next
            // resize ends.
            if (Entry* found = find(guarded))
                found->rescreened = Scheduler::shared().now();
            qCDebug(shaperLog).noquote() << "screen change" << guarded->windowTitle() << "frame="
                                         << guarded->geometry() << "scale=" << (screen ? screen->devicePixelRatio() : 1.0);
        });
    }
    dressChrome(window);
    fitMenuBar(window, state);
    const auto& sizes = state.modeSizes();
    const auto remembered = sizes.find(windowKey);
    const auto fitted = sizes.find(fittedKey);
    // Equal entries mean nobody resized the window after its last fit. With 900×600 under both
    // keys both are dropped; with 1000×600 under windowKey the chosen size stays.
    if (remembered != sizes.end() && fitted != sizes.end() && remembered->second == fitted->second &&
        !state.isCollapsed()) {
        // Sized by its content when it was put away: it fits its content
        // anew, on this screen, as a window opened now would.
        auto kept = sizes;
        kept.erase(windowKey);
        kept.erase(fittedKey);
        state.setModeSizes(std::move(kept));
    } else if (restoredFrame && state.isReady() && sizes.count(windowKey) == 0) {
        remember(state, window, window->size());
    }
    state.setWindowSize(contentSize(window, window->size()));
    applyDesired(window, state, false, false);
    applyAfterLayout(window, state);
    followContent(window, state);

    // Armed only after the shaping above, so that the moves it makes are not taken for someone
    // else's. The present corner goes into ourPlaces for the same reason.
    e.firstKeyArmed = true;
    e.restoredFrame = restoredFrame;
    e.ourPlaces = {window->geometry().topLeft()};
    QPointer<QWidget> guarded(window);
    // The entry is looked up again when the time is up, because the window may be gone by then.
    // Nothing cancels this call: after an earlier first key it just clears a cleared flag.
    Scheduler::shared().after(firstKeyWindow, this, [this, guarded] {
        if (Entry* found = find(guarded))
            found->firstKeyArmed = false;
    });
    // A window that is already active may send no further WindowActivate, so its first key is
    // handled now.
    if (window->isActiveWindow())
        firstKey(window);
}

void WindowShaper::firstKey(QWidget* window)
{
    Entry* e = find(window);
    if (!e || !e->firstKeyArmed)
        return;
    // Disarmed before any shaping, so this runs once per attach and an activation or move caused
    // below cannot start it again.
    e->firstKeyArmed = false;
    AppState* state = stateOf(window);
    if (!state)
        return;
    qCDebug(shaperLog).noquote() << "first key frame=" << window->geometry();
    applyDesired(window, *state, false, false);
    // Only the position comes from the restored frame; the size is the one applyDesired just gave.
    // A saved x of 100.6 rounds to 101, and constrained() may still shift the result.
    if (e->restoredFrame && canPlaceWindows()) {
        const QRectF& restored = *e->restoredFrame;
        const QRect moved = constrained(
            window, QRect(QPoint(int(std::lround(restored.x())), int(std::lround(restored.y()))), window->size()));
        if (moved.topLeft() != window->geometry().topLeft())
            setFrame(window, moved);
    }
    applyAfterLayout(window, *state);
}

// Watches without swallowing: each path ends in QObject::eventFilter, so the window still handles
// its own events.
bool WindowShaper::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // A window can be attached before watch() has read the setting.
    if (m_shadowless.value_or(false) && (type == QEvent::WindowActivate || type == QEvent::Resize || type == QEvent::Expose)) {
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow()) {
            if (QWindow* handle = widget->windowHandle(); handle && !(handle->flags() & Qt::NoDropShadowWindowHint))
                handle->setFlag(Qt::NoDropShadowWindowHint, true);
        }
    }
    auto* window = qobject_cast<QWidget*>(watched);
    Entry* e = window && window->isWindow() ? find(window) : nullptr;
    if (!e || !e->attached)
        return QObject::eventFilter(watched, event);
    switch (type) {
    // During a fold the state is told of every frame size, also those the shaper sets itself. Only
    // sizes set while shaping is off go on to report().
    case QEvent::Resize:
        if (AppState* state = stateOf(window); state && state->foldTransition())
            state->setFoldFrameSize(contentSize(window, window->size()));
        if (!e->shaping)
            report(window);
        break;
    case QEvent::WindowActivate:
        firstKey(window);
        break;
    case QEvent::LayoutRequest:
        // The content asks for another size: the fit follows it.
        queueFit(window);
        break;
    case QEvent::Move:
        // Moved by someone else before it first became key: it stays there.
        if (e->firstKeyArmed && !e->shaping && window->isVisible() &&
            std::find(e->ourPlaces.begin(), e->ourPlaces.end(), window->geometry().topLeft()) == e->ourPlaces.end()) {
            qCDebug(shaperLog).noquote() << "moved before first key to" << window->geometry().topLeft();
            e->firstKeyArmed = false;
        }
        break;
    case QEvent::WindowStateChange:
        if (AppState* state = stateOf(window)) {
            dressChrome(window);
            state->setWindowSize(contentSize(window, window->size()));
        }
        break;
    default:
        // A new type size: a window sized by its content blooms again at it.
        if (TypeSizeChange::is(event, TypeSizeChange::Step::measures))
            queueFit(window);
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Takes in a size the shaper did not set. The steps of a running ease are skipped, since they are
// not sizes anyone chose.
void WindowShaper::report(QWidget* window)
{
    AppState* state = stateOf(window);
    if (!state || isEasing(window))
        return;
    // In a fixed mode the maximum follows the size the window was given. During a live resize it
    // must not, or each step would set a new limit under the drag.
    if (isFixed(*state) && !liveResizing(window) && window->maximumSize() != window->size())
        window->setMaximumSize(window->size());
    const QSizeF size = contentSize(window, window->size());
    if (state->windowSize() == size)
        return;
    qCDebug(shaperLog).noquote() << "resized (not by us) to" << sizeText(size) << "visible=" << window->isVisible();
    state->setWindowSize(size);
    // A size given to a shown window after a refit asked for its content's,
    // or while a fit waits for the layout, is the later word: the fit yields to it.
    if (Entry* e = find(window);
        e && window->isVisible() && ((e->refitting && state->windowSizeStale()) || e->fitQueued)) {
        // The pending refit is dropped, and the request it loses to this size is noted along with
        // the size and the kind of content it was given for.
        e->refitting = false;
        e->overridden = e->requests;
        e->given = window->size();
        e->kind = contentKind(*state);
    }
}

// Decides what a finished resize means: letting go of a hung window, undoing the effect of a
// screen change, or a size to remember and persist.
void WindowShaper::settle(QWidget* window)
{
    AppState* state = stateOf(window);
    if (!state || isEasing(window) || state->isCollapsed() || isFixed(*state))
        return;
    Entry& e = entry(window);
    if (state->isHung()) {
        const auto screen = screenOf(window);
        const int h = screen ? screen->visible.height() : 0;
        // One pixel of slack: on a visible height of 1000, a window 999 high still hangs and one
        // 998 high lets go.
        if (std::abs(window->height() - h) > 1) {
            // Pulled off the full height: it lets go where it is.
            state->setIsHung(false);
            e.sideOverride.reset();
            e.preHangFrame.reset();
            reflow(leaveHangStack(window));
        } else {
            // Still hung, so only the width is news. It goes into the frame kept from before the
            // hang, and the full height is never remembered as the window's own.
            if (e.preHangFrame)
                e.preHangFrame->setWidth(window->width());
            return;
        }
    }
    if (e.rescreened && Scheduler::shared().now() - *e.rescreened < rescreenedWindow) {
        // Cleared first, so one screen change undoes at most one resize.
        e.rescreened.reset();
        qCInfo(shaperLog).noquote() << "settle after a screen change:" << sizeText(window->size())
                                    << "put back to" << rememberedText(*state);
        applyAfterLayout(window, *state);
        return;
    }
    qCDebug(shaperLog).noquote() << "settle mode=" << caseName(state->mode()) << "size=" << sizeText(window->size());
    remember(*state, window, window->size());
    state->persist();
}

void WindowShaper::forget(QWidget* window)
{
    Entry* e = find(window);
    // Done even without an entry, so that the windows left in the stack are laid out again in
    // either case.
    reflow(leaveHangStack(window));
    if (!e)
        return;
    // A running ease is stopped before its pointer is dropped, or it would go on animating a
    // window that is closing.
    if (e->ease) {
        e->ease->stop();
        e->ease = nullptr;
    }
    e->preHangFrame.reset();
    e->sideOverride.reset();
    e->pendingReflow.clear();
    // The entry itself stays. With both flags down eventFilter passes the window by, and the
    // delayed call from attach() finds nothing left to disarm.
    e->attached = false;
    e->firstKeyArmed = false;
}

