#include "Views/Contrast/ContrastWindowFrame.h"

#include "Platform/Scheduler.h"
#include "Platform/UserDefaults.h"
#include "Services/WindowPlacement.h"
#include "Views/Kit/WindowHold.h"
#include "Views/Shell/AppWindows.h"
#include "Views/Shell/ShellWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <memory>

namespace {

// One hold of the bottom edge: it ends at the first resize or after 0.5 s.
class BottomHold final : public QObject {
public:
    BottomHold(QWidget* window, int bottom) : QObject(window), m_window(window), m_bottom(bottom)
    {
        window->installEventFilter(this);
        QPointer<BottomHold> self(this);
        Scheduler::shared().after(0.5, this, [self] {
            if (self)
                self->deleteLater();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window || event->type() != QEvent::Resize || m_done)
            return false;
        m_done = true;
        m_window->removeEventFilter(this);
        deleteLater();
        auto* shell = qobject_cast<ShellWindow*>(m_window.data());
        if (shell && shell->isLiveResizing())
            return false;
        std::optional<int> top;
        QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
        if (screen)
            top = screen->availableGeometry().top();
        const QRect frame = m_window->geometry();
        const int y = ContrastWindowFrame::heldTop(m_bottom, frame.height(), top);
        if (y != frame.y())
            m_window->move(m_window->pos() + QPoint(0, y - frame.y()));
        return false;
    }

private:
    QPointer<QWidget> m_window;
    int m_bottom;
    bool m_done = false;
};

} // namespace

ContrastWindowFrame::ContrastWindowFrame(QWidget* window) : QObject(window), m_window(window)
{
    AppWindows::registerWindow(window, AppWindows::Kind::contrast);
    if (const auto saved = WindowPlacement::savedFrame(frameName))
        WindowPlacement::hold(window, saved->toAlignedRect());
    window->installEventFilter(this);
}

int ContrastWindowFrame::heldTop(int bottom, int height, std::optional<int> top)
{
    const int y = bottom - height;
    return top && y < *top ? *top : y;
}

void ContrastWindowFrame::holdBottom(QWidget* window)
{
    if (!window)
        return;
    const QRect frame = window->geometry();
    new BottomHold(window, frame.y() + frame.height());
}

bool ContrastWindowFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        m_window->isVisible())
        save();
    return false;
}

void ContrastWindowFrame::save()
{
    const QRect g = m_window->geometry();
    UserDefaults::shared().setString(WindowPlacement::frameKey(frameName), QStringLiteral("%1 %2 %3 %4")
                                                                                .arg(g.x())
                                                                                .arg(g.y())
                                                                                .arg(g.width())
                                                                                .arg(g.height()));
}
