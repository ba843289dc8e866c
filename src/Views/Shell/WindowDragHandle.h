#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

class QMouseEvent;
class QTimer;

// An invisible area where a title bar would be that moves its frameless
// window, the words and marks drawn over it included (a press they let
// through to the handle's parent is the handle's where it lies on the
// handle). A press that travels 3 logical pixels (straight-line distance on
// screen) becomes a drag: the owner's onDragWillStart runs first (it may
// resize the window, e.g. to take it out of an edge hang), the window shaper
// learns that the window is moved by hand, and the window manager moves the
// window; where it refuses (no window manager), the handle moves the window
// with the pointer until the button is let go. Less travel is a click and
// moves nothing. Afterwards the left button is polled every 0.05 s; when it
// is up the shaper learns that the manual move ended. Main thread only.
class WindowDragHandle : public QWidget {
    Q_OBJECT
public:
    explicit WindowDragHandle(QWidget* parent = nullptr);

    // Called with the press position (global) and the window just before a drag starts.
    std::function<void(const QPoint& pressedAt, QWidget* window)> onDragWillStart;

    static constexpr double dragThreshold = 3;
    static constexpr int mouseUpPollMs = 50;

    // Whether a drag is being watched for its mouse-up.
    [[nodiscard]] bool isWatching() const;

    // How the left button is read (tests replace it).
    static void setLeftButtonProbe(std::function<bool()> probe);

signals:
    void dragStarted();
    void dragEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void startDrag(QMouseEvent* event);
    void watchForMouseUp(QWidget* window);

    bool m_tracking = false;
    bool m_movingByHand = false;
    QPoint m_pressedAt;
    // The press's place relative to the window's frame, while moved by hand.
    QPoint m_grabbedAt;
    QPointer<QTimer> m_mouseUpWatch;
};
