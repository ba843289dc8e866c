#pragma once

// One drag carried over the program's windows the way the window system hands
// a drag to Qt: to a window's native side, which finds the widget under the
// pointer. A window the pointer comes into gets an entry and then a move; one
// it leaves gets a leave; at the release the window under the pointer gets
// the drop when its last move was taken, else a leave, as a refused drag is
// cancelled.
#include "Views/Kit/Swatches/SwatchDrag.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMouseEvent>
#include <QMimeData>
#include <QPointer>
#include <QWidget>
#include <QTest>
#include <QWindow>

#include <functional>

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

// The middle of `row`'s values side, in its window.
inline QPoint middleOf(const QWidget* row)
{
    return row->mapTo(row->window(), QPoint(row->width() * 3 / 4, row->height() / 2));
}

// Presses on `source` at `at` and moves the drag distance, which starts its
// own drag; `carry` takes it over the windows from there (it starts over the
// pressed point), and the button is let go where it leaves the pointer.
// False when no drag started.
inline bool dragOut(QWidget* source, QPoint at, const std::function<void(WindowSystemDrag&)>& carry)
{
    bool ran = false;
    SwatchDrag::setRunner([&](QDrag& drag) {
        ran = true;
        WindowSystemDrag over(*drag.mimeData());
        over.moveTo(source->window(), source->mapTo(source->window(), at));
        carry(over);
        return over.release();
    });
    QTest::mousePress(source, Qt::LeftButton, {}, at);
    const QPoint to = at + QPoint(0, QApplication::startDragDistance() + 4);
    QMouseEvent move(QEvent::MouseMove, to, source->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(source, &move);
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    SwatchDrag::setRunner(nullptr);
    return ran;
}

// A row's drag, pressed in the middle of its values side.
inline bool dragRow(QWidget* row, const std::function<void(WindowSystemDrag&)>& carry)
{
    return dragOut(row, QPoint(row->width() * 3 / 4, row->height() / 2), carry);
}
