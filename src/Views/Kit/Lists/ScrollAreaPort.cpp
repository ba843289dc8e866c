/*
 * Answers for a scroll area by asking its viewport, vertical bar and widget afresh on each call.
 * Changes are told by one event filter placed on the viewport and on the current document. A child
 * widget added to the viewport takes over the document's place in that filter, so
 * documentFrameChanged follows a replaced document.
 */
#include "Views/Kit/Lists/ScrollAreaPort.h"

#include "Views/Kit/Controls/SelectAllField.h"
#include "Views/Kit/Windows/FramePacer.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

ScrollAreaPort::ScrollAreaPort(QScrollArea* area) : ScrollPort(area), m_area(area), m_viewport(area->viewport())
{
    watchDocument();
    // The area's widget may be set or replaced later; it becomes a child of the viewport.
    m_viewport->installEventFilter(this);
}

double ScrollAreaPort::viewportHeight() const
{
    return m_area->viewport()->height();
}

double ScrollAreaPort::offset() const
{
    return m_area->verticalScrollBar()->value();
}

void ScrollAreaPort::setOffset(double y)
{
    // Halves round away from zero, so 10.5 becomes 11; the bar then holds the value to its own
    // range.
    m_area->verticalScrollBar()->setValue(int(std::lround(y)));
}

bool ScrollAreaPort::hasDocument() const
{
    return m_area->widget() != nullptr;
}

double ScrollAreaPort::documentHeight() const
{
    const QWidget* document = m_area->widget();
    return document ? document->height() : 0;
}

double ScrollAreaPort::untilNextRefresh() const
{
    const FramePacer* pacer = FramePacer::of(m_area->window());
    return pacer ? pacer->untilNextRefresh() : 0;
}

double ScrollAreaPort::keepingOpenField(double y) const
{
    return SelectAllField::keepingOpenField(m_area->widget(), y, viewportHeight());
}

void ScrollAreaPort::watchDocument()
{
    watch(m_area->widget());
}

void ScrollAreaPort::watch(QWidget* document)
{
    if (document == m_watched)
        return;
    // A destroyed document has already cleared the QPointer, so the filter is taken only from a
    // living one.
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = document;
    if (document)
        document->installEventFilter(this);
}

bool ScrollAreaPort::eventFilter(QObject* watched, QEvent* event)
{
    // setWidget() reparents the document before the area knows it: take the child itself.
    if (event->type() == QEvent::ChildAdded && watched == m_viewport) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            watch(child);
    } else if (watched == m_watched && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        emit documentFrameChanged();
    // False lets the event go on to its receiver; the port only listens.
    return false;
}
