#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QScrollArea;
class ScrollTracker;

// Connects a scroll area to a tracker: the reader reports the area's position
// along its axis into the tracker and installs the tracker's scroller, which
// scrolls the area to an offset held between 0 and the document's length
// minus the visible length (a NaN counts as 0). It attaches once, to the first
// area it is given; the tracker is held weakly through the reader's life.
//
// The horizontal reader reports every change. The vertical reader also makes
// the area the tracker's scroll view (a ScrollAreaPort) and skips reports
// while a row animator owns the offset (its first report is not skipped).
// The reader belongs to the area. Main thread only.
class ScrollOffset : public QObject {
    Q_OBJECT
public:
    enum class Axis { horizontal, vertical };

    // Attaches a new reader to `area`; returns the area's existing reader
    // (unchanged) when it has one already.
    static ScrollOffset* attach(QScrollArea* area, const std::shared_ptr<ScrollTracker>& tracker, Axis axis);

    // The scroller's clamp: `offset` held to 0 ... length − visible (0 when negative or NaN).
    [[nodiscard]] static double clamped(double offset, double length, double visible);

    [[nodiscard]] Axis axis() const { return m_axis; }

private:
    ScrollOffset(QScrollArea* area, const std::shared_ptr<ScrollTracker>& tracker, Axis axis);
    void report(bool first);

    QPointer<QScrollArea> m_area;
    std::weak_ptr<ScrollTracker> m_tracker;
    Axis m_axis;
};
