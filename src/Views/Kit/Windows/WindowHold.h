#pragma once

#include "Services/WindowPlacement.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <limits>

class QWidget;

// One hold of a window at a frame (WindowPlacement::hold). It corrects the
// window's moves and resizes until about one second after the window first
// shows (ticks every 0.1 s on the shared scheduler), at most 100 ticks, and
// ends at the 13th move or resize without correcting it. It belongs to the
// window and deletes itself when it ends.
class WindowHold : public QObject {
    Q_OBJECT
public:
    WindowHold(QWidget* window, const QRect& frame);

    [[nodiscard]] bool released() const { return m_released; }
    [[nodiscard]] int corrections() const { return m_corrections; }
    [[nodiscard]] int ticks() const { return m_ticks; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tick();
    void release();

    QPointer<QWidget> m_window;
    QRect m_frame;
    bool m_released = false;
    int m_corrections = 0;
    int m_ticks = 0;
    double m_visibleSince = std::numeric_limits<double>::infinity();
};

namespace WindowPlacement {

// Places `window` at `frame` (its geometry: top-left corner and size, global
// coordinates) now and keeps it there while the desktop settles it. The hold
// is returned for tests; it may be gone at any later turn of the event loop.
QPointer<WindowHold> hold(QWidget* window, const QRect& frame);

} // namespace WindowPlacement
