#include "Views/Shell/WindowShaper.h"

#include "Services/KeepOnScreen.h"

#include "Model/EnumNames.h"
#include "Model/HarmonyMode.h"
#include "Platform/DesktopHints.h"
#include "Platform/Scheduler.h"
#include "Platform/UserDefaults.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"
#include "Views/Kit/Windows/WindowNumber.h"
#include "Views/Shell/ShellSeams.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Shell/Scenes.h"
#include "Views/Shell/WindowConfigurator.h"
#include "Workspace/AppState.h"
#include "Workspace/WorkspaceServices.h"
#include "Workspace/Workspaces.h"

#include <QApplication>
#include <QDebug>
#include <QEasingCurve>
#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>
#include <QWindow>

#include <cmath>

Q_LOGGING_CATEGORY(shaperLog, "app.tavelo.Tavelo.WindowShaper", QtWarningMsg)

namespace {

const QString windowKey = QStringLiteral("window");
constexpr double firstKeyWindow = 5.0;
constexpr double rescreenedWindow = 1.5;
constexpr double foldSeconds = 0.24;

// The menu bar the window keeps above its content.
int chromeHeight(const QWidget* window)
{
    const auto* shell = qobject_cast<const ShellWindow*>(window);
    return shell ? shell->menuBarHeight() : 0;
}

QSizeF contentSize(const QWidget* window, const QSize& frameSize)
{
    return QSizeF(frameSize.width(), frameSize.height() - chromeHeight(window));
}

QSize frameSizeFor(const QWidget* window, const QSizeF& content)
{
    return QSize(int(std::lround(content.width())), int(std::lround(content.height())) + chromeHeight(window));
}

bool liveResizing(const QWidget* window)
{
    const auto* shell = qobject_cast<const ShellWindow*>(window);
    return shell && shell->isLiveResizing();
}

QString sizeText(const QSizeF& size)
{
    return QString::number(size.width()) + u'x' + QString::number(size.height());
}

QString rememberedText(const AppState& state)
{
    const auto found = state.modeSizes().find(windowKey);
    return found == state.modeSizes().end() ? QStringLiteral("none") : sizeText(found->second);
}

bool folded(const AppState& state)
{
    return state.isCollapsed() && !state.unfolding();
}

} // namespace

WindowShaper::WindowShaper()
{
    installDefaults();
}

WindowShaper& WindowShaper::shared()
{
    static auto* shaper = new WindowShaper;
    return *shaper;
}

void WindowShaper::installDefaults()
{
    stateOf = [](const QWidget* window) { return Workspaces::shared().stateOfWindow(window); };
    windowOf = [](const AppState& state) { return Scenes::windowOf(state); };
    screenOf = [](const QWidget* window) -> std::optional<Screen> {
        // The screen the window stands on (its centre), which the desktop may
        // not have told the window yet.
        QScreen* screen = window ? QGuiApplication::screenAt(window->frameGeometry().center()) : nullptr;
        if (!screen && window)
            screen = window->screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return std::nullopt;
        return Screen{screen, screen->availableGeometry()};
    };
}

void WindowShaper::reset()
{
    for (auto& [number, e] : m_entries) {
        if (e.ease)
            e.ease->stop();
        if (e.window)
            e.window->removeEventFilter(this);
    }
    m_entries.clear();
    m_stacks.clear();
    installDefaults();
}

void WindowShaper::install()
{
    auto& shell = ShellSeams::shared();
    shell.watchWindows = [] { shared().watch(); };
    shell.attachWindow = [](QWidget* window, AppState& state, std::optional<QRectF> restored) {
        shared().attach(window, state, restored);
    };
    shell.hungSide = [](QWidget* window, AppState& state) { return shared().hungSide(window, state); };
    shell.toggleHang = [](QWidget* window, AppState& state, std::optional<HangSide> side) {
        shared().toggleHang(window, state, side);
    };
    shell.moveHang = [](QWidget* window, AppState& state, HangSide side) { shared().moveHang(window, state, side); };
    shell.disengageForDrag = [](QWidget* window, AppState& state, const QPoint& at) {
        shared().disengageForDrag(window, state, at);
    };
    shell.manualMoveStarted = [](QWidget* window) { shared().manualMoveStarted(window); };
    shell.manualMoveEnded = [](QWidget* window) { shared().dragEnded(window); };
    auto& services = WorkspaceServices::shared();
    services.contentChanged = [](AppState& state) { shared().contentChanged(state); };
    services.transition = [](AppState& state) { shared().transition(state); };
}

