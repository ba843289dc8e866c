// The window shaper's sizes: the size a workspace asks for, the limits the
// window keeps, and the frame it is given when the content or mode changes.
#include "Views/Shell/WindowShaper.h"

#include "Services/KeepOnScreen.h"
#include "Settings/Preferences.h"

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

#include <cstdlib>
#include <utility>

using namespace ShaperParts;

namespace {

// Decides how large a window should be and brings it there. Changes of content arrive through
// followContent() or contentChanged(), changes of mode or fold through transition(); they are put
// off to a later turn of the loop for a shown window, so the layout is current when applyDesired()
// or fitToContent() measures. Two marks tell sizes apart: windowKey holds the remembered size, and
// the entry's bloomed repeats it when the content gave it. A remembered size that differs from
// bloomed, or has none beside it, counts as the user's own. setFrame() loosens the size limits,
// and applySizeLimits() tightens them again afterwards.
bool folded(const AppState& state)
{
    return state.isCollapsed() && !state.unfolding();
}

} // namespace

int ShaperParts::contentKind(const AppState& state)
{
    const bool builder = state.mode() == HarmonyMode::paletteBuilder;
    const bool tiles = builder && state.paletteDisplay() == AppState::PaletteDisplay::tiles;
    const bool pane = builder && state.imageSource().has_value() && !state.isPictureWindowOpen();
    // The three flags add up to 7 at most, below the 8 that separates two modes, so no two kinds
    // share a number. A ready palette builder with tiles and no picture pane is its mode times 8,
    // plus 6.
    return int(state.mode()) * 8 + (state.isReady() ? 4 : 0) + (tiles ? 2 : 0) + (pane ? 1 : 0);
}

// --- Sizing rules ---------------------------------------------------------------------

WindowShaper::Desired WindowShaper::desiredSize(const AppState& state)
{
    if (folded(state))
        return {state.openingSize(), false}; // the strip's size while folded
    // A remembered size goes before the content's own and is not marked blooming, since there is
    // nothing new to record.
    const auto remembered = state.modeSizes().find(windowKey);
    if (remembered != state.modeSizes().end())
        return {remembered->second, false};
    // An empty workspace opens at this size too, but unmarked, so applyDesired() does not remember
    // it.
    return {state.openingSize(), state.isReady()};
}

bool WindowShaper::isFixed(const AppState& state)
{
    if (folded(state))
        return true;
    if (state.isReady())
        return false;
    // An empty window stays fixed until some size is remembered for it.
    return state.modeSizes().count(windowKey) == 0;
}

// --- Shaping --------------------------------------------------------------------------

void WindowShaper::setFrame(QWidget* window, const QRect& frame)
{
    Entry& e = entry(window);
    // Calls can nest; the outermost alone takes the flag down, so it holds through the whole
    // change.
    const bool outer = !e.shaping;
    e.shaping = true;
    // Qt holds every frame to the limits, ours too: open them around it.
    window->setMinimumSize(window->minimumSize().boundedTo(frame.size()));
    // The limits are merely loosened here: a minimum of 400 x 150 becomes 300 x 150 for a frame of
    // 300 x 200. Callers run applySizeLimits() once the window has arrived.
    window->setMaximumSize(window->maximumSize().expandedTo(frame.size()));
    // Noted before the move, as the move may be reported while setGeometry() is still running.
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
        // Bounded by the present size, since a larger minimum would make Qt enlarge the window: a
        // hint of 320 x 400 in a window of 300 x 500 gives 300 x 400. A widget without a layout
        // hints -1 x -1, which is raised to zero.
        window->setMinimumSize(window->minimumSizeHint().expandedTo(QSize(0, 0)).boundedTo(window->size()));
    }
    if (isFixed(state)) {
        // A live resize is left to run; pinning the maximum in the middle of it would work against
        // the window system.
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
    // The height is measured on both sides of the switch, and the frame takes up the difference.
    // Hiding a bar of 24 shrinks a frame of 524 to 500, and the content keeps its 500.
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
    // Dropping both marks makes this a size of the user's. applyDesired() puts them back when the
    // size came from the content.
    sizes.erase(fittedKey);
    state.setModeSizes(std::move(sizes));
    if (Entry* e = find(window))
        e->bloomed.reset();
}

bool WindowShaper::forgetContentSize(AppState& state)
{
    QWidget* window = windowOf ? windowOf(state) : nullptr;
    Entry* e = window ? find(window) : nullptr;
    const auto remembered = state.modeSizes().find(windowKey);
    // The size is dropped only if it is still the very one the content gave; any other value has
    // been set since. A folded or hung window keeps what it remembers for its return.
    if (!e || !e->bloomed || remembered == state.modeSizes().end() || remembered->second != *e->bloomed ||
        state.isCollapsed() || state.isHung())
        return false;
    auto sizes = state.modeSizes();
    sizes.erase(windowKey);
    sizes.erase(fittedKey);
    state.setModeSizes(std::move(sizes));
    e->bloomed.reset();
    return true;
}

