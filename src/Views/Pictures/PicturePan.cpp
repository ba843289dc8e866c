/*
 * Turns mouse drags over a scroll area into scroll bar movement, working from an event filter on
 * the whole application. A press inside the area records the button and the pointer's global
 * position, each move shifts the bars by the distance since the last one, and the release of that
 * same button ends the pan. m_button doubles as the state: NoButton means that no pan is running.
 */
#include "Views/Pictures/PicturePan.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

PicturePan::PicturePan(QAbstractScrollArea* scroll) : QObject(scroll), m_scroll(scroll)
{
    qApp->installEventFilter(this);
    m_watching = true;
}

PicturePan::~PicturePan()
{
    stop();
}

void PicturePan::stop()
{
    if (m_watching) {
        qApp->removeEventFilter(this);
        m_watching = false;
    }
    end();
}

// Override cursors form a stack, so the early return keeps each restore paired with the one cursor
// pushed at the press.
void PicturePan::end()
{
    if (m_button == Qt::NoButton)
        return;
    m_button = Qt::NoButton;
    QGuiApplication::restoreOverrideCursor();
}

bool PicturePan::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!m_scroll || !widget || !m_scroll->isVisible() || widget->window() != m_scroll->window())
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    switch (type) {
    case QEvent::MouseButtonPress: {
        // A press reaches each widget it propagates to; the first one starts the pan.
        if (panning())
            return false;
        const Qt::MouseButton button = mouse->button();
        const bool other = button != Qt::LeftButton && button != Qt::RightButton;
        const bool shifted = button == Qt::LeftButton && (mouse->modifiers() & Qt::ShiftModifier);
        if (!other && !shifted)
            return false;
        if (!m_scroll->rect().contains(m_scroll->mapFromGlobal(global)))
            return false;
        m_button = button;
        m_last = global;
        QGuiApplication::setOverrideCursor(Qt::ClosedHandCursor);
        return false;
    }
    case QEvent::MouseMove: {
        if (!panning() || !(mouse->buttons() & m_button))
            return false;
        // The distance is taken in global coordinates because the content moves under the pointer.
        // A pointer going from x = 100 to 110 lowers the bar's value by 10, which carries the
        // picture 10 to the right.
        const QPoint delta = global - m_last;
        m_last = global;
        // Scroll bars keep their values within range.
        m_scroll->horizontalScrollBar()->setValue(m_scroll->horizontalScrollBar()->value() - delta.x());
        m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->value() - delta.y());
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (panning() && mouse->button() == m_button)
            end();
        return false;
    default:
        return false;
    }
}
