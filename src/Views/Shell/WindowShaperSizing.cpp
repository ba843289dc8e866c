// The window shaper's sizes: the size a workspace asks for, the limits the
// window keeps, and the frame it is given when the content or mode changes.
#include "Views/Shell/WindowShaper.h"

#include "Services/KeepOnScreen.h"

#include "Model/EnumNames.h"
#include "Model/HarmonyMode.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Shell/WindowConfigurator.h"
#include "Views/Shell/WindowShaperParts.h"
#include "Workspace/AppState.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <utility>

using namespace ShaperParts;

namespace {

bool folded(const AppState& state)
{
    return state.isCollapsed() && !state.unfolding();
}

} // namespace

// --- Sizing rules ---------------------------------------------------------------------

WindowShaper::Desired WindowShaper::desiredSize(const AppState& state)
{
    if (folded(state))
        return {state.openingSize(), false}; // the strip's size while folded
    const auto remembered = state.modeSizes().find(windowKey);
    if (remembered != state.modeSizes().end())
        return {remembered->second, false};
    return {state.openingSize(), state.isReady()};
}

bool WindowShaper::isFixed(const AppState& state)
{
    if (folded(state))
        return true;
    if (state.isReady())
        return false;
    return state.modeSizes().count(windowKey) == 0;
}

// --- Shaping --------------------------------------------------------------------------

void WindowShaper::setFrame(QWidget* window, const QRect& frame)
{
    Entry& e = entry(window);
    const bool outer = !e.shaping;
    e.shaping = true;
    // Qt holds every frame to the limits, ours too: open them around it.
    window->setMinimumSize(window->minimumSize().boundedTo(frame.size()));
    window->setMaximumSize(window->maximumSize().expandedTo(frame.size()));
    if (e.firstKeyArmed)
        e.ourPlaces.push_back(frame.topLeft());
    window->setGeometry(frame);
    if (outer)
        e.shaping = false;
}

