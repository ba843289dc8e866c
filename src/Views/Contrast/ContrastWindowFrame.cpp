/*
 * Puts the window back once, in the constructor, and from then on writes its geometry from an
 * event filter. The filter is installed last, so the resizing done while restoring does not pass
 * through it. Reading and saving both go by frameName, which keeps them on the same stored frame.
 */
#include "Views/Contrast/ContrastWindowFrame.h"

#include "Platform/UserDefaults.h"
#include "Services/WindowPlacement.h"
#include "Views/Kit/Windows/ContentSizedWindow.h"
#include "Views/Kit/Windows/WindowHold.h"
#include "Views/Shell/AppWindows.h"
#include "Views/Shell/ShellWindow.h"
#include "Views/Shell/WindowRegistry.h"

#include <QEvent>
#include <QWidget>

ContrastWindowFrame::ContrastWindowFrame(QWidget* window) : QObject(window), m_window(window)
{
    AppWindows::registerWindow(window, AppWindows::Kind::contrast);
    if (const auto saved = WindowPlacement::savedFrame(frameName)) {
        // The content sets the height: only the place and the width are the user's.
        QRect frame = saved->toAlignedRect();
        // The width goes first because the content's height depends on it. The fitted height then
        // replaces the saved one, so the frame being held agrees with the window.
        if (ContentSizedWindow* fit = ContentSizedWindow::of(window)) {
            window->resize(frame.width(), window->height());
            fit->fit();
            frame.setHeight(window->height());
        }
        WindowPlacement::hold(window, frame);
        WindowRegistry::markFramed(window);
    }
    window->installEventFilter(this);
}

void ContrastWindowFrame::holdBottom(QWidget* window)
{
    auto* shell = qobject_cast<ShellWindow*>(window);
    // The cast gives null for a window that is not a ShellWindow; such a window goes on to the
    // next test.
    if (shell && shell->isLiveResizing())
        return;
    if (ContentSizedWindow* fit = ContentSizedWindow::of(window))
        fit->holdBottom();
}

bool ContrastWindowFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A hidden window's moves and resizes are not saved, so geometry set before it is shown leaves
    // the stored frame alone.
    if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        m_window->isVisible())
        save();
    return false;
}

void ContrastWindowFrame::save()
{
    const QRect g = m_window->geometry();
    // A window at 40, 60 that is 620 wide and 500 high is stored as "40 60 620 500".
    UserDefaults::shared().setString(WindowPlacement::frameKey(frameName), QStringLiteral("%1 %2 %3 %4")
                                                                                .arg(g.x())
                                                                                .arg(g.y())
                                                                                .arg(g.width())
                                                                                .arg(g.height()));
}