bool WindowShaper::canPlaceWindows()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// --- Tables ---------------------------------------------------------------------------

WindowShaper::Entry& WindowShaper::entry(QWidget* window)
{
    const int number = WindowNumber::of(window);
    auto [it, made] = m_entries.try_emplace(number);
    if (made) {
        it->second.window = window;
        // A window that is gone takes its entries along; its number is never given again.
        connect(window, &QObject::destroyed, this, [this, number] {
            if (auto e = m_entries.find(number); e != m_entries.end() && e->second.ease)
                e->second.ease->stop();
            m_entries.erase(number);
            std::vector<int> followers;
            for (auto& [edge, list] : m_stacks) {
                const auto at = std::find(list.begin(), list.end(), number);
                if (at == list.end())
                    continue;
                followers.assign(at + 1, list.end());
                list.erase(at);
            }
            reflow(followers);
        });
    }
    return it->second;
}

WindowShaper::Entry* WindowShaper::find(const QWidget* window)
{
    if (!window)
        return nullptr;
    const auto it = m_entries.find(WindowNumber::of(window));
    return it == m_entries.end() || it->second.window != window ? nullptr : &it->second;
}

const WindowShaper::Entry* WindowShaper::find(const QWidget* window) const
{
    return const_cast<WindowShaper*>(this)->find(window);
}

QWidget* WindowShaper::windowNumbered(int number) const
{
    const auto it = m_entries.find(number);
    return it == m_entries.end() ? nullptr : it->second.window.data();
}

bool WindowShaper::isAttached(const QWidget* window) const
{
    const Entry* e = find(window);
    return e && e->attached;
}

bool WindowShaper::isEasing(const QWidget* window) const
{
    const Entry* e = find(window);
    return e && e->ease;
}

std::optional<QRect> WindowShaper::preHangFrame(const QWidget* window) const
{
    const Entry* e = find(window);
    return e ? e->preHangFrame : std::nullopt;
}

std::vector<QWidget*> WindowShaper::stack(HangSide side, const void* screen) const
{
    std::vector<QWidget*> out;
    const auto it = m_stacks.find({side, screen});
    if (it == m_stacks.end())
        return out;
    for (int number : it->second)
        out.push_back(windowNumbered(number));
    return out;
}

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