void WindowShaper::applySizeLimits(QWidget* window, const AppState& state)
{
    if (folded(state)) {
        // A folded window is its strip, no larger and no smaller.
        window->setMinimumSize(window->size());
    } else {
        window->setMinimumSize(window->minimumSizeHint().expandedTo(QSize(0, 0)).boundedTo(window->size()));
    }
    if (isFixed(state)) {
        if (!liveResizing(window) && window->maximumSize() != window->size())
            window->setMaximumSize(window->size());
    } else if (!isEasing(window)) {
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void WindowShaper::fitMenuBar(QWidget* window, const AppState& state)
{
    auto* shell = qobject_cast<ShellWindow*>(window);
    const bool shown = !folded(state);
    if (!shell || shell->isMenuBarShown() == shown)
        return;
    const int before = shell->menuBarHeight();
    shell->setMenuBarShown(shown);
    const int change = shell->menuBarHeight() - before;
    if (change != 0 && window->isVisible())
        setFrame(window, QRect(window->geometry().topLeft(), window->size() + QSize(0, change)));
}

QRect WindowShaper::constrained(const QWidget* window, QRect frame) const
{
    const auto screen = screenOf(window);
    if (!screen || screen->visible.isEmpty())
        return frame;
    // Whole on the screen: a window that grows past the bottom moves up
    // before it is cut, and its palette scrolls.
    return KeepOnScreen::whole(frame, screen->visible);
}

void WindowShaper::remember(AppState& state, const QWidget* window, const QSize& frameSize)
{
    auto sizes = state.modeSizes();
    sizes[windowKey] = contentSize(window, frameSize);
    state.setModeSizes(std::move(sizes));
    if (Entry* e = find(window))
        e->bloomed.reset();
}

bool WindowShaper::forgetContentSize(AppState& state)
{
    QWidget* window = windowOf ? windowOf(state) : nullptr;
    Entry* e = window ? find(window) : nullptr;
    const auto remembered = state.modeSizes().find(windowKey);
    if (!e || !e->bloomed || remembered == state.modeSizes().end() || remembered->second != *e->bloomed ||
        state.isCollapsed() || state.isHung())
        return false;
    auto sizes = state.modeSizes();
    sizes.erase(windowKey);
    state.setModeSizes(std::move(sizes));
    e->bloomed.reset();
    return true;
}

bool WindowShaper::refit(AppState& state)
{
    // A window with no size of its own yet (an empty one) fits its content anyway.
    if (!forgetContentSize(state) && state.modeSizes().count(windowKey) > 0)
        return false;
    if (QWidget* window = windowOf ? windowOf(state) : nullptr)
        entry(window).refitting = true;
    contentChanged(state);
    return true;
}

void WindowShaper::dressChrome(QWidget* window)
{
    WindowConfigurator::apply(window);
}

void WindowShaper::applyDesired(QWidget* window, AppState& state, bool animated, bool record)
{
    Desired desired = desiredSize(state);
    // An open detail is not what sizes a shown window: it opened within the
    // window's size, and a window refitted keeps the size it had then.
    if (Entry* e = find(window); e && std::exchange(e->refitting, false) && desired.blooming)
        desired.size = state.refitSize();
    const bool fixed = isFixed(state);
    if (!(fixed && !state.foldTransition()))
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    dressChrome(window);
    QSize size = frameSizeFor(window, desired.size);
    if (!state.isCollapsed())
        size = size.expandedTo(window->minimumSizeHint());
    if (desired.blooming && record) {
        remember(state, window, size);
        entry(window).bloomed = state.modeSizes().at(windowKey);
        state.persist();
    }
    // Top-left coordinates: the top edge stays where it is.
    const QRect target = constrained(window, QRect(window->geometry().topLeft(), size));
    qCDebug(shaperLog).noquote() << "apply mode=" << caseName(state.mode())
                                 << "ready=" << state.isReady() << "fixed=" << fixed
                                 << "floor=" << sizeText(window->minimumSizeHint())
                                 << "remembered=" << rememberedText(state) << sizeText(window->size()) << "->"
                                 << sizeText(target.size()) << "animated=" << animated
                                 << "visible=" << window->isVisible();
    if (window->geometry() == target) {
        if (Entry* e = find(window); e && e->ease) {
            // Whatever was on its way elsewhere stops here.
            e->ease->disconnect(this);
            e->ease->stop();
            e->ease->deleteLater();
            e->ease = nullptr;
        }
        state.setWindowEasing(false);
        state.setWindowSize(contentSize(window, target.size()));
        state.setWindowSizeStale(false);
        applySizeLimits(window, state);
        state.finishUnfold();
        return;
    }
    if (animated) {
        ease(window, target, state);
        return;
    }
    if (Entry* e = find(window); e && e->ease) {
        // A frame set at once ends the ease that was on its way.
        e->ease->stop();
        e->ease->deleteLater();
        e->ease = nullptr;
    }
    setFrame(window, target);
    state.setWindowSize(contentSize(window, target.size()));
    state.setWindowSizeStale(false);
    applySizeLimits(window, state);
    state.finishUnfold();
}

void WindowShaper::applyAfterLayout(QWidget* window, AppState& state)
{
    state.setWindowEasing(true);
    state.setWindowSizeStale(true);
    const quint64 request = ++entry(window).requests;
    QPointer<QWidget> guarded(window);
    QPointer<AppState> held(&state);
    QTimer::singleShot(0, this, [this, guarded, held, request] {
        if (!held)
            return;
        const Entry* e = guarded ? find(guarded) : nullptr;
        if (guarded && guarded->isVisible() && !held->isHung() && !(e && request <= e->overridden)) {
            applyDesired(guarded, *held, true, true);
            return;
        }
        held->setWindowEasing(false);
        held->setWindowSizeStale(false);
    });
}

void WindowShaper::contentChanged(AppState& state)
{
    QWidget* window = windowOf ? windowOf(state) : nullptr;
    if (state.isCollapsed() && window && window->isVisible() && !state.isHung()) {
        applyAfterLayout(window, state);
        return;
    }
    qCDebug(shaperLog).noquote() << "contentChanged mode=" << caseName(state.mode()) << "ready=" << state.isReady()
                                 << "remembered=" << rememberedText(state);
    // Left with nothing to show, a window keeps no size its content gave it:
    // it takes an empty window's, as a new one would.
    if (!state.isReady())
        forgetContentSize(state);
    if (state.modeSizes().count(windowKey) > 0)
        return;
    if (!window || state.isHung())
        return;
    if (window->isVisible())
        applyAfterLayout(window, state);
    else
        applyDesired(window, state, false, false);
}

void WindowShaper::transition(AppState& state)
{
    qCDebug(shaperLog).noquote() << "transition mode=" << caseName(state.mode())
                                 << "collapsed=" << state.isCollapsed() << "hung=" << state.isHung();
    QWidget* window = windowOf ? windowOf(state) : nullptr;
    if (window)
        fitMenuBar(window, state);
    if (!window || !window->isVisible()) {
        // Nothing to ease: the fold ends where it is.
        state.finishUnfold();
        return;
    }
    if (!state.isHung()) {
        applyAfterLayout(window, state);
    } else if (!state.isCollapsed()) {
        dressChrome(window);
    } else {
        disengage(window, state);
        applyAfterLayout(window, state);
    }
}
