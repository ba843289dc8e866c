#include "Views/Library/LibraryWindowFrame.h"

#include "Services/WindowPlacement.h"
#include "Views/Kit/Windows/WindowHold.h"
#include "Views/Shell/AppWindows.h"
#include "Views/Shell/Scenes.h"
#include "Views/Shell/WindowRegistry.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

LibraryWindowFrame::LibraryWindowFrame(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
    if (window->isVisible())
        shown();
}

bool LibraryWindowFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        shown();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // Only a frame the user can see is worth keeping.
        if (m_applied && m_window->isVisible())
            save();
        break;
    case QEvent::Close:
        if (m_applied)
            save();
        break;
    default:
        break;
    }
    return false;
}

void LibraryWindowFrame::shown()
{
    AppWindows::registerWindow(m_window, AppWindows::Kind::library);
    if (m_applied)
        return;
    m_applied = true;
    if (const auto saved = WindowPlacement::savedFrame(frameName)) {
        m_written = saved->toRect();
        WindowPlacement::hold(m_window, saved->toRect());
        return;
    }
    // Centred again at the next launch if it stays there.
    QRect frame = m_window->geometry();
    if (const QScreen* screen = m_window->screen())
        frame.moveCenter(screen->availableGeometry().center());
    m_written = frame;
    m_window->setGeometry(frame);
    // Where the middle of the screen hides the controls of the window it was
    // asked from, or of another of ours, it opens clear of them.
    WindowRegistry::placeCentred(m_window, WindowRegistry::askingWindow(m_window), Scenes::library);
}

void LibraryWindowFrame::save()
{
    const QRect frame = m_window->geometry();
    if (frame == m_written)
        return;
    WindowPlacement::saveFrame(frameName, frame);
    m_written = frame;
}
