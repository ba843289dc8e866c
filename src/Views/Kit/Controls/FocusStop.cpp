/*
 * Covers the whole control with a transparent child and keeps it that size by watching the
 * control's resize events. Gaining or losing focus emits the signal first and then repaints the
 * control, since the stop itself draws nothing.
 */
#include "Views/Kit/Controls/FocusStop.h"

#include <QEvent>

FocusStop::FocusStop(QWidget* control, const QString& name) : QWidget(control)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(name);
    setGeometry(control->rect());
    control->installEventFilter(this);
}

bool FocusStop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void FocusStop::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    emit focusChanged(true);
    parentWidget()->update();
}

void FocusStop::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    emit focusChanged(false);
    parentWidget()->update();
}
