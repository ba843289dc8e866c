/*
 * Links a scroll area and a tracker both ways: bar changes set the tracker's offset, and the
 * tracker's scroller moves the bar, which reports back.
 */
#include "Views/Bench/HorizontalScrollOffset.h"

#include "Views/Kit/Lists/ScrollTracker.h"

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

HorizontalScrollOffset::HorizontalScrollOffset(QScrollArea* area, ScrollTracker* tracker)
    : QObject(area), m_area(area), m_tracker(tracker)
{
    QScrollBar* bar = area->horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_tracker)
            m_tracker->setOffset(value);
    });
    // The signal tells only of changes, so the starting offset is handed over here.
    tracker->setOffset(bar->value());
    QPointer<QScrollArea> weak(area);
    tracker->scroller = [weak](double x) { scroll(weak, x); };
}

void HorizontalScrollOffset::scroll(QScrollArea* area, double x)
{
    if (!area)
        return;
    const double document = area->widget() ? area->widget()->width() : 0;
    const double visible = area->viewport()->width();
    // With a document of 1000 and 400 visible, 750 becomes 600; a non-finite x becomes 0, as does
    // any x when everything fits.
    const double clamped = std::clamp(std::isfinite(x) ? x : 0.0, 0.0, std::max(0.0, document - visible));
    area->horizontalScrollBar()->setValue(int(std::lround(clamped)));
}
