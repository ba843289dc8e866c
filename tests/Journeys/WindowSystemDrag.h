#pragma once

// One drag carried over the program's windows the way the window system hands
// a drag to Qt: to a window's native side, which finds the widget under the
// pointer. A window the pointer comes into gets an entry and then a move; one
// it leaves gets a leave; at the release the window under the pointer gets
// the drop when its last move was taken, else a leave, as a refused drag is
// cancelled.
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QWidget>
#include <QWindow>

class WindowSystemDrag {
public:
    explicit WindowSystemDrag(const QMimeData& mime, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
        : m_mime(mime), m_actions(actions)
    {
    }
    ~WindowSystemDrag() { cancel(); }

    // The pointer at `at` in `window` (a top-level widget); true when the drag is taken there.
    bool moveTo(QWidget* window, QPoint at)
    {
        QWindow* native = window ? window->windowHandle() : nullptr;
        if (native != m_window) {
            cancel();
            m_window = native;
            if (!m_window)
                return false;
            QDragEnterEvent enter(at, m_actions, &m_mime, Qt::LeftButton, {});
            QCoreApplication::sendEvent(m_window, &enter);
            m_taken = enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction;
        }
        if (!m_window)
            return false;
        m_at = at;
        QDragMoveEvent move(at, m_actions, &m_mime, Qt::LeftButton, {});
        if (m_taken != Qt::IgnoreAction && m_actions.testFlag(m_taken)) {
            move.setDropAction(m_taken);
            move.accept();
        }
        QCoreApplication::sendEvent(m_window, &move);
        m_taken = move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
        return m_taken != Qt::IgnoreAction;
    }

    // The button let go where the pointer is: the action taken, Qt::IgnoreAction when refused.
    Qt::DropAction release()
    {
        if (!m_window)
            return Qt::IgnoreAction;
        if (m_taken == Qt::IgnoreAction) {
            cancel();
            return Qt::IgnoreAction;
        }
        QDropEvent drop(QPointF(m_at), m_actions, &m_mime, Qt::NoButton, {});
        QCoreApplication::sendEvent(m_window, &drop);
        m_window = nullptr;
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }

    // The pointer leaves the window it is over.
    void cancel()
    {
        if (!m_window)
            return;
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(m_window, &leave);
        m_window = nullptr;
        m_taken = Qt::IgnoreAction;
    }

private:
    const QMimeData& m_mime;
    Qt::DropActions m_actions;
    QPointer<QWindow> m_window;
    QPoint m_at;
    Qt::DropAction m_taken = Qt::IgnoreAction;
};
