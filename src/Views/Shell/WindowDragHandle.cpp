/*
 * Turns a left press and enough pointer travel on the handle into a move of its window. The press
 * is recorded, the first move past the threshold starts the drag, and the window manager carries
 * it out or, failing that, the handle moves the window itself. A timer polls the left button to
 * detect the end, since the release may never be delivered here. Presses reach the handle directly
 * or through a filter on its parent.
 */
#include "Views/Shell/WindowDragHandle.h"

#include "Views/Shell/ShellSeams.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace {

// One probe serves all handles, so replacing it affects every drag in the application.
std::function<bool()>& leftButtonProbe()
{
    static std::function<bool()> probe = [] {
        return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
    };
    return probe;
}

} // namespace

WindowDragHandle::WindowDragHandle(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    // The words and marks laid over the handle take no clicks: a press on
    // one reaches the parent, and is the handle's when it lies on the handle.
    if (parent)
        parent->installEventFilter(this);
}

// The parent's event position and geometry() are both in the parent's coordinates, so they compare
// directly. The handlers called from here use global positions and work the same for either route.
// Moves and releases are taken over only during a press or drag that began on the handle.
bool WindowDragHandle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != parentWidget() || !isVisible())
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton || !geometry().contains(mouse->position().toPoint()))
            break;
        mousePressEvent(mouse);
        return mouse->isAccepted();
    case QEvent::MouseMove:
        if (!m_tracking && !m_movingByHand)
            break;
        mouseMoveEvent(mouse);
        return true;
    case QEvent::MouseButtonRelease:
        if (!m_tracking && !m_movingByHand)
            break;
        mouseReleaseEvent(mouse);
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// An empty function restores the real mouse state.
void WindowDragHandle::setLeftButtonProbe(std::function<bool()> probe)
{
    leftButtonProbe() =
        probe ? std::move(probe) : [] { return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton); };
}

bool WindowDragHandle::isWatching() const
{
    return m_mouseUpWatch && m_mouseUpWatch->isActive();
}

void WindowDragHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !window()) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_tracking = true;
    m_pressedAt = event->globalPosition().toPoint();
    event->accept();
}

void WindowDragHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (m_movingByHand) {
        // A move reported without the left button no longer drags the window, even before the poll
        // has noticed the release.
        if (QWidget* frame = window(); frame && (event->buttons() & Qt::LeftButton))
            frame->move(event->globalPosition().toPoint() - m_grabbedAt);
        event->accept();
        return;
    }
    if (!m_tracking || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Travel is the straight distance from the press: 3 across and 4 down count as 5.
    const QPointF travel = event->globalPosition() - QPointF(m_pressedAt);
    if (std::hypot(travel.x(), travel.y()) < dragThreshold)
        return;
    m_tracking = false;
    startDrag(event);
}

// No end is announced here; after a drag, dragEnded() comes from the poll.
void WindowDragHandle::mouseReleaseEvent(QMouseEvent* event)
{
    // A release before the threshold was a click: the window stays.
    m_tracking = false;
    m_movingByHand = false;
    QWidget::mouseReleaseEvent(event);
}

void WindowDragHandle::startDrag(QMouseEvent* event)
{
    QWidget* frame = window();
    if (!frame)
        return;
    // The hook runs before the frame's position is read below, so a window it moves or resizes is
    // still grabbed correctly.
    if (onDragWillStart)
        onDragWillStart(m_pressedAt, frame);
    ShellSeams::shared().manualMoveStarted(frame);
    emit dragStarted();
    // Without a window manager (or one that refuses) the window follows the
    // pointer itself, from where it was pressed.
    QWindow* handle = frame->windowHandle();
    if (!handle || !handle->startSystemMove()) {
        m_movingByHand = true;
        // Pressed at (500, 300) with the frame at (400, 280), the offset is (100, 20); a pointer
        // at (510, 305) then puts the frame at (410, 285).
        m_grabbedAt = m_pressedAt - frame->pos();
        frame->move(event->globalPosition().toPoint() - m_grabbedAt);
    }
    event->accept();
    watchForMouseUp(frame);
}

void WindowDragHandle::watchForMouseUp(QWidget* window)
{
    if (m_mouseUpWatch)
        m_mouseUpWatch->deleteLater();
    auto* timer = new QTimer(this);
    m_mouseUpWatch = timer;
    timer->setInterval(mouseUpPollMs);
    // The window may be destroyed during the drag. The shaper is then not called, but dragEnded()
    // is still emitted.
    QPointer<QWidget> guarded(window);
    connect(timer, &QTimer::timeout, this, [this, timer, guarded] {
        if (leftButtonProbe()())
            return;
        m_movingByHand = false;
        timer->stop();
        timer->deleteLater();
        if (guarded)
            ShellSeams::shared().manualMoveEnded(guarded.data());
        emit dragEnded();
    });
    timer->start();
}
