/*
 * Filters the application's events for key presses that arrive at a native window and offers them
 * to registered handlers before the focused widget. Both kinds of handler share one list, told
 * apart by pointerRoute; dispatch() splits it, tries the window's own entries, then the routes,
 * and stops at the first that answers true.
 */
#include "Views/Kit/Windows/KeyDispatcher.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

KeyDispatcher::KeyDispatcher() = default;

KeyDispatcher& KeyDispatcher::shared()
{
    // Never deleted, so it is still there for callers that run while the program exits.
    static auto* dispatcher = new KeyDispatcher;
    return *dispatcher;
}

int KeyDispatcher::addWindowHandler(QWidget* window, QObject* owner, Handler handler)
{
    // Without an application object the entry is still recorded, and the next registration tries
    // to install the filter again.
    if (!m_installed && qApp) {
        qApp->installEventFilter(this);
        m_installed = true;
    }
    const int token = m_next++;
    m_entries.push_back({token, window, false, owner, std::move(handler)});
    return token;
}

int KeyDispatcher::addPointerRoute(QObject* owner, Handler handler)
{
    if (!m_installed && qApp) {
        qApp->installEventFilter(this);
        m_installed = true;
    }
    const int token = m_next++;
    m_entries.push_back({token, nullptr, true, owner, std::move(handler)});
    return token;
}

void KeyDispatcher::remove(int token)
{
    std::erase_if(m_entries, [token](const Entry& e) { return e.token == token; });
}

void KeyDispatcher::prune()
{
    // A route's window is null by design, so only its owner counts; without the flag test every
    // route would be dropped here.
    std::erase_if(m_entries, [](const Entry& e) { return !e.owner || (!e.pointerRoute && !e.window); });
}

bool KeyDispatcher::textFocused()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return false;
    // A read-only line edit lets commands through, while the widgets below count as editing
    // whatever their state.
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        return !line->isReadOnly();
    return qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
           qobject_cast<QAbstractSpinBox*>(focus);
}

bool KeyDispatcher::hasCommandModifiers(const QKeyEvent& event)
{
    return (event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
}

bool KeyDispatcher::dispatch(QKeyEvent& event, QWidget* window)
{
    // A menu bar given the keyboard (Alt, F10) walks its menus with the keys,
    // and an open menu takes them all: the window under it hears none.
    if (hasCommandModifiers(event) || textFocused() || qobject_cast<QMenuBar*>(QApplication::focusWidget()) ||
        qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        return false;
    prune();
    // Copies: a handler may add or remove handlers.
    std::vector<Entry> own;
    std::vector<Entry> routes;
    for (const Entry& e : m_entries) {
        if (e.pointerRoute)
            routes.push_back(e);
        else if (window && e.window == window)
            own.push_back(e);
    }
    for (const Entry& e : own) {
        // The owner is tested again because an earlier handler in this pass may have deleted it;
        // the copy's QPointer is then null.
        if (e.owner && e.handler(event, window))
            return true;
    }
    for (const Entry& e : routes) {
        if (e.owner && e.handler(event, window))
            return true;
    }
    return false;
}

bool KeyDispatcher::eventFilter(QObject* watched, QEvent* event)
{
    // Each press reaches its window before the focused widget: taking it there
    // sees it once.
    if (event->type() != QEvent::KeyPress || !watched->isWindowType())
        return false;
    auto* handle = static_cast<QWindow*>(watched);
    // Stays null when no top-level widget has this handle; dispatch() then tries the pointer
    // routes alone.
    QWidget* window = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == handle) {
            window = top;
            break;
        }
    }
    return dispatch(*static_cast<QKeyEvent*>(event), window);
}
