#pragma once

#include "Views/Kit/Lists/ScrollPort.h"

#include <QObject>
#include <QPointer>

#include <functional>

// The scroll position a list shares with its companions (the colour spine,
// the row animator). `offset` notifies only when it changes; while
// `motionOwnsOffset` is true (a row animator moves the list, and 0.6 s after)
// companions leave the offset alone. `scroller`, when set, scrolls the list so
// that an offset shows at the top; `scrollView` is the list's scroll view, held
// weakly. Main thread only.
class ScrollTracker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] double offset() const { return m_offset; }
    void setOffset(double offset);

    [[nodiscard]] bool motionOwnsOffset() const { return m_motionOwnsOffset; }
    void setMotionOwnsOffset(bool owns) { m_motionOwnsOffset = owns; }

    std::function<void(double)> scroller;

    [[nodiscard]] ScrollPort* scrollView() const { return m_scrollView.data(); }
    void setScrollView(ScrollPort* port) { m_scrollView = port; }

signals:
    void offsetChanged();

private:
    double m_offset = 0;
    bool m_motionOwnsOffset = false;
    QPointer<ScrollPort> m_scrollView;
};
