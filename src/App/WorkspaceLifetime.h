#pragma once

#include <QObject>
#include <QPointer>
#include <QUuid>

class ShellWindow;

// Binds a workspace window to its workspace identifier for the window's life.
// Each time the window is shown it registers the window with the registry,
// gives it the frame the workspace's saved record left for it (checked and
// brought onto an existing screen first) and hands it to the window shaper.
// From then on the window's closing closes the workspace, and its becoming
// active makes the workspace current. Main thread only.
class WorkspaceLifetime : public QObject {
    Q_OBJECT
public:
    WorkspaceLifetime(ShellWindow* window, const QUuid& id);

    [[nodiscard]] QUuid id() const { return m_id; }
    // Registers, applies a pending frame and attaches the shaper (see above).
    void watch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<ShellWindow> m_window;
    // For the filter: compared, never cast back (see eventFilter).
    QObject* m_windowObject;
    QUuid m_id;
    bool m_observing = false;
};
