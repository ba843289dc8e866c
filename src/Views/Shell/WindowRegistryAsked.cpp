// What the work in hand was asked from, the window it brings forward, where
// its notice shows, and, without a window manager, which window takes the
// keyboard when one of ours goes.
#include "Views/Shell/WindowRegistry.h"
#include "Views/Shell/WindowRegistryParts.h"

#include "Platform/WindowFrameExtents.h"
#include "Services/Toasts.h"
#include "Views/Kit/Windows/ToastStrip.h"
#include "Views/Kit/Windows/WindowNumber.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

// The work in hand: a press, key or drop and all the program does for it, or
// one pass of the loop that came some other way (files handed over by a
// second start, a timer). It ends when the loop next runs its posted calls.
quint64& turnNumber()
{
    static quint64 turn = 1;
    return turn;
}

void askForTurnEnd()
{
    static bool asked = false;
    if (asked)
        return;
    asked = true;
    QMetaObject::invokeMethod(
        qApp,
        [] {
            asked = false;
            ++turnNumber();
        },
        Qt::QueuedConnection);
}

// Something that happened in one turn, current while that turn lasts.
struct Noted {
    QPointer<QWidget> window;
    quint64 turn = 0;
    [[nodiscard]] bool current() const { return turn == turnNumber(); }
};

Noted& asked()
{
    static Noted noted;
    return noted;
}

Noted& forward()
{
    static Noted noted;
    return noted;
}

// The notice shown in the current turn.
struct ShownNotice {
    qint64 id = 0;
    quint64 turn = 0;
};

ShownNotice& shownNotice()
{
    static ShownNotice notice;
    return notice;
}

// Menus, questions and panels of ours, each with the window it was opened
// from: where a press in them was asked from.
QList<std::pair<QPointer<QWidget>, QPointer<QWidget>>>& openers()
{
    static QList<std::pair<QPointer<QWidget>, QPointer<QWidget>>> list;
    return list;
}

bool showsNotices(const QWidget* window)
{
    return window && window->findChild<ToastStrip*>() != nullptr;
}

bool isOurWindow(const QWidget* window)
{
    return window && window->isWindow() && window->windowType() != Qt::Popup &&
           window->windowType() != Qt::ToolTip && window->windowType() != Qt::Desktop;
}

// The window of ours that a press in `top` (a top-level widget) asks from:
// itself when it is a window of a scene, else the one it was opened from.
QWidget* askingFor(QWidget* top)
{
    for (int depth = 0; top && depth < 8; ++depth) {
        if (!WindowRegistry::sceneOf(top).isEmpty())
            return top;
        openers().removeIf([](const auto& entry) { return !entry.first; });
        QWidget* next = nullptr;
        bool recorded = false;
        for (const auto& [opened, from] : std::as_const(openers())) {
            if (opened == top) {
                recorded = true;
                next = from.data();
            }
        }
        if (!recorded && top->parentWidget())
            next = top->parentWidget()->window();
        top = next;
    }
    return nullptr;
}

// The current notice goes to `window`, which the work in hand brought forward.
void noticeFollows(QWidget* window)
{
    const auto& current = Toasts::shared().current();
    if (!current || current->id != shownNotice().id || shownNotice().turn != turnNumber() ||
        !showsNotices(window) || !window->isVisible())
        return;
    Toasts::shared().moveTo(current->id, WindowNumber::of(window));
}

void noticeShown()
{
    const auto& current = Toasts::shared().current();
    if (!current || current->id == shownNotice().id)
        return;
    shownNotice() = {current->id, turnNumber()};
    askForTurnEnd();
    if (forward().current() && forward().window)
        noticeFollows(forward().window);
}

// Without a window manager nothing hands the keyboard on when the window
// that holds it goes: the window it was opened from takes it, else our
// front-most one.
void handKeyboardOn(QWidget* gone)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || WindowFrameExtents::windowManagerRuns())
        return;
    QPointer<QWidget> next = askingFor(gone) != gone ? askingFor(gone) : nullptr;
    if (!next || !next->isVisible())
        next = WindowRegistry::frontmost(gone);
    if (!next)
        return;
    QTimer::singleShot(0, qApp, [next, goneWindow = QPointer<QWidget>(gone)] {
        // Shown again (its flags changed), or the next has gone too.
        if ((goneWindow && goneWindow->isVisible()) || !next || !next->isVisible() || next->isMinimized())
            return;
        const QWindow* focus = QGuiApplication::focusWindow();
        if (focus && focus->isVisible() && focus != next->windowHandle())
            return; // another window of ours took it meanwhile
        next->activateWindow();
    });
}

} // namespace

void WindowRegistryParts::noteInput(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        ++turnNumber();
        asked() = {askingFor(widget->window()), turnNumber()};
        askForTurnEnd();
        break;
    case QEvent::Drop:
        // A drop acts on what it lands on, wherever the drag began.
        ++turnNumber();
        asked() = {nullptr, turnNumber()};
        askForTurnEnd();
        break;
    case QEvent::Show:
        // A menu or question shown for a press: presses in it ask from
        // where that press was.
        if (widget->isWindow() && WindowRegistry::sceneOf(widget).isEmpty()) {
            openers().removeIf([widget](const auto& entry) { return !entry.first || entry.first == widget; });
            if (asked().current())
                openers().append({widget, asked().window});
        }
        break;
    case QEvent::Hide:
        if (isOurWindow(widget) && !event->spontaneous() &&
            (widget == QApplication::activeWindow() ||
             (widget->windowHandle() && widget->windowHandle() == QGuiApplication::focusWindow())))
            handKeyboardOn(widget);
        break;
    default:
        break;
    }
}

void WindowRegistryParts::noteBroughtForward(QWidget* window)
{
    followNotices();
    forward() = {window, turnNumber()};
    askForTurnEnd();
    noticeFollows(window);
}

void WindowRegistryParts::followNotices()
{
    static const bool following = [] {
        QObject::connect(&Toasts::shared(), &Toasts::currentChanged, qApp, [] { noticeShown(); });
        return true;
    }();
    (void)following;
}

QWidget* WindowRegistry::askedIn()
{
    if (!asked().current())
        return nullptr;
    QWidget* window = asked().window.data();
    return window && window->isVisible() && !window->isMinimized() ? window : nullptr;
}
