#pragma once

#include <QObject>

class QEvent;
class QTimer;
class QWidget;

// Paints a window at most once per refresh of its screen while it paints on
// and on. A list's rows step 120 times a second as they open and close; on a
// 60 Hz screen every other frame painted would never be seen. Once two frames
// have come within one refresh, a paint asked for sooner after the last one
// is put off to the screen's next refresh, and everything marked in the
// meantime is painted then. The first paint after a pause, and the one that
// follows it, are not put off. The window's event() hands it its update
// requests. Main thread only.
class FramePacer final : public QObject {
public:
    explicit FramePacer(QWidget* window);
    ~FramePacer() override;

    // The pacer of `window`, if it has one.
    [[nodiscard]] static const FramePacer* of(const QWidget* window);

    // True when the paint `event` asks for is put off: the window then lets the event go.
    bool defers(const QEvent* event);
    // The time between two refreshes of the window's screen, in seconds.
    [[nodiscard]] double interval() const;
    // Seconds from now until one refresh has passed since the window's last
    // frame (0 once it has, or before its first).
    [[nodiscard]] double untilNextRefresh() const;

private:
    QWidget* m_window;
    QTimer* m_next;
    double m_last = -1;
    // The last frame came within one refresh of the one before, or was put off.
    bool m_running = false;
    bool m_held = false;
};
