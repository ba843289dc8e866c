#include "Views/Kit/Windows/WindowKeys.h"

#include <QCoreApplication>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>

namespace {

QKeySequence sequenceOf(const QKeyEvent& event)
{
    // Keypad and group-switch bits do not make another key here.
    const Qt::KeyboardModifiers mods =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return QKeySequence(QKeyCombination(mods, Qt::Key(event.key())));
}

} // namespace

WindowKeys::WindowKeys(QWidget* view) : QObject(view), m_view(view)
{
    // The press is claimed before any widget sees it, whichever widget of
    // the window has the focus (or none).
    QCoreApplication::instance()->installEventFilter(this);
}

WindowKeys::~WindowKeys()
{
    if (auto* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void WindowKeys::add(const QKeySequence& key, std::function<void()> action, std::function<bool()> applies)
{
    m_keys.push_back({key, std::move(action), std::move(applies)});
}

const WindowKeys::Key* WindowKeys::find(const QKeySequence& key) const
{
    for (const Key& k : m_keys) {
        if (k.key.matches(key) == QKeySequence::ExactMatch && (!k.applies || k.applies()))
            return &k;
    }
    return nullptr;
}

bool WindowKeys::claims(const QKeySequence& key) const
{
    return m_view && m_view->isVisible() && find(key);
}

QList<QKeySequence> WindowKeys::keys() const
{
    QList<QKeySequence> out;
    for (const Key& k : m_keys)
        out.append(k.key);
    return out;
}

bool WindowKeys::aimedHere(QObject* receiver) const
{
    if (!m_view || !m_view->isVisible())
        return false;
    QWidget* window = m_view->window();
    if (auto* widget = qobject_cast<QWidget*>(receiver))
        return widget->window() == window;
    if (auto* handle = qobject_cast<QWindow*>(receiver))
        return handle == window->windowHandle();
    return false;
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    // A menu bar given the keyboard (Alt, F10) keeps the keys it walks with,
    // and an open menu all of them.
    if (!aimedHere(watched) || qobject_cast<QMenuBar*>(QApplication::focusWidget()) ||
        qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Key* own = find(sequenceOf(*key));
    // "+" is typed with Shift on many layouts: Ctrl+Shift++ is Ctrl++.
    const bool letter = key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z;
    if (!own && !letter && key->modifiers().testFlag(Qt::ShiftModifier))
        own = find(QKeySequence(QKeyCombination(sequenceOf(*key)[0].keyboardModifiers() & ~Qt::ShiftModifier,
                                                Qt::Key(key->key()))));
    if (!own)
        return false;
    key->accept();
    if (type == QEvent::KeyPress) {
        // A copy: the action may close the window and this object with it.
        const auto action = own->action;
        if (action)
            action();
    }
    return true;
}