double WindowShaper::easeSeconds(const QSizeF& from, const QSizeF& to, bool foldTransition, bool reduceMotion)
{
    if (reduceMotion)
        return 0;
    if (foldTransition)
        return foldSeconds;
    const double d = std::max(std::abs(to.height() - from.height()), std::abs(to.width() - from.width()));
    const double share = std::isfinite(d) ? std::min(1.0, d / 700) : 1.0;
    return 0.18 + 0.24 * share;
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

void WindowShaper::typeSizeChanged(QWidget* window, AppState& state)
{
    // A size the user gave stays; one taken from the content is taken again,
    // as a window opened at the new size takes it. A folded or hung window
    // keeps the size it goes back to.
    Entry& e = entry(window);
    const auto remembered = state.modeSizes().find(windowKey);
    if (!e.bloomed || remembered == state.modeSizes().end() || remembered->second != *e.bloomed ||
        state.isCollapsed() || state.isHung())
        return;
    auto sizes = state.modeSizes();
    sizes.erase(windowKey);
    state.setModeSizes(std::move(sizes));
    e.bloomed.reset();
    contentChanged(state);
}

void WindowShaper::dressChrome(QWidget* window)
{
    WindowConfigurator::apply(window);
}

void WindowShaper::applyDesired(QWidget* window, AppState& state, bool animated, bool record)
{
    const Desired desired = desiredSize(state);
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
    QPointer<QWidget> guarded(window);
    QPointer<AppState> held(&state);
    QTimer::singleShot(0, this, [this, guarded, held] {
        if (!held)
            return;
        if (guarded && guarded->isVisible() && !held->isHung()) {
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

void WindowShaper::ease(QWidget* window, const QRect& frame, AppState& state)
{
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
        e.ease->disconnect(this);
        e.ease->stop();
        e.ease->deleteLater();
        e.ease = nullptr;
    }
    auto* animation = new QVariantAnimation(window);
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
    connect(animation, &QVariantAnimation::valueChanged, this, [this, guarded](const QVariant& value) {
        if (guarded)
            setFrame(guarded, value.toRect());
    });
    connect(animation, &QVariantAnimation::finished, this, [this, guarded, animation, frame] {
        animation->deleteLater();
        if (!guarded)
            return;
        Entry* e = find(guarded);
        if (!e || e->ease != animation)
            return;
        setFrame(guarded, frame);
        finishEase(guarded);
    });
    animation->start();
}

void WindowShaper::finishEase(QWidget* window)
{
    if (Entry* e = find(window))
        e->ease = nullptr;
    AppState* state = stateOf(window);
    if (!state)
        return;
    state->setWindowEasing(false);
    state->finishUnfold();
    state->setWindowSize(contentSize(window, window->size()));
    applySizeLimits(window, *state);
}

// --- Watching windows -----------------------------------------------------------------

void WindowShaper::watch()
{
    if (!m_shadowless) {
        m_shadowless = false;
        // Read once; tests and odd desktops go without the settings store.
        if (const auto value = WorkspaceServices::shared().defaults().boolValue(QStringLiteral("TaveloNoShadow")))
            m_shadowless = *value;
    }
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
    e.attached = true;
    qCDebug(shaperLog).noquote() << "attach restored=" << (restoredFrame ? *restoredFrame : QRectF())
                                 << "ready=" << state.isReady() << "frame=" << window->geometry();
    window->installEventFilter(this);
    if (auto* shell = qobject_cast<ShellWindow*>(window)) {
        connect(shell, &ShellWindow::liveResizeStarted, this, [this, shell] {
            if (Entry* found = find(shell))
                found->firstKeyArmed = false;
            AppState* s = stateOf(shell);
            if (s && isFixed(*s) && shell->maximumSize() != shell->size())
                shell->setMaximumSize(shell->size());
        });
        connect(shell, &ShellWindow::liveResizeEnded, this, [this, shell] { settle(shell); });
        connect(shell, &ShellWindow::closing, this, [this, shell] { forget(shell); });
    }
    if (QWindow* handle = window->windowHandle()) {
        QPointer<QWidget> guarded(window);
        connect(handle, &QWindow::screenChanged, this, [this, guarded](QScreen* screen) {
            if (!guarded || !stateOf(guarded))
                return;
            if (Entry* found = find(guarded))
                found->rescreened = Scheduler::shared().now();
            qCDebug(shaperLog).noquote() << "screen change" << guarded->windowTitle() << "frame="
                                         << guarded->geometry() << "scale=" << (screen ? screen->devicePixelRatio() : 1.0);
        });
    }
    dressChrome(window);
    fitMenuBar(window, state);
    if (restoredFrame && state.isReady() && state.modeSizes().count(windowKey) == 0)
        remember(state, window, window->size());
    state.setWindowSize(contentSize(window, window->size()));
    applyDesired(window, state, false, false);
    applyAfterLayout(window, state);

    e.firstKeyArmed = true;
    e.restoredFrame = restoredFrame;
    e.ourPlaces = {window->geometry().topLeft()};
    QPointer<QWidget> guarded(window);
    Scheduler::shared().after(firstKeyWindow, this, [this, guarded] {
        if (Entry* found = find(guarded))
            found->firstKeyArmed = false;
    });
    if (window->isActiveWindow())
        firstKey(window);
}

void WindowShaper::firstKey(QWidget* window)
{
    Entry* e = find(window);
    if (!e || !e->firstKeyArmed)
        return;
    e->firstKeyArmed = false;
    AppState* state = stateOf(window);
    if (!state)
        return;
    qCDebug(shaperLog).noquote() << "first key frame=" << window->geometry();
    applyDesired(window, *state, false, false);
    if (e->restoredFrame && canPlaceWindows()) {
        const QRectF& restored = *e->restoredFrame;
        const QRect moved = constrained(
            window, QRect(QPoint(int(std::lround(restored.x())), int(std::lround(restored.y()))), window->size()));
        if (moved.topLeft() != window->geometry().topLeft())
            setFrame(window, moved);
    }
    applyAfterLayout(window, *state);
}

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
    case QEvent::Resize:
        if (AppState* state = stateOf(window); state && state->foldTransition())
            state->setFoldFrameSize(contentSize(window, window->size()));
        if (!e->shaping)
            report(window);
        break;
    case QEvent::WindowActivate:
        firstKey(window);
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
        if (TypeSizeChange::is(event, TypeSizeChange::Step::measures))
            if (AppState* state = stateOf(window))
                typeSizeChanged(window, *state);
        break;
    }
    return QObject::eventFilter(watched, event);
}

void WindowShaper::report(QWidget* window)
{
    AppState* state = stateOf(window);
    if (!state || isEasing(window))
        return;
    if (isFixed(*state) && !liveResizing(window) && window->maximumSize() != window->size())
        window->setMaximumSize(window->size());
    const QSizeF size = contentSize(window, window->size());
    if (state->windowSize() == size)
        return;
    qCDebug(shaperLog).noquote() << "resized (not by us) to" << sizeText(size) << "visible=" << window->isVisible();
    state->setWindowSize(size);
}

void WindowShaper::settle(QWidget* window)
{
    AppState* state = stateOf(window);
    if (!state || isEasing(window) || state->isCollapsed() || isFixed(*state))
        return;
    Entry& e = entry(window);
    if (state->isHung()) {
        const auto screen = screenOf(window);
        const int h = screen ? screen->visible.height() : 0;
        if (std::abs(window->height() - h) > 1) {
            // Pulled off the full height: it lets go where it is.
            state->setIsHung(false);
            e.sideOverride.reset();
            e.preHangFrame.reset();
            reflow(leaveHangStack(window));
        } else {
            if (e.preHangFrame)
                e.preHangFrame->setWidth(window->width());
            return;
        }
    }
    if (e.rescreened && Scheduler::shared().now() - *e.rescreened < rescreenedWindow) {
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
    reflow(leaveHangStack(window));
    if (!e)
        return;
    if (e->ease) {
        e->ease->stop();
        e->ease = nullptr;
    }
    e->preHangFrame.reset();
    e->sideOverride.reset();
    e->pendingReflow.clear();
    e->attached = false;
    e->firstKeyArmed = false;
}

// --- Hanging --------------------------------------------------------------------------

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
        e.sideOverride = side;
        state.setIsHung(true);
        placeHung(window, state);
        return;
    }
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
    int offset = 0;
    for (auto it = list.begin(); it != at; ++it) {
        if (const QWidget* before = windowNumbered(*it))
            offset += before->width();
    }
    const int width = window->width();
    const int x = side == HangSide::right ? v.x() + v.width() - offset - width : v.x() + offset;
    const QRect target(x, v.y(), width, v.height());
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
    state.setIsHung(false);
    Entry& e = entry(window);
    e.sideOverride.reset();
    reflow(leaveHangStack(window));
    const auto pre = e.preHangFrame;
    e.preHangFrame.reset();
    if (pre) {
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
    if (auto followers = leaveHangStack(window); !followers.empty())
        e.pendingReflow = std::move(followers);
    e.preHangFrame.reset();
    if (!pre)
        return;
    remember(state, window, pre->size());
    state.persist();
    // The pointer keeps its distance from the window's left and top edges:
    // with the top-left origin the corner stays.
    Q_UNUSED(pressedAt);
    const QRect frame(window->geometry().topLeft(), pre->size());
    state.setWindowSize(contentSize(window, pre->size()));
    if (e.ease) {
        e.ease->stop();
        e.ease->deleteLater();
        e.ease = nullptr;
    }
    setFrame(window, frame);
    applySizeLimits(window, state);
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
    e->pendingReflow.clear();
    reflow(followers);
}
