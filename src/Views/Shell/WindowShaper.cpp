// The window shaper's table of windows, its neighbours and the seams it fills.
#include "Views/Shell/WindowShaper.h"

#include "Views/Kit/Windows/WindowNumber.h"
#include "Views/Kit/Windows/WindowScreen.h"
#include "Views/Shell/Scenes.h"
#include "Views/Shell/ShellSeams.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Shell/WindowShaperParts.h"
#include "Workspace/AppState.h"
#include "Workspace/WorkspaceServices.h"
#include "Workspace/Workspaces.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

// Keeps the table of windows the shaper knows, filed under their window numbers, and wires the
// shaper into the shell and the workspaces. install() fills their seams with calls to the one
// shared shaper, which reaches back to them through stateOf, windowOf and screenOf. entry() makes
// a record the first time a window is asked about, while find() merely looks one up; eases,
// hanging and sizing all keep their per-window state in that record. The ShaperParts helpers
// convert between a whole frame and the content below the menu bar.
Q_LOGGING_CATEGORY(shaperLog, "app.tavelo.Tavelo.WindowShaper", QtWarningMsg)

namespace ShaperParts {

const QString windowKey = QStringLiteral("window");
const QString fittedKey = QStringLiteral("fitted");

int chromeHeight(const QWidget* window)
{
    const auto* shell = qobject_cast<const ShellWindow*>(window);
    return shell ? shell->menuBarHeight() : 0;
}

QSizeF contentSize(const QWidget* window, const QSize& frameSize)
{
    return QSizeF(frameSize.width(), frameSize.height() - chromeHeight(window));
}

// The inverse of contentSize(), rounded to whole pixels. With a menu bar of 24, content of 360.4 x
// 500.5 gives a frame of 360 x 525: the height rounds to 501 before the bar is added.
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

} // namespace ShaperParts

WindowShaper::WindowShaper()
{
    installDefaults();
}

WindowShaper& WindowShaper::shared()
{
    // Held by pointer and not deleted, so no destructor runs at exit while windows or seams might
    // still refer to it.
    static auto* shaper = new WindowShaper;
    return *shaper;
}

void WindowShaper::installDefaults()
{
    stateOf = [](const QWidget* window) { return Workspaces::shared().stateOfWindow(window); };
    windowOf = [](const AppState& state) { return Scenes::windowOf(state); };
    screenOf = [](const QWidget* window) -> std::optional<Screen> {
        QScreen* screen = WindowScreen::of(window);
        if (!screen)
            return std::nullopt;
        return Screen{screen, screen->availableGeometry()};
    };
}

void WindowShaper::reset()
{
    // Eases stop and filters come off while the entries still name them; clearing the table first
    // would lose both.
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
    // A prefix test, so that variants such as "wayland-egl" count too.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// --- Tables ---------------------------------------------------------------------------

WindowShaper::Entry& WindowShaper::entry(QWidget* window)
{
    const int number = WindowNumber::of(window);
    // A map keeps references to its elements valid while others come and go, so callers may hold
    // the returned Entry across calls that add windows.
    auto [it, made] = m_entries.try_emplace(number);
    if (made) {
        it->second.window = window;
        // A window that is gone takes its entries along; its number is never given again.
        connect(window, &QObject::destroyed, this, [this, number] {
            // The handler works from the captured number alone and asks nothing of the dying
            // window.
            if (auto e = m_entries.find(number); e != m_entries.end() && e->second.ease)
                e->second.ease->stop();
            m_entries.erase(number);
            std::vector<int> followers;
            for (auto& [edge, list] : m_stacks) {
                const auto at = std::find(list.begin(), list.end(), number);
                if (at == list.end())
                    continue;
                // Copied before the erase, which shifts the list. With 3, 7, 9 on an edge and 7
                // destroyed, 9 is the follower and moves up beside 3.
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
    // The pointer must match as well as the number, so an entry whose window is gone, its QPointer
    // then null, is not handed out.
    return it == m_entries.end() || it->second.window != window ? nullptr : &it->second;
}

const WindowShaper::Entry* WindowShaper::find(const QWidget* window) const
{
    // The cast is for sharing the lookup; the other find() changes nothing.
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
    // The QPointer also reads as null once the animation is deleted, so a finished ease cannot
    // linger here.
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
    // Looked up with find(), as operator[] would add an empty stack for an edge that was merely
    // asked about.
    const auto it = m_stacks.find({side, screen});
    if (it == m_stacks.end())
        return out;
    for (int number : it->second)
        out.push_back(windowNumbered(number));
    return out;
}
