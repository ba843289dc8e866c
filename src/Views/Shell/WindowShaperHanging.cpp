// The window shaper's hung windows: side by side on a screen edge, each
// stack closing up when one of its windows leaves.
#include "Views/Shell/WindowShaper.h"

#include "Views/Kit/Windows/WindowNumber.h"
#include "Views/Shell/WindowShaperParts.h"
#include "Workspace/AppState.h"

#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

using namespace ShaperParts;

// Hangs windows on the left or right edge of a screen and gives them back their earlier frame
// afterwards. toggleHang() notes the frame and who chose its size, then placeHung() adds the
// window to its edge's stack and works out its place from the widths of those before it. On
// leaving, disengage() or disengageForDrag() takes the window off the stack and hands the windows
// behind it to reflow(), which places them again on a later turn of the loop. A drag holds that
// back until dragEnded(). The side in a window's entry, where set, goes before the workspace's
// own.
std::optional<HangSide> WindowShaper::hungSide(const QWidget* window, const AppState& state) const
{
    if (!state.isHung())
        return std::nullopt;
    if (const Entry* e = find(window); e && e->sideOverride)
        return e->sideOverride;
    return state.hangSide();
}

void WindowShaper::toggleHang(QWidget* window, AppState& state, std::optional<HangSide> side)
{
    if (!window || !window->isVisible() || state.isCollapsed() || !canPlaceWindows())
        return;
    Entry& e = entry(window);
    if (!state.isHung()) {
        e.preHangFrame = window->geometry();
        // Asked before the hang changes anything: on release it decides whether the old size is
        // remembered as the user's.
        e.contentSizedWhenHung = !hasOwnSize(state, e);
        e.sideOverride = side;
        state.setIsHung(true);
        placeHung(window, state);
        return;
    }
    // With no frame noted, as for a window that was not hung through here, the size comes from
    // applyDesired() instead.
    if (const auto pre = disengage(window, state)) {
        ease(window, constrained(window, *pre), state);
        return;
    }
    applyDesired(window, state, true, true);
}

void WindowShaper::moveHang(QWidget* window, AppState& state, HangSide side)
{
    if (!window || !state.isHung())
        return;
    // The window leaves its old stack before it is placed, so its number does not stand on two
    // edges at once. The override is set in between because placeHung() reads the side through
    // hungSide().
    reflow(leaveHangStack(window));
    entry(window).sideOverride = side;
    placeHung(window, state);
}

void WindowShaper::placeHung(QWidget* window, AppState& state)
{
    if (!state.isHung())
        return;
    const auto screen = screenOf(window);
    if (!screen)
        return;
    const QRect& v = screen->visible;
    const HangSide side = hungSide(window, state).value_or(state.hangSide());
    const int number = WindowNumber::of(window);
    entry(window);
    auto& list = m_stacks[{side, screen->id}];
    auto at = std::find(list.begin(), list.end(), number);
    if (at == list.end()) {
        list.push_back(number);
        at = list.end() - 1;
    }
    // The widths of the windows nearer the edge add up to the offset. On the right of a screen
    // 1920 wide, a first window of 400 stands at x = 1520 and a second of 300 at 1920 - 400 - 300
    // = 1220. The height is the screen's whole visible height.
    int offset = 0;
    for (auto it = list.begin(); it != at; ++it) {
        if (const QWidget* before = windowNumbered(*it))
            offset += before->width();
    }
    const int width = window->width();
    const int x = side == HangSide::right ? v.x() + v.width() - offset - width : v.x() + offset;
    const QRect target(x, v.y(), width, v.height());
    // A window already in place asks nothing of those behind it. Otherwise just the later ones are
    // asked, so the chain ends with the last of the stack.
    if (window->geometry() == target)
        return;
    ease(window, target, state);
    for (auto it = at + 1; it != list.end(); ++it) {
        QPointer<QWidget> next(windowNumbered(*it));
        QTimer::singleShot(0, this, [this, next] {
            if (!next)
                return;
            if (AppState* s = stateOf(next))
                placeHung(next, *s);
        });
    }
}

std::vector<int> WindowShaper::leaveHangStack(const QWidget* window)
{
    if (!window)
        return {};
    const int number = WindowNumber::of(window);
    for (auto& [edge, list] : m_stacks) {
        const auto at = std::find(list.begin(), list.end(), number);
        if (at == list.end())
            continue;
        // Taken before the erase, which would shift the list under the iterator.
        std::vector<int> followers(at + 1, list.end());
        list.erase(at);
        return followers;
    }
    return {};
}

void WindowShaper::reflow(const std::vector<int>& numbers)
{
    for (int number : numbers) {
        QPointer<QWidget> next(windowNumbered(number));
        if (!next)
            continue;
        // By the time this runs the window may be gone or no longer hung; the QPointer covers the
        // first and placeHung() itself the second.
        QTimer::singleShot(0, this, [this, next] {
            if (!next)
                return;
            if (AppState* s = stateOf(next))
                placeHung(next, *s);
        });
    }
}

std::optional<QRect> WindowShaper::disengage(QWidget* window, AppState& state)
{
    // The hung state goes first, so a placement still queued for this window does nothing. The
    // caller gives the window its new frame.
    state.setIsHung(false);
    Entry& e = entry(window);
    e.sideOverride.reset();
    reflow(leaveHangStack(window));
    const auto pre = e.preHangFrame;
    e.preHangFrame.reset();
    // A window its content sized goes on following it: the hang gave no size of the user's.
    if (pre && !e.contentSizedWhenHung) {
        remember(state, window, pre->size());
        state.persist();
    }
    return pre;
}

void WindowShaper::disengageForDrag(QWidget* window, AppState& state, const QPoint& pressedAt)
{
    if (!window || !state.isHung())
        return;
    Entry& e = entry(window);
    const auto pre = e.preHangFrame;
    state.setIsHung(false);
    e.sideOverride.reset();
    // Kept for dragEnded(), so the neighbours do not move while the pointer still drags this
    // window.
    if (auto followers = leaveHangStack(window); !followers.empty())
        e.pendingReflow = std::move(followers);
    e.preHangFrame.reset();
    // Without a noted frame the window is dragged off at the size it has.
    if (!pre)
        return;
    if (!e.contentSizedWhenHung) {
        remember(state, window, pre->size());
        state.persist();
    }
    // The pointer keeps its distance from the window's left and top edges:
    // with the top-left origin the corner stays.
    Q_UNUSED(pressedAt);
    // A window hung at (1520, 0) with 400 x 1080 that was 360 x 500 before stays at (1520, 0) and
    // shrinks to 360 x 500 at once.
    const QRect frame(window->geometry().topLeft(), pre->size());
    state.setWindowSize(contentSize(window, pre->size()));
    // A running ease would overwrite the frame set below with its next step.
    if (e.ease) {
        e.ease->stop();
        e.ease->deleteLater();
        e.ease = nullptr;
    }
    setFrame(window, frame);
    applySizeLimits(window, state);
    queueFit(window);
}

void WindowShaper::manualMoveStarted(QWidget* window)
{
    if (Entry* e = find(window))
        e->firstKeyArmed = false;
}

void WindowShaper::dragEnded(QWidget* window)
{
    Entry* e = find(window);
    if (!e || e->pendingReflow.empty())
        return;
    const auto followers = std::move(e->pendingReflow);
    // A vector that was moved from has no promised content, so it is emptied outright before the
    // next drag.
    e->pendingReflow.clear();
    reflow(followers);
}