bool WindowShaper::refit(AppState& state)
{
    // A window with no size of its own yet (an empty one) fits its content anyway.
    if (!forgetContentSize(state) && state.modeSizes().count(windowKey) > 0)
        return false;
    QWidget* window = windowOf ? windowOf(state) : nullptr;
    if (!window)
        return true;
    // Taken up by the next applyDesired(), which then uses refitSize() in place of the opening
    // size.
    entry(window).refitting = true;
    if (window->isVisible() && !state.isHung() && !state.isCollapsed())
        applyAfterLayout(window, state);
    else
        contentChanged(state);
    return true;
}

void WindowShaper::dressChrome(QWidget* window)
{
    WindowConfigurator::apply(window);
}

void WindowShaper::applyDesired(QWidget* window, AppState& state, bool animated, bool record)
{
    // The refitting mark is taken down below even when the size turns out not to be a blooming
    // one, so it cannot leak into a later call.
    Desired desired = desiredSize(state);
    // An open detail is not what sizes a shown window: it opened within the
    // window's size, and a window refitted keeps the size it had then.
    if (Entry* e = find(window); e && std::exchange(e->refitting, false) && desired.blooming)
        desired.size = state.refitSize();
    const bool fixed = isFixed(state);
    // The old maximum would hold back a window about to grow. It stays for a fixed window outside
    // a fold, whose limits are set again after the frame.
    if (!(fixed && !state.foldTransition()))
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    dressChrome(window);
    QSize size = frameSizeFor(window, desired.size);
    // A strip may be smaller than the layout's minimum, so that floor applies only when the
    // workspace is not collapsed.
    if (!state.isCollapsed())
        size = size.expandedTo(window->minimumSizeHint());
    if (desired.blooming && record) {
        remember(state, window, size);
        // Read back instead of taken from desired.size, because the frame was rounded and raised
        // to the floor. hasOwnSize() compares for equality, and the unrounded value could pass for
        // a size of the user's. remember() has to come first, as it clears both marks.
        const QSizeF bloomed = state.modeSizes().at(windowKey);
        entry(window).bloomed = bloomed;
        auto sizes = state.modeSizes();
        sizes[fittedKey] = bloomed;
        state.setModeSizes(std::move(sizes));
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
    // No ease will run and so none will finish: the workspace's easing, size and unfold states are
    // settled here by hand.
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
    // The frame comes before the limits, which are taken from the size the window has by then.
    setFrame(window, target);
    state.setWindowSize(contentSize(window, target.size()));
    state.setWindowSizeStale(false);
    applySizeLimits(window, state);
    state.finishUnfold();
}

void WindowShaper::applyAfterLayout(QWidget* window, AppState& state)
{
    // Raised at once, so the workspace counts as easing from the request on and not just from the
    // first step.
    state.setWindowEasing(true);
    state.setWindowSizeStale(true);
    const quint64 request = ++entry(window).requests;
    QPointer<QWidget> guarded(window);
    QPointer<AppState> held(&state);
    QTimer::singleShot(0, this, [this, guarded, held, request] {
        if (!held)
            return;
        const Entry* e = guarded ? find(guarded) : nullptr;
        // A size given by someone else after the request wins. If requests 1 to 3 wait and 2 is
        // the last one overridden, only 3 still applies.
        if (guarded && guarded->isVisible() && !held->isHung() && !(e && request <= e->overridden)) {
            applyDesired(guarded, *held, true, true);
            return;
        }
        // Nothing will be applied, so the two flags raised with the request are lowered again; no
        // ease is coming to do it.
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
    // A shown window fits what it shows now in the one place.
    if (window && window->isVisible()) {
        queueFit(window);
        return;
    }
    // Left with nothing to show, a window keeps no size its content gave it:
    // it takes an empty window's, as a new one would.
    if (!state.isReady())
        forgetContentSize(state);
    // A hidden window with a remembered size has nothing to recompute.
    if (state.modeSizes().count(windowKey) > 0)
        return;
    if (!window || state.isHung())
        return;
    // Sized at once and without recording, so content that arrives before the window is shown does
    // not fix its size.
    applyDesired(window, state, false, false);
}

// --- Following the content ------------------------------------------------------------

bool WindowShaper::hasOwnSize(const AppState& state, const Entry& e) const
{
    const auto remembered = state.modeSizes().find(windowKey);
    // A restored size has no bloomed beside it unless one was set for the window, and so counts as
    // the user's.
    return remembered != state.modeSizes().end() && !(e.bloomed && remembered->second == *e.bloomed);
}

void WindowShaper::followContent(QWidget* window, AppState& state)
{
    // The starting point for fitToContent(), so that its first fit is not taken for a change of
    // kind.
    entry(window).kind = contentKind(state);
    QPointer<QWidget> guarded(window);
    const auto ask = [this, guarded] {
        if (guarded)
            queueFit(guarded);
    };
    for (const auto signal :
         {&AppState::customPaletteChanged, &AppState::modeChanged, &AppState::paletteDisplayChanged,
          &AppState::imageSourceChanged, &AppState::isPictureWindowOpenChanged, &AppState::firstChanged,
          &AppState::lastChanged, &AppState::measuredHeightChanged, &AppState::quoteHeightChanged,
          &AppState::topChromeHeightChanged, &AppState::bottomChromeHeightChanged,
          &AppState::measuredEditorHeightChanged})
        connect(&state, signal, window, ask);
    // The picture's share of the window is the user's setting, not the workspace's.
    connect(&Preferences::shared(), &Preferences::pictureShareChanged, window, ask);
}

void WindowShaper::queueFit(QWidget* window)
{
    Entry* e = find(window);
    // Several signals in one turn of the loop, say a mode change and three new heights, end in a
    // single fit.
    if (!e || !e->attached || e->fitQueued)
        return;
    e->fitQueued = true;
    // After the layout the change asks for, so the measured parts are current.
    QPointer<QWidget> guarded(window);
    QTimer::singleShot(0, this, [this, guarded] {
        Entry* found = guarded ? find(guarded) : nullptr;
        if (!found)
            return;
        // Lowered before the fit, so that a change the fit itself causes can queue another.
        found->fitQueued = false;
        fitToContent(guarded);
    });
}

void WindowShaper::fitToContent(QWidget* window)
{
    AppState* state = stateOf ? stateOf(window) : nullptr;
    Entry* e = find(window);
    if (!state || !e || !e->attached || !window->isVisible())
        return;
    // In these states the size is settled elsewhere. A fit refused because of an ease is not lost:
    // finishEase() queues a new one.
    if (state->isCollapsed() || state->foldTransition() || state->isHung() || isEasing(window) ||
        liveResizing(window) || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const int kind = contentKind(*state);
    const bool kindChanged = e->kind && *e->kind != kind;
    // Noted only past the checks above, so a change of kind during an ease or a fold still counts
    // at the next fit. With no kind noted yet, nothing counts as changed.
    e->kind = kind;
    // A size the user gave holds until the window shows another kind of content.
    if (hasOwnSize(*state, *e) && !kindChanged)
        return;
    // A size given while the fit waited stands as long as the window still has it and the kind is
    // the same.
    if (e->given && *e->given == window->size() && !kindChanged)
        return;
    e->given.reset();
    const QSizeF content = state->isReady() ? state->refitSize() : state->openingSize();
    const QSize size = frameSizeFor(window, content).expandedTo(window->minimumSizeHint());
    const QRect target = constrained(window, QRect(window->geometry().topLeft(), size));
    const QSize now = window->size();
    // A pixel either way is rounding: 361 against 360 moves nothing. With a size of the user's
    // still remembered the fit goes on even so, because that size has to be dropped below.
    if (std::abs(target.width() - now.width()) <= 1 && std::abs(target.height() - now.height()) <= 1 &&
        !hasOwnSize(*state, *e))
        return;
    // If the window system held the window to another size, asking again for the same one would
    // repeat with each change of content.
    if (e->asked == target.size() && !kindChanged)
        return;
    e->asked = target.size();
    qCDebug(shaperLog).noquote() << "fit to content kind=" << kind << "changed=" << kindChanged
                                 << sizeText(now) << "->" << sizeText(target.size());
    // Without this desiredSize() would hand back the remembered size. Once it is gone, a ready
    // workspace counts as blooming, and applyDesired() records the new size as the content's.
    if (state->modeSizes().count(windowKey) > 0) {
        auto sizes = state->modeSizes();
        sizes.erase(windowKey);
        sizes.erase(fittedKey);
        state->setModeSizes(std::move(sizes));
    }
    e->bloomed.reset();
    e->refitting = true;
    applyDesired(window, *state, true, true);
}

void WindowShaper::transition(AppState& state)
{
    qCDebug(shaperLog).noquote() << "transition mode=" << caseName(state.mode())
                                 << "collapsed=" << state.isCollapsed() << "hung=" << state.isHung();
    QWidget* window = windowOf ? windowOf(state) : nullptr;
    // The bar is switched before any size is worked out, because frameSizeFor() adds its present
    // height.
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
        // Hung and not collapsed, the window keeps the frame its edge gave it; just its dressing
        // may differ.
        dressChrome(window);
    } else {
        // Folding takes a hung window off its edge first: the request queued next does nothing
        // while the workspace is hung. The returned frame is not used, as the folded size decides,
        // but a size of the user's has been remembered for the unfold.
        disengage(window, state);
        applyAfterLayout(window, state);
    }
}
