// The window shaper's eases: how long a frame change takes and the animation
// that carries the window there.
#include "Views/Shell/WindowShaper.h"

#include "Platform/DesktopHints.h"
#include "Views/Kit/Windows/GrowingSurface.h"
#include "Views/Shell/WindowShaperParts.h"
#include "Workspace/AppState.h"

#include <QEasingCurve>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

using namespace ShaperParts;

namespace {

// Carries a window to a new frame over time and tells its workspace when the move begins and ends.
// ease() publishes the target size, replaces an ease already running and drives setFrame() from
// the animation's steps. finishEase() is where its paths come together, whether the animation ran
// out, took no time or was cut short at the target; it clears the easing state, restores the size
// limits and queues a fit.
constexpr double foldSeconds = 0.24;

} // namespace

double WindowShaper::easeSeconds(const QSizeF& from, const QSizeF& to, bool foldTransition, bool reduceMotion)
{
    if (reduceMotion)
        return 0;
    if (foldTransition)
        return foldSeconds;
    const double d = std::max(std::abs(to.height() - from.height()), std::abs(to.width() - from.width()));
    // The larger of the two changes sets the pace: from 400 x 300 to 400 x 650 is 350, half of
    // 700, so 0.18 + 0.12 = 0.30 seconds. From 700 on, or for a distance that is not finite, it
    // stays at 0.42.
    const double share = std::isfinite(d) ? std::min(1.0, d / 700) : 1.0;
    return 0.18 + 0.24 * share;
}

void WindowShaper::ease(QWidget* window, const QRect& frame, AppState& state)
{
    // While folding, the workspace keeps its earlier window size; finishEase() publishes the new
    // one at the end.
    const bool foldingNow = state.foldTransition() &&
                            state.foldTransition()->kind == AppState::FoldTransition::Kind::folding;
    if (!foldingNow)
        state.setWindowSize(contentSize(window, frame.size()));
    state.setWindowSizeStale(false);
    Entry& e = entry(window);
    if (window->geometry() == frame) {
        if (e.ease) {
            // The running ease was going elsewhere: it ends here.
            e.ease->stop();
            e.ease->deleteLater();
            e.ease = nullptr;
            finishEase(window);
            return;
        }
        state.setWindowEasing(false);
        return;
    }
    state.setWindowEasing(true);
    const double seconds = easeSeconds(QSizeF(window->size()), QSizeF(frame.size()),
                                       state.foldTransition().has_value(), DesktopHints::shared().reduceMotion());
    if (state.foldTransition())
        state.beginFoldEase(seconds);
    // One ease per window: a new one starts from where the old one got to.
    if (e.ease) {
        // Disconnected before it is stopped, so none of its signals can reach this object and move
        // or finish the window on behalf of the new ease.
        e.ease->disconnect(this);
        e.ease->stop();
        e.ease->deleteLater();
        e.ease = nullptr;
    }
    auto* animation = new QVariantAnimation(window);
    // Set even when no time is to pass, so isEasing() holds while the frame is set; finishEase()
    // then clears it.
    e.ease = animation;
    if (seconds <= 0) {
        setFrame(window, frame);
        finishEase(window);
        animation->deleteLater();
        return;
    }
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    animation->setEasingCurve(curve);
    animation->setDuration(int(std::lround(seconds * 1000)));
    animation->setStartValue(window->geometry());
    animation->setEndValue(frame);
    QPointer<QWidget> guarded(window);
    GrowingSurface::holdAtFirstStep(animation, window, frame.size());
    connect(animation, &QVariantAnimation::valueChanged, this, [this, guarded](const QVariant& value) {
        if (guarded)
            setFrame(guarded, value.toRect());
    });
    connect(animation, &QVariantAnimation::finished, this, [this, guarded, animation, frame] {
        animation->deleteLater();
        if (!guarded)
            return;
        Entry* e = find(guarded);
        // An ease that has been replaced must not finish the window for its successor.
        if (!e || e->ease != animation)
            return;
        setFrame(guarded, frame);
        finishEase(guarded);
    });
    animation->start();
}

void WindowShaper::finishEase(QWidget* window)
{
    // Cleared first: applySizeLimits() leaves the maximum alone, and fitToContent() does nothing,
    // while the window counts as easing.
    if (Entry* e = find(window))
        e->ease = nullptr;
    AppState* state = stateOf(window);
    if (!state)
        return;
    state->setWindowEasing(false);
    state->finishUnfold();
    state->setWindowSize(contentSize(window, window->size()));
    applySizeLimits(window, *state);
    // What changed while it eased is fitted now.
    queueFit(window);
}
