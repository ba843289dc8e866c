/*
 * Ends its own paint events by returning true; frame and bars are checked at each paint, so a
 * frame set later is drawn.
 */
#include "Views/Kit/Windows/BareScrollArea.h"

#include <QEvent>
#include <QScrollBar>

BareScrollArea::BareScrollArea(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
}

bool BareScrollArea::event(QEvent* event)
{
    if (event->type() == QEvent::Paint && frameShape() == QFrame::NoFrame &&
        !(horizontalScrollBar()->isVisible() && verticalScrollBar()->isVisible()))
        return true;
    return QScrollArea::event(event);
}
