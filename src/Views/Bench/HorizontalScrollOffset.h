#pragma once

#include <QObject>
#include <QPointer>

class QScrollArea;
class ScrollTracker;

// Feeds a scroll tracker from a sideways-scrolling area: the area's offset on
// every change, and a scroller that moves the area at once to an offset
// clamped to 0 ... (document width − visible width). Attaches once; belongs to
// the area. Main thread only.
class HorizontalScrollOffset : public QObject {
    Q_OBJECT
public:
    HorizontalScrollOffset(QScrollArea* area, ScrollTracker* tracker);

    // Scrolls `area` at once to `x`, clamped; nothing without an area.
    static void scroll(QScrollArea* area, double x);

private:
    QPointer<QScrollArea> m_area;
    QPointer<ScrollTracker> m_tracker;
};
