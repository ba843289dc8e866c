#include "Views/Shell/WindowRegistry.h"
#include "Views/Shell/WindowRegistryParts.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

using namespace WindowRegistryParts;

namespace {

QList<QPointer<QWidget>>& frontOrder()
{
    static QList<QPointer<QWidget>> order;
    return order;
}

// Windows brought forward here whose activation the desktop has not
// reported yet, oldest first.
QList<QPointer<QWidget>>& askedForward()
{
    static QList<QPointer<QWidget>> asked;
    return asked;
}

// The window the user last worked in, for the questions asked from it.
QPointer<QWidget>& workedIn()
{
    static QPointer<QWidget> window;
    return window;
}

void noteWorkedIn(QWidget* window)
{
    if (window && !WindowRegistry::sceneOf(window).isEmpty())
        workedIn() = window;
}

// Notes the window of each press, key and turn of the wheel: the window the
// user works in, whichever the desktop has made key.
class WorkWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        noteInput(watched, event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride: // a key that a menu's shortcut takes comes as this alone
        case QEvent::Wheel:
            if (watched->isWidgetType())
                noteWorkedIn(static_cast<QWidget*>(watched)->window());
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Moves a window to the front of the order when it becomes key, and keeps
// the place the program gives it. The desktop reports activations late: a
// window opened a moment before another (files handed over together by
// several starts) is reported key after the later one was brought forward,
// and the later one stays in front.
class KeyWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A move the program makes is a place given; one the desktop reports
        // before the window shows may be its framing's passing corner.
        if (event->type() == QEvent::Move && !event->spontaneous() && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->property(plannedProperty).isValid())
                window->setProperty(plannedProperty, window->frameGeometry());
        }
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            auto& asked = askedForward();
            asked.removeIf([](const QPointer<QWidget>& w) { return !w; });
            const qsizetype at = asked.indexOf(window);
            if (at < 0) {
                asked.clear(); // the user made it key
                noteWorkedIn(window);
            } else
                asked.removeAt(at);
            if (at < 0 || at >= asked.size())
                WindowRegistry::noteFront(window);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QRect WindowRegistryParts::standing(const QWidget* window)
{
    const QRect reported = window->frameGeometry();
    const QWindow* handle = window->windowHandle();
    const QVariant planned = window->property(plannedProperty);
    if (!planned.isValid() || (handle && handle->isExposed()))
        return reported;
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    const QPoint off = reported.topLeft() - planned.toRect().topLeft();
    const bool framed = std::abs(off.x()) <= std::max(frame.left(), frame.right()) &&
                        std::abs(off.y()) <= std::max(frame.top(), frame.bottom());
    return framed ? reported : planned.toRect();
}

void WindowRegistryParts::watch(QWidget* window)
{
    static auto* keyWatch = new KeyWatch(qApp);
    window->installEventFilter(keyWatch);
    static const bool watchingWork = [] {
        qApp->installEventFilter(new WorkWatch(qApp));
        followNotices();
        return true;
    }();
    (void)watchingWork;
}

void WindowRegistry::noteFront(QWidget* window)
{
    if (!window || sceneOf(window).isEmpty())
        return;
    auto& order = frontOrder();
    order.removeIf([window](const QPointer<QWidget>& w) { return !w || w == window; });
    order.prepend(window);
}

QWidget* WindowRegistry::frontmost(const QWidget* except)
{
    QWidget* active = QApplication::activeWindow();
    if (active && active != except && active->isVisible() && !sceneOf(active).isEmpty())
        return active;
    for (const QPointer<QWidget>& window : std::as_const(frontOrder())) {
        if (window && window != except && window->isVisible() && !window->isMinimized() &&
            !sceneOf(window).isEmpty())
            return window.data();
    }
    return nullptr;
}

QList<QWidget*> WindowRegistry::backToFront(QList<QWidget*> windows)
{
    const auto& order = frontOrder();
    const auto depth = [&](QWidget* window) {
        const qsizetype at = order.indexOf(window);
        return at < 0 ? order.size() : at;
    };
    std::stable_sort(windows.begin(), windows.end(),
                     [&](QWidget* a, QWidget* b) { return depth(a) > depth(b); });
    return windows;
}

QWidget* WindowRegistry::askingWindow(const QWidget* except)
{
    QWidget* worked = workedIn().data();
    if (worked && worked != except && worked->isVisible() && !worked->isMinimized())
        return worked;
    return frontmost(except);
}

std::optional<QRect> WindowRegistry::frontFrame(const QWidget* window)
{
    // The window last brought forward: several opened in one go are each
    // brought forward before the desktop makes any of them key, and each
    // cascades from the one before it.
    for (const QPointer<QWidget>& last : std::as_const(frontOrder())) {
        if (last && last != window && last->isVisible() && !last->isMinimized() && !sceneOf(last).isEmpty())
            return standing(last);
    }
    const QWidget* front = frontmost(window);
    if (!front)
        return std::nullopt;
    return standing(front);
}

void WindowRegistry::raise(QWidget* window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    askedForward().removeAll(window);
    askedForward().append(window);
    window->activateWindow();
    noteFront(window);
    noteBroughtForward(window);
}
